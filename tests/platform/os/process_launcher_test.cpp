/*
 * Runs real programs, many of them /bin/sh scripts, through os::ProcessLauncher and checks the
 * result it hands back as well as traces left in files. The fixture gives each test a fresh folder
 * and launcher, and scripts and test signal each other through files in that folder. Since run()
 * handles Qt events while it waits, timers set before the call can act on the running program.
 * What a result cannot show, such as the end of a grandchild or the output of a detached program,
 * is polled with waitUntil().
 */
#include "platform/os/process_launcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = os::ProcessLauncher::Result::Status;

// Waits (up to a generous limit) for something another process does.
bool waitUntil(const std::function<bool()>& condition)
{
    // The condition is checked before the clock, so one that already holds succeeds without
    // sleeping. Handling events between the 10 ms naps lets Qt timers go on working during the
    // wait.
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// A missing or unreadable file gives the same empty array as an empty file, so pollers may call
// this before the other process has created it.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gone, or a zombie waiting for a parent that is not us.
bool processEnded(const QByteArray& pid)
{
    const QByteArray stat = fileContent(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (stat.isEmpty())
        return true;
    // The program name stands in parentheses and may itself contain spaces or ')', so only the
    // last ')' surely ends it. In "123 (sleep) Z 1" it is at index 10, and the state letter
    // follows at 12.
    const qsizetype afterName = stat.lastIndexOf(')');
    return afterName >= 0 && stat.mid(afterName + 2, 1) == "Z";
}

class ProcessLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A safety net so that a broken wait fails the test instead of hanging it.
        launcher.setTimeout(120000);
    }

    QTemporaryDir dir;
    os::ProcessLauncher launcher;
};

TEST_F(ProcessLauncherTest, ReportsExitCodeAndOutput)
{
    struct Case { const char* script; Status status; int exitCode; QByteArray output; };
    // The third script writes to both streams and gets "outerr" back: errors are merged into the
    // output. In the last one $$ is the shell's own number, so the shell kills itself; a crash has
    // no exit code and reports -1.
    const std::vector<Case> cases = {
        {"exit 0", Status::Finished, 0, ""},
        {"exit 1", Status::Finished, 1, ""},
        {"printf out; printf err >&2; exit 3", Status::Finished, 3, "outerr"},
        {"kill -9 $$", Status::Crashed, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = launcher.run("/bin/sh", {"-c", c.script});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.succeeded(), c.status == Status::Finished && c.exitCode == 0);
    }
}

TEST_F(ProcessLauncherTest, ArgumentsArriveUnchanged)
{
    // This file appears only if something expands the $(...) or backtick arguments as shell code;
    // its absence is checked at the end.
    const QString injected = dir.filePath("injected");
    const QStringList arguments = {
        "two words",
        "\"double\" and 'single' quotes",
        "a;b && c | d",
        "$(touch " + injected + ")",
        "`touch " + injected + "`",
        "$HOME *",
        "",
        "back\\slash",
        QStringLiteral("Kovács Éva-Őrsi"),
    };
    // printf repeats its format until the arguments run out, so each one comes back on a line of
    // its own. The split below relies on no argument holding a line break.
    const auto result = launcher.run("/usr/bin/printf", QStringList{"%s\\n"} + arguments);
    ASSERT_EQ(result.status, Status::Finished) << result.errorString.toStdString();
    QStringList received = QString::fromUtf8(result.output).split(u'\n');
    ASSERT_EQ(received.takeLast(), ""); // after the last line end
    EXPECT_EQ(received, arguments);
    EXPECT_FALSE(QFile::exists(injected));
}

TEST_F(ProcessLauncherTest, EnvironmentAdditionsJoinTheInheritedOnes)
{
    qputenv("ZELVO_TEST_INHERITED", "inherited");
    qputenv("ZELVO_TEST_REPLACED", "old");
    launcher.addEnvironment("PGPASSWORD", "pa ss;'\"$(x)");
    launcher.addEnvironment("ZELVO_TEST_REPLACED", "new");
    const auto result = launcher.run(
        "/bin/sh", {"-c", "printf '%s|%s|%s' \"$PGPASSWORD\" \"$ZELVO_TEST_INHERITED\" \"$ZELVO_TEST_REPLACED\""});
    qunsetenv("ZELVO_TEST_INHERITED");
    qunsetenv("ZELVO_TEST_REPLACED");
    EXPECT_EQ(result.output, QByteArray("pa ss;'\"$(x)|inherited|new"));
    // Our own environment is not touched.
    EXPECT_NE(qgetenv("PGPASSWORD"), QByteArray("pa ss;'\"$(x)"));
}

TEST_F(ProcessLauncherTest, RunsInTheWorkingDirectory)
{
    launcher.setWorkingDirectory(dir.path());
    const auto result = launcher.run("/bin/sh", {"-c", "pwd"});
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which pwd can spell differently.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(result.output.trimmed())).canonicalFilePath(),
              QFileInfo(dir.path()).canonicalFilePath());
}

TEST_F(ProcessLauncherTest, ProgramThatCannotStartIsReported)
{
    struct Case { const char* name; QString program; QString workingDirectory; };
    const std::vector<Case> cases = {
        {"absolute path", "/nonexistent/zelvo-backup", {}},
        {"searched in PATH", "zelvo-no-such-program", {}},
        {"not executable", dir.filePath("plain.txt"), {}},
        {"missing working directory", "/bin/true", dir.filePath("missing")},
    };
    // The file must exist without execute permission before the loop, or the third case would
    // merely repeat the first.
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launcher.setWorkingDirectory(c.workingDirectory);
        const auto result = launcher.run(c.program, {});
        EXPECT_EQ(result.status, Status::FailedToStart);
        EXPECT_FALSE(result.errorString.isEmpty());
        EXPECT_FALSE(launcher.isRunning());
    }
}

TEST_F(ProcessLauncherTest, EventsAreHandledWhileWaiting)
{
    // The program ends only after a timer of ours has fired during the wait.
    const QString signal = dir.filePath("go");
    QTimer::singleShot(50, [&] {
        QFile file(signal);
        file.open(QIODevice::WriteOnly);
    });
    // The word after the script becomes $0, so the path arrives as $1 and needs no quoting inside
    // the script.
    const auto result = launcher.run(
        "/bin/sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.02; done; exit 7", "sh", signal});
    EXPECT_EQ(result.status, Status::Finished);
    EXPECT_EQ(result.exitCode, 7);
}

TEST_F(ProcessLauncherTest, StopEndsTheProgramAndWhatItStarted)
{
    // The script starts a child of its own, as a backup script starts pg_dump.
    const QString pidFile = dir.filePath("child.pid");
    os::ProcessLauncher::Result nestedRun;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The shell creates the file before echo fills it, so an empty file means the child's
        // number is not there yet.
        if (fileContent(pidFile).trimmed().isEmpty())
            return;
        // Stopped first because a tick during the calls below could enter this function again.
        poll.stop();
        nestedRun = launcher.run("/bin/true", {}); // e.g. a second click on the button
        launcher.stop();
    });
    poll.start(10);
    const auto result =
        launcher.run("/bin/sh", {"-c", "sleep 300 & echo $! > \"$1\"; wait", "sh", pidFile});
    EXPECT_EQ(result.status, Status::Stopped);
    // The nested call is refused and leaves the outer run alone, which still ends as Stopped.
    EXPECT_EQ(nestedRun.status, Status::FailedToStart);
    EXPECT_FALSE(launcher.isRunning());

    const QByteArray childPid = fileContent(pidFile).trimmed();
    ASSERT_FALSE(childPid.isEmpty());
    // The child's end is not part of the result and may come a little after run() returns, hence
    // the wait.
    EXPECT_TRUE(waitUntil([&] { return processEnded(childPid); }));

    // The launcher is ready for the next program.
    EXPECT_EQ(launcher.run("/bin/sh", {"-c", "exit 0"}).status, Status::Finished);
}

TEST_F(ProcessLauncherTest, TimeoutEndsTheProgram)
{
    launcher.setTimeout(100);
    const auto result = launcher.run("/bin/sleep", {"300"});
    EXPECT_EQ(result.status, Status::TimedOut);
}

TEST_F(ProcessLauncherTest, DetachedProgramRunsOnItsOwn)
{
    const QString marker = dir.filePath("marker");
    ASSERT_TRUE(os::ProcessLauncher::startDetached("/bin/sh", {"-c", "pwd > \"$1\"", "sh", marker}, dir.path()));
    // The redirection creates the file before pwd writes, so the closing line end is what proves
    // the path complete.
    EXPECT_TRUE(waitUntil([&] { return fileContent(marker).endsWith('\n'); }));
    EXPECT_EQ(QFileInfo(QString::fromUtf8(fileContent(marker).trimmed())).canonicalFilePath(),
              QFileInfo(dir.path()).canonicalFilePath());

    EXPECT_FALSE(os::ProcessLauncher::startDetached("/nonexistent/program", {}));
}

} // namespace
