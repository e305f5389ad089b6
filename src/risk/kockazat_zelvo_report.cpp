// The survey's printout: nine reports, one after the other, on A4 portrait.
#include "risk/kockazat_zelvo.h"

#include "core/dm.h"
#include "core/recordlist.h"
#include "core/texthelpers.h"
#include "platform/report/report.h"
#include "risk/kockazat_zelvo_data.h"
#include "risk/pictograms.h"

namespace risk {

using report::arial;
using report::BandKind;
using report::Bold;

namespace {

// The printable width that the layouts below share: value columns, table edges and right-aligned
// items are measured from it, in the same unit as the other coordinates.
constexpr double Width = 190;
// Printed in place of an unanswered yes/no question. The callers that compare an answer with "van"
// therefore treat a null like "nincs" and leave the details out.
const QString Missing = QStringLiteral("Hiányzó adat");

// The survey's row, read by name.
struct Row {
    // A reference, so each read sees the dataset's current record at that moment; moving the
    // dataset while reports are being built would mix two surveys.
    const db::DataSet& ds;
    // May return null for a column the dataset lacks. The readers below check for that, so a
    // missing column behaves like an unanswered one: empty text, null, not ticked, 0.
    const db::Field* f(const QString& name) const { return ds.findField(name); }
    QString text(const QString& name) const { const db::Field* x = f(name); return x ? x->asString() : QString(); }
    bool isNull(const QString& name) const { const db::Field* x = f(name); return !x || x->isNull(); }
    bool flag(const QString& name) const { const db::Field* x = f(name); return x && x->asBool(); }
    qlonglong number(const QString& name) const { const db::Field* x = f(name); return x ? x->asInteger() : 0; }
    // "Igen" / "Nem", "Hiányzó adat" for a null.
    QString yesNo(const QString& name) const
    {
        // Null is tested first, since flag() alone cannot tell a missing column from a "no".
        return isNull(name) ? Missing : flag(name) ? QStringLiteral("Igen") : QStringLiteral("Nem");
    }
    // "van" / "nincs", "Hiányzó adat" for a null.
    QString present(const QString& name) const
    {
        return isNull(name) ? Missing : flag(name) ? QStringLiteral("van") : QStringLiteral("nincs");
    }
};

// `fields` and `words` go in pairs by index, so `words` must be at least as long. With sug_ir and
// sug_xray ticked the result is "infravörös, röntgen"; with nothing ticked it is "...", which
// keeps the sentence or line around it from ending in a gap.
QString joinTicked(const Row& row, const QStringList& fields, const QStringList& words)
{
    QStringList out;
    for (int i = 0; i < fields.size(); ++i)
        if (row.flag(fields[i]))
            out << words[i];
    return out.isEmpty() ? QStringLiteral("...") : out.join(QStringLiteral(", "));
}

// Lines added one band each, in order, after the report's title.
class Sheet {
public:
    // Keeps a reference to the report, so a Sheet is meant to live only within the block that
    // fills that report.
    explicit Sheet(report::Report& r) : m_r(r) {}
    // Each call appends a new Summary band, so the order of the calls is the order on paper. The
    // returned reference lets a caller place more elements in the same band.
    report::Band& band(double height) { return m_r.addBand(BandKind::Summary, height); }
    report::Band& heading(const QString& text)
    {
        report::Band& b = band(9);
        b.addText(text, {0, 2, Width, 6}, arial(11, Bold));
        return b;
    }
    // The value takes what the label leaves: 115 at the default label width, 60 for the long
    // questions that pass 130. A width of 0 with an empty label gives a sentence the full line.
    report::Band& pair(const QString& label, const QString& value, double labelWidth = 75)
    {
        report::Band& b = band(6);
        b.addText(label, {0, 0.5, labelWidth, 5}, arial(10, Bold));
        b.addMemo(value, {labelWidth, 0.5, Width - labelWidth, 5}, arial(10));
        return b;
    }
    // A framed table of headcounts: a label column and one column per heading.
    report::Band& counts(const Row& row, const QStringList& headings, const QVector<std::pair<QString, QStringList>>& lines)
    {
        // The height is one row for the headings, one for each line and 2 of spacing: two lines
        // give 6 * 3 + 2 = 20. With four headings the table ends at 40 + 4 * 22 = 128, well inside
        // the width.
        const double first = 40, cell = 22, h = 6;
        report::Band& b = band(h * (lines.size() + 1) + 2);
        for (int c = 0; c < headings.size(); ++c)
            b.addText(headings[c], {first + c * cell, 0, cell, h}, arial(9, Bold), Qt::AlignCenter).frame = report::AllSides;
        for (int r = 0; r < lines.size(); ++r) {
            b.addText(lines[r].first, {0, (r + 1) * h, first, h}, arial(9, Bold)).frame = report::AllSides;
            for (int c = 0; c < lines[r].second.size(); ++c) {
                const QString& f = lines[r].second[c];
                // A null headcount leaves its framed cell empty, while an entered zero prints as
                // "0", so the reader can tell "not given" from "nobody".
                b.addText(row.isNull(f) ? QString() : QString::number(row.number(f)), {first + c * cell, (r + 1) * h, cell, h}, arial(9),
                          Qt::AlignCenter)
                    .frame = report::AllSides;
            }
        }
        return b;
    }
    // Relies on the exposure groups naming their columns alike: the prefix followed by "k" for the
    // indirectly and "kl" for the directly exposed. "veg_" thus reads veg_kno and veg_klno, and a
    // new prefix needs all six columns.
    report::Band& exposed(const Row& row, const QString& prefix)
    {
        return counts(row, {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú")},
                      {{QStringLiteral("Közvetve:"), {prefix + "kno", prefix + "kferfi", prefix + "kfiatal"}},
                       {QStringLiteral("Közvetlenül:"), {prefix + "klno", prefix + "klferfi", prefix + "klfiatal"}}});
    }

private:
    report::Report& m_r;
};

// The box starts at 160 and is 30 wide, so the right-aligned number ends at the edge of the
// content.
void pageNumber(report::Report& r)
{
    r.addBand(BandKind::PageFooter, 8).addSysData(report::SysData::PageNumber, {Width - 30, 2, 30, 5}, arial(9), Qt::AlignRight);
}

// Uses a Title band, which comes ahead of the Summary bands that Sheet adds, whichever is created
// first.
void title(report::Report& r, const QString& text)
{
    r.addBand(BandKind::Title, 12).addText(text, {0, 2, Width, 8}, arial(14, Bold), Qt::AlignHCenter);
}

// The list lines of a heading-and-items list: a heading as its name, an item
// indented with a dash.
QString listLines(db::DataSet& ds, const std::function<bool()>& isHeading, bool withStandard)
{
    // `isHeading` takes no argument because it reads the current record itself. It must therefore
    // look at the same dataset as `ds`, which the loop moves on from row to row.
    QStringList lines;
    // A list that is not open prints as empty text instead of being read.
    if (!ds.isActive())
        return QString();
    // The position is remembered because these datasets also feed the form's data sources. Without
    // the step back after the loop, printing would leave the user's list on another row.
    const int at = ds.recNo();
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString name = ds.fieldByName(QStringLiteral("nev")).asString();
        if (isHeading()) {
            lines << name;
        } else {
            lines << QStringLiteral("    -") + name;
            // The standard gets a line of its own under the item, indented one place deeper. The
            // line is added even when the standard is empty, so each item takes two lines.
            if (withStandard)
                lines << QStringLiteral("     ") + ds.fieldByName(QStringLiteral("szabvany")).asString();
        }
    }
    if (at > 0)
        ds.setRecNo(at);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Builds everything afresh from the form's open datasets: first the values shared by several
// reports, then one block for each report, then the composite that puts them in order. The texts
// are copied into the reports here, apart from the chemical rows, which QuickRep3 reads from its
// dataset when it runs.
report::CompositeReport& TFormKockazat_Zelvo::PrepareReports()
{
    // Replacing m_print destroys the previous set, so a composite reference obtained from an
    // earlier call is no longer valid after this line.
    m_print = std::make_unique<Print>();
    // The callbacks below capture this reference. It stays good because Print is held on the heap
    // by m_print and itself owns the reports and the composite that carry those callbacks.
    Print& p = *m_print;
    // The slots are numbered like the reports, 1 to 9; slot 0 stays empty and must not be used.
    for (int i = 1; i <= 9; ++i) {
        p.rep[i] = std::make_unique<report::Report>();
        p.rep[i]->title = windowTitle();
    }
    const Row row{ZQueryKockazat_Felmero};
    // There may be no user row, so the helper below answers with an empty text for that as well as
    // for a missing column.
    const db::DataSet* user = List.UserRow();
    auto userText = [user](const char* name) {
        const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
        return f ? f->asString() : QString();
    };
    // Needs the employer's dataset open and with a row; otherwise the name and address lines are
    // printed with empty values rather than failing.
    auto partnerText = [this](const char* name) {
        const db::Field* f = ZQueryPartner.isActive() && !ZQueryPartner.isEmpty() ? ZQueryPartner.findField(QLatin1String(name)) : nullptr;
        return f ? f->asString() : QString();
    };

    // 1. Date line, 2. address line.
    QString dateLine;
    // Without a date the whole line stays empty, the place included, and the lines that print it
    // show just their label.
    if (!row.isNull(QStringLiteral("datum_kelt")))
        dateLine = core::PlaceDateLine(userText("kelthely"), core::DateToText(ZQueryKockazat_Felmero.fieldByName(QStringLiteral("datum_kelt")).asDate()));
    const QString address = core::AddressLine(partnerText("isz"), partnerText("telepules"), partnerText("cim"));
    const QString employer = partnerText("nev");

    // QuickRep1: title and activity.
    {
        report::Report& r = *p.rep[1];
        title(r, QStringLiteral("FOGLALKOZÁS-EGÉSZSÉGÜGYI FELMÉRÉS"));
        Sheet s(r);
        s.pair(QStringLiteral("A gazdálkodó szervezet neve:"), employer);
        s.pair(QStringLiteral("A gazdálkodó szervezet címe:"), address);
        s.pair(QStringLiteral("A technológia neve:"), row.text(QStringLiteral("technologia")));
        s.pair(QStringLiteral("Értékelést végezte:"), row.text(QStringLiteral("nev")));
        s.pair(QStringLiteral("Adatokat szolgáltatta:"), row.text(QStringLiteral("adatszolgaltato")));
        s.pair(QStringLiteral("Dátum:"), dateLine);
        s.heading(QStringLiteral("1. Tevékenység paraméterei:"));
        s.pair(QStringLiteral("Tevékenység meghatározása:"), row.text(QStringLiteral("tev_nev")));
        // 3. Total headcount.
        qlonglong total = 0;
        // Adds the six headcounts that the table below shows as two lines of three. With 4, 6 and
        // 0 manual and 2, 1 and 0 office workers the total is 13.
        for (const char* f : {"tev_fno", "tev_fferfi", "tev_ffiatal", "tev_sno", "tev_sferfi", "tev_sfiatal"})
            total += row.number(QLatin1String(f));
        s.pair(QStringLiteral("Összes létszám:"), QString::number(total));
        s.counts(row, {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú")},
                 {{QStringLiteral("Fizikai munkakör:"), {"tev_fno", "tev_fferfi", "tev_ffiatal"}},
                  {QStringLiteral("Szellemi munkakör:"), {"tev_sno", "tev_sferfi", "tev_sfiatal"}}});
        s.pair(QStringLiteral("Munkaidő:"), row.text(QStringLiteral("tev_munkaido")));
        s.pair(QStringLiteral("Műszakok száma:"), row.text(QStringLiteral("tev_muszak")));
        s.pair(QStringLiteral("Kézmosási lehetőség:"), row.text(QStringLiteral("tev_kezmosas")));
        s.pair(QStringLiteral("Öltöző:"), row.text(QStringLiteral("tev_oltozo")));
        s.pair(QStringLiteral("Fűtés:"), row.text(QStringLiteral("tev_futes")));
        s.pair(QStringLiteral("Mesterséges világítás:"), row.text(QStringLiteral("tev_vilagitas")));
        s.pair(QStringLiteral("Világításmérés:"), row.text(QStringLiteral("tev_vmeres")));
        s.pair(QStringLiteral("Mesterséges szellőzés:"), row.text(QStringLiteral("tev_mszellozes")));
        s.pair(QStringLiteral("Természetes szellőzés:"), row.text(QStringLiteral("tev_tszellozes")));
        s.pair(QStringLiteral("Használt gépek:"), row.text(QStringLiteral("tev_gepek")));
        s.heading(QStringLiteral("2. Munkavégzés, munkakörnyezet:"));
        const std::pair<const char*, const char*> parts[] = {{"Álló:", "mk_allo"}, {"Járó:", "mk_jaro"}, {"Térdelő:", "mk_terdelo"},
                                                             {"Ülő:", "mk_ulo"}, {"Egyéb:", "mk_egyeb"}};
        // The labels contain accented letters and are decoded as UTF-8, whereas the column names
        // are plain ASCII and can go through QLatin1String.
        for (const auto& [label, field] : parts)
            s.pair(QString::fromUtf8(label), row.text(QLatin1String(field)) + QStringLiteral("%"));
        // 4. Yes/no answers.
        s.pair(QStringLiteral("Kényszertesthelyzet:"), row.yesNo(QStringLiteral("mk_kenyszertest")));
        s.pair(QStringLiteral("Egyoldalú, ismétlődő mozgás:"), row.yesNo(QStringLiteral("mk_ismetlodo")));
        s.pair(QStringLiteral("Pszichés terhelés:"), row.yesNo(QStringLiteral("mk_pszicho")));
        s.pair(QStringLiteral("Fokozott információs terhelés:"), row.yesNo(QStringLiteral("mk_infterh")));
        s.pair(QStringLiteral("Kényszertesthelyzet naponta:"), row.text(QStringLiteral("mk_idotartam")));
        s.pair(QStringLiteral("Munkakörnyezet jellemzése:"), row.text(QStringLiteral("mk_jellemzes")));
        pageNumber(r);
    }

    // QuickRep2: psychological risk and climate.
    {
        report::Report& r = *p.rep[2];
        Sheet s(r);
        s.heading(QStringLiteral("3. Pszichológiai kockázat:"));
        // 5. Psychological.
        const bool psycho = !row.isNull(QStringLiteral("psz_pszicho")) && row.flag(QStringLiteral("psz_pszicho"));
        s.pair(QStringLiteral("Előfordul-e pszichoszociális kockázat a vizsgált területen: "), row.yesNo(QStringLiteral("psz_pszicho")), 130);
        if (psycho) {
            s.counts(row, {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú"), QStringLiteral("Időskorú")},
                     {{QStringLiteral("Közvetve:"), {"psz_kno", "psz_kferfi", "psz_kfiatal", "psz_kidos"}},
                      {QStringLiteral("Közvetlenül:"), {"psz_klno", "psz_klferfi", "psz_klfiatal", "psz_klidos"}}});
            // The factor list stores its kind as text, and both "1" and "2" count as headings
            // here, so a sub-heading is printed without a dash like a group heading. These lists
            // have no standard, hence the false.
            const QString factors = listLines(ZQueryPszicho, [this] {
                const QString kind = ZQueryPszicho.fieldByName(QStringLiteral("szulo")).asString();
                return kind == QLatin1String("1") || kind == QLatin1String("2");
            }, false);
            report::Band& b = s.band(12);   // the list below its caption, inside the band
            b.addText(QStringLiteral("Pszichoszociális kockázatok:"), {0, 0.5, Width, 5}, arial(10, Bold));
            // The memo starts at 6, under the caption that ends at 5.5, and is indented by 10. Its
            // name lets it be found again in the band.
            b.addMemo(factors, {10, 6, Width - 10, 5}, arial(10)).name = QStringLiteral("PszichoList");
        }
        s.heading(QStringLiteral("4. Munkaklíma:"));
        s.pair(QStringLiteral("Munkaklíma:"), row.text(QStringLiteral("kli_munkakli")));
        s.pair(QStringLiteral("Klímaméréssel rendelkeznek-e?"), row.yesNo(QStringLiteral("kli_meres")));
        s.pair(QStringLiteral("Effektív hőmérséklet:"), row.text(QStringLiteral("kli_effektiv")) + QStringLiteral("°C"));
        s.pair(QStringLiteral("Korrigált effektív hőmérséklet:"), row.text(QStringLiteral("kli_korrigalt")) + QStringLiteral("°C"));
        s.pair(QStringLiteral("Külső hőmérséklet a mérés idején:"), row.text(QStringLiteral("kli_kulso")) + QStringLiteral("°C"));
        s.pair(QStringLiteral("Napi klímaterhelés:"), row.text(QStringLiteral("kli_napi")));
        pageNumber(r);
    }

    // 6. Chemical: shown unless the exposure is null or "nincs".
    const QString chemicalExposure = row.text(QStringLiteral("veg_expozicio"));
    // This column is a text, not a yes/no. Any text other than exactly "nincs" counts as exposure,
    // an empty one that is not null included. The result also decides whether QuickRep9 is
    // printed.
    const bool chemical = !row.isNull(QStringLiteral("veg_expozicio")) && chemicalExposure != QLatin1String("nincs");
    const bool hasChemicals = ZQueryVegyi.isActive() && !ZQueryVegyi.isEmpty();

    // QuickRep3: the chemicals.
    {
        report::Report& r = *p.rep[3];
        // Title bands are used here instead of a Sheet, because Sheet's Summary bands would come
        // after the rows of chemicals rather than above them.
        auto& head = r.addBand(BandKind::Title, 9);
        head.addText(QStringLiteral("5. Vegyi expozíció:"), {0, 2, 50, 6}, arial(11, Bold));
        // The exposure text is printed in every case, so a survey with "nincs" still shows its
        // answer under the numbered section.
        head.addText(chemicalExposure, {50, 2, Width - 50, 6}, arial(10));
        if (chemical) {
            auto& reported = r.addBand(BandKind::Title, 6);
            reported.addText(QStringLiteral("Veszélyes anyag/tevékenység bejelentés megtörtént:"), {0, 0.5, 100, 5}, arial(10, Bold));
            reported.addText(row.yesNo(QStringLiteral("veg_jelentes")), {100, 0.5, 90, 5}, arial(10));
            r.addBand(BandKind::Title, 8).addText(QStringLiteral("Felhasznált, alkalmazott vegyi anyagok/készítmények"), {0, 2, Width, 5},
                                                  arial(10, Bold));
        }
        // Without chemicals the report gets no dataset, column heads or detail band, and consists
        // of the title lines alone.
        if (chemical && hasChemicals) {
            r.setDataSet(&ZQueryVegyi);
            // Six edges enclose five columns: column i runs from x[i] to x[i + 1], giving widths
            // of 15, 55, 30, 45 and 45. The last edge is Width, so the table fills the line.
            const double x[] = {0, 15, 70, 100, 145, Width};
            const QStringList heads = {QStringLiteral("Sorszám"), QStringLiteral("Név"), QStringLiteral("Veszély jel"),
                                       QStringLiteral("H-mondat"), QStringLiteral("P-mondat")};
            auto& ch = r.addBand(BandKind::ColumnHeader, 6);
            for (int i = 0; i < 5; ++i)
                ch.addText(heads[i], {x[i], 0, x[i + 1] - x[i], 6}, arial(9, Bold), Qt::AlignCenter).frame = report::AllSides;
            auto& d = r.addBand(BandKind::Detail, 5);
            // Created empty; the band's callback looks it up by its name and writes the number
            // just before each row is printed. The two spellings of "Sorszam" have to agree.
            report::Element& no = d.addText(QString(), {x[0], 0, x[1] - x[0], 5}, arial(9), Qt::AlignCenter);
            no.name = QStringLiteral("Sorszam");
            // These four fill columns 1 to 4, column 0 being the running number, hence the i + 1
            // below. r_mondat falls under "H-mondat" and s_mondat under "P-mondat", matching the
            // way AddChemical stores them.
            const char* fields[] = {"nev", "veszely", "r_mondat", "s_mondat"};
            for (int i = 0; i < 4; ++i)
                d.addMemoField(QLatin1String(fields[i]), {x[i + 1] + 0.5, 0, x[i + 2] - x[i + 1] - 1, 5}, arial(9));
            // The running number starts again with each preparation.
            r.beforePrint = [&p](report::Report&) { p.runningNumber = 0; return true; };
            // The counter is raised before it is shown, so the first row gets 1. It lives in Print
            // because it has to survive from one row to the next.
            d.beforePrint = [&p](report::Band& band) {
                band.element(QStringLiteral("Sorszam"))->text = QString::number(++p.runningNumber);
                return true;
            };
        }
        pageNumber(r);
    }

    // QuickRep9: pictograms, storage and headcounts.
    {
        report::Report& r = *p.rep[9];
        Sheet s(r);
        // Uses the same condition as the chemical section of QuickRep3, so the pictograms and
        // headcounts cannot appear after a "nincs".
        if (chemical) {
            report::Band& pics = s.band(40);
            // The pictogram numbers in printing order. The captions below follow the same order,
            // so entry i of each belongs together: the first place shows number 7 with the GHS07
            // caption. Changing one list means changing the other.
            const int order[] = {7, 2, 3, 4, 1, 6, 5, 8, 9};
            const QStringList captions = {QStringLiteral("GHS07 Figyelmez-tető jelzés"), QStringLiteral("GHS02 Tűzveszély"),
                                          QStringLiteral("GHS03 Oxidáló anyag"), QStringLiteral("GHS04 Gáz nyomás alatt"),
                                          QStringLiteral("GHS01 Robbanás-veszély"), QStringLiteral("GHS06 Mérgező anyag"),
                                          QStringLiteral("GHS05 Maró, korrozív anyag"), QStringLiteral("GHS08 Egészség-károsító anyag"),
                                          QStringLiteral("GHS09 Környezet-károsító anyag")};
            // Nine equal places of about 21.1. The picture in each is a square of about 19.1 with
            // a margin of 1, and the caption begins below it at w + 1, which leaves the rest of
            // the band's 40 for its wrapped lines.
            const double w = Width / 9;
            for (int i = 0; i < 9; ++i) {
                // If a pictogram cannot be had, its place stays blank but the caption is still
                // printed, so the other eight keep their positions.
                const QPixmap pic = GhsPixmap(order[i], 160);
                if (!pic.isNull())
                    pics.addImage(pic.toImage(), {i * w + 1, 1, w - 2, w - 2});
                pics.addMemo(captions[i], {i * w, w + 1, w, 5}, arial(7), Qt::AlignHCenter);
            }
            s.pair(QStringLiteral("Tárolás:"), row.text(QStringLiteral("veg_raktar")));
            s.pair(QStringLiteral("Telephelyi szállítás:"), row.text(QStringLiteral("veg_szallitas")));
            s.pair(QStringLiteral("Légtérméréssel rendelkeznek:"), row.text(QStringLiteral("veg_legter")));
            s.pair(QStringLiteral("Expozícióban töltött munkaidő:"), row.text(QStringLiteral("veg_munkaido")));
            s.band(6).addText(QStringLiteral("Vegyi expozíciónak kitett dolgozói létszám:"), {0, 0.5, Width, 5}, arial(10, Bold));
            s.exposed(row, QStringLiteral("veg_"));
            pageNumber(r);
        } else {
            // Returning false keeps the report out of the printout. It remains in the composite's
            // list, so the order there need not depend on the survey.
            r.beforePrint = [](report::Report&) { return false; };
        }
    }

    // QuickRep7: the chemical factors, whenever one is ticked (the one report without a page number).
    {
        report::Report& r = *p.rep[7];
        // The "other" tick has its own column outside the list of 29, so it is tested separately;
        // it alone is enough to bring the sheet.
        bool any = row.flag(QStringLiteral("veg_k_egyeb"));
        for (const QString& f : survey::ChemicalFactorFields())
            any = any || row.flag(QStringLiteral("veg_k_") + f);
        if (any) {
            Sheet s(r);
            s.heading(QStringLiteral("Kockázati tényezők"));
            const QStringList& fields = survey::ChemicalFactorFields();
            const QStringList& captions = survey::ChemicalFactorCaptions();
            const int perColumn = 10;
            // Ten rows of 6 and a margin of 2 make a band of 62.
            report::Band& b = s.band(perColumn * 6 + 2);
            for (int i = 0; i < fields.size(); ++i) {
                // Integer division picks the column and the remainder the row. The last factor, i
                // = 28, lands in column 2 and row 8, at x of about 126.7 and y = 48. Three columns
                // of ten hold 30 factors, so a list longer than that needs a new layout.
                const double x = (i / perColumn) * (Width / 3), y = (i % perColumn) * 6;
                report::Element& box = b.addCheckBox(QString(), {x, y + 0.5, 4, 4});
                box.checked = row.flag(QStringLiteral("veg_k_") + fields[i]);
                b.addText(captions[i], {x + 6, y, Width / 3 - 6, 5}, arial(9));
            }
            // The label width of 40 lines the value up with the "Egyéb" text in the next band,
            // which starts at 40 as well.
            s.pair(QStringLiteral("Növényvédőszerek:"), row.text(QStringLiteral("veg_novenyv")), 40);
            report::Band& other = s.band(6);
            other.addCheckBox(QString(), {0, 0.5, 4, 4}).checked = row.flag(QStringLiteral("veg_k_egyeb"));
            other.addText(QStringLiteral("Egyéb:"), {6, 0, 34, 5}, arial(10, Bold));
            other.addMemo(row.text(QStringLiteral("veg_egyeb")), {40, 0, Width - 40, 5}, arial(10));
        } else {
            // With nothing ticked the report suppresses itself in the same way as QuickRep9.
            r.beforePrint = [](report::Report&) { return false; };
        }
    }

    // QuickRep4: biological and dust.
    {
        report::Report& r = *p.rep[4];
        Sheet s(r);
        s.heading(QStringLiteral("6. Biológiai kockázat:"));
        // 7. Biological.
        if (row.isNull(QStringLiteral("bio_expozicio"))) {
            // Three cases are kept apart: a null prints the missing-data text, a "yes" the
            // sentence with its details, and a "no" the fixed sentence. The empty label of width 0
            // lets each use the whole line.
            s.pair(QString(), Missing, 0);
        } else if (row.flag(QStringLiteral("bio_expozicio"))) {
            // The possibility and the ticked agents are joined into one sentence, and "..." stands
            // in for either when it is not given. With no possibility entered and viruses and
            // fungi ticked it ends "mert ... vírusok, gombák."
            const QString b = row.isNull(QStringLiteral("bio_lehetoseg")) ? QStringLiteral("...") : row.text(QStringLiteral("bio_lehetoseg"));
            const QString c = joinTicked(row, {QStringLiteral("bio_virus"), QStringLiteral("bio_bakterium"), QStringLiteral("bio_gomba"),
                                               QStringLiteral("bio_parazita")},
                                         {QStringLiteral("vírusok"), QStringLiteral("baktériumok"), QStringLiteral("gombák"),
                                          QStringLiteral("paraziták")});
            s.pair(QString(), QStringLiteral("A vizsgált területen van biológiai kockázat, mert ") + b + QLatin1Char(' ') + c
                                  + QLatin1Char('.'), 0);
            s.pair(QStringLiteral("Expozíciós munkaidő:"), row.text(QStringLiteral("bio_munkaido")));
            s.pair(QStringLiteral("Műszakok száma:"), row.text(QStringLiteral("bio_muszak")));
            s.exposed(row, QStringLiteral("bio_"));
        } else {
            s.pair(QString(), QStringLiteral("A vizsgált területen nincs biológiai kockázat, mert nem fordulnak elő kockázati tényezők."), 0);
        }
        s.heading(QStringLiteral("7. Por expozíció:"));
        // 8. Dust.
        const QString dust = row.present(QStringLiteral("por_expozicio"));
        s.pair(QStringLiteral("Foglalkozással összefüggésben van-e por expozíció lehetősége: "), dust, 130);
        if (dust == QLatin1String("van")) {
            s.pair(QStringLiteral("Mért eredmény:"), row.text(QStringLiteral("por_mert")));
            s.pair(QStringLiteral("Expozíciós munkaidő:"), row.text(QStringLiteral("por_munkaido")));
            s.exposed(row, QStringLiteral("por_"));
            s.band(6).addText(QStringLiteral("Kockázati tényezők:"), {0, 0.5, Width, 5}, arial(10, Bold));
            report::Band& b = s.band(12);
            const std::pair<const char*, const char*> ticks[] = {{"Azbeszt", "por_azbeszt"}, {"Egyéb", "por_egyeb"},
                                                                  {"Üveggyapot", "por_ugyapot"}, {"Tüdőfibrózist okozó porok", "por_tudofibr"}};
            // Places the ticks in two columns 95 apart and two rows 6 apart: i = 1 goes to the
            // right of i = 0, and i = 2 starts the second row.
            for (int i = 0; i < 4; ++i) {
                const double x = (i % 2) * 95, y = (i / 2) * 6;
                b.addCheckBox(QString(), {x, y + 0.5, 4, 4}).checked = row.flag(QLatin1String(ticks[i].second));
                b.addText(QString::fromUtf8(ticks[i].first), {x + 6, y, 30, 5}, arial(10));
            }
            b.addMemo(row.text(QStringLiteral("por_k_egyeb")), {30, 0, 60, 5}, arial(9));
        }
        pageNumber(r);
    }

    // QuickRep8: noise and vibration.
    {
        report::Report& r = *p.rep[8];
        Sheet s(r);
        // Noise and vibration share their layout and differ by column prefix: "zaj_" reads
        // zaj_expozicio and zaj_mert, "vib_" the vibration columns. The lambda appends to `s`, so
        // the order of its two calls is the order of the sections.
        auto exposure = [&](const QString& heading, const QString& question, const QString& prefix, bool vibration) {
            s.heading(heading);
            const QString answer = row.present(prefix + "expozicio");
            s.pair(question, answer, 130);
            // Anything but "van" ends the section after the question line, so measurements left in
            // the record are not printed for an exposure that was denied or not answered.
            if (answer != QLatin1String("van"))
                return;
            // The kind of vibration has no counterpart for noise, which is why its column name is
            // written out instead of built from the prefix.
            if (vibration)
                s.pair(QStringLiteral("Vibráció fajtája:"), row.text(QStringLiteral("vib_fajta")));
            s.pair(QStringLiteral("Mért eredmény:"), row.text(prefix + "mert"));
            s.pair(QStringLiteral("Expozíciós munkaidő:"), row.text(prefix + "munkaido"));
            s.exposed(row, prefix);
        };
        exposure(QStringLiteral("8. Zaj expozíció:"), QStringLiteral("Foglalkozással összefüggésben van-e zaj expozíció lehetősége: "),
                 QStringLiteral("zaj_"), false);
        exposure(QStringLiteral("9. Vibráció, rezgés:"),
                 QStringLiteral("Foglalkozással összefüggésben van-e vibráció expozíció lehetősége: "), QStringLiteral("vib_"), true);
        pageNumber(r);
    }

    // QuickRep5: radiation and protective equipment.
    {
        report::Report& r = *p.rep[5];
        Sheet s(r);
        s.heading(QStringLiteral("10. Sugárzás:"));
        // 9. Radiation.
        const QString answer = row.present(QStringLiteral("sug_expozicio"));
        // The radiation section follows the same pattern as dust and noise: the answer first, its
        // details only after "van".
        s.pair(QStringLiteral("Sugárzás okozta ártalom:"), answer);
        if (answer == QLatin1String("van")) {
            s.pair(QStringLiteral("Sugárzás okozta ártalom típusa:"),
                   joinTicked(row, {QStringLiteral("sug_ir"), QStringLiteral("sug_uv"), QStringLiteral("sug_xray"), QStringLiteral("sug_elektromos")},
                              {QStringLiteral("infravörös"), QStringLiteral("ultraibolya"), QStringLiteral("röntgen"),
                               QStringLiteral("elektromágneses")}));
            s.pair(QStringLiteral("Mért eredmény:"), row.text(QStringLiteral("sug_mert")));
            s.pair(QStringLiteral("Expozíciós munkaidő:"), row.text(QStringLiteral("sug_munkaido")));
            s.band(6).addText(QStringLiteral("Sugárzásnak kitett dolgozói létszám:"), {0, 0.5, Width, 5}, arial(10, Bold));
            // Two separate sets of headcounts follow: sug_e_ for those exposed to radiation and
            // sug_k_ for combined exposure. The final underscore belongs to the prefix, giving
            // sug_e_kno and sug_k_kno.
            s.exposed(row, QStringLiteral("sug_e_"));
            s.band(6).addText(QStringLiteral("Kombinált expozíciónak kitett dolgozói létszám:"), {0, 0.5, Width, 5}, arial(10, Bold));
            s.exposed(row, QStringLiteral("sug_k_"));
        }
        // 10. Protective equipment.
        s.heading(QStringLiteral("A technológiában használt egyéni védőeszközök"));
        // In the equipment list szulo is a yes/no column, unlike the text kinds of the factor
        // list, so the heading test reads it as a bool. The section is printed whatever the
        // radiation answer is.
        const QString equipment = listLines(ZQueryEve, [this] { return ZQueryEve.fieldByName(QStringLiteral("szulo")).asBool(); }, true);
        s.band(6).addMemo(equipment, {0, 0, Width, 5}, arial(10)).name = QStringLiteral("EveList");
        pageNumber(r);
    }

    // QuickRep6: the evaluation sheet.
    {
        report::Report& r = *p.rep[6];
        // The two title lines share one band of 20, which is why the title() helper with its
        // single line is not used here.
        auto& t = r.addBand(BandKind::Title, 20);
        t.addText(QStringLiteral("ÉRTÉKELŐ LAP"), {0, 2, Width, 8}, arial(14, Bold), Qt::AlignHCenter);
        t.addText(QStringLiteral("FOGLALKOZÁS-EGÉSZSÉGÜGYI FELMÉRÉS"), {0, 11, Width, 7}, arial(12, Bold), Qt::AlignHCenter);
        Sheet s(r);
        s.pair(QStringLiteral("A gazdálkodó szervezet neve:"), employer);
        s.pair(QStringLiteral("A gazdálkodó szervezet címe:"), address);
        s.pair(QStringLiteral("A technológia neve:"), row.text(QStringLiteral("technologia")));
        s.pair(QStringLiteral("Dátum:"), dateLine);
        // 11. The matrix, biological above chemical, each row with its own factor's digits.
        const double first = 40, cell = (Width - first) / 6, headH = 30, rowH = 10;
        // The height adds up the parts drawn below: 8 for the top header, 30 for the column
        // captions, nine rows of 10 and 2 of spacing, 130 in all. Changing headH or rowH carries
        // through, but another number of rows has to be changed here too.
        report::Band& m = s.band(8 + headH + 9 * rowH + 2);
        m.addText(QStringLiteral("Egészségkárosító esemény"), {first, 2, Width - first, 6}, arial(10, Bold), Qt::AlignCenter).frame =
            report::AllSides;
        // The caption sits in the lowest 10 of the corner cell, from 28 to 38, and the rectangle
        // after it frames the whole corner from 2 to 38, level with the column captions.
        m.addMemo(QStringLiteral("Expozíciós tényező"), {0, 8 + headH - 10, first, 10}, arial(10, Bold), Qt::AlignCenter);
        m.addRect({0, 2, first, 6 + headH});
        for (int c = 0; c < 6; ++c) {
            m.addRect({first + c * cell, 8, cell, headH});
            m.addMemo(ColumnCaptions()[c], {first + c * cell + 0.5, 9, cell - 1, headH - 2}, arial(8), Qt::AlignHCenter).name =
                QStringLiteral("Column%1").arg(c + 1);
        }
        // The conversion gives 54 entries even for a null or short text, so the highest index used
        // below, 8 * 6 + 5 = 53, is always in range.
        const QStringList cells = survey::MatrixCells(row.text(QStringLiteral("tabla")));
        // Lists table rows by their place on paper. Places 3 and 4, counted from 0, are swapped;
        // the stored text keeps its own order, so this array must not be applied to what is saved.
        const int printedOrder[] = {0, 1, 2, 4, 3, 5, 6, 7, 8};
        for (int i = 0; i < 9; ++i) {
            const int factor = printedOrder[i];
            const double y = 8 + headH + i * rowH;
            m.addRect({0, y, first, rowH});
            // The caption, its name and the digits all go by `factor`, while only the height on
            // the page goes by `i`. The fourth printed row is factor 4, so it is named Row5.
            m.addMemo(PrintedRowCaptions()[factor], {1, y + 0.5, first - 2, rowH - 1}, arial(9, Bold)).name =
                QStringLiteral("Row%1").arg(factor + 1);
            for (int c = 0; c < 6; ++c) {
                // For factor 4 the digits are cells[24] to cells[29], named Cell25 to Cell30. The
                // names count from 1 like the positions of the cells on the screen.
                report::Element& e = m.addText(cells[factor * 6 + c], {first + c * cell, y, cell, rowH}, arial(11, Bold), Qt::AlignCenter);
                e.frame = report::AllSides;
                e.name = QStringLiteral("Cell%1").arg(factor * 6 + c + 1);
            }
        }
        s.band(8).addText(QStringLiteral("Jelmagyarázat:"), {0, 2, Width, 5}, arial(10, Bold));
        for (const QString& v : ValueTexts())
            s.band(5).addText(v, {10, 0, Width - 10, 5}, arial(10));
        s.band(8).addText(QStringLiteral("Megjegyzés, értékelés:"), {0, 2, Width, 5}, arial(10, Bold));
        s.band(6).addMemo(row.text(QStringLiteral("ertekeles")), {0, 0, Width, 5}, arial(10));
        s.pair(QStringLiteral("Kelt:"), dateLine, 20);
        // 12. The evaluator under the signature line.
        report::Band& sign = s.band(22);
        // The line runs from 120 to the right edge at 190, and the name is centred in the same
        // span just below it.
        sign.addHLine(120, 14, 70);
        sign.addText(row.text(QStringLiteral("nev")), {120, 15, 70, 5}, arial(10), Qt::AlignHCenter).name = QStringLiteral("Ertekelo");
        pageNumber(r);
    }

    // Set in one place for all nine, after the blocks above, so a page setup made inside one of
    // them would be overwritten here.
    for (int i = 1; i <= 9; ++i)
        p.rep[i]->page = report::PageSetup{};   // A4 portrait
    p.QRCompositeReport1.title = windowTitle();
    // The list is cleared first, so running the callback again for a second preview or print does
    // not add the reports twice.
    p.QRCompositeReport1.onAddReports = [&p](report::CompositeReport& c) {
        c.clear();
        // The order follows the section numbers on paper, not the report numbers: 9 and 7 continue
        // the chemical section 5 begun in 3, then 4 brings sections 6 and 7, 8 brings 8 and 9, and
        // 5 brings 10. The evaluation sheet closes the printout.
        for (int i : {1, 2, 3, 9, 7, 4, 8, 5, 6})
            c.add(*p.rep[i]);
    };
    return p.QRCompositeReport1;
}

void TFormKockazat_Zelvo::PreviewReport()
{
    // The reports are prepared again for each preview, so it shows the record as the form's
    // datasets hold it now.
    PrepareReports().preview();
}

} // namespace risk
