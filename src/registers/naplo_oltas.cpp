/*
 * Builds the vaccination log window and its landscape printout. The constructor passes the window
 * texts to the base class, declares the fields of the log list, then lays out the list report and
 * the cover page; Generate hands the gathering of rows to GenerateVaccinationLog. While printing,
 * the detail band's beforePrint handler tells a person's row from a total row, asks VaccineLines
 * for the vaccine names and batch numbers, and resizes the band to fit. Heading and detail share
 * the column positions and PrintedOrder, so a change to either moves both.
 */
#include "registers/naplo_oltas.h"

#include "core/app.h"
#include "core/dm.h"

namespace registers {

namespace {

// Called in the constructor's initializer list, before the members of this window exist, so it
// must not depend on any of them.
TFormRegisterLog::Texts logTexts()
{
    TFormRegisterLog::Texts t;
    t.table = QStringLiteral("naplo_oltas");
    t.caption = QStringLiteral("Oltási napló");
    t.generate = QStringLiteral("Védőoltásokról adatgyűjtés indítása");
    t.dayLabel = QStringLiteral("Lekérdezésre kerülő nap időpontja (alaphelyzetben az aktuális nap) :");
    t.startLabel = QStringLiteral("Lekérdezés kezdeti időpontja (alaphelyzetben az aktuális nap) :");
    t.endLabel = QStringLiteral("Lekérdezés befejező időpontja (alaphelyzetben 12. 31.) :");
    t.printList = QStringLiteral("Oltási napló nyomtatása <F6>");
    t.printCover = QStringLiteral("Előlap nyomtatása az Oltási naplóhoz <F7> ");
    t.coverTitle = QStringLiteral("Oltási napló");
    t.paged = true;
    t.mainBarShown = true;
    t.periodStartsJanuary = false;
    return t;
}

// The printed order of the vaccine columns (hepatitis A before B).
const char* const PrintedOrder[] = {"kullancs", "hastifusz", "hepatitisa", "hepatitisb", "difteria",
                                    "mening",   "tetanusz",  "veszettseg", "influenza",  "egyeb"};

// Finds a vaccine by its key with a linear search. An unknown key yields the first vaccine instead
// of an error, so each entry of PrintedOrder has to match a key in Vaccines() exactly; otherwise a
// column gets the first vaccine's title.
const Vaccine& vaccine(const char* key)
{
    for (const Vaccine& v : Vaccines())
        if (qstrcmp(v.key, key) == 0)
            return v;
    return Vaccines()[0];
}

// Left edges of the printed columns. The ten vaccine columns of 8 start at 79 and end at 79 + 10 *
// 8 = 159, which is VakcinaX; adding a vaccine or changing VaccW means moving VakcinaX and GyariX
// as well.
constexpr double PartnerX = 12, NevX = 34, VaccX = 79, VaccW = 8, VakcinaX = 159, GyariX = 219;

} // namespace

TFormNaplo_Oltas::TFormNaplo_Oltas(core::App& app, QWidget* parent) : TFormRegisterLog(app, logTexts(), parent)
{
    setObjectName(QStringLiteral("FormNaplo_Oltas"));
    QVector<core::ListField> fields{
        {QStringLiteral("naplo_oltas_kod"), {}, false, false},
        {QStringLiteral("naplo_oltas_userkod"), QStringLiteral("Felhasználó")},
        {QStringLiteral("datum_nap"), QStringLiteral("Dátum")},
        {QStringLiteral("vallalatikod"), QStringLiteral("Válalatikód")},
        {QStringLiteral("sorszam"), {}, false, false},
        {QStringLiteral("dolgozo_nev"), QStringLiteral("Dolgozó neve")},
        {QStringLiteral("dolgozo_datum_szul"), QStringLiteral("Születési dátum")},
        {QStringLiteral("datum_oltas"), QStringLiteral("Oltás dátuma"), false, false},
    };
    // The counters carry their vaccine's name.
    for (const Vaccine& v : Vaccines())
        fields.push_back({QStringLiteral("b_") + QLatin1String(v.key), QString::fromUtf8(v.printed)});
    // The s_ fields are named after the vaccine's key, the r_ fields after its batch member.
    // VaccineLines builds the names the same way and reads the printed texts from them.
    for (const Vaccine& v : Vaccines())
        fields.push_back({QStringLiteral("s_") + QLatin1String(v.key), {}, false, false});
    for (const Vaccine& v : Vaccines())
        fields.push_back({QStringLiteral("r_") + QLatin1String(v.batch), {}, false, false});
    for (const char* audit : {"c_userid", "c_date", "c_time", "m_userid", "m_date", "m_time"})
        fields.push_back({QLatin1String(audit), {}, false, false});
    SetUpList({.query = &ZQueryNaplo, .source = &DataSourceNaplo, .fields = fields, .editable = false,
               .enterEdits = false, .defaultEmployee = false, .defaultEmployerAndSite = false});
    buildList();
    buildCoverPage();
}

int TFormNaplo_Oltas::Generate(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                               const LogProgress& progress)
{
    return GenerateVaccinationLog(c, owner, period, progress);
}

// Walks the vaccines in the order of Vaccines(), not in PrintedOrder, and collects one text per
// vaccine given: the r_ field when batches is true, the s_ field otherwise.
QStringList TFormNaplo_Oltas::VaccineLines(bool batches) const
{
    QStringList lines;
    for (const Vaccine& v : Vaccines()) {
        const db::Field& given = ZQueryNyomtat.fieldByName(QStringLiteral("b_") + QLatin1String(v.key));
        // A null counter counts as not given, like zero. The test does not depend on batches, so
        // both calls skip the same vaccines and line n of the names belongs to line n of the batch
        // numbers; an empty batch number still adds its empty line.
        if (given.isNull() || given.asInteger() == 0)
            continue;
        lines << ZQueryNyomtat
                     .fieldByName(batches ? QStringLiteral("r_") + QLatin1String(v.batch)
                                          : QStringLiteral("s_") + QLatin1String(v.key))
                     .asString();
    }
    return lines;
}

void TFormNaplo_Oltas::buildList()
{
    report::Report& r = QuickRep1;
    r.page.orientation = report::Orientation::Landscape;
    r.title = QStringLiteral("OLTÁSI NAPLÓ");
    const double w = r.page.bandWidth();
    r.addBand(report::BandKind::Title, 10)
        .addText(QStringLiteral("OLTÁSI NAPLÓ"), {0, 1, w, 8}, report::arial(14, report::Bold), Qt::AlignCenter);

    constexpr double HeadH = 30;
    report::Band& head = r.addBand(report::BandKind::ColumnHeader, HeadH);
    head.frame = report::AllSides;
    const report::Font h = report::arial(7, report::Bold);
    head.addText(QStringLiteral("Sorszám"), {0, 0, PartnerX, HeadH}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("Partnerkód"), {PartnerX, 0, NevX - PartnerX, HeadH}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("Dolgozó neve,"), {NevX, 10, VaccX - NevX, 5}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("születési ideje"), {NevX, 15, VaccX - NevX, 5}, h, Qt::AlignCenter);
    // The titles are turned by 90 degrees because a column is only 8 wide but the heading is 30
    // high.
    for (int i = 0; i < VaccineCount; ++i) {
        const double x = VaccX + i * VaccW;
        report::Element& t = head.addText(QString::fromUtf8(vaccine(PrintedOrder[i]).printed), {x, 0, VaccW, HeadH},
                                          report::arial(7), Qt::AlignCenter);
        t.rotation = 90;
    }
    head.addText(QStringLiteral("Vakcina"), {VakcinaX, 0, GyariX - VakcinaX, HeadH}, h, Qt::AlignCenter);
    head.addText(QStringLiteral("Gyáriszám"), {GyariX, 0, w - GyariX, HeadH}, h, Qt::AlignCenter);
    for (double x : {PartnerX, NevX})
        head.addVLine(x, 0, HeadH);
    // Runs to VaccineCount inclusive to draw the right edge of the last column too. That edge
    // falls on VakcinaX, which is why no separate line is drawn there.
    for (int i = 0; i <= VaccineCount; ++i)
        head.addVLine(VaccX + i * VaccW, 0, HeadH);
    head.addVLine(GyariX, 0, HeadH);

    report::Band& d = r.addBand(report::BandKind::Detail, 8);
    d.frame = report::BottomSide;
    const report::Font n = report::arial(7);
    // The addresses are kept so that beforePrint can hide these cells on a total row. Name and
    // birth date share one column, each taking half of the basic height of 8.
    m_identity = {&d.addField(QStringLiteral("sorszam"), {0, 0, PartnerX - 1, 8}, n, Qt::AlignCenter),
                  &d.addField(QStringLiteral("vallalatikod"), {PartnerX + 0.5, 0, NevX - PartnerX - 1, 8}, n,
                              Qt::AlignLeft | Qt::AlignVCenter),
                  &d.addField(QStringLiteral("dolgozo_nev"), {NevX + 0.5, 0, VaccX - NevX - 1, 4}, n,
                              Qt::AlignLeft | Qt::AlignVCenter),
                  &d.addField(QStringLiteral("dolgozo_datum_szul"), {NevX + 0.5, 4, VaccX - NevX - 1, 4}, n,
                              Qt::AlignLeft | Qt::AlignVCenter)};
    // Lies over the same area as the identity cells, from 1 to 78, so beforePrint shows either
    // this label or those cells, not both.
    m_totalLabel = &d.addText({}, {1, 0, VaccX - 2, 8}, report::arial(7, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    m_totalLabel->name = QStringLiteral("QRLabelOsszesen");
    for (int i = 0; i < VaccineCount; ++i)
        d.addField(QStringLiteral("b_") + QLatin1String(PrintedOrder[i]), {VaccX + i * VaccW, 0, VaccW, 8}, n,
                   Qt::AlignCenter);
    m_names = &d.addMemo({}, {VakcinaX + 1, 0.5, GyariX - VakcinaX - 2, 7}, n, Qt::AlignLeft | Qt::AlignTop);
    m_names->name = QStringLiteral("QRMemoVakcina");
    m_batches = &d.addMemo({}, {GyariX + 1, 0.5, w - GyariX - 2, 7}, n, Qt::AlignLeft | Qt::AlignTop);
    m_batches->name = QStringLiteral("QRMemoGyariszam");
    // These two separators go into m_identity and not m_stretched because they must vanish on
    // total rows; beforePrint stretches them by picking out the elements of kind Line.
    for (double x : {PartnerX, NevX})
        m_identity.push_back(&d.addVLine(x, 0, 8));
    for (int i = 0; i <= VaccineCount; ++i)
        m_stretched.push_back(&d.addVLine(VaccX + i * VaccW, 0, 8));
    m_stretched.push_back(&d.addVLine(GyariX, 0, 8));
    // Runs for each printed row and sets visibility, texts and heights anew each time, since the
    // same elements serve all rows and would otherwise keep the state of the row before.
    d.beforePrint = [this](report::Band& band) {
        const QString code = ZQueryNyomtat.fieldByName(QStringLiteral("vallalatikod")).asString();
        // A total row is recognised by its vallalatikod: TotalRowColor has a value for the codes
        // of total rows. Such a row gets a label made from the code and datum_nap, and no vaccine
        // lines.
        const bool total = TotalRowColor(code).has_value();
        for (report::Element* e : m_identity)
            e->visible = !total;
        m_totalLabel->visible = total;
        m_totalLabel->text =
            total ? TotalLabel(code, ZQueryNyomtat.fieldByName(QStringLiteral("datum_nap")).asDate()) : QString();
        const QStringList names = total ? QStringList() : VaccineLines(false);
        const QStringList batches = total ? QStringList() : VaccineLines(true);
        m_names->text = names.join(QLatin1Char('\n'));
        m_batches->text = batches.join(QLatin1Char('\n'));
        // The band grows with the vaccine lines; its separators follow it.
        const double height = qMax(8.0, qMax(names.size(), batches.size()) * 3.2 + 1.5);
        band.height = height;
        m_names->rect.setHeight(height - 1);
        m_batches->rect.setHeight(height - 1);
        for (report::Element* l : m_stretched)
            l->rect.setHeight(height);
        for (report::Element* e : m_identity)
            if (e->kind == report::ElementKind::Line)
                e->rect.setHeight(height);
        return true;
    };

    r.addBand(report::BandKind::PageFooter, 8)
        .addSysData(report::SysData::PageNumber, {w - 30, 2, 30, 5}, report::arial(7), Qt::AlignRight);
}

} // namespace registers
