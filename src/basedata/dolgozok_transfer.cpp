// The employee form's copy and move panels and its workbook exchange.
#include "basedata/dolgozo_athelyezes.h"
#include "basedata/dolgozo_excel.h"
#include "basedata/dolgozok.h"
#include "basedata/excelpick.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "platform/db/error.h"
#include "platform/office/workbook.h"
#include "platform/os/desktop.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace basedata {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");

// The frame is a child of the form but sits in no layout, so it floats over the other controls. It
// stays hidden until showOverlay gives it a size and a place.
QFrame* overlay(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(2);
    // Its own light background, whatever colour the form is painted.
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    f->setPalette(pal);
    // A child frame does not fill its background by default, so without this the form would show
    // through and the white set above would have no effect.
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

// The text breaks exactly where the list of lines does, as word wrap is off. The notices rely on
// it: words are split by hand at line ends, such as "kiválasz-" and "tott".
QLabel* noticeText(QWidget* parent, const QStringList& lines)
{
    auto* l = new QLabel(lines.join(QLatin1Char('\n')), parent);
    l->setObjectName(QStringLiteral("LabelNotice"));
    l->setWordWrap(false);
    return l;
}

QLabel* heading(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A find panel: an edit and its close button.
QWidget* findPanel(QWidget* parent, const char* name, QLineEdit*& edit, QToolButton*& close)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Keresés:"), p));
    // The edit and the close button go back through the reference parameters, since the caller
    // wires them. The panel owns both.
    edit = new QLineEdit(p);
    edit->setObjectName(QStringLiteral("EditFind"));
    h->addWidget(edit, 1);
    close = ui::speedButton(p, QStringLiteral("SpeedButtonFindClose"), QStringLiteral("Kereső ablak bezárása"));
    h->addWidget(close);
    // Hidden until a find key is typed in the grid. For the copy list visibility is also state:
    // ReloadCopySource uses the typed text only while this panel can be seen.
    p->hide();
    return p;
}

// Accepts a key press that yields exactly one letter or digit without Ctrl or Alt. "k" and Shift+K
// pass, while Ctrl+K, Enter (a control character) and the arrow keys (no text) do not.
bool isFindKey(QKeyEvent* e)
{
    const QString t = e->text();
    return t.size() == 1 && t[0].isLetterOrNumber() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// Builds the four panels, then wires them together with the form's own copy, move, import, export
// and sample buttons, so those buttons must exist before this runs. It must run only once per
// form, as a second call would make new panels and connect every button again.
void TFormDolgozok::buildTransferPanels()
{
    ZQueryCopyDolgozo.setObjectName(QStringLiteral("ZQueryCopyDolgozo"));
    ZQueryCopyDolgozo.readOnly = true;
    ZQueryCopyPartner.setObjectName(QStringLiteral("ZQueryCopyPartner"));
    ZQueryCopyPartner.readOnly = true;
    ZQueryCopyPartner.setSql(QStringLiteral("select * \nfrom partner\norder by nev"));
    ZQueryCopyTelephely.setObjectName(QStringLiteral("ZQueryCopyTelephely"));
    ZQueryCopyTelephely.readOnly = true;
    // The query text is set once. reloadSites then only changes parampkod and reopens the query.
    ZQueryCopyTelephely.setSql(
        QStringLiteral("select * \nfrom telephely\nwhere telephely_pkod=:parampkod\norder by telephely_kod asc"));
    // The employer grids reload the sites as they move.
    connect(&DataSourceCopyPartner, &db::DataSource::scrolled, this, [this] { core::Guarded([this] { reloadSites(); }); });

    // --- copy notice
    PanelCopyNotice = overlay(this, "PanelCopyNotice");
    {
        auto* v = new QVBoxLayout(PanelCopyNotice);
        v->addWidget(heading(PanelCopyNotice, "LabelCopyNoticeTitle", QStringLiteral("Dolgozó másolása")));
        v->addWidget(noticeText(PanelCopyNotice,
                                {QStringLiteral("A dolgozó személyes adatainak másolása történik a kiválasz-"),
                                 QStringLiteral("tott partnerhez, telephelyhez. "),
                                 QStringLiteral("Erre a módszerre akkor lehet szükség, ha egy dolgozó munkahe-"),
                                 QStringLiteral("lyet változtat és így nem kell újra a már rögzített adatait megint"),
                                 QStringLiteral("felvenni."),
                                 QStringLiteral("Minden más (személyes és vizsgálati) adat megmarad az eredeti"),
                                 QStringLiteral("helyén.")}));
        auto* h = new QHBoxLayout;
        SpeedButtonCopyNoticeNext = ui::speedButton(PanelCopyNotice, QStringLiteral("SpeedButtonCopyNoticeNext"),
                                                    QStringLiteral("Tovább"));
        SpeedButtonCopyNoticeCancel = ui::speedButton(PanelCopyNotice, QStringLiteral("SpeedButtonCopyNoticeCancel"),
                                                      QStringLiteral("Mégsem"));
        h->addStretch();
        h->addWidget(SpeedButtonCopyNoticeNext);
        h->addWidget(SpeedButtonCopyNoticeCancel);
        v->addLayout(h);
    }

    // --- move notice
    PanelMoveNotice = overlay(this, "PanelMoveNotice");
    {
        auto* v = new QVBoxLayout(PanelMoveNotice);
        v->addWidget(heading(PanelMoveNotice, "LabelMoveNoticeTitle", QStringLiteral("Dolgozó áthelyezése")));
        v->addWidget(noticeText(PanelMoveNotice,
                                {QStringLiteral("A dolgozók áthelyezése során a program egyik Telephelyről"),
                                 QStringLiteral("áthelyezi másik Telephelyre a dolgozót minden vizsgálati "),
                                 QStringLiteral("anyaggal együtt! Ezt a módszert akkor érdemes használni ha"),
                                 QStringLiteral("rossz helyre lett felvéve a dolgozó! A folyamat visszafordítható"),
                                 QStringLiteral("mégpedig úgy, hogy a mozgatás helyéről vissza kell mozgatni a"),
                                 QStringLiteral("az eredeti helyre."),
                                 QStringLiteral("A dolgozó adatainak mozgatását mindenki csak saját felelőssé-"),
                                 QStringLiteral("gére végezze! ")}));
        CheckBoxRisk = new QCheckBox(QStringLiteral("Elolvastam és megértettem a kockázatokat!"), PanelMoveNotice);
        CheckBoxRisk->setObjectName(QStringLiteral("CheckBoxRisk"));
        v->addWidget(CheckBoxRisk);
        auto* h = new QHBoxLayout;
        SpeedButtonMoveNoticeNext = ui::speedButton(PanelMoveNotice, QStringLiteral("SpeedButtonMoveNoticeNext"),
                                                    QStringLiteral("Tovább"));
        SpeedButtonMoveNoticeCancel = ui::speedButton(PanelMoveNotice, QStringLiteral("SpeedButtonMoveNoticeCancel"),
                                                      QStringLiteral("Mégsem"));
        // The button starts disabled and follows the check box from here on, so clearing the tick
        // disables it again.
        SpeedButtonMoveNoticeNext->setEnabled(false);
        h->addStretch();
        h->addWidget(SpeedButtonMoveNoticeNext);
        h->addWidget(SpeedButtonMoveNoticeCancel);
        v->addLayout(h);
        connect(CheckBoxRisk, &QCheckBox::toggled, SpeedButtonMoveNoticeNext, &QWidget::setEnabled);
    }

    // --- copy panel
    PanelCopy = overlay(this, "PanelCopy");
    {
        auto* v = new QVBoxLayout(PanelCopy);
        auto* top = new QHBoxLayout;
        top->addWidget(heading(PanelCopy, "LabelCopyTitle", QStringLiteral("Dolgozó másolása")), 1);
        SpeedButtonCopyClose = ui::speedButton(PanelCopy, QStringLiteral("SpeedButtonCopyClose"), QStringLiteral("X"),
                                               QStringLiteral("Ablak bezárása"));
        top->addWidget(SpeedButtonCopyClose);
        v->addLayout(top);
        auto* choice = new QHBoxLayout;
        RadioButtonAll = new QRadioButton(QStringLiteral("Minden dolgozó megjelenítése"), PanelCopy);
        RadioButtonAll->setObjectName(QStringLiteral("RadioButtonAll"));
        RadioButtonSite = new QRadioButton(QStringLiteral("Dolgozók szűrése Telephely szerint"), PanelCopy);
        RadioButtonSite->setObjectName(QStringLiteral("RadioButtonSite"));
        choice->addWidget(RadioButtonAll);
        choice->addWidget(RadioButtonSite);
        choice->addStretch();
        v->addLayout(choice);
        auto* grids = new QGridLayout;
        LabelCopyPartner = heading(PanelCopy, "LabelCopyPartner", QStringLiteral("Partner"));
        LabelCopyTelephely = heading(PanelCopy, "LabelCopyTelephely", QStringLiteral("Telephely"));
        DBGridCopyPartner = new ui::DbGrid(PanelCopy);
        DBGridCopyPartner->setObjectName(QStringLiteral("DBGridCopyPartner"));
        DBGridCopyPartner->setDataSource(&DataSourceCopyPartner);
        DBGridCopyPartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"), 260);
        DBGridCopyTelephely = new ui::DbGrid(PanelCopy);
        DBGridCopyTelephely->setObjectName(QStringLiteral("DBGridCopyTelephely"));
        DBGridCopyTelephely->setDataSource(&DataSourceCopyTelephely);
        DBGridCopyTelephely->addColumn(QStringLiteral("nev"), QStringLiteral("Telephely neve"), 260);
        grids->addWidget(LabelCopyPartner, 0, 0);
        grids->addWidget(LabelCopyTelephely, 0, 1);
        grids->addWidget(DBGridCopyPartner, 1, 0);
        grids->addWidget(DBGridCopyTelephely, 1, 1);
        v->addLayout(grids, 1);
        DBGridCopyDolgozo = new ui::DbGrid(PanelCopy);
        DBGridCopyDolgozo->setObjectName(QStringLiteral("DBGridCopyDolgozo"));
        DBGridCopyDolgozo->setDataSource(&DataSourceCopyDolgozo);
        DBGridCopyDolgozo->addColumn(QStringLiteral("nev"), QStringLiteral("Dolgozó neve"), 200);
        DBGridCopyDolgozo->addColumn(QStringLiteral("anyn"), QStringLiteral("Anyja neve"), 180);
        DBGridCopyDolgozo->addColumn(QStringLiteral("szuletes_hely"), QStringLiteral("Születési hely"), 130);
        DBGridCopyDolgozo->addColumn(QStringLiteral("datum_szuletes"), QStringLiteral("Születés ideje"), 100);
        v->addWidget(DBGridCopyDolgozo, 2);
        // This call fills EditCopyFind and SpeedButtonCopyFindClose, so it has to come before they
        // are wired below.
        PanelCopyFind = findPanel(PanelCopy, "PanelCopyFind", EditCopyFind, SpeedButtonCopyFindClose);
        v->addWidget(PanelCopyFind);
        SpeedButtonCopyStart = ui::speedButton(PanelCopy, QStringLiteral("SpeedButtonCopyStart"),
                                               QStringLiteral("Kiválasztott dolgozó másolása"));
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(SpeedButtonCopyStart);
        v->addLayout(h);
    }

    // --- move panel
    PanelMove = overlay(this, "PanelMove");
    {
        auto* v = new QVBoxLayout(PanelMove);
        auto* top = new QHBoxLayout;
        top->addWidget(heading(PanelMove, "LabelMoveTitle", QStringLiteral("Hova történjen az adatok áthelyezése?")), 1);
        SpeedButtonMoveClose = ui::speedButton(PanelMove, QStringLiteral("SpeedButtonMoveClose"), QStringLiteral("X"),
                                               QStringLiteral("Ablak bezárása"));
        top->addWidget(SpeedButtonMoveClose);
        v->addLayout(top);
        PanelMoveFind = findPanel(PanelMove, "PanelMoveFind", EditMoveFind, SpeedButtonMoveFindClose);
        v->addWidget(PanelMoveFind);
        auto* grids = new QGridLayout;
        grids->addWidget(heading(PanelMove, "LabelMovePartner", QStringLiteral("Partner")), 0, 0);
        grids->addWidget(heading(PanelMove, "LabelMoveTelephely", QStringLiteral("Telephely")), 0, 1);
        DBGridMovePartner = new ui::DbGrid(PanelMove);
        DBGridMovePartner->setObjectName(QStringLiteral("DBGridMovePartner"));
        // The move panel shows the same partner and site data sources as the copy panel. The
        // current row is therefore shared, which is why each panel reopens the partner query and
        // returns to its first row before relying on it.
        DBGridMovePartner->setDataSource(&DataSourceCopyPartner);
        DBGridMovePartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"), 260);
        DBGridMoveTelephely = new ui::DbGrid(PanelMove);
        DBGridMoveTelephely->setObjectName(QStringLiteral("DBGridMoveTelephely"));
        DBGridMoveTelephely->setDataSource(&DataSourceCopyTelephely);
        DBGridMoveTelephely->addColumn(QStringLiteral("nev"), QStringLiteral("Telephely neve"), 260);
        grids->addWidget(DBGridMovePartner, 1, 0);
        grids->addWidget(DBGridMoveTelephely, 1, 1);
        v->addLayout(grids, 1);
        ProgressBarMove = new QProgressBar(PanelMove);
        ProgressBarMove->setObjectName(QStringLiteral("ProgressBarMove"));
        // A range of 0 to 0 would turn the bar into a busy indicator, so the idle state is 0 of 1.
        ProgressBarMove->setRange(0, 1);
        ProgressBarMove->setValue(0);
        v->addWidget(ProgressBarMove);
        SpeedButtonMoveStart = ui::speedButton(PanelMove, QStringLiteral("SpeedButtonMoveStart"),
                                               QStringLiteral("Áthelyezés indítása"));
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(SpeedButtonMoveStart);
        v->addLayout(h);
    }

    // Every button handler runs inside core::Guarded, so an exception thrown by a handler is dealt
    // with there and does not escape into Qt's event loop. StartMove counts on this when it
    // rethrows.
    auto wire = [this](QAbstractButton* b, std::function<void()> fn) {
        connect(b, &QAbstractButton::clicked, this, [fn] { core::Guarded(fn); });
    };
    wire(SpeedButtonMasolas, [this] { SpeedButtonMasolasClick(); });
    wire(SpeedButtonAthelyezes, [this] { SpeedButtonAthelyezesClick(); });
    wire(SpeedButtonCopyNoticeNext, [this] { CopyNoticeNext(); });
    wire(SpeedButtonCopyNoticeCancel, [this] { PanelCopyNotice->hide(); });
    wire(SpeedButtonMoveNoticeNext, [this] { MoveNoticeNext(); });
    wire(SpeedButtonMoveNoticeCancel, [this] { PanelMoveNotice->hide(); });
    // The radio buttons are wired to clicked, which setChecked does not emit. The two handlers can
    // thus check their own button without calling themselves again.
    wire(RadioButtonAll, [this] { ShowAllEmployeesToCopy(); });
    wire(RadioButtonSite, [this] { FilterCopyBySite(); });
    wire(SpeedButtonCopyStart, [this] { CopySelectedEmployee(); });
    wire(SpeedButtonCopyClose, [this] { CloseCopyPanel(); });
    wire(SpeedButtonMoveStart, [this] { StartMove(); });
    wire(SpeedButtonMoveClose, [this] { CloseMovePanel(); });
    wire(SpeedButtonCopyFindClose, [this] { PanelCopyFind->hide(); });
    wire(SpeedButtonMoveFindClose, [this] { PanelMoveFind->hide(); });
    wire(SpeedButtonImport, [this] { SpeedButtonImportClick(); });
    wire(SpeedButtonExport, [this] { SpeedButtonExportClick(); });
    wire(SpeedButtonMinta, [this] { SpeedButtonMintaClick(); });
    for (QToolButton* b : {SpeedButtonMasolas, SpeedButtonAthelyezes, SpeedButtonImport, SpeedButtonExport})
        b->setEnabled(true);
    SpeedButtonImport->setToolTip(QStringLiteral("Dolgozók importálása Excel táblából"));
    SpeedButtonExport->setToolTip(QStringLiteral("Dolgozók importálása Excel táblából"));
    SpeedButtonMinta->setToolTip(QStringLiteral("dolgozok_adatai.xls"));
    SpeedButtonMinta->setEnabled(true);

    // A click in the site grid of the copy panel lists that site's employees.
    DBGridCopyTelephely->onCellClick = [this](int, const QString&) {
        // A site click matters only under the site filter. In the other mode the employee list
        // does not depend on the site, so it is not read again.
        core::Guarded([this] {
            if (RadioButtonSite->isChecked())
                ReloadCopySource();
        });
    };
    // The find panels open with the first letter or digit typed in their grid.
    DBGridCopyDolgozo->onKeyPress = [this](QKeyEvent* e) {
        if (!isFindKey(e))
            return false;
        // The panel has to be visible before the reload at the end, because ReloadCopySource
        // ignores the text of a hidden find panel. The reload is called by hand since setText does
        // not emit textEdited, the signal this edit is wired to.
        PanelCopyFind->show();
        EditCopyFind->setText(core::CapitalizeFirst(e->text()));
        EditCopyFind->setFocus();
        core::Guarded([this] { ReloadCopySource(); });
        return true;
    };
    DBGridMovePartner->onKeyPress = [this](QKeyEvent* e) {
        if (!isFindKey(e))
            return false;
        PanelMoveFind->show();
        // No search call is needed here: this edit is wired to textChanged, which setText also
        // emits, so moveFind runs by itself and corrects the capital too.
        EditMoveFind->setText(e->text());
        EditMoveFind->setFocus();
        return true;
    };
    // textEdited fires only for the user's typing, so writing the corrected text back does not
    // start this handler again.
    connect(EditCopyFind, &QLineEdit::textEdited, this, [this] {
        core::Guarded([this] {
            const QString fixed = core::CapitalizeFirst(EditCopyFind->text());
            if (fixed != EditCopyFind->text())
                EditCopyFind->setText(fixed);
            ReloadCopySource();
        });
    });
    // Moves to the partner whose name begins with the typed text, then lists that partner's sites.
    // As textChanged also fires on setText, a correction runs this a second time from within:
    // typing "k" writes "K", the inner pass finds nothing left to correct and searches, and the
    // outer pass then repeats the same search.
    auto moveFind = [this] {
        core::Guarded([this] {
            const QString fixed = core::CapitalizeFirst(EditMoveFind->text());
            if (fixed != EditMoveFind->text())
                EditMoveFind->setText(fixed);
            // An empty text starts no search, so clearing the edit leaves the partner row where it
            // is.
            if (ZQueryCopyPartner.isActive() && !fixed.isEmpty())
                ZQueryCopyPartner.locate(QStringLiteral("nev"), fixed, db::LocateMode::PartialKey);
            reloadSites();
        });
    };
    connect(EditMoveFind, &QLineEdit::textChanged, this, moveFind);
    // The form watches both edits so that transferFilter can see them lose the focus.
    for (QLineEdit* e : {EditCopyFind, EditMoveFind})
        e->installEventFilter(this);
}

// Hides a find panel when its edit loses the focus, except when the whole window was deactivated,
// so switching to another program and back keeps the search open. It returns false in every case,
// as the edit must still get the event itself. The cast to QFocusEvent is valid only because the
// event type is tested before it.
bool TFormDolgozok::transferFilter(QObject* watched, QEvent* event)
{
    if ((watched == EditCopyFind || watched == EditMoveFind) && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        (watched == EditCopyFind ? PanelCopyFind : PanelMoveFind)->hide();
    }
    return false;
}

// Sizes the panel, centres it on the form and brings it to the front. On a form of 1024 x 768 a
// copy panel with a smaller size hint becomes 760 x 560 and is placed at (132, 104). The place is
// worked out only here, so a later resize of the form does not move an open panel.
void TFormDolgozok::showOverlay(QFrame* panel)
{
    panel->adjustSize();
    // QSize() is -1 x -1, so for the two notices expandedTo changes nothing and the size hint
    // stands.
    QSize size = panel->sizeHint().expandedTo(panel == PanelCopy || panel == PanelMove ? QSize(760, 560) : QSize());
    // On a form smaller than the wanted size the panel shrinks to the form, which puts it at (0,
    // 0) instead of at a negative position.
    size = size.boundedTo(this->size());
    panel->resize(size);
    panel->move((width() - size.width()) / 2, (height() - size.height()) / 2);
    panel->raise();
    panel->show();
}

// Lists the sites of the current partner row. With no partner the key -1 is used, so the query is
// still opened but should match nothing, and callers find an empty site list rather than the sites
// of an earlier partner.
void TFormDolgozok::reloadSites()
{
    ZQueryCopyTelephely.close();
    ZQueryCopyTelephely.setParam(QStringLiteral("parampkod"),
                                 ZQueryCopyPartner.isActive() && !ZQueryCopyPartner.isEmpty()
                                     ? ZQueryCopyPartner.fieldByName(QStringLiteral("partner_kod")).value()
                                     : QVariant(-1));
    ZQueryCopyTelephely.open();
}

void TFormDolgozok::relocateOwnPlace()
{
    openOwnRows();
}

// --- copy --------------------------------------------------------------------------

void TFormDolgozok::SpeedButtonMasolasClick()
{
    showOverlay(PanelCopyNotice);
}

// Starts from the full employee list whichever choice was used last time. The list is loaded
// before the panel appears, and the focus goes to the employee grid so that typing a name opens
// the find panel at once.
void TFormDolgozok::CopyNoticeNext()
{
    PanelCopyNotice->hide();
    RadioButtonAll->setChecked(true);
    ShowAllEmployeesToCopy();
    showOverlay(PanelCopy);
    DBGridCopyDolgozo->setFocus();
}

// Hides the partner and site grids with their headings, as they have no influence on the list in
// this mode. It serves both the radio button and CopyNoticeNext, which is why it checks the button
// itself.
void TFormDolgozok::ShowAllEmployeesToCopy()
{
    RadioButtonAll->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridCopyPartner, DBGridCopyTelephely, LabelCopyPartner,
                                                      LabelCopyTelephely})
        w->hide();
    ReloadCopySource();
}

// The order of the last steps matters: the sites are read for the current partner, and the
// employees for the current site, so each query has to be open and on its row before the next one
// runs.
void TFormDolgozok::FilterCopyBySite()
{
    RadioButtonSite->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridCopyPartner, DBGridCopyTelephely, LabelCopyPartner,
                                                      LabelCopyTelephely})
        w->show();
    ZQueryCopyPartner.close();
    ZQueryCopyPartner.open();
    ZQueryCopyPartner.first();
    reloadSites();
    ReloadCopySource();
}

void TFormDolgozok::ReloadCopySource()
{
    // The list starts at the first name at or after the typed text and holds
    // a bounded number of rows, so that a million employees are never read.
    const QString columns = QStringLiteral(
        "dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, leanykorinev, anyn, szuletes_hely, datum_szuletes, taj");
    // isVisible is also false while the enclosing panel is hidden. When CopyNoticeNext loads the
    // list before showing the panel, text left over from an earlier search is therefore not used
    // and the list starts at the beginning.
    const QString typed = PanelCopyFind->isVisible() ? EditCopyFind->text() : QString();
    ZQueryCopyDolgozo.close();
    if (RadioButtonSite->isChecked()) {
        // Without a current site both keys become -1, which gives an empty list instead of the
        // employees of all sites.
        const bool hasSite = ZQueryCopyTelephely.isActive() && !ZQueryCopyTelephely.isEmpty();
        // The typed text is a lower bound and not a filter: "Kov" starts the list at the first
        // name from there on, and later names such as "Nagy" follow up to the limit. Equal names
        // are ordered by dolgozo_kod, so their order does not change between reloads.
        ZQueryCopyDolgozo.setSql(QStringLiteral("select %1\nfrom dolgozo\n"
                                                "where (dolgozo_pkod=:pkod) and (dolgozo_tkod=:tkod) and (nev >= :nev)\n"
                                                "order by nev, dolgozo_kod\nlimit %2")
                                     .arg(columns)
                                     .arg(CopySourceLimit));
        ZQueryCopyDolgozo.setParam(QStringLiteral("pkod"),
                                   hasSite ? ZQueryCopyTelephely.fieldByName(QStringLiteral("telephely_pkod")).value()
                                           : QVariant(-1));
        ZQueryCopyDolgozo.setParam(QStringLiteral("tkod"),
                                   hasSite ? ZQueryCopyTelephely.fieldByName(QStringLiteral("telephely_kod")).value()
                                           : QVariant(-1));
    } else {
        // The PostgreSQL operators ~>=~ and ~<~ compare text character by character, without the
        // language's sorting rules, so "Éva" comes after "Zoltán" here. The condition and the
        // ordering must use the same family of operators, otherwise the limit would cut the list
        // at a different place from where the search begins. An index built with text_pattern_ops
        // can serve both.
        ZQueryCopyDolgozo.setSql(QStringLiteral("select %1\nfrom dolgozo\nwhere nev ~>=~ :nev\n"
                                                "order by nev using ~<~, dolgozo_kod\nlimit %2")
                                     .arg(columns)
                                     .arg(CopySourceLimit));
    }
    // Both statements contain :nev, so it is bound once after the branch. It has to follow setSql,
    // which brings in the statement the parameter belongs to.
    ZQueryCopyDolgozo.setParam(QStringLiteral("nev"), typed);
    ZQueryCopyDolgozo.open();
    ZQueryCopyDolgozo.first();
}

// Copies the employee chosen in the panel to the partner and site of the form's own current row,
// List.UserRow(). The partner and site grids of the panel only narrow down the source and never
// name the target. With an empty list nothing is copied and the panel just closes; without a user
// row the method returns and the panel stays open.
void TFormDolgozok::CopySelectedEmployee()
{
    if (ZQueryCopyDolgozo.isActive() && !ZQueryCopyDolgozo.isEmpty()) {
        const db::DataSet* user = List.UserRow();
        if (!user)
            return;
        const qint64 newKod = CopyEmployee(app(), ZQueryCopyDolgozo.fieldByName(QStringLiteral("dolgozo_kod")).asInteger(),
                                           user->fieldByName(QStringLiteral("partner_kod")).asInteger(),
                                           user->fieldByName(QStringLiteral("telephely_kod")).asInteger());
        relocateOwnPlace();
        // The list is reopened before the search, since the new employee's row was added after the
        // list had been read.
        ReopenEmployeeList(false);
        if (!m_dolgozo.locate(QStringLiteral("dolgozo_kod"), newKod, db::LocateMode::Exact))
            ShowEmployeeDetails();
    }
    PanelCopyFind->hide();
    PanelCopy->hide();
}

void TFormDolgozok::CloseCopyPanel()
{
    PanelCopyFind->hide();
    PanelCopy->hide();
    relocateOwnPlace();
}

// --- move --------------------------------------------------------------------------

void TFormDolgozok::SpeedButtonAthelyezesClick()
{
    // setChecked emits toggled only when the state changes. If the box is already clear no signal
    // comes, so the button is disabled separately on the next line.
    CheckBoxRisk->setChecked(false);
    SpeedButtonMoveNoticeNext->setEnabled(false);
    showOverlay(PanelMoveNotice);
}

void TFormDolgozok::MoveNoticeNext()
{
    PanelMoveNotice->hide();
    if (listEmpty()) {
        ui::Dialogs::message(QStringLiteral("Jelenleg nincsen mit mozgatni!"));
        return;
    }
    // The partners are read afresh and the first one is made current, because the copy panel may
    // have left the shared query on another row. The sites follow from that row.
    ZQueryCopyPartner.close();
    ZQueryCopyPartner.open();
    ZQueryCopyPartner.first();
    reloadSites();
    ProgressBarMove->setRange(0, 1);
    ProgressBarMove->setValue(0);
    showOverlay(PanelMove);
    DBGridMovePartner->setFocus();
}

// Moves the current employee with all the counted detail rows to the site selected in the move
// panel. It does nothing while the list is empty or the employee is being edited, and it stops
// with a message when the partner has no site or when the target is the present place. If the move
// fails the panel stays open for another try.
void TFormDolgozok::StartMove()
{
    if (listEmpty() || m_dolgozo.isEditing())
        return;
    if (!ZQueryCopyTelephely.isActive() || ZQueryCopyTelephely.isEmpty()) {
        ui::Dialogs::messageBox(QStringLiteral("A kiválasztott partnernek nincs telephelye!"), WarningCaption,
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        return;
    }
    // The three keys are copied into variables before anything moves, so the later steps do not
    // depend on the current rows of the queries.
    const qint64 dkod = m_dolgozo.fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
    const qint64 pkod = ZQueryCopyTelephely.fieldByName(QStringLiteral("telephely_pkod")).asInteger();
    const qint64 tkod = ZQueryCopyTelephely.fieldByName(QStringLiteral("telephely_kod")).asInteger();
    // Both keys must match for the target to count as the same place; another site of the same
    // partner is a valid target.
    if (pkod == m_dolgozo.fieldByName(QStringLiteral("dolgozo_pkod")).asInteger()
        && tkod == m_dolgozo.fieldByName(QStringLiteral("dolgozo_tkod")).asInteger()) {
        ui::Dialogs::message(SamePlaceMessage());
        return;
    }
    db::Connection& conn = dm().ZConnection;
    // The counts are used twice: their sum is the length of the progress bar, and MoveEmployee
    // receives the same list. Counts of 3, 0 and 5 give a range of 0 to 8, and each callback adds
    // the number of rows it reports.
    const QVector<DetailRows> counts = CountEmployeeRows(conn, dkod);
    int total = 0;
    for (const DetailRows& c : counts)
        total += c.rows;
    // An employee without detail rows gives a total of 0, and the minimum of 1 keeps the bar from
    // turning into a busy indicator.
    ProgressBarMove->setRange(0, std::max(total, 1));
    ProgressBarMove->setValue(0);
    try {
        ui::WaitCursor wait;
        MoveEmployee(conn, dkod, pkod, tkod, counts, [this](int rows) {
            ProgressBarMove->setValue(ProgressBarMove->value() + rows);
            // Lets the bar repaint during the move. User input is held back until later, so a
            // click cannot start a second move or close the panel while this one is running.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        ProgressBarMove->setValue(0);
        throw;   // shown by the handler's guard; nothing was changed
    }
    // repaint draws at once, whereas update would wait for the event loop, which the sleep below
    // blocks. The finished bar would otherwise not be seen.
    PanelMove->repaint();
    // The pause leaves the full bar on screen for one second. It is skipped when the dialogs are
    // run by a script, where nobody is watching.
    if (!ui::Dialogs::script())
        QThread::msleep(1000);
    ProgressBarMove->setValue(0);
    PanelMoveFind->hide();
    PanelMove->hide();
    relocateOwnPlace();
    ReopenEmployeeList(false);
}

void TFormDolgozok::CloseMovePanel()
{
    PanelMoveFind->hide();
    PanelMove->hide();
    relocateOwnPlace();
}

// --- workbooks ----------------------------------------------------------------------

void TFormDolgozok::SpeedButtonImportClick()
{
    if (List.EditGuard())
        return;
    const QString path = ui::Dialogs::openFileName(QStringLiteral("Dolgozók importálása Excel táblából"), {},
                                                   QStringLiteral("Excel|*.xls; *.xlsx"));
    if (path.isEmpty())
        return;
    auto* picker = app().forms().form<TFormDolgozo_Excel>(QStringLiteral("TFormDolgozo_Excel"));
    if (!picker)
        return;
    // The workbook is read into the picker's table before the picker is shown, so the form has to
    // be built by hand first.
    picker->ensureCreated();
    // The wait cursor lives inside the try block, so it is gone before the message box appears.
    // Only ImportError is handled here, and it returns before showModal so that a partly read
    // table is never offered; other exceptions go on to the guard.
    try {
        ui::WaitCursor wait;
        ReadEmployeeWorkbook(path, picker->ExcelMemoryTable);
    } catch (const ImportError& e) {
        ui::Dialogs::messageBox(e.message(), WarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        return;
    }
    picker->showModal();
    // The list is read again only if the picker stored at least one employee, so a cancelled
    // import leaves it and its current row alone.
    if (picker->StoredCount > 0)
        ReopenEmployeeList(false);
}

void TFormDolgozok::SpeedButtonExportClick()
{
    if (List.EditGuard())
        return;
    QString path = ui::Dialogs::saveFileName(QStringLiteral("Dolgozók exportálása Excel táblába"), {},
                                             QStringLiteral("Excel|*.xlsx"));
    if (path.isEmpty())
        return;
    // Any name without the ending gets it added: "lista" becomes "lista.xlsx" and "lista.xls"
    // becomes "lista.xls.xlsx", while "lista.XLSX" stays as it is.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    try {
        ui::WaitCursor wait;
        ExportEmployees(m_dolgozo, path);
    } catch (const office::Error& e) {
        ui::Dialogs::messageBox(QString::fromUtf8(e.what()), WarningCaption, ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Error);
        return;
    }
    // Reached only after a successful export, since the error branch above returns.
    os::openWithDesktop(QUrl::fromLocalFile(path));
}

void TFormDolgozok::SpeedButtonMintaClick()
{
    // The file name is joined on directly, so ExePath has to end with a directory separator. If
    // the file is not there, the click does nothing.
    const QString path = app().settings.ExePath + QStringLiteral("dolgozok_adatai.xls");
    if (QFileInfo::exists(path))
        os::openWithDesktop(QUrl::fromLocalFile(path));
}

} // namespace basedata
