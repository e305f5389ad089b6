// The driving-licence opinion (two copies on one page) and the sleep-disorder questionnaire.
#include "examinations/dolgozo_gepalk.h"

#include "core/app.h"
#include "core/texthelpers.h"
#include "platform/report/blocks.h"

namespace examinations {

namespace {

const double Width = 190;        // A4 portrait inside 10 mm margins
// Two copies of 137 mm take 274 mm, which fits the 277 mm an A4 sheet has left between its 10 mm
// margins. Raising this by 2 mm would already run past the page.
const double CopyHeight = 137;

// Notice1 and Notice2 are one sentence broken by hand over two labels, which buildOpinion prints
// 3.5 mm apart. Reword them together, or the break falls in the wrong place.
const char* const Notice1 =
    "Ezt a véleményt - ha a véleményt nem a vizsgált személy választott háziorvosa állította ki - az alkalmassági "
    "vizsgálatot végző orvos a vizsgálat";
const char* const Notice2 = "elvégzését követő 15 napon belül megküldi a vizsgált személy választott háziorvosának.";
const char* const Regulation =
    "Ez a nyomatvány a Zelvonet rendszerével készült a 13/1992. (VI. 26.) NM rendelet előírásainak betartása mellett.";

// The verdict boxes: the element and the verdict it stands for.
const struct {
    // Must equal the name buildOpinion gives the element, because the frame is set by that name.
    const char* name;
    // Compared as whole text with the stored verdict, so it has to match the stored wording letter
    // for letter.
    const char* verdict;
} VerdictBoxes[] = {
    {"QRLabelAlkalmatlan", "alkalmatlan"},
    {"QRLabelAlkalmas", "alkalmas"},
    {"QRLabelKorlatozassal", "korlátozással alkalmas"},
};

// With 10 mm taken from each side, A4 leaves 190 by 277 mm. Width, CopyHeight and the
// questionnaire's band height rest on these margins and have to change with them.
void preparePage(report::Report& r)
{
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = r.page.top = r.page.bottom = 10;
}

// The employee's block shared by the opinion and the questionnaire, from `y` down; returns the next free y.
double addPersonBlock(CertificateLabels& l, report::Band& b, double y)
{
    // Five rows of 4.5 mm, so the result is `y` + 22.5: the opinion starts at 27 and goes on at
    // 49.5. Value elements are made empty here and filled under the same names by fillCommon
    // before printing.
    const report::Font n = report::arial(9);
    report::Font bold = report::arial(9, report::Bold);
    l.add(b, "LabelNev", QStringLiteral("Név:"), {0, y, 15, 4.5}, n);
    l.add(b, "QRLabelNev", {}, {15, y, 70, 4.5}, bold);
    l.add(b, "LabelSzulHely", QStringLiteral("Szül. helye:"), {86, y, 20, 4.5}, n);
    l.add(b, "QRLabelSzulHely", {}, {106, y, 40, 4.5}, n);
    l.add(b, "LabelSzulIdo", QStringLiteral("Ideje:"), {147, y, 11, 4.5}, n);
    l.add(b, "QRLabelSzulIdo", {}, {158, y, 32, 4.5}, n);
    y += 4.5;
    l.add(b, "LabelVezengszam", QStringLiteral("Vezetői engedély száma:"), {0, y, 40, 4.5}, n);
    l.add(b, "QRLabelVezengszam", {}, {40, y, 45, 4.5}, n);
    l.add(b, "LabelSzemigszam", QStringLiteral("Szem. ig. szám:"), {86, y, 26, 4.5}, n);
    l.add(b, "QRLabelSzemigszam", {}, {112, y, 45, 4.5}, n);
    y += 4.5;
    l.add(b, "LabelKategoria", QStringLiteral("Vezetői engedély betűjele:"), {0, y, 42, 4.5}, n);
    l.add(b, "QRLabelKategoria", {}, {42, y, 148, 4.5}, bold);
    y += 4.5;
    l.add(b, "LabelLakhely", QStringLiteral("Állandó lakhely:"), {0, y, 27, 4.5}, n);
    l.add(b, "QRLabelLakhely", {}, {27, y, 163, 4.5}, n);
    y += 4.5;
    l.add(b, "LabelMunkahely", QStringLiteral("Munkahelye és címe:"), {0, y, 33, 4.5}, n);
    l.add(b, "QRLabelMunkahely", {}, {33, y, 157, 4.5}, n);
    return y + 4.5;
}

// Owner header with the doctor's identifier and the journal number.
void addHeader(CertificateLabels& l, report::Band& b)
{
    // The journal number sits at 4 to 8 mm on the right, so the opinion's copy label, placed at 8
    // mm in the same corner, follows right under it.
    const report::Font n = report::arial(8);
    addOwnerHeader(l, b);
    l.add(b, "LabelNaploszam", QStringLiteral("Naplószám:"), {120, 4, 40, 4}, n, Qt::AlignRight | Qt::AlignVCenter);
    l.add(b, "QRLabelNaploszam", {}, {160, 4, 30, 4}, n, Qt::AlignRight | Qt::AlignVCenter);
}

// Signature block at `y`: "P. H.", the doctor's name over a dotted line and the stamp number.
void addSignature(CertificateLabels& l, report::Band& b, double y)
{
    // The lowest element ends at `y` + 14.5. The callers move on by 16 and 18 mm, so adding a line
    // here means enlarging both of those steps.
    const report::Font n = report::arial(9);
    l.add(b, "LabelPH", QStringLiteral("P. H."), {20, y + 3, 20, 4.5}, n);
    l.add(b, "QRLabelAlairas", {}, {110, y, 70, 4.5}, n, Qt::AlignCenter);
    b.addHLine(110, y + 5, 70, report::pen(0.2, Qt::DotLine));
    l.add(b, "LabelOrvos", QStringLiteral("orvosbizottság orvosa"), {110, y + 5.5, 70, 4.5}, n, Qt::AlignCenter);
    l.add(b, "QRLabelPecsetszam", {}, {110, y + 10, 70, 4.5}, n, Qt::AlignCenter);
}

} // namespace

// Fixes the layout once and hooks up the callbacks. Values of the record are not read here; they
// arrive in QuickRep1BeforePrint, so one layout serves whichever row is current at printing.
void TFormDolgozo_GepAlk::buildOpinion()
{
    QuickRep1.title = QStringLiteral("Gépjárművezetői alkalmassági vélemény");
    preparePage(QuickRep1);
    const report::Font n = report::arial(9);
    const report::Font small = report::arial(7);
    const report::Font bold = report::arial(9, report::Bold);
    // The lambda holds the fonts by reference, so it may run only while this method is still
    // active. Both copies register the same element names in m_op, apart from the copy label, and
    // the before-print code sets a name without saying which copy.
    report::addTwoCopies(QuickRep1, CopyHeight, [&](report::Band& b, int copy) {
        CertificateLabels& l = m_op;
        l.add(b, copy == 0 ? "LabelPeldany1" : "LabelPeldany2",
              copy == 0 ? QStringLiteral("Okmányiroda példánya") : QStringLiteral("Vizsgált személy példánya"),
              {120, 8, 70, 4}, report::arial(8, report::Italic), Qt::AlignRight | Qt::AlignVCenter);
        addHeader(l, b);
        l.add(b, "QRLabelCim1", {}, {0, 14, Width, 5.5}, report::arial(11, report::Bold), Qt::AlignCenter);
        l.add(b, "QRLabelCim2", {}, {0, 19.5, Width, 5.5}, report::arial(11, report::Bold), Qt::AlignCenter);
        // Traced down the page: the person block ends at 49.5, the verdict boxes stand at 51.5,
        // the restrictions at 59.5, validity at 74, the signature at 88 and the notices at 104.
        // The last line ends at 115.5, inside the 137 mm of a copy.
        double y = addPersonBlock(l, b, 27);
        y += 2;
        l.add(b, "QRLabelAlkalmatlan", QStringLiteral("ALKALMATLAN:"), {5, y, 40, 6}, bold, Qt::AlignCenter);
        l.add(b, "QRLabelAlkalmas", QStringLiteral("ALKALMAS:"), {55, y, 35, 6}, bold, Qt::AlignCenter);
        // This box is 85 mm wide although its caption is short, because LabelFeltetellel is laid
        // over its right part (120 to 184 inside 100 to 185). The frame thus encloses both texts.
        l.add(b, "QRLabelKorlatozassal", QStringLiteral("ALKALMAS:"), {100, y, 85, 6}, bold);
        l.add(b, "LabelFeltetellel", QStringLiteral("feltétellel, korlátozással."), {120, y, 64, 6}, n);
        y += 8;
        // The three rows keep their height even when a restriction is empty, so the lines below
        // stay in the same place on each printout.
        for (const char* name : {"QRLabelKorlatozas1", "QRLabelKorlatozas2", "QRLabelKorlatozas3"}) {
            l.add(b, name, {}, {0, y, Width, 4.5}, n);
            y += 4.5;
        }
        y += 1;
        l.add(b, "LabelErvenyes", QStringLiteral("Legközelebbi orvosi vizsgálat időpontja:"), {0, y, 65, 4.5}, n);
        l.add(b, "QRLabelErvenyes", {}, {65, y, 40, 4.5}, bold);
        y += 4.5;
        l.add(b, "LabelMegjegyzes", QStringLiteral("Megjegyzés:"), {0, y, 20, 4.5}, n);
        l.add(b, "QRLabelMegjegyzes", {}, {20, y, 170, 4.5}, n);
        y += 4.5;
        l.add(b, "QRLabelKelt", {}, {0, y, 100, 4.5}, n);
        y += 5;
        addSignature(l, b, y);
        y += 16;
        l.add(b, "LabelMegjegyzes1", QString::fromUtf8(Notice1), {0, y, Width, 3.5}, small);
        l.add(b, "LabelMegjegyzes2", QString::fromUtf8(Notice2), {0, y + 3.5, Width, 3.5}, small);
        l.add(b, "QRLabelJogszabaly", QString::fromUtf8(Regulation), {0, y + 8, Width, 3.5}, small);
    });
    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Emptied first, so that running the callback again does not add the same report a second
        // time.
        c.clear();
        c.add(QuickRep1);
    };
}

// Lays out the questionnaire on one page, with the fixed question texts placed here and the
// answers left blank for QuickRep2BeforePrint.
void TFormDolgozo_GepAlk::buildQuestionnaireReport()
{
    QuickRep2.title = QStringLiteral("Alvászavar teszt");
    preparePage(QuickRep2);
    // A single band as high as the printable page, 297 - 20 = 277 mm. Everything below is placed
    // by hand inside it.
    report::Band& b = QuickRep2.addBand(report::BandKind::Detail, 277);
    CertificateLabels& l = m_test;
    const report::Font n = report::arial(9);
    const report::Font q = report::arial(8);
    addHeader(l, b);
    b.addHLine(0, 13, Width);
    l.add(b, "LabelCim", QStringLiteral("Alvászavar teszt"), {0, 16, Width, 7}, report::arial(13, report::Bold),
          Qt::AlignCenter);
    // The block ends at 48.5 and the questions start at 52.5. They take 25 * 5.2 + 8.6 = 138.6 mm,
    // down to 191.1, and the footnote memo ends at 241.1, which leaves about 36 mm free.
    double y = addPersonBlock(l, b, 26);
    y += 4;
    for (int i = 1; i <= sleeptest::Questions; ++i) {
        const QByteArray caption = "QRLabelKerdes" + QByteArray::number(i);
        // The number is 1-based, like the question numbers of sleeptest, and QuickRep2BeforePrint
        // builds the same name again to set the answer.
        const QByteArray answer = "QRLabelValasz" + QByteArray::number(i);
        // The long tenth question takes two lines.
        const double h = i == 10 ? 8.6 : 5.2;
        QString text = sleeptest::Caption(i);
        if (i == 10) {   // its second line under the first
            // The break is found by this exact phrase, so rewording question 10 in the table means
            // changing it here too. The tail is copied before the truncate below removes it, and
            // `at` + 1 skips the leading space.
            const qsizetype at = text.indexOf(QStringLiteral(" mozgás megszüntet,"));
            l.add(b, "QRLabelKerdes10b", QStringLiteral("        ") + text.mid(at + 1), {0, y + 4, 166, 4.5}, q,
                  Qt::AlignLeft | Qt::AlignTop);
            text.truncate(at);
        }
        l.add(b, caption.constData(), text, {0, y, 166, 4.5}, q, Qt::AlignLeft | Qt::AlignTop);
        l.add(b, answer.constData(), {}, {170, y, 20, 4.5}, report::arial(8.5, report::Bold));
        y += h;
    }
    y += 3;
    l.add(b, "QRLabelErtekeles", {}, {0, y, Width, 5}, report::arial(10, report::Bold));
    y += 7;
    l.add(b, "QRLabelKelt", {}, {0, y, 100, 4.5}, n);
    y += 6;
    addSignature(l, b, y);
    y += 18;
    l.add(b, "LabelLabjegyzet", QStringLiteral("A 13/1992. (VI. 26.) NM rendelet 1. melléklet 6.2.1.2. szerint: "),
          {0, y, Width, 4}, report::arial(8, report::Bold));
    // Goes to the band directly and not through m_test, so it gets its name by hand further down
    // and its text stays fixed.
    report::Element& foot = b.addMemo(
        QStringLiteral("Azon kérelmezőket, akiknél fiziológiai jellemzőik alapján felmerül a mérsékelt vagy súlyos "
                       "obstruktív alvási apnoé szindróma gyanúja, a vezetői engedély kiadását, illetve megújítását "
                       "megelőzően alvászavar szűrővizsgálatra kell beutalni. Ezen kérelmezők számára javasolni kell, "
                       "hogy a szakorvosi vizsgálat lefolytatásáig tartózkodjanak a gépjárművezetéstől."),
        {0, y + 4, Width, 12}, report::arial(8));
    foot.name = QStringLiteral("LabelLabjegyzetSzoveg");
    QuickRep2.beforePrint = [this](report::Report&) { return QuickRep2BeforePrint(); };
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep2);
    };
}

namespace {

// What the opinion and the questionnaire print alike.
void fillCommon(CertificateLabels& l, const TFormVizsgalat& f)
{
    // Runs at the start of both before-print methods, so the labels follow the current row and
    // employee. The names set here have to exist in both layouts, which the shared helpers and
    // QRLabelKelt in each builder provide.
    f.FillOwnerHeader(l);
    l.set("QRLabelNaploszam", f.RowText("naploszam"));
    l.set("QRLabelNev", f.Person("nev"));
    l.set("QRLabelSzulHely", f.Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", f.Person("datum_szuletes"));
    l.set("QRLabelVezengszam", f.Person("vezengszam"));
    l.set("QRLabelSzemigszam", f.Person("szemigszam"));
    l.set("QRLabelKategoria", f.RowText("kategoria"));
    l.set("QRLabelLakhely", f.PersonAddress());
    const QString workplace = f.WorkplaceLine();
    l.set("QRLabelMunkahely", workplace);
    // Caption and value are shown or hidden together, so an employee without a workplace leaves no
    // lone caption. Passing true as well brings them back for the next employee who has one.
    l.show("LabelMunkahely", !workplace.isEmpty());
    l.show("QRLabelMunkahely", !workplace.isEmpty());
    // The line is left empty only when both date and place are missing; a place without a date
    // still prints.
    l.set("QRLabelKelt", f.RowText("datum_kelt").isEmpty() && f.RowText("kelthely").isEmpty() ? QString() : f.KeltLine());
    l.set("QRLabelAlairas", f.RowText("alairas_nev"));
    l.set("QRLabelPecsetszam", f.StampNumber());
}

} // namespace

bool TFormDolgozo_GepAlk::QuickRep1BeforePrint()
{
    CertificateLabels& l = m_op;
    fillCommon(l, *this);
    // The heading is put together from the row's own fields, so the same layout serves each grade,
    // kind of driver and group.
    l.set("QRLabelCim1", RowText("fokozat") + QStringLiteral(" ALKALMASSÁGI VÉLEMÉNY a ") + RowText("vezeto"));
    l.set("QRLabelCim2", RowText("csoport") + QStringLiteral(" EGÉSZSÉGI ALKALMASSÁGÁRÓL"));
    const QString verdict = RowText("alkalmas");
    // At most one box gets a frame: "korlátozással alkalmas" frames the third and not the second,
    // as whole texts are compared. The others are passed false, which clears a frame left from the
    // previous record; an empty verdict frames none.
    for (const auto& box : VerdictBoxes)
        l.frame(box.name, verdict == QString::fromUtf8(box.verdict));
    l.set("QRLabelKorlatozas1", RowText("korlatozas1"));
    l.set("QRLabelKorlatozas2", RowText("korlatozas2"));
    l.set("QRLabelKorlatozas3", RowText("korlatozas3"));
    l.set("QRLabelErvenyes", core::DateToText(ZQueryVizsgalat.fieldByName(QStringLiteral("datum_ervenyes")).asDate()));
    l.set("QRLabelMegjegyzes", RowText("megjegyzes"));
    // The regulation line is part of the layout, but shows only when the row's own flag asks for
    // it.
    l.show("QRLabelJogszabaly", RowBool("jogszabaly"));
    return true;
}

bool TFormDolgozo_GepAlk::QuickRep2BeforePrint()
{
    CertificateLabels& l = m_test;
    fillCommon(l, *this);
    // The stored answers, never the panel's boxes.
    const QString teszt = RowText("teszt");
    // An unanswered question yields -1, whose word is empty, so its place stays blank and an
    // answer from an earlier printout is overwritten.
    for (int i = 1; i <= sleeptest::Questions; ++i) {
        const QByteArray answer = "QRLabelValasz" + QByteArray::number(i);
        l.set(answer.constData(), sleeptest::AnswerWord(sleeptest::StoredAnswer(teszt, i)));
    }
    const int p = sleeptest::Percent(sleeptest::Score(teszt));
    // BandText begins with the percent sign itself, so the bare number goes in front: 50 gives
    // "Értékelés: 50% - ...".
    l.set("QRLabelErtekeles", QStringLiteral("Értékelés: ") + QString::number(p) + sleeptest::BandText(p));
    return true;
}

} // namespace examinations
