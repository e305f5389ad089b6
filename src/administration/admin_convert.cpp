/*
 * Leads the user through importing an older program's Paradox tables, in windows that share one
 * frame with a drawn picture. The windows hand nothing to each other directly: each writes its
 * choices into the app's ImportSettings, closes itself and opens the next by name through the form
 * registry. The first window picks a full or a free import, and the free one goes on to a form of
 * its own. For a full import the second window takes the folder and the extra tables. The last one
 * checks the folder when shown, then a timer starts the run, which reports back through observer
 * callbacks.
 */
#include "administration/admin_convert.h"

#include "administration/legacyimport.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directory_dialog.h"
#include "platform/ui/speed_button.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace administration {

namespace {
// Used both for the window title and for the label that stands in for the missing title bar.
const QString kTitle = QStringLiteral("ZELVO-ből importálás - Varázsló");
const QString kWarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
} // namespace

namespace {

// The picture down the left side, drawn at the height the window gives it.
class WizardPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The picture is drawn anew at the current size on each paint, so nothing has to be kept or
    // scaled when the window grows.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, wizardPicture(size()));
    }
};

} // namespace

// Only the sky and the top of the sheet depend on the height; the rest follows from the width and
// fixed steps. At a width of 150 the drawing ends 245 pixels below the top of the sheet, so it
// needs a height of about 279 to fit.
QPixmap wizardPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 74, 128));
    sky.setColorAt(1, QColor(120, 170, 210));
    // A new pixmap has undefined content, so this fill must cover all of it before anything else
    // is drawn.
    p.fillRect(pm.rect(), sky);
    const int w = size.width();
    // The old table file: a sheet with ruled rows and a folded corner.
    const QRectF sheet(w * 0.22, size.height() * 0.12, w * 0.56, w * 0.7);
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    // Stopping 14 short of the right edge and going on 14 lower cuts the corner off.
    page.lineTo(sheet.right() - 14, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 14);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(250, 246, 230));
    p.drawPath(page);
    p.setPen(QPen(QColor(150, 150, 170), 1));
    // Five lines divide the sheet into six equal rows, 17.5 apart when it is 105 high.
    for (int i = 1; i < 6; ++i) {
        const qreal y = sheet.top() + sheet.height() * i / 6.0;
        p.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 6, y));
    }
    // The arrow down into the database.
    const qreal cx = w / 2.0;
    const qreal ay = sheet.bottom() + 10;
    QPainterPath arrow;
    arrow.moveTo(cx - 8, ay);
    arrow.lineTo(cx + 8, ay);
    arrow.lineTo(cx + 8, ay + 24);
    arrow.lineTo(cx + 18, ay + 24);
    arrow.lineTo(cx, ay + 42);
    arrow.lineTo(cx - 18, ay + 24);
    arrow.lineTo(cx - 8, ay + 24);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawPath(arrow);
    // The database: three stacked discs.
    const qreal dbw = w * 0.6, dbh = 18;
    qreal y = ay + 52;
    // Each disc starts 24 below the one before. With a sheet ending at 153, the arrow starts at
    // 163 and the discs at 215, 239 and 263.
    for (int i = 0; i < 3; ++i, y += dbh + 6) {
        const QRectF body(cx - dbw / 2, y, dbw, dbh + 6);
        p.setBrush(QColor(60, 140, 90));
        p.setPen(QPen(QColor(20, 60, 40), 1.5));
        p.drawRect(QRectF(body.left(), body.top() + 6, body.width(), dbh));
        p.drawEllipse(QRectF(body.left(), body.top() + dbh, body.width(), 12));
        // The lighter lid is drawn last, because it must cover the upper edge of the body.
        p.setBrush(QColor(100, 190, 130));
        p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 12));
    }
    return pm;
}

// Only the window itself is set up here. The content is built later in onCreate(), where each step
// fills its own widgets in.
WizardForm::WizardForm(core::App& app, QWidget* parent)
    : ui::Form(parent)
    , m_app(app)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(kTitle);
    m_app.progress()->StepWindowProgress();
}

// Has to run before a step adds its widgets, as it creates the m_body layout they go into.
void WizardForm::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* title = new QLabel(kTitle, this);
    title->setObjectName(QStringLiteral("LabelTitle"));
    title->setStyleSheet(QStringLiteral("background:#184a80; color:white; font-weight:bold; padding:6px;"));
    outer->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 10, 0);
    auto* image = new WizardPicture(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedWidth(150);
    row->addWidget(image);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(10, 10, 0, 10);
    // The stretch gives the steps all the width that the picture's fixed 150 pixels leave.
    row->addLayout(m_body, 1);
    // The title keeps its own height and the row takes the rest, which is what lets the picture
    // grow with the window.
    outer->addLayout(row, 1);
    setMinimumSize(620, 360);
    setFrameStyle();
}

void WizardForm::setFrameStyle()
{
    // Style sheets write the :: of a namespace as two dashes. The selector matches this class and
    // those derived from it, so the steps get the border while their labels and buttons do not.
    setStyleSheet(QStringLiteral("administration--WizardForm { border: 1px solid #184a80; }"));
}

// Returns true for the key it has used and false for others. The window has no frame and thus no
// close button of its own, so Escape matters here.
bool WizardForm::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// The centre of rect() is half the window's size, so the difference is the top left corner. On a
// free area of 1920 by 1080 at the origin, a window of 720 by 480 moves to 600, 300. Without a
// screen the window stays where it is.
void WizardForm::onShow()
{
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// With an empty list there is nothing to ask and the answer is yes. Otherwise anything but a clear
// Yes stops the import.
bool ConfirmUnpairedMaps(const QStringList& maps)
{
    if (maps.isEmpty())
        return true;
    return ui::Dialogs::messageBox(
               QStringLiteral("Az alábbi mezőmegfeleltető fájlok szerint a táblák egyetlen mezője sem kerülne át, "
                              "ezért ezek a táblák kimaradnak:\n")
                   + maps.join(QLatin1Char('\n')) + QStringLiteral("\n\nFolytatja az importálást?"),
               kWarningCaption, ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
           == ui::Dialogs::Yes;
}

// ---- Step 1 ----------------------------------------------------------------

TFormAdmin_Convert::TFormAdmin_Convert(core::App& app, QWidget* parent)
    : WizardForm(app, parent)
{
    setObjectName(QStringLiteral("FormAdmin_Convert"));
}

void TFormAdmin_Convert::onCreate()
{
    buildFrame();
    Memo1 = new QLabel(QStringLiteral("A varázsló végig vezeti önt az adatok importálása során, hogy biztonságosan\n"
                                      "átemelésre kerüljön minden adata az ZELVO adatbázisából!\n\n"
                                      "Több lehetőség közül is választhat az igényeinek megfelelően."),
                       this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setWordWrap(true);
    body()->addWidget(Memo1);
    body()->addSpacing(12);
    RadioButton1 = new QRadioButton(QStringLiteral("Teljes adatbázis importálása"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Radio buttons with the same parent exclude each other, and one is checked from the start, so
    // exactly one of them is on when the choice is read.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Táblák szabad importálása (csak saját felelősségre)"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    body()->addWidget(RadioButton1);
    body()->addWidget(RadioButton2);
    body()->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButtonCopy = ui::speedButton(this, QStringLiteral("SpeedButtonCopy"), QStringLiteral("Tovább"));
    SpeedButtonCancel = ui::speedButton(this, QStringLiteral("SpeedButtonCancel"), QStringLiteral("Mégsem <Esc>"));
    buttons->addWidget(SpeedButtonCopy);
    buttons->addWidget(SpeedButtonCancel);
    body()->addLayout(buttons);
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormAdmin_Convert::SpeedButtonCopyClick);
    connect(SpeedButtonCancel, &QToolButton::clicked, this, &QWidget::close);
}

void TFormAdmin_Convert::SpeedButtonCopyClick()
{
    // A reference into the app, not a copy: the later windows read their settings from the same
    // object.
    core::ImportDBType& s = m_app.ImportSettings;
    s.FullImport = RadioButton1->isChecked();
    s.FreeImport = RadioButton2->isChecked();
    db::Query& partners = m_app.dm()->ZQueryPartner;
    // The partner query may already be open with old rows. Either way it is read again, so the
    // test below judges the present state of the database.
    if (partners.isActive())
        partners.refresh();
    else
        partners.open();
    // A full import is allowed only while there are no partners. After the message the window
    // stays open, and the user can still choose the free import.
    if (s.FullImport && !partners.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Az adatbázis nem üres, ezért ez a fajta importálás nem hajtható végre!"));
        return;
    }
    // The members are still used after close(), so closing must not delete the form at once.
    hide();
    close();
    // The full import asks for its folder next, the free one continues in its own form.
    m_app.forms().open(s.FullImport ? QStringLiteral("TFormAdmin_Convert_2") : QStringLiteral("TFormAdmin_Convert_Dolgozo"));
}

// ---- Step 2 ----------------------------------------------------------------

TFormAdmin_Convert_2::TFormAdmin_Convert_2(core::App& app, QWidget* parent)
    : WizardForm(app, parent)
{
    setObjectName(QStringLiteral("FormAdmin_Convert_2"));
}

void TFormAdmin_Convert_2::onCreate()
{
    buildFrame();
    auto* text = new QLabel(QStringLiteral("Adja meg az ZELVO alkönyvtárának helyét, és az egyéb másolandó táblákat!!"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    body()->addWidget(text);
    auto* dirRow = new QHBoxLayout;
    // The home folder is just a starting value; the path is first tested when the last window is
    // shown.
    EditDir = new QLineEdit(QDir::homePath(), this);
    EditDir->setObjectName(QStringLiteral("EditDir"));
    SpeedButton2 = ui::speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("..."), QStringLiteral("Könyvtár választás"));
    dirRow->addWidget(EditDir, 1);
    dirRow->addWidget(SpeedButton2);
    body()->addLayout(dirRow);
    body()->addSpacing(8);
    // The four boxes start unticked, so replacing a built-in table always takes a choice by the
    // user.
    CheckBox1 = new QCheckBox(QStringLiteral("Utcanevek másolása (A beépített törlésre kerül)"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Vegyianyagok másolása (A beépített törlésre kerül)"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Rendelők, Szakrendelők másolása (A beépített törlésre kerül)"), this);
    CheckBox4 = new QCheckBox(QStringLiteral("Pszichoszociális minták másolása (A beépített törlésre kerül)"), this);
    int n = 1;
    // The counter gives the names CheckBox1 to CheckBox4, so the order of this list must match the
    // members.
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
        c->setObjectName(QStringLiteral("CheckBox%1").arg(n++));
        body()->addWidget(c);
    }
    body()->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButtonCopy = ui::speedButton(this, QStringLiteral("SpeedButtonCopy"), QStringLiteral("Importálás elkezdése"));
    SpeedButtonCancel = ui::speedButton(this, QStringLiteral("SpeedButtonCancel"), QStringLiteral("Mégsem <Esc>"));
    buttons->addWidget(SpeedButtonCopy);
    buttons->addWidget(SpeedButtonCancel);
    body()->addLayout(buttons);
    // Made once and owned by the form, then reused at each press of the browse button.
    DirectoryDialog = new ui::TDirectoryDialog(this);
    DirectoryDialog->Caption = QStringLiteral("Könyvtár választás");
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormAdmin_Convert_2::SpeedButton2Click);
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormAdmin_Convert_2::SpeedButtonCopyClick);
    connect(SpeedButtonCancel, &QToolButton::clicked, this, &QWidget::close);
}

void TFormAdmin_Convert_2::SpeedButton2Click()
{
    // The dialog starts from what is typed in the field. If it is cancelled, the typed text stays.
    DirectoryDialog->StartDirectory = EditDir->text();
    if (DirectoryDialog->Execute())
        EditDir->setText(DirectoryDialog->Directory);
}

void TFormAdmin_Convert_2::SpeedButtonCopyClick()
{
    core::ImportDBType& s = m_app.ImportSettings;
    // The path goes on as typed. The next window tests it in onShow() and reports a folder it
    // cannot use.
    s.ImportPath = EditDir->text();
    s.CopyStreets = CheckBox1->isChecked();
    s.CopyChemicals = CheckBox2->isChecked();
    s.CopyClinics = CheckBox3->isChecked();
    s.CopyPsySamples = CheckBox4->isChecked();
    hide();
    close();
    m_app.forms().open(QStringLiteral("TFormAdmin_Convert_All"));
}

// ---- Step 3 ----------------------------------------------------------------

TFormAdmin_Convert_All::TFormAdmin_Convert_All(core::App& app, QWidget* parent)
    : WizardForm(app, parent)
{
    setObjectName(QStringLiteral("FormAdmin_Convert_All"));
}

void TFormAdmin_Convert_All::onCreate()
{
    buildFrame();
    LabelNotice = new QLabel(QStringLiteral("A másolás több 10 percet is igénybe vehet adatbázis mérettől függően!"), this);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    LabelNotice->setStyleSheet(QStringLiteral("color: red;"));
    LabelNotice->setWordWrap(true);
    body()->addWidget(LabelNotice);
    Label1 = new QLabel(QStringLiteral("Partnerek másolása"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    body()->addWidget(Label1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    body()->addWidget(ProgressBar1);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body()->addWidget(MemoLog, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButtonOk = ui::speedButton(this, QStringLiteral("SpeedButtonOk"), QStringLiteral("Rendben"));
    // Hidden so that the window offers no way to finish while the import is still ahead. onShow()
    // brings it back on a bad folder, Timer1Timer() after a completed run.
    SpeedButtonOk->hide();
    buttons->addWidget(SpeedButtonOk);
    body()->addLayout(buttons);
    connect(SpeedButtonOk, &QToolButton::clicked, this, &QWidget::close);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The import runs inside the timer's slot and blocks it. The second of delay lets the window
    // appear and paint first, and a single shot keeps the run from starting again by itself.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormAdmin_Convert_All::Timer1Timer);
    resize(720, 480);
}

void TFormAdmin_Convert_All::onShow()
{
    // The base version centres the window, so it must still be called from here.
    WizardForm::onShow();
    core::ImportDBType& s = m_app.ImportSettings;
    core::LocateLoggedInUser(m_app);
    // Clears what an earlier showing may have left behind: the failure mark, the button, the bar
    // and the caption.
    s.ImportFailed = false;
    SpeedButtonOk->hide();
    ProgressBar1->setValue(0);
    Label1->setText(QStringLiteral("Partnerek másolása"));
    // The old data folder "opens" when it is there and holds Paradox tables.
    const QDir dir(s.ImportPath);
    // The test for an empty path is needed because QDir takes an empty path as the current
    // directory, which exists and would be searched instead.
    const bool opens = !s.ImportPath.isEmpty() && dir.exists()
                       && !dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.DB"), QStringLiteral("*.Db")},
                                         QDir::Files).isEmpty();
    // The timer is not started in this case, so the import cannot begin on a folder without
    // tables.
    if (!opens) {
        ui::Dialogs::messageBox(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!"), kWarningCaption,
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        s.ImportFailed = true;
        SpeedButtonOk->show();
        return;
    }
    MemoLog->clear();
    MemoLog->appendPlainText(QStringLiteral("Csatlakozás az adatbázishoz - Rendben"));
    Timer1->start();
}

// Called by the importer through observer.repaint, since its long run keeps the normal event loop
// from painting. Timers and other events that are not user input are still delivered.
void TFormAdmin_Convert_All::repaintProgress()
{
    // Paint the caption, the bar and the log; input waits until the run ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormAdmin_Convert_All::Timer1Timer()
{
    Timer1->stop();
    core::ImportDBType& s = m_app.ImportSettings;
    core::TDM& dm = *m_app.dm();
    core::LocateLoggedInUser(m_app);
    ImportUser user;
    user.login = m_app.settings.LoginName;
    // Without a loaded user row only the login name is passed on, and group and key keep their
    // defaults.
    if (dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty()) {
        user.groupName = dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).value().toString();
        user.userKod = dm.ZQueryUser.fieldByName(QStringLiteral("user_kod")).value().toLongLong();
    }
    // "Import" is appended without a separator, so ExePath must end with one.
    LegacyImporter importer(dm.ZConnection, user, s.ImportPath, m_app.settings.ExePath + QStringLiteral("Import"));
    ImportOptions options;
    options.CopyStreets = s.CopyStreets;
    options.CopyChemicals = s.CopyChemicals;
    options.CopyClinics = s.CopyClinics;
    options.CopyPsySamples = s.CopyPsySamples;

    // Nothing is written unless every old table, field and map the run
    // reads is there.
    const QStringList problems = importer.preflightFull(options);
    // All problems are listed at once, in the log and in the message, so the user can mend them
    // together. Returning here keeps runFull() from being reached.
    if (!problems.isEmpty()) {
        const QString text = QStringLiteral("Az importálás nem indult el, mert az alábbi fájlok vagy mezők hiányoznak, "
                                            "illetve nem olvashatók:\n")
                             + problems.join(QLatin1Char('\n'));
        MemoLog->appendPlainText(text);
        ui::Dialogs::messageBox(text, kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        s.ImportFailed = true;
        return;
    }
    // Asked before the observers are set and the run starts, so a No leaves the database as it
    // was.
    if (!ConfirmUnpairedMaps(importer.unpairedMaps())) {
        MemoLog->appendPlainText(QStringLiteral("Az importálás nem indult el."));
        return;
    }
    // These callbacks capture the form, which must therefore live until runFull() has returned.
    // The importer is local to this method, so they end with it.
    importer.observer.caption = [this](const QString& c) { Label1->setText(c); };
    importer.observer.log = [this](const QString& l) { MemoLog->appendPlainText(l); };
    // A range from 0 to 0 would turn the bar into a busy indicator. For a table of 0 rows the
    // maximum becomes 1 and the bar simply stands empty.
    importer.observer.range = [this](int n) { ProgressBar1->setRange(0, std::max(n, 1)); ProgressBar1->setValue(0); };
    importer.observer.position = [this](int n) { ProgressBar1->setValue(n); };
    importer.observer.repaint = [this] { repaintProgress(); };
    try {
        // An ImportError leaves the block from here, so the closing line, the button and the
        // refresh below belong to a completed run only.
        const LegacyImporter::Summary sum = importer.runFull(options);
        for (const QString& t : sum.skippedCopiers)
            MemoLog->appendPlainText(QStringLiteral("Kihagyva, mert a tábla nincs az adatbázisban: ") + t);
        MemoLog->appendPlainText(sum.closingLine());
        SpeedButtonOk->show();
        // Skipped employees and refused rows do not stop the run. They are counted in the summary,
        // and a message appears only when there are some.
        if (sum.skippedEmployees > 0)
            ui::Dialogs::message(QStringLiteral("Kihagyott Dolgozók száma: ") + QString::number(sum.skippedEmployees));
        if (!sum.refused.isEmpty())
            ui::Dialogs::message(QStringLiteral("Az adatbázis által el nem fogadott sorok száma: %1 (a naplóban felsorolva)")
                                     .arg(sum.refused.size()));
        // The first window opened this shared query while it had no partners. Reading it again
        // makes the imported ones visible to whoever uses it.
        if (dm.ZQueryPartner.isActive())
            dm.ZQueryPartner.refresh();
    } catch (const ImportError& e) {
        const QString text = QStringLiteral("Az importálás megszakadt, semmi nem került tárolásra. Az ok: ") + e.cause;
        MemoLog->appendPlainText(text);
        ui::Dialogs::messageBox(text, kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    }
}

} // namespace administration
