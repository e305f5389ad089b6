// The chemical risk estimation's printout: fourteen A4 portrait parts chained
// into one document (cover, title page, one sheet per point, legend, summary
// title and table, three GHS pages and five phrase pages).
#include "risk/vegyianyag_kockazat.h"

#include "core/app.h"
#include "core/texthelpers.h"
#include "risk/pictograms.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace risk {

namespace {

// Printable width in millimetres: A4 is 210 wide and a4() sets 10 on the left and on the right, so
// 210 - 20 = 190. Column edges and value widths below are worked out against it, so a change of
// margin means rechecking every row that ends at 190.
const double Width = 190;
// A TColor holds its bytes as blue, green, red, while QColor takes red, green, blue. $66C5FD
// therefore turns into FD, C5, 66.
const QColor Band1 = QColor(0xFD, 0xC5, 0x66);   // TColor $66C5FD

// Every part goes through here, since the fixed coordinates in buildReports() hold only for this
// paper size and these margins.
void a4(report::Report& r, const QString& title)
{
    r.title = title;
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 10;
    r.page.top = r.page.bottom = 10;
}

// Takes the field with findField() and a null check, so a column the query does not have prints as
// empty text instead of stopping the printout. The price is that a misspelt column name shows up
// only as a blank on the paper.
QString text(const db::DataSet& ds, const char* field)
{
    const db::Field* f = ds.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

// The null test comes before asDate(), so a protocol without a date gets an empty text and no
// made-up day is printed.
QString dateText(const db::DataSet& ds, const char* field)
{
    const db::Field* f = ds.findField(QLatin1String(field));
    return f && !f->isNull() ? core::DateToText(f->asDate()) : QString();
}

// Elements are found by the name given to them in buildReports(). An unknown name is passed over
// silently, so a name changed in one place only leaves its spot on the page empty without any
// error. The lookup is within one band, which is why several parts can use the same name, such as
// QRLabelPartner.
void setText(report::Band& b, const char* name, const QString& value)
{
    if (report::Element* e = b.element(QLatin1String(name)))
        e->text = value;
}

// The sections of the installed reference text file: "[name]" lines open a
// section; the lines up to the next one are its text.
QMap<QString, QString> ReferenceTexts()
{
    // Nothing is cached: each call reads and splits the whole file again, so an edited text
    // appears at the next printing. If the file cannot be opened the map is empty, value() then
    // gives an empty string, and the pages are laid out without their reference text.
    QMap<QString, QString> sections;
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/Minta/vegyianyag_kockazat.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString current;
    QStringList lines;
    // Stores the lines gathered so far under the current section name. Blank lines at the end of a
    // section are cut off, those inside it stay. If a name occurs twice in the file, the later
    // section replaces the earlier one, because insert() overwrites.
    auto flush = [&] {
        if (!current.isEmpty()) {
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                lines.removeLast();
            sections.insert(current, lines.join(QLatin1Char('\n')));
        }
        lines.clear();
    };
    // A heading has to start in the first column and may be followed by blanks: "[GHS 1]  " gives
    // the name "GHS 1". An indented "[x]" is ordinary text.
    static const QRegularExpression head(QStringLiteral("^\\[(.+)\\]\\s*$"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = head.match(line);
        if (m.hasMatch()) {
            // The old section must be stored before current changes, otherwise its lines would be
            // filed under the new name.
            flush();
            current = m.captured(1);
        } else if (!current.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            // Reached only after the first heading and for lines not starting with '#', so an
            // introduction at the top of the file and comment lines never get onto the paper.
            // Empty lines are kept as paragraph breaks.
            lines << line;
        }
    }
    // No heading follows the last section, so it has to be stored here or it would be lost.
    flush();
    return sections;
}

// One text line for each act of the title page's list.
const QStringList& LegalActs()
{
    // Entries are printed lines, not acts: a long title is broken by hand and its continuation is
    // indented by three blanks. Each entry takes 4 mm on the title page, so the present 16 take 64
    // mm and another one pushes down everything below the list.
    static const QStringList acts = {
        QStringLiteral("- A többször módosított 1993. évi XCIII. törvény a munkavédelemről"),
        QStringLiteral("- A többször módosított 1996. évi XXXI. törvény a tűz elleni védekezésről, a műszaki mentésről és"),
        QStringLiteral("   a tűzoltóságról"),
        QStringLiteral("- 2000. évi XXV. törvény a kémiai biztonságról"),
        QStringLiteral("- 54/2014. (XII. 5.) BM rendelet - az Országos Tűzvédelmi Szabályzatról"),
        QStringLiteral("- 10/2016. (IV. 5.) NGM rendelet a munkaeszközök és használatuk biztonsági és egészségügyi"),
        QStringLiteral("   követelményeinek minimális szintjéről."),
        QStringLiteral("- 65/1999. (XII. 22.) EüM r. a munkavállalók a munkahelyen történő egyéni védőeszköz használa-"),
        QStringLiteral("   tának minimális biztonsági és egészségvédelmi követelményeiről"),
        QStringLiteral("- 25/2000. (IX. 30.) EüM-SzCsM együttes r. a munkahelyek kémiai biztonságáról"),
        QStringLiteral("- 44/2000. XII.27.) r. a veszélyes anyagokkal és a veszélyes készítményekkel kapcsolatos egyes"),
        QStringLiteral("   eljárások, illetve tevékenységek részletes szabályairól."),
        QStringLiteral("- 3/2002. (II.8.) SzCsM-EüM együttes r., a munkahelyek munkavédelmi követelményeinek mini-"),
        QStringLiteral("   mális szintjéről"),
        QStringLiteral("- 1272/2008/EK rendelet az anyagok és keverékek osztályozásáról, címkézéséről és csomago-"),
        QStringLiteral("   lásáról")};
    return acts;
}

} // namespace

// Lays out the fourteen parts with fixed positions and hooks up their data; no record is read
// here. Values arrive at print time in two ways: bound fields take them from the part's dataset,
// and beforePrint handlers write them into named elements. The queries must therefore be open and
// standing on the right records when the document is prepared, not when this runs. Each call adds
// bands and chains the parts again, so it belongs to the form's setup and not to each printing.
void TFormVegyianyag_Kockazat::buildReports()
{
    const report::Font n = report::arial(9);
    const report::Font b9 = report::arial(9, report::Bold);
    const report::Font small = report::arial(8);
    const report::Pen thin;
    // Reads the employer's record when called, not when defined. The band handlers capture this
    // lambda by value because they run long after buildReports() has returned and its locals are
    // gone.
    auto addressLine = [this] {
        const db::DataSet& p = ZQueryPartnerPrint;
        return text(p, "isz") + QStringLiteral(" ") + text(p, "telepules") + QStringLiteral(" ") + text(p, "cim");
    };
    // Hands back the same element, so a name can be put around an add call in a single expression.
    // That name is what setText() looks for later.
    auto named = [](report::Element& e, const char* name) -> report::Element& {
        e.name = QLatin1String(name);
        return e;
    };

    // 1: cover.
    a4(QuickRep1, QStringLiteral("Veszélyes anyagok kockázatbecslése"));
    {
        report::Band& b = QuickRep1.addBand(report::BandKind::Detail, 200);
        // The text is left empty on purpose; the handler below fills it by name for the employer
        // of the current printout.
        named(b.addText({}, {0, 40, Width, 10}, report::arial(16, report::Bold), Qt::AlignCenter), "QRLabelPartner");
        named(b.addText({}, {0, 52, Width, 8}, report::arial(12), Qt::AlignCenter), "QRLabelCim");
        report::Element& band = b.addText(QStringLiteral("Veszélyes anyagok kockázatbecslése"), {10, 100, Width - 20, 30},
                                          report::arial(22, report::Bold), Qt::AlignCenter);
        band.fill = Band1;
        band.frame = report::AllSides;
        b.beforePrint = [this, addressLine](report::Band& band) {
            setText(band, "QRLabelPartner", text(ZQueryPartnerPrint, "nev"));
            setText(band, "QRLabelCim", addressLine());
            return true;
        };
    }

    // 2: title page.
    a4(QuickRep2, QStringLiteral("Kockázatbecslés"));
    {
        report::Band& b = QuickRep2.addBand(report::BandKind::Detail, 270);
        b.addText(QStringLiteral("Veszélyes anyag/készítmény/keverék kockázatbecslése"), {0, 0, Width, 8},
                  report::arial(13, report::Bold), Qt::AlignCenter);
        double y = 12;
        // Places a caption and an empty named value side by side, then moves y down. y is captured
        // by reference, so the calls have to stay in printing order. With a caption width of 58
        // the value starts at 58 and is 190 - 58 = 132 wide.
        auto row = [&](const QString& caption, const char* name, double captionWidth) {
            b.addText(caption, {0, y, captionWidth, 5}, n);
            named(b.addText({}, {captionWidth, y, Width - captionWidth, 5}, b9), name);
            y += 5;
        };
        row(QStringLiteral("Kockázatbecslés (munkáltató) neve,"), "QRLabelPartner", 58);
        row(QStringLiteral(" helyszíne:"), "QRLabelCim", 58);
        row(QStringLiteral("Kockázatbecslés dátuma:"), "QRLabelDatum", 58);
        row(QStringLiteral("Kockázatbecslést készítette:"), "QRLabelVegezte", 58);
        row(QStringLiteral("Adatokat közölte:"), "QRLabelAdatszolg", 58);
        y += 2;
        b.addText(QStringLiteral("Követelmény jegyzék:"), {0, y, Width, 5}, b9);
        y += 5;
        for (const QString& act : LegalActs()) {
            b.addText(act, {4, y, Width - 4, 4}, small);
            y += 4;
        }
        y += 2;
        // The paragraph is set in by the handler. Its 60 mm are reserved here, and the 62 added
        // below keeps the pictogram row at a fixed place whatever the text is.
        named(b.addMemo({}, {0, y, Width, 60}, small), "QRMemoParagrafus");
        y += 62;
        // With a step of 20.5 the ninth picture starts at 5 + 8 * 20.5 = 169 and ends at 187, just
        // inside the 190 available.
        for (int i = 1; i <= 9; ++i)
            b.addImage(GhsPixmap(i, 160).toImage(), {5 + (i - 1) * 20.5, y, 18, 18});
        y += 19;
        b.addText(QStringLiteral("GHS/CLP (Globally Harmonised System of Classification and Labelling of Chemicals) veszély jelképek"),
                  {0, y, Width, 4}, small, Qt::AlignCenter);
        y += 14;
        // Three signature columns, 64 mm apart; the last one ends at 128 + 62 = 190. The three
        // arrays run in parallel by column. Where under has a name, the second line is filled from
        // the data at print time; where it is null, the fixed caption is used, so the third
        // caption is never read and stays empty.
        const char* names[] = {"QRLabelMunkavedelmis", "QRLabelOrvos", "QRLabelVezeto"};
        const char* under[] = {nullptr, nullptr, "QRLabelVezetomegsz"};
        const QString captions[] = {QStringLiteral("munkavédelmi tanácsadó"), QStringLiteral("foglalkozás-egészségügyi orvos"), {}};
        for (int i = 0; i < 3; ++i) {
            const double x = i * 64;
            b.addHLine(x + 2, y, 58, thin);
            named(b.addText({}, {x, y + 1, 62, 4.5}, n, Qt::AlignCenter), names[i]);
            if (under[i])
                named(b.addText({}, {x, y + 5.5, 62, 4.5}, small, Qt::AlignCenter), under[i]);
            else
                b.addText(captions[i], {x, y + 5.5, 62, 4.5}, small, Qt::AlignCenter);
        }
        b.beforePrint = [this, addressLine](report::Band& band) {
            const db::DataSet& k = ZQueryKockazat;
            setText(band, "QRLabelPartner", text(ZQueryPartnerPrint, "nev"));
            setText(band, "QRLabelCim", addressLine());
            setText(band, "QRLabelDatum", dateText(k, "datum_keltido"));
            setText(band, "QRLabelVegezte", text(k, "vegezte"));
            setText(band, "QRLabelAdatszolg", text(k, "adatszolg"));
            setText(band, "QRLabelMunkavedelmis", text(k, "munkavedelmis"));
            setText(band, "QRLabelOrvos", text(k, "vegezte"));
            setText(band, "QRLabelVezeto", text(k, "vezeto"));
            setText(band, "QRLabelVezetomegsz", text(k, "vezetomegsz"));
            // The heading is fixed in the code and the body comes from the "19. §" section.
            // Without the installed file only the heading line is printed.
            setText(band, "QRMemoParagrafus",
                    QStringLiteral("2000. évi XXV. törvény a kémiai biztonságról\n")
                        + ReferenceTexts().value(QStringLiteral("19. §")));
            return true;
        };
    }

    // 3: one sheet per point.
    a4(QuickRep3, QStringLiteral("Kockázatbecslés pontjai"));
    // This dataset drives the part: the detail band is laid out for each of its rows, and the
    // bound fields and check boxes below take their values from the row being printed.
    QuickRep3.setDataSet(&ZQueryPontPrint);
    {
        report::Band& b = QuickRep3.addBand(report::BandKind::Detail, 270);
        b.newPageBefore = true;
        report::Element& title = b.addField(QStringLiteral("nev"), {0, 0, Width, 8}, report::arial(12, report::Bold), Qt::AlignCenter);
        title.frame = report::AllSides;
        title.fill = Band1;
        title.name = QStringLiteral("QRDBTextNev");
        double y = 10;
        // Prints a caption with a bound field beside it, unlike the title page's rows, which are
        // filled by a handler. The y it advances is shared with the hand-placed lines that follow.
        auto field = [&](const QString& caption, const char* f, double cw = 70) {
            b.addText(caption, {0, y, cw, 4.5}, n);
            b.addField(QLatin1String(f), {cw, y, Width - cw, 4.5}, b9);
            y += 4.5;
        };
        field(QStringLiteral("Gyártó, forgalmazó megnevezése:"), "gyarto");
        field(QStringLiteral("Halmazállapota:"), "halmazallapot");
        field(QStringLiteral("Figyelmeztető „H”-mondat száma:"), "h_mondat");
        field(QStringLiteral("Óvintézkedésre vonatkozó „P”-mondat száma:"), "p_mondat");
        field(QStringLiteral("Veszély jelölése:"), "veszely");
        field(QStringLiteral("Veszély jellege:"), "veszely_jelleg");
        field(QStringLiteral("Tűzveszélyességi besorolás:"), "tuzosztaly");
        b.addText(QStringLiteral("Expozíciónak kitett munkavállalók száma:"), {0, y, 70, 4.5}, n);
        b.addText(QStringLiteral("Közvetlenül:"), {70, y, 22, 4.5}, n);
        b.addField(QStringLiteral("exp_kozvetlen"), {92, y, 20, 4.5}, b9);
        b.addText(QStringLiteral("Közvetve:"), {115, y, 18, 4.5}, n);
        b.addField(QStringLiteral("exp_kozvetve"), {133, y, 20, 4.5}, b9);
        y += 4.5;
        b.addText(QStringLiteral("Szervezetbe kerülés, érintkezés formája a testtel?"), {0, y, 80, 4.5}, n);
        b.addField(QStringLiteral("erintkezes_fix"), {80, y, Width - 80, 4.5}, b9);
        y += 4.5;
        b.addText(QStringLiteral("Milyen tevékenység során érintkezhet az anyaggal?*"), {0, y, 80, 4.5}, n);
        for (int i = 1; i <= 7; ++i) {
            const double x = 80 + (i - 1) * 15;
            b.addText(QStringLiteral("%1.").arg(i), {x, y, 5, 4.5}, n);
            b.addCheckBox(QStringLiteral("tevekenyseg_%1").arg(i), {x + 5, y + 0.5, 3.5, 3.5});
        }
        y += 6;
        b.addText(QStringLiteral("Címkézési elemek:"), {0, y, 40, 4.5}, n);
        // The pictogram list counts from 0, while the pictogram numbers and the cimkezes_ columns
        // count from 1, hence ghs[i - 1]. The list must hold at least nine entries.
        const QVector<TCodeTable::Entry> ghs = GhsPictograms();
        for (int i = 1; i <= 9; ++i) {
            const double x = (i - 1) * 21;
            report::Element& img = b.addImage(GhsPixmap(i, 160).toImage(), {x + 2, y + 5, 17, 17});
            // The picture, its code and its name carry the same number at the end of their names,
            // so the handler at the end of this part can switch the three together.
            img.name = QStringLiteral("QRImageGHS%1").arg(i);
            report::Element& code = b.addText(ghs[i - 1].code, {x, y + 22.5, 21, 3.5}, report::arial(7, report::Bold), Qt::AlignCenter);
            code.name = QStringLiteral("QRLabelGHS%1").arg(i);
            report::Element& name = b.addMemo(ghs[i - 1].name, {x, y + 26, 21, 6}, report::arial(6), Qt::AlignHCenter | Qt::AlignTop);
            name.name = QStringLiteral("QRLabelGHSNev%1").arg(i);
        }
        // Clears the whole pictogram block: the caption line, pictures down to 22, codes down to
        // 26 and names down to 32.
        y += 33;
        b.addText(QStringLiteral("Kockázat szöveges meghatározása:"), {0, y, 55, 4.5}, n);
        b.addMemoField(QStringLiteral("kockazat_fix"), {55, y, Width - 55, 4.5}, b9);
        y += 5.5;
        b.addText(QStringLiteral("Expozicíós idő:"), {0, y, 30, 4.5}, n);
        b.addField(QStringLiteral("exp_ido"), {30, y, 55, 4.5}, b9);
        b.addText(QStringLiteral("Felhasznált éves mennyiség:"), {88, y, 48, 4.5}, n);
        b.addField(QStringLiteral("exp_mennyiseg"), {136, y, 25, 4.5}, b9);
        b.addField(QStringLiteral("exp_me"), {162, y, 28, 4.5}, b9);
        y += 6;
        b.addText(QStringLiteral("Kockázatbecslés:"), {0, y, 40, 4.5}, b9);
        b.addText(QStringLiteral("**Valószínűség:"), {40, y, 30, 4.5}, n);
        for (int i = 1; i <= 5; ++i) {
            const double x = 70 + (i - 1) * 12;
            b.addText(QStringLiteral("%1.").arg(i), {x, y, 5, 4.5}, n);
            b.addCheckBox(QStringLiteral("kb%1_valoszinuseg").arg(i), {x + 5, y + 0.5, 3.5, 3.5});
        }
        y += 5;
        b.addText(QStringLiteral("***Várható következmény:"), {40, y, 45, 4.5}, n);
        for (int i = 1; i <= 5; ++i) {
            b.addText(QStringLiteral("%1.").arg(i), {85, y, 5, 4}, small);
            b.addField(QStringLiteral("kb%1_kovetkezmeny").arg(i), {90, y, 100, 4}, small);
            y += 4;
        }
        y += 2;
        // The components table.
        b.addText(QStringLiteral("Veszélyes összetevők"), {0, y, Width, 5}, b9, Qt::AlignCenter);
        y += 5;
        // Six edges for five columns: column c runs from cols[c] to cols[c + 1], so the second is
        // 100 - 70 = 30 mm wide. The header and the rows share these edges, which keeps their
        // frames in line.
        const double cols[] = {0, 70, 100, 130, 160, 190};
        const QString heads[] = {QStringLiteral("Veszélyes összetevők:"), QStringLiteral("Koncentrátum (%)"),
                                 QStringLiteral("AK-érték (mg/m3)"), QStringLiteral("CK-érték (mg/m3)"),
                                 QStringLiteral("MK-érték (mg/m3)")};
        const char* suffix[] = {"nev", "mennyiseg", "ak", "ck", "mk"};
        for (int c = 0; c < 5; ++c) {
            report::Element& h = b.addText(heads[c], {cols[c], y, cols[c + 1] - cols[c], 5}, small, Qt::AlignCenter);
            h.frame = report::AllSides;
        }
        y += 5;
        for (int r = 1; r <= 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                // The field name is made of row and column: r = 2 with c = 3 gives "v2_ck". The
                // table always has four framed rows, also when a point has fewer components.
                report::Element& e = b.addField(QStringLiteral("v%1_%2").arg(r).arg(QLatin1String(suffix[c])),
                                                {cols[c], y, cols[c + 1] - cols[c], 4.5}, small,
                                                c == 0 ? Qt::AlignLeft : Qt::AlignCenter);
                e.frame = report::AllSides;
            }
            y += 4.5;
        }
        y += 2;
        b.addText(QStringLiteral("Jellemző tulajdonság:"), {0, y, 40, 4.5}, n);
        b.addMemoField(QStringLiteral("tulajdonsag"), {40, y, Width - 40, 4.5}, small);
        y += 6;
        b.addText(QStringLiteral("Expozició (dózis) - hatáselemzés:"), {0, y, 55, 4.5}, n);
        b.addMemoField(QStringLiteral("dozis_elemzes"), {55, y, Width - 55, 4.5}, small);
        y += 5;
        b.addText(QStringLiteral("Mért érték:"), {55, y, 20, 4.5}, n);
        b.addField(QStringLiteral("dozis_ertek"), {75, y, 25, 4.5}, b9);
        b.addText(QStringLiteral("Határérték túllépés:"), {105, y, 35, 4.5}, n);
        b.addField(QStringLiteral("dozis_hatarertek"), {140, y, 25, 4.5}, b9);
        y += 7;
        // Replaces the 270 given at creation with the height actually used, which comes to 176 mm
        // with the present rows. If the larger value stayed, the protective equipment and measures
        // blocks would not fit under it on the same page.
        b.height = y;
        // Each framed block is a band of its own after the sheet's top: long
        // texts make it taller, and a block that no longer fits the page goes on
        // to the next one instead of running past the page's foot.
        report::Band* last = &b;
        // Hangs each new band on the previous one and then moves last to it, so the first call
        // follows the sheet's top and the second follows the first block. Blocks are printed in
        // the order of the calls.
        auto block = [&](const QStringList& side, const QVector<std::pair<QString, QString>>& rows) {
            report::Band& c = last->addChild(0);
            last = &c;
            double at = 2.5;   // a gap above the frame; the frame reaches the band's foot and grows with it
            for (int i = 0; i < side.size(); ++i)
                c.addText(side[i], {0, at + 1 + i * 4, 28, 4}, b9);
            for (const auto& [caption, f] : rows) {
                c.addText(caption, {30, at, 35, 4.5}, n);
                c.addMemoField(f, {65, at, Width - 65, 4.5}, small);
                at += 5;
            }
            // Drawn after the rows, when the height is known. Five rows bring at to 2.5 + 5 * 5 =
            // 27.5, so the frame starts at 2, is 25.5 high and ends exactly at the band's foot.
            c.addRect({0, 2, Width, at - 2}, thin);
            c.height = at;
        };
        block({QStringLiteral("Egyéni"), QStringLiteral("védőeszköz"), QStringLiteral("biztosítása:")},
              {{QStringLiteral("Szemvédelem:"), QStringLiteral("ev_szem")},
               {QStringLiteral("Légzésvédelem:"), QStringLiteral("ev_legzes")},
               {QStringLiteral("Kézvédelem"), QStringLiteral("ev_kez")},
               {QStringLiteral("Lábvédelem:"), QStringLiteral("ev_lab")},
               {QStringLiteral("Testvédelem:"), QStringLiteral("ev_test")}});
        block({QStringLiteral("Intézkedés"), QStringLiteral("szükséges-"), QStringLiteral("sége:")},
              {{QStringLiteral("Szembe kerülve:"), QStringLiteral("int_szem")},
               {QStringLiteral("Belégzés esetén:"), QStringLiteral("int_legzes")},
               {QStringLiteral("Bőrrel érintkezve:"), QStringLiteral("int_bor")},
               {QStringLiteral("Lenyelés esetén:"), QStringLiteral("int_nyeles")},
               {QStringLiteral("Munkavégzés:"), QStringLiteral("int_munka")}});
        // Only the pictograms the point's labelling flags set.
        b.beforePrint = [this](report::Band& band) {
            // Both true and false have to be written, since the same elements serve every point: a
            // pictogram hidden for one sheet would otherwise stay hidden on the next. Positions do
            // not change, so a hidden pictogram leaves its place empty.
            for (int i = 1; i <= 9; ++i) {
                const bool on = ZQueryPontPrint.fieldByName(QStringLiteral("cimkezes_%1").arg(i)).asBool();
                for (const QString& name : {QStringLiteral("QRImageGHS%1"), QStringLiteral("QRLabelGHS%1"),
                                            QStringLiteral("QRLabelGHSNev%1")})
                    if (report::Element* e = band.element(name.arg(i)))
                        e->visible = on;
            }
            return true;
        };
    }

    // 4: legend.
    a4(QuickRep6, QStringLiteral("Jelmagyarázat"));
    {
        report::Band& b = QuickRep6.addBand(report::BandKind::Detail, 60);
        // The one, two and three stars opening these paragraphs answer the stars in the captions
        // of the point sheets, so the two must be changed together. The order of the numbered
        // items also has to match the check boxes tevekenyseg_1 to tevekenyseg_7.
        b.addMemo(QStringLiteral("* 1. Szállítás 2. Anyagmozgatás 3. Tárolás, raktározás 4. Felhasználás 5. Csomagolóanyag tárolása "
                                 "6. Csomagolóanyag elszállítása 7. Egyéb veszély."),
                  {0, 0, Width, 5}, n);
        // A copy is needed because RiskLevels() returns a shared constant list. The addition to
        // the second caption thus appears in the legend and nowhere else.
        QStringList levels = RiskLevels();
        levels[1] += QStringLiteral("de nem sürgősséggel");
        b.addMemo(QStringLiteral("** ") + levels.join(QStringLiteral("\n   ")), {0, 12, Width, 5}, n);
        b.addMemo(QStringLiteral("*** ") + Consequences().join(QStringLiteral("\n     ")), {0, 40, Width, 5}, n);
    }

    // 5: summary title.
    a4(QuickRep4, QStringLiteral("Összesítés"));
    {
        report::Band& b = QuickRep4.addBand(report::BandKind::Detail, 80);
        report::Element& band = b.addText(QStringLiteral("Veszélyes anyagok és készítmények összesítése"), {10, 10, Width - 20, 14},
                                          report::arial(16, report::Bold), Qt::AlignCenter);
        band.fill = Band1;
        band.frame = report::AllSides;
        double y = 34;
        // Same scheme as on the title page, with a 6 mm step and a caption width of 60 for all
        // rows.
        auto row = [&](const QString& caption, const char* name) {
            b.addText(caption, {0, y, 60, 5}, n);
            named(b.addText({}, {60, y, Width - 60, 5}, b9), name);
            y += 6;
        };
        row(QStringLiteral("Kockázatbecslés (munkáltató) neve,"), "QRLabelPartner");
        row(QStringLiteral("Címe:"), "QRLabelCim");
        row(QStringLiteral("Elérhetőség, telefonszám:"), "QRLabelTelefon");
        row(QStringLiteral("Dátum:"), "QRLabelDatum");
        b.beforePrint = [this, addressLine](report::Band& band) {
            setText(band, "QRLabelPartner", text(ZQueryPartnerPrint, "nev"));
            setText(band, "QRLabelCim", addressLine());
            setText(band, "QRLabelTelefon", text(ZQueryPartnerPrint, "telefon"));
            setText(band, "QRLabelDatum", dateText(ZQueryKockazat, "datum_keltido"));
            return true;
        };
    }

    // 6: summary table, one row per point.
    a4(QuickRep5, QStringLiteral("Összesítő táblázat"));
    // Uses the same rows as the point sheets, so the table lists the points that have a sheet in
    // this document.
    QuickRep5.setDataSet(&ZQueryPontPrint);
    {
        const double cols[] = {0, 14, 80, 130, 158, 190};
        const QString heads[] = {QStringLiteral("Sorsz."), QStringLiteral("Veszélyes anyag/készítmény neve"),
                                 QStringLiteral("Gyártó/forgalmazó"), QStringLiteral("Veszélyez-tettek száma(fő)"),
                                 QStringLiteral("Felh. éves mennyiség (kg, db, l)")};
        report::Band& h = QuickRep5.addBand(report::BandKind::ColumnHeader, 10);
        for (int c = 0; c < 5; ++c) {
            report::Element& e = h.addMemo(heads[c], {cols[c], 0, cols[c + 1] - cols[c], 10}, report::arial(8, report::Bold),
                                           Qt::AlignCenter);
            e.frame = report::AllSides;
        }
        report::Band& d = QuickRep5.addBand(report::BandKind::Detail, 5);
        const char* names[] = {"QRLabelSorszam", "QRLabelNev", "QRLabelGyarto", "QRLabelExp", "QRLabelMennyiseg"};
        for (int c = 0; c < 5; ++c) {
            report::Element& e = d.addText({}, {cols[c], 0, cols[c + 1] - cols[c], 5}, small,
                                           c == 1 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            e.frame = report::AllSides;
            e.name = QLatin1String(names[c]);
        }
        // The counter is a member of the form and outlives a printing, so it is set back before
        // the table starts. Without this, after a table of three points the next printout would
        // begin at 4.
        QuickRep5.beforePrint = [this](report::Report&) {
            m_summaryNo = 0;
            return true;
        };
        d.beforePrint = [this](report::Band& band) {
            const db::DataSet& p = ZQueryPontPrint;
            // The number is the row's place in this table, counted as the bands are printed, and
            // not a stored value.
            setText(band, "QRLabelSorszam", QString::number(++m_summaryNo));
            setText(band, "QRLabelNev", text(p, "nev"));
            setText(band, "QRLabelGyarto", text(p, "gyarto"));
            // Directly and indirectly exposed workers are added up. A count that is empty or not a
            // whole number adds 0, so "3" and an empty field give 3, and "2" with "kb. 5" gives 2.
            const int exposed = HeadCount(p.fieldByName(QStringLiteral("exp_kozvetlen")).value())
                                + HeadCount(p.fieldByName(QStringLiteral("exp_kozvetve")).value());
            setText(band, "QRLabelExp", QString::number(exposed));
            // Trimming removes the joining blank when the quantity or the unit is missing: "120"
            // and "kg" give "120 kg", "120" alone gives "120", and with neither the cell is empty.
            setText(band, "QRLabelMennyiseg", (text(p, "exp_mennyiseg") + QLatin1Char(' ') + text(p, "exp_me")).trimmed());
            return true;
        };
    }

    // 7-14: the reference pages from the installed text file.
    struct Page {
        report::Report* report;
        // Has to match a heading of the text file exactly, capitals and blanks included. A name
        // that is not found gives a page without body text and no error.
        const char* section;
        QString title;
        // Pictogram numbers counted from 1; an empty list makes a page of text only.
        QVector<int> pictograms;
    };
    const Page pages[] = {
        {&QuickRep_GHS01, "GHS 1", QStringLiteral("GHS piktogramok (1)"), {1, 2}},
        {&QuickRep_GHS02, "GHS 2", QStringLiteral("GHS piktogramok (2)"), {3, 4, 5, 6}},
        {&QuickRep_GHS03, "GHS 3", QStringLiteral("GHS piktogramok (3)"), {7, 8, 9}},
        {&QuickRep_FM01, "FM 1", QStringLiteral("Figyelmeztető mondatok (1)"), {}},
        {&QuickRep_FM02, "FM 2", QStringLiteral("Figyelmeztető mondatok (2)"), {}},
        {&QuickRep_FM03, "FM 3", QStringLiteral("Óvintézkedésre vonatkozó mondatok (1)"), {}},
        {&QuickRep_FM04, "FM 4", QStringLiteral("Óvintézkedésre vonatkozó mondatok (2)"), {}},
        {&QuickRep_FM05, "FM 5", QStringLiteral("Óvintézkedésre vonatkozó mondatok (3)"), {}},
    };
    for (const Page& page : pages) {
        a4(*page.report, page.title);
        report::Band& b = page.report->addBand(report::BandKind::Detail, 10);
        double y = 0;
        if (!page.pictograms.isEmpty()) {
            const QVector<TCodeTable::Entry> ghs = GhsPictograms();
            double x = 0;
            // Pictures stand 47 mm apart with captions 45 wide, so four of them end at 3 * 47 + 45
            // = 186. A fifth on one page would run over the right edge.
            for (int i : page.pictograms) {
                b.addImage(GhsPixmap(i, 160).toImage(), {x + 8, 0, 24, 24});
                b.addText(ghs[i - 1].code + QStringLiteral(" ") + ghs[i - 1].name, {x, 25, 45, 4}, report::arial(7, report::Bold),
                          Qt::AlignCenter);
                x += 47;
            }
            // Starts the text below the captions, which end at 29. On pages without pictograms y
            // stays 0 and the text begins at the top.
            y = 31;
            b.height = 40;
        }
        report::Element& body = b.addRichText({}, {0, y, Width, 8}, report::arial(8));
        body.name = QStringLiteral("QRRichTextSzoveg");
        // Copied into a string of its own and captured by value, because the pages array is gone
        // by the time the handler runs.
        const QString section = QLatin1String(page.section);
        b.beforePrint = [section](report::Band& band) {
            // Escaping must come before the line breaks are replaced: "a < b" becomes "a &lt; b"
            // and is shown as written, while the <br> put in afterwards still works as a tag. In
            // the reverse order the tags themselves would be printed. Plain newlines would not do,
            // as rich text treats them as blanks.
            if (report::Element* e = band.element(QStringLiteral("QRRichTextSzoveg")))
                e->text = ReferenceTexts().value(section).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            return true;
        };
    }

    QRCompositeReport1.title = QStringLiteral("Vegyianyag kockázatelemzése");
    // The order of this list is the order of the pages, not the digits in the names: the legend,
    // QuickRep6, comes straight after the point sheets whose stars it explains, ahead of the
    // summary title and table.
    for (report::Report* r : {&QuickRep1, &QuickRep2, &QuickRep3, &QuickRep6, &QuickRep4, &QuickRep5, &QuickRep_GHS01,
                              &QuickRep_GHS02, &QuickRep_GHS03, &QuickRep_FM01, &QuickRep_FM02, &QuickRep_FM03,
                              &QuickRep_FM04, &QuickRep_FM05})
        QRCompositeReport1.add(*r);
}

} // namespace risk
