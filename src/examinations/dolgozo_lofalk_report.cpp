// The firearm-licence opinion (two copies on one page) and the declaration.
#include "examinations/dolgozo_lofalk.h"

#include "core/texthelpers.h"
#include "platform/report/blocks.h"

namespace examinations {

namespace {

// An A4 sheet is 210 mm wide, and the margins of 10 mm set in preparePage leave 190. Changing
// those margins means changing this too.
const double Width = 190;
// Two copies take 274 mm of the 277 mm that remain of an A4 height of 297 after both margins, so a
// copy can grow by 1.5 mm at most.
const double CopyHeight = 137;

// Shared by both reports, because their label positions are counted in millimetres from the same
// margins.
void preparePage(report::Report& r)
{
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = r.page.top = r.page.bottom = 10;
}

} // namespace

// Lays out the opinion once, in a lambda that runs for both copies on the page. Labels created
// with an empty text are placeholders that QuickRep1BeforePrint fills by name, so a renamed label
// has to be renamed there as well.
void TFormDolgozo_LofAlk::buildOpinion()
{
    QuickRep1.title = QStringLiteral("Orvosi igazolás lőfegyvertartási engedélyhez");
    preparePage(QuickRep1);
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(9, report::Bold);
    report::addTwoCopies(QuickRep1, CopyHeight, [&](report::Band& b, int copy) {
        // Both copies register in the same m_op under the same names. Only the heading that says
        // whose copy it is has a name per copy, because its text differs.
        CertificateLabels& l = m_op;
        l.add(b, copy == 0 ? "LabelPeldany1" : "LabelPeldany2",
              copy == 0 ? QStringLiteral("Rendőr hatóság példánya") : QStringLiteral("Vizsgált személy példánya"),
              {120, 6, 70, 4}, report::arial(8, report::Italic), Qt::AlignRight | Qt::AlignVCenter);
        addOwnerHeader(l, b);
        l.add(b, "QRLabelCim", {}, {0, 13, Width, 6}, report::arial(12, report::Bold), Qt::AlignCenter);
        l.add(b, "LabelAlcim1", QStringLiteral("Lőfegyverek megszerzésére vagy tartására irányuló hatósági engedély kiadásához szükséges "),
              {0, 19, Width, 4}, report::arial(8.5), Qt::AlignCenter);
        l.add(b, "LabelAlcim2", QStringLiteral("egészségi alkalmasságról a 22/1991. (XI. 15.) NM rendelet alapján"),
              {0, 23, Width, 4}, report::arial(8.5), Qt::AlignCenter);
        // The top of the current line, moved down after each row. Within a row a value starts
        // where its caption ends, for example 86 + 24 = 110 for the birthplace, and the last
        // column ends at 168 + 22 = 190, the full width.
        double y = 29;
        l.add(b, "LabelNev", QStringLiteral("Név:"), {0, y, 15, 4.5}, n);
        l.add(b, "QRLabelNev", {}, {15, y, 70, 4.5}, bold);
        l.add(b, "LabelSzulHely", QStringLiteral("Születési hely:"), {86, y, 24, 4.5}, n);
        l.add(b, "QRLabelSzulHely", {}, {110, y, 35, 4.5}, n);
        l.add(b, "LabelSzulIdo", QStringLiteral("Születési idő:"), {146, y, 22, 4.5}, n);
        l.add(b, "QRLabelSzulIdo", {}, {168, y, 22, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelLakcim", QStringLiteral("Lakcím:"), {0, y, 15, 4.5}, n);
        l.add(b, "QRLabelLakcim", {}, {15, y, 175, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelOkirat", QStringLiteral("Személyazonosításra alkalmas okirat száma, típusa: "), {0, y, 90, 4.5}, n);
        l.add(b, "QRLabelOkirat", {}, {90, y, 100, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelMunkahely", QStringLiteral("Munkahelye és címe:"), {0, y, 33, 4.5}, n);
        l.add(b, "QRLabelMunkahely", {}, {33, y, 157, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelFoglalkozas", QStringLiteral("Foglalkozása:"), {0, y, 25, 4.5}, n);
        l.add(b, "QRLabelFoglalkozas", {}, {25, y, 165, 4.5}, n);
        // The larger step sets the examination data apart from the personal data: the occupation
        // is at 47 and this row at 52.5.
        y += 5.5;
        l.add(b, "LabelTipus", QStringLiteral("Vizsgálat típusa:"), {0, y, 28, 4.5}, n);
        l.add(b, "QRLabelTipus", {}, {28, y, 30, 4.5}, bold);
        l.add(b, "LabelCsoport", QStringLiteral("Alkalmassági csoport:"), {60, y, 35, 4.5}, n);
        l.add(b, "QRLabelCsoport", {}, {95, y, 12, 4.5}, bold);
        l.add(b, "LabelEngedely", QStringLiteral("Engedély száma:"), {110, y, 27, 4.5}, n);
        l.add(b, "QRLabelEngedely", {}, {137, y, 53, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelKovetkezo", QStringLiteral("Következő vizsgálat:"), {0, y, 33, 4.5}, n);
        l.add(b, "QRLabelKovetkezo", {}, {33, y, 35, 4.5}, bold);
        l.add(b, "LabelErvenyesseg", QStringLiteral("Érvényességi idő:"), {70, y, 30, 4.5}, n);
        l.add(b, "QRLabelErvenyesseg", {}, {100, y, 30, 4.5}, bold);
        y += 6;
        // The sentence and the verdict make up one line: 163 + 27 fills the width of 190. The
        // verdict is a separate label so that it can be larger and bold.
        l.add(b, "QRLabelMondat", {}, {0, y, 163, 5}, report::arial(8));
        l.add(b, "QRLabelAlkalmas", {}, {163, y, 27, 5}, report::arial(10, report::Bold));
        y += 6;
        // This row and the next apply to the second grade only. They keep their place when hidden,
        // so the lines below do not move up on a first-grade opinion.
        l.add(b, "LabelMasodorvos", QStringLiteral("Vizsgálatot végző orvos neve:"), {0, y, 48, 4.5}, n);
        l.add(b, "QRLabelMasodorvos", {}, {48, y, 142, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelMasodstatus", QStringLiteral("Statusában beállott változások:"), {0, y, 50, 4.5}, n);
        l.add(b, "QRLabelMasodstatus", {}, {50, y, 140, 4.5}, n);
        y += 4.5;
        l.add(b, "LabelMegjegyzes", QStringLiteral("Egyéb megjegyzések:"), {0, y, 35, 4.5}, n);
        l.add(b, "QRLabelMegjegyzes", {}, {35, y, 155, 4.5}, n);
        y += 7;
        l.add(b, "QRLabelKelt", {}, {0, y, 100, 4.5}, n);
        y += 6;
        // The signature block starts at 91 and its last caption ends at 101, which leaves 36 mm of
        // the copy free.
        l.add(b, "LabelPH", QStringLiteral("P.H."), {20, y + 3, 20, 4.5}, n);
        l.add(b, "QRLabelAlairas", {}, {100, y, 90, 4.5}, n, Qt::AlignCenter);
        // The dotted line runs from 110 to 180 and the name above it is centred in 100 to 190.
        // Both have their middle at 145, so one must not be moved without the other.
        b.addHLine(110, y + 5, 70, report::pen(0.2, Qt::DotLine));
        l.add(b, "LabelOrvos", QStringLiteral("véleményező orvos"), {110, y + 5.5, 70, 4.5}, n, Qt::AlignCenter);
    });
    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // The callback can run for more than one preview, and without the clear the report would
        // be added again next to the earlier one.
        c.clear();
        c.add(QuickRep1);
    };
}

// Lays out the declaration as a single band of 200 mm. The content ends at about 160, so there is
// room for more lines before the band has to grow.
void TFormDolgozo_LofAlk::buildDeclaration()
{
    QuickRep2.title = QStringLiteral("Nyilatkozat");
    preparePage(QuickRep2);
    report::Band& b = QuickRep2.addBand(report::BandKind::Detail, 200);
    CertificateLabels& l = m_decl;
    const report::Font n = report::arial(10);
    addOwnerHeader(l, b);
    b.addHLine(0, 13, Width);
    l.add(b, "LabelCim", QStringLiteral("NYILATKOZAT"), {0, 22, Width, 8}, report::arial(14, report::Bold), Qt::AlignCenter);
    l.add(b, "LabelAlulirott", QStringLiteral("Alulírott"), {0, 36, 40, 5}, n);
    // The name column drives two labels per line: the value label bears it as it stands, and the
    // caption label's name is derived from it in the loop.
    const struct {
        const char* caption;
        const char* name;
    } lines[] = {{"Név:", "QRLabelNev"},
                 {"Születési hely:", "QRLabelSzulHely"},
                 {"Születési idő:", "QRLabelSzulIdo"},
                 {"Lakcím:", "QRLabelLakcim"},
                 {"TAJ száma:", "QRLabelTaj"}};
    double y = 43;
    for (const auto& line : lines) {
        // Cuts the seven characters of "QRLabel" and puts "Label" in front, so "QRLabelTaj" gives
        // "LabelTaj". A name in the table without that prefix would lose its first letters.
        const QByteArray label = QByteArray("Label") + QByteArray(line.name).mid(7);
        l.add(b, label.constData(), QString::fromUtf8(line.caption), {10, y, 30, 5}, n);
        l.add(b, line.name, {}, {40, y, 150, 5}, report::arial(10, report::Bold));
        y += 6;
    }
    y += 6;
    l.add(b, "LabelTajekoztatas", QStringLiteral("A mai napon tájékoztatást kaptam az alábbiakról:"), {0, y, Width, 5}, n);
    y += 9;
    // The paragraph is broken by hand, even inside a word at the end of the second line. A
    // different font size or width means breaking the lines again.
    const char* const text[] = {
        "Ha a lőfegyvertartási  engedéllyel  rendelkező a két vizsgálat időpontja között egészségi állapotában olyan mértékű ",
        "állapotromlást észlel, amely a lőfegyver biztonságos használatára időlegesen vagy véglegesen alkalmatlanná tehe-",
        "ti, illetőleg azt hátrányosan befolyásolhatja, köteles az orvosi alkalmasságot vizsgáló első fokú szervnél orvosi vizs-",
        "gálatra jelentkezni annak megállapítása érdekében, hogy lőfegyver biztonságos használatára alkalmas-e."};
    int i = 0;
    for (const char* t : text) {
        // The counter is raised before use, so the names run from LabelSzoveg1 to LabelSzoveg4.
        const QByteArray name = "LabelSzoveg" + QByteArray::number(++i);
        l.add(b, name.constData(), QString::fromUtf8(t), {0, y, Width, 5}, report::arial(8.5));
        y += 10;   // an empty line between them
    }
    y += 6;
    l.add(b, "QRLabelKelt", {}, {0, y, 100, 5}, n);
    // Leaves space for a handwritten signature above the dotted line. The signer's name goes
    // beneath it, one millimetre lower.
    y += 20;
    b.addHLine(110, y, 70, report::pen(0.2, Qt::DotLine));
    l.add(b, "QRLabelAlairo", {}, {110, y + 1, 70, 5}, n, Qt::AlignCenter);
    QuickRep2.beforePrint = [this](report::Report&) { return QuickRep2BeforePrint(); };
    // Cleared before adding for the same reason as in the opinion.
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep2);
    };
}

// Fills the opinion's placeholders from the current row and person just before printing. The
// labels live as long as the form, so texts and visibility left by the previous print have to be
// overwritten in both directions.
bool TFormDolgozo_LofAlk::QuickRep1BeforePrint()
{
    CertificateLabels& l = m_op;
    // Empty every computed caption first.
    for (const char* name : {"QRLabelCim", "QRLabelOkirat", "QRLabelMunkahely", "QRLabelFoglalkozas", "QRLabelKovetkezo",
                             "QRLabelErvenyesseg", "QRLabelMondat", "QRLabelMasodorvos", "QRLabelMasodstatus",
                             "QRLabelMegjegyzes"})
        l.set(name, QString());
    FillOwnerHeader(l);
    // Any grade other than the exact first-grade text prints as second grade, which decides the
    // title, the opening of the sentence and the second-grade rows.
    const bool first = RowText("fokozat") == QStringLiteral("első fokú");
    l.set("QRLabelCim", first ? QStringLiteral("ELSŐ FOKÚ ORVOSI VÉLEMÉNY") : QStringLiteral("MÁSOD FOKÚ ORVOSI VÉLEMÉNY"));
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelLakcim", PersonAddress());
    // Reads the column that the two radio buttons write, so the number and the document type in
    // brackets come from the same choice.
    l.set("QRLabelOkirat", RowBool("szemelyi") ? Person("szemigszam") + QStringLiteral(" (személyi igazolvány)")
                                               : Person("vezengszam") + QStringLiteral(" (vezetői engedély)"));
    const bool groupI = RowText("csoport") == QStringLiteral("I. alkalmassági csoport");
    const QString workplace = groupI ? WorkplaceLine() : QString();
    l.set("QRLabelMunkahely", workplace);
    l.show("LabelMunkahely", !workplace.isEmpty());
    l.show("QRLabelMunkahely", !workplace.isEmpty());
    l.set("QRLabelFoglalkozas", groupI ? RowText("feorszoveg") : QString());
    l.show("LabelFoglalkozas", groupI);
    l.show("QRLabelFoglalkozas", groupI);
    const QString tipus = RowText("tipus");
    l.set("QRLabelTipus", tipus);
    // There are only two outcomes, so an empty group is printed as "II." as well.
    l.set("QRLabelCsoport", groupI ? QStringLiteral("I.") : QStringLiteral("II."));
    l.set("QRLabelEngedely", RowText("engedely"));
    const QString alkalmas = RowText("alkalmas");
    // A next examination date is printed only for the verdict "alkalmas". Otherwise the label
    // stays blank even if the row still holds a date.
    l.set("QRLabelKovetkezo", alkalmas == QStringLiteral("alkalmas")
                                  ? core::DateToText(ZQueryVizsgalat.fieldByName(QStringLiteral("datum_ervenyes")).asDate())
                                  : QString());
    l.set("QRLabelErvenyesseg", RowText("ervenyes") + QStringLiteral(" év"));
    // Begins with a space because the examination type is put directly in front of it: a
    // first-grade "előzetes" row reads "Az elvégzett előzetes orvosi és pszichológiai ...", and
    // the verdict label ends the sentence.
    const QString ending = QStringLiteral(" orvosi és pszichológiai alkalmassági vizsgálat alapján lőfegyver tartására");
    l.set("QRLabelMondat", (first ? QStringLiteral("Az elvégzett ") : QStringLiteral("A másod fokon elvégzett ")) + tipus + ending);
    l.set("QRLabelAlkalmas", alkalmas);
    // The texts are set below in either case; for the first grade they are merely not shown.
    for (const char* name : {"LabelMasodorvos", "QRLabelMasodorvos", "LabelMasodstatus", "QRLabelMasodstatus"})
        l.show(name, !first);
    l.set("QRLabelMasodorvos", RowText("masodorvos"));
    l.set("QRLabelMasodstatus", RowText("masodstatus"));
    const QString megjegyzes = RowText("megjegyzes");
    l.set("QRLabelMegjegyzes", megjegyzes);
    // Remarks are optional, so an empty one takes its caption away too. The show calls also bring
    // both back for the next row that has a remark.
    l.show("LabelMegjegyzes", !megjegyzes.isEmpty());
    l.show("QRLabelMegjegyzes", !megjegyzes.isEmpty());
    l.set("QRLabelKelt", KeltLine());
    // The stamp number follows the name on the signature line, set off by a dash.
    const QString stamp = StampNumber();
    // The dash is added only with a stamp number: with the number 123 the line is the name
    // followed by " - 123", without one it is the name alone.
    l.set("QRLabelAlairas", RowText("alairas_nev") + (stamp.isEmpty() ? QString() : QStringLiteral(" - ") + stamp));
    return true;
}

// Fills the declaration from the person's data and the date line; verdict, group and grade play no
// part. No clearing is needed first, because each placeholder made in buildDeclaration is set on
// every run.
bool TFormDolgozo_LofAlk::QuickRep2BeforePrint()
{
    CertificateLabels& l = m_decl;
    FillOwnerHeader(l);
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelLakcim", PersonAddress());
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelKelt", KeltLine());
    // The examined person signs, so the name from the top is repeated under the signature line,
    // and not the doctor's name as on the opinion.
    l.set("QRLabelAlairo", Person("nev"));
    return true;
}

} // namespace examinations
