// The four boatman printouts: the two-page health record sheet, the
// certificate, the two-page declaration and the recreational certificate.
#include "core/texthelpers.h"
#include "examinations/dolgozo_hajos.h"

#include "core/app.h"
#include "core/currentemployee.h"

#include <QCheckBox>

namespace examinations {

using namespace hajos;

namespace {

// A4 is 210 mm wide and preparePage takes 10 off each side, so full-width rectangles starting at x
// 0 span 190. Changing those margins means changing this value too.
const double Width = 190;
// Height of a text row and also the usual step of y, so consecutive rows touch without a gap. Grid
// frames rely on this to join up.
const double Line = 5;

// Each physical page is its own report, so both halves of a two-page document come through here
// and must be given the same title, paper and margins.
void preparePage(report::Report& r, const char* title)
{
    r.title = QString::fromUtf8(title);
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = r.page.top = r.page.bottom = 10;
}

// The two body fonts share one size, so a plain caption and its bold value sit evenly on the same
// row.
report::Font n() { return report::arial(9); }
report::Font bold() { return report::arial(9, report::Bold); }

// Builds the name of a grid cell's label, for example "x" gives "QRCell_x". QuickRepBeforePrint
// rebuilds the same name to fill the label, so the prefix may change only here. Callers pass
// constData() of the temporary result, which is valid only until that call's full expression ends.
QByteArray cellName(const QString& column)
{
    return QByteArrayLiteral("QRCell_") + column.toLatin1();
}

// Same scheme for values outside the grids: "s_fej" gives "QRValue_s_fej". The separate prefix
// lets one column appear both in a grid and as a single value without the two labels sharing a
// name.
QByteArray valueName(const QString& column)
{
    return QByteArrayLiteral("QRValue_") + column.toLatin1();
}

// Pairs a printed caption with the record column whose value stands beside it. The column is
// written without a prefix, because valueName adds it, and must match a name in Columns() for the
// value to be filled.
struct Finding {
    const char* caption;
    const char* column;
};

// The findings on page 1 of the sheet: three columns of seven.
const Finding Sheet1Findings[3][7] = {
    {{"Fej", "s_fej"}, {"Arcüregek, orr, gége", "s_orr"}, {"Száj, íny", "s_szaj"}, {"Fülek", "s_ful"},
     {"Dobhártya", "s_dobhartya"}, {"Szemek", "s_szem"}, {"Szemfenéki kép", "s_szemfenek"}},
    {{"Pupilla", "s_pupilla"}, {"Szemmozgások", "s_szemmozgas"}, {"Tüdők és mellkas", "s_tudo"},
     {"Mellvizsgálat", "s_mell"}, {"Szív", "s_sziv"}, {"Bőr", "s_bor"}, {"Viszerek", "s_viszer"}},
    {{"Erek", "s_erek"}, {"Hasüreg és zsigerek", "s_hasureg"}, {"Sérv", "s_serv"}, {"Végbélnyílás", "s_vegbel"},
     {"Húgy- és ívarszerv", "s_hugy"}, {"Alsó és felső végtag", "s_vegtag"}, {"Gerincoszlop", "s_gerinc"}}};

// The findings on page 2 of the sheet: two columns of nine.
const Finding Sheet2Findings[2][9] = {
    {{"Fülek (ált.):", "s_ful"}, {" Dobhártya:", "s_dobhartya"}, {" Szemek:", "s_szem"},
     {"Szemfenéki kép:", "s_szemfenek"}, {" Pupilla:", "s_pupilla"}, {" Szemmozgások:", "s_szemmozgas"},
     {"Tüdők és mellkas:", "s_tudo"}, {" Mellvizsgálat:", "s_mell"}, {"Szív:", "s_sziv"}},
    {{"Sérv:", "s_serv"}, {"Végbélnyílás:", "s_vegbel"}, {"Húgy- és ivarszervi rendszer:", "s_hugy"},
     {"Alsó és felső végtagok:", "s_vegtag"}, {" Gerincoszlop:", "s_gerinc"}, {"Idegvizsgálat:", "s_ideg"},
     {"Pszichiátriai vizsgálat:", "s_pszicho"}, {"Külső megjelenés:", "s_kulso"}, {"Egyéb:", "s_egyeb"}}};

// The personal block's rows: caption, computed label, and on the right a second pair.
struct PersonalRow {
    // UTF-8 text, decoded with fromUtf8 when the row is drawn.
    const char* caption;
    // Must be one of the names fillPersonal sets; otherwise the label stays blank on paper.
    const char* name;
    // Null means the row has no second pair. addPersonal tests only this field, so rightName must
    // be set whenever this one is.
    const char* rightCaption;
    const char* rightName;
};
// The table order is the print order. The last three rows concern the job and the boat, and
// addPersonal leaves them out by name when the short block is asked for.
const PersonalRow PersonalRows[] = {
    {"Név:", "QRLabelNev", nullptr, nullptr},
    {"Születési idő:", "QRLabelSzulIdo", "Neme:", "QRLabelNeme"},
    {"Születési hely:", "QRLabelSzulHely", "Állampolgársága:", "QRLabelAllampolgarsag"},
    {"Anyja neve:", "QRLabelAnyn", nullptr, nullptr},
    {"Lakcím:", "QRLabelLakcim", nullptr, nullptr},
    {"Foglalkozása:", "QRLabelFoglalkozas", nullptr, nullptr},
    {"Szolgálati könyv száma:", "QRLabelSzkonyv", nullptr, nullptr},
    {"Hajó típusa:", "QRLabelTipusa", nullptr, nullptr},
};

// The certificate prints these three verdicts. The record sheet has a table of its own with a
// fourth one for recreational craft, so a change of wording has to be made in both.
const char* const CertificateVerdicts[][2] = {
    {"Fedélzeti szolgálatra", "alkalmas_fedelzet"}, {"Gépszolgálatra", "alkalmas_gep"}, {"Segédszolgálatra", "alkalmas_seged"}};

} // namespace

// Pages are numbered from 1 as in the QuickRep names, while the arrays start at 0, hence the minus
// one. The label is created with empty text and its name is recorded, which is what lets
// QuickRepBeforePrint empty it before filling.
report::Element& TFormDolgozo_Hajos::lab(int quickRep, report::Band& band, const char* name, const QRectF& rect,
                                         const report::Font& font, Qt::Alignment align)
{
    // The name list is kept free of duplicates, while the element itself is added on each call.
    if (!m_names[quickRep - 1].contains(QLatin1String(name)))
        m_names[quickRep - 1] << QLatin1String(name);
    return m_labels[quickRep - 1].add(band, name, {}, rect, font, align);
}

// Rich texts are kept in one map for all six pages, so their names must be unique across the whole
// form, not just within a page. They are not in m_names either, so the emptying loop skips them
// and each print has to set them explicitly. The map holds a pointer, so the element must stay at
// its address while the form lives.
report::Element& TFormDolgozo_Hajos::rich(int quickRep, report::Band& band, const char* name, const QRectF& rect)
{
    Q_UNUSED(quickRep);
    report::Element& e = band.addRichText(QString(), rect, report::arial(9));
    e.name = QLatin1String(name);
    m_rich[e.name] = &e;
    return e;
}

// An unknown name is silently ignored, because value() then returns null.
void TFormDolgozo_Hajos::setRich(const char* name, const QString& text)
{
    if (report::Element* e = m_rich.value(QLatin1String(name)))
        e->text = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Draws downwards from y and returns the y just below the last row, so the caller can continue
// there. The grid is rowCaption plus the number of columns times cell wide; with the two speech
// columns, 18 + 2 * 21 = 60.
double TFormDolgozo_Hajos::addGrid(int quickRep, report::Band& band, Grid grid, double x, double y, double rowCaption,
                                   double cell, double height, bool headings)
{
    const QStringList rows = GridRows(grid), cols = GridColumns(grid);
    const report::Font f = report::arial(8);
    // The heading row starts with an empty framed corner above the row captions. Only when it is
    // drawn does y move down a row before the data starts.
    if (headings) {
        band.addText(QString(), {x, y, rowCaption, height}, f).frame = report::AllSides;
        for (int c = 0; c < cols.size(); ++c)
            band.addText(cols[c], {x + rowCaption + c * cell, y, cell, height}, f, Qt::AlignCenter).frame = report::AllSides;
        y += height;
    }
    for (int r = 0; r < rows.size(); ++r) {
        band.addText(QLatin1Char(' ') + rows[r], {x, y, rowCaption, height}, f, Qt::AlignLeft | Qt::AlignVCenter).frame =
            report::AllSides;
        for (int c = 0; c < cols.size(); ++c) {
            // CellColumn gives an empty string where the grid has no cell. Such a place still gets
            // a framed label, named just "QRCell_", which stays blank, so the grid keeps its
            // rectangular shape.
            const QString column = CellColumn(grid, r, c);
            report::Element& e = lab(quickRep, band, cellName(column).constData(),
                                     {x + rowCaption + c * cell, y, cell, height}, f, Qt::AlignCenter);
            e.frame = report::AllSides;
        }
        y += height;
    }
    return y;
}

// Runs the page builders first and wires the handlers afterwards. The builders append bands and
// elements, so a second run would add everything again.
void TFormDolgozo_Hajos::buildReports()
{
    buildSheet1();
    buildSheet2();
    buildCertificate();
    // Must run before buildDeclaration2: this call sizes m_answerBoxes, and the second declaration
    // page then writes its box at index 45.
    buildDeclaration1();
    buildDeclaration2();
    buildRecreational();
    // The position in this array plus one is the page number that QuickRepBeforePrint switches on,
    // so the order must not change.
    report::Report* pages[] = {&QuickRep1, &QuickRep2, &QuickRep3, &QuickRep4, &QuickRep5, &QuickRep6};
    for (int i = 0; i < 6; ++i)
        pages[i]->beforePrint = [this, i](report::Report&) { return QuickRepBeforePrint(i + 1); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Clearing first keeps the document at its two pages when the handler runs again; without
        // it a repeated call would append them once more.
        c.clear();
        c.add(QuickRep1);
        c.add(QuickRep2);
    };
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep3);
    };
    QRCompositeReport3.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep4);
        c.add(QuickRep5);
    };
    QRCompositeReport4.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep6);
    };
}

// The personal block (sheet page 1, declaration page 1, recreational certificate).
static double addPersonal(TFormDolgozo_Hajos& f, CertificateLabels& l, QStringList& names, report::Band& b, double y,
                          bool full)
{
    // Walks the table and returns the y below the last printed row. A skipped row takes no space:
    // the full block has 8 rows and is 40 high, the short one has 5 and is 25 high.
    for (const PersonalRow& row : PersonalRows) {
        const QByteArray name(row.name);
        // The row name was wrapped in a QByteArray so that == compares characters; two plain char
        // pointers would compare addresses.
        if (!full && (name == "QRLabelFoglalkozas" || name == "QRLabelSzkonyv" || name == "QRLabelTipusa"))
            continue;
        b.addText(QString::fromUtf8(row.caption), {0, y, 40, Line}, n());
        // The label goes straight into the set passed in, not through lab, so its name must be
        // recorded by hand on the next line. The caller must pass the label set and the name list
        // of the same page.
        l.add(b, row.name, {}, {40, y, 75, Line}, bold());
        names << QLatin1String(row.name);
        // The second pair shares the row: the left value ends at 115, the right caption starts at
        // 118 and its value runs from 148 to 190, the page's edge.
        if (row.rightCaption) {
            b.addText(QString::fromUtf8(row.rightCaption), {118, y, 30, Line}, n());
            l.add(b, row.rightName, {}, {148, y, 42, Line}, bold());
            names << QLatin1String(row.rightName);
        }
        y += Line;
    }
    Q_UNUSED(f);
    return y;
}

// "P.H." beside a signature line; under it the signer, the stamp number and "véleményező orvos".
static double addSignature(CertificateLabels& l, QStringList& names, report::Band& b, double y)
{
    // The block occupies 7 + 3 * 5 = 22 below the given y, and that lower edge is returned for
    // setting the band height or placing what follows.
    b.addText(QStringLiteral("P.H."), {20, y + 2, 20, Line}, n());
    b.addHLine(110, y + 6, 70, report::pen(0.2, Qt::DotLine));
    l.add(b, "QRLabelAlairas", {}, {110, y + 7, 70, Line}, n(), Qt::AlignCenter);
    l.add(b, "QRLabelPecsetszam", {}, {110, y + 7 + Line, 70, Line}, n(), Qt::AlignCenter);
    // Recorded so that a signer or stamp number from an earlier print is emptied; fillSignature
    // writes the new values.
    names << QStringLiteral("QRLabelAlairas") << QStringLiteral("QRLabelPecsetszam");
    b.addText(QStringLiteral("véleményező orvos"), {110, y + 7 + 2 * Line, 70, Line}, n(), Qt::AlignCenter);
    return y + 7 + 3 * Line;
}

// The whole page is one band laid out with a running y. Labels receive only their names and places
// here; their texts come from QuickRepBeforePrint, page 1.
void TFormDolgozo_Hajos::buildSheet1()
{
    report::Report& r = QuickRep1;
    preparePage(r, "Hajós egészségügyi törzslap");
    // Only a starting height; the last line of the method replaces it with the height the content
    // really took.
    report::Band& b = r.addBand(report::BandKind::Detail, 270);
    b.addText(QStringLiteral("HAJÓS EGÉSZSÉGÜGYI TÖRZSLAP"), {0, 0, Width, 8}, report::arial(14, report::Bold),
              Qt::AlignCenter);
    double y = 11;
    b.addText(QStringLiteral("1. Személyi adatok"), {0, y, Width, Line}, report::arial(10, report::Bold));
    // The block is 40 high, so from y 17 it ends at 57, and section 2 starts at 59.
    y = addPersonal(*this, m_labels[0], m_names[0], b, y + 6, true) + 2;
    b.addText(QStringLiteral("2. A munkaköri alkalmasság vizsgálata: "), {0, y, 70, Line}, report::arial(10, report::Bold));
    lab(1, b, "QRLabelFajta", {70, y, 60, Line}, report::arial(10, report::Bold));
    y += 8;
    b.addText(QStringLiteral("A látás vizsgálata"), {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += 6;
    b.addText(QStringLiteral("Látásélesség"), {0, y, Width, Line}, n());
    y += Line;
    // Six cells of 27 and a row caption of 28 give 190, exactly the page width. The headings below
    // and the grid share these two numbers, so their frames line up.
    const double rowCaption = 28, cell = 27;
    // An extra heading row above the grid's own: an empty corner, then two titles, each spanning
    // three cells (81 wide), for the columns without and with an aid.
    b.addText(QString(), {0, y, rowCaption, Line}, report::arial(8)).frame = report::AllSides;
    b.addText(QStringLiteral("Látásjavító eszköz nélkül"), {rowCaption, y, 3 * cell, Line}, report::arial(8),
              Qt::AlignCenter).frame = report::AllSides;
    b.addText(QStringLiteral("Látásjavító eszközzel"), {rowCaption + 3 * cell, y, 3 * cell, Line}, report::arial(8),
              Qt::AlignCenter).frame = report::AllSides;
    // Starts one row lower because the spanning titles took the current row, and y still points at
    // them.
    y = addGrid(1, b, Grid::Acuity, 0, y + Line, rowCaption, cell, Line) + 3;
    b.addText(QStringLiteral("Látótér"), {0, y, 30, Line}, n());
    b.addText(QStringLiteral("Színlátás:"), {100, y, 25, Line}, n());
    lab(1, b, "QRValue_latas_szinlatas", {125, y, 40, Line}, bold());
    y += Line;
    // The visual field has no entry in the Grid enum, so its two rows are framed by hand with the
    // acuity grid's widths. The values are ordinary QRValue labels filled from these columns.
    const char* const fieldRows[][2] = {{"Jobb szem", "latas_jobb"}, {"Bal szem", "latas_ball"}};
    for (const auto& fr : fieldRows) {
        b.addText(QLatin1Char(' ') + QString::fromUtf8(fr[0]), {0, y, rowCaption, Line}, report::arial(8)).frame =
            report::AllSides;
        lab(1, b, valueName(QLatin1String(fr[1])).constData(), {rowCaption, y, cell, Line}, report::arial(8),
            Qt::AlignCenter)
            .frame = report::AllSides;
        y += Line;
    }
    y += 3;
    b.addText(QStringLiteral("A hallás vizsgálata"), {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += 6;
    b.addText(QStringLiteral("Társalgási beszéd vizsgálat"), {0, y, 60, Line}, report::arial(8));
    b.addText(QStringLiteral("Tiszta tónusú audiometria (a küszöbértékek dB-ben)"), {66, y, 124, Line}, report::arial(8));
    y += Line;
    // The speech and hearing-threshold grids stand side by side from the same y. This one's return
    // value is dropped, since both have a heading row and two ear rows and so end level. It is 60
    // wide, leaving 6 before the next grid at 66.
    addGrid(1, b, Grid::Speech, 0, y, 18, 21, Line);
    y = addGrid(1, b, Grid::Audiometry, 66, y, 16, 18, Line) + 3;
    b.addText(QStringLiteral("Részletes vizsgálat"), {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += 6;
    // These labels are not columns of the boatman record: QuickRepBeforePrint fills them from the
    // base status through BaseText.
    const char* const measures[][4] = {{"Magasság:", "QRLabelMagassag", "cm", ""},
                                       {"Pulzusszám:", "QRLabelPulzus", "/min", ""},
                                       {"Vérnyomás:", "QRLabelVernyomas", "Hgmm", ""}};
    const char* const measuresRight[][3] = {{"Testsúly:", "QRLabelTestsuly", "kg"}, {"Szívritmus:", "QRLabelSziv", ""}};
    // y stays put in this loop and the next, and rows are offset by i, so that the left and right
    // columns start at the same height.
    for (int i = 0; i < 3; ++i) {
        b.addText(QString::fromUtf8(measures[i][0]), {0, y + i * Line, 25, Line}, n());
        lab(1, b, measures[i][1], {25, y + i * Line, 25, Line}, bold(), Qt::AlignRight | Qt::AlignVCenter);
        b.addText(QString::fromUtf8(measures[i][2]), {52, y + i * Line, 15, Line}, n());
    }
    for (int i = 0; i < 2; ++i) {
        b.addText(QString::fromUtf8(measuresRight[i][0]), {100, y + i * Line, 25, Line}, n());
        lab(1, b, measuresRight[i][1], {125, y + i * Line, 40, Line}, bold());
        b.addText(QString::fromUtf8(measuresRight[i][2]), {167, y + i * Line, 15, Line}, n());
    }
    // Steps over three rows, the longer of the two columns, even though the right one has only
    // two.
    y += 3 * Line + 3;
    b.addText(QStringLiteral("Laboratóriumi vizsgálat"), {0, y, Width, Line}, bold());
    y += Line;
    b.addText(QStringLiteral("Vizeletben"), {0, y, 25, Line}, n());
    b.addText(QStringLiteral("Cukor"), {30, y, 15, Line}, n());
    lab(1, b, "QRValue_s_cukor", {45, y, 40, Line}, bold());
    b.addText(QStringLiteral("Protein"), {90, y, 15, Line}, n());
    lab(1, b, "QRValue_s_protein", {105, y, 40, Line}, bold());
    y += Line + 3;
    // Columns are 64 apart, with 38 for the caption and 25 for the value, leaving 1 between
    // neighbours.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 7; ++i) {
            const Finding& f = Sheet1Findings[c][i];
            b.addText(QString::fromUtf8(f.caption), {c * 64.0, y + i * Line, 38, Line}, report::arial(8));
            lab(1, b, valueName(QLatin1String(f.column)).constData(), {c * 64.0 + 38, y + i * Line, 25, Line},
                report::arial(8, report::Bold));
        }
    // y still points at the top of the findings here, so their seven rows are added to get the
    // band's real height.
    b.height = y + 7 * Line + 2;
}

// The page is split into two bands around the doctor's remarks. That text may grow when printed,
// and only what is in a later band moves down with it.
void TFormDolgozo_Hajos::buildSheet2()
{
    report::Report& r = QuickRep2;
    preparePage(r, "Hajós egészségügyi törzslap");
    report::Band& b = r.addBand(report::BandKind::Detail, 100);
    double y = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 9; ++i) {
            const Finding& f = Sheet2Findings[c][i];
            b.addText(QString::fromUtf8(f.caption), {c * 95.0, y + i * Line, 50, Line}, n());
            lab(2, b, valueName(QLatin1String(f.column)).constData(), {c * 95.0 + 50, y + i * Line, 40, Line}, bold());
        }
    // The findings loop did not move y; both columns have nine rows, so one step covers them.
    y += 9 * Line + 3;
    // This date and the result below have captions only, with no label that a print could fill.
    b.addText(QStringLiteral("Mellkasröntgen vizsgálat időpontja (év/hó/nap) "), {0, y, Width, Line}, n());
    y += Line;
    b.addText(QStringLiteral("Eredménye:"), {0, y, Width, Line}, n());
    y += Line + 3;
    b.addText(QStringLiteral("Egyéb diagnosztikai vizsgálat(ok) és eredménye(i):"), {0, y, Width, Line}, bold());
    y += Line;
    // Counts from 1 because the column names end in 1 to 4, so the first row uses egyeb_nev1 and
    // egyeb_eredmeny1.
    for (int i = 1; i <= 4; ++i) {
        lab(2, b, valueName(QStringLiteral("egyeb_nev%1").arg(i)).constData(), {0, y, 90, Line}, n());
        b.addText(QStringLiteral(":"), {90, y, 3, Line}, n());
        lab(2, b, valueName(QStringLiteral("egyeb_eredmeny%1").arg(i)).constData(), {94, y, 96, Line}, n());
        y += Line;
    }
    y += 3;
    b.addText(QStringLiteral("A vizsgáló orvos megjegyzései:"), {0, y, Width, Line}, bold());
    y += Line;
    // Kept as the last element of its band: anything placed below it here would be overprinted as
    // the text grows.
    rich(2, b, "QRRichMegjegyzes", {0, y, Width, Line});
    b.height = y + Line;

    // The y coordinates start again, since positions are relative to the band.
    report::Band& c = r.addBand(report::BandKind::Detail, 160);
    y = 2;
    c.addText(QStringLiteral("Oltási állapot feljegyezve:"), {0, y, 45, Line}, n());
    lab(2, c, "QRValue_oltas", {45, y, 40, Line}, bold());
    y += Line + 3;
    c.addText(QStringLiteral("3. A munkaköri alkalmasság minősítése"), {0, y, Width, Line}, report::arial(10, report::Bold));
    y += Line + 1;
    // Added as a memo directly to the label set because the sentence needs two lines. This
    // bypasses lab, so the name is recorded separately on the next line.
    m_labels[1].addMemo(c, "QRLabelMondat", {0, y, Width, 2 * Line}, n());
    m_names[1] << QStringLiteral("QRLabelMondat");
    y += 2 * Line;
    lab(2, c, "QRValue_belviz_tengeri", {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += Line + 1;
    // Four verdicts share one row, each 190 / 4 = 47.5 wide, with the caption above and the value
    // below it.
    const char* const verdicts[][2] = {{"Fedélzeti szolgálatra", "alkalmas_fedelzet"},
                                       {"Gépszolgálatra", "alkalmas_gep"},
                                       {"Segédszolgálatra", "alkalmas_seged"},
                                       {"Kedvtelési célú vízijármű vezetésére", "alkalmas_kedvteles"}};
    for (int i = 0; i < 4; ++i) {
        c.addText(QString::fromUtf8(verdicts[i][0]), {i * 47.5, y, 47.5, Line}, report::arial(8), Qt::AlignCenter);
        lab(2, c, valueName(QLatin1String(verdicts[i][1])).constData(), {i * 47.5, y + Line, 47.5, Line}, bold(),
            Qt::AlignCenter);
    }
    y += 2 * Line + 2;
    c.addText(QStringLiteral("Látásjavító eszköz szükséges: "), {0, y, 50, Line}, n());
    lab(2, c, "QRValue_latas_eszkoz", {50, y, 40, Line}, bold());
    y += Line + 3;
    c.addText(QStringLiteral("4. A vizsgáló orvos intézkedése"), {0, y, Width, Line}, report::arial(10, report::Bold));
    y += Line;
    lab(2, c, "QRValue_intezkedes", {0, y, Width, Line}, n());
    y += Line + 2;
    c.addText(QStringLiteral("A munkaköri alkalmassági vizsgálat helye: "), {0, y, 70, Line}, n());
    lab(2, c, "QRValue_kelthely", {70, y, 120, Line}, bold());
    y += Line;
    c.addText(QStringLiteral("A munkaköri alkalmassági vizsgálat időpontja: "), {0, y, 75, Line}, n());
    lab(2, c, "QRValue_datum_kelt", {75, y, 40, Line}, bold());
    y += Line;
    c.addText(QStringLiteral("Az egészségügyi bizonyítvány lejártának időpontja"), {0, y, 80, Line}, n());
    lab(2, c, "QRValue_datum_ervenyes", {80, y, 40, Line}, bold());
    y += Line + 2;
    y = addSignature(m_labels[1], m_names[1], c, y) + 3;
    // Its text is fixed while the page is built and the name is deliberately kept out of m_names;
    // recording it would make QuickRepBeforePrint empty the paragraph before each print.
    m_labels[1].addMemo(
        c, "LabelRendelet", {0, y, Width, 2 * Line}, report::arial(8));
    m_labels[1].set("LabelRendelet",
                    QStringLiteral("A vizsgálatok és az alkalmasság értékelése a hajózási egészségi alkalmasság feltételeiről és "
                                   "vizsgálati rendjéről szóló 21/2002. (XI. 8.) GKM-ESzCsM együttes rendeletben kapott "
                                   "felhatalmazás alapján történt."));
    y += 2 * Line + 2;
    c.addText(QStringLiteral("Elismerem, hogy az egészségügyi törzslap tartalmával megismertettek."), {0, y, Width, Line}, n());
    y += 3 * Line;
    c.addHLine(110, y, 70, report::pen(0.2, Qt::DotLine));
    c.addText(QStringLiteral("A vizsgált személy aláírása"), {110, y + 1, 70, Line}, n(), Qt::AlignCenter);
    c.addText(QStringLiteral("(A vizsgáló orvos jelenlétében kell aláírni.)"), {100, y + 1 + Line, 90, Line},
              report::arial(8), Qt::AlignCenter);
    c.height = y + 2 + 2 * Line;
}

void TFormDolgozo_Hajos::buildCertificate()
{
    report::Report& r = QuickRep3;
    preparePage(r, "Orvosi igazolás");
    report::Band& b = r.addBand(report::BandKind::Detail, 100);
    b.addText(QStringLiteral("ORVOSI IGAZOLÁS "), {0, 0, Width, 8}, report::arial(14, report::Bold), Qt::AlignCenter);
    b.addText(QStringLiteral("belvízi hajós egészségi alkalmasságának minősítéséről"), {0, 8, Width, 6},
              report::arial(11, report::Bold), Qt::AlignCenter);
    double y = 18;
    b.addText(QStringLiteral("Név:"), {0, y, 10, Line}, n());
    lab(3, b, "QRLabelNev", {10, y, 65, Line}, bold());
    b.addText(QStringLiteral("Szül. helye:"), {77, y, 20, Line}, n());
    lab(3, b, "QRLabelSzulHely", {97, y, 40, Line}, bold());
    b.addText(QStringLiteral("Ideje:"), {140, y, 12, Line}, n());
    lab(3, b, "QRLabelSzulIdo", {152, y, 38, Line}, bold());
    y += Line;
    b.addText(QStringLiteral("Útlevélszám:"), {0, y, 22, Line}, n());
    lab(3, b, "QRLabelUtlevel", {22, y, 60, Line}, bold());
    y += Line + 3;
    b.addText(QStringLiteral("I. Látási követelmények"), {0, y, Width, Line}, bold());
    // Inset by 20 and, with its two columns, 60 + 2 * 40 = 140 wide, so the grid ends at 160.
    y = addGrid(3, b, Grid::Requirement, 20, y + Line, 60, 40, Line) + 3;
    b.addText(QStringLiteral("II. Hallás: A halláskárosodás meghaladja a 30 dB-t 500, 1000 és 2000 Hz frekvenciánál:"),
              {0, y, Width, Line}, bold());
    y += Line;
    // Column names as in the record; valueName turns each into a label that the general column
    // loop fills, so no page-specific code is needed for them.
    const char* const hearing[][2] = {{"Jobb fül:", "ful_jkar"},
                                      {"Bal fül:", "ful_bkar"},
                                      {"Hallókészülék szükséges:", "ful_keszulek"},
                                      {"A vizsgálat eredménye:", "ful_eredmenykar"}};
    for (const auto& h : hearing) {
        b.addText(QString::fromUtf8(h[0]), {10, y, 45, Line}, n());
        lab(3, b, valueName(QLatin1String(h[1])).constData(), {55, y, 50, Line}, bold());
        y += Line;
    }
    y += 2;
    b.addText(QStringLiteral("III. 20 kg súly felemelésének képessége:"), {0, y, 70, Line}, bold());
    lab(3, b, "QRValue_teheremeles", {70, y, 40, Line}, bold());
    y += Line + 2;
    b.addText(QStringLiteral("IV. A részletes vizsgálatok eredményei:"), {0, y, Width, Line}, bold());
    y += Line;
    rich(3, b, "QRRichReszletes", {0, y, Width, Line});
    b.height = y + Line;

    report::Band& c = r.addBand(report::BandKind::Detail, 20);
    c.addText(QStringLiteral("V. Betegségek vagy testi fogyatékosságok, amelyek a hajós munkavégző képességét korlátozzák:"),
              {0, 2, Width, Line}, bold());
    // Last in its own band, so a long list of illnesses pushes the verdicts down instead of
    // running into them.
    rich(3, c, "QRRichBetegsegek", {0, 2 + Line, Width, Line});
    c.height = 2 + 2 * Line;

    report::Band& d = r.addBand(report::BandKind::Detail, 80);
    y = 2;
    d.addText(QStringLiteral("Felülvizsgálat a Repülési, Hajózási és Tengerészeti Egészségügyi Központban: "),
              {0, y, 135, Line}, n());
    lab(3, d, "QRValue_felulvizsgalat", {135, y, 55, Line}, bold());
    y += Line + 3;
    d.addText(QStringLiteral("A belvízi hajós egészségi alkalmasságának orvosi minősítése"), {0, y, Width, Line}, bold(),
              Qt::AlignCenter);
    y += Line + 1;
    for (const auto& v : CertificateVerdicts) {
        d.addText(QString::fromUtf8(v[0]), {30, y, 50, Line}, n());
        lab(3, d, valueName(QLatin1String(v[1])).constData(), {80, y, 60, Line}, bold());
        y += Line;
    }
    y += 3;
    d.addText(QStringLiteral("Kelt:"), {0, y, 10, Line}, n());
    lab(3, d, "QRLabelKelt", {10, y, 100, Line}, n());
    y += Line;
    // The signature block's lower edge sets the band height, so moving the block also resizes the
    // band.
    d.height = addSignature(m_labels[2], m_names[2], d, y) + 2;
}

// Places questions 1 to 45; question 46 is placed by buildDeclaration2. All the boxes share one
// vector in question order, which is how QuickRepBeforePrint matches a box to its answer.
void TFormDolgozo_Hajos::buildDeclaration1()
{
    report::Report& r = QuickRep4;
    preparePage(r, "Munkavállalói nyilatkozat");
    report::Band& b = r.addBand(report::BandKind::Detail, 100);
    b.addText(QStringLiteral("A MUNKAVÁLLALÓ NYILATKOZATA AZ EGÉSZSÉGI ÁLLAPOTÁRÓL"), {0, 0, Width, 8},
              report::arial(13, report::Bold), Qt::AlignCenter);
    double y = addPersonal(*this, m_labels[3], m_names[3], b, 12, true) + 3;
    b.addText(QStringLiteral("A vizsgált személy nyilatkozata "), {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += Line;
    b.addText(QStringLiteral("(A kitöltéshez az egészségügyi személyzet felajánlja segítségét)"), {0, y, Width, Line},
              report::arial(8), Qt::AlignCenter);
    y += Line + 1;
    b.addText(QStringLiteral("Van-e Önnek az alábbiak közül korábban előfordult betegsége, problémája?"),
              {0, y, Width, Line}, n());
    y += Line + 1;
    const QVector<Question>& q = Questions();
    // The vector must have its full size before boxes are stored, because they are assigned by
    // index. New entries are null until a box is placed.
    m_answerBoxes.resize(q.size());
    // Draws question i, counted from 0, with its box 1 to the right of the text. The box is 3.5
    // high in a row of 4.5, so it is lowered by 0.5 to sit in the middle. Names count from 1:
    // index 0 becomes QRBox_1.
    auto box = [this](report::Band& band, int i, double x, double yy, double textWidth) {
        band.addText(Questions()[i].text, {x, yy, textWidth, 4.5}, report::arial(8));
        report::Element& e = band.addCheckBox(QString(), {x + textWidth + 1, yy + 0.5, 3.5, 3.5}, report::Mark::Cross);
        e.name = QStringLiteral("QRBox_%1").arg(i + 1);
        m_answerBoxes[i] = &e;
    };
    b.addText(QStringLiteral("Kondicíó"), {0, y, 80, Line}, bold());
    b.addText(QStringLiteral("Kondicíó"), {97, y, 80, Line}, bold());
    y += Line;
    // Indexes 0 to 18, 19 questions, fill the left column. Text and box end at 82 + 1 + 3.5 =
    // 86.5, clear of the right column at 97.
    for (int i = 0; i < 19; ++i)
        box(b, i, 0, y + i * 4.5, 82);
    // Indexes 19 to 36, 18 questions, go to the right; subtracting 19 starts them level with the
    // left column.
    for (int i = 19; i < 37; ++i)
        box(b, i, 97, y + (i - 19) * 4.5, 82);
    // The left column is one row longer, so it decides the step: 19 * 4.5 = 85.5, plus a gap of 2.
    y += 19 * 4.5 + 2;
    b.addText(QStringLiteral("Amennyiben a fenti kérdések bármelyikére igenlő választ adott, kérjük, részletezze azt:"),
              {0, y, Width, Line}, n());
    y += Line;
    rich(4, b, "QRRichKondReszlet", {0, y, Width, Line});
    b.height = y + Line;

    report::Band& c = r.addBand(report::BandKind::Detail, 60);
    y = 3;
    c.addText(QStringLiteral("Kiegészítő kérdések"), {0, y, Width, Line}, bold(), Qt::AlignCenter);
    y += Line + 1;
    // Indexes 37 to 44, the eight supplementary questions, use the full width. They are in a
    // second band so that a long explanation above moves them down.
    for (int i = 37; i < 45; ++i) {
        box(c, i, 0, y, 180);
        y += 5;
    }
    c.height = y + 2;
}

// Relies on buildDeclaration1 having sized m_answerBoxes. The three bands let the remarks and the
// list of medicines grow without covering what comes after.
void TFormDolgozo_Hajos::buildDeclaration2()
{
    report::Report& r = QuickRep5;
    preparePage(r, "Munkavállalói nyilatkozat");
    report::Band& b = r.addBand(report::BandKind::Detail, 20);
    b.addText(QStringLiteral("Megjegyzések: "), {0, 0, Width, Line}, bold());
    rich(5, b, "QRRichNyMegjegyzes", {0, Line, Width, Line});
    b.height = 2 * Line;

    report::Band& c = r.addBand(report::BandKind::Detail, 20);
    c.addText(Questions()[45].text, {0, 3, 180, 4.5}, report::arial(8));
    // Repeats by hand the geometry of the first page's boxes: 1 beyond the 180 wide text and 0.5
    // below its top.
    report::Element& e = c.addCheckBox(QString(), {181, 3.5, 3.5, 3.5}, report::Mark::Cross);
    e.name = QStringLiteral("QRBox_46");
    m_answerBoxes[45] = &e;
    c.addMemo(QStringLiteral("Amennyiben igen, tüntesse fel a szedett gyógyszerek jegyzékét, az adagolást és az okot, "
                             "amiért szednie kell. "),
              {0, 9, Width, Line}, n());
    rich(5, c, "QRRichGyogyszer", {0, 9 + Line, Width, Line});
    c.height = 9 + 2 * Line;

    report::Band& d = r.addBand(report::BandKind::Detail, 120);
    double y = 4;
    d.addMemo(QStringLiteral("Ezennel  igazolom,  hogy  a  fenti  nyilatkozat  legjobb  tudomásom szerint a valóságnak "
                             "megfelel. Tudatában vagyok, hogy  tények  és  adatok  elhallgatása,  vagy  valótlan  adatok  "
                             "közlése a hajózás biztonságát veszélyeztetheti és az engedély visszavonását eredményezi."),
              {0, y, Width, 3 * Line}, n());
    y += 3 * Line + 2;
    d.addText(QStringLiteral("Kelt: "), {0, y, 10, Line}, n());
    // The declaration and the consent below are signed separately, so each has its own date label;
    // printing writes the same line into both.
    lab(5, d, "QRLabelKelt1", {10, y, 90, Line}, n());
    y += 3 * Line;
    d.addHLine(110, y, 70, report::pen(0.2, Qt::DotLine));
    d.addText(QStringLiteral("A vizsgált személy aláírása"), {110, y + 1, 70, Line}, n(), Qt::AlignCenter);
    y += 2 * Line;
    d.addMemo(QStringLiteral("Ezennel  hozzájárulok,  hogy  a  munkaköri  alkalmasságomat minősítő szakorvosok más "
                             "egészségügyi intézmények rám vonatkozó valamennyi egészségügyi feljegyzését megtekinthessék."),
              {0, y, Width, 2 * Line}, n());
    y += 2 * Line + 2;
    d.addText(QStringLiteral("Kelt: "), {0, y, 10, Line}, n());
    lab(5, d, "QRLabelKelt2", {10, y, 90, Line}, n());
    y += 3 * Line;
    d.addHLine(110, y, 70, report::pen(0.2, Qt::DotLine));
    d.addText(QStringLiteral("A vizsgált személy aláírása"), {110, y + 1, 70, Line}, n(), Qt::AlignCenter);
    y += 2 * Line + 2;
    d.addText(QStringLiteral("Tanú neve (A név gépírással vagy nyomtatott betűvel.):"), {0, y, 90, Line}, n());
    lab(5, d, "QRLabelTanu", {90, y, 100, Line}, bold());
    y += 3 * Line;
    d.addHLine(110, y, 70, report::pen(0.2, Qt::DotLine));
    d.addText(QStringLiteral("Tanú aláírása"), {110, y + 1, 70, Line}, n(), Qt::AlignCenter);
    d.height = y + 2 + Line;
}

// Uses the short personal block, which must agree with fillPersonal being called without the job
// values for this page. The block ends at 20 + 25 = 45.
void TFormDolgozo_Hajos::buildRecreational()
{
    report::Report& r = QuickRep6;
    preparePage(r, "Kedvtelési célú orvosi igazolás");
    report::Band& b = r.addBand(report::BandKind::Detail, 100);
    b.addText(QStringLiteral("ORVOSI IGAZOLÁS"), {0, 0, Width, 8}, report::arial(14, report::Bold), Qt::AlignCenter);
    b.addText(QStringLiteral("A belvízi kedvtelési célú kishajó-vezetők egészségi alkalmasságának vizsgálatáról"),
              {0, 8, Width, 6}, report::arial(10, report::Bold), Qt::AlignCenter);
    double y = addPersonal(*this, m_labels[5], m_names[5], b, 20, false) + 6;
    b.addText(QStringLiteral("21/2002. (XI. 8.) GKM-ESzCsM együttes rendelet alapján:"), {0, y, Width, Line}, n(),
              Qt::AlignCenter);
    y += Line + 2;
    b.addText(QStringLiteral("KEDVTELÉSI CÉLÚ KISHAJÓ VEZETÉSÉRE"), {0, y, Width, 6}, report::arial(11, report::Bold),
              Qt::AlignCenter);
    y += 8;
    // Holds a whole phrase, not a bare date, so that a record without an expiry date can print a
    // dotted line to be completed by hand.
    lab(6, b, "QRLabelErvenyes", {0, y, Width, Line}, n(), Qt::AlignCenter);
    y += Line + 1;
    // Filled by the general column loop; case 6 of QuickRepBeforePrint does not mention it.
    lab(6, b, "QRValue_alkalmas_kedvteles", {0, y, Width, 6}, report::arial(11, report::Bold), Qt::AlignCenter);
    y += 9;
    b.addText(QStringLiteral("Korlátozások:"), {0, y, Width, Line}, bold());
    y += Line;
    rich(6, b, "QRRichKorlatozasok", {0, y, Width, Line});
    b.height = y + Line;

    report::Band& c = r.addBand(report::BandKind::Detail, 40);
    y = 4;
    c.addText(QStringLiteral("Kelt:"), {0, y, 10, Line}, n());
    lab(6, c, "QRLabelKelt", {10, y, 100, Line}, n());
    y += Line;
    c.height = addSignature(m_labels[5], m_names[5], c, y) + 2;
}

// Looks up the field only when the declarations query is open and has a row; otherwise PrintedText
// is given a null field.
QString TFormDolgozo_Hajos::NyText(const char* name) const
{
    const db::Query& q = ZQueryDolgozo_Hajos_Ny;
    return core::PrintedText(q.isActive() && !q.isEmpty() ? q.findField(QLatin1String(name)) : nullptr);
}

QString TFormDolgozo_Hajos::Address() const
{
    // The form pointer is tested first, so the postcode is read only if the employee form exists.
    // Without a postcode the whole address is left out, even if a town is recorded.
    if (!app().FormDolgozok || app().FormDolgozok->Value(QStringLiteral("isz")).isNull())
        return {};
    return PersonAddress();
}

QString TFormDolgozo_Hajos::JobLine() const
{
    // The code decides for both parts: with no row, no such field or a null code, the job text is
    // not printed on its own either.
    const db::Field* f = listHasRows() ? ZQueryVizsgalat.findField(QStringLiteral("feorszam")) : nullptr;
    if (!f || f->isNull())
        return {};
    return core::JoinPresent({RowText("feorszam"), RowText("feorszoveg")});
}

// Reads the row the base status query stands on and does not move it, so positioning is the
// caller's concern. A closed or empty query gives an empty text, which prints as a blank.
QString TFormDolgozo_Hajos::BaseText(const char* name) const
{
    const db::Query& q = ZQueryDolgozo_Alap;
    const db::Field* f = q.isActive() && !q.isEmpty() ? q.findField(QLatin1String(name)) : nullptr;
    return f ? f->asString() : QString();
}

// Expects the labels to have been emptied already. withJob must be false for the page built with
// the short block, which has none of the three job labels.
void TFormDolgozo_Hajos::fillPersonal(CertificateLabels& l, bool withValues, bool withJob)
{
    if (!withValues)
        return;   // emptied already: blank lines for handwriting
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelAnyn", Person("anyn"));
    l.set("QRLabelNeme", Person("neme"));
    l.set("QRLabelLakcim", Address());
    l.set("QRLabelAllampolgarsag", RowText("allampolgarsag"));
    if (withJob) {
        l.set("QRLabelFoglalkozas", JobLine());
        l.set("QRLabelSzkonyv", Person("hajo_szkonyvsz"));
        l.set("QRLabelTipusa", RowText("tipusa"));
    }
}

// The signer's name comes from the record, but the stamp number from userValue. Without withStamp
// the number is explicitly set to empty.
void TFormDolgozo_Hajos::fillSignature(CertificateLabels& l, bool withStamp)
{
    l.set("QRLabelAlairas", RowText("alairas_nev"));
    l.set("QRLabelPecsetszam", withStamp ? userValue("alairas_pecsetszam").toString() : QString());
}

// Runs just before a page is printed, in a fixed order: empty the page's labels, copy the record's
// columns, then add what is special to the page. Later steps may leave labels untouched, so
// without the first step values from the previous print would remain.
bool TFormDolgozo_Hajos::QuickRepBeforePrint(int quickRep)
{
    CertificateLabels& l = m_labels[quickRep - 1];
    for (const QString& name : std::as_const(m_names[quickRep - 1]))
        l.set(name.toLatin1().constData(), QString());
    // Every column of the record the page shows, by the name of its cell or value label.
    for (const Column& c : Columns()) {
        l.set(cellName(c.name).constData(), RowText(c.name.toLatin1().constData()));
        l.set(valueName(c.name).constData(), RowText(c.name.toLatin1().constData()));
    }
    // Set by name so that the sheet's place and date labels are filled independently of the column
    // table.
    for (const char* name : {"kelthely", "datum_kelt"})
        l.set(valueName(QLatin1String(name)).constData(), RowText(name));
    const QString keltLine = core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt"));

    switch (quickRep) {
    case 1:
        fillPersonal(l, true, true);
        l.set("QRLabelFajta", RowText("fajta"));
        // The body measurements belong to the base status, so they are read from its query, not
        // from the boatman record.
        l.set("QRLabelMagassag", BaseText("magassag"));
        l.set("QRLabelPulzus", BaseText("pulzus"));
        l.set("QRLabelVernyomas", BaseText("vernyomas"));
        l.set("QRLabelTestsuly", BaseText("testsuly"));
        l.set("QRLabelSziv", BaseText("sziv"));
        break;
    case 2:
        setRich("QRRichMegjegyzes", RowText("megjegyzes"));
        // The sentence is left unfinished on purpose of layout: the service type and verdict
        // labels printed under it complete it.
        l.set("QRLabelMondat", QStringLiteral("A ") + Person("nev")
                                   + QStringLiteral(" nevű vizsgált személy nyilatkozata, klinikai vizsgálataim és a fenti "
                                                    "diagnosztikai vizsgálati eredmények alapján nevezett munkavállaló"));
        // Here the stamp number depends on a user setting, while both certificates print it
        // unconditionally.
        fillSignature(l, userValue("pecsetszam_van").toBool());
        break;
    case 3:
        l.set("QRLabelNev", Person("nev"));
        l.set("QRLabelSzulHely", Person("szuletes_hely"));
        l.set("QRLabelSzulIdo", Person("datum_szuletes"));
        l.set("QRLabelUtlevel", Person("utlevel"));
        setRich("QRRichReszletes", RowText("reszletes_eredmeny"));
        setRich("QRRichBetegsegek", RowText("betegsegek"));
        l.set("QRLabelKelt", keltLine);
        fillSignature(l, true);
        break;
    case 4:
    case 5: {
        // The two boxes work independently. The first governs the personal block and the free
        // texts, the second the crosses, the date lines and the witness. With both off, the form
        // prints blank for filling in by hand.
        const bool personal = CheckBoxDolgozo->isChecked();
        const bool answers = CheckBoxKerdesek->isChecked();
        if (quickRep == 4) {
            fillPersonal(l, personal, true);
            // The empty text has to be written explicitly, since rich texts are not covered by the
            // emptying loop.
            setRich("QRRichKondReszlet", personal ? NyText("kond_reszlet") : QString());
        } else {
            setRich("QRRichNyMegjegyzes", personal ? NyText("megjegyzes") : QString());
            setRich("QRRichGyogyszer", personal ? NyText("gyogyszer") : QString());
            // No else branch is needed: these three are ordinary labels and were emptied above.
            if (answers) {
                const QString line = core::PlaceDateLine(NyText("kelthely"), NyText("datum_kelt"));
                l.set("QRLabelKelt1", line);
                l.set("QRLabelKelt2", line);
                l.set("QRLabelTanu", NyText("tanunev"));
            }
        }
        const QVector<Question>& q = Questions();
        const db::Query& ny = ZQueryDolgozo_Hajos_Ny;
        const bool hasRow = ny.isActive() && !ny.isEmpty();
        // Goes through all the questions on either page, including boxes that lie on the other
        // one. The result is the same both times, as it depends only on the check box and the
        // current declaration.
        for (int i = 0; i < q.size(); ++i) {
            const db::Field* f = hasRow ? ny.findField(q[i].column) : nullptr;
            // A mark is assigned in either case, so a cross from an earlier print disappears. A
            // missing row or field counts as no answer and leaves the box empty.
            if (m_answerBoxes.value(i))
                m_answerBoxes[i]->checked = answers && f && f->asBool();
        }
        break;
    }
    case 6: {
        fillPersonal(l, true, false);
        const QString ervenyes = RowText("datum_ervenyes");
        // Without an expiry date the phrase gets dotted gaps for year, month and day; with one,
        // the date text follows the same opening words.
        l.set("QRLabelErvenyes",
              ervenyes.isEmpty()
                  ? QStringLiteral("egészségi szempontból .......................év .................................. hó "
                                   ".............. napjáig")
                  : QStringLiteral("egészségi szempontból ") + ervenyes);
        // The restrictions come from the same column as section V of the certificate, so editing
        // it changes both printouts.
        setRich("QRRichKorlatozasok", RowText("betegsegek"));
        // Without a date the whole line is dropped, even when a place is recorded; the certificate
        // in case 3 prints the combined line as it comes.
        l.set("QRLabelKelt", RowText("datum_kelt").isEmpty() ? QString() : keltLine);
        fillSignature(l, true);
        break;
    }
    default: break;
    }
    // Every path ends here with true, including a page number outside the switch.
    return true;
}

} // namespace examinations
