// The referral and certificate printouts: seven pages in six composites.
#include "core/texthelpers.h"
#include "examinations/beutalok.h"

#include "core/app.h"
#include "core/currentemployee.h"

namespace examinations {

namespace {

// Lays out the seven A4 pages of the referrals and certificates, groups them into six composites
// and fills them with data. buildReports places constant captions directly on the bands and
// registers every variable text by name, in m_labels or, for the remarks, in m_rich. It then hooks
// FillReports to each report's beforePrint, so the registered texts are refreshed from the current
// row, employee and employer just before printing. The names are the only link between the two
// methods: a name changed in one must be changed in the other. The layout has to be built before
// FillReports has anything to fill.
const double W = 190;   // A4 portrait inside 10 mm margins

// One entry of the risk table. Each string in lines takes a printed row of its own, so a long
// caption is broken by hand into two strings. boxes is false for the group headings "1." and "2.",
// which have nothing to tick themselves.
struct Risk {
    const char* number;
    QStringList lines;
    bool boxes;
};

// The literals hold accented Hungarian letters, so they are decoded explicitly as UTF-8; a Latin-1
// conversion would garble them.
QStringList u(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The two columns of the risk table of the employer's referral.
const QVector<Risk>& leftRisks()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned. The 18 entries take 20 printed rows, because 3. and 7. have two lines each;
    // that total decides how far down the page the table reaches.
    static const QVector<Risk> risks{
        {"1.", u({"Kézi anyagmozgatás"}), false},
        {"1.1", u({"5 kp-20 kp"}), true},
        {"1.2", u({">20 kp-50 kp"}), true},
        {"1.3", u({">50 kp"}), true},
        {"2.", u({"Fokozott baleseti veszély"}), false},
        {"2.1", u({"magasban végzett munka"}), true},
        {"2.2", u({"villamos munka"}), true},
        {"2.3", u({"feszültség alatti munka"}), true},
        {"2.4", u({"egyéb: ..............................."}), true},
        {"3.", u({"Kényszertesthelyzet (görnyedés, ", "guggolás)"}), true},
        {"4.", u({"Ülés"}), true},
        {"5.", u({"Állás"}), true},
        {"6.", u({"Járás"}), true},
        {"7.", u({"Terhelő munkahelyi klíma (meleg, ", "hideg, nedves, változó)"}), true},
        {"8.", u({"Zaj"}), true},
        {"9.", u({"Ionizáló sugárzás"}), true},
        {"10.", u({"Nem-ionizáló sugárzás"}), true},
        {"11.", u({"Helyileg ható vibráció"}), true},
    };
    return risks;
}

const QVector<Risk>& rightRisks()
{
    // 12 entries on 16 rows, as 14., 15., 16. and 23. have two lines. This column is shorter than
    // the left one, so the left one sets the limit for whatever is printed below the table.
    static const QVector<Risk> risks{
        {"12.", u({"Egésztest vibráció"}), true},
        {"13.", u({"Ergonómiai tényezők"}), true},
        {"14.", u({"Porok, megnevezve:", "..............................................."}), true},
        {"15.", u({"Vegyi anyagok, megnevezve: ", "..............................................."}), true},
        {"16.", u({"Járványügyi érdekből kiemelt ", "munkakör"}), true},
        {"17.", u({"Fertőzésveszély"}), true},
        {"18.", u({"Fokozott pszichés terhelés"}), true},
        {"19.", u({"Képernyő előtt végzett munka"}), true},
        {"20.", u({"Éjszakai műszakban végzett munka"}), true},
        {"21.", u({"Pszichoszociális tényezők"}), true},
        {"22.", u({"Egyéni védőeszk. általi terhelés"}), true},
        {"23.", u({"Egyéb:", "..............................................."}), true},
    };
    return risks;
}

// The title set here is also read at the end of buildReports as the composite's title, so it must
// be set before the composites are wired.
void setUpPage(report::Report& r, const QString& title)
{
    r.title = title;
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
}

} // namespace

void TFormBeutalok::setRich(const char* name, const QString& text)
{
    // The text is escaped before the line breaks are inserted; the other way round the <br> tags
    // would be escaped too and printed as text. For example "a<b", a newline and "c" become
    // "a&lt;b<br>c". A name that was never put into m_rich is ignored without any message.
    if (report::Element* e = m_rich.value(QLatin1String(name)))
        e->text = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Adds bands and elements to the member reports without clearing them first, so it is meant to run
// once per form. The lambdas at the top are small layout helpers working in millimetres within the
// band; they capture locals by reference and are used only during this call.
void TFormBeutalok::buildReports()
{
    CertificateLabels& l = m_labels;
    const report::Font n = report::arial(10), bold = report::arial(10, report::Bold), small = report::arial(8);
    // Constant text that is not registered under a name, so FillReports cannot reach it. The
    // default font is spelled out as arial(10) because a default argument may not use the local
    // variable n.
    auto fixed = [](report::Band& b, const QString& text, const QRectF& r, const report::Font& f = report::arial(10),
                    Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { b.addText(text, r, f, a); };
    // Registers an initially empty text under a name for FillReports to set. The same name may be
    // placed on several pages, as QRLabelNev is. Bold is the default, so that data stands out from
    // the captions.
    auto value = [&](report::Band& b, const char* name, const QRectF& r, const report::Font& f = report::arial(10, report::Bold),
                     Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { l.add(b, name, {}, r, f, a); };
    // A caption and its value on one line.
    auto pair = [&](report::Band& b, double y, const QString& caption, const char* name, double x, double captionW,
                    double valueW) {
        fixed(b, caption, {x, y, captionW, 5});
        value(b, name, {x + captionW, y, valueW, 5});
    };
    auto center = [&](report::Band& b, const QString& text, double y, const report::Font& f, double h = 6) {
        fixed(b, text, {0, y, W, h}, f, Qt::AlignCenter);
    };
    // The rule lies at 13 mm, so pages using this header start their own content at 18 mm or
    // lower.
    auto header = [&](report::Band& b) {
        addOwnerHeader(l, b);
        b.addHLine(0, 13, W);
    };
    // The employee's name, address, birth place and date and TAJ from y; returns the next free y.
    auto person = [&](report::Band& b, double y) {
        pair(b, y, QStringLiteral("Neve:"), "QRLabelNev", 0, 35, 155);
        pair(b, y + 6, QStringLiteral("Címe:"), "QRLabelCim", 0, 35, 155);
        pair(b, y + 12, QStringLiteral("Születési helye:"), "QRLabelSzulHely", 0, 35, 65);
        pair(b, y + 12, QStringLiteral("Ideje:"), "QRLabelSzulIdo", 105, 15, 70);
        pair(b, y + 18, QStringLiteral("TAJ száma:"), "QRLabelTaj", 0, 35, 65);
        return y + 24;
    };
    auto employer = [&](report::Band& b, double y) {
        pair(b, y, QStringLiteral("Munkáltató neve:"), "QRLabelPartnerNev", 0, 35, 155);
        pair(b, y + 6, QStringLiteral("Címe:"), "QRLabelPartnerCim", 0, 35, 155);
    };
    auto kelt = [&](report::Band& b, double y) { value(b, "QRLabelKelt", {0, y, 120, 5}, n); };

    // ---- type 1, first page: filled by the employer ----
    {
        report::Report& r = QuickRepBeutalo;
        setUpPage(r, QStringLiteral("Beutalás munkaköri orvosi alkalmassági vizsgálatra"));
        // One detail band carries the whole page. Its height of 262 fits the 277 mm left on A4
        // between 10 mm margins, and the lowest element, the second footnote, ends at 253.
        report::Band& b = r.addBand(report::BandKind::Detail, 262);
        b.addRect({0, 0, 75, 24}, report::pen(0.2, Qt::DotLine));
        fixed(b, QStringLiteral("A munkáltató megnevezése,"), {0, 25, 75, 4}, small, Qt::AlignCenter);
        fixed(b, QStringLiteral("cégszerű bélyegzője"), {0, 29, 75, 4}, small, Qt::AlignCenter);
        center(b, QStringLiteral("Beutalás munkaköri orvosi alkalmassági vizsgálatra*"), 37, report::arial(13, report::Bold), 7);
        center(b, QStringLiteral("(A munkáltató tölti ki)"), 44, report::arial(9), 5);
        const double y = person(b, 52);
        pair(b, y, QStringLiteral("Munkaköre:"), "QRLabelBeosztas", 0, 35, 155);
        pair(b, y + 6, QStringLiteral("A vizsgálat oka:"), "QRLabelB1Oka", 0, 35, 155);
        fixed(b, QStringLiteral("A munkakör (munkahely) főbb egészségkárosító kockázatai**"), {0, 90, W, 5}, bold);
        const double rowH = 4.5;
        // Draws one half of the table with its own heading, measured from x. The heading cells
        // span x + 64 to x + 94, so the left half ends at 94 and the right half can start at 97.
        auto column = [&](double x, const QVector<Risk>& risks) {
            const report::Font f = report::arial(8.5);
            fixed(b, QStringLiteral("A munkaidő"), {x + 64, 96, 30, 4}, small, Qt::AlignCenter);
            fixed(b, QStringLiteral("Egé-"), {x + 64, 100, 15, 3.5}, small, Qt::AlignCenter);
            fixed(b, QStringLiteral("szében"), {x + 64, 103.5, 15, 3.5}, small, Qt::AlignCenter);
            fixed(b, QStringLiteral("Egyré-"), {x + 79, 100, 15, 3.5}, small, Qt::AlignCenter);
            fixed(b, QStringLiteral("szében"), {x + 79, 103.5, 15, 3.5}, small, Qt::AlignCenter);
            double yy = 108;
            for (const Risk& risk : risks) {
                // Tells a sub-item from a main number by its dot: "1.1" has one dot that is not at
                // the end and is indented by 4 mm, while "1." and "10." end in the dot and are
                // not. Only the number is indented; the caption stays at x + 12.
                const bool sub = QByteArray(risk.number).count('.') == 1 && !QByteArray(risk.number).endsWith('.');
                fixed(b, QLatin1String(risk.number), {x + (sub ? 4 : 0), yy, 8, rowH}, f);
                for (int i = 0; i < risk.lines.size(); ++i)
                    fixed(b, risk.lines[i], {x + 12, yy + i * rowH, 52, rowH}, f);
                // The boxes go on the entry's first row only, even when the caption has two. Each
                // is centred under its heading: the first heading cell spans 64 to 79 and the box
                // 67.5 to 75.5, both with their middle at 71.5.
                if (risk.boxes) {
                    b.addRect({x + 67.5, yy + 0.5, 8, rowH - 1});
                    b.addRect({x + 82.5, yy + 0.5, 8, rowH - 1});
                }
                // Moves down by as many rows as the entry has lines, so an entry with an empty
                // list would be overprinted by the next one. The left column ends at 108 + 20 *
                // 4.5 = 198.
                yy += rowH * risk.lines.size();
            }
        };
        column(0, leftRisks());
        column(97, rightRisks());
        // Must stay below the end of the left column at 198. A risk row added there moves that end
        // down by 4.5 mm, to 202.5, and a second one would run into this line, as nothing below
        // the table shifts by itself.
        kelt(b, 204);
        b.addHLine(110, 224, 75, report::pen(0.2, Qt::DotLine));
        fixed(b, QStringLiteral("munkáltató aláírása, hiteles bélyegzője"), {110, 225, 75, 5}, n, Qt::AlignCenter);
        b.addMemo(QStringLiteral("* Időszakos alkalmassági vizsgálathoz e nyomtatvány hátoldalán lévő beutaló használható."),
                  {0, 240, W, 4}, small);
        b.addMemo(QStringLiteral("** A megnevezett munkakörben fennálló kockázatok megfelelő rovatába X-et kell írni, ahol több "
                                 "tényező van felsorolva, a megfelelőt is alá kell húzni."),
                  {0, 245, W, 8}, small);
    }
    // ---- type 1, second page: the back of the form ----
    {
        report::Report& r = QuickRepMBeutalo;
        setUpPage(r, QStringLiteral("Beutalás munkaköri orvosi alkalmassági vizsgálatra"));
        // This page opens with the employer's name and address instead of the owner header,
        // because the employer is the one who refers here. It shares QRLabelBeosztas and
        // QRLabelB1Oka with the front page, so both sides show the same job and reason.
        report::Band& b = r.addBand(report::BandKind::Detail, 150);
        employer(b, 0);
        const double y = person(b, 20);
        pair(b, y, QStringLiteral("Munkaköre:"), "QRLabelBeosztas", 0, 35, 155);
        fixed(b, QStringLiteral("Kérem nevezett munkaköri alkalmasságára vonatkozó vélemény közlését."), {0, y + 12, W, 5});
        pair(b, y + 20, QStringLiteral("A vizsgálat oka: "), "QRLabelB1Oka", 0, 35, 155);
        kelt(b, y + 32);
        fixed(b, QStringLiteral("P.H."), {15, y + 50, 20, 5});
        b.addHLine(110, y + 55, 75, report::pen(0.2, Qt::DotLine));
        fixed(b, QStringLiteral("munkáltató aláírása"), {110, y + 56, 75, 5}, n, Qt::AlignCenter);
    }
    // ---- type 2 ----
    {
        report::Report& r = QuickRep2FokuBeutalo;
        setUpPage(r, QStringLiteral("Beutalás másodfokú munkaköri orvosi alkalmassági vizsgálatra"));
        report::Band& b = r.addBand(report::BandKind::Detail, 170);
        employer(b, 0);
        center(b, QStringLiteral("Beutalás másodfokú munkaköri orvosi alkalmassági vizsgálatra"), 20,
               report::arial(13, report::Bold), 7);
        const double y = person(b, 34);
        pair(b, y, QStringLiteral("Munkaköre:"), "QRLabelBeosztas", 0, 35, 155);
        b.addMemo(QStringLiteral("Kérem nevezett munkaköri alkalmasságára vonatkozó vélemény közlését az alábbi "
                                 "indok(ok) alapján:"),
                  {0, y + 10, W, 5}, n);
        // Added through the labels and not directly on the band, so that the reasons can be filled
        // by name; the fixed request above it goes straight to the band.
        l.addMemo(b, "QRLabelB2Indok", {0, y + 17, W, 10}, bold);
        kelt(b, y + 34);
        addSignature(l, b, 0, y + 46, W, {QStringLiteral("Kérelmező aláírása")});
    }
    // ---- type 3: psychological examination for a firearm licence ----
    {
        report::Report& r = QuickRepPszicho;
        setUpPage(r, QStringLiteral("Pszichológiai vizsgálatra utalás"));
        report::Band& b = r.addBand(report::BandKind::Detail, 175);
        header(b);
        value(b, "QRLabelRendeloNev", {0, 18, 120, 5});
        value(b, "QRLabelRendeloCim", {0, 23, 120, 5}, n);
        pair(b, 28, QStringLiteral("Intézménykód:"), "QRLabelIntezmenykod", 0, 26, 60);
        pair(b, 18, QStringLiteral("Naplószám:"), "QRLabelNaploszam", 130, 22, 38);
        center(b, QStringLiteral("ORVOSI BEUTALÓ"), 40, report::arial(14, report::Bold), 7);
        center(b, QStringLiteral("Lőfegyverek megszerzésére vagy tartására irányuló hatósági engedély kiadásához szükséges "),
               49, report::arial(9.5), 5);
        center(b, QStringLiteral("pszichológiai alkalmassági vizsgálathoz"), 54, report::arial(9.5), 5);
        pair(b, 64, QStringLiteral("Név:"), "QRLabelNev", 0, 35, 155);
        pair(b, 70, QStringLiteral("Születési hely:"), "QRLabelSzulHely", 0, 35, 155);
        pair(b, 76, QStringLiteral("Születési idő:"), "QRLabelSzulIdo", 0, 35, 155);
        pair(b, 82, QStringLiteral("Lakcím:"), "QRLabelCim", 0, 35, 155);
        pair(b, 90, QStringLiteral("Személyazonosításra alkalmas okirat száma, típusa: "), "QRLabelOkirat", 0, 88, 102);
        value(b, "QRLabelMegszolitas", {0, 102, W, 5}, n);
        // The first half of a sentence that the fixed text on the next line completes. FillReports
        // composes this half, so a change of wording has to be made in both places.
        value(b, "QRLabelKerem", {0, 110, W, 5}, n);
        fixed(b, QStringLiteral(" a 22/1991. (XI. 15.) NM rendelet értelmében"), {0, 115, W, 5});
        kelt(b, 128);
        addSignature(l, b, 0, 140, W, {QStringLiteral("beutaló orvos")});
    }
    // ---- type 4: eye examination for screen work ----
    {
        report::Report& r = QuickRepSzem;
        setUpPage(r, QStringLiteral("Beutalás szemészeti szakvizsgálatra"));
        report::Band& b = r.addBand(report::BandKind::Detail, 200);
        header(b);
        center(b, QStringLiteral("Beutalás képernyő előtti munkavégzéshez kapcsolódó szemészeti szakvizsgálatra"), 18,
               report::arial(11.5, report::Bold), 7);
        pair(b, 30, QStringLiteral("A munkavállaló neve: "), "QRLabelNev", 0, 42, 88);
        pair(b, 30, QStringLiteral("Naplószám:"), "QRLabelNaploszam", 132, 22, 36);
        pair(b, 36, QStringLiteral("Születési idő:"), "QRLabelSzulIdo", 0, 42, 148);
        pair(b, 42, QStringLiteral("Lakcíme: "), "QRLabelCim", 0, 42, 148);
        pair(b, 48, QStringLiteral("TAJ száma: "), "QRLabelTaj", 0, 42, 148);
        pair(b, 54, QStringLiteral("Munkaköre: "), "QRLabelBeosztas", 0, 42, 148);
        pair(b, 62, QStringLiteral("Tevékenység leírása:"), "QRLabelB4Tevekenyseg", 0, 42, 148);
        pair(b, 68, QStringLiteral("Az elvégzendő látási feladatok:"), "QRLabelB4Feladatok", 0, 58, 132);
        fixed(b, QStringLiteral("Milyen távolságra helyezkedik el"), {0, 76, 70, 5});
        pair(b, 81, QStringLiteral("- a monitor:"), "QRLabelB4Lcdtav", 8, 30, 40);
        pair(b, 86, QStringLiteral("- a billentyűzet:"), "QRLabelB4Billtav", 8, 30, 40);
        // The answers stand in a column of their own at 162 mm, clear of the 160 mm wide question.
        // The second question is the longest and has 11 mm before the next item, against 7 mm
        // after the first, which leaves room for a second line.
        auto question = [&](double y, const QString& caption, const char* name) {
            b.addMemo(caption, {0, y, 160, 5}, report::arial(9.5));
            value(b, name, {162, y, 28, 5});
        };
        question(94, QStringLiteral("Kell-e nyomtatott szöveget is olvasni munka közben:"), "QRLabelB4Olvas");
        question(101, QStringLiteral("Kell-e egyidejűleg vagy gyors egymásutánban távolabb elhelyezkedő személyekkel "
                                     "kapcsolatot tartani stb.):"),
                 "QRLabelB4Beszelget");
        // Aligned to the top, unlike the default, to keep the caption level with the first line of
        // the complaint beside it when that runs to several lines. The next item starts 12 mm
        // lower.
        fixed(b, QStringLiteral("A szemészeti szakvizsgálatot indokoló látórendszeri panasz: "), {0, 112, 105, 5}, n, Qt::AlignLeft | Qt::AlignTop);
        l.addMemo(b, "QRLabelB4Panasz", {105, 112, 85, 5}, bold);
        question(124, QStringLiteral("Napi munkaidejéből legalább 4 órán keresztül rendszeresen képernyős eszközt használt:"),
                 "QRLabelB4Negyora");
        pair(b, 131, QStringLiteral("A vizsgálat oka: "), "QRLabelB4Oka", 0, 42, 148);
        kelt(b, 142);
        addSignature(l, b, 0, 154, W,
                     {QStringLiteral("foglalkozás-egészségügyi szolgáltató orvosának"), QStringLiteral("aláírása, hiteles bélyegző")});
    }
    // ---- types 5 and 6: general referral ----
    {
        // One page serves both types, so nothing on it may depend on which of the two was chosen,
        // other than through the row's own columns.
        report::Report& r = QuickRepAltalanos;
        setUpPage(r, QStringLiteral("Orvosi beutalás"));
        report::Band& b = r.addBand(report::BandKind::Detail, 160);
        header(b);
        center(b, QStringLiteral("Orvosi beutalás"), 18, report::arial(14, report::Bold), 7);
        pair(b, 28, QStringLiteral("Naplószám:"), "QRLabelNaploszam", 132, 22, 36);
        pair(b, 34, QStringLiteral("Vizsgált személy:"), "QRLabelNev", 0, 38, 152);
        pair(b, 40, QStringLiteral("Születési helye:"), "QRLabelSzulHely", 0, 38, 52);
        pair(b, 40, QStringLiteral("Ideje:"), "QRLabelSzulIdo", 92, 13, 35);
        pair(b, 40, QStringLiteral("TAJ száma:"), "QRLabelTaj", 142, 22, 26);
        fixed(b, QStringLiteral("Beutalás indoka:"), {0, 48, 38, 5}, n, Qt::AlignLeft | Qt::AlignTop);
        l.addMemo(b, "QRLabelB5Oka", {38, 48, 152, 5}, bold);
        pair(b, 58, QStringLiteral("Beutalás helye:"), "QRLabelB5Szakrendeles", 0, 38, 152);
        pair(b, 64, QStringLiteral("A vizsgálatot fizeti:"), "QRLabelB5Fizetes", 0, 38, 152);
        pair(b, 70, QStringLiteral("Beutalás típusa:"), "QRLabelB5Tipus", 0, 38, 152);
        fixed(b, QStringLiteral("Célintézmény:"), {0, 76, 38, 5}, n, Qt::AlignLeft | Qt::AlignTop);
        l.addMemo(b, "QRLabelCelintezmeny", {38, 76, 152, 5}, bold);
        fixed(b, QStringLiteral("Tisztelt Kolléga/Szakrendelés!"), {0, 90, W, 5});
        fixed(b, QStringLiteral("Kérem nevezett beteg szíves (szak)vizsgálatát és az eredmény közlését."), {0, 97, W, 5});
        kelt(b, 110);
        addSignature(l, b, 0, 122, W, {QStringLiteral("beutaló orvos")});
    }
    // ---- type 7: medical certificate; the remarks grow ----
    {
        report::Report& r = QuickRepOrvIgazolas;
        setUpPage(r, QStringLiteral("Orvosi igazolás"));
        report::Band& b = r.addBand(report::BandKind::Detail, 80);
        header(b);
        // The heading is data here, taken from b6_igazolas, while the report's title remains the
        // fixed "Orvosi igazolás".
        value(b, "QRLabelIgazolasCim", {0, 18, W, 7}, report::arial(14, report::Bold), Qt::AlignCenter);
        pair(b, 28, QStringLiteral("Naplószám:"), "QRLabelNaploszam", 132, 22, 36);
        pair(b, 34, QStringLiteral("Név:"), "QRLabelNev", 0, 35, 155);
        pair(b, 40, QStringLiteral("Lakcím:"), "QRLabelCim", 0, 35, 155);
        pair(b, 46, QStringLiteral("Születési helye:"), "QRLabelSzulHely", 0, 35, 65);
        pair(b, 46, QStringLiteral("Ideje:"), "QRLabelSzulIdo", 105, 15, 70);
        pair(b, 52, QStringLiteral("Anyja neve"), "QRLabelAnyjaNeve", 0, 35, 155);
        pair(b, 58, QStringLiteral("TAJ:"), "QRLabelTaj", 0, 35, 155);
        value(b, "QRLabelB6Tipus", {0, 68, W, 5}, n);
        // The bands are chained: remarks hangs on the detail band and rest on remarks. The
        // diagnosis, date and signature therefore follow the remarks and are not overprinted by a
        // long text. Positions inside each child start again from 0.
        report::Band& remarks = b.addChild(12);
        report::Element& rich = remarks.addRichText(QString(), {0, 0, W, 10}, n);
        rich.name = QStringLiteral("QRRichMegjegyzes");
        // m_rich keeps a plain pointer to the element inside the band, so the element must stay in
        // place for as long as the form prints. The key must equal the name passed to setRich in
        // FillReports, or the remarks stay blank.
        m_rich.insert(rich.name, &rich);
        report::Band& rest = remarks.addChild(70);
        pair(rest, 0, QStringLiteral("Dg.:"), "QRLabelDiagnozis", 0, 12, 178);
        kelt(rest, 10);
        addSignature(l, rest, 0, 22, W, {QStringLiteral("Orvos aláírása")});
        fixed(rest, QStringLiteral("* Az orvosi rendelésen való megjelenés igazolása táppénzre nem jogosít!"), {0, 60, W, 5},
              small);
    }

    // The numbers in the composite names are not type numbers: 2 prints type 1, 3 type 2, 5 type
    // 3, 7 type 4, 8 types 5 and 6, and 9 type 7. Only type 1 has two pages, listed front first
    // because that order is the order of adding.
    const std::pair<report::CompositeReport*, std::vector<report::Report*>> composites[] = {
        {&QRCompositeReport2, {&QuickRepBeutalo, &QuickRepMBeutalo}},
        {&QRCompositeReport3, {&QuickRep2FokuBeutalo}},
        {&QRCompositeReport5, {&QuickRepPszicho}},
        {&QRCompositeReport7, {&QuickRepSzem}},
        {&QRCompositeReport8, {&QuickRepAltalanos}},
        {&QRCompositeReport9, {&QuickRepOrvIgazolas}},
    };
    for (const auto& [composite, reports] : composites) {
        // Takes the title of the first page, so each list needs at least one report and the pages
        // must already have been set up.
        composite->title = reports.front()->title;
        // The list is captured by value because the composites table is a local that is gone when
        // the callback runs. The pointers in it stay valid, since they point to members of the
        // form.
        composite->onAddReports = [reports](report::CompositeReport& c) {
            for (report::Report* rep : reports)
                c.add(*rep);
        };
        // Every page gets the hook, including both pages of type 1, so each is filled whether it
        // is printed within a composite or by itself.
        for (report::Report* rep : reports)
            rep->beforePrint = [this](report::Report&) { return FillReports(); };
    }
    PrintLayouts = 7;
}

// Sets the texts of every page whatever the row's type is; columns belonging to other types land
// only on pages that are not being printed. Every name is set on each run, so nothing remains from
// the row printed before. It always returns true.
bool TFormBeutalok::FillReports()
{
    CertificateLabels& l = m_labels;
    auto join = [](const QStringList& parts) { return core::JoinPresent(parts); };
    FillOwnerHeader(l);
    FillSignature(l);
    // With no row in the list there is no date to format, so the line is emptied instead of
    // calling KeltLine.
    l.set("QRLabelKelt", listHasRows() ? KeltLine() : QString());
    l.set("QRLabelNaploszam", RowText("naploszam"));

    // The employee.
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelCim", PersonAddress());
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelAnyjaNeve", Person("anyn"));
    l.set("QRLabelBeosztas", RowText("beosztas"));
    const QString szemig = Person("szemigszam");
    // The identity card number takes precedence; the driving licence is used only when that is
    // empty. The suffix names the kind of document, because the caption on the page asks for both
    // number and type.
    l.set("QRLabelOkirat", !szemig.isEmpty() ? szemig + QStringLiteral(" (személyi igazolvány)")
                                             : Person("vezengszam") + QStringLiteral(" (vezetői engedély)"));

    // The current employer.
    QString partnerNev, partnerCim;
    // The employer comes from the employees form, which may not exist, and from its query, which
    // may be closed or have no row. In each of these cases both strings stay empty and are still
    // set below, which clears the employer of an earlier print.
    if (app().FormDolgozok) {
        db::Query& partner = app().FormDolgozok->ZQueryPartner();
        if (partner.isActive() && !partner.isEmpty()) {
            auto p = [&partner](const char* c) { return partner.fieldByName(QLatin1String(c)).asString(); };
            partnerNev = p("nev");
            partnerCim = join({p("isz"), p("telepules"), p("cim")});
        }
    }
    l.set("QRLabelPartnerNev", partnerNev);
    l.set("QRLabelPartnerCim", partnerCim);

    // The type's own columns.
    l.set("QRLabelB1Oka", RowText("b1_oka"));
    l.set("QRLabelB2Indok", RowText("b2_indok"));
    l.set("QRLabelRendeloNev", RowText("b3_rendelo_nev"));
    l.set("QRLabelRendeloCim", join({RowText("b3_rendelo_isz"), RowText("b3_rendelo_telepules"), RowText("b3_rendelo_cim")}));
    l.set("QRLabelIntezmenykod", RowText("b3_intezmenykod"));
    l.set("QRLabelMegszolitas", RowText("b3_rendelo_megszolitas"));
    // Composes the request from type, grade and group. The closing "ú" is a Hungarian suffix
    // joined without a space to the last part, so a group ending in "csoport" reads "csoportú".
    // The sentence carries on in the fixed line below it on the page.
    l.set("QRLabelKerem", QStringLiteral("Kérem, a nevezett ")
                              + join({RowText("b3_tipus"), RowText("b3_fokozat"), RowText("b3_csoport")})
                              + QStringLiteral("ú pszichológiai vizsgálatát"));
    l.set("QRLabelB4Tevekenyseg", RowText("b4_tevekenyseg"));
    l.set("QRLabelB4Feladatok", RowText("b4_feladatok"));
    l.set("QRLabelB4Lcdtav", RowText("b4_lcdtav"));
    l.set("QRLabelB4Billtav", RowText("b4_billtav"));
    l.set("QRLabelB4Olvas", RowText("b4_olvas"));
    l.set("QRLabelB4Beszelget", RowText("b4_beszelget"));
    l.set("QRLabelB4Panasz", RowText("b4_panasz"));
    l.set("QRLabelB4Negyora", RowText("b4_4ora"));
    l.set("QRLabelB4Oka", RowText("b4_oka"));
    l.set("QRLabelB5Oka", RowText("b5_oka"));
    l.set("QRLabelB5Szakrendeles", RowText("b5_szakrendeles"));
    l.set("QRLabelB5Fizetes", RowText("b5_fizetes"));
    l.set("QRLabelB5Tipus", RowText("b5_tipus"));
    // The street runs straight into the institution code.
    l.set("QRLabelCelintezmeny", join({RowText("b3_rendelo_nev"), RowText("b3_rendelo_isz"), RowText("b3_rendelo_telepules"),
                                       RowText("b3_rendelo_cim")})
                                     + QStringLiteral("Intézménykód: ") + RowText("b3_intezmenykod"));
    l.set("QRLabelIgazolasCim", RowText("b6_igazolas"));
    // The column supplies only the end of the sentence, so its values must read on from "Fent
    // nevezett a mai napon".
    l.set("QRLabelB6Tipus", QStringLiteral("Fent nevezett a mai napon ") + RowText("b6_tipus"));
    l.set("QRLabelDiagnozis", RowText("b6_diagnozis"));
    // The remarks are rich text, so they go through setRich for escaping; set as they are, a "<"
    // or "&" typed by the user would be taken as markup and the line breaks would be lost.
    setRich("QRRichMegjegyzes", RowText("b6_megjegyzes"));
    return true;
}

} // namespace examinations
