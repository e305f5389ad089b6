/*
 * Tests os::TShellExec, which opens what FileName names, with Directory as its folder. A program
 * is run to its end and its exit code goes to the argument of Execute; a document or mailto
 * address goes to the desktop, for which the test puts in a callback. Scripts written by the
 * fixture play the programs. Execute handles events while it waits, so single-shot timers can call
 * it again or stop it in the middle of a run.
 */
#include "platform/os/desktop.h"
#include "platform/os/shell_exec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Status = os::ProcessLauncher::Result::Status;

class ShellExecTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the full path. Without the owner's execute bit the file counts as a document, which
    // is how one test reaches the desktop path.
    QString writeScript(const QString& name, const QByteArray& body, bool executable = true)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return file.fileName();
    }

    QTemporaryDir dir;
    os::TShellExec se;
};

TEST_F(ShellExecTest, RunsAndReportsTheExitCode)
{
    struct Case {
        const char* name;
        QString fileName;          // relative names are looked for in the folder
        QByteArray script;         // written under fileName when not empty
        bool started;
        std::optional<quint32> code;  // nullopt: the argument keeps its value
        const char* error;         // the refusal, when Execute throws
    };
    const std::vector<Case> cases = {
        {"exit 0", "ok.sh", "exit 0", true, 0u, nullptr},
        {"exit 3", "three.sh", "exit 3", true, 3u, nullptr},
        {"missing program", "/nonexistent/zelvo-backup.sh", "", false, std::nullopt, nullptr},
        {"empty name", "", "", false, std::nullopt, "A fájlnév nincs megadva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.script.isEmpty())
            writeScript(c.fileName, c.script);
        se.FileName = c.fileName;
        se.Directory = dir.path();
        // Lies outside the 0 to 255 of a shell exit status, so a code that Execute leaves alone is
        // recognised below.
        quint32 code = 4242;
        if (c.error) {
            try {
                se.Execute(&code);
                ADD_FAILURE() << "no error raised";
            } catch (const os::ShellExecError& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
            }
        } else {
            EXPECT_EQ(se.Execute(&code), c.started);
        }
        EXPECT_EQ(code, c.code.value_or(4242));
        EXPECT_FALSE(se.Running());
    }
}

TEST_F(ShellExecTest, ArgumentsEnvironmentAndFolderReachTheProgram)
{
    se.FileName = writeScript(QStringLiteral("args.sh"),
                              "pwd > out; for a in \"$@\"; do printf '[%s]' \"$a\" >> out; done; "
                              "printf '\\n%s' \"$PGPASSWORD\" >> out");
    se.Directory = dir.path();
    se.Parameters = {QStringLiteral("two words"), QStringLiteral("\"q\""), QStringLiteral("$(id)")};
    se.addEnvironment(QStringLiteral("PGPASSWORD"), QStringLiteral("tit ok"));
    quint32 code = 9;
    ASSERT_TRUE(se.Execute(&code));
    EXPECT_EQ(code, 0u);
    QFile out(dir.filePath(QStringLiteral("out")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    // Two line ends make three pieces: the folder, the bracketed arguments and the variable, which
    // has no line end after it. The brackets show where each argument starts and stops.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(lines[0])).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(lines[1], QByteArray("[two words][\"q\"][$(id)]"));
    EXPECT_EQ(lines[2], QByteArray("tit ok"));
}

TEST_F(ShellExecTest, SecondExecuteDuringAWaitIsRefused)
{
    se.FileName = writeScript(QStringLiteral("wait.sh"), "while [ ! -e go ]; do sleep 0.02; done; exit 5");
    se.Directory = dir.path();
    QString refusal;
    QTimer::singleShot(50, [&] {
        // Runs inside the event handling of the outer Execute. The exception must be caught here,
        // as Qt does not support exceptions passing through its event loop, and the go file must
        // still be made or the script would loop on.
        try {
            se.Execute();
        } catch (const os::ShellExecError& e) {
            refusal = e.message();
        }
        QFile go(dir.filePath(QStringLiteral("go")));
        go.open(QIODevice::WriteOnly);
    });
    quint32 code = 0;
    EXPECT_TRUE(se.Execute(&code));
    EXPECT_EQ(refusal, QStringLiteral("Nem indíthat újabb műveletet. Végrehajtás folyamatban."));
    EXPECT_EQ(code, 5u);
}

TEST_F(ShellExecTest, StopEndsTheWaitAndLeavesTheCodeAlone)
{
    se.FileName = writeScript(QStringLiteral("long.sh"), "sleep 300");
    se.Directory = dir.path();
    QTimer::singleShot(50, [&] { se.Stop(); });
    quint32 code = 77;
    // Execute tells only that the program was started, so it returns true even for a stopped one;
    // LastResult() has to be asked how it ended, and code keeps its value.
    EXPECT_TRUE(se.Execute(&code));
    EXPECT_EQ(code, 77u);
    EXPECT_EQ(se.LastResult().status, Status::Stopped);
    EXPECT_FALSE(se.Running());
    se.Stop();   // idle: nothing happens
}

TEST_F(ShellExecTest, DocumentsGoToTheDesktopWithoutWaiting)
{
    QList<QUrl> handed;
    bool accept = true;
    // accept is captured by reference, so one callback plays both a desktop that takes the URL and
    // one that refuses it.
    os::ScopedDesktopHandOff seam([&](const QUrl& url) {
        handed << url;
        return accept;
    });
    const QString document = writeScript(QStringLiteral("level.pdf"), "not a program", false);
    se.Directory = dir.path();
    se.FileName = QStringLiteral("level.pdf");
    quint32 code = 12;
    EXPECT_TRUE(se.Execute(&code));
    se.FileName = QStringLiteral("mailto:orvos@example.org");
    EXPECT_TRUE(se.Execute(&code));
    accept = false;
    // FileName is still the mailto address. The refused URL is recorded too, which makes handed
    // three long, and the callback's answer becomes the result.
    EXPECT_FALSE(se.Execute(&code));
    EXPECT_EQ(code, 12u);
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0], QUrl::fromLocalFile(document));
    EXPECT_EQ(handed[1], QUrl(QStringLiteral("mailto:orvos@example.org")));
    // Programs are not handed off.
    se.FileName = writeScript(QStringLiteral("prog.sh"), "exit 0");
    EXPECT_TRUE(se.Execute(&code));
    EXPECT_EQ(handed.size(), 3);
}

} // namespace
