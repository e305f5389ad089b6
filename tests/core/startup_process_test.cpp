/*
 * Starts the built client as a separate process and checks the exit code and messages of three
 * starts that must end early: a second copy, a machine without printers and a database that cannot
 * be reached. The fixture copies the program into a temporary folder, and run() steers it through
 * environment variables and an optional ini file.
 */
#include "platform/os/single_instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the real client from a program folder of its own, with its message
// boxes written to stderr instead of waiting for a click.
class ClientProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/ZelvoNet");
        ASSERT_TRUE(QFile::exists(built)) << "the client is built beside the tests";
        exe = dir.path() + QStringLiteral("/ZelvoNet");
        // The client runs as a copy so that the zelvonet.ini written by run() lies beside it and
        // the build folder stays untouched.
        ASSERT_TRUE(QFile::copy(built, exe));
    }
    struct Outcome { int exitCode; QString messages; };
    Outcome run(const QString& printers, const QByteArray& ini = {})
    {
        // Empty ini text means that no settings file is written at all.
        if (!ini.isEmpty()) {
            QFile f(dir.path() + QStringLiteral("/zelvonet.ini"));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZELVO_TEST_DIALOGS"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("ZELVO_TEST_PRINTERS"), printers);
        p.setProcessEnvironment(env);
        p.start(exe, {});
        // A client that hangs, for example on a dialog, fails here after 60 seconds instead of
        // blocking the test run.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
    QString exe;
};

TEST_F(ClientProcess, SecondCopyIsRefused)
{
    // The test process holds the lock and so plays the first copy. It has to stay in scope until
    // run() has returned.
    os::SingleInstanceLock first(QStringLiteral("ZelvoNet"));
    ASSERT_TRUE(first.tryAcquire()) << "another ZelvoNet runs on this machine";
    const Outcome o = run(QStringLiteral("PDF"));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.messages.contains(QStringLiteral("Az ZelvoNet program már fut egy példányban!"))) << qPrintable(o.messages);
    EXPECT_TRUE(first.isHeld());
}

TEST_F(ClientProcess, MachineWithoutPrinterIsRefused)
{
    // An empty list stands for no installed printers. The printer named in the ini file does not
    // make up for that.
    const Outcome o = run(QString(), "[Print]\nPrinter=PDF\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.messages.contains(QStringLiteral("A program működéséhez szükséges egy nyomtatónak telepítve lennie!")))
        << qPrintable(o.messages);
}

TEST_F(ClientProcess, UnreachableDatabaseEndsWithoutForms)
{
    const Outcome o = run(QStringLiteral("PDF"), "[Network]\nHost=localhost\nPort=1\nDataBase=zelvo\nUser=zelvo\n");
    // Unlike the two refusals above, which exit with 1, a failed connection ends the client with
    // 0.
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.messages.contains(QStringLiteral("Mivel nem sikerült az adatbázishoz csatlakozni a program leáll!")))
        << qPrintable(o.messages);
}

} // namespace
