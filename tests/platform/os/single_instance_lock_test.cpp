#include "platform/os/single_instance_lock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The other copy of the program: this same test binary started again with
// only the probe below selected, told what to do through the environment.
constexpr char probeModeVariable[] = "ZELVO_LOCK_PROBE";
constexpr char probeNameVariable[] = "ZELVO_LOCK_PROBE_NAME";
constexpr int probeAcquired = 10;
constexpr int probeRefused = 11;

TEST(SingleInstanceLockProbe, OtherProcess)
{
    const QByteArray mode = qgetenv(probeModeVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "only runs as the second process of the lock tests";
    os::SingleInstanceLock lock(qEnvironmentVariable(probeNameVariable));
    const bool acquired = lock.tryAcquire();
    if (mode == "hold" && acquired) {
        std::fputs("\nZELVO-LOCK-HELD\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause(); // until killed
    }
    std::_Exit(acquired ? probeAcquired : probeRefused);
}

class SingleInstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtimeDir.isValid());
        // The lock files of these tests stay in a directory of their own; the
        // probe processes inherit the setting.
        savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntimeDir); }

    void startProbe(QProcess& probe, const char* mode)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(probeModeVariable, mode);
        environment.insert(probeNameVariable, lockName);
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=SingleInstanceLockProbe.OtherProcess"});
        ASSERT_TRUE(probe.waitForStarted());
    }

    // The exit code of a probe that only tries the lock.
    int probeTry()
    {
        QProcess probe;
        startProbe(probe, "try");
        EXPECT_TRUE(probe.waitForFinished(60000));
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    QTemporaryDir runtimeDir;
    QByteArray savedRuntimeDir;
    const QString lockName = QStringLiteral("ZelvoNetTest");
};

TEST_F(SingleInstanceLockTest, LockFileIsPerUserInRuntimeDir)
{
    const os::SingleInstanceLock lock(lockName);
    EXPECT_EQ(lock.lockFilePath(), runtimeDir.filePath(QStringLiteral("ZelvoNetTest-%1.lock").arg(::getuid())));
}

TEST_F(SingleInstanceLockTest, SecondProcessIsRefusedWhileTheFirstHoldsIt)
{
    {
        os::SingleInstanceLock lock(lockName);
        ASSERT_TRUE(lock.tryAcquire()) << lock.errorString().toStdString();
        EXPECT_TRUE(lock.tryAcquire()); // asking again keeps it
        EXPECT_EQ(probeTry(), probeRefused);

        os::SingleInstanceLock sameProcessOtherObject(lockName);
        EXPECT_FALSE(sameProcessOtherObject.tryAcquire());
        EXPECT_TRUE(sameProcessOtherObject.errorString().isEmpty());
    }
    // Released with the object.
    EXPECT_EQ(probeTry(), probeAcquired);
}

TEST_F(SingleInstanceLockTest, KilledHolderLeavesNoLockBehind)
{
    QProcess holder;
    startProbe(holder, "hold");
    // Test-framework chatter comes first on the same output.
    QByteArray output;
    while (!output.contains("ZELVO-LOCK-HELD\n") && holder.waitForReadyRead(60000))
        output += holder.readAll();
    ASSERT_TRUE(output.contains("ZELVO-LOCK-HELD\n")) << output.toStdString();

    os::SingleInstanceLock lock(lockName);
    EXPECT_FALSE(lock.tryAcquire());
    EXPECT_TRUE(lock.errorString().isEmpty());

    holder.kill(); // SIGKILL: no destructor runs in the holder
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_TRUE(lock.tryAcquire());
}

TEST_F(SingleInstanceLockTest, LaunchedProgramsDoNotInheritTheLock)
{
    QProcess launched;
    {
        os::SingleInstanceLock lock(lockName);
        ASSERT_TRUE(lock.tryAcquire());
        launched.start("/bin/sleep", {"300"});
        ASSERT_TRUE(launched.waitForStarted());
    }
    // The program we started outlives our lock but must not keep it.
    EXPECT_EQ(probeTry(), probeAcquired);
    launched.kill();
    launched.waitForFinished();
}

TEST_F(SingleInstanceLockTest, UnopenableLockFileIsAnError)
{
    os::SingleInstanceLock lock(QString(300, u'x')); // longer than a file name may be
    EXPECT_FALSE(lock.tryAcquire());
    EXPECT_FALSE(lock.errorString().isEmpty());
    EXPECT_FALSE(lock.isHeld());
}

} // namespace
