/*
 * Gathers examination, vaccination and care records from nine tables into one list and writes that
 * list into a copy of a workbook template. A table of sources drives a single union statement;
 * CollectExaminations runs it and turns the rows into CollectedLine values, consulting the same
 * table to decide how a validity is shown. The form takes the dates and the employer from its
 * controls and replaces the content of RxMemoryData1 with the lines. The export reads that
 * in-memory table alone, so it needs a collection first and reflects the last one, not the dates
 * now standing in the boxes.
 */
#include "registers/naplo_vizsgalatok.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/db/error.h"
#include "platform/office/template_fill.h"
#include "platform/os/desktop.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"
#include "registers/naplo_data.h"
#include "registers/registerlog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace registers {

namespace {

// Gives texts with a closing dot: 5 March 2024 becomes "2024.03.05.". An invalid date gives an
// empty text.
const QString DateFormat = QStringLiteral("yyyy.MM.dd.");

// The nine sources in the order an employee's records are listed: the kind
// text, the validity, the verdict and the doctor of each.
struct Source {
    // The name is also the prefix of the key columns: dolgozo_oltas is read through
    // dolgozo_oltas_kod, dolgozo_oltas_dkod and dolgozo_oltas_pkod, so a new source must follow
    // the same naming.
    const char* table;
    const char* kind;          // a literal text, or the column given
    const char* valid;         // column, or "" for "-"
    const char* verdict;       // column, or "" for "-"
    // True reads the doctor from alairas_nev; false selects null, which ends up as an empty doctor
    // cell.
    bool doctor;
};
// The position counts: entry n is selected with src = n + 1, which sorts the records of an
// employee and leads CollectExaminations back to the entry. Moving an entry changes the listing
// order, and OtherFitness has to move with dolgozo_egyebalk.
const Source Sources[] = {
    {"dolgozo_orvalk", "r.fajta", "datum_ervenyes", "alkalmas", true},
    {"dolgozo_gepalk", "'Gépjármű alkalmasági'", "datum_ervenyes", "alkalmas", true},
    {"dolgozo_lofalk", "'Lőfegyver alkalmassági'", "datum_ervenyes", "alkalmas", true},
    {"dolgozo_foglalkoz", "'Foglalkoztatás'", "datum_ervenyes", "", true},
    {"dolgozo_hajos", "'Belvízi hajós'", "datum_ervenyes", "alkalmas_fedelzet", true},
    {"dolgozo_oltas", "'Oltás'", "", "", false},
    {"dolgozo_ellatas", "'Ellátás'", "", "", false},
    {"dolgozo_bakter", "'Bakteriológia'", "", "", false},
    {"dolgozo_egyebalk", "r.fajta", "datum_ervenyes", "alkalmas", true},
};
// The src number, counted from 1, of the last entry in Sources, dolgozo_egyebalk.
constexpr int OtherFitness = 9;   // listed oldest first

// Builds one select for each source, joins them with union all and wraps the result in the
// employee and employer lookup. The parameters are :szkezd and :szvege, repeated in each select,
// and :pkod, which is present only when onePartner is true.
QString collectionSql(bool onePartner)
{
    QStringList parts;
    int order = 0;
    for (const Source& s : Sources) {
        // Raised before use, so the first source gets src 1 and not 0.
        ++order;
        const QString t = QLatin1String(s.table);
        // The first arg puts the number into %1; the second fills %2 to %6 in one pass. For
        // dolgozo_oltas this gives "select 6 as src", 'Oltás'::text as tipus, null::date as
        // ervenyes, '-'::text as minosites and null::text as orvos. The casts keep the column
        // types alike in all the selects, as union all requires. The kind goes through fromUtf8
        // because the literals hold accented letters.
        parts << QStringLiteral("select %1 as src, r.%2_kod as kod, r.%2_dkod as dkod, r.%2_pkod as pkod, r.datum_kelt, "
                                "r.naploszam, %3::text as tipus, %4 as ervenyes, %5::text as minosites, %6::text as orvos "
                                "from %2 r where r.datum_kelt between :szkezd and :szvege")
                     .arg(order)
                     .arg(t, QString::fromUtf8(s.kind),
                          *s.valid ? QStringLiteral("r.") + QLatin1String(s.valid) : QStringLiteral("null::date"),
                          *s.verdict ? QStringLiteral("r.") + QLatin1String(s.verdict) : QStringLiteral("'-'"),
                          s.doctor ? QStringLiteral("r.alairas_nev") : QStringLiteral("null"));
    }
    // The inner join drops records whose employee is not found under the same employer, while the
    // left join keeps lines without a partner row and leaves their partner name null. Within one
    // source the newest record comes first. For src 9 the case expression yields the date and
    // sorts it ascending before the descending key is reached; for the other sources it is null
    // and decides nothing. Records of January and March are thus listed March, January for src 1
    // but January, March for src 9. Employees are sorted by name only when a single employer is
    // asked for.
    return QStringLiteral("select p.nev as partner_nev, d.nev, d.datum_szuletes, d.taj, x.src, x.tipus, x.datum_kelt, "
                          "x.ervenyes, x.minosites, x.orvos\n"
                          "from (%1) x\n"
                          "join dolgozo d on d.dolgozo_kod = x.dkod and d.dolgozo_pkod = x.pkod\n"
                          "left join partner p on p.partner_kod = d.dolgozo_pkod\n"
                          "%2\n"
                          "order by %3d.dolgozo_kod, x.src, case when x.src = %4 then x.datum_kelt end, "
                          "x.datum_kelt desc, x.naploszam, x.kod")
        .arg(parts.join(QStringLiteral("\nunion all\n")),
             onePartner ? QStringLiteral("where d.dolgozo_pkod = :pkod") : QString(),
             onePartner ? QStringLiteral("d.nev, ") : QString())
        .arg(OtherFitness);
}

// The object name is set apart from the title, so the box can be found by name whatever its
// caption says.
QGroupBox* group(const QString& title, const char* name, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// Word wrap lets a long caption break into lines instead of forcing its column wide.
QLabel* wrapLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Runs the union statement in a read-only transaction and converts each row in the order the
// statement gives. A failure rolls back and is thrown on to the caller, so no partial list is
// returned. An empty period gives an empty vector.
std::vector<CollectedLine> CollectExaminations(db::Connection& c, const QDate& first, const QDate& last,
                                               qint64 partnerKod)
{
    db::Query q(&c);
    q.readOnly = true;
    q.setSql(collectionSql(partnerKod != 0));
    q.setParam(QStringLiteral("szkezd"), first);
    q.setParam(QStringLiteral("szvege"), last);
    // The statement contains :pkod only in the one-employer form, so the parameter is set under
    // the same condition that was passed to collectionSql.
    if (partnerKod != 0)
        q.setParam(QStringLiteral("pkod"), partnerKod);
    c.startReadOnlyTransaction();
    try {
        q.open();
        // The transaction ends before the rows are read; the loop below works from what q holds
        // after open.
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    std::vector<CollectedLine> lines;
    lines.reserve(size_t(q.recordCount()));
    // Maps the nine values of a line to result columns and skips column 4, src, which is read
    // separately. So v(4) is column 5, the kind, and v(8) is column 9, the doctor.
    const int cols[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
    for (int i = 0; i < q.recordCount(); ++i) {
        auto v = [&](int col) { return q.valueAt(i, cols[col]); };
        CollectedLine l;
        l.partner = v(0).toString();
        l.employee = v(1).toString();
        l.birth = v(2).toDate();
        l.taj = v(3).toString();
        l.kind = v(4).toString();
        l.date = v(5).toDate();
        const int src = q.valueAt(i, 4).toInt();
        // Tells the two empty cases apart. A source without a validity column, such as
        // dolgozo_oltas (src 6, Sources[5]), shows "-"; a source that has the column but holds
        // null in this row shows an empty text, since an invalid date formats to nothing.
        const bool hasValidity = *Sources[src - 1].valid;
        l.validUntil = hasValidity ? v(6).toDate().toString(DateFormat) : QStringLiteral("-");
        l.verdict = v(7).toString();
        l.doctor = v(8).toString();
        lines.push_back(std::move(l));
    }
    return lines;
}

// Defines the in-memory table, builds the controls above the list and connects the signals last.
// Because the radio buttons get their first state before the connections exist, no handler runs
// here, and the matching visibility is set by hand or in FormShow.
TFormNaplo_Vizsgalatok::TFormNaplo_Vizsgalatok(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryPartner(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormNaplo_Vizsgalatok"));
    setWindowTitle(QStringLiteral("Vizsgálatok gyüjtése"));

    // The in-memory list; every text as wide as the column it comes from.
    RxMemoryData1.addField(QStringLiteral("kod"), db::FieldType::Integer);
    RxMemoryData1.addField(QStringLiteral("partner_nev"), db::FieldType::Text, 80);
    RxMemoryData1.addField(QStringLiteral("dolgozo_nev"), db::FieldType::Text, 50);
    RxMemoryData1.addField(QStringLiteral("dolgozo_datum_szuletes"), db::FieldType::Date);
    RxMemoryData1.addField(QStringLiteral("dolgozo_taj"), db::FieldType::Text, 20);
    RxMemoryData1.addField(QStringLiteral("vizsgalat_tipusa"), db::FieldType::Text, 60);
    RxMemoryData1.addField(QStringLiteral("vizsgalat_datum"), db::FieldType::Date);
    // Text and not Date, because the column holds either a formatted day or "-".
    RxMemoryData1.addField(QStringLiteral("vizsgalat_datum_ervenyes"), db::FieldType::Text, 30);
    RxMemoryData1.addField(QStringLiteral("vizsgalat_minosites"), db::FieldType::Text, 60);
    RxMemoryData1.addField(QStringLiteral("vizsgalat_orvos"), db::FieldType::Text, 45);
    // The key is the running number ButtonNaploClick assigns; it has no link to a key in the
    // database.
    RxMemoryData1.setKeyField(QStringLiteral("kod"));
    ZQueryPartner.readOnly = true;
    ZQueryPartner.setSql(QStringLiteral("select partner_kod, nev\nfrom partner\norder by nev"));

    auto* top = makePanel(PanelClient, "PanelFelso");
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    // Each pair of radio buttons has its own group box as parent. Qt makes radio buttons of one
    // parent exclude each other, so with a common parent the day/period choice and the employer
    // choice would clear one another.
    auto* mode = group(QStringLiteral(" Dátumok beállítása "), "GroupBox1", top);
    auto* modeLayout = new QVBoxLayout(mode);
    RadioButton1 = new QRadioButton(QStringLiteral("Adott nap lekérdezése"), mode);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Adott időszak lekérdezése (tól - ig)"), mode);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    modeLayout->addWidget(RadioButton1);
    modeLayout->addWidget(RadioButton2);
    left->addWidget(mode);
    auto* partners = group(QStringLiteral(" Partnerek "), "GroupBoxPartnerek", top);
    auto* partnerLayout = new QVBoxLayout(partners);
    RadioButton3 = new QRadioButton(QStringLiteral("Minden partner"), partners);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4 = new QRadioButton(QStringLiteral("Adott partner"), partners);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton3->setChecked(true);
    partnerLayout->addWidget(RadioButton3);
    partnerLayout->addWidget(RadioButton4);
    left->addWidget(partners);
    left->addStretch();
    row->addLayout(left);

    auto* dates = new QVBoxLayout;
    GroupBoxNap = group(QStringLiteral(" Dátumok "), "GroupBoxNap", top);
    auto* day = new QVBoxLayout(GroupBoxNap);
    DateEditNap = new ui::DbDateEdit(GroupBoxNap);
    DateEditNap->setObjectName(QStringLiteral("DateEditNap"));
    day->addWidget(wrapLabel(QStringLiteral("Lekérdezésre kerülő nap időpontja (az aktuális nap) :"), GroupBoxNap));
    day->addWidget(DateEditNap);
    GroupBoxIdoszak = group(QStringLiteral(" Dátumok "), "GroupBoxIdoszak", top);
    auto* per = new QVBoxLayout(GroupBoxIdoszak);
    DateEditKezd = new ui::DbDateEdit(GroupBoxIdoszak);
    DateEditKezd->setObjectName(QStringLiteral("DateEditKezd"));
    DateEditVeg = new ui::DbDateEdit(GroupBoxIdoszak);
    DateEditVeg->setObjectName(QStringLiteral("DateEditVeg"));
    per->addWidget(wrapLabel(QStringLiteral("Lekérdezés kezdeti időpontja (az aktuális év első napja):"), GroupBoxIdoszak));
    per->addWidget(DateEditKezd);
    per->addWidget(wrapLabel(QStringLiteral("Lekérdezés befejező időpontja (az aktuális nap) :"), GroupBoxIdoszak));
    per->addWidget(DateEditVeg);
    // Wide enough for a full date in the current font, plus 40 pixels for the rest of the control.
    for (ui::DbDateEdit* e : {DateEditNap, DateEditKezd, DateEditVeg})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00.")) + 40);
    // Matches RadioButton1, which was checked before its handler was connected.
    GroupBoxIdoszak->hide();
    dates->addWidget(GroupBoxNap);
    dates->addWidget(GroupBoxIdoszak);
    dates->addStretch();
    row->addLayout(dates, 1);

    auto* partnerColumn = new QVBoxLayout;
    LabelPartner = new QLabel(QStringLiteral("Kiválasztandó Partner:"), top);
    DBGridPartner = new ui::DbGrid(top);
    DBGridPartner->setObjectName(QStringLiteral("DBGridPartner"));
    DBGridPartner->setDataSource(&DataSourcePartner);
    DBGridPartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"), 260);
    DBGridPartner->setMaximumHeight(150);
    partnerColumn->addWidget(LabelPartner);
    partnerColumn->addWidget(DBGridPartner);
    partnerColumn->addStretch();
    row->addLayout(partnerColumn, 1);

    auto* progress = new QGridLayout;
    // Adds a caption and its bar as one row of the grid and returns the bar, so the caller keeps
    // only the pointer it needs.
    auto bar = [&](const char* name, const QString& caption, int at) {
        auto* b = new QProgressBar(top);
        b->setObjectName(QLatin1String(name));
        b->setTextVisible(false);
        b->setMinimumWidth(160);
        b->setMaximumHeight(16);
        progress->addWidget(new QLabel(caption, top), at, 0);
        progress->addWidget(b, at, 1);
        return b;
    };
    ProgressBar1 = bar("ProgressBar1", QStringLiteral("Fő lekérdezési folyamat:"), 0);
    ProgressBar2 = bar("ProgressBar2", QStringLiteral("Alfolyamat:"), 1);
    ProgressBar3 = bar("ProgressBar3", QStringLiteral("Előkészítés:"), 2);
    ButtonNaplo = new QPushButton(QStringLiteral("Vizsgálatok adatgyűjtés indítása"), top);
    ButtonNaplo->setObjectName(QStringLiteral("ButtonNaplo"));
    SpeedButton36 = new QPushButton(QStringLiteral("Exportálás Excel állományba"), top);
    SpeedButton36->setObjectName(QStringLiteral("SpeedButton36"));
    progress->addWidget(ButtonNaplo, 3, 0, 1, 2);
    progress->addWidget(SpeedButton36, 4, 0, 1, 2);
    progress->setRowStretch(5, 1);
    row->addLayout(progress);
    // Position 0 puts the controls above the template's own content in the column.
    m_column->insertWidget(0, top);

    // The navigator and the row-limit strip of the template are not used.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButtonInsert), static_cast<QWidget*>(SpeedButtonPost),
                       static_cast<QWidget*>(SpeedButtonDelete), static_cast<QWidget*>(SpeedButtonPrint),
                       static_cast<QWidget*>(SpeedButtonCancel), static_cast<QWidget*>(SpeedButton_Refresh), static_cast<QWidget*>(SpeedButtonHelp), PanelAlap, DBNavPanel,
                       Panel_SzuresSav})
        w->hide();
    // Switches the template's paging off, to go with the hidden row-limit strip. The grid is then
    // pointed at the in-memory table.
    List.paging = {};
    DBGrid->setDataSource(&DataSourceLista);
    DBGrid->addColumn(QStringLiteral("partner_nev"), QStringLiteral("Partner"), 180);
    DBGrid->addColumn(QStringLiteral("dolgozo_nev"), QStringLiteral("Dolgozó"), 160);
    DBGrid->addColumn(QStringLiteral("dolgozo_datum_szuletes"), QStringLiteral("Születési dátum"));
    DBGrid->addColumn(QStringLiteral("dolgozo_taj"), QStringLiteral("TAJ"));
    DBGrid->addColumn(QStringLiteral("vizsgalat_tipusa"), QStringLiteral("Vizsgálat"), 150);
    DBGrid->addColumn(QStringLiteral("vizsgalat_datum"), QStringLiteral("Vizsgálat dátuma"));
    DBGrid->addColumn(QStringLiteral("vizsgalat_datum_ervenyes"), QStringLiteral("Érvényes"));
    DBGrid->addColumn(QStringLiteral("vizsgalat_minosites"), QStringLiteral("Minősítése"), 150);
    DBGrid->addColumn(QStringLiteral("vizsgalat_orvos"), QStringLiteral("Vizsgáló orvos"), 150);

    // toggled fires for the button being unchecked as well, so the test lets only the newly chosen
    // button's handler run. Without it both handlers would run and the visible group would depend
    // on their order.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton3Click(); });
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton4Click(); });
    connect(ButtonNaplo, &QPushButton::clicked, this, [this] { core::Guarded([this] { ButtonNaploClick(); }); });
    connect(SpeedButton36, &QPushButton::clicked, this, [this] { core::Guarded([this] { SpeedButton36Click(); }); });
}

TFormNaplo_Vizsgalatok::~TFormNaplo_Vizsgalatok() = default;

// Prepares the form for each showing: the employer list is read again and the employer choice goes
// back to all. The day/period choice is not touched, so a period chosen earlier stays selected
// with its dates.
void TFormNaplo_Vizsgalatok::FormShow()
{
    TFormSablon02::FormShow();
    // An already open table is left as it is, and with it the lines collected earlier.
    if (!RxMemoryData1.isActive())
        RxMemoryData1.open();
    ZQueryPartner.close();
    ZQueryPartner.open();
    ShowDate(DateEditNap, QDate::currentDate());
    RadioButton3->setChecked(true);
    // Called directly because setChecked emits nothing when the button is already checked, as on
    // the first showing; the partner list would then stay visible.
    RadioButton3Click();
}

void TFormNaplo_Vizsgalatok::FormClose()
{
    TFormSablon02::FormClose();
    ZQueryPartner.close();
}

// Puts today's date back each time the mode is chosen, so a day typed before is lost after
// switching to the period and back.
void TFormNaplo_Vizsgalatok::RadioButton1Click()
{
    GroupBoxIdoszak->hide();
    GroupBoxNap->show();
    ShowDate(DateEditNap, QDate::currentDate());
}

// Proposes the span from 1 January to today: on 14 May 2024 that is 2024.01.01. to 2024.05.14.
// Switching modes overwrites dates typed earlier.
void TFormNaplo_Vizsgalatok::RadioButton2Click()
{
    GroupBoxNap->hide();
    GroupBoxIdoszak->show();
    const QDate today = QDate::currentDate();
    ShowDate(DateEditKezd, QDate(today.year(), 1, 1));
    ShowDate(DateEditVeg, today);
}

// Hides only the controls. The query stays open and keeps its current row, which is why
// ButtonNaploClick looks at RadioButton4 before using it.
void TFormNaplo_Vizsgalatok::RadioButton3Click()
{
    LabelPartner->hide();
    DBGridPartner->hide();
}

void TFormNaplo_Vizsgalatok::RadioButton4Click()
{
    LabelPartner->show();
    DBGridPartner->show();
}

// Checks the input, empties the list, collects and then loads the lines. Wrong dates or a missing
// employer row return before the list is touched, but after a database error it stays empty, since
// it is cleared before the collection begins.
bool TFormNaplo_Vizsgalatok::ButtonNaploClick()
{
    const bool period = RadioButton2->isChecked();
    const QDate first = period ? DateEditKezd->date() : DateEditNap->date();
    // In single-day mode both limits are the same date, and the inclusive "between" of the
    // statement then selects exactly that day.
    const QDate last = period ? DateEditVeg->date() : DateEditNap->date();
    const QString wrong = CheckPeriod(first, last);
    if (!wrong.isEmpty()) {
        ui::Dialogs::message(wrong);
        return false;
    }
    // 0 asks CollectExaminations for all employers; otherwise it is the key of the row current in
    // the partner grid.
    qint64 partner = 0;
    if (RadioButton4->isChecked()) {
        if (!ZQueryPartner.isActive() || ZQueryPartner.isEmpty())
            return false;
        partner = ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).asInteger();
    }
    ui::WaitCursor wait;
    ProgressBar3->setValue(0);
    RxMemoryData1.emptyTable();
    std::vector<CollectedLine> lines;
    try {
        lines = CollectExaminations(dm().ZConnection, first, last, partner);
    } catch (const db::Error& e) {
        ui::Dialogs::message(e.message());
        return false;
    }
    std::vector<db::Row> rows;
    rows.reserve(lines.size());
    int kod = 0;
    // At least 1, because a QProgressBar with minimum and maximum both 0 switches to its busy
    // display.
    ProgressBar1->setMaximum(qMax<int>(1, int(lines.size())));
    for (const CollectedLine& l : lines) {
        // The values must follow the order of the addField calls in the constructor, as they carry
        // no names. Keys run from 1, and an invalid date is stored as a null value.
        rows.push_back({++kod, l.partner, l.employee, l.birth.isValid() ? QVariant(l.birth) : QVariant(), l.taj, l.kind,
                        l.date.isValid() ? QVariant(l.date) : QVariant(), l.validUntil, l.verdict, l.doctor});
    }
    // The rows are handed over while the table is closed, and the open that follows makes them the
    // content of the list.
    RxMemoryData1.close();
    RxMemoryData1.setOpenRows(std::move(rows));
    RxMemoryData1.open();
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->setValue(0);
    return true;
}

// Returns display texts, not raw values, in the fixed order of the list below; that order decides
// the workbook columns. The key and the doctor are left out. A closed table gives no rows.
QVector<QStringList> TFormNaplo_Vizsgalatok::ExportRows() const
{
    QVector<QStringList> rows;
    const int n = RxMemoryData1.isActive() ? RxMemoryData1.recordCount() : 0;
    rows.reserve(n);
    const QStringList fields{QStringLiteral("partner_nev"), QStringLiteral("dolgozo_nev"),
                             QStringLiteral("dolgozo_datum_szuletes"), QStringLiteral("dolgozo_taj"),
                             QStringLiteral("vizsgalat_tipusa"), QStringLiteral("vizsgalat_datum"),
                             QStringLiteral("vizsgalat_datum_ervenyes"), QStringLiteral("vizsgalat_minosites")};
    // The field positions are looked up once here instead of for each row.
    QVector<int> index;
    for (const QString& f : fields)
        index << RxMemoryData1.fieldNames().indexOf(f);
    for (int r = 0; r < n; ++r) {
        QStringList cells;
        for (int i : index)
            cells << RxMemoryData1.displayTextAt(r, i);
        rows << cells;
    }
    return rows;
}

// Writes the list into a new workbook and opens it. An empty list, an unreadable template, a
// cancelled dialog or a failed write returns an empty string; cancelling is the only one of these
// without a message.
QString TFormNaplo_Vizsgalatok::SpeedButton36Click()
{
    if (!RxMemoryData1.isActive() || RxMemoryData1.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("A lekérdezés táblája üres!"));
        return {};
    }
    const QString missing = QStringLiteral("Hiányzik a KAPRO_forgalmiadatok.xlsx fálj!");
    const QString templatePath = app().settings.ExePath + CollectionTemplate;
    // A template that cannot be read is refused before the user names a file.
    try {
        office::activeSheet(templatePath);
    } catch (const office::Error&) {
        ui::Dialogs::message(missing);
        return {};
    }
    QString target = ui::Dialogs::saveFileName(QStringLiteral("Vizsgálatok mentése Excel állományba"),
                                                QDir::homePath() + QStringLiteral("/forgalmiadatok.xlsx"),
                                                QStringLiteral("Excel munkafüzet (*.xlsx)|*.xlsx"));
    if (target.isEmpty())
        return {};
    // "adat" becomes "adat.xlsx", while "adat.XLSX" is kept, as the comparison ignores case.
    if (!target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        target += QStringLiteral(".xlsx");
    try {
        // Lives inside the try block, so it is destroyed before a handler below opens its message.
        ui::WaitCursor wait;
        office::TemplateFill fill;
        fill.firstRow = 1;
        fill.format.fontSize = 8;
        fill.format.align = office::Align::Center;
        fill.format.valign = office::VAlign::Center;
        office::fillTemplate(templatePath, target, ExportRows(), fill);
    } catch (const office::TemplateError&) {
        ui::Dialogs::message(missing);
        return {};
    } catch (const office::Error& e) {
        ui::Dialogs::message(QString::fromUtf8(e.what()));
        return {};
    }
    os::openWithDesktop(QUrl::fromLocalFile(target));
    return target;
}

} // namespace registers
