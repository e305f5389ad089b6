/*
 * Edits an employee's laboratory requests and prints them. The base form's list holds the
 * requests, and two pages of identical build, blood and urine, each show the tests of the current
 * request beside a read-only catalogue from which tests are copied. A measured value typed into a
 * test is posted together with its computed deviation from the copied reference limits. Printing
 * goes through Print, which picks the results composite or the referral before the base form's
 * PrintRecord runs. All the reports keep their labels in one shared set, so label names must stay
 * distinct between them, and the pages must outlive the handlers that hold references to them.
 */
#include "examinations/dolgozo_labor.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

namespace examinations {

namespace {

// Shown by AddTest when no request exists yet, and also handed to both pages' master links, so the
// wording has to fit both uses.
const QString NoRequest = QStringLiteral("Előbb fel kell venni a vizsgálat okát!\rÚj tétel-re kattintva, majd rögzíteni!");
const QString NotANumber = QStringLiteral("A mért vagy a referencia érték nem szám, az eltérés nem számítható!");
// These columns must exist under the same names in the catalogue and in the tests table, because
// AddTest copies them name for name. The copy gives a requested test its own reference limits, so
// a later change in the catalogue does not alter the limits of a test already requested.
const QStringList CopiedColumns{QStringLiteral("megnevezes"), QStringLiteral("rovidites"), QStringLiteral("egyseg"),
                                QStringLiteral("refalso"), QStringLiteral("reffelso")};

// Sets what the base form needs to know about laboratory requests before it builds its controls.
// There is no signer or workplace on the row; the referral takes the signing doctor from the
// user's values instead.
VizsgalatDescriptor laborDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_labor");
    d.pickerWritesDate = false;      // the request is dated today, whatever the visit's date
    d.dateToday = true;
    d.defaultAlairas = false;
    d.hasSigner = false;
    d.hasMunkahely = false;
    d.dateLabel = QStringLiteral("Dátum");
    d.extraFields = {{QStringLiteral("vizsgalat_oka"), QStringLiteral("Vizsgálat oka")},
                     {QStringLiteral("naploszam"), QStringLiteral("Naplószám")}};
    // The order matters: the constructor builds the blood tests into Pages[0] and the urine tests
    // into Pages[1].
    d.pages = {QStringLiteral("Vér <F9>"), QStringLiteral("Vizelet")};
    d.commonAbovePages = true;   // place, date, clinic, reason and payer belong to the whole request
    return d;
}

} // namespace

// The kind, "ver" or "vizelet", selects the catalogue table, the object names and the report
// headings, so code that branches on it treats anything other than "ver" as urine.
TFormDolgozo_Labor::TestPage::TestPage(core::App& app, db::Connection* connection, const QString& k)
    : kind(k), tests(connection), list(app), catalogue(connection)
{
}

// Builds the window in dependency order: the base form first creates the list, the pages and
// m_own, then the request's edits and the two test pages are placed in them, and the reports come
// last because they take the pages' test queries as data sets.
TFormDolgozo_Labor::TFormDolgozo_Labor(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, laborDescriptor(), parent),
      Ver(app, &dm().ZConnection, QStringLiteral("ver")),
      Vizelet(app, &dm().ZConnection, QStringLiteral("vizelet"))
{
    setObjectName(QStringLiteral("FormDolgozo_Labor"));
    setWindowTitle(QStringLiteral("Labor adatok"));
    db::DataSource* src = &DataSourceVizsgalat;

    // The request's own edits, under the place of issue.
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    column->addLayout(form);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    form->addRow(QStringLiteral("Dátum:"), DBDateEditKelt);
    auto* clinic = new QHBoxLayout;
    DBEditRendelo = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditRendelo"), src, QStringLiteral("rendelo_nev"));
    SpeedButtonUtca = makeButton(m_own, "SpeedButtonUtca", QStringLiteral("..."), QStringLiteral("Rendelő kiválasztása"));
    clinic->addWidget(DBEditRendelo, 1);
    clinic->addWidget(SpeedButtonUtca);
    form->addRow(QStringLiteral("Rendelő:"), clinic);
    DBEditOka = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditOka"), src, QStringLiteral("vizsgalat_oka"));
    form->addRow(QStringLiteral("Vizsgálat oka:"), DBEditOka);
    DBComboBoxFizeti = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxFizeti"), src, QStringLiteral("fizeti"));
    DBComboBoxFizeti->addItems({QStringLiteral("munkáltató"), QStringLiteral("OEP"), QStringLiteral("páciens")});
    form->addRow(QStringLiteral("Vizsgálatot fizeti:"), DBComboBoxFizeti);

    // The pages are passed by reference and captured that way in the button and key handlers,
    // which is sound because Ver and Vizelet are members of this form and not temporaries.
    buildPage(Ver, Pages[0], QStringLiteral("Vér referencia érték felvétele"), QStringLiteral("Vér referencia érték törlése"));
    buildPage(Vizelet, Pages[1], QStringLiteral("Vizelet referencia érték felvétele"),
              QStringLiteral("Vizelet referencia érték törlése"));

    connect(SpeedButtonUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUtcaClick(); }); });

    // Printing: the referral (F5) or the results (F6) through the print panel (F12).
    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // The list's own click handler is removed first; otherwise one click would start the list's
    // printing as well as open the panel.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Laborba utalás nyomtatása <F5>"), QStringLiteral("Labor eredmények nyomtatása <F6> ")});
    PanelPrinterCenter->SetChecked(0);
    // The panel's option order is the argument of Print: 0 is the referral, 1 the results. qMax
    // turns a negative index into 0, so the referral is printed when the panel reports no valid
    // choice.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) { Print(qMax(0, p.CheckedIndex())); };

    // Only the blood report is built with the personal title, and its label filling uses the "Ver"
    // prefix literally, so the flag cannot simply be moved to the urine page.
    buildResults(QuickRep1, Ver, true);
    buildResults(QuickRep2, Vizelet, false);
    // Runs when the composite collects its parts, so the choice follows the request that is
    // current then. The blood report goes in even without blood tests because it carries the
    // employee's data; the urine report joins only when it has rows. Clearing first keeps a
    // repeated run from adding the same reports twice.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep1);
        if (Vizelet.tests.isActive() && !Vizelet.tests.isEmpty())
            c.add(QuickRep2);
    };
    buildReferral();
    PrintLayouts = 3;
}

TFormDolgozo_Labor::~TFormDolgozo_Labor() = default;

// Creates one page's controls, its two queries and their handlers. The tests on the left are a
// detail list of the current request, and the catalogue on the right is independent of it. Both
// pages share this code, so a change here affects blood and urine alike.
void TFormDolgozo_Labor::buildPage(TestPage& page, QWidget* parent, const QString& addHint, const QString& removeHint)
{
    const bool blood = page.kind == QStringLiteral("ver");
    const QString suffix = blood ? QStringLiteral("Ver") : QStringLiteral("Vizelet");
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);

    // Left: the request's tests with the measured-value edit under them.
    auto* left = new QVBoxLayout;
    page.testGrid = new ui::DbGrid(parent);
    page.testGrid->setObjectName(QStringLiteral("DBGridLabor") + suffix);
    page.testGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page.testGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    page.testGrid->setMinimumSize(460, 150);
    left->addWidget(page.testGrid, 1);
    auto* measuredRow = new QHBoxLayout;
    measuredRow->addWidget(makeLabel(parent, "", QStringLiteral("Labor eredmény:")));
    page.measured = ui::bound<ui::DbEdit>(parent, QStringLiteral("DBEditMert") + suffix, &page.testSource, QStringLiteral("mert"));
    measuredRow->addWidget(page.measured, 1);
    page.post = makeButton(parent, "", QStringLiteral("Rögzítés"));
    page.post->setObjectName(QStringLiteral("SpeedButton") + suffix + QStringLiteral("Post"));
    page.post->setEnabled(false);
    page.cancel = makeButton(parent, "", QStringLiteral("Mégsem"));
    page.cancel->setObjectName(QStringLiteral("SpeedButton") + suffix + QStringLiteral("Cancel"));
    ui::setDropsTypedText(page.cancel);
    measuredRow->addWidget(page.post);
    measuredRow->addWidget(page.cancel);
    left->addLayout(measuredRow);
    row->addLayout(left, 3);

    // Middle: add and remove.
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    page.add = makeButton(parent, blood ? "SpeedButton9" : "SpeedButton1", QStringLiteral("<<"), addHint);
    page.remove = makeButton(parent, blood ? "SpeedButton10" : "SpeedButton2", QStringLiteral(">>"), removeHint);
    middle->addWidget(page.add);
    middle->addWidget(page.remove);
    middle->addStretch();
    row->addLayout(middle);

    // Right: the catalogue with its find panel.
    auto* right = new QVBoxLayout;
    // The table name comes from the page's kind, giving fixdata_ver or fixdata_vizelet. Sorting by
    // name puts names with the same beginning next to each other, which suits the partial search
    // of findChanged.
    page.catalogue.setSql(QStringLiteral("select *\nfrom fixdata_%1\norder by megnevezes").arg(page.kind));
    page.catalogue.readOnly = true;
    page.catalogueGrid = new ui::DbGrid(parent);
    page.catalogueGrid->setObjectName(QStringLiteral("DBGrid") + suffix);
    page.catalogueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page.catalogueGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    page.catalogueGrid->addColumn(QStringLiteral("megnevezes"), QStringLiteral("Megnevezés"));
    page.catalogueGrid->setDataSource(&page.catalogueSource);
    page.catalogueGrid->setMinimumWidth(220);
    right->addWidget(page.catalogueGrid, 1);
    // The panel starts hidden. It appears when a letter is typed in the catalogue grid, and it
    // goes away through its close button, on loss of focus or when the form is shown again.
    page.findPanel = new QWidget(parent);
    auto* find = new QHBoxLayout(page.findPanel);
    find->setContentsMargins(0, 0, 0, 0);
    page.findEdit = new QLineEdit(page.findPanel);
    page.findEdit->setObjectName(QStringLiteral("EditFind") + suffix);
    page.findClose = makeButton(page.findPanel, "", QStringLiteral("x"), QStringLiteral("Keresés bezárása"));
    find->addWidget(page.findEdit, 1);
    find->addWidget(page.findClose);
    page.findPanel->hide();
    right->addWidget(page.findPanel);
    row->addLayout(right, 2);

    // The request's tests follow its current row.
    page.tests.setSql(QStringLiteral("select *\nfrom %1\nwhere (%1_lkod=:%1_lkod)\norder by megnevezes").arg(page.table()));
    page.tests.updateTable = page.table();
    page.tests.keyField = page.table() + QStringLiteral("_kod");
    page.list.config.query = &page.tests;
    page.list.config.source = &page.testSource;
    page.list.config.editable = false;   // tests come and go through the page's buttons
    page.list.config.defaultDatumKelt = false;
    page.list.config.fields = {{QStringLiteral("megnevezes"), QStringLiteral("Megnevezés")},
                               {QStringLiteral("rovidites"), QStringLiteral("Rövidítés")},
                               {QStringLiteral("egyseg"), QStringLiteral("Egység")},
                               {QStringLiteral("refalso"), QStringLiteral("Alsó")},
                               {QStringLiteral("reffelso"), QStringLiteral("Felső")},
                               {QStringLiteral("mert"), QStringLiteral("Mért")},
                               {QStringLiteral("elteres"), QStringLiteral("Eltérés")}};
    page.list.grid = page.testGrid;
    // Ties the tests to the request list: the request's dolgozo_labor_kod feeds the tests' _lkod
    // column. AddTest relies on this link for the key of a new test and does not set it itself.
    page.list.masterLink = {&List, {QStringLiteral("dolgozo_labor_kod")}, {page.table() + QStringLiteral("_lkod")}, NoRequest};
    page.list.bind();

    // "Rögzítés" is available only while an existing test is being edited. The insert state is
    // left out on purpose of this condition, since AddTest inserts and posts in one go.
    connect(&page.tests, &db::DataSet::stateChanged, page.post,
            [&page](db::State state) { page.post->setEnabled(state == db::State::Edit); });
    connect(page.add, &QToolButton::clicked, this, [this, &page] { core::Guarded([this, &page] { AddTest(page); }); });
    connect(page.remove, &QToolButton::clicked, this, [this, &page] { core::Guarded([this, &page] { RemoveTest(page); }); });
    connect(page.post, &QToolButton::clicked, this, [this, &page] { core::Guarded([this, &page] { PostMeasured(page); }); });
    connect(page.cancel, &QToolButton::clicked, this, [this, &page] { CancelMeasured(page); });
    connect(page.findClose, &QToolButton::clicked, page.findPanel, &QWidget::hide);
    connect(page.findEdit, &QLineEdit::textEdited, this, [this, &page] { core::Guarded([this, &page] { findChanged(page); }); });
    page.findEdit->installEventFilter(this);
    page.testGrid->installEventFilter(this);
    // Starts the search from the grid. Characters up to code 64, such as Enter, Escape, space,
    // digits and '@', are left to the grid, and so are combinations with Ctrl, Alt or Meta; 'A' is
    // 65 and is the first to open the panel. Accented letters lie above the limit too.
    page.catalogueGrid->onKeyPress = [this, &page](QKeyEvent* e) {
        const QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            || text[0].unicode() <= 64)
            return false;
        openFind(page, text.left(1));
        return true;
    };
}

// --- the catalogues' find panels ---------------------------------------------------------

void TFormDolgozo_Labor::openFind(TestPage& page, const QString& text)
{
    page.findPanel->show();
    page.findEdit->setText(text);
    page.findEdit->setFocus();
    page.findEdit->setCursorPosition(int(text.size()));
    findChanged(page);
}

// Capitalises the text and moves the catalogue to a name that begins with it. An empty text, or a
// closed or empty catalogue, leaves the current row where it is.
void TFormDolgozo_Labor::findChanged(TestPage& page)
{
    const QString typed = page.findEdit->text();
    const QString shown = core::CapitalizeFirst(typed);
    if (shown != typed) {
        // setText puts the caret at the end, so its place is saved and restored; without this, a
        // correction in the middle of the word would throw the user to the end. The call does not
        // re-enter this method, because textEdited reports only the user's own edits.
        const int caret = page.findEdit->cursorPosition();
        page.findEdit->setText(shown);
        page.findEdit->setCursorPosition(caret);
    }
    if (!shown.isEmpty() && page.catalogue.isActive() && !page.catalogue.isEmpty())
        page.catalogue.locate(QStringLiteral("megnevezes"), shown, db::LocateMode::PartialKey);
}

// Watches the find edits and the test grids of both pages. It only reacts to focus changes and
// does not consume the event, so the base form and the widget itself still get it.
bool TFormDolgozo_Labor::eventFilter(QObject* watched, QEvent* event)
{
    for (TestPage* page : {&Ver, &Vizelet}) {
        if (watched == page->findEdit && event->type() == QEvent::FocusOut) {
            // Switching to another window or opening a context menu also takes the focus away, but
            // the user is coming back then, so the panel stays open in those two cases.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                page->findPanel->hide();
        } else if (watched == page->testGrid && event->type() == QEvent::FocusIn
                   && page->tests.state() == db::State::Edit) {
            // Back in the grid, a measured value not stored with "Rögzítés" is dropped.
            page->tests.cancel();
        }
    }
    return TFormVizsgalat::eventFilter(watched, event);
}

// --- opening and closing ----------------------------------------------------------------

void TFormDolgozo_Labor::FormShow()
{
    TFormVizsgalat::FormShow();   // opens the requests, and with them their tests
    // The catalogues change only with the database: read them once per run.
    for (TestPage* page : {&Ver, &Vizelet}) {
        // The active test is what makes later showings skip the read; a catalogue row added
        // meanwhile is therefore not seen here until the query is opened again.
        if (!page->catalogue.isActive())
            page->catalogue.open();
        page->findPanel->hide();
    }
    PanelPrinterCenter->hide();
    if (PageControl)
        PageControl->setCurrentIndex(0);
    DBGrid->setFocus();
}

void TFormDolgozo_Labor::FormClose()
{
    TFormVizsgalat::FormClose();   // closes the requests and their tests
}

// --- tests of a request -----------------------------------------------------------------

void TFormDolgozo_Labor::AddTest(TestPage& page)
{
    if (!listHasRows()) {
        ui::Dialogs::message(NoRequest);
        return;
    }
    if (EditGuard())
        return;
    if (!page.catalogue.isActive() || page.catalogue.isEmpty())
        return;
    // A test another workstation added shows up, and counts, before we add ours.
    RefreshList(false);
    const QString name = page.catalogue.fieldByName(QStringLiteral("megnevezes")).asString();
    // Duplicates are recognised by the name alone. When one is found, the loop has already moved
    // to it, so the existing test is left as the current row.
    for (page.tests.first(); !page.tests.eof(); page.tests.next())
        if (page.tests.fieldByName(QStringLiteral("megnevezes")).asString() == name)
            return;   // already requested
    page.tests.insert();   // the request's key and the employee, employer and site
    for (const QString& column : CopiedColumns)
        page.tests.fieldByName(column).setValue(page.catalogue.fieldByName(column).value());
    // A failed post would leave the query in the insert state with a half-made row, so the insert
    // is cancelled first. The error is then passed on to the Guarded wrapper around the button
    // handler.
    try {
        page.tests.post();
    } catch (...) {
        page.tests.cancel();
        throw;
    }
    // Reopening runs the ordered select again, so the new test takes its alphabetical place. The
    // cursor is lost by that, which is why the test is looked up again by its name.
    page.tests.close();
    page.tests.open();
    page.tests.locate(QStringLiteral("megnevezes"), name, db::LocateMode::Exact);
    // The focus returns to the catalogue so that several tests can be added one after the other.
    page.catalogueGrid->setFocus();
}

// Deletes the current test of the page. An edit still open on that row is cancelled first, so that
// a half-typed measured value plays no part in the deletion.
void TFormDolgozo_Labor::RemoveTest(TestPage& page)
{
    if (!page.tests.isActive() || page.tests.isEmpty())
        return;
    if (page.tests.isEditing())
        page.tests.cancel();
    page.tests.remove();
    page.testGrid->setFocus();
}

// Compares a measured value with its limits and returns the text for the "elteres" column. With
// limits 4 and 10, a value of 3 gives "-1", 12 gives "+2", and 4, 7 or 10 gives "rendben". The
// result is empty when a text is missing or is not a number; notNumber, which may be null, tells
// the two apart.
QString TFormDolgozo_Labor::Deviation(const QString& measured, const QString& lower, const QString& upper, bool* notNumber)
{
    if (notNumber)
        *notNumber = false;
    const QLocale locale;
    const QString texts[] = {measured.trimmed(), lower.trimmed(), upper.trimmed()};
    double values[3] = {0, 0, 0};
    bool empty = false;
    for (int i = 0; i < 3; ++i) {
        if (texts[i].isEmpty()) {
            // The loop goes on after an empty text so that a bad one behind it is still reported:
            // with no measured value and a lower limit of "abc", notNumber becomes true.
            empty = true;
            continue;
        }
        bool ok = false;
        // Numbers are read by the default locale, so the accepted decimal sign follows that
        // setting.
        values[i] = locale.toDouble(texts[i], &ok);
        if (!ok) {
            if (notNumber)
                *notNumber = true;
            return {};
        }
    }
    if (empty)
        return {};   // no result or no limit yet: nothing to compare
    const double m = values[0], l = values[1], u = values[2];
    QString sign;
    double d = 0;
    if (!(m >= l)) {
        sign = QStringLiteral("-");
        d = l - m;
    }
    // Both tests can hold only when the limits are reversed. With lower 10, upper 4 and measured
    // 8, the first gives "-2" and this one replaces it with "+4".
    if (m > u) {   // comes second and wins when both hold
        sign = QStringLiteral("+");
        d = m - u;
    }
    // The distance stays 0 when neither limit is passed, and a value equal to a limit counts as
    // within range.
    if (d == 0)
        return QStringLiteral("rendben");
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 5.1 against an upper limit of 4.8 gives 0.3
    // and not 0.29999999999999982. Group separators are left out, and the text, sign included, is
    // cut to ten characters.
    return (sign + plain.toString(d, 'g', 15)).left(10);
}

// Stores the measured value of the current test together with its deviation. It does nothing
// unless the row is in the edit state, so a click without a change writes nothing.
void TFormDolgozo_Labor::PostMeasured(TestPage& page)
{
    if (page.tests.state() != db::State::Edit)
        return;
    bool notNumber = false;
    const QString deviation = Deviation(page.tests.fieldByName(QStringLiteral("mert")).asString(),
                                        page.tests.fieldByName(QStringLiteral("refalso")).asString(),
                                        page.tests.fieldByName(QStringLiteral("reffelso")).asString(), &notNumber);
    // An empty deviation is written as null, which also clears one left from an earlier
    // measurement.
    page.tests.fieldByName(QStringLiteral("elteres")).setValue(deviation.isEmpty() ? QVariant() : QVariant(deviation));
    page.tests.post();
    // A text that is not a number is still stored as the result; only the deviation stays empty.
    // The message comes after the post, so the row is already saved while the dialog is open.
    if (notNumber)
        ui::Dialogs::message(NotANumber);
}

void TFormDolgozo_Labor::CancelMeasured(TestPage& page)
{
    if (page.tests.isEditing())
        page.tests.cancel();
}

// Collects the names of the page's tests in the order of the query, or an empty list when the
// query is closed.
QStringList TFormDolgozo_Labor::TestNames(TestPage& page)
{
    QStringList names;
    if (!page.tests.isActive())
        return names;
    // The same query feeds the test grid, so walking it moves the user's selected row; the record
    // number is kept to put it back.
    const int at = page.tests.recNo();
    for (page.tests.first(); !page.tests.eof(); page.tests.next())
        names << page.tests.fieldByName(QStringLiteral("megnevezes")).asString();
    page.tests.setRecNo(at);
    return names;
}

// --- the clinic ---------------------------------------------------------------------------

void TFormDolgozo_Labor::SpeedButtonUtcaClick()
{
    if (!listHasRows())
        return;
    core::FormRegistry& forms = app().forms();
    forms.open(QStringLiteral("TFormFixdata_Rendelok"), {{QStringLiteral("PickerMode"), true},
                                                          {QStringLiteral("OnlyPszicho"), false},
                                                          {QStringLiteral("OnlySzakrendelo"), false}});
    QDialog* picker = forms.form(QStringLiteral("TFormFixdata_Rendelok"));
    // Zero is the picker's result for a made choice; any other value leaves the request untouched.
    if (!picker || picker->property("SelectResult").toInt() != 0)
        return;
    db::Query clinic(&dm().ZConnection);
    clinic.readOnly = true;
    clinic.setSql(QStringLiteral("select *\nfrom fixdata_rendelok\nwhere (fixdata_rendelok_kod=:kod)"));
    clinic.setParam(QStringLiteral("kod"), picker->property("SelectedKod").toInt());
    clinic.open();
    if (clinic.isEmpty())
        return;   // deleted meanwhile by another workstation
    // The change has to begin before the first field is written. The clinic's data goes in as
    // plain text columns, so the request keeps the address it was issued with.
    beginChange();
    for (const char* column : {"nev", "isz", "telepules", "cim"})
        field(QStringLiteral("rendelo_") + QLatin1String(column)).setValue(clinic.fieldByName(QLatin1String(column)).value());
}

// --- printing -----------------------------------------------------------------------------

bool TFormDolgozo_Labor::onKeyDown(QKeyEvent* event)
{
    // The print keys are tried first, and the base form sees the key only when they did not handle
    // it.
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { Print(0); }},
                                  {Qt::Key_F6, [this] { Print(1); }}})
        || TFormVizsgalat::onKeyDown(event);
}

// Notes which composite is wanted, because PrintRecord takes no argument and PreviewReport has to
// learn it from m_printing. The pointer is cleared afterwards, so a preview started another way
// falls back to the referral.
void TFormDolgozo_Labor::Print(int which)
{
    m_printing = which == 1 ? &QRCompositeReport1 : &QRCompositeReport2;
    PrintRecord();
    m_printing = nullptr;
}

void TFormDolgozo_Labor::PreviewReport()
{
    (m_printing ? m_printing : &QRCompositeReport2)->preview();
}

// Lays the test names out row by row in three columns, with a heading above each group and a blank
// row between the groups. Blood tests A, B, C and D give the columns "Vér:", A, D, then blank, B,
// blank, then blank, C, blank.
std::array<QStringList, 3> TFormDolgozo_Labor::ReferralColumns(const QStringList& blood, const QStringList& urine)
{
    std::array<QStringList, 3> cols;
    auto addRow = [&cols](const QStringList& row) {
        // value(i) returns an empty string past the end of a short row, so the three columns
        // always grow together. The referral joins each with line breaks, and unequal lengths
        // would put names on the wrong lines.
        for (int i = 0; i < 3; ++i)
            cols[i] << row.value(i);
    };
    auto addTests = [&](const QString& heading, const QStringList& names) {
        addRow({heading});
        QStringList row;
        for (const QString& name : names) {
            row << name;
            if (row.size() == 3) {
                addRow(row);
                row.clear();
            }
        }
        if (!row.isEmpty())
            addRow(row);
    };
    if (!blood.isEmpty())
        addTests(QStringLiteral("Vér:"), blood);
    if (!urine.isEmpty()) {
        if (!blood.isEmpty())
            addRow({});
        addTests(QStringLiteral("Vizelet:"), urine);
    }
    return cols;
}

// Builds the printed table of one page's tests, one detail line for each row of its query. The
// personal title is added only on request, and its labels stay empty until beforePrint fills them.
void TFormDolgozo_Labor::buildResults(report::Report& rep, TestPage& page, bool personal)
{
    rep.title = QStringLiteral("Laboradatok");
    rep.page.paper = report::Paper::A4;
    rep.page.orientation = report::Orientation::Portrait;
    rep.page.left = rep.page.right = 15;
    rep.setDataSet(&page.tests);
    const double W = rep.page.bandWidth();
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    const QString prefix = page.kind == QStringLiteral("ver") ? QStringLiteral("Ver") : QStringLiteral("Vizelet");
    auto label = [&](report::Band& b, const QString& name, const QString& fixed, const QRectF& r, const report::Font& f,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        // The page prefix keeps these names apart from the referral's in the shared label set:
        // "VerQRLabelNev" here, "QRLabelNev" there.
        m_rep.add(b, (prefix + name).toUtf8().constData(), fixed, r, f, align);
    };
    if (personal) {
        report::Band& t = rep.addBand(report::BandKind::Title, 34);
        label(t, QStringLiteral("LabelCim"), QStringLiteral("Laboradatok"), {0, 0, W, 9}, report::arial(14, report::Bold),
              Qt::AlignCenter);
        label(t, QStringLiteral("LabelNev"), QStringLiteral("Dolgozó neve:"), {0, 12, 35, 5}, n);
        label(t, QStringLiteral("QRLabelNev"), {}, {35, 12, W - 35, 5}, bold);
        label(t, QStringLiteral("LabelLeany"), QStringLiteral("Születési neve:"), {0, 17, 35, 5}, n);
        label(t, QStringLiteral("QRLabelLeany"), {}, {35, 17, W - 35, 5}, n);
        label(t, QStringLiteral("LabelAnyja"), QStringLiteral("Anyja neve:"), {0, 22, 35, 5}, n);
        label(t, QStringLiteral("QRLabelAnyja"), {}, {35, 22, W - 35, 5}, n);
        label(t, QStringLiteral("LabelSzulHely"), QStringLiteral("Születés helye:"), {0, 27, 30, 5}, n);
        label(t, QStringLiteral("QRLabelSzulHely"), {}, {30, 27, 45, 5}, n);
        label(t, QStringLiteral("LabelSzulIdo"), QStringLiteral("Születés ideje:"), {76, 27, 28, 5}, n);
        label(t, QStringLiteral("QRLabelSzulIdo"), {}, {104, 27, 30, 5}, n);
        label(t, QStringLiteral("LabelTaj"), QStringLiteral("TAJ szám:"), {135, 27, 18, 5}, n);
        label(t, QStringLiteral("QRLabelTaj"), {}, {153, 27, W - 153, 5}, n);
    }
    // Columns: name, abbreviation, unit, reference (lower, upper), measured, deviation.
    const double x[] = {0, 52, 74, 99, 134, 158, W};
    report::Band& h = rep.addBand(report::BandKind::ColumnHeader, 17);
    label(h, QStringLiteral("LabelFejlec"),
          page.kind == QStringLiteral("ver") ? QStringLiteral("Labor adatok rögzítése (Vér)")
                                              : QStringLiteral("Labor adatok rögzítése (Vizelet)"),
          {0, 0, W, 7}, report::arial(12, report::Bold));
    h.addHLine(0, 8, W, report::pen(0.4));
    const QStringList heads{QStringLiteral("Megnevezés"), QStringLiteral("Rövidítés"), QStringLiteral("Mértékegység"),
                            QStringLiteral("Referencia érték"), QStringLiteral("Mért (labor) adat"), QStringLiteral("Eltérés")};
    for (int i = 0; i < heads.size(); ++i) {
        h.addText(heads[i], {x[i] + 1, 10, x[i + 1] - x[i] - 2, 6}, report::arial(9, report::Bold));
        if (i > 0)
            h.addVLine(x[i], 9, 8);
    }
    h.addHLine(0, 16.5, W);
    report::Band& d = rep.addBand(report::BandKind::Detail, 6);
    // The lower and upper limits share the one reference column: it is 35 wide, so each half is
    // 17.5, and the upper limit's half starts at 116.5.
    const double half = (x[4] - x[3]) / 2;
    d.addField(QStringLiteral("megnevezes"), {x[0] + 1, 0.5, x[1] - x[0] - 2, 5}, n);
    d.addField(QStringLiteral("rovidites"), {x[1] + 1, 0.5, x[2] - x[1] - 2, 5}, n);
    d.addField(QStringLiteral("egyseg"), {x[2] + 1, 0.5, x[3] - x[2] - 2, 5}, n);
    d.addField(QStringLiteral("refalso"), {x[3] + 1, 0.5, half - 2, 5}, n, Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("reffelso"), {x[3] + half + 1, 0.5, half - 2, 5}, n, Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("mert"), {x[4] + 1, 0.5, x[5] - x[4] - 2, 5}, bold, Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("elteres"), {x[5] + 1, 0.5, x[6] - x[5] - 2, 5}, n, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 1; i < 6; ++i)
        d.addVLine(x[i], 0, 6);
    // The employee's data is read at print time, since the form is built once while the current
    // employee can change. When the employee form does not exist, the birth date is an empty
    // value.
    if (personal)
        rep.beforePrint = [this](report::Report&) {
            m_rep.set("VerQRLabelNev", Person("nev"));
            m_rep.set("VerQRLabelLeany", Person("leanykorinev"));
            m_rep.set("VerQRLabelAnyja", Person("anyn"));
            m_rep.set("VerQRLabelSzulHely", Person("szuletes_hely"));
            const QVariant born = app().FormDolgozok ? app().FormDolgozok->Value(QStringLiteral("datum_szuletes")) : QVariant();
            m_rep.set("VerQRLabelSzulIdo", core::DateToText(born.toDate()));
            m_rep.set("VerQRLabelTaj", Person("taj"));
            return true;
        };
}

// Lays out the referral, with fixed captions and empty named labels. The variable content comes
// from QuickRep3BeforePrint, so a label renamed here has to be renamed there too.
void TFormDolgozo_Labor::buildReferral()
{
    report::Report& rep = QuickRep3;
    rep.title = QStringLiteral("Orvosi beutaló");
    rep.page.paper = report::Paper::A4;
    rep.page.orientation = report::Orientation::Portrait;
    rep.page.left = rep.page.right = 15;
    const double W = rep.page.bandWidth();
    report::Band& b = rep.addBand(report::BandKind::Detail, 200);
    CertificateLabels& l = m_rep;
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    l.add(b, "QRLabelTulajNev", {}, {0, 0, 120, 5}, bold);
    l.add(b, "QRLabelTulajCim", {}, {0, 5, 120, 5}, n);
    l.add(b, "QRLabelAntszKod", {}, {0, 10, 120, 5}, n);
    l.add(b, "QRLabelAntsz", {}, {100, 0, W - 100, 5}, n, Qt::AlignRight | Qt::AlignVCenter);
    l.add(b, "QRLabelNaploszam", {}, {100, 5, W - 100, 5}, n, Qt::AlignRight | Qt::AlignVCenter);
    b.addHLine(0, 16, W);
    l.add(b, "LabelCim", QStringLiteral("ORVOSI BEUTALÓ"), {0, 21, W, 9}, report::arial(15, report::Bold), Qt::AlignCenter);
    const struct {
        const char* caption;
        const char* value;
        double y;
    } person[] = {{"Vizsgált személy:", "QRLabelNev", 34},       {"Születési neve:", "QRLabelLeany", 39},
                  {"Anyja neve:", "QRLabelAnyja", 44},           {"Születés helye:", "QRLabelSzulHely", 49},
                  {"Születés ideje:", "QRLabelSzulIdo", 54},     {"TAJ szám:", "QRLabelTaj", 59},
                  {"Vizsgálat oka:", "QRLabelOka", 66}};
    for (const auto& p : person) {
        l.add(b, "", QString::fromUtf8(p.caption), {0, p.y, 38, 5}, n);
        l.add(b, p.value, {}, {38, p.y, W - 38, 5}, bold);
    }
    l.add(b, "LabelSzakrendeles", QStringLiteral("Szakrendelés:"), {0, 71, 38, 5}, n);
    l.add(b, "LabelLabor", QStringLiteral("Labor"), {38, 71, 40, 5}, bold);
    l.add(b, "LabelFizeti", QStringLiteral("A vizsgálatot fizeti:"), {100, 71, 38, 5}, n);
    l.add(b, "QRLabelFizeti", {}, {138, 71, W - 138, 5}, bold);
    l.add(b, "LabelCelintezmeny", QStringLiteral("Célintézmény:"), {0, 76, 38, 5}, n);
    l.add(b, "QRLabelCelintezmeny", {}, {38, 76, W - 38, 5}, bold);
    l.add(b, "LabelTisztelt", QStringLiteral("Tisztelt Laboratórium!"), {0, 86, W, 5}, bold);
    l.add(b, "LabelKerem", QStringLiteral("Kérem nevezett személy alant közölt értékeinek vizsgálatát és az eredmények közlését!"),
          {0, 93, W, 5}, n);
    // Three memos of equal width with a gap of 2 between them, named QRMemoOszlop1 to
    // QRMemoOszlop3. QuickRep3BeforePrint builds the same names from the same index.
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "QRMemoOszlop" + QByteArray::number(i + 1);
        l.addMemo(b, name.constData(), {W / 3 * i, 101, W / 3 - 2, 5}, n);
    }
    report::Band& s = rep.addBand(report::BandKind::Summary, 40);
    l.add(s, "QRLabelKelt", {}, {0, 6, 110, 5}, n);
    l.add(s, "LabelPH", QStringLiteral("P.H."), {20, 20, 20, 5}, n);
    s.addHLine(110, 20, 65, report::pen(0.2, Qt::DotLine));
    l.add(s, "QRLabelAlairas", {}, {110, 21, 65, 5}, n, Qt::AlignCenter);
    l.add(s, "QRLabelPecsetszam", {}, {110, 26, 65, 5}, n, Qt::AlignCenter);
    l.add(s, "LabelOrvos", QStringLiteral("véleményező orvos"), {110, 31, 65, 5}, n, Qt::AlignCenter);
    rep.beforePrint = [this](report::Report&) { return QuickRep3BeforePrint(); };
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep3);
    };
}

// Fills the referral's labels from the owner, the employee, the current request and the signed-in
// user's values. It sets them all on each run, so nothing of a previously printed request remains,
// and returns true to let the printing go on.
bool TFormDolgozo_Labor::QuickRep3BeforePrint()
{
    CertificateLabels& l = m_rep;
    l.set("QRLabelTulajNev", OwnerName());
    l.set("QRLabelTulajCim", OwnerAddress());
    const db::Query& owner = dm().ZQueryTulajdonos;
    // The pointer stays null when the owner query is closed or has no row; the line then prints
    // its caption without a code.
    const db::Field* antsz = owner.isActive() && !owner.isEmpty() ? owner.findField(QStringLiteral("antszengedely")) : nullptr;
    l.set("QRLabelAntszKod", QStringLiteral("ANTSZ kód: ") + (antsz ? antsz->asString() : QString()));
    l.set("QRLabelAntsz", DoctorIdLine());
    l.set("QRLabelNaploszam", QStringLiteral("Naplószám: ") + RowText("naploszam"));
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelLeany", Person("leanykorinev"));
    l.set("QRLabelAnyja", Person("anyn"));
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelOka", RowText("vizsgalat_oka"));
    l.set("QRLabelFizeti", RowText("fizeti"));
    l.set("QRLabelCelintezmeny", core::JoinPresent({RowText("rendelo_nev"), RowText("rendelo_isz"),
                                                    RowText("rendelo_telepules"), RowText("rendelo_cim")}));
    const auto cols = ReferralColumns(TestNames(Ver), TestNames(Vizelet));
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "QRMemoOszlop" + QByteArray::number(i + 1);
        l.set(name.constData(), cols[i].join(QLatin1Char('\n')));
    }
    l.set("QRLabelKelt", KeltLine());
    l.set("QRLabelAlairas", userValue("alairas_nev").toString());
    l.set("QRLabelPecsetszam", userValue("alairas_pecsetszam").toString());
    return true;
}

} // namespace examinations
