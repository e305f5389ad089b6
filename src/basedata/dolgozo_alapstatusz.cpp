/*
 * Edits one employee's examination entries: a list on top and four tabs of bound controls, all
 * working on a single query over dolgozo_alap. The constructor builds the tabs and then gives the
 * query to the base form's record list. The hooks here fill a new row (SetInsertDefaults), check
 * it and compute the index (CheckRecord) and take its journal number (BeforePostRecord). Controls
 * are kept in maps keyed by column name, which the colouring of deviating findings relies on. The
 * journal counter lives in the owner row: it is only read when an entry is begun and advanced when
 * the entry is posted.
 */
#include "basedata/dolgozo_alapstatusz.h"
#include "platform/ui/speed_button.h"

#include "basedata/alapstatusz_lists.h"
#include "basedata/alapstatusz_print.h"
#include "core/printpanel.h"
#include "platform/report/report.h"
#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace basedata {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
constexpr int DeviationColor = 33023;

// The entries of one employee, newest first; the supplement column is worked
// out by the server so that the list shows it without a round trip per row.
const char* const ListSql =
    "select *, (case when oltas and vizsgalatfajta is distinct from 'Védőoltások' then 'Védőoltás' else '' end"
    " || case when beutalo and oltas and vizsgalatfajta is distinct from 'Védőoltások' then ' - ' else '' end"
    " || case when beutalo then 'Beutalással' else '' end)::varchar(30) as kiegeszites\n"
    "from dolgozo_alap\n"
    "where (dolgozo_alap_dkod=:dkod)\n"
    "order by datum_kelt desc";

ui::DbEdit* dbEdit(QWidget* parent, db::DataSource* source, const QString& field)
{
    // The object name is built from the column, so pulzus becomes "DBEdit_pulzus".
    return ui::bound<ui::DbEdit>(parent, QStringLiteral("DBEdit_") + field, source, field);
}

ui::DbComboBox* dbCombo(QWidget* parent, db::DataSource* source, const QString& field, const QStringList& items)
{
    auto* c = new ui::DbComboBox(parent);
    c->setObjectName(QStringLiteral("DBComboBox_") + field);
    c->addItems(items);
    c->setDataSource(source);
    c->setDataField(field);
    // With the size policy below, the preferred width is about twelve characters plus the arrow
    // whatever the items are; otherwise one long finding text would widen its whole grid column.
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

} // namespace

// --- the examination journal ------------------------------------------------------

QString FormatJournalNumber(const QDate& day, int counter)
{
    // The counter is not padded: the 5th of March with counter 7 ends in "0305/7". Compared as
    // text, "/10" therefore sorts before "/9".
    return day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') + QString::number(counter);
}

// Reads the counter without changing or locking it, so two users who begin an entry at the same
// moment can see the same number; TakeJournalCounter settles that on posting. A counter of 4 from
// the same day gives 5. A missing owner row, an empty counter or one from another day gives 1.
int PeekJournalCounter(db::Connection& connection, const QDate& day)
{
    db::Query owner(&connection);
    owner.readOnly = true;
    // Takes the owner row with the lowest key, the same row that TakeJournalCounter updates.
    owner.setSql(QStringLiteral("select naploszam, naplodatum\nfrom tulajdonos\norder by tulajdonos_kod\nlimit 1"));
    owner.open();
    if (owner.isEmpty())
        return 1;
    const db::Field& counter = owner.fieldByName(QStringLiteral("naploszam"));
    if (counter.isNull() || owner.fieldByName(QStringLiteral("naplodatum")).asDate() != day)
        return 1;
    return int(counter.asInteger()) + 1;
}

// Advances and reads the counter in one UPDATE with RETURNING, so concurrent callers wait for each
// other on the row lock and get different numbers. Inside a transaction the lock lasts until its
// end, and a rollback gives the number back, so a failed post leaves no gap. The user and the time
// of the change are stored in the same statement.
int TakeJournalCounter(db::Connection& connection, const QDate& day, const QString& userId)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    // The CASE sees the old naplodatum although the same statement sets a new one: 12 from
    // yesterday becomes 1, 12 from today becomes 13. "is distinct from" also counts an empty date
    // as another day, where a plain <> would yield null and let the old counter run on.
    const QString advance = QStringLiteral(
        "update tulajdonos set naploszam = case when naploszam is null or naplodatum is distinct from $1::date "
        "then 1 else naploszam + 1 end, naplodatum = $1::date, m_userid = $2, m_date = current_date, m_time = $3 "
        "where tulajdonos_kod = (select min(tulajdonos_kod) from tulajdonos) returning naploszam");
    QVariant counter = connection.scalar(advance, {day, userId, time});
    // An invalid value means that the update found no row. The row inserted then has a null
    // counter, which the second update turns into 1, so the first number handed out is 1 and not
    // 2.
    if (!counter.isValid()) {
        // No owner row yet: the placeholder the first login stores.
        connection.exec(QStringLiteral("insert into tulajdonos (nev, naploszam, naplodatum) "
                                       "select '-', null, $1::date where not exists (select 1 from tulajdonos)"),
                        {day});
        counter = connection.scalar(advance, {day, userId, time});
    }
    // Throwing stops the post that asked for the number, so no entry is stored without one.
    if (!counter.isValid())
        throw db::Error(QStringLiteral("A napló sorszáma nem adható ki: nincs tulajdonos adat."));
    return counter.toInt();
}

// --- the body-mass index ------------------------------------------------------------

BmiResult ComputeBmi(const QString& magassag, const QString& testsuly, const QLocale& locale)
{
    BmiResult r;
    // With either value missing there is nothing to compute and nothing to report; no text is set.
    if (magassag.isEmpty() || testsuly.isEmpty())
        return r;
    // A point is taken as a height in metres, such as "1.75", and is caught before parsing, since
    // a locale may read the point as a group separator or refuse it. The text quotes the value as
    // typed.
    if (magassag.contains(QLatin1Char('.'))) {
        r.outcome = BmiResult::Outcome::NotCentimetres;
        r.text = QStringLiteral("Az alapstátuszban szereplő magasság (") + magassag
            + QStringLiteral(") nem cm-ben van megadva!");
        return r;
    }
    bool ok = false;
    // toFloat returns 0 both for "0" and for text that is no number; ok tells the two apart. The
    // weight below is parsed the same way, and the first value that fails is the one reported.
    const float heightCm = locale.toFloat(magassag.trimmed(), &ok);
    if (!ok) {
        r.outcome = BmiResult::Outcome::NotANumber;
        r.text = QStringLiteral("'%1' nem érvényes lebegőpontos érték").arg(magassag);
        return r;
    }
    const float weight = locale.toFloat(testsuly.trimmed(), &ok);
    if (!ok) {
        r.outcome = BmiResult::Outcome::NotANumber;
        r.text = QStringLiteral("'%1' nem érvényes lebegőpontos érték").arg(testsuly);
        return r;
    }
    r.outcome = BmiResult::Outcome::Computed;
    const float height = heightCm / 100.0f;
    // A zero height would divide by zero, and a zero weight has no meaningful index. The outcome
    // stays Computed, so the caller stores "Hiba!" in the bmi column just like a number.
    if (height == 0.0f || weight == 0.0f) {
        r.text = QStringLiteral("Hiba!");
        return r;
    }
    // Single precision as the form computes it: 200 cm and 100 kg give exactly 25.
    const float squared = height * height;
    const float bmi = weight / squared;
    // The fraction is cut, not rounded. 175 cm and 80 kg: 1.75 * 1.75 = 3.0625, 80 / 3.0625 is
    // about 26.12, giving "26"; 24.9 would give "24".
    r.text = QString::number(static_cast<qlonglong>(std::trunc(bmi)));
    return r;
}

// --- the form ---------------------------------------------------------------------------

TFormDolgozo_Alapstatusz::TFormDolgozo_Alapstatusz(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryDolgozo_Alap(&dm().ZConnection), DataSourceDolgozo_Alap(&ZQueryDolgozo_Alap)
{
    setObjectName(QStringLiteral("FormDolgozo_Alapstatusz"));
    setWindowTitle(QStringLiteral("Alapstátusz felvétele"));
    setMinimumSize(1000, 720);
    ClientFillsForm = true;
    PrintLayouts = 2;

    ZQueryDolgozo_Alap.setObjectName(QStringLiteral("ZQueryDolgozo_Alap"));
    ZQueryDolgozo_Alap.setSql(QString::fromUtf8(ListSql));
    // The select returns the computed kiegeszites beside the table's own columns, so the dataset
    // is told which table and key its changes go to.
    ZQueryDolgozo_Alap.updateTable = QStringLiteral("dolgozo_alap");
    ZQueryDolgozo_Alap.keyField = QStringLiteral("dolgozo_alap_kod");

    // The framed labels over the tabs.
    auto* heading = new QHBoxLayout;
    auto info = [this, heading](const char* name, const QString& caption) {
        auto* l = new core::TDBInfoLabel(PanelClient);
        l->setObjectName(QLatin1String(name));
        if (!caption.isEmpty())
            heading->addWidget(makeLabel(PanelClient, "", caption));
        heading->addWidget(l, 1);
        return l;
    };
    // The name and card labels stay unbound here; FormShow ties them to the current employee. The
    // journal number is the one that reads this form's own query.
    DBInfoLabelNev = info("DBInfoLabelNev", QStringLiteral("Név:"));
    DBInfoLabelKarton = info("DBInfoLabelKarton", QStringLiteral("Kartonszám:"));
    DBInfoLabelNaploszam = info("DBInfoLabelNaploszam", QStringLiteral("Naplószám:"));
    DBInfoLabelNaploszam->setDataSource(&DataSourceDolgozo_Alap);
    DBInfoLabelNaploszam->setDataField(QStringLiteral("naploszam"));
    m_column->insertLayout(1, heading);

    DBGrid->addColumn(QStringLiteral("datum_kelt"), QStringLiteral("Vizsgálat dátuma"));
    DBGrid->addColumn(QStringLiteral("vizsgalatfajta"), QStringLiteral("Vizsgálat fajtája"));
    DBGrid->addColumn(QStringLiteral("kiegeszites"), QStringLiteral("Kiegészítés"));
    DBGrid->setMaximumHeight(140);

    PageControl = new core::TPageControl(PanelAlap);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* alap = new QVBoxLayout(PanelAlap);
    alap->setContentsMargins(0, 0, 0, 0);
    alap->addWidget(PageControl);
    m_column->setStretchFactor(PanelAlap, 3);
    // The order of these calls fixes the tab indexes. FormShow hides pages 1 and 2 by number and
    // several methods return to page 0, so a tab put in between would change what they act on.
    buildFirstTab();
    buildRiskTab();
    buildAgentsTab();
    buildOtherTab();

    SpeedButtonMasolas = makeButton(DBNavPanel, "SpeedButtonMasolas", QStringLiteral("Alapstátusz másolása"));
    // The cast is unchecked: DBNavPanel must keep a box layout, and the place of the button
    // depends on the base form's having at least five items before it.
    static_cast<QBoxLayout*>(DBNavPanel->layout())->insertWidget(5, SpeedButtonMasolas);
    connect(SpeedButtonMasolas, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonMasolasClick(); }); });
    // pressed is emitted before clicked, so the first tab is already in front when the click
    // itself is acted on.
    connect(SpeedButtonPost, &QToolButton::pressed, this, [this] { PageControl->setCurrentIndex(0); });

    core::RecordList::Config list;
    list.query = &ZQueryDolgozo_Alap;
    list.source = &DataSourceDolgozo_Alap;
    list.deleteWord = QStringLiteral("Státushoz");
    list.fields = {{QStringLiteral("dolgozo_alap_pkod"), QStringLiteral("Partner"), true},
                   {QStringLiteral("dolgozo_alap_tkod"), QStringLiteral("Telephely"), true},
                   {QStringLiteral("dolgozo_alap_dkod"), QStringLiteral("Dolgozó"), true},
                   {QStringLiteral("datum_kelt"), QStringLiteral("Vizsgálat dátuma")},
                   {QStringLiteral("vizsgalatfajta"), QStringLiteral("Vizsgálat fajtája"), true},
                   {QStringLiteral("kiegeszites"), QStringLiteral("Kiegészítés")}};
    // Takes the date edit made by buildFirstTab, so the tabs have to be built before the list is
    // set up.
    SetUpList(list, DBDateEditKelt);
    // The print button shows the panel; F5 and "Nyomtatás indítása" print.
    Printing = new TAlapstatuszPrint(*this);
    // Cuts every link from the button's click to List before the panel is attached; with both in
    // place one click would open the panel and also reach List.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QAbstractButton::clicked, this, [this] { Printing->PanelPrinterCenter->Popup(); });
    Printing->PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter&) { List.PrintRecord(); };
    core::FirstPageOnGridEdit(DBGrid, PageControl);

    // An entry shown anew (scroll, reopen, cancel) colours its findings.
    connect(&DataSourceDolgozo_Alap, &db::DataSource::scrolled, this, [this] { ColorFindingCombos(); });
    connect(&DataSourceDolgozo_Alap, &db::DataSource::dataChanged, this, [this] {
        // During an edit the combo being changed colours itself through onChange, where an empty
        // text counts as a deviation. Recolouring from the fields at that moment would treat the
        // same empty text as normal.
        if (!ZQueryDolgozo_Alap.isEditing())
            ColorFindingCombos();
    });
    // A help form may be registered after this form is built, so the "?" buttons are checked again
    // whenever the registry changes, and once right now.
    connect(&app.forms(), &core::FormRegistry::changed, this, [this] { updateReferenceButtons(); });
    updateReferenceButtons();
}

TFormDolgozo_Alapstatusz::~TFormDolgozo_Alapstatusz() = default;

// The form's name is the object name's suffix, the form to open and the key in ReferenceButtons.
// Use each name for one button only: a second insert under the same key would replace the first
// button there, and updateReferenceButtons would no longer reach it.
QToolButton* TFormDolgozo_Alapstatusz::referenceButton(QWidget* parent, const QString& form, const QString& hint)
{
    QToolButton* b = ui::speedButton(parent, QStringLiteral("SpeedButton_") + form, QStringLiteral("?"), hint);
    connect(b, &QToolButton::clicked, this, [this, form] { app().forms().open(form); });
    ReferenceButtons.insert(form, b);
    return b;
}

void TFormDolgozo_Alapstatusz::updateReferenceButtons()
{
    for (auto it = ReferenceButtons.cbegin(); it != ReferenceButtons.cend(); ++it)
        it.value()->setEnabled(app().forms().has(it.key()));
}

// Everything sits on one grid of four columns, label and control twice per line. row holds the
// next free line and is moved on after each block, so blocks must be added from top to bottom.
void TFormDolgozo_Alapstatusz::buildFirstTab()
{
    db::DataSource* src = &DataSourceDolgozo_Alap;
    TabSheet1 = makePanel(nullptr, "TabSheet1");
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    int row = 0;

    DBDateEditKelt = new ui::DbDateEdit(content);
    DBDateEditKelt->setObjectName(QStringLiteral("DBDateEditKelt"));
    DBDateEditKelt->setDataSource(src);
    DBDateEditKelt->setDataField(QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    DBComboBoxFajta = dbCombo(content, src, QStringLiteral("vizsgalatfajta"), ExaminationKinds());
    DBComboBoxAlkalmas = dbCombo(content, src, QStringLiteral("alkalmas"), FitnessVerdicts());
    grid->addWidget(makeLabel(content, "", QStringLiteral("Vizsgálat dátuma")), row, 0);
    grid->addWidget(DBDateEditKelt, row, 1);
    grid->addWidget(makeLabel(content, "", QStringLiteral("Vizsgálat fajtája")), row, 2);
    grid->addWidget(DBComboBoxFajta, row, 3);
    ++row;
    grid->addWidget(makeLabel(content, "", QStringLiteral("Alkalmasság:")), row, 0);
    grid->addWidget(DBComboBoxAlkalmas, row, 1);
    DBCheckBoxOltas = new ui::DbCheckBox(QStringLiteral("Védőoltással kiegészítve"), content);
    DBCheckBoxOltas->setDataSource(src);
    DBCheckBoxOltas->setDataField(QStringLiteral("oltas"));
    DBCheckBoxBeutalo = new ui::DbCheckBox(QStringLiteral("Beutalással szakrendelésre"), content);
    DBCheckBoxBeutalo->setDataSource(src);
    DBCheckBoxBeutalo->setDataField(QStringLiteral("beutalo"));
    grid->addWidget(DBCheckBoxOltas, row, 2);
    grid->addWidget(DBCheckBoxBeutalo, row, 3);
    ++row;

    // The findings, two to a row; colour vision sits with the eyes.
    int n = 0;
    for (const FindingList& f : FindingLists()) {
        if (f.column == QLatin1String("szem_szinlatas"))
            continue;
        auto* combo = dbCombo(content, src, f.column, f.items);
        FindingCombos.insert(f.column, combo);
        // n counts the combos placed, not the lists visited, so the skipped one leaves no hole.
        // For n = 5 the combo's label goes to line row + 2, column 2, and the combo beside it in
        // column 3.
        const int r = row + n / 2;
        const int c = (n % 2) * 2;
        grid->addWidget(makeLabel(content, "", f.label), r, c);
        grid->addWidget(combo, r, c + 1);
        ++n;
    }
    // Rounds up, so that a half-filled last line is not overwritten by the next block: 13 combos
    // take 7 lines.
    row += (n + 1) / 2;

    auto* measures = new QHBoxLayout;
    auto measure = [&](const QString& field, const QString& caption, const QString& unit) {
        measures->addWidget(makeLabel(content, "", caption));
        auto* e = dbEdit(content, src, field);
        e->setMaximumWidth(80);
        measures->addWidget(e);
        measures->addWidget(makeLabel(content, "", unit));
        measures->addSpacing(16);   // the unit apart from the next caption
        return e;
    };
    DBEditVernyomas = measure(QStringLiteral("vernyomas"), QStringLiteral("Vérnyomás:"), QStringLiteral("Hgmm"));
    DBEditPulzus = measure(QStringLiteral("pulzus"), QStringLiteral("Pulzus: "), QStringLiteral("/min"));
    DBEditMagassag = measure(QStringLiteral("magassag"), QStringLiteral("Magasság:"), QStringLiteral("cm"));
    DBEditTestsuly = measure(QStringLiteral("testsuly"), QStringLiteral("Testsúly:"), QStringLiteral("kg"));
    SpeedButtonBMI = makeButton(content, "SpeedButtonBMI", QStringLiteral("BMI"));
    measures->addWidget(SpeedButtonBMI);
    DBInfoLabelBmi = new core::TDBInfoLabel(content);
    DBInfoLabelBmi->setObjectName(QStringLiteral("DBInfoLabelBmi"));
    // The index is shown in a label rather than an edit, because in this form applyBmi is what
    // writes the column.
    DBInfoLabelBmi->setDataSource(src);
    DBInfoLabelBmi->setDataField(QStringLiteral("bmi"));
    measures->addWidget(DBInfoLabelBmi);
    measures->addWidget(referenceButton(content, QStringLiteral("TFormHelp9"), QStringLiteral("BMI (testtömeg-index)")));
    measures->addStretch();
    grid->addLayout(measures, row++, 0, 1, 4);
    connect(SpeedButtonBMI, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonBMIClick(); }); });

    auto* eyes = new QGroupBox(QStringLiteral(" Szem (látás) "), content);
    auto* eyeGrid = new QGridLayout(eyes);
    eyeGrid->addWidget(new QLabel(QStringLiteral("Alap"), eyes), 0, 1);
    eyeGrid->addWidget(new QLabel(QStringLiteral("Korrekciós"), eyes), 0, 2);
    eyeGrid->addWidget(new QLabel(QStringLiteral("Korrigált"), eyes), 0, 3);
    const QStringList sides = {QStringLiteral("jobb"), QStringLiteral("bal")};
    for (int s = 0; s < 2; ++s) {
        eyeGrid->addWidget(new QLabel(s == 0 ? QStringLiteral("Jobb") : QStringLiteral("Bal"), eyes), s + 1, 0);
        // The column names are put together from the side: szem_jobb, szem_jobb_uveg and
        // szem_jobb_plusz, then the same three with bal. They are also the keys of EyeEdits, so
        // they have to match the table's columns.
        const QString base = QStringLiteral("szem_") + sides[s];
        const QStringList columns = {base, base + QStringLiteral("_uveg"), base + QStringLiteral("_plusz")};
        for (int c = 0; c < 3; ++c) {
            auto* e = dbEdit(eyes, src, columns[c]);
            EyeEdits.insert(columns[c], e);
            eyeGrid->addWidget(e, s + 1, c + 1);
        }
    }
    const FindingList* colour = FindingListOf(QStringLiteral("szem_szinlatas"));
    auto* colourCombo = dbCombo(eyes, src, colour->column, colour->items);
    // Joins the same map as the combos above, so colour vision is coloured and gets its change
    // handler along with them.
    FindingCombos.insert(colour->column, colourCombo);
    eyeGrid->addWidget(new QLabel(colour->label, eyes), 3, 0);
    eyeGrid->addWidget(colourCombo, 3, 1, 1, 3);
    DBComboBoxSzemTabla = dbCombo(eyes, src, QStringLiteral("szem_tabla"), EyeCharts());
    eyeGrid->addWidget(new QLabel(QStringLiteral("V. tábla:"), eyes), 4, 0);
    eyeGrid->addWidget(DBComboBoxSzemTabla, 4, 1, 1, 3);
    DBMemoSzemEgyeb = new ui::DbMemo(eyes);
    DBMemoSzemEgyeb->setDataSource(src);
    DBMemoSzemEgyeb->setDataField(QStringLiteral("szem_egyeb"));
    DBMemoSzemEgyeb->setMaximumHeight(50);
    eyeGrid->addWidget(DBMemoSzemEgyeb, 5, 0, 1, 4);
    grid->addWidget(eyes, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Runs after the eye block so that the colour vision combo is in the map too. The column name
    // is copied into each handler, because the iterator no longer exists when the user changes a
    // combo.
    for (auto it = FindingCombos.cbegin(); it != FindingCombos.cend(); ++it) {
        const QString column = it.key();
        it.value()->onChange = [this, column] { ColorFindingCombo(column); };
    }

    // The scroll area takes ownership of content here. Its layout must be in place before this
    // call, otherwise Qt does not show the content.
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    PageControl->addTab(TabSheet1, QStringLiteral("Szervezet <F9>"));
}

void TFormDolgozo_Alapstatusz::buildRiskTab()
{
    db::DataSource* src = &DataSourceDolgozo_Alap;
    TabSheet2 = makePanel(nullptr, "TabSheet2");
    auto* columns = new QHBoxLayout(TabSheet2);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto box = [&](QWidget* parent, const RiskBox& def) {
        auto* b = new ui::DbCheckBox(def.caption, parent);
        b->setObjectName(QStringLiteral("DBCheckBox_") + def.column);
        b->setToolTip(def.hint);
        b->setDataSource(src);
        b->setDataField(def.column);
        RiskChecks.insert(def.column, b);
        return b;
    };
    struct Group {
        const char* prefix;
        QString title;
        QVBoxLayout* side;
    };
    // The prefix ties a group to its boxes, the title heads it, and side says which half of the
    // tab it goes to; groups appear in this order from the top down.
    const Group groups[] = {{"f_", QStringLiteral(" Fizikai megterhelés "), left},
                            {"m_", QStringLiteral(" Munkahelyi kóroki tényezők "), left},
                            {"p_", QStringLiteral(" Porok előfordulása a vizsgált területen "), left},
                            {"i_", QStringLiteral(" Az igénybevétel nem optimális "), right},
                            {"be_", QStringLiteral(" A foglalkozás, beosztás "), right}};
    for (const Group& g : groups) {
        auto* group = new QGroupBox(g.title, TabSheet2);
        auto* layout = new QVBoxLayout(group);
        layout->setSpacing(1);
        for (const RiskBox& def : RiskBoxes()) {
            // A box belongs to the group whose prefix begins its column name, underscore included,
            // so "b_virus" does not fall under "be_". Columns with none of the five prefixes get
            // no control on this tab.
            if (!def.column.startsWith(QLatin1String(g.prefix)))
                continue;
            QWidget* b = box(group, def);
            // These two boxes share their line with a "?" button that opens the matching list of
            // jobs; the other boxes take a line of their own.
            if (def.column == QLatin1String("be_jarvany") || def.column == QLatin1String("be_baleset")) {
                const bool epidemic = def.column == QLatin1String("be_jarvany");
                auto* line = new QHBoxLayout;
                line->addWidget(b, 1);
                line->addWidget(referenceButton(group, epidemic ? QStringLiteral("TFormHelp3") : QStringLiteral("TFormHelp4"),
                                                epidemic ? QStringLiteral("Járványügyi érdekből kiemelt munkakörök, tevékenységek")
                                                         : QStringLiteral("Fokozottan baleseti veszélyekkel járó munkakörök, "
                                                                          "tevékenységek")));
                layout->addLayout(line);
            } else {
                layout->addWidget(b);
            }
        }
        // Added after the loop, so the free text stands under the last dust box.
        if (QLatin1String(g.prefix) == QLatin1String("p_")) {
            DBEditPorEgyeb = dbEdit(group, src, QStringLiteral("p_egyebszov"));
            layout->addWidget(DBEditPorEgyeb);
        }
        if (QLatin1String(g.prefix) == QLatin1String("i_")) {
            auto* refs = new QHBoxLayout;
            refs->addWidget(referenceButton(group, QStringLiteral("TFormHelp2"),
                                            QStringLiteral("Pszichoszociális kóroki tényezők hatásának kitett munkavállalók")));
            refs->addWidget(referenceButton(group, QStringLiteral("TFormHelp1"),
                                            QStringLiteral("Fokozott pszichés terheléssel járó tevékenységek")));
            refs->addWidget(referenceButton(group, QStringLiteral("TFormHelp17"),
                                            QStringLiteral("Fokozott pszichés terhelésnek kitett munkavállalók ")));
            refs->addStretch();
            layout->addLayout(refs);
        }
        g.side->addWidget(group);
    }
    left->addStretch();
    right->addStretch();
    PageControl->addTab(TabSheet2, QStringLiteral("Kockázati tényezők"));
}

void TFormDolgozo_Alapstatusz::buildAgentsTab()
{
    db::DataSource* src = &DataSourceDolgozo_Alap;
    TabSheet3 = makePanel(nullptr, "TabSheet3");
    auto* columns = new QHBoxLayout(TabSheet3);
    auto* chemicals = new QGroupBox(QStringLiteral(" Kémiai kóroki tényezők "), TabSheet3);
    auto* chemGrid = new QGridLayout(chemicals);
    chemGrid->setVerticalSpacing(1);
    int i = 0;
    for (const RiskBox& def : ChemicalBoxes()) {
        auto* b = new ui::DbCheckBox(def.caption, chemicals);
        b->setObjectName(QStringLiteral("DBCheckBox_") + def.column);
        b->setDataSource(src);
        b->setDataField(def.column);
        // Both risk tabs fill the same map, so a check box can be found by its column whichever
        // tab it is on.
        RiskChecks.insert(def.column, b);
        // Columns are filled downwards, fifteen boxes each: box 17 goes to row 2 of column 1. Row
        // 15 stays free for the text edit below, which spans two columns and so leaves room for
        // thirty boxes above it.
        chemGrid->addWidget(b, i % 15, i / 15);
        ++i;
    }
    DBEditNovenyv = dbEdit(chemicals, src, QStringLiteral("k_novenyv_szov"));
    chemGrid->addWidget(DBEditNovenyv, 15, 0, 1, 2);
    columns->addWidget(chemicals, 1);

    auto* biological = new QGroupBox(QStringLiteral(" Biológiai kóroki tényezők "), TabSheet3);
    auto* bioLayout = new QVBoxLayout(biological);
    const std::pair<const char*, AgentGroup> groups[] = {{"b_bakterium", AgentGroup::Bacteria},
                                                         {"b_virus", AgentGroup::Viruses},
                                                         {"b_parazita", AgentGroup::Parasites},
                                                         {"b_gomba", AgentGroup::Fungi}};
    for (const auto& [column, group] : groups) {
        const QString name = QLatin1String(column);
        // Each of the four names must have an entry among the risk boxes, since the caption is
        // read straight from the result.
        const RiskBox* def = RiskBoxOf(name);
        auto* b = new ui::DbCheckBox(def->caption, biological);
        b->setObjectName(QStringLiteral("DBCheckBox_") + name);
        b->setDataSource(src);
        b->setDataField(name);
        RiskChecks.insert(name, b);
        bioLayout->addWidget(b);
        for (const QString& suffix : {QStringLiteral("_szov"), QStringLiteral("_szov2"), QStringLiteral("_szov3")}) {
            // Each group offers the same list three times, so up to three agents can be recorded:
            // b_virus has b_virus_szov, b_virus_szov2 and b_virus_szov3.
            auto* combo = dbCombo(biological, src, name + suffix, AgentList(group));
            AgentCombos.insert(name + suffix, combo);
            bioLayout->addWidget(combo);
        }
    }
    bioLayout->addStretch();
    columns->addWidget(biological, 1);
    PageControl->addTab(TabSheet3, QStringLiteral("További kockázati tényezők"));
}

void TFormDolgozo_Alapstatusz::buildOtherTab()
{
    TabSheet4 = makePanel(nullptr, "TabSheet4");
    auto* page = new QVBoxLayout(TabSheet4);
    DBMemoEgyeb = new ui::DbMemo(TabSheet4);
    DBMemoEgyeb->setObjectName(QStringLiteral("DBMemoEgyeb"));
    DBMemoEgyeb->setDataSource(&DataSourceDolgozo_Alap);
    DBMemoEgyeb->setDataField(QStringLiteral("egyeb"));
    page->addWidget(DBMemoEgyeb);
    PageControl->addTab(TabSheet4, QStringLiteral("Egyéb adatok rögzítése"));
}

// --- showing --------------------------------------------------------------------------

void TFormDolgozo_Alapstatusz::FormShow()
{
    core::LocateLoggedInUser(app());
    if (!dm().ZQueryTulajdonos.isActive())
        dm().ZQueryTulajdonos.open();
    // Bound at each showing and not in the constructor, since FormDolgozok may be null; the two
    // labels then stay as they were.
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        for (auto [label, field] : {std::pair{DBInfoLabelNev, "nev"}, std::pair{DBInfoLabelKarton, "kartonszam"}}) {
            label->setDataSource(&employee->DataSourceDolgozo());
            label->setDataField(QLatin1String(field));
        }
    }
    // Patients have no workplace risks.
    const bool patient = app().PatientMode;
    // The pages are hidden, not removed, so the tab indexes stay the same in both modes.
    // NextPageKey has to step over them for that reason.
    PageControl->setTabVisible(1, !patient);
    PageControl->setTabVisible(2, !patient);
    PageControl->setCurrentIndex(0);
    // The base class opens the list here, so the findings can be coloured only afterwards, when
    // there is a row to read.
    TFormSablon02::FormShow();   // the employee's entries, newest first
    ColorFindingCombos();
}

void TFormDolgozo_Alapstatusz::FormClose()
{
    // A row still being edited is given up without a question here, before the base class goes on
    // with closing.
    if (ZQueryDolgozo_Alap.isEditing())
        ZQueryDolgozo_Alap.cancel();
    TFormSablon02::FormClose();
}

void TFormDolgozo_Alapstatusz::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 61}});
}

void TFormDolgozo_Alapstatusz::AfterOpenList()
{
    // Ticking an epidemiological area ticks the epidemiological job as well.
    for (int i = 1; i <= 9; ++i) {
        // Covers be_jarvany_01 to be_jarvany_09; a column the query does not return is passed
        // over.
        db::Field* area = ZQueryDolgozo_Alap.findField(QStringLiteral("be_jarvany_0%1").arg(i));
        if (!area)
            continue;
        area->onChange = [this](db::Field& f) {
            db::Field* job = ZQueryDolgozo_Alap.findField(QStringLiteral("be_jarvany"));
            // Works one way only. Clearing the last area leaves the job ticked, and CheckRecord
            // then refuses the record until an area is ticked or the job is cleared. The job is
            // written only if it is not ticked yet, which spares a needless change.
            if (f.asBool() && job && !job->asBool())
                job->setValue(true);
        };
    }
}

bool TFormDolgozo_Alapstatusz::NextPageKey()
{
    // Without an entry the method still returns true, but the tab does not change.
    if (!ZQueryDolgozo_Alap.isActive() || ZQueryDolgozo_Alap.isEmpty())
        return true;
    int next = PageControl->currentIndex();
    // Goes round at most once and wraps at the end. In patient mode pages 1 and 2 are hidden, so
    // page 0 leads to 3 and 3 leads back to 0. The limit of count() steps ends the loop even if no
    // page is visible.
    for (int step = 0; step < PageControl->count(); ++step) {
        next = (next + 1) % PageControl->count();
        if (PageControl->isTabVisible(next))
            break;
    }
    PageControl->setCurrentIndex(next);
    return true;
}

void TFormDolgozo_Alapstatusz::PreviewReport()
{
    report::preview(Printing->Prepare());
}

bool TFormDolgozo_Alapstatusz::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2)
        PageControl->setCurrentIndex(0);
    // F2 is passed on like every other key, after the first tab has been brought forward, so the
    // base class still sees it.
    return TFormSablon02::onKeyDown(event);
}

// --- finding colours ---------------------------------------------------------------

bool TFormDolgozo_Alapstatusz::IsNormalFinding(const QString& column, const QString& text, bool emptyIsNormal)
{
    // An empty text is judged by where it comes from: in a stored entry it passes as normal, but a
    // combo the user has just emptied counts as a deviation. Only emlo may be empty in both cases.
    if (text.isEmpty())
        return emptyIsNormal || column == QLatin1String("emlo");
    const FindingList* list = FindingListOf(column);
    // A column without a finding list has nothing to deviate from and counts as normal. Otherwise
    // the text must equal one of the list's normal texts exactly.
    return !list || list->normalTexts().contains(text);
}

void TFormDolgozo_Alapstatusz::ColorFindingCombos()
{
    // Works from the field values, not from the combo texts, so it doesn't matter whether the
    // controls have been refreshed yet. Without a row every value is taken as empty and all combos
    // get the window colour.
    const bool hasRow = ZQueryDolgozo_Alap.isActive() && !ZQueryDolgozo_Alap.isEmpty();
    for (auto it = FindingCombos.cbegin(); it != FindingCombos.cend(); ++it) {
        const db::Field* f = hasRow ? ZQueryDolgozo_Alap.findField(it.key()) : nullptr;
        const bool normal = IsNormalFinding(it.key(), f ? f->asString() : QString(), true);
        ui::setBackground(it.value(), normal ? ui::clWindow : DeviationColor);
    }
}

void TFormDolgozo_Alapstatusz::ColorFindingCombo(const QString& column)
{
    // The counterpart for a change made by the user: the choice is read from the combo itself,
    // since the field need not hold it yet.
    ui::DbComboBox* combo = FindingCombos.value(column);
    if (combo)
        ui::setBackground(combo, IsNormalFinding(column, combo->currentText(), false) ? ui::clWindow : DeviationColor);
}

// --- insert, copy, post ---------------------------------------------------------------

void TFormDolgozo_Alapstatusz::copyFrom(const db::DataSet& source, const QStringList& except)
{
    // Goes through the target's columns and matches them by name; a column the source lacks keeps
    // its value. A null in the source is copied as well and so overwrites a default set earlier.
    // Names in except are compared without regard to case.
    for (int i = 0; i < ZQueryDolgozo_Alap.fieldCount(); ++i) {
        db::Field& f = ZQueryDolgozo_Alap.field(i);
        if (except.contains(f.name(), Qt::CaseInsensitive))
            continue;
        if (const db::Field* from = source.findField(f.name()))
            f.setValue(from->value());
    }
}

void TFormDolgozo_Alapstatusz::SetInsertDefaults()
{
    // The order of the steps counts: fixed defaults first, the previous entry over them, then the
    // employee's present employer and site and today's date over that copy. Moved ahead of the
    // copy, the last two would be overwritten with old values.
    db::Query& q = ZQueryDolgozo_Alap;
    PageControl->setCurrentIndex(0);
    // The normal findings (colour vision stays empty).
    for (const FindingList& f : FindingLists())
        if (f.column != QLatin1String("szem_szinlatas"))
            q.fieldByName(f.column).setValue(f.items.first());
    // The number the entry would get now; the post takes the final one.
    const QDate today = QDate::currentDate();
    q.fieldByName(QStringLiteral("naploszam")).setValue(FormatJournalNumber(today, PeekJournalCounter(dm().ZConnection, today)));

    // A new visit starts from the employee's previous one.
    db::Query newest(&dm().ZConnection);
    newest.readOnly = true;
    // The key as second sort column picks the later of several entries made on the same day.
    newest.setSql(QStringLiteral("select *\nfrom dolgozo_alap\nwhere (dolgozo_alap_dkod=:dkod)\n"
                                 "order by datum_kelt desc, dolgozo_alap_kod desc\nlimit 1"));
    // The new row must already carry its employee when this hook runs, as the previous entry is
    // looked up by it.
    newest.setParam(QStringLiteral("dkod"), q.fieldByName(QStringLiteral("dolgozo_alap_dkod")).value());
    newest.open();
    // On a first visit the defaults stand. Otherwise the new row keeps its own key, the number
    // just worked out and its kind of examination; kiegeszites is left out because the list query
    // computes it.
    if (!newest.isEmpty())
        copyFrom(newest, {QStringLiteral("dolgozo_alap_kod"), QStringLiteral("naploszam"), QStringLiteral("vizsgalatfajta"),
                          QStringLiteral("kiegeszites")});
    UseEmployeesEmployerAndSite();
    q.fieldByName(QStringLiteral("datum_kelt")).setValue(today);
    ColorFindingCombos();
}

void TFormDolgozo_Alapstatusz::UseEmployeesEmployerAndSite()
{
    // The visit belongs where the employee works now: an employee moved to
    // another employer or site since the previous entry is filed there.
    db::Query& q = ZQueryDolgozo_Alap;
    db::Query employee(&dm().ZConnection);
    employee.readOnly = true;
    employee.setSql(QStringLiteral("select dolgozo_pkod, dolgozo_tkod\nfrom dolgozo\nwhere (dolgozo_kod=:dkod)"));
    employee.setParam(QStringLiteral("dkod"), q.fieldByName(QStringLiteral("dolgozo_alap_dkod")).value());
    employee.open();
    if (employee.isEmpty())
        return;
    for (auto [own, from] : {std::pair{"dolgozo_alap_pkod", "dolgozo_pkod"}, std::pair{"dolgozo_alap_tkod", "dolgozo_tkod"}}) {
        const db::Field& value = employee.fieldByName(QLatin1String(from));
        // An employee without an employer or site does not blank the value copied from the
        // previous entry. If the employee's row is not found, both values stay as they are.
        if (!value.isNull())
            q.fieldByName(QLatin1String(own)).setValue(value.value());
    }
}

void TFormDolgozo_Alapstatusz::SpeedButtonMasolasClick()
{
    db::Query& q = ZQueryDolgozo_Alap;
    if (!q.isActive() || q.isEmpty())
        return;
    // Both values are kept before InsertRecord moves the query off the chosen entry; afterwards
    // they could no longer be read from it.
    const QVariant key = q.fieldByName(QStringLiteral("dolgozo_alap_kod")).value();
    const QVariant employee = q.fieldByName(QStringLiteral("dolgozo_alap_dkod")).value();
    InsertRecord();
    if (q.state() != db::State::Insert)
        return;   // the edit guard refused
    // Kept aside because the copy below does not except naploszam and would bring in the old
    // entry's number. It is put back after the copy.
    const QVariant number = q.fieldByName(QStringLiteral("naploszam")).value();
    db::Query source(&dm().ZConnection);
    source.readOnly = true;
    // The chosen entry is read again from the database, because the form's query now stands on the
    // new row.
    source.setSql(QStringLiteral("select *\nfrom dolgozo_alap\nwhere (dolgozo_alap_dkod=:dkod) and (dolgozo_alap_kod=:akod)"));
    source.setParam(QStringLiteral("dkod"), employee);
    source.setParam(QStringLiteral("akod"), key);
    source.open();
    // Overwrites what the insert took from the newest entry. Unlike there, the kind of examination
    // is copied too.
    if (!source.isEmpty())
        copyFrom(source, {QStringLiteral("dolgozo_alap_kod"), QStringLiteral("kiegeszites")});
    UseEmployeesEmployerAndSite();
    // The weight and the index made from it are emptied while the height is kept, so a new index
    // needs just the new weight. The copied date is replaced with today below.
    q.fieldByName(QStringLiteral("testsuly")).clear();
    q.fieldByName(QStringLiteral("bmi")).clear();
    q.fieldByName(QStringLiteral("naploszam")).setValue(number);
    q.fieldByName(QStringLiteral("datum_kelt")).setValue(QDate::currentDate());
    ColorFindingCombos();
}

// Returns whether a post may go on. Only a height or weight that is no number gives false; a
// missing value, or a height with a point in it, gives true and leaves bmi as it was.
bool TFormDolgozo_Alapstatusz::applyBmi()
{
    db::Query& q = ZQueryDolgozo_Alap;
    const BmiResult r = ComputeBmi(q.fieldByName(QStringLiteral("magassag")).asString(),
                                   q.fieldByName(QStringLiteral("testsuly")).asString());
    switch (r.outcome) {
    case BmiResult::Outcome::Skipped:
        return true;
    case BmiResult::Outcome::NotCentimetres:
        // Only a notice: the record can still be posted, without a new index.
        ui::Dialogs::message(r.text);
        return true;
    case BmiResult::Outcome::NotANumber:
        ui::Dialogs::messageBox(r.text, QString(), ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Error);
        return false;
    case BmiResult::Outcome::Computed:
        break;
    }
    db::Field& bmi = q.fieldByName(QStringLiteral("bmi"));
    // When the row is being edited, the value is only set in the field and is stored or dropped
    // together with the rest of the entry. Starting a transaction here would clash with the post
    // that called CheckRecord.
    if (q.isEditing()) {
        bmi.setValue(r.text);
        return true;
    }
    // Shown entry: stored at once.
    db::Connection* conn = q.connection();
    // Stands before the try, so that a transaction which could not be started is not rolled back.
    // On any later failure the rollback runs and the error goes on to the caller.
    conn->startTransaction();
    try {
        q.edit();
        bmi.setValue(r.text);
        q.post();
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    return true;
}

void TFormDolgozo_Alapstatusz::SpeedButtonBMIClick()
{
    DBEditVernyomas->setFocus();
    db::Query& q = ZQueryDolgozo_Alap;
    // An empty query is let through while it is being edited, because the employee's first entry
    // may still count as empty until it is posted.
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return;
    // Brings text still sitting in the controls into the fields, since applyBmi reads height and
    // weight from the fields and not from the edits.
    q.updateRecord();
    applyBmi();
}

bool TFormDolgozo_Alapstatusz::CheckRecord()
{
    db::Query& q = ZQueryDolgozo_Alap;
    // A ticked epidemiological job needs at least one of the nine areas. The search stops at the
    // first ticked one, and the areas are not looked at when the job is not ticked.
    if (q.fieldByName(QStringLiteral("be_jarvany")).asBool()) {
        bool anyArea = false;
        for (int i = 1; i <= 9 && !anyArea; ++i)
            anyArea = q.fieldByName(QStringLiteral("be_jarvany_0%1").arg(i)).asBool();
        if (!anyArea) {
            ui::Dialogs::messageBox(QStringLiteral("Legalább egy járványügyi érdekből kiemelt terület legyen bejelölve!"),
                                    WarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            return false;
        }
    }
    // Comes last, so the index is computed only for a record that passed the check above, and an
    // unreadable height or weight still stops the post.
    return applyBmi();
}

void TFormDolgozo_Alapstatusz::BeforePostRecord()
{
    db::Query& q = ZQueryDolgozo_Alap;
    // An edited entry keeps the number it got when it was first stored; taking another would use
    // up a number and change the journal.
    if (q.state() != db::State::Insert)
        return;
    // The final number, taken under the owner row's lock inside this post's transaction.
    const QDate today = QDate::currentDate();
    // The result can differ from the number shown so far: if 5 was shown and a colleague posted
    // first, this entry gets 6. The day is read again too, so an entry begun before midnight and
    // posted after it gets a number of the new day.
    const int counter = TakeJournalCounter(dm().ZConnection, today, app().settings.LoginName);
    q.fieldByName(QStringLiteral("naploszam")).setValue(FormatJournalNumber(today, counter));
}

void TFormDolgozo_Alapstatusz::AfterPostRecord(bool inserted)
{
    // The counter was advanced by a direct statement, which the open owner dataset knows nothing
    // of, so it is read again. Editing an entry takes no number and needs no refresh, and an owner
    // row that is being edited is left alone so that its unsaved values are not disturbed.
    if (inserted && dm().ZQueryTulajdonos.isActive() && !dm().ZQueryTulajdonos.isEditing())
        dm().ZQueryTulajdonos.refresh();
}

} // namespace basedata
