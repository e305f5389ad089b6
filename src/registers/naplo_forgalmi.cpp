/*
 * Supplies the traffic log's own parts to the shared log form: its texts, its list columns, two
 * print layouts and the call that rebuilds the rows. The constructor builds both layouts once, and
 * the later steps only change the text and visibility of elements whose addresses it kept. The
 * table from TrafficCounters() drives the grid columns, the printed headings and the printed cells
 * alike, so its order decides all three. On paper, each row's code selects between the worker's
 * identity cells and a total label.
 */
#include "registers/naplo_forgalmi.h"

#include "core/app.h"
#include "core/dm.h"
#include "platform/ui/db_grid.h"

namespace registers {

namespace {

// A free function, because its result is an argument of the base constructor and so is needed
// before any member of the form exists.
TFormRegisterLog::Texts logTexts()
{
    TFormRegisterLog::Texts t;
    // The same table that GenerateTrafficLog rebuilds; the two must stay in step, or the form
    // would list something other than what it generated.
    t.table = QStringLiteral("naplo_forgalmi");
    t.caption = QStringLiteral("Forgalmi napló");
    t.generate = QStringLiteral("Forgalmi napló adatgyűjtés indítása");
    t.dayLabel = QStringLiteral("Lekérdezésre kerülő nap időpontja (alaphelyzetben az aktuális nap) :");
    t.startLabel = QStringLiteral("Lekérdezés kezdeti időpontja (alaphelyzetben az aktuális év első napja):");
    t.endLabel = QStringLiteral("Lekérdezés befejező időpontja (alaphelyzetben az aktuális nap) :");
    t.printList = QStringLiteral("Forgalmi napló nyomtatása <F6>");
    t.printCover = QStringLiteral("Előlap nyomtatása a Forgalmi naplóhoz <F7> ");
    t.coverTitle = QStringLiteral("Forgalmi napló");
    t.excelButton = true;
    return t;
}

// Millimetres of the list's columns (A4 landscape, 277 mm between the margins).
constexpr double SorszamX = 0, PartnerX = 12, NevX = 32, CountersX = 77;
// The counters share the 200 mm left of the 277 mm after the identity cells: 200 / 39 is about
// 5.13 mm each. Another counter narrows every column instead of running off the page.
constexpr double CounterW = 200.0 / TrafficCounterCount;

} // namespace

TFormNaplo_Forgalmi::TFormNaplo_Forgalmi(core::App& app, QWidget* parent) : TFormRegisterLog(app, logTexts(), parent)
{
    setObjectName(QStringLiteral("FormNaplo_Forgalmi"));
    QVector<core::ListField> fields{
        {QStringLiteral("naplo_forgalmi_kod"), {}, false, false},
        {QStringLiteral("naplo_forgalmi_userkod"), {}, false, false},
        {QStringLiteral("datum_nap"), QStringLiteral("Kelt")},
        {QStringLiteral("vallalatikod"), QStringLiteral("Vállalatikód")},
        {QStringLiteral("sorszam"), {}, false, false},
        {QStringLiteral("dolgozo_nev"), QStringLiteral("név")},
        {QStringLiteral("dolgozo_datum_szul"), QStringLiteral("Születési idő")},
        {QStringLiteral("naploszam"), QStringLiteral("Naplószám")},
    };
    // Columns without a label of their own carry their printed heading.
    for (const TrafficCounter& c : TrafficCounters())
        fields.push_back({QLatin1String(c.column),
                          QString::fromUtf8(*c.gridLabel ? c.gridLabel : c.printed)});
    for (const char* audit : {"c_userid", "c_date", "c_time", "m_userid", "m_date", "m_time"})
        fields.push_back({QLatin1String(audit), {}, false, false});
    // Editing is off; the next generation deletes the user's rows, so a change made by hand would
    // not last.
    SetUpList({.query = &ZQueryNaplo, .source = &DataSourceNaplo, .fields = fields, .editable = false,
               .enterEdits = false, .defaultEmployee = false, .defaultEmployerAndSite = false});
    buildList();
    buildCoverPage();
    // The owner block in a framed box at the bottom left.
    const report::Font n = report::arial(10);
    // Element 0 of m_owner is the frame and elements 1 to 7 are the text lines; FillCoverPage
    // relies on this order.
    m_owner.push_back(&m_coverTitle->addRect({0, 108, 110, 40}));
    const char* names[] = {"QRLabelNev", "QRLabelTelepules", "QRLabelCim", "QRLabelTelefon",
                           "QRLabelAdoszam", "QRLabelBankszamla", "QRLabelCegjegyzek"};
    // The last line starts at 110 + 6 * 5.2 = 141.2 mm and ends at 146.2, just inside the frame's
    // lower edge at 148. An eighth line would cross it.
    for (int i = 0; i < 7; ++i) {
        report::Element& e = m_coverTitle->addText({}, {3, 110 + i * 5.2, 104, 5}, i == 0 ? report::arial(10, report::Bold) : n);
        e.name = QLatin1String(names[i]);
        m_owner.push_back(&e);
    }
}

// Nothing is caught here, so a db::Error from the generation reaches the caller.
int TFormNaplo_Forgalmi::Generate(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                                  const LogProgress& progress)
{
    return GenerateTrafficLog(c, owner, period, progress);
}

// Fills the owner block from a single row of tulajdonos. When forgalminaplo is false or null, or
// the table is empty, the frame and all its lines are hidden together.
void TFormNaplo_Forgalmi::FillCoverPage()
{
    db::Query q(&dm().ZConnection);
    q.readOnly = true;
    q.setSql(QStringLiteral("select nev, isz, telepules, cim, telefon, adoszam, bankszamla, cegjegyzek, "
                            "coalesce(forgalminaplo, false) as forgalminaplo\nfrom tulajdonos\nlimit 1"));
    q.open();
    const bool shown = !q.isEmpty() && q.fieldByName(QStringLiteral("forgalminaplo")).asBool();
    // Gives an empty text when there is no owner row, so the lines below can be put together
    // without testing for it each time.
    auto v = [&q](const char* f) { return q.isEmpty() ? QString() : q.fieldByName(QLatin1String(f)).asString(); };
    // Same order and number as the names in the constructor. Trimming the second line drops the
    // joining space when the postcode or the town is empty.
    const QString lines[] = {v("nev"),
                             (v("isz") + QLatin1Char(' ') + v("telepules")).trimmed(),
                             v("cim"),
                             QStringLiteral("Telefon: ") + v("telefon"),
                             QStringLiteral("Adószám: ") + v("adoszam"),
                             QStringLiteral("Banksz.: ") + v("bankszamla"),
                             QStringLiteral("Cégjegyzék: ") + v("cegjegyzek")};
    // The frame has no text, hence the shift by one: m_owner[1] takes lines[0]. More than eight
    // elements in m_owner would read past the end of lines.
    for (size_t i = 0; i < m_owner.size(); ++i) {
        m_owner[i]->visible = shown;
        if (i > 0)
            m_owner[i]->text = lines[i - 1];
    }
}

// Lays out the printed list. Headings and row cells take their x positions from the same
// constants, which keeps them aligned; a column moved in one band has to move in the other.
void TFormNaplo_Forgalmi::buildList()
{
    report::Report& r = QuickRep1;
    r.page.orientation = report::Orientation::Landscape;
    r.title = QStringLiteral("FORGALMI NAPLÓ");
    const double w = r.page.bandWidth();
    r.addBand(report::BandKind::Title, 10)
        .addText(QStringLiteral("FORGALMI NAPLÓ"), {0, 1, w, 8}, report::arial(14, report::Bold), Qt::AlignCenter);

    // Column headings: the identity cells, then the counters' headings
    // written vertically under their group headings.
    constexpr double GroupH = 9, HeadH = 40;
    report::Band& head = r.addBand(report::BandKind::ColumnHeader, GroupH + HeadH);
    const report::Font h = report::arial(7, report::Bold);
    const report::Font hv = report::arial(6.5);
    head.frame = report::AllSides;
    head.addText(QStringLiteral("Sorszám"), {SorszamX, 0, PartnerX - SorszamX, GroupH + HeadH}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("Partnerkód"), {PartnerX, 0, NevX - PartnerX, GroupH + HeadH}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("Dolgozó neve,"), {NevX, 18, CountersX - NevX, 5}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("születési ideje"), {NevX, 23, CountersX - NevX, 5}, h, Qt::AlignCenter);
    for (double x : {PartnerX, NevX, CountersX})
        head.addVLine(x, 0, GroupH + HeadH);
    const auto& counters = TrafficCounters();
    int first = 0;
    // Draws one heading over each run of neighbouring counters of the same group, when the run
    // ends. If the first five share a group, i = 5 draws a heading 5 * 5.13 = 25.6 mm wide at x =
    // 77, and first becomes 5. The extra pass at i = 39 closes the last run, the bound being
    // tested before the array is read. Counters of one group must be adjacent in the table, or its
    // heading appears twice.
    for (int i = 0; i <= TrafficCounterCount; ++i) {
        if (i < TrafficCounterCount && counters[size_t(i)].group == counters[size_t(first)].group)
            continue;
        const double x = CountersX + first * CounterW;
        report::Element& g = head.addMemo(TrafficGroupHeading(counters[size_t(first)].group),
                                          {x, 0.5, (i - first) * CounterW, GroupH - 1}, report::arial(6.5, report::Bold),
                                          Qt::AlignCenter);
        g.name = QStringLiteral("QRGroup%1").arg(first);
        head.addVLine(CountersX + i * CounterW, 0, GroupH + HeadH);
        first = i;
    }
    head.addHLine(CountersX, GroupH, w - CountersX);
    for (int i = 0; i < TrafficCounterCount; ++i) {
        const double x = CountersX + i * CounterW;
        report::Element& t = head.addText(QString::fromUtf8(counters[size_t(i)].printed),
                                          {x, GroupH, CounterW, HeadH}, hv, Qt::AlignCenter);
        // The cell is about 5 mm wide but 40 mm high, so the heading fits only when turned.
        t.rotation = 90;
        // Starts below the group headings, so that no line cuts through a heading spanning several
        // counters.
        if (i > 0)
            head.addVLine(x, GroupH, HeadH);
    }

    // One line per row; a total row shows its label instead of the identity cells.
    report::Band& d = r.addBand(report::BandKind::Detail, 8);
    d.frame = report::BottomSide;
    const report::Font n = report::arial(7);
    // The two vertical lines belong to the identity cells too: left visible, they would run
    // through the total label, which covers the same width.
    m_identity = {&d.addField(QStringLiteral("sorszam"), {SorszamX, 0, PartnerX - SorszamX - 1, 8}, n, Qt::AlignCenter),
                  &d.addField(QStringLiteral("vallalatikod"), {PartnerX + 0.5, 0, NevX - PartnerX - 1, 8}, n,
                              Qt::AlignLeft | Qt::AlignVCenter),
                  &d.addField(QStringLiteral("dolgozo_nev"), {NevX + 0.5, 0, CountersX - NevX - 1, 4}, n,
                              Qt::AlignLeft | Qt::AlignVCenter),
                  &d.addField(QStringLiteral("dolgozo_datum_szul"), {NevX + 0.5, 4, CountersX - NevX - 1, 4}, n,
                              Qt::AlignLeft | Qt::AlignVCenter),
                  &d.addVLine(PartnerX, 0, 8), &d.addVLine(NevX, 0, 8)};
    m_totalLabel = &d.addText({}, {SorszamX + 1, 0, CountersX - 2, 8}, report::arial(7, report::Bold),
                              Qt::AlignLeft | Qt::AlignVCenter);
    m_totalLabel->name = QStringLiteral("QRLabelOsszesen");
    d.addVLine(CountersX, 0, 8);
    for (int i = 0; i < TrafficCounterCount; ++i) {
        const double x = CountersX + i * CounterW;
        // Not part of m_identity, so the counters print on total rows as well, where they show the
        // sums.
        d.addField(QLatin1String(counters[size_t(i)].column), {x, 0, CounterW, 8}, n, Qt::AlignCenter);
        if (i > 0)
            d.addVLine(x, 0, 8);
    }
    // Runs for each row and reads the current record of ZQueryNyomtat. A row is a total when
    // TotalRowColor knows its vallalatikod. Both visibilities are set every time because the same
    // elements serve all rows; otherwise the state of a total row would carry over to the next
    // one.
    d.beforePrint = [this](report::Band&) {
        const QString code = ZQueryNyomtat.fieldByName(QStringLiteral("vallalatikod")).asString();
        const bool total = TotalRowColor(code).has_value();
        for (report::Element* e : m_identity)
            e->visible = !total;
        m_totalLabel->visible = total;
        m_totalLabel->text =
            total ? TotalLabel(code, ZQueryNyomtat.fieldByName(QStringLiteral("datum_nap")).asDate()) : QString();
        return true;
    };

    report::Band& foot = r.addBand(report::BandKind::PageFooter, 10);
    foot.addText(QStringLiteral("Jelmagyarázat:"), {0, 2, 22, 5}, report::arial(7, report::Bold));
    foot.addText(QStringLiteral("1 - Alkalmas, vagy vizsgálati tétel       2 - Nem alkalmas; Ideiglenesen nem alkalmas; "
                                "Korlátozással alkalmas"),
                 {22, 2, 220, 5}, report::arial(7));
    foot.addSysData(report::SysData::PageNumber, {w - 30, 2, 30, 5}, report::arial(7), Qt::AlignRight);
}

} // namespace registers
