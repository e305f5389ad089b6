/*
 * Lets the user pick a folder and a format, runs the backup script that suits the server through
 * SE and reports how it ended. PrepareBackup has to run before SpeedButtonCopyClick, because it
 * sets the folder and the server version that the start relies on; onShow does this for the
 * visible form, and the RunBackup command does it itself. After a run that the user did not stop,
 * Timer1 counts down on the close button and then closes the form. Closing or destroying the form
 * stops a running script.
 */
#include "core/backup.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/ui/colors.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace core {

namespace {

// Kept apart because the countdown appends its number to this text and onShow puts the bare text
// back.
const QString CloseCaption = QStringLiteral("Kilépés <Esc>");
const QString CannotStart = QStringLiteral(
    "A mentés sikertelen.\r\rA problémát a következők okozhatják:\ra mentéshez szükséges fájlok hiányoznak, "
    "vagy a fájlnév megadása a hibás.");
const QString BlankInFolder = QStringLiteral(
    "A könyvtár útvonalában szóköz található! Válasszon másik könyvtárat, mivel a mentés nem hajtható végre!");

} // namespace

TFormBackup::TFormBackup(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormBackup"));
    setWindowTitle(QStringLiteral("Biztonsági mentés"));
    m_app.progress()->StepWindowProgress();

    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Biztonsági mentés varázsló"), this);
    heading->setObjectName(QStringLiteral("LabelHeading"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    column->addWidget(heading);

    auto* place = new QGroupBox(QStringLiteral(" Mentés helye "), this);
    place->setObjectName(QStringLiteral("GroupBox1"));
    auto* placeRow = new QHBoxLayout(place);
    Label2 = new QLabel(QStringLiteral("..."), place);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SpeedButton2 = ui::speedButton(place, QStringLiteral("SpeedButton2"), QStringLiteral("..."),
                                   QStringLiteral("Könyvtár választás"));
    placeRow->addWidget(Label2, 1);
    placeRow->addWidget(SpeedButton2);
    column->addWidget(place);

    auto* format = new QGroupBox(QStringLiteral(" Formátum "), this);
    format->setObjectName(QStringLiteral("RadioGroup_format"));
    auto* formatColumn = new QVBoxLayout(format);
    FormatCustom = new QRadioButton(QStringLiteral("Tömörített (PostgreSQL saját formátum - alkalmas mentésre)"), format);
    FormatTar = new QRadioButton(
        QStringLiteral("Tömörítetlen (TAR formátum - Total Commander olvassa  - alkalmas adatok exportálására)"), format);
    // Both buttons have the group box as parent, so Qt makes them exclusive and FormatLetter needs
    // to look at only one of them.
    FormatCustom->setChecked(true);
    formatColumn->addWidget(FormatCustom);
    formatColumn->addWidget(FormatTar);
    column->addWidget(format);
    column->addStretch(1);

    auto* bar = new QHBoxLayout;
    SpeedButtonCopy = ui::speedButton(this, QStringLiteral("SpeedButtonCopy"), QStringLiteral("Mentés indítása"));
    SpeedButtonClose = ui::speedButton(this, QStringLiteral("SpeedButtonClose"), CloseCaption);
    SpeedButtonHelp = ui::speedButton(this, QStringLiteral("SpeedButtonHelp"), QStringLiteral("?"),
                                      QStringLiteral("Segítség a programhoz"));
    bar->addWidget(SpeedButtonCopy);
    bar->addStretch(1);
    bar->addWidget(SpeedButtonClose);
    bar->addWidget(SpeedButtonHelp);
    column->addLayout(bar);

    Timer1 = new QTimer(this);
    // One tick a second. The timer is started only when a run has ended, in SpeedButtonCopyClick.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormBackup::Timer1Timer);
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormBackup::SpeedButtonCopyClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormBackup::SpeedButton2Click);
    connect(SpeedButtonClose, &QToolButton::clicked, this, &TFormBackup::SpeedButtonCloseClick);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] {
        m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 354}});
    });
    resize(560, 300);
}

TFormBackup::~TFormBackup()
{
    // A form can be destroyed without having been closed, so onClose alone would not be enough to
    // end the script.
    SE.Stop();
}

QString TFormBackup::DefaultFolder()
{
    return QDir::homePath() + QStringLiteral("/ZelvoNet/Backup/");
}

QString TFormBackup::ScriptVersion(int serverVersionNum)
{
    // The number is major * 10000 + minor * 100 + patch for servers before 10, so 90100 is 9.1.0.
    // For example 80422 gives "8.3", 90105 gives "9.1", and 90600 or 150004 gives "9.2".
    if (serverVersionNum < 90100)
        return QStringLiteral("8.3");
    if (serverVersionNum < 90200)
        return QStringLiteral("9.1");
    return QStringLiteral("9.2");
}

QString TFormBackup::BackupFileName(const QString& folder, const QDateTime& when)
{
    const QString stem = folder + QStringLiteral("ZelvoNet_") + when.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    QString name = stem + QStringLiteral(".backup");
    // A name also counts as taken while its ".part" file exists, so an unfinished backup is not
    // written over. With stem.backup and stem_2.backup.part present, the loop ends at
    // stem_3.backup. The name is only chosen here; no file is created to reserve it.
    for (int n = 2; QFile::exists(name) || QFile::exists(name + QStringLiteral(".part")); ++n)
        name = stem + QStringLiteral("_%1.backup").arg(n);
    return name;
}

QString TFormBackup::FormatLetter() const
{
    return FormatTar->isChecked() ? QStringLiteral("t") : QStringLiteral("c");
}

void TFormBackup::onShow()
{
    const MainTableType& s = m_app.settings;
    // A stored colour of 0 means none was set, and the colour scheme's form colour is used.
    ui::setBackground(this, s.ColorForm ? s.ColorForm : ui::colorScheme().form);
    // The next lines undo what an earlier run leaves on the form: the ticking timer, the number in
    // the close caption and the hidden start button.
    Timer1->stop();
    SpeedButtonClose->setText(CloseCaption);
    SpeedButtonCopy->show();
    Label2->setText(QStringLiteral("..."));
    PrepareBackup();
}

void TFormBackup::PrepareBackup()
{
    // Goes back to the default folder, so a folder chosen earlier does not carry over to the next
    // showing. The data module must exist by now, since the version comes from its connection.
    BackupFolder = DefaultFolder();
    Label2->setText(BackupFolder);
    ServerVersionNum = m_app.dm()->ZConnection.serverVersion();
}

void TFormBackup::SpeedButton2Click()
{
    DirectoryDialog1.StartDirectory = BackupFolder;
    if (!DirectoryDialog1.Execute())
        return;
    const QString chosen = DirectoryDialog1.Directory;
    // A refused folder leaves BackupFolder and the label as they were, just as cancelling the
    // dialog does.
    if (chosen.contains(QLatin1Char(' '))) {
        ui::Dialogs::message(BlankInFolder);
        return;
    }
    // BackupFileName joins folder and file name without a separator, so the slash must be there:
    // "/srv/mentes" becomes "/srv/mentes/", while "/" stays as it is.
    BackupFolder = chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
    Label2->setText(BackupFolder);
}

void TFormBackup::SpeedButtonCopyClick()
{
    // The close button still works while Execute waits for the script, and so does this one; a
    // second click must not start another run.
    if (SE.Running())
        return;
    QDir().mkpath(BackupFolder);
    BackupFile = BackupFileName(BackupFolder, Now());
    Label2->setText(BackupFile);

    const db::ConnectionParams connection = m_app.dm()->ZConnection.params();
    const QString scriptFolder = m_app.settings.ExePath + QStringLiteral("backup_system/")
        + ScriptVersion(ServerVersionNum) + QLatin1Char('/');
    SE.FileName = scriptFolder + QStringLiteral("backup.sh");
    SE.Directory = scriptFolder;
    // The script receives these by position, so a change of order or number has to be made in the
    // backup.sh of each version folder too.
    SE.Parameters = {connection.host, connection.port, connection.user, connection.database, FormatLetter(), BackupFile};
    SE.clearEnvironment();
    // PostgreSQL's client programs read the password from this variable, which keeps it out of the
    // script's parameters.
    SE.addEnvironment(QStringLiteral("PGPASSWORD"), connection.password);

    quint32 code = 0;
    const bool started = SE.Execute(&code);
    const auto status = SE.LastResult().status;
    // Tested before the messages: a run the user stopped ends without a report and without the
    // countdown.
    if (started && status == os::ProcessLauncher::Result::Stopped) {
        // Stopped by the user: whatever pg_dump had written goes.
        QFile::remove(BackupFile + QStringLiteral(".part"));
        return;
    }
    // Success is reported only after three tests: the script started, it ended by itself, and its
    // exit code was 0. A script that finishes with code 1 gives "Hibakód: 1".
    if (!started)
        ui::Dialogs::message(CannotStart);
    else if (status != os::ProcessLauncher::Result::Finished)
        ui::Dialogs::message(QStringLiteral("Hibakód: ") + QString::number(SE.LastResult().exitCode));
    else if (code != 0)
        ui::Dialogs::message(QStringLiteral("Hibakód: ") + QString::number(code));
    else
        ui::Dialogs::message(QStringLiteral("A mentés sikeres."));

    // The countdown follows a failed run as well as a successful one.
    Countdown = 10;
    showCountdown();
    SpeedButtonCopy->hide();
    Timer1->start();
}

void TFormBackup::showCountdown()
{
    SpeedButtonClose->setText(CloseCaption + QStringLiteral(" (") + QString::number(Countdown) + QLatin1Char(')'));
}

void TFormBackup::Timer1Timer()
{
    // From 10, nine ticks bring the number down to 1 and the tenth closes the form, so 0 is not
    // shown.
    if (Countdown < 2) {
        Timer1->stop();
        close();
        return;
    }
    --Countdown;
    showCountdown();
}

void TFormBackup::SpeedButtonCloseClick()
{
    SE.Stop();
    close();
}

bool TFormBackup::onClose()
{
    // The close box and Escape also end a running backup.
    SE.Stop();
    // Otherwise a countdown still under way would go on ticking and call close() again.
    Timer1->stop();
    return true;
}

bool TFormBackup::onKeyPress(QKeyEvent* event)
{
    // Escape takes the same path as the close button; false leaves other keys unhandled here.
    if (event->key() != Qt::Key_Escape)
        return false;
    SpeedButtonCloseClick();
    return true;
}

void registerBackupForm(App& app)
{
    FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormBackup"), [&app] { return std::make_unique<TFormBackup>(app); });
    forms.addCommand(QStringLiteral("RunBackup"), [&app] {
        if (auto* form = app.forms().form<TFormBackup>(QStringLiteral("TFormBackup"))) {
            // onShow does not run for this command. Without this call a new form would have an
            // empty BackupFolder and version 0, which selects the "8.3" scripts.
            form->PrepareBackup();
            form->SpeedButtonCopyClick();
        }
    });
}

} // namespace core
