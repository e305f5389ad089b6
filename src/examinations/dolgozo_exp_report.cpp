// The four boxed pages of the notification form: the notification (two
// pages) and the examination sheet (two pages). The boxes of each band are
// one table of box groups; the texts, tick boxes and growing text areas are
// named elements that FillPages fills. A page whose text areas grow is a
// chain of bands, so that what follows an area moves down with it.
#include "examinations/dolgozo_exp.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "platform/db/error.h"

namespace examinations {

namespace {

// A4 is 210 mm wide and buildReports sets 15 mm margins on both sides, so 180 mm remains. Changing
// those margins means changing this value, because the right-hand columns and lines below are
// placed against it.
constexpr double W = 180;     // band width, mm
// Here it only sets the height of a caption, so that the caption stands level with its boxes; it
// has to follow the box height that the report library draws.
constexpr double BoxH = 6;    // a box's height (report::Boxes)

report::Font rf(double size = 9, int style = report::Plain) { return report::arial(size, style); }

// One row of a table: the boxes at (x, y), the caption from captionX up to the boxes.
report::BoxGroup group(const char* name, double x, double y, report::Boxes boxes, const QString& caption = {},
                       double captionX = 0)
{
    report::BoxGroup g;
    g.name = QLatin1String(name);
    g.at = {x, y};
    g.boxes = std::move(boxes);
    g.caption = caption;
    // The caption ends 1 mm before the first box: a group at x 44 with captionX 30 gets 13 mm. A
    // group at x 0 would come out at -1, so the width is held at zero.
    g.captionRect = {captionX, y, std::max(0.0, x - captionX - 1), BoxH};
    return g;
}

// Boxes filled from the first characters of the value.
report::Boxes first(int count, QVector<int> groups = {})
{
    // The pattern is a range of character positions, "1-10" for ten boxes, and first(1) keeps just
    // the leading code of a combo item. The group sizes only split the row visually and should add
    // up to count, as 5 + 2 + 3 does for ten.
    return report::boxLayout(QStringLiteral("1-%1").arg(count), groups);
}
// A number padded with zeros; padEmpty false leaves an empty value blank.
report::Boxes padded(int count, bool padEmpty)
{
    // With count 3 the value 7 appears as 007. padEmpty decides whether a missing number is
    // printed as zeros or left as empty boxes to be written in by hand.
    return report::boxLayout(QString(), {count}, count, report::Pad::Left, padEmpty);
}

// Builds the printed legend beside a code box from the same list that feeds the combo, so the form
// and the printout cannot drift apart.
QString codes(const QStringList& list) { return list.join(QStringLiteral(";   ")); }

} // namespace

// Lays out the fixed parts of all four pages and registers everything that changes under a name:
// labels in m_rep, boxes in m_sheets, growing areas in m_rich and tick boxes in m_ticks. FillPages
// reaches them by those names, so renaming an element here means renaming it there too. It is
// meant to run once per form, since it adds bands and box sheets without clearing earlier ones.
void TFormDolgozo_Exp::buildReports()
{
    using report::boxLayout;
    // With 12 mm at the top and bottom, 273 mm of height is left on each page; the band heights
    // below have to fit into that, growth included.
    for (report::Report* r : {&QuickRep1, &QuickRep2, &QuickRep3, &QuickRep4}) {
        r->page.paper = report::Paper::A4;
        r->page.orientation = report::Orientation::Portrait;
        r->page.left = r->page.right = 15;
        r->page.top = r->page.bottom = 12;
    }
    const QString title1 = QStringLiteral("Bejelentés foglalkozási megbetegedésről (mérgezésről), fokozott expozícióról");
    QuickRep1.title = QuickRep2.title = QRCompositeReport1.title = title1;
    QuickRep3.title = QuickRep4.title = QRCompositeReport2.title = QStringLiteral("Vizsgálati lap");
    CertificateLabels& l = m_rep;
    const report::Font n = rf(9), small = rf(7.5), bold = rf(9, report::Bold), boxFont = rf(11);
    // Fixed captions are given an empty name; a label to be filled gets a name and an empty text.
    // The label is left with the default alignment, so centred texts call l.add directly.
    auto text = [&](report::Band& b, const char* name, const QString& fixed, const QRectF& r,
                    const report::Font& f = rf(9)) { l.add(b, name, fixed, r, f); };
    // Goes straight to the band and not through m_rep, so it suits only wording that never
    // changes. Long texts that are filled at print time use l.addMemo with a name instead.
    auto memo = [&](report::Band& b, const QString& fixed, const QRectF& r, const report::Font& f = rf(8.5)) {
        b.addMemo(fixed, r, f);
    };
    // A text area that grows: alone on its band, the rest of the page on the band's child.
    auto growing = [&](report::Band& b, const char* name) {
        // The area is 2 mm shorter than its band, which leaves a gap before the next one: a 22 mm
        // band holds a 20 mm area. The address of the element is kept in m_rich, so the element
        // must stay in place as long as the form uses that map.
        report::Element& e = b.addRichText(QString(), {0, 0, W, b.height - 2}, n);
        e.name = QLatin1String(name);
        m_rich.insert(e.name, &e);
    };
    auto sheet = [&](int page, report::Band& b, const QVector<report::BoxGroup>& table) {
        // Each call adds one more band's boxes to the same page. PageBoxes finds a box by name
        // across all the sheets of its page, so names must be unique within a page, while "taj"
        // and "azonosito" may appear on two different pages.
        m_sheets[page].add(std::make_unique<report::BoxSheet>(b, table, boxFont, n));
    };
    auto ticks = [&](report::Band& b, const char* name, const QPointF& at, const QStringList& captions,
                     bool horizontal = false, double step = 6, double captionWidth = 120) {
        report::TickBoxLayout t;
        t.horizontal = horizontal;
        t.step = step;
        t.captionWidth = captionWidth;
        t.font = rf(8.5);
        // The map is shared by the four pages and the entry is assigned, not extended, so a group
        // name used twice would lose the first group's boxes.
        m_ticks[QLatin1String(name)] = report::addTickBoxes(b, at, captions, t);
    };

    // ---- the notification, first page ----
    {
        // Nothing on this page grows, so a single band of fixed height is enough. Positions are
        // millimetres from the band's corner, and the lowest row starts at 154, inside the 165.
        report::Band& b = QuickRep1.addBand(report::BandKind::Detail, 165);
        l.add(b, "", title1, {0, 0, W, 8}, rf(12, report::Bold), Qt::AlignCenter);
        // The patterns pick characters by position and so step over separators. For the tax
        // number, "1-8,10,12-13" turns 12345678-1-42 into 12345678, 1 and 42; "1-3,5-7,9-11" drops
        // the characters between the three groups of the TAJ number; "10-13" takes four characters
        // from the middle of the KSH number. The value must therefore arrive with its separators
        // in place. The birth date is the opposite case: its 4, 2 and 2 boxes take the first eight
        // characters, so it needs bare digits. The 5, 2, 3 split of the identifier matches the
        // parts built by NotificationId.
        sheet(0, b, {
            group("regio", 14, 12, first(2), QStringLiteral("Régió:")),
            group("megye", 44, 12, first(2), QStringLiteral("Megye:"), 30),
            group("azonosito", 98, 12, first(10, {5, 2, 3}), QStringLiteral("Bejelentésazonosító:"), 60),
            group("bejelento", 20, 21, first(1), QStringLiteral("Bejelentő:")),
            group("eset", 36, 38, first(1), QStringLiteral("A bejelentett eset:")),
            group("keresokepesseg", 36, 46, first(1), QStringLiteral("Keresőképesség:")),
            group("elofordulas", 36, 72, first(1), QStringLiteral("Előfordulás jellege:")),
            group("adoszam", 18, 88, boxLayout(QStringLiteral("1-8,10,12-13"), {8, 1, 2}), QStringLiteral("Adószám:")),
            group("adoazonosito", 120, 88, first(8), QStringLiteral("Adóazonosító jel:"), 88),
            group("ksh", 30, 96, boxLayout(QStringLiteral("10-13")), QStringLiteral("Szakágazati kód:")),
            group("taj", 20, 130, boxLayout(QStringLiteral("1-3,5-7,9-11"), {3, 3, 3}), QStringLiteral("TAJ szám:")),
            group("neme", 92, 130, first(1), QStringLiteral("Neme:"), 80),
            group("szuletes", 28, 138, first(8, {4, 2, 2}), QStringLiteral("Születési idő:")),
            group("isz", 16, 154, first(4), QStringLiteral("Lakcím:")),
        });
        // The legend starts to the right of its box; the rows below follow the same pattern, with
        // a box at x 36 and its legend at x 44.
        memo(b, codes(explists::Bejelento()), {28, 20, W - 28, 8}, small);
        text(b, "", QStringLiteral("Bejelentő orvos neve: "), {0, 30, 38, 5});
        text(b, "QRLabelOrvos", {}, {38, 30, 80, 5}, bold);
        text(b, "", QStringLiteral("Bejelentés dátuma: "), {120, 30, 33, 5});
        text(b, "QRLabelBejDatum", {}, {153, 30, 27, 5}, bold);
        memo(b, codes(explists::BejelentettEset()), {44, 38.5, W - 44, 5}, small);
        memo(b, codes(explists::Keresokepesseg()), {44, 46.5, W - 44, 5}, small);
        text(b, "", QStringLiteral("Diagnózis (Csak foglalkozási megbetegedés esetén kell kitölteni!):"), {0, 54, W, 5});
        // A named memo, because the diagnosis can need more than one line. It ends at 70, just
        // above the row of boxes at 72.
        l.addMemo(b, "QRLabelDiagnozis", {0, 59, W, 11}, bold);
        memo(b, codes(explists::Elofordulas()), {44, 72.5, W - 44, 5}, small);
        text(b, "", QStringLiteral("Munkáltató neve (központi telephely):"), {0, 80, 62, 5});
        text(b, "QRLabelMunkaltato", {}, {62, 80, W - 62, 5}, bold);
        text(b, "", QStringLiteral("Telephely címe (a bejelentés helye szerint):"), {0, 104, 72, 5});
        text(b, "QRLabelTelephely", {}, {72, 104, W - 72, 5}, bold);
        b.addHLine(0, 112, W);
        text(b, "", QStringLiteral("A megbetegedéssel/ fokozott expozícióval kapcsolatos munkakör:"), {0, 114, W, 5}, bold);
        text(b, "", QStringLiteral("Munkavállaló neve:"), {0, 122, 32, 5});
        text(b, "QRLabelNev", {}, {32, 122, W - 32, 5}, bold);
        // explists has no list for this field, so the legend is written out; the value's first
        // character has to be one of these two codes.
        memo(b, QStringLiteral("1 - férfi;   2 - nő"), {100, 130.5, 40, 5}, small);
        text(b, "", QStringLiteral("Születési hely:"), {0, 146, 26, 5});
        text(b, "QRLabelSzulHely", {}, {26, 146, 62, 5}, bold);
        text(b, "", QStringLiteral("Anyja neve:"), {90, 146, 22, 5});
        text(b, "QRLabelAnyn", {}, {112, 146, W - 112, 5}, bold);
        text(b, "QRLabelLakcim", {}, {40, 154, W - 40, 6}, bold);
    }

    // ---- the notification, second page ----
    {
        // This page has two growing areas, so it is a chain of five bands, each the child of the
        // one before: top, korabbi, mid, audio, rest. Their starting heights add up to 212 mm,
        // which leaves about 61 mm of the page for growth. Coordinates start again from zero in
        // each band.
        report::Band& top = QuickRep2.addBand(report::BandKind::Detail, 23);
        sheet(1, top, {group("feor", 160, 0, first(4), QStringLiteral("FEOR:"), 148)});
        text(top, "", QStringLiteral("Jelenlegi munkaköri tevékenysége:"), {0, 0, 58, 6});
        text(top, "QRLabelFeorSzoveg", {}, {58, 0, 88, 6}, bold);
        memo(top,
             QStringLiteral("Korábbi munkakörei jelenlegi és előző munkáltatóknál (a felsorolásnál jelölendő a munkáltató "
                            "neve, címe; a munkakör, amelyet betöltött; és a mettől-meddig időtartam. Ha nem tudja, vagy "
                            "nem emlékszik: n.e.-vel jelölendő):"),
             {0, 9, W, 13});
        report::Band& korabbi = top.addChild(22);
        growing(korabbi, "QRRichKorabbi");

        // Hung on the growing band and not on top, so that it starts where the text above really
        // ends.
        report::Band& mid = korabbi.addChild(32);
        // The captions wrap onto two lines, too tall for the 6 mm caption of a box group, so the
        // groups have none and the memos to their left stand in. An empty month count is printed
        // as zeros here.
        sheet(1, mid, {group("ido", 166, 1, padded(2, true)), group("osszido", 166, 12, padded(2, true))});
        memo(mid,
             QStringLiteral("A megbetegedéssel (fokozott expozíciós esettel) kapcsolatos jelenlegi munkakörben töltött "
                            "expozíciós idő (hónap):"),
             {0, 0, 160, 10});
        memo(mid,
             QStringLiteral("A megbetegedéssel (fokozott expozíciós esettel) kapcsolatos munkakörben összesen eltöltött "
                            "expozíciós idő (hónap):"),
             {0, 11, 160, 10});
        memo(mid,
             QStringLiteral("A fokozott zaj expozíciós eset bejelentésének alapjául szolgáló audiometriás vizsgálat "
                            "eredményei:"),
             {0, 23, W, 9});
        report::Band& audio = mid.addChild(17);
        growing(audio, "QRRichAudiometria");

        // Everything after the second growing area sits on this one band and moves down as a
        // block.
        report::Band& rest = audio.addChild(118);
        memo(rest,
             QStringLiteral("A fokozott vegyi expozíciós eset bejelentésének alapjául szolgáló biológiai paraméter(ek) "
                            "laboratóriumi vizsgálati eredményei (Csak a kivizsgálást követően töltendő ki):"),
             {0, 0, W, 10});
        // Two columns, each 88 mm wide; the second starts at 92 and ends exactly at the band's
        // right edge. The letter also becomes part of the label names.
        const std::pair<const char*, double> bioColumns[] = {{"V", 0}, {"U", 92}};
        for (const auto& [kind, x] : bioColumns) {
            text(rest, "", *kind == 'V' ? QStringLiteral("Vérben") : QStringLiteral("Vizeletben"), {x, 11, 88, 5}, bold);
            text(rest, "", QStringLiteral("paraméter"), {x, 16, 30, 5}, small);
            text(rest, "", QStringLiteral("érték"), {x + 30, 16, 28, 5}, small);
            text(rest, "", QStringLiteral("mértékegység"), {x + 58, 16, 30, 5}, small);
            // Rows start at 21, 26, 31 and 36, and the last dotted line falls at 41, just above
            // the text at 43. A fifth row would run into that text.
            for (int i = 0; i < 4; ++i) {
                const double y = 21 + 5 * i;
                // Gives names such as QRLabelBioV1p, QRLabelBioV1e and QRLabelBioV1m for the
                // parameter, value and unit of the first blood row, and QRLabelBioU4m for the last
                // unit of the urine column. Whatever fills the table has to compose the names in
                // the same way.
                const QString base = QStringLiteral("QRLabelBio%1%2").arg(QLatin1String(kind)).arg(i + 1);
                // The byte array from toLatin1 lives until the end of the statement, so its
                // pointer is valid during the call but not afterwards.
                text(rest, (base + QLatin1Char('p')).toLatin1().constData(), {}, {x, y, 30, 5});
                text(rest, (base + QLatin1Char('e')).toLatin1().constData(), {}, {x + 30, y, 28, 5});
                text(rest, (base + QLatin1Char('m')).toLatin1().constData(), {}, {x + 58, y, 30, 5});
                rest.addHLine(x, y + 5, 88, report::pen(0.1, Qt::DotLine));
            }
        }
        // The two accepted-case numbers stay blank when there is no value, whereas an empty count
        // of attached documents is printed as zeros. The date boxes take eight digits without
        // separators.
        sheet(1, rest, {
            group("eredmeny", 25, 55, first(1), QStringLiteral("A bejelentés:")),
            group("megbetegedes", 66, 63, padded(3, false), QStringLiteral("Elfogadott foglalkozási megbetegedés:")),
            group("expozicio", 146, 63, padded(3, false), QStringLiteral("Elfogadott fokozott expozíció:"), 92),
            group("csatoltdoksi", 100, 84, padded(2, true),
                  QStringLiteral("Bejelentést indokoló, csatolt orvosi dokumentumok száma:")),
            group("kelt", 16, 92, first(8, {4, 2, 2}), QStringLiteral("Dátuma:")),
        });
        text(rest, "", QStringLiteral("A munkavédelmi felügyelőség véleménye: "), {0, 43, 68, 5});
        l.addMemo(rest, "QRLabelFelugyeloseg", {68, 43, W - 68, 10}, bold);
        memo(rest, codes(explists::Eredmeny()), {33, 55.5, W - 33, 5}, small);
        text(rest, "", QStringLiteral("Diagnózis:"), {0, 72, 20, 5});
        l.addMemo(rest, "QRLabelVegsoDiagnozis", {20, 72, W - 20, 10}, bold);
        text(rest, "", QStringLiteral("P.H."), {20, 106, 20, 5});
        text(rest, "QRLabelOrvos2", {}, {110, 100, 65, 5});
        rest.addHLine(110, 105, 65, report::pen(0.2, Qt::DotLine));
        l.add(rest, "", QStringLiteral("véleményező orvos"), {110, 106, 65, 5}, n, Qt::AlignCenter);
        // The text helper has no alignment argument, so the name is centred afterwards, over the
        // dotted line of the same position and width. first() needs the label to exist already, so
        // this must follow the call that adds it and use the same name.
        l.all("QRLabelOrvos2").first()->align = Qt::AlignCenter;
    }

    // ---- the examination sheet, first page ----
    {
        // This page has no growing area either, so one band carries it all, with the last row at
        // 182 of 192.
        report::Band& b = QuickRep3.addBand(report::BandKind::Detail, 192);
        l.add(b, "", QStringLiteral("Vizsgálati lap"), {0, 0, W, 8}, rf(12, report::Bold), Qt::AlignCenter);
        // The numbered groups form a grid of four measurements: columns every 45 mm, and rows at
        // 86, 100 and 114 for date, result and measure taken. They have no captions because the
        // row headings are separate texts 6 mm above them. A measurement date is six digits, four
        // for the year and two for the month.
        sheet(2, b, {
            group("azonosito", 36, 10, first(10, {5, 2, 3}), QStringLiteral("Bejelentésazonosító:")),
            group("taj", 120, 10, boxLayout(QStringLiteral("1-3,5-7,9-11"), {3, 3, 3}), QStringLiteral("TAJ szám:"), 101),
            group("exp_ev", 110, 30, first(4), QStringLiteral("Ha igen, mikor (év)"), 72),
            group("meg_ev", 110, 38, first(4), QStringLiteral("Ha igen, mikor (év)"), 72),
            group("meresido1", 0, 86, first(6, {4, 2})),
            group("meresido2", 45, 86, first(6, {4, 2})),
            group("meresido3", 90, 86, first(6, {4, 2})),
            group("meresido4", 135, 86, first(6, {4, 2})),
            group("eredmeny1", 0, 100, first(4)),
            group("eredmeny2", 45, 100, first(4)),
            group("eredmeny3", 90, 100, first(4)),
            group("eredmeny4", 135, 100, first(4)),
            group("intezkedes1", 0, 114, first(4)),
            group("intezkedes2", 45, 114, first(4)),
            group("intezkedes3", 90, 114, first(4)),
            group("intezkedes4", 135, 114, first(4)),
            group("elozetesgyakori", 170, 173, padded(2, false), QStringLiteral("Gyakorisága (hónapokban):"), 124),
            group("idoszakosgyakori", 170, 182, padded(2, false), QStringLiteral("Gyakorisága (hónapokban):"), 124),
        });
        memo(b,
             QStringLiteral("1. Jelen bejelentést indokoló kóroki tényezővel kapcsolatban korábbi munkahelyein előfordult-e:"),
             {0, 19, W, 10}, bold);
        text(b, "", QStringLiteral("Fokozott expozíció"), {5, 30, 40, 6});
        // Only the "no" answer has a tick box; a "yes" is expressed by the year in the exp_ev
        // boxes on the same row. The next question works the same way with meg_ev.
        ticks(b, "exp", {48, 31}, {QStringLiteral("Nem")}, true, 12, 12);
        text(b, "", QStringLiteral("Megbetegedés"), {5, 38, 40, 6});
        ticks(b, "meg", {48, 39}, {QStringLiteral("Nem")}, true, 12, 12);
        memo(b,
             QStringLiteral("2. Jelen bejelentés tárgyát képező megbetegedést vagy fokozott expozíciót okozó kóroki "
                            "tényezők műszeres vizsgálata:"),
             {0, 47, W, 10}, bold);
        // The second box has an empty caption because its wording needs two lines. With a step of
        // 6 it lands at 64, and the memo that follows, at 63.5, serves as its text.
        ticks(b, "vizsgalatok", {5, 58}, {QStringLiteral("Vizsgálatok nem történtek"), QString()}, false, 6, 160);
        memo(b,
             QStringLiteral("Vizsgálatok történtek (több mérés esetén valamennyi eredményt ismertetni, vagy a mérési "
                            "jegyzőkönyveket mellékelni kell)"),
             {10.5, 63.5, W - 10.5, 9});
        text(b, "", QStringLiteral("Mérések iránya:"), {0, 73, 28, 5});
        text(b, "QRLabelMeresirany", {}, {28, 73, W - 28, 5}, bold);
        text(b, "", QStringLiteral("Mérések időpontja (év, hónap):"), {0, 80, 60, 5});
        text(b, "", QStringLiteral("Mérések eredményei:"), {0, 94, 60, 5});
        text(b, "", QStringLiteral("Hozott intézkedések:"), {0, 108, 60, 5});
        memo(b, QStringLiteral("3. A megbetegedés, fokozott expozíció oka (több válasz is adható):"), {0, 123, W, 5}, bold);
        text(b, "", QStringLiteral("Műszaki megelőzés"), {0, 129, 80, 5}, bold);
        // The boxes stand at 135, 141, 147 and 153, so the label for the free text, also at 153,
        // continues the line of the fourth one. Adding or reordering answers means moving that
        // label.
        ticks(b, "megelozes", {5, 135},
              {QStringLiteral("Teljes hiánya"), QStringLiteral("Részleges jellege"), QStringLiteral("Elégtelen hatékonyság"),
               QStringLiteral("Egyéb:")},
              false, 6, 70);
        text(b, "QRLabelMegelozesEgyeb", {}, {24, 153, 66, 5}, bold);
        text(b, "", QStringLiteral("Egyéni védelem"), {95, 129, 80, 5}, bold);
        ticks(b, "evedelem", {100, 135},
              {QStringLiteral("Teljes hiánya"), QStringLiteral("Nem megfelelő mennyisége"),
               QStringLiteral("Nem megfelelő minősége"), QStringLiteral("Használatának elmulasztása"),
               QStringLiteral("Egyéb (szövegesen ismertetendő)")},
              false, 6, 75);
        // Unlike the left column, the free text goes below the last answer, which stands at 159,
        // because that caption is too long to leave room beside it.
        text(b, "QRLabelEvedelemEgyeb", {}, {100, 164, 80, 5}, bold);
        memo(b, QStringLiteral("4. Előzetes orvosi alkalmassági vizsgálatok történtek:"), {0, 173, 84, 6}, bold);
        // Side by side, 17 mm apart: the boxes are at 86 and 103, which keeps them clear of the
        // frequency caption starting at 124.
        ticks(b, "elozetes", {86, 174}, {QStringLiteral("Igen"), QStringLiteral("Nem")}, true, 17, 10);
        memo(b, QStringLiteral("5. Időszakos orvosi alkalmassági vizsgálatok:"), {0, 182, 84, 6}, bold);
        ticks(b, "idoszakos", {86, 183}, {QStringLiteral("Igen"), QStringLiteral("Nem")}, true, 17, 10);
    }

    // ---- the examination sheet, second page ----
    {
        // Again a chain of bands, top, intezkedes, heading and korulmenyek, starting at 142 mm in
        // total, so the two growing areas share about 131 mm of spare height.
        report::Band& top = QuickRep4.addBand(report::BandKind::Detail, 64);
        memo(top,
             QStringLiteral("6. A munkavállaló magatartásával hozzájárult-e a megbetegedés (fokozott expozíció) "
                            "kialakulásához?"),
             {0, 0, 140, 10}, bold);
        ticks(top, "hozzajarul", {142, 2}, {QStringLiteral("Igen"), QStringLiteral("Nem")}, true, 17, 10);
        text(top, "", QStringLiteral("7. A kivizsgálást követő intézkedés formája:"), {0, 12, W, 5}, bold);
        ticks(top, "intezkedes", {5, 18},
              {QStringLiteral("Intézkedési terv"), QStringLiteral("Határozati intézkedés"),
               QStringLiteral("Bírságolás (és összege)"), QStringLiteral("Egyéb"),
               QStringLiteral("Nem történt intézkedés (ebben az esetben indokolás is szükséges)")},
              false, 6, 160);
        // Level with the third answer, which stands at 18 + 2 * 6 = 30, so that the amount of the
        // fine is printed on its line.
        text(top, "QRLabelBirsag", {}, {60, 30, 60, 4}, bold);
        text(top, "", QStringLiteral("Indokolás:"), {0, 49, 20, 5});
        text(top, "QRLabelIndok", {}, {20, 49, W - 20, 5}, bold);
        text(top, "", QStringLiteral(" 8. A kivizsgálás során hozott intézkedés tartalmi ismertetése:"), {0, 57, W, 6}, bold);
        report::Band& intezkedes = top.addChild(30);
        growing(intezkedes, "QRRichIntezkedes");
        // The heading has a band of its own so that it is pushed down by the area above and stays
        // directly over the one below.
        report::Band& heading = intezkedes.addChild(8);
        text(heading, "",
             QStringLiteral("9. Az esemény körülményeinek és a kivizsgálás tapasztalatainak részletes ismertetése:"),
             {0, 1, W, 6}, bold);
        // The last band of the chain: nothing follows its area, so it needs no child.
        report::Band& korulmenyek = heading.addChild(40);
        growing(korulmenyek, "QRRichKorulmenyek");
    }

    // The first page of each printout fills all four from the current notification.
    QuickRep1.beforePrint = [this](report::Report&) {
        // Also fills the other pages, which is why QuickRep2 and QuickRep4 have no handler of
        // their own. Printed alone, they would show whatever was filled last.
        FillPages(CurrentPrintData());
        return true;
    };
    QuickRep3.beforePrint = QuickRep1.beforePrint;
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Emptied first because the handler can run for every printout and would otherwise add the
        // same pages again. The order matters as well: the page whose beforePrint loads the data
        // has to come first.
        c.clear();
        c.add(QuickRep1);
        c.add(QuickRep2);
    };
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep3);
        c.add(QuickRep4);
    };
}

// --- the exposure code picker ----------------------------------------------------------------

const QString TFormExpozicioKodok::TreeSql = QStringLiteral(
    "select masol = '1' as csoport,\n"
    "       case when masol = '1' then coalesce(szoveg, '')\n"
    "            else '[' || coalesce(eukod, '') || '] ' || coalesce(szoveg, '') end as szoveg\n"
    "from fixdata_expozicio\n"
    "where masol in ('0', '1')\n"
    "order by fixdata_expozicio_kod");

TFormExpozicioKodok::TFormExpozicioKodok(core::App& app, QWidget* parent)
    : TFormTreePicker(app, [] {
          Catalogue c;
          c.caption = QStringLiteral("FormExpozicioKodok");
          // The rows carry no parent key, only a heading flag and a text, so a code's group
          // follows from the row order alone. The query's order by is therefore essential: each
          // heading must come before its codes.
          c.sql = TreeSql;
          c.textField = QStringLiteral("szoveg");
          c.headingField = QStringLiteral("csoport");
          c.orphansAtTop = true;
          c.missClears = true;
          c.helpTopic = 2750;   // the notification form's page also explains the picker
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("FormExpozicioKodok"));
}

// Takes the code from the node's text, not from the second argument, so it depends on the "[code]
// text" form that TreeSql builds; the two have to change together.
void TFormExpozicioKodok::WriteChoice(const QString& nodeText, const QString&)
{
    const int blank = nodeText.indexOf(QLatin1Char(' '));
    auto* form = app().forms().form<TFormDolgozo_Exp>(QStringLiteral("TFormDolgozo_Exp"));
    // A group heading is plain text without the bracket, so choosing one ends here, as does a
    // missing notification form. The exception is thrown before anything has been written.
    if (!nodeText.startsWith(QLatin1Char('[')) || blank < 0 || !form)
        throw db::Abort();   // not a code: the picker stays open
    // Keeps the brackets and the blank after them: "[A12] xyz" has its blank at index 5, so the
    // first six characters, "[A12] ", are passed on. If the code no longer fits, the db::Abort
    // raised there leaves this method too.
    form->AppendExposureCode(nodeText.left(blank + 1));
}

} // namespace examinations
