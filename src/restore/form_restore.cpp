#include "restore/form_restore.h"

#include "platform/os/process_launcher.h"
#include "platform/ui/dialogs.h"
#include "restore/pictures.h"
#include "restore/postgres_tools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace restore {

namespace {

const char* const kUnchanged = "Az adatbázis nem változott.";

void tell(const QString& text) { ui::Dialogs::message(text); }

bool hasColumn(db::Connection& c, const char* column)
{
    // The view as the session's search path finds it, like the count below.
    return c.scalar(QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = 'pg_stat_activity'::regclass "
                                   "AND attname = $1 AND NOT attisdropped"),
                    {QString::fromLatin1(column)})
        .isValid();
}

} // namespace

int OtherSessions(db::Connection& c)
{
    // pg_stat_activity names the process "procpid" before 9.2 and "pid"
    // after; it lists background processes too, told apart by backend_type
    // from 10 on. Before 10 only the autovacuum workers share the database
    // with the clients, and their query tells them.
    const QString pid = hasColumn(c, "pid") ? QStringLiteral("pid") : QStringLiteral("procpid");
    QString clients;
    if (hasColumn(c, "backend_type"))
        clients = QStringLiteral(" AND backend_type = 'client backend'");
    else if (hasColumn(c, "query"))
        clients = QStringLiteral(" AND coalesce(query, '') NOT LIKE 'autovacuum:%'");
    else if (hasColumn(c, "current_query"))
        clients = QStringLiteral(" AND coalesce(current_query, '') NOT LIKE 'autovacuum:%'");
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND %1 <> pg_backend_pid()%2")
                        .arg(pid, clients))
        .toInt();
}

namespace {

// The title strip: pressing the mouse on it moves the window, through the
// window system (X11 and Wayland both allow it this way).
class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle()) {
            window()->windowHandle()->startSystemMove();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
};

// Marks the form busy for the length of a restore, however it ends; the
// stop button works only then.
struct BusyScope {
    bool& busy;
    QPushButton* button;
    QPushButton* stop;
    BusyScope(bool& b, QPushButton* btn, QPushButton* stopButton) : busy(b), button(btn), stop(stopButton)
    {
        busy = true;
        button->setDown(true);
        stop->setEnabled(true);
    }
    ~BusyScope()
    {
        busy = false;
        button->setDown(false);
        stop->setEnabled(false);
    }
};

QString stoppedMessage() { return QStringLiteral("A visszaállítás leállítva. %1").arg(QString::fromUtf8(kUnchanged)); }

QString minutes(int ms) { return QString::number((ms + 59999) / 60000); }

} // namespace

TFormRestore::TFormRestore(const QString& toolFolder, QWidget* parent)
    : ui::Form(parent),
      m_toolFolder(toolFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : toolFolder)
{
    if (!m_toolFolder.endsWith(QLatin1Char('/')))
        m_toolFolder += QLatin1Char('/');
    setObjectName(QStringLiteral("FormRestore"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Restore DataBase v0.2"));
    setMinimumSize(741, 226);
    resize(741, 226);
    setStyleSheet(QStringLiteral("#FormRestore { background: #eef2f6; border: 1px solid #1d3c5e; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);

    PanelTitle = new TitleStrip(this);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    PanelTitle->setFixedHeight(30);
    PanelTitle->setAttribute(Qt::WA_StyledBackground);
    PanelTitle->setStyleSheet(QStringLiteral("#PanelTitle { background: #1d3c5e; }"));
    auto* titleRow = new QHBoxLayout(PanelTitle);
    titleRow->setContentsMargins(10, 0, 4, 0);
    LabelTitle = new QLabel(QStringLiteral("Restore DataBase v0.2"), PanelTitle);
    LabelTitle->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    LabelTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    SpeedButtonClose = new QToolButton(PanelTitle);
    SpeedButtonClose->setObjectName(QStringLiteral("SpeedButtonClose"));
    SpeedButtonClose->setText(QStringLiteral("✕"));
    SpeedButtonClose->setToolTip(QStringLiteral("Bezárás"));
    SpeedButtonClose->setAutoRaise(true);
    SpeedButtonClose->setFixedSize(26, 24);
    SpeedButtonClose->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; border: none; font-weight: bold; }"
        "QToolButton:hover { background: #c0392b; }"));
    titleRow->addWidget(LabelTitle);
    titleRow->addStretch(1);
    titleRow->addWidget(SpeedButtonClose);
    root->addWidget(PanelTitle);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 16, 14);
    body->setSpacing(16);
    ImageDatabase = new QLabel(this);
    ImageDatabase->setPixmap(databasePicture(128));
    ImageDatabase->setFixedSize(128, 128);
    ImageArchive = new QLabel(this);
    ImageArchive->setPixmap(archivePicture(112));
    ImageArchive->setFixedSize(112, 112);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(10);
    GroupBoxMentes = new QGroupBox(QStringLiteral(" Mentés helye "), this);
    auto* groupRow = new QHBoxLayout(GroupBoxMentes);
    LabelFile = new QLabel(QStringLiteral("..."), GroupBoxMentes);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelFile->setFrameShape(QFrame::StyledPanel);
    LabelFile->setMinimumHeight(26);
    LabelFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonFile = new QPushButton(QStringLiteral("..."), GroupBoxMentes);
    ButtonFile->setObjectName(QStringLiteral("ButtonFile"));
    ButtonFile->setToolTip(QStringLiteral("Mentés kiválasztása"));
    ButtonFile->setFixedWidth(36);
    groupRow->addWidget(LabelFile, 1);
    groupRow->addWidget(ButtonFile);
    ButtonRestore = new QPushButton(QStringLiteral("Visszaállítás indítása"), this);
    ButtonRestore->setObjectName(QStringLiteral("ButtonRestore"));
    ButtonRestore->setMinimumHeight(34);
    ButtonRestore->setAutoDefault(false);
    ButtonStop = new QPushButton(QStringLiteral("Leállítás"), this);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    ButtonStop->setToolTip(QStringLiteral("A futó ellenőrzés vagy visszaállítás leállítása; az adatbázis nem változik"));
    ButtonStop->setMinimumHeight(34);
    ButtonStop->setAutoDefault(false);
    ButtonStop->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonRestore, 1);
    buttons->addWidget(ButtonStop);
    middle->addStretch(1);
    middle->addWidget(GroupBoxMentes);
    middle->addLayout(buttons);
    middle->addStretch(1);

    body->addWidget(ImageDatabase, 0, Qt::AlignVCenter);
    body->addLayout(middle, 1);
    body->addWidget(ImageArchive, 0, Qt::AlignVCenter);
    root->addLayout(body, 1);

    SE = new os::TShellExec(this);

    connect(SpeedButtonClose, &QToolButton::clicked, this, &QWidget::close);
    connect(ButtonFile, &QPushButton::clicked, this, &TFormRestore::ButtonFileClick);
    connect(ButtonRestore, &QPushButton::clicked, this, &TFormRestore::ButtonRestoreClick);
    connect(ButtonStop, &QPushButton::clicked, this, &TFormRestore::ButtonStopClick);
}

QString TFormRestore::restoreScriptPath(const QString& toolFolder)
{
    return toolFolder + QStringLiteral("backup_system/9.1/restore.sh");
}

namespace {

// Milliseconds: a base, and one minute per so many megabytes of archive.
int timeLimit(qint64 archiveBytes, int baseMinutes, qint64 megabytesPerMinute)
{
    const qint64 extraMinutes = std::max<qint64>(archiveBytes, 0) / (megabytesPerMinute << 20);
    const qint64 ms = (baseMinutes + extraMinutes) * 60000;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

} // namespace

int TFormRestore::checkTimeLimitMs(qint64 archiveBytes)
{
    // Reading an archive to its end goes at tens of megabytes a second.
    return timeLimit(archiveBytes, 2, 50);
}

int TFormRestore::restoreTimeLimitMs(qint64 archiveBytes)
{
    // Loading rows and building indexes goes at a few megabytes of archive a second.
    return timeLimit(archiveBytes, 10, 5);
}

void TFormRestore::onCreate() { FormCreate(); }

void TFormRestore::onShow() { FormShow(); }

bool TFormRestore::onClose()
{
    // The script goes on without the window; leaving would hide its result.
    return !m_busy;
}

void TFormRestore::FormCreate()
{
    if (!readRestoreSettings(m_toolFolder, m_settings))
        tell(QStringLiteral("Hiányzó ZELVONET.INI fájl, a betöltés megszakadt!"));
}

void TFormRestore::FormShow()
{
    if (const QScreen* s = screen()) {
        QRect frame = geometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    m_login = readRestoreLogin(m_toolFolder, m_settings);
}

void TFormRestore::ButtonFileClick()
{
    const QString chosen = ui::Dialogs::openFileName(
        QStringLiteral("Mentés kiválasztása"),
        m_backupFileName.isEmpty() ? QString() : QFileInfo(m_backupFileName).absolutePath(),
        QStringLiteral("Mentések (*.backup);;Minden fájl (*)"));
    if (chosen.isEmpty())
        return;
    m_backupFileName = QFileInfo(chosen).absoluteFilePath();
    LabelFile->setToolTip(m_backupFileName);
    showFileName();
}

// A long path loses its middle rather than its end, so the file's own name
// stays in sight.
void TFormRestore::showFileName()
{
    if (m_backupFileName.isEmpty())
        return;
    const int room = LabelFile->contentsRect().width() - 2 * LabelFile->margin() - 4;
    LabelFile->setText(LabelFile->fontMetrics().elidedText(m_backupFileName, Qt::ElideMiddle, qMax(room, 40)));
}

void TFormRestore::resizeEvent(QResizeEvent* event)
{
    ui::Form::resizeEvent(event);
    showFileName();
}

void TFormRestore::ButtonRestoreClick()
{
    // A press while a restore is being checked or runs does nothing.
    if (m_busy)
        return;
    BusyScope busy(m_busy, ButtonRestore, ButtonStop);
    m_stopRequested = false;
    runRestore();
}

void TFormRestore::ButtonStopClick()
{
    if (!m_busy)
        return;
    m_stopRequested = true;
    if (m_check)
        m_check->stop();
    SE->Stop();
}

void TFormRestore::runRestore()
{
    if (m_backupFileName.isEmpty()) {
        tell(QStringLiteral("Nincsen beállítva állomány!"));
        return;
    }
    // The settings and the password file as they are now: either may have
    // been written while the window was open.
    m_settings = RestoreSettings();
    if (!readRestoreSettings(m_toolFolder, m_settings)) {
        tell(QStringLiteral("Hiányzó ZELVONET.INI fájl, a betöltés megszakadt! %1").arg(QString::fromUtf8(kUnchanged)));
        return;
    }
    m_login = readRestoreLogin(m_toolFolder, m_settings);

    // Everything that can be checked is checked before the database is touched.
    const std::optional<int> port = parsePort(m_settings.Port);
    if (!port) {
        tell(QStringLiteral("A ZELVONET.INI fájl [Network] szakaszában a port (\"%1\") nem 1 és 65535 közötti "
                            "szám, a visszaállítás nem indult el. %2")
                 .arg(m_settings.Port, QString::fromUtf8(kUnchanged)));
        return;
    }
    if (m_login.fileTooOpen) {
        tell(QStringLiteral("A pgpass.conf fájlt a tulajdonosán kívül mások is olvashatják, ezért nem "
                            "használható (a PostgreSQL sem használja az ilyen fájlt). Tegye csak a tulajdonosa "
                            "számára olvashatóvá (chmod 600 pgpass.conf), majd indítsa újra a visszaállítást! %1")
                 .arg(QString::fromUtf8(kUnchanged)));
        return;
    }
    if (!m_login.usable()) {
        tell(QStringLiteral("Nincs megadva felhasználó és jelszó a visszaállításhoz. Írja be őket a program "
                            "mappájában lévő pgpass.conf fájl első sorába "
                            "(gép:port:adatbázis:felhasználó:jelszó), vagy ugyanilyen sorként a zelvonet.ini "
                            "fájl [Restore] szakaszának PgPass kulcsába! A visszaállítás nem indult el. %1")
                 .arg(QString::fromUtf8(kUnchanged)));
        return;
    }

    db::ConnectionParams params;
    params.host = m_settings.Host;
    params.port = QString::number(*port);
    params.database = m_settings.DataBase;
    params.user = m_login.user;
    params.password = m_login.password;
    try {
        m_connection.close();
        m_connection.open(params);
        // The restore script's statements need a server of 9.1 or later.
        if (m_connection.serverVersion() < MinimumServerVersion) {
            tell(QStringLiteral("A visszaállításhoz legalább 9.1-es PostgreSQL szerver szükséges, ez a szerver %1. "
                                "A visszaállítás nem indult el. %2")
                     .arg(m_connection.scalar(QStringLiteral("SHOW server_version")).toString(),
                          QString::fromUtf8(kUnchanged)));
            m_connection.close();
            return;
        }
        // A workstation still running the client would go on writing into
        // the database while it is replaced.
        const int others = OtherSessions(m_connection);
        if (others > 0) {
            tell(QStringLiteral("Az adatbázishoz még %1 másik kapcsolat csatlakozik (például egy futó ZelvoNet "
                                "program). Zárja be őket, majd indítsa újra a visszaállítást! %2")
                     .arg(others)
                     .arg(QString::fromUtf8(kUnchanged)));
            return;
        }
    } catch (const db::Error& e) {
        tell(e.message());
        return;
    }

    if (!checkChecksum() || !checkArchive())
        return;

    const QString script = restoreScriptPath(m_toolFolder);
    const QFileInfo scriptInfo(script);
    // A script that is not an executable file would be handed to the desktop
    // as a document; it counts as one that cannot be started.
    if (!scriptInfo.isFile() || !scriptInfo.isExecutable()) {
        tell(QStringLiteral("A visszaállítás sikertelen!"));
        return;
    }
    SE->FileName = scriptInfo.absoluteFilePath();
    SE->Directory = scriptInfo.absolutePath();
    SE->Parameters = {params.host, params.port, params.user, params.database, m_backupFileName};
    SE->clearEnvironment();
    SE->addEnvironment(QStringLiteral("PGPASSWORD"), params.password);
    SE->TimeoutMs = restoreTimeLimitMs(QFileInfo(m_backupFileName).size());
    if (m_stopRequested) {   // pressed as the check ended
        tell(stoppedMessage());
        return;
    }
    quint32 exitCode = 0;
    bool started = false;
    try {
        started = SE->Execute(&exitCode);
    } catch (const os::ShellExecError& e) {
        tell(e.message());
        return;
    }
    // The script restores in one transaction: ended before its COMMIT, it
    // leaves the database as it was.
    if (started && SE->LastResult().status == os::ProcessLauncher::Result::Stopped)
        tell(stoppedMessage());
    else if (started && SE->LastResult().status == os::ProcessLauncher::Result::TimedOut)
        tell(QStringLiteral("A visszaállítás %1 perc alatt sem fejeződött be, ezért leállt. %2")
                 .arg(minutes(SE->TimeoutMs), QString::fromUtf8(kUnchanged)));
    else if (!started || SE->LastResult().status != os::ProcessLauncher::Result::Finished)
        tell(QStringLiteral("A visszaállítás sikertelen!"));
    else if (exitCode == 0)
        tell(QStringLiteral("A visszaállítás sikeres!"));
    else
        tell(QStringLiteral("Hibakód: ") + QString::number(exitCode));
}

// The archive is read to its end once, writing nowhere: a file cut short
// passes a look at its table of contents, but not this.
bool TFormRestore::checkArchive()
{
    if (m_stopRequested) {
        tell(stoppedMessage());
        return false;
    }
    os::ProcessLauncher launcher;
    // pg_restore may never end on a damaged archive (a tar archive cut short).
    launcher.setTimeout(checkTimeLimitMs(QFileInfo(m_backupFileName).size()));
    m_check = &launcher;
    const os::ProcessLauncher::Result result = launcher.run(
        newestPostgresProgram(QStringLiteral("pg_restore")),
        {QStringLiteral("--file=/dev/null"), m_backupFileName});
    m_check = nullptr;
    if (result.succeeded())
        return true;
    if (result.status == os::ProcessLauncher::Result::Stopped) {
        tell(stoppedMessage());
        return false;
    }
    if (result.status == os::ProcessLauncher::Result::TimedOut) {
        tell(QStringLiteral("A mentési állomány ellenőrzése %1 perc alatt sem fejeződött be: az állomány sérült "
                            "vagy nem mentés, ezért a visszaállítás nem indult el. %2")
                 .arg(minutes(checkTimeLimitMs(QFileInfo(m_backupFileName).size())), QString::fromUtf8(kUnchanged)));
        return false;
    }
    QString reason = QString::fromLocal8Bit(result.output).trimmed();
    if (reason.isEmpty())
        reason = result.errorString;
    if (reason.size() > 600)
        reason = reason.left(600) + QStringLiteral("…");
    tell(QStringLiteral("A mentési állomány nem olvasható, nem mentés vagy sérült, ezért a visszaállítás nem "
                        "indult el. %1\r\r%2")
             .arg(QString::fromUtf8(kUnchanged), reason));
    return false;
}

// The backup script writes the archive's SHA-256 beside it ("FILE.sha256",
// the digest first, as sha256sum writes it). When that file is there, the
// archive must match it: a changed byte inside a tar archive's data would
// otherwise be restored without a word. The archive is read in pieces, with
// the window answering (and the stop button working) in between.
bool TFormRestore::checkChecksum()
{
    const QString sumFile = m_backupFileName + QStringLiteral(".sha256");
    if (!QFileInfo::exists(sumFile))
        return true;
    const QString mismatch = QStringLiteral("A mentési állomány nem egyezik a mellette lévő %1 fájlban megadott "
                                            "ellenőrzőösszeggel: az állomány sérült vagy megváltozott, ezért a "
                                            "visszaállítás nem indult el. %2")
                                 .arg(QFileInfo(sumFile).fileName(), QString::fromUtf8(kUnchanged));
    QFile sums(sumFile);
    if (!sums.open(QIODevice::ReadOnly)) {
        tell(mismatch);
        return false;
    }
    // sha256sum marks a line whose file name it had to escape with a "\\".
    QByteArray expected = sums.read(4096).simplified().split(' ').value(0).toLower();
    if (expected.startsWith('\\'))
        expected.remove(0, 1);
    QFile archive(m_backupFileName);
    if (expected.size() != 64 || !archive.open(QIODevice::ReadOnly)) {
        tell(mismatch);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    for (;;) {
        chunk = archive.read(4 << 20);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        QCoreApplication::processEvents();
        if (m_stopRequested) {
            tell(stoppedMessage());
            return false;
        }
    }
    if (archive.error() != QFileDevice::NoError || hash.result().toHex() != expected) {
        tell(mismatch);
        return false;
    }
    return true;
}

} // namespace restore
