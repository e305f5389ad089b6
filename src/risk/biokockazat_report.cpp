// The biological risk assessment's printout: cover, survey data with the
// factor table, the list of agents, one agent sheet a page and the
// signature page, one after the other on A4 portrait.
#include "risk/biokockazat.h"

#include "core/dm.h"
#include "core/texthelpers.h"
#include "platform/report/report.h"
#include "risk/biominta.h"

namespace risk {

using report::arial;
using report::BandKind;
using report::Bold;

namespace {

// Width that the elements of this file stay within: the page number starts at 160 and is 30 wide,
// the factor table's last column starts at 155 and is 35 wide. AddAgentSheet keeps its own 190 for
// the agent sheets, so a change of paper or margins has to touch both.
constexpr double Width = 190;

// A closed or empty dataset, an unknown column and a null all give an empty text, so the callers
// below can lay out an element without testing for the row first.
QString textOf(const db::DataSet& ds, const QString& field)
{
    if (!ds.isActive() || ds.isEmpty())
        return QString();
    const db::Field* f = ds.findField(field);
    return f && !f->isNull() ? f->asString() : QString();
}

// Adds a footer band with the number at the right edge. The survey, list, sheet and signature
// reports call it; the cover does not.
void pageNumber(report::Report& r)
{
    r.addBand(BandKind::PageFooter, 8).addSysData(report::SysData::PageNumber, {Width - 30, 2, 30, 5}, arial(9), Qt::AlignRight);
}

} // namespace

void TFormBioKockazat::buildReports()
{
    // Built afresh for each printout (PrepareDocument): the texts are the current assessment's.
}

// The call needs its core:: prefix: inside this class the bare name finds this member, which takes
// no arguments.
QString TFormBioKockazat::AddressLine() const
{
    const db::Query& t = ZQueryTelephely;
    if (!t.isActive() || t.isEmpty())
        return QString();
    return core::AddressLine(textOf(t, QStringLiteral("isz")), textOf(t, QStringLiteral("telepules")),
                             textOf(t, QStringLiteral("cim")));
}

// Reads the date as a date and not through textOf, so that core::DateToText decides its printed
// form. A null date gives an empty text.
QString TFormBioKockazat::DateText() const
{
    const db::Query& q = ZQueryBioKockazat;
    if (!q.isActive() || q.isEmpty())
        return QString();
    const db::Field& f = q.fieldByName(QStringLiteral("datum_kelt"));
    return f.isNull() ? QString() : core::DateToText(f.asDate());
}

// The date decides: a stored place without a date prints nothing. A date without a place still
// goes through, with an empty text as the place.
QString TFormBioKockazat::PlaceAndDateText() const
{
    const QString date = DateText();
    if (date.isEmpty())
        return QString();
    return core::PlaceDateLine(textOf(ZQueryBioKockazat, QStringLiteral("kelthely")), date);
}

// Adds the indirect and the direct headcounts, women, men and young workers alike. With 2, null,
// 1, 0, 3 and null the total is 6. Without a survey row the result is 0, so the printout shows "0"
// there while the single cells of the headcount table stay blank.
int TFormBioKockazat::ExposedTotal() const
{
    const db::Query& s = ZQueryFelmeroSor;
    if (!s.isActive() || s.isEmpty())
        return 0;
    int total = 0;
    for (const char* f : {"bio_kno", "bio_kferfi", "bio_kfiatal", "bio_klno", "bio_klferfi", "bio_klfiatal"}) {
        const db::Field& field = s.fieldByName(QLatin1String(f));
        if (!field.isNull())
            total += int(field.asInteger());
    }
    return total;
}

// Header and survey values are read into the elements as texts while the reports are laid out; the
// agents are read from p.agents, which the list and the sheets use as their dataset. The order is
// therefore survey row, agents query, layout, and prepare() last.
report::Document TFormBioKockazat::PrepareDocument()
{
    SyncCurrent();   // the survey row of the assessment printed
    // The member owns the query and the reports because the composite's callback keeps a reference
    // to them after this method returns. Each call replaces the previous set, so nothing may hold
    // on to an element of an earlier printout.
    m_print = std::make_unique<Print>(&dm().ZConnection);
    Print& p = *m_print;
    const db::Query& h = ZQueryBioKockazat;
    const db::Query& s = ZQueryFelmeroSor;
    const QString title = windowTitle();
    for (report::Report* r : {&p.cover, &p.survey, &p.list, &p.sheets, &p.signature})
        r->title = title;

    // A query of its own lets the reports walk the agents without moving the current row of
    // ZQueryBioKockazat_Pont, which the agents page shows. The key as second sort column gives
    // agents of the same name a fixed order.
    p.agents.setSql(QStringLiteral("select * \nfrom biokockazat_pont\nwhere biokockazat_pont_bkod = :bkod\norder by nev, biokockazat_pont_kod"));
    p.agents.readOnly = true;
    p.agents.setParam(QStringLiteral("bkod"), h.fieldByName(QStringLiteral("biokockazat_kod")).value());
    p.agents.open();

    // 1. Cover.
    {
        report::Band& b = p.cover.addBand(BandKind::Detail, 150);
        b.addText(QStringLiteral("BIOLÓGIAI KOCKÁZATBECSLÉS"), {0, 110, Width, 12}, arial(22, Bold), Qt::AlignHCenter);
        b.addText(QStringLiteral("a 61/1999. (XII. 1.) EÜM rendelet alapján "), {0, 126, Width, 8}, arial(14, Bold), Qt::AlignHCenter);
    }

    // 2. Survey data and the factor table.
    {
        report::Report& r = p.survey;
        r.addBand(BandKind::Title, 14).addText(QStringLiteral("BIOLÓGIAI KOCKÁZATOK FELMÉRÉSE"), {0, 2, Width, 9}, arial(14, Bold),
                                              Qt::AlignHCenter);
        // Each call adds one band, so the order of the calls below is the order of the lines. The
        // label takes the first 72 and the value the remaining 118; the name goes to the value,
        // not to the label.
        auto pair = [&r](const QString& label, const QString& value, const QString& name) {
            report::Band& b = r.addBand(BandKind::Summary, 7);
            b.addText(label, {0, 1, 72, 5}, arial(10));
            b.addMemo(value, {72, 1, Width - 72, 5}, arial(10, Bold)).name = name;
        };
        pair(QStringLiteral("A gazdálkodó szervezet neve: "), textOf(ZQueryTelephely, QStringLiteral("nev")), QStringLiteral("SiteName"));
        pair(QStringLiteral("A gazdálkodó szervezet címe:"), AddressLine(), QStringLiteral("Address"));
        pair(QStringLiteral("A technológia megnevezése:"), textOf(h, QStringLiteral("technologia")), QStringLiteral("Technologia"));
        pair(QStringLiteral("Értékelendő tevékenység, munka:"), textOf(h, QStringLiteral("tevekenyeg")), QStringLiteral("Tevekenyseg"));
        pair(QStringLiteral("Értékelést végezte:"), textOf(h, QStringLiteral("ertekelte")), QStringLiteral("Ertekelte"));
        pair(QStringLiteral("Adatokat szolgáltatta:"), textOf(h, QStringLiteral("adatszolgaltato")), QStringLiteral("Adatszolgaltato"));
        pair(QStringLiteral("Értékelés időpontja:"), DateText(), QStringLiteral("Datum"));
        {
            report::Band& b = r.addBand(BandKind::Summary, 9);
            b.addText(QStringLiteral("Expozícióban foglalkoztatott dolgozók létszáma: "), {0, 2, 90, 5}, arial(10));
            b.addText(QString::number(ExposedTotal()), {90, 2, 30, 5}, arial(10, Bold)).name = QStringLiteral("Total");
        }
        {
            // Three rows of 6 and a gap of 3 make the band 21 high. The first column of 40 and
            // three cells of 25 make the table 115 wide.
            const double first = 40, cell = 25, hh = 6;
            report::Band& b = r.addBand(BandKind::Summary, hh * 3 + 3);
            const QStringList heads = {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú")};
            for (int c = 0; c < 3; ++c)
                b.addText(heads[c], {first + c * cell, 0, cell, hh}, arial(9, Bold), Qt::AlignCenter).frame = report::AllSides;
            const QStringList lines = {QStringLiteral("Közvetve:"), QStringLiteral("Közvetlenül:")};
            const QStringList fields = {QStringLiteral("bio_kno"), QStringLiteral("bio_kferfi"), QStringLiteral("bio_kfiatal"),
                                        QStringLiteral("bio_klno"), QStringLiteral("bio_klferfi"), QStringLiteral("bio_klfiatal")};
            for (int l = 0; l < 2; ++l) {
                // The frame is drawn apart from the text so that the label can stand 1.5 in from
                // it; a frame on the text itself would touch the letters.
                b.addRect({0, (l + 1) * hh, first, hh});
                b.addText(lines[l], {1.5, (l + 1) * hh, first - 3, hh}, arial(9, Bold));
                for (int c = 0; c < 3; ++c) {
                    report::Element& e = b.addText(textOf(s, fields[l * 3 + c]), {first + c * cell, (l + 1) * hh, cell, hh},
                                                   arial(9, Bold), Qt::AlignCenter);
                    e.frame = report::AllSides;
                    e.name = QStringLiteral("Count_") + fields[l * 3 + c];
                }
            }
        }
        {
            report::Band& b = r.addBand(BandKind::Summary, 8);
            b.addText(QStringLiteral("Munkaidő:"), {0, 1, 25, 5}, arial(10));
            b.addText(textOf(s, QStringLiteral("bio_munkaido")), {25, 1, 45, 5}, arial(10, Bold)).name = QStringLiteral("Munkaido");
            b.addText(QStringLiteral("Műszakszám:"), {80, 1, 28, 5}, arial(10));
            b.addText(textOf(s, QStringLiteral("bio_muszak")), {108, 1, 30, 5}, arial(10, Bold)).name = QStringLiteral("Muszak");
        }
        r.addBand(BandKind::Summary, 10).addText(QStringLiteral("Biológiai veszélyes és ártalmas tényezők"), {0, 3, Width, 6},
                                                 arial(11, Bold));
        {
            // Each column starts where the one before it ends: 0 + 18 = 18, 18 + 92 = 110, 110 +
            // 45 = 155, and 155 + 35 = 190. Changing a width means moving the starts to its right.
            const double cNo = 0, wNo = 18, cF = 18, wF = 92, cL = 110, wL = 45, cV = 155, wV = 35, hh = 6.5;
            const QVector<Factor>& factors = Factors();
            // One row for the titles and one for each factor, plus a gap of 2: sixteen factors
            // give 6.5 * 17 + 2 = 112.5.
            report::Band& b = r.addBand(BandKind::Summary, hh * (factors.size() + 1) + 2);
            auto cellText = [&b](const QString& text, const QRectF& rect, const report::Font& font, Qt::Alignment align) -> report::Element& {
                report::Element& e = b.addText(text, rect, font, align);
                e.frame = report::AllSides;
                return e;
            };
            cellText(QStringLiteral("Sorszám"), {cNo, 0, wNo, hh}, arial(9, Bold), Qt::AlignCenter);
            cellText(QStringLiteral("Kockázati tényező megnevezése"), {cF, 0, wF, hh}, arial(9, Bold), Qt::AlignCenter);
            cellText(QStringLiteral("Kockázat valószínűsége"), {cL, 0, wL, hh}, arial(9, Bold), Qt::AlignCenter);
            cellText(QStringLiteral("Értékelése"), {cV, 0, wV, hh}, arial(9, Bold), Qt::AlignCenter);
            for (int i = 0; i < factors.size(); ++i) {
                // Row 0 holds the titles, so the first factor stands at 6.5 and the sixteenth at
                // 104. The printed number and the element names also count from 1, following the
                // order of Factors().
                const double y = (i + 1) * hh;
                const Factor& f = factors[i];
                cellText(QStringLiteral("%1.").arg(i + 1), {cNo, y, wNo, hh}, arial(9), Qt::AlignCenter);
                b.addRect({cF, y, wF, hh});
                b.addText(f.caption, {cF + 1.5, y, wF - 3, hh}, arial(9), Qt::AlignLeft | Qt::AlignVCenter).name =
                    QStringLiteral("Factor%1").arg(i + 1);
                cellText(textOf(h, f.likelihood), {cL, y, wL, hh}, arial(9, Bold), Qt::AlignCenter).name =
                    QStringLiteral("Likelihood%1").arg(i + 1);
                // Only a stored answer prints: true "Van", false "Nincs", null nothing.
                QString present;
                if (h.isActive() && !h.isEmpty() && !h.fieldByName(f.presence).isNull())
                    present = h.fieldByName(f.presence).asBool() ? QStringLiteral("Van") : QStringLiteral("Nincs");
                cellText(present, {cV, y, wV, hh}, arial(9, Bold), Qt::AlignCenter).name = QStringLiteral("Presence%1").arg(i + 1);
            }
        }
        pageNumber(r);
    }

    // 3. The agents' list.
    {
        report::Report& r = p.list;
        // The list and the sheets share p.agents, so the sheets follow in the same name order as
        // the list.
        r.setDataSet(&p.agents);
        r.addBand(BandKind::Title, 14).addText(QStringLiteral("A kockázatbecslés az alábbiakra terjedt ki"), {0, 2, Width, 8},
                                              arial(13, Bold), Qt::AlignHCenter);
        r.addBand(BandKind::Detail, 6.5).addMemoField(QStringLiteral("nev"), {5, 0.5, Width - 5, 5.5}, arial(10)).name =
            QStringLiteral("AgentName");
        pageNumber(r);
    }

    // 4. One agent sheet a page.
    {
        report::Report& r = p.sheets;
        r.setDataSet(&p.agents);
        // An assessment without agents has nothing to fill a sheet with; the callback then returns
        // false.
        r.beforePrint = [&p](report::Report&) { return !p.agents.isEmpty(); };
        bio::SheetTitles titles;
        // Only the question column's heading is replaced; the sheet's title keeps the default of
        // SheetTitles. No dataset is passed to AddAgentSheet, as the report has its own, so
        // biokockazat_pont must have the columns named there.
        titles.questionColumn = QStringLiteral("Az anyag veszélyeire utaló kérdések");
        bio::AddAgentSheet(r, titles);
        pageNumber(r);
    }

    // 5. Signature.
    {
        report::Report& r = p.signature;
        report::Band& b = r.addBand(BandKind::Detail, 70);
        b.addText(QStringLiteral("Kelt:"), {0, 10, 14, 6}, arial(10, Bold));
        b.addText(PlaceAndDateText(), {14, 10, 120, 6}, arial(10, Bold)).name = QStringLiteral("Kelt");
        b.addText(QStringLiteral("P.H:"), {20, 35, 20, 6}, arial(10));
        // The rule runs from 110 to 180. The evaluator's name and the caption are centred beneath
        // it over the same 70, so the three have to move together.
        b.addHLine(110, 40, 70);
        b.addText(textOf(h, QStringLiteral("ertekelte")), {110, 41, 70, 6}, arial(10), Qt::AlignHCenter).name =
            QStringLiteral("Signer");
        b.addText(QStringLiteral("kiértékelő aláírása"), {110, 47, 70, 6}, arial(9), Qt::AlignHCenter);
        pageNumber(r);
    }

    p.composite.title = title;
    // Clearing first keeps a repeated call from adding the five reports twice. The order in the
    // braces is the order of the printed parts. The callback has to be set before prepare().
    p.composite.onAddReports = [&p](report::CompositeReport& c) {
        c.clear();
        for (report::Report* r : {&p.cover, &p.survey, &p.list, &p.sheets, &p.signature})
            c.add(*r);
    };
    return p.composite.prepare();
}

void TFormBioKockazat::PreviewReport()
{
    report::preview(PrepareDocument());
}

} // namespace risk
