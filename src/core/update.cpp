/*
 * Compares the program's version with the one a server names, downloads the installer and its
 * signature, and starts the installer once the signature has been checked. CheckForUpdate fetches
 * the version file, ActionUpdateExecute opens a window by its result, TFormUpdate_Download fetches
 * the two files, and TFormUpdate_Ok calls StartInstaller. The steps hand over files under fixed
 * names in the download folder, so both fetching steps delete the earlier files first. Windows are
 * opened by the names that registerUpdateForms gives them, so that must have run before.
 */
#include "core/update.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/minisign.h"
#include "core/settings.h"
#include "platform/os/http_download.h"
#include "platform/os/ini_file.h"
#include "platform/os/process_launcher.h"
#include "platform/ui/colors.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace core {

namespace {

const QString CannotRun = QStringLiteral("Az alkalmazást nem lehet futtatni!");

// Reads the settings file on every call, so a changed address counts from the next check without a
// restart.
QString installUrlText(const App& app)
{
    return os::IniFile(settingsFilePath(app.settings))
        .readString(QStringLiteral("Install"), QStringLiteral("UpdateURL"))
        .trimmed();
}

QLabel* bigLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

// Downloads one file of the update folder into target. An invalid base returns a default result
// before any transfer starts. The call gives back the finished result, so the caller waits for the
// whole transfer; progress is optional and is called meanwhile.
os::HttpDownload::Result fetch(const QUrl& base, const QString& name, const QString& target, qint64 maximumSize,
                               std::function<void(qint64, qint64)> progress = {})
{
    if (!base.isValid())
        return {};
    os::HttpDownload download;
    download.setStallTimeout(update::StallTimeoutMs());
    download.setMaximumSize(maximumSize);
    download.onProgress = std::move(progress);
    return download.download(base.resolved(QUrl(name)), target);
}

} // namespace

namespace update {

// Returns a reference to the one value of the process, so assigning to it changes every later
// fetch; the default is 30 seconds.
int& StallTimeoutMs()
{
    static int timeout = 30000;
    return timeout;
}

std::function<bool(const QString&)>& InstallerStarter()
{
    // The default starts the program without arguments and with its own folder as the working
    // directory.
    static std::function<bool(const QString&)> starter = [](const QString& program) {
        return os::ProcessLauncher::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    return starter;
}

// Looks only at whether there is some text: an address that BaseUrl refuses still counts as
// configured.
bool Configured(const App& app)
{
    return !installUrlText(app).isEmpty();
}

// Strict parsing rejects a malformed address instead of repairing it. The closing slash matters
// when fetch resolves a name: "update.exe" against "/upd" replaces the last part and gives
// "/update.exe", against "/upd/" it gives "/upd/update.exe".
QUrl BaseUrl(const App& app)
{
    QUrl url(installUrlText(app), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // The location is a folder: the file names go inside it.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

QString DownloadFolder(const App& app)
{
    // The folder name is appended as plain text, so ExePath has to end in a separator.
    const QString folder = app.settings.ExePath + QStringLiteral("Download/");
    QDir().mkpath(folder);
    return folder;
}

QStringList NewsLines(const QString& info)
{
    if (info.isEmpty())
        return {};
    // "a#b#c" splits into three pieces and gives "a" and "b"; "a#b#" gives the same, as its last
    // piece is empty.
    QStringList pieces = info.split(QLatin1Char('#'));
    if (pieces.size() == 1)
        return {QString()};
    pieces.removeLast();
    return pieces;
}

bool CheckForUpdate(App& app)
{
    ui::WaitCursor wait;
    const QString local = DownloadFolder(app) + InfoFileName;
    // Without this a failed download could leave the previous version file in place to be read as
    // the new one.
    QFile::remove(local);
    const os::HttpDownload::Result fetched = fetch(BaseUrl(app), InfoFileName, local, InfoMaximumSize);
    if (!fetched.ok) {
        app.forms().open(QStringLiteral("TFormUpdate_Stop"));
        return false;
    }
    if (!QFile::exists(local)) {
        ui::Dialogs::message(QStringLiteral("Hiányzó info_zelvonet.txt fájl, a letöltés megszakad!"));
        return false;
    }
    const os::IniFile info(local);
    // Anything without a version (an error page, say) is no version file.
    if (!info.valueExists(QStringLiteral("Information"), QStringLiteral("Version"))) {
        app.forms().open(QStringLiteral("TFormUpdate_Stop"));
        return false;
    }
    const QString version = info.readString(QStringLiteral("Information"), QStringLiteral("Version")).trimmed();
    const QString news = info.readString(QStringLiteral("Information"), QStringLiteral("Info"));
    // The first four characters of the program's version text are left out of the comparison. The
    // test is for inequality, not for order: a lower version number on the server counts as a
    // difference too.
    const bool differs = version != GetVersionText().mid(4).trimmed();
    // The main window may not exist yet; the result is returned all the same.
    if (TFormFomenu* main = app.FormFomenu) {
        if (differs) {
            main->PanelMsg->setText(QStringLiteral("Új verzió: ") + version);
            main->MemoInfo->clear();
            main->ShowNewVersion(NewsLines(news).join(QLatin1Char('\n')));
        } else {
            main->ImageVerzio->hide();
        }
    }
    return differs;
}

void ActionUpdateExecute(App& app)
{
    bool differs = false;
    {
        // The block gives the normal cursor back before the window below opens.
        ui::WaitCursor wait;
        differs = CheckForUpdate(app);
    }
    app.forms().open(differs ? QStringLiteral("TFormUpdate_Download") : QStringLiteral("TFormUpdate_Cancel"));
}

QString StartInstaller(App& app)
{
    const QString folder = DownloadFolder(app);
    const QString downloaded = folder + InstallerFileName;
    if (!QFile::exists(downloaded))
        return {};
    // The bytes that are checked are the bytes that run: a copy nobody else may write.
    QTemporaryDir privateDir(QDir::tempPath() + QStringLiteral("/zelvonet-update-XXXXXX"));
    if (!privateDir.isValid())
        return {};
    // The folder gets its owner-only permissions before the copy is written into it, not
    // afterwards.
    QFile::setPermissions(privateDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = privateDir.filePath(InstallerFileName);
    // Copied and hashed in one pass: the hash checked is that of the copy's bytes.
    const QString why = CopyAndVerifyMinisign(downloaded, copy, folder + SignatureFileName,
                                              app.settings.ExePath + PublicKeyFileName);
    if (!why.isEmpty()) {
        qWarning("update: installer refused: %s", qPrintable(why));
        return {};
    }
    // Only a copy that has passed the check is made executable.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!InstallerStarter()(copy))
        return {};
    // The installer lives on in its folder after we end.
    privateDir.setAutoRemove(false);
    return copy;
}

} // namespace update

// --- windows -------------------------------------------------------------------

TFormUpdate_Download::TFormUpdate_Download(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormUpdate_Download"));
    setWindowTitle(QStringLiteral("Frissítés letöltése"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(bigLabel(QStringLiteral("A program frissítés letöltése folyamatban!"), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    column->addWidget(ProgressBar1);
    // The download runs inside the timer's handler and keeps it busy, so the delay of one second
    // lets the window appear and be painted first.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormUpdate_Download::Timer1Timer);
    resize(420, 110);
}

void TFormUpdate_Download::onShow()
{
    ProgressBar1->setValue(0);
    Timer1->start();
}

// Fetches both files in one go, then replaces this window with the one for the result.
void TFormUpdate_Download::Timer1Timer()
{
    Timer1->stop();
    bool ok = false;
    {
        ui::WaitCursor wait;
        const QString folder = update::DownloadFolder(m_app);
        // Both old files go first, so that a failed run cannot leave an earlier installer or
        // signature behind for StartInstaller to find.
        QFile::remove(folder + update::InstallerFileName);
        QFile::remove(folder + update::SignatureFileName);
        const QUrl base = update::BaseUrl(m_app);
        // The signature is fetched only if the installer arrived, and success needs both. Only the
        // installer moves the progress bar; the signature may be at most 65536 bytes, the same
        // limit as for the version file.
        ok = fetch(base, update::InstallerFileName, folder + update::InstallerFileName, 0,
                   [this](qint64 received, qint64 total) {
                       ProgressBar1->setValue(os::HttpDownload::percent(received, total));
                   }).ok
            && fetch(base, update::SignatureFileName, folder + update::SignatureFileName, update::InfoMaximumSize).ok;
    }
    // Hidden before the next window opens, so that the two do not stand on the screen together; it
    // is closed only after that call returns.
    hide();
    m_app.forms().open(ok ? QStringLiteral("TFormUpdate_Ok") : QStringLiteral("TFormUpdate_Stop"));
    close();
}

TFormUpdate_Ok::TFormUpdate_Ok(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormUpdate_Ok"));
    setWindowTitle(QStringLiteral("Frissítés letöltése"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(bigLabel(QStringLiteral("A program frissítés letöltése sikerült!"), this));
    auto* bar = new QHBoxLayout;
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Telepítés megkezdése"));
    SpeedButton1 = ui::speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Kilépés"));
    bar->addStretch(1);
    bar->addWidget(SpeedButton3);
    bar->addWidget(SpeedButton1);
    column->addLayout(bar);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormUpdate_Ok::SpeedButton3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    resize(420, 110);
}

// If nothing was started, the window stays open after the message and the button can be pressed
// again.
void TFormUpdate_Ok::SpeedButton3Click()
{
    if (update::StartInstaller(m_app).isEmpty()) {
        ui::Dialogs::message(CannotRun);
        return;
    }
    // The installer replaces the program: leave at once, without the shutdown questions.
    if (TDM* dm = m_app.dm())
        dm->ZConnection.close();
    close();
    m_app.terminate(0);
}

// Shown when the version file could not be fetched or names no version, and when the download of
// the installer or its signature failed. It needs no App, as its button only closes it.
TFormUpdate_Stop::TFormUpdate_Stop(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormUpdate_Stop"));
    setWindowTitle(QStringLiteral("Frissítés letöltése"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(bigLabel(QStringLiteral("A frissítési állomány letöltése nem sikerült! "), this));
    auto* problems = new QLabel(ui::Dialogs::shownText(QStringLiteral(
        "Lehetséges problémák:\r\n - nincsen internet kapcsolata\r\n - nincsen joga a meghajtóra írni\r\n"
        "   (vegye fel a kapcsolatot a rendszergazdával)\r\n - A frissítési állomány nem elérhető a szerveren")), this);
    problems->setObjectName(QStringLiteral("LabelProblems"));
    column->addWidget(problems);
    SpeedButton4 = ui::speedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Rendben"));
    column->addWidget(SpeedButton4, 0, Qt::AlignRight);
    connect(SpeedButton4, &QToolButton::clicked, this, &QWidget::close);
    resize(440, 200);
}

TFormUpdate_Cancel::TFormUpdate_Cancel(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormUpdate_Cancel"));
    setWindowTitle(QStringLiteral("Frissítés letöltése"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(bigLabel(QStringLiteral("Nincsen elérhető újabb frissítés!"), this));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Rendben"));
    column->addWidget(SpeedButton3, 0, Qt::AlignRight);
    connect(SpeedButton3, &QToolButton::clicked, this, &QWidget::close);
    resize(380, 100);
}

// The names must match the strings passed to forms().open above. Each factory makes a new window
// when called; those of the download and Ok windows and the command hold a reference to app, which
// therefore has to outlive the registry's use of them.
void registerUpdateForms(App& app)
{
    FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormUpdate_Cancel"), [] { return std::make_unique<TFormUpdate_Cancel>(); });
    forms.addForm(QStringLiteral("TFormUpdate_Download"), [&app] { return std::make_unique<TFormUpdate_Download>(app); });
    forms.addForm(QStringLiteral("TFormUpdate_Ok"), [&app] { return std::make_unique<TFormUpdate_Ok>(app); });
    forms.addForm(QStringLiteral("TFormUpdate_Stop"), [] { return std::make_unique<TFormUpdate_Stop>(); });
    forms.addCommand(QStringLiteral("UpdateCheck"), [&app] { update::ActionUpdateExecute(app); });
}

} // namespace core
