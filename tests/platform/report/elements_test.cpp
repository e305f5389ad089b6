/*
 * Checks what report elements draw: character boxes, tick boxes, paired copies, images, shapes,
 * rotated text and rich text. Apart from the pure text checks, a test builds a Report from bands,
 * lets prepare() lay it out and then looks up the items of the resulting pages by text, kind or
 * position. Element places are relative to their band, so the 10 mm page margins and the bands
 * above have to be added to get a place on the page. beforePrint hooks run ahead of their band and
 * supply texts and ticks that do not come straight from a field.
 */
#include "report_test_util.h"

#include "platform/report/blocks.h"
#include "platform/report/text_layout.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace report;
using reporttest::only;
using reporttest::Table;
using db::FieldType;

namespace {

constexpr double tol = 0.01;

TEST(ReportBoxes, PickCharactersWithPaddingRules)
{
    struct Case {
        const char* what;
        QString value;
        Boxes boxes;
        QString expected;
    };
    // Without positions the characters are taken in order, as in "123" over five boxes.
    auto boxes = [](QVector<int> groups, QVector<int> positions = {}) {
        Boxes b;
        b.groups = std::move(groups);
        b.positions = std::move(positions);
        return b;
    };
    auto padded = [&](QVector<int> groups, int to, bool padEmpty, Pad pad = Pad::Left) {
        Boxes b = boxes(std::move(groups));
        b.pad = pad;
        b.padTo = to;
        b.padEmpty = padEmpty;
        return b;
    };
    Boxes clipped = padded({4}, 4, false, Pad::Right);
    clipped.padChar = QLatin1Char(' ');
    clipped.clip = true;
    const std::vector<Case> cases{
        {"tax number: 8-1-2 from its digits", "12345678-1-42", boxes({8, 1, 2}, charPositions("1-8,10,12-13")), "12345678142"},
        {"TAJ without hyphens", "123-456-789", boxes({9}, charPositions("1-3,5-7,9-11")), "123456789"},
        {"sequence padded to 3", "7", padded({3}, 3, true), "007"},
        {"empty sequence still padded", "", padded({3}, 3, true), "000"},
        {"empty value left blank", "", padded({3}, 3, false), "   "},
        {"longer than the padding", "1234", padded({3}, 3, true), "123"},
        {"short stamp number: rest blank", "123", boxes({5}), "123  "},
        {"positions beyond the text", "AB", boxes({4}, {1, 2, 3, 9}), "AB  "},
        {"right pad and clip", "Kovácsné", clipped, "Ková"},
        {"date digits", "2024.03.01.", boxes({4, 2, 2}, charPositions("1-4,6-7,9-10")), "20240301"},
    };
    // pick() returns one character per box, blanks included, so the result is as long as the
    // groups added up. Positions count from 1: {1, 2, 3, 9} on "AB" finds two letters and leaves
    // two boxes blank, and "1-8,10,12-13" skips the hyphens of the tax number.
    for (const Case& c : cases)
        EXPECT_EQ(c.boxes.pick(c.value), c.expected) << c.what;
}

TEST(ReportBoxes, OneCharacterABoxWithSeparatorsBetweenGroups)
{
    Table t({{"adoszam", FieldType::Text}}, {{QStringLiteral("12345678-1-42")}});
    Report r;
    r.setDataSet(&t);
    Boxes b;
    b.groups = {8, 1, 2};
    b.positions = charPositions("1-8,10,12-13");
    b.boxWidth = 5;
    b.boxHeight = 6;
    b.groupGap = 3;
    auto& d = r.addBand(BandKind::Detail, 10);
    Element& tax = d.addBoxes("adoszam", {20, 2}, b, arial(11, Bold));
    tax.name = QStringLiteral("adoszam");
    Boxes id;
    id.groups = {3};
    id.pad = Pad::Left;
    id.padTo = 3;
    // With no field name the text is supplied by the hook below. padEmpty is left at its default,
    // and the zeros checked at the end show that the default fills an empty value.
    Element& seq = d.addBoxes({}, {150, 2}, id);
    d.beforePrint = [&](Band&) {
        seq.text = QString();   // an empty sequence prints "000"
        return true;
    };

    const Document doc = r.prepare();
    const Page& page = doc.pages[0];
    const auto boxesDrawn = reporttest::itemsOf(page, ItemKind::Rect);
    // Eleven boxes of the tax number and three of the sequence.
    ASSERT_EQ(boxesDrawn.size(), 14u);
    // The page margins of 10 mm are added to the element's place in the band: 20 + 10 across, 2 +
    // 10 down.
    EXPECT_EQ(boxesDrawn[0]->rect, QRectF(30, 12, 5, 6));
    EXPECT_EQ(boxesDrawn[8]->rect, QRectF(30 + 8 * 5 + 3, 12, 5, 6));       // after the first gap
    EXPECT_EQ(boxesDrawn[10]->rect, QRectF(30 + 10 * 5 + 6, 12, 5, 6));     // after the second
    EXPECT_EQ(boxesDrawn[0]->name, QStringLiteral("adoszam"));
    QString digits;
    QStringList separators;
    for (const Item& it : page.items) {
        // The sequence's boxes start at 150 + 10 = 160 mm, so this leaves only the tax number's.
        if (it.kind != ItemKind::Text || it.rect.left() >= 150)
            continue;
        if (it.text == "-")
            separators << QString::number(it.rect.left());
        else
            digits += it.text;
    }
    EXPECT_EQ(digits, QStringLiteral("12345678142"));
    // Each hyphen starts where its group ends: 30 + 8 x 5 = 70, then 73 + 5 = 78 after the 3 mm
    // gap.
    EXPECT_EQ(separators, QStringList({"70", "78"}));
    // The digit 3 occurs once in the number, so it points to a single box.
    const Item& first = only(page, "3");
    EXPECT_EQ(first.align, Qt::AlignCenter);
    EXPECT_TRUE(first.font.bold());
    EXPECT_EQ(page.findAll("0").size(), 3u);
}

TEST(ReportBlocks, CheckBoxesTickFromFieldsAndHooks)
{
    Table t({{"hiv", FieldType::Bool}, {"intezkedes", FieldType::Text}},
            {{true, QStringLiteral("5 - Nem történt intézkedés")}, {false, QString()}});
    Report r;
    r.setDataSet(&t);
    auto& d = r.addBand(BandKind::Detail, 40);
    Element& hiv = d.addCheckBox("hiv", {0, 0, 4, 4});
    const std::vector<Element*> options = addTickBoxes(
        d, {20, 0}, {"Intézkedési terv", "Határozati intézkedés", "Bírságolás", "Egyéb", "Nem történt intézkedés"});
    d.beforePrint = [&](Band&) {
        const QString code = t.fieldByName("intezkedes").asString().left(1);
        // The leading digit counts from 1 and the options from 0, so "5 - ..." ticks index 4. An
        // empty code gives -1, which clears all options; without it the second row would keep the
        // cross of the first.
        tickOnly(options, code.isEmpty() ? -1 : code.toInt() - 1);
        return true;
    };

    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    // Row 1: the field's box ticked, the fifth option crossed.
    const auto ticks = reporttest::itemsOf(page, ItemKind::Tick);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0]->rect, hiv.rect.translated(10, 10));
    const auto crosses = reporttest::itemsOf(page, ItemKind::Cross);
    ASSERT_EQ(crosses.size(), 1u);
    // The options stand 6 mm apart, so the fifth is 24 mm below the first.
    EXPECT_EQ(crosses[0]->rect, QRectF(30, 10 + 4 * 6, 4, 4));
    EXPECT_NEAR(page.findAll("Nem történt intézkedés").at(0)->rect.left(), 30 + 4 + 1.5, tol);
    // Every box is framed on both rows, ticked or not.
    EXPECT_EQ(reporttest::itemsOf(page, ItemKind::Rect).size(), 12u);
}

TEST(ReportBlocks, BoxSheetFromATableOfGroups)
{
    Report r;
    auto& d = r.addBand(BandKind::Detail, 40);
    // Each entry gives a name, a place, a layout and then an optional label with its own place.
    // Where no groups are listed, the number alone sets how many boxes there are: 3, 2 and 2, as
    // the rectangle count below confirms.
    const QVector<BoxGroup> table{
        {"taj", {40, 0}, boxLayout("1-3,5-7,9-11", {3, 3, 3}), "TAJ szám:", {0, 0, 38, 6}},
        {"sorszam", {40, 10}, boxLayout({}, {}, 3), "Sorszám:", {0, 10, 38, 6}},
        {"ido", {40, 20}, boxLayout({}, {}, 2), {}, {}},
        {"megbetegedes", {40, 30}, boxLayout({}, {}, 2, Pad::Left, false), {}, {}},
    };
    BoxSheet sheet(d, table, arial(10));
    EXPECT_EQ(sheet.names(), (QStringList{"taj", "sorszam", "ido", "megbetegedes"}));
    sheet.set("taj", "123-456-789");
    sheet.set("sorszam", "7");
    EXPECT_EQ(sheet.shown("taj"), QStringLiteral("123456789"));
    EXPECT_EQ(sheet.shown("sorszam"), QStringLiteral("007"));
    EXPECT_EQ(sheet.shown("ido"), QStringLiteral("00"));          // not set: an empty value, padded
    EXPECT_EQ(sheet.shown("megbetegedes"), QStringLiteral("  ")); // empty stays blank
    // An unknown name throws instead of being ignored, so a misspelt one shows up at once.
    EXPECT_THROW(sheet.set("nincs", "1"), std::out_of_range);

    Document doc = r.prepare();
    const Page& page = doc.pages[0];
    EXPECT_EQ(page.findAll("TAJ szám:").size(), 1u);
    EXPECT_EQ(reporttest::itemsOf(page, ItemKind::Rect).size(), 9u + 3 + 2 + 2);
    EXPECT_EQ(page.findAll("7").size(), 2u);   // TAJ's seventh digit and the sequence's last box

    // A cleared sheet prints no value left over from the previous printing.
    sheet.clear();
    EXPECT_EQ(sheet.shown("taj"), QStringLiteral("         "));
    doc = r.prepare();
    EXPECT_TRUE(doc.pages[0].findAll("7").empty());
    // Empty values are padded again: three zeros for the sequence and two for ido, while taj has
    // no padding and stays blank.
    EXPECT_EQ(doc.pages[0].findAll("0").size(), 3u + 2);
}

TEST(ReportBlocks, TwoCopiesOnOnePageFilledAlike)
{
    Report r;
    // Filled while the copies are built and used later by the hook. More elements are added after
    // each address is taken, so the band must not move its elements.
    std::array<Element*, 2> names{};
    Band& band = addTwoCopies(r, 138, [&](Band& b, int copy) {
        b.addText(copy == 0 ? QStringLiteral("Okmányiroda példánya") : QStringLiteral("Vizsgált személy példánya"),
                  {0, 0, 100, 5});
        names[size_t(copy)] = &b.addText({}, {30, 20, 100, 5});
        b.addRect({0, 30, 50, 10});
    });
    band.beforePrint = [&](Band&) {
        for (Element* e : names)
            e->text = QStringLiteral("Kovács Éva");
        return true;
    };

    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    EXPECT_NEAR(only(page, "Okmányiroda példánya").rect.top(), 10, tol);
    // The second copy lies 138 mm below the first: 10 + 138 = 148, where the dotted line runs too.
    EXPECT_NEAR(only(page, "Vizsgált személy példánya").rect.top(), 148, tol);
    const auto names2 = page.findAll("Kovács Éva");
    ASSERT_EQ(names2.size(), 2u);
    EXPECT_NEAR(names2[1]->rect.top() - names2[0]->rect.top(), 138, tol);
    const auto lines = reporttest::itemsOf(page, ItemKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->pen.style, Qt::DotLine);
    EXPECT_EQ(lines[0]->rect, QRectF(QPointF(10, 148), QPointF(200, 148)));
    // Index 1 is the second copy's rectangle: 10 + 138 + 30 = 178.
    EXPECT_EQ(reporttest::itemsOf(page, ItemKind::Rect)[1]->rect, QRectF(10, 178, 50, 10));
}

TEST(ReportElements, ImagesFromDataFilesAndFields)
{
    QTemporaryDir dir;
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString bmp = dir.filePath("logo.bmp");
    ASSERT_TRUE(logo.save(bmp));
    QByteArray png, jpeg;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        QBuffer j(&jpeg);
        j.open(QIODevice::WriteOnly);
        logo.save(&j, "JPEG");
    }
    // The null in the third row draws no image, so three images are expected: one from the file
    // and two from the field.
    Table t({{"kep", FieldType::Bytes}}, {{png}, {jpeg}, {QVariant()}});
    Report r;
    r.setDataSet(&t);
    // The 80 x 40 image fits the 40 mm square box as 40 x 20, and centring moves it 10 mm down,
    // hence a top of 20.
    r.addBand(BandKind::Title, 30).addImageFile(bmp, {0, 0, 40, 40});
    r.addBand(BandKind::Title, 5).addImageFile(dir.filePath("nincs.bmp"), {0, 0, 20, 20});   // missing: nothing
    auto& d = r.addBand(BandKind::Detail, 12);
    d.addImageField("kep", {0, 0, 20, 10}).keepAspect = false;

    const Document doc = r.prepare();
    const auto images = reporttest::itemsOf(doc.pages[0], ItemKind::Image);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]->image.size(), QSize(80, 40));
    EXPECT_EQ(images[0]->rect, QRectF(10, 20, 40, 20));   // kept its proportions, centred in the box
    // The missing file draws nothing, but its 5 mm band still counts: 10 + 30 + 5 = 45.
    EXPECT_EQ(images[1]->rect, QRectF(10, 45, 20, 10));
    EXPECT_FALSE(images[2]->image.isNull());              // JPEG
}

TEST(ReportElements, RotatedTextSystemDataAndShapes)
{
    Report r;
    auto& b = r.addBand(BandKind::Title, 40);
    Element& heading = b.addText(QStringLiteral("Kullancs encephalitis"), {0, 0, 6, 35}, arial(8), Qt::AlignLeft | Qt::AlignBottom);
    heading.rotation = 90;
    b.addSysData(SysData::Date, {20, 0, 40, 5}, {}, Qt::AlignLeft, QStringLiteral("Lekérdezés időpontja: "));
    b.addSysData(SysData::PageCount, {20, 6, 40, 5});
    b.addEllipse({70, 0, 10, 10}, pen(0.5), Qt::yellow);
    // No outline, just the fill; the item's pen keeps the NoPen style.
    b.addRect({90, 0, 10, 10}, pen(0, Qt::NoPen), Qt::gray);

    const Document doc = r.prepare();
    const Page& page = doc.pages[0];
    EXPECT_EQ(only(page, "Kullancs encephalitis").rotation, 90);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy. MM. dd."));   // the printed date form
    EXPECT_EQ(page.findAll(QStringLiteral("Lekérdezés időpontja: ") + today).size(), 1u);
    EXPECT_EQ(page.find("1") != nullptr, true);
    const auto ellipses = reporttest::itemsOf(page, ItemKind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0]->fill, QColor(Qt::yellow));
    EXPECT_DOUBLE_EQ(ellipses[0]->pen.width, 0.5);
    EXPECT_EQ(reporttest::itemsOf(page, ItemKind::Rect)[0]->pen.style, Qt::NoPen);
}

TEST(ReportElements, RichTextFieldsInRtfBecomePlainText)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
                                       "{\\colortbl ;\\red0\\green0\\blue0;}\\f0\\fs20 \\'c1rv\\'edzt\\u369?r\\'f5 "
                                       "\\b t\\'fck\\'f6r\\b0\\par m\\'e1sodik sor\\par}");
    // Each \par ends a line, but the last one leaves no empty line behind.
    EXPECT_EQ(text::rtfToPlainText(rtf), QStringLiteral("Árvíztűrő tükör\nmásodik sor"));

    Table t({{"megjegyzes", FieldType::Text}}, {{rtf}});
    Report r;
    r.setDataSet(&t);
    r.addBand(BandKind::Detail, 5).addRichTextField("megjegyzes", {0, 0, 100, 5});
    const Document doc = r.prepare();
    const auto rich = reporttest::itemsOf(doc.pages[0], ItemKind::RichText);
    ASSERT_EQ(rich.size(), 1u);
    EXPECT_EQ(rich[0]->text, QStringLiteral("Árvíztűrő tükör\nmásodik sor"));
    EXPECT_GT(rich[0]->rect.height(), 5.0);   // two lines: the band grew
}

} // namespace
