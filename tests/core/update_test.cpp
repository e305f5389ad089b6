/*
 * Follows a program update from the version file to the start of the installer, with a local HTTP
 * responder in place of the update server. A check reads the version file and opens a window for
 * the outcome; the download window then fetches the installer and its signature, and the last
 * window verifies them and starts the installer. The fixture replaces the function that starts a
 * program, so the tests see which file would run without running it. Windows are recorded in
 * opened and message texts in script, and both are cleared between steps. The last test makes its
 * own keys with minisign.
 */
#include "client_fixture.h"

#include "core/coreforms.h"
#include "core/fomenu.h"
#include "core/settings.h"
#include "core/update.h"
#include "platform/os/process_launcher.h"
#include "support/http_responder.h"

#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

namespace {

using clienttest::ClientTest;
using testsupport::HttpResponder;
using Behaviour = HttpResponder::Behaviour;

const QString Info = QStringLiteral("/info_zelvonet.txt");
const QString Installer = QStringLiteral("/update.exe");
const QString Signature = QStringLiteral("/update.exe.minisig");
const QString CannotRun = QStringLiteral("Az alkalmazást nem lehet futtatni!");

// The default news text ends with a hash because a news line counts only when a hash closes it.
QByteArray versionFile(const QString& version, const QString& info = QStringLiteral("Javítások#"))
{
    return QStringLiteral("[Information]\r\nVersion=%1\r\nInfo=%2\r\n").arg(version, info).toUtf8();
}

QString programVersion()
{
    // The first four characters are not part of the version number, so they are cut off before the
    // blanks are trimmed.
    return core::GetVersionText().mid(4).trimmed();
}

// A test before this one may have ended "the program" (App::terminate calls
// QCoreApplication::exit), which leaves every later local event loop to
// return at once; one pass of the application's loop clears that.
void clearPendingExit()
{
    // The queued call ends the loop that the next line starts; without it exec would wait for
    // ever.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

class UpdateTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        clearPendingExit();
        // The timeout and the starter are returned by reference and shared by the whole process.
        // The old values are kept here so that TearDown can put them back for later tests.
        previousTimeout = core::update::StallTimeoutMs();
        // Half a second, so the stalled case fails quickly.
        core::update::StallTimeoutMs() = 500;
        previousStarter = core::update::InstallerStarter();
        // Records the path and reports success without starting anything. The function holds a
        // pointer to this fixture, so it must not stay installed after the test.
        core::update::InstallerStarter() = [this](const QString& program) {
            started << program;
            return startAnswer;
        };
        setUrl(responder.url().toString());
        core::registerCoreForms(app);
        main = std::make_unique<core::TFormFomenu>(app);
    }
    void TearDown() override
    {
        // The main window refers to the application, so it goes before the base class takes that
        // down.
        main.reset();
        core::update::StallTimeoutMs() = previousTimeout;
        core::update::InstallerStarter() = previousStarter;
        ClientTest::TearDown();
    }

    // Can be called again in the middle of a test: the next check uses the new address, and the
    // main window need not be rebuilt.
    void setUrl(const QString& url) { writeIni(QStringLiteral("[Install]\nUpdateURL=%1\n").arg(url)); }

    // Runs minisign; false when it failed.
    bool minisign(const QStringList& arguments)
    {
        os::ProcessLauncher run;
        const auto result = run.run(QStringLiteral("minisign"), arguments);
        EXPECT_TRUE(result.succeeded()) << result.output.toStdString() << result.errorString.toStdString();
        return result.succeeded();
    }
    // A key pair under the given stem: stem.pub and stem.key, no password.
    void makeKey(const QString& stem)
    {
        // -G makes a key pair, -W leaves out the password so that signing asks no question, and -f
        // overwrites existing files. The public key goes to the -p path and the secret key to the
        // -s path.
        minisign({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"), QStringLiteral("-p"),
                  stem + QStringLiteral(".pub"), QStringLiteral("-s"), stem + QStringLiteral(".key")});
    }
    QString writeFile(const QString& path, const QByteArray& content)
    {
        // The file is closed, and so written out, when f goes out of scope; minisign or the client
        // can read it as soon as this returns.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A missing file reads as empty, the same as a file with no content. Where that matters,
        // the caller checks for an empty result.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The parts are simply joined, so ExePath has to end with a slash.
    QString downloadFolder() const { return app.settings.ExePath + QStringLiteral("Download/"); }

    HttpResponder responder;
    std::unique_ptr<core::TFormFomenu> main;
    QStringList started;
    bool startAnswer = true;
    int previousTimeout = 0;
    std::function<bool(const QString&)> previousStarter;
};

TEST_F(UpdateTest, VersionFileDecidesAndFailuresOpenTheFailureWindow)
{
    const QByteArray html = "<!DOCTYPE html><html><body>Not here</body></html>";
    struct Case {
        const char* name;
        HttpResponder::Route route;
        // The expected return value of CheckForUpdate: true for another version, false for the
        // same one and for a failure. The field after it tells those two apart.
        bool differs;
        bool failureWindow;
        QString panel;   // PanelMsg after a different version
    };
    // The comparison asks for a difference, not for a higher number, so 0.0.9 counts as a new
    // version just as 99.1 does. Blanks around the number do not make it different. The 404 and
    // 500 answers carry a good version file, so the status alone has to fail them. In the last
    // case the news text is 70 * 1024 = 71680 characters long and the version is good, so the size
    // is what gets it refused.
    const std::vector<Case> cases = {
        {"same", {200, versionFile(QStringLiteral("  ") + programVersion() + QStringLiteral(" "))}, false, false, {}},
        {"older", {200, versionFile(QStringLiteral("0.0.9"))}, true, false, QStringLiteral("Új verzió: 0.0.9")},
        {"newer", {200, versionFile(QStringLiteral("99.1"))}, true, false, QStringLiteral("Új verzió: 99.1")},
        {"not found", {404, versionFile(QStringLiteral("99.1"))}, false, true, {}},
        {"server error", {500, versionFile(QStringLiteral("99.1"))}, false, true, {}},
        {"connection dropped", {200, {}, {}, Behaviour::Drop}, false, true, {}},
        {"stalled", {200, versionFile(QStringLiteral("99.1")), {}, Behaviour::Stall}, false, true, {}},
        {"no Version", {200, "[Information]\r\nInfo=Semmi#\r\n"}, false, true, {}},
        {"an HTML page", {200, html}, false, true, {}},
        {"too long", {200, versionFile(QStringLiteral("99.1"), QString(70 * 1024, QLatin1Char('x')))}, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.set(Info, c.route);
        opened.clear();
        main->PanelMsg->setText(QStringLiteral("localhost"));
        // The picture starts in the state that would be wrong afterwards: hidden when another
        // version is expected, shown when it is the same. For a failure it starts shown and has to
        // stay so. The check uses isVisibleTo because the main window itself is not shown here.
        main->ImageVerzio->setVisible(!c.differs);
        EXPECT_EQ(main->CheckForUpdate(), c.differs);
        EXPECT_EQ(opened, c.failureWindow ? QStringList{QStringLiteral("FormUpdate_Stop")} : QStringList());
        // Shown for another version, hidden for the same; a failed fetch leaves it.
        EXPECT_EQ(main->ImageVerzio->isVisibleTo(main.get()), c.differs || c.failureWindow);
        EXPECT_EQ(main->PanelMsg->text(), c.differs ? c.panel : QStringLiteral("localhost"));
    }
    // Nothing clears the script during the loop, so this covers the cases together: a failure is
    // told by its window and not by a message box.
    EXPECT_EQ(script.texts(), QStringList());
}

TEST_F(UpdateTest, AddressMustBeHttp)
{
    // A good version file is on offer, so a check that fails here fails because of the address.
    responder.set(Info, {200, versionFile(QStringLiteral("99.1"))});
    for (const QString& url : {QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("file:///etc/"), QStringLiteral("nincs")}) {
        SCOPED_TRACE(url.toStdString());
        setUrl(url);
        opened.clear();
        EXPECT_FALSE(main->CheckForUpdate());
        EXPECT_EQ(opened, QStringList{QStringLiteral("FormUpdate_Stop")});
    }
    // The addresses were refused before a request was sent, not after a bad answer.
    EXPECT_EQ(responder.requests(Info), 0);
    // A folder address without its final "/" still names the folder.
    responder.set(QStringLiteral("/frissites/info_zelvonet.txt"), {200, versionFile(QStringLiteral("99.1"))});
    setUrl(responder.url(QStringLiteral("frissites")).toString());
    EXPECT_TRUE(main->CheckForUpdate());
}

TEST_F(UpdateTest, NewsLinesFollowTheHashes)
{
    struct Case { QString info; QStringList lines; };
    // A hash ends a line, and what follows the last hash is dropped: "Első#Második" gives just
    // "Első". Text with no hash gives one empty line, empty text gives none, and "##" gives two
    // empty lines.
    const std::vector<Case> cases = {
        {QStringLiteral("Első#Második#"), {QStringLiteral("Első"), QStringLiteral("Második")}},
        {QStringLiteral("Első#Második"), {QStringLiteral("Első")}},
        {QStringLiteral("Nincs jel"), {QString()}},
        {QString(), {}},
        {QStringLiteral("##"), {QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.toStdString());
        EXPECT_EQ(core::update::NewsLines(c.info), c.lines);
        responder.set(Info, {200, versionFile(QStringLiteral("99.1"), c.info)});
        // Old text that has to disappear, even when the new version brings no news and the result
        // is empty.
        main->MemoInfo->setPlainText(QStringLiteral("régi"));
        ASSERT_TRUE(main->CheckForUpdate());
        EXPECT_EQ(main->MemoInfo->toPlainText(), c.lines.join(QLatin1Char('\n')));
    }
}

TEST_F(UpdateTest, ActionOpensTheDownloadOrTheNoUpdateWindow)
{
    responder.set(Info, {200, versionFile(programVersion())});
    app.forms().open(QStringLiteral("UpdateCheck"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("FormUpdate_Cancel")});

    // Another version: the download window fetches the installer and its signature.
    opened.clear();
    const QByteArray program(300 * 1024, 'z');
    responder.set(Info, {200, versionFile(QStringLiteral("99.1"))});
    responder.set(Installer, {200, program});
    responder.set(Signature, {200, "signature"});
    QVector<int> progress;
    // Plays the part of the download window's user. The download hangs on a timer, and the handler
    // is called directly instead of waiting for it. When the handler returns, the transfer is over
    // and the window has closed, so the files can be read as soon as the action returns.
    otherModal = [&](QDialog* d) {
        if (auto* download = qobject_cast<core::TFormUpdate_Download*>(d)) {
            // This also runs for the failed download further down, so the bar has to begin at 0
            // again after the first one ended at 100.
            EXPECT_EQ(download->ProgressBar1->value(), 0);
            EXPECT_TRUE(download->Timer1->isActive());
            QObject::connect(download->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { progress << v; });
            download->Timer1Timer();
            EXPECT_FALSE(download->isVisible());
        }
        return 0;
    };
    app.forms().open(QStringLiteral("UpdateCheck"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("FormUpdate_Download"), QStringLiteral("FormUpdate_Ok")}));
    EXPECT_EQ(readFile(downloadFolder() + QStringLiteral("update.exe")), program);
    EXPECT_EQ(readFile(downloadFolder() + QStringLiteral("update.exe.minisig")), QByteArray("signature"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);

    // A failed installer download: the failure window, and the old file is gone.
    opened.clear();
    // The installer from the first download is still in the folder. It must be removed on failure,
    // or the old file could be taken for the new one.
    responder.set(Installer, {404, {}});
    app.forms().open(QStringLiteral("UpdateCheck"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("FormUpdate_Download"), QStringLiteral("FormUpdate_Stop")}));
    EXPECT_FALSE(QFile::exists(downloadFolder() + QStringLiteral("update.exe")));
    // Downloading starts nothing; that takes the button in the last window.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdateTest, OnlyAGenuineInstallerStarts)
{
    // Without minisign the test fails at once with a hint, since the signatures below could not be
    // made.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("minisign")).isEmpty()) << "scripts/install-deps installs minisign";
    const QString keys = dir.filePath(QStringLiteral("keys"));
    ASSERT_TRUE(QDir().mkpath(keys));
    // The public half of "own" is later placed beside the program. "other" is a proper key pair
    // that the client does not know.
    makeKey(keys + QStringLiteral("/own"));
    makeKey(keys + QStringLiteral("/other"));
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    const QString unsigned_ = writeFile(keys + QStringLiteral("/update.exe"), program);
    // Signs the same file with the given key. Each signature gets its own output file through -x,
    // so the second does not overwrite the first. The -t text is the trusted comment, which
    // minisign covers with a signature as well.
    const auto sign = [&](const char* key) {
        const QString signature = keys + QStringLiteral("/%1.minisig").arg(QLatin1String(key));
        minisign({QStringLiteral("-S"), QStringLiteral("-s"), keys + QStringLiteral("/%1.key").arg(QLatin1String(key)),
                  QStringLiteral("-m"), unsigned_, QStringLiteral("-x"), signature, QStringLiteral("-t"),
                  QStringLiteral("ZelvoNet 99.1")});
        return readFile(signature);
    };
    const QByteArray ownSignature = sign("own");
    const QByteArray otherSignature = sign("other");
    ASSERT_FALSE(ownSignature.isEmpty());
    QByteArray altered = program;
    // Index 12 is the "i" of "exit", so the script now reads "ex1t 0". The length is unchanged,
    // and a check of the size alone would not notice.
    altered[12] = '1';
    QByteArray badComment = ownSignature;
    // The signature of the file itself still fits; only the signed comment no longer does.
    badComment.replace("ZelvoNet 99.1", "ZelvoNet 99.2");

    struct Case {
        const char* name;
        QByteArray installer;
        QByteArray signature;   // empty: no signature file
        // Whether the public key lies beside the program when the button is pressed.
        bool key;
        bool starts;
    };
    // Each refused case differs from the genuine one in a single field, so a refusal can be traced
    // to that one cause.
    const std::vector<Case> cases = {
        {"one byte altered", altered, ownSignature, true, false},
        {"another key", program, otherSignature, true, false},
        {"trusted comment altered", program, badComment, true, false},
        {"no signature", program, {}, true, false},
        {"malformed signature", program, "untrusted comment: x\nRUQ=\n", true, false},
        {"no key", program, ownSignature, false, false},
        // Last: a started installer ends the client.
        {"genuine", program, ownSignature, true, true},
    };
    auto* ok = app.forms().form<core::TFormUpdate_Ok>(QStringLiteral("TFormUpdate_Ok"));
    ASSERT_NE(ok, nullptr);
    // No download runs in this test, so the folder has to be made here.
    QDir().mkpath(downloadFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        script.clear();
        writeFile(downloadFolder() + QStringLiteral("update.exe"), c.installer);
        // Left over from the case before. Without this the "no signature" case would find an old
        // signature file.
        QFile::remove(downloadFolder() + QStringLiteral("update.exe.minisig"));
        if (!c.signature.isEmpty())
            writeFile(downloadFolder() + QStringLiteral("update.exe.minisig"), c.signature);
        // Removed for the "no key" case, and because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(app.settings.ExePath + QStringLiteral("zelvonet_update.pub"));
        if (c.key)
            QFile::copy(keys + QStringLiteral("/own.pub"), app.settings.ExePath + QStringLiteral("zelvonet_update.pub"));

        ok->SpeedButton3Click();
        if (c.starts) {
            ASSERT_EQ(started.size(), 1);
            // What starts is a copy in another folder, with the same content and the right to
            // execute. A later change to the file in the download folder does not reach it.
            const QFileInfo copy(started[0]);
            EXPECT_NE(copy.absoluteFilePath(), QFileInfo(downloadFolder() + QStringLiteral("update.exe")).absoluteFilePath());
            EXPECT_EQ(readFile(copy.absoluteFilePath()), program);
            EXPECT_TRUE(copy.isExecutable());
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            // The mask holds the six group and other bits, and the folder may have none of them
            // set.
            EXPECT_FALSE(QFileInfo(copy.absolutePath()).permissions() & others);   // nobody but us
            EXPECT_TRUE(app.terminateRequested());
            // The client lets go of the database when it hands over to the installer.
            EXPECT_FALSE(app.dm()->ZConnection.isOpen());
            // The folder with the copy still exists after the start, so the test clears it away.
            QDir(copy.absolutePath()).removeRecursively();
            EXPECT_EQ(script.texts(), QStringList());
        } else {
            EXPECT_EQ(started, QStringList());
            // The user gets the same single message for each of the causes, and the starter is not
            // called.
            EXPECT_EQ(script.texts(), QStringList{CannotRun});
        }
    }
}

} // namespace
