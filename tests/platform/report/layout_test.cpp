/*
 * Checks where prepare() puts things: the stacking of bands, page breaks, growth of long texts,
 * groups with totals, sub-details, page setups and composite reports. A test fills an in-memory
 * table, adds bands to a Report, prepares it and compares item positions in millimetres, or the
 * page's texts in printing order, with sums worked out by hand. With default settings these start
 * from an A4 page with 10 mm margins, to which the heights of the bands above are added. Several
 * tests change a report and prepare it again, so each run has to start afresh.
 */
#include "report_test_util.h"

#include "platform/report/text_layout.h"

using namespace report;
using reporttest::only;
using reporttest::Table;
using db::FieldType;

namespace {

constexpr double tol = 0.01;   // mm

QString rowName(int i) { return QStringLiteral("Sor %1").arg(i); }

// Rows run from "Sor 1", with the same number in db. A report is given only a raw pointer to the
// table, so the caller must hold the returned pointer until prepare() is done.
std::unique_ptr<Table> numberedRows(int n)
{
    std::vector<db::Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({rowName(i), qlonglong(i)});
    return std::make_unique<Table>(QVector<reporttest::Column>{{"nev", FieldType::Text}, {"db", FieldType::Integer}},
                                   std::move(rows));
}

TEST(ReportLayout, BandsStackInOrderWithFieldsFormatted)
{
    // The third row has no date, to reach the fallback of the format callback.
    Table t({{"nev", FieldType::Text}, {"datum", FieldType::Date}},
            {{QStringLiteral("Kiss Anna"), QDate(2024, 3, 1)}, {QStringLiteral("Nagy Béla"), QDate(2023, 12, 31)},
             {QStringLiteral("Szabó Cecília"), QVariant()}});
    Report r;
    r.title = QStringLiteral("Dolgozók");
    r.setDataSet(&t);
    // Added before the page header yet printed under it: the kind of a band decides its place, not
    // the order of the calls.
    auto& titleBand = r.addBand(BandKind::Title, 12);
    titleBand.addText(QStringLiteral("Dolgozók listázása"), {0, 2, 190, 8}, arial(16, Bold), Qt::AlignHCenter);
    titleBand.frame = AllSides;
    titleBand.framePen = pen(0.5);
    r.addBand(BandKind::PageHeader, 8).addText(QStringLiteral("Fejléc"), {0, 0, 50, 5});
    auto& ch = r.addBand(BandKind::ColumnHeader, 6);
    ch.addText(QStringLiteral("Név"), {0, 0, 80, 5}, arial(10, Bold));
    ch.frame = BottomSide;
    auto& d = r.addBand(BandKind::Detail, 6);
    d.addField("nev", {0, 0.5, 80, 5});
    d.addField("datum", {100, 0.5, 40, 5});
    // Set on this one element, so the same field prints in the standard form in its other box. The
    // callback gets the raw value and must cope with a null one.
    d.addField("datum", {150, 0.5, 40, 5}).format = [](const QVariant& v) {
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-");
    };

    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.title, QStringLiteral("Dolgozók"));
    EXPECT_FALSE(doc.isEmpty());
    const Page& page = doc.pages[0];
    EXPECT_EQ(page.size, QSizeF(210, 297));
    // Page header at the top margin, then the title, then the column header, then the rows.
    EXPECT_NEAR(only(page, "Fejléc").rect.top(), 10, tol);
    const Item& title = only(page, "Dolgozók listázása");
    // Margin 10, page header 8, then the text's own 2 mm inside the band.
    EXPECT_NEAR(title.rect.top(), 10 + 8 + 2, tol);
    EXPECT_NEAR(title.rect.left(), 10, tol);
    EXPECT_TRUE(title.font.bold());
    EXPECT_EQ(title.align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NEAR(only(page, "Név").rect.top(), 30, tol);
    // Band frames: all round the title, a line under the column header.
    const auto rects = reporttest::itemsOf(page, ItemKind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    // A full frame becomes one rectangle over the whole band, from 10 + 8 = 18 down 12 mm; a
    // single side becomes a line, here at 30 + 6 = 36.
    EXPECT_EQ(rects[0]->rect, QRectF(10, 18, 190, 12));
    EXPECT_DOUBLE_EQ(rects[0]->pen.width, 0.5);
    const auto lines = reporttest::itemsOf(page, ItemKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->rect, QRectF(QPointF(10, 36), QPointF(200, 36)));
    const QStringList names{"Kiss Anna", "Nagy Béla", "Szabó Cecília"};
    for (int i = 0; i < names.size(); ++i) {
        const Item& name = only(page, names[i]);
        EXPECT_NEAR(name.rect.top(), 36 + i * 6 + 0.5, tol) << i;
        EXPECT_NEAR(name.rect.left(), 10, tol);
    }
    EXPECT_NEAR(only(page, "2024. 03. 01.").rect.left(), 110, tol);   // the printed short date format
    EXPECT_NEAR(only(page, "2023-12-31").rect.left(), 160, tol);      // the format callback
    EXPECT_NEAR(only(page, "-").rect.top(), 36 + 2 * 6 + 0.5, tol);
}

TEST(ReportLayout, PageBreaksRepeatHeadersAndNumberPagesOfTotal)
{
    auto t = numberedRows(100);
    Report r;
    r.setDataSet(t.get());
    r.addBand(BandKind::PageHeader, 10).addText(QStringLiteral("Lista"), {0, 0, 50, 5});
    r.addBand(BandKind::ColumnHeader, 8).addText(QStringLiteral("Név"), {0, 0, 50, 5});
    r.addBand(BandKind::Detail, 6).addField("nev", {0, 0, 50, 5});
    r.addBand(BandKind::PageFooter, 10)
        .addSysData(SysData::PageOfPages, {150, 2, 40, 5}, {}, Qt::AlignRight, QStringLiteral("Oldal: "));

    const Document doc = r.prepare();
    // Body from 10 + 10 + 8 = 28 down to 297 - 10 - 10 = 277: 41 rows of 6 mm a page.
    ASSERT_EQ(doc.pageCount(), 3);
    int row = 1;
    for (int p = 0; p < 3; ++p) {
        const Page& page = doc.pages[size_t(p)];
        EXPECT_NEAR(only(page, "Lista").rect.top(), 10, tol);
        EXPECT_NEAR(only(page, "Név").rect.top(), 20, tol);
        // The total is known only when the last page is laid out, yet it must already stand on the
        // first. The footer starts at 297 - 10 - 10 = 277 and its text 2 mm lower.
        EXPECT_NEAR(only(page, QStringLiteral("Oldal: %1 / 3").arg(p + 1)).rect.top(), 279, tol);
        // 249 mm hold 41 full rows, so two pages take 82 and 18 remain.
        const int rowsHere = p < 2 ? 41 : 18;
        // row runs on across the pages while i starts anew, so a lost or repeated row would be
        // noticed.
        for (int i = 0; i < rowsHere; ++i, ++row)
            EXPECT_NEAR(only(page, rowName(row)).rect.top(), 28 + i * 6, tol) << rowName(row).toStdString();
    }
    EXPECT_EQ(row, 101);
}

TEST(ReportLayout, MemoWrapsAndPushesTheRestOfTheBandDown)
{
    const QString longText = QStringLiteral("A vizsgálat során a munkavállaló panaszt nem jelzett, a fizikális "
                                            "státusz eltérést nem mutatott. ").repeated(4);
    Table t({{"nev", FieldType::Text}, {"megjegyzes", FieldType::Text}},
            {{QStringLiteral("Rövid"), QStringLiteral("egy sor")},
             {QStringLiteral("Hosszú"), longText},
             {QStringLiteral("Utolsó"), QString()}});
    Report r;
    r.setDataSet(&t);
    auto& d = r.addBand(BandKind::Detail, 8);
    d.addField("nev", {0, 1, 40, 5});
    // The memo's box ends at 6 mm. What starts below it, the text at 6.5 and the line at 8, has to
    // move when it grows, while the vertical line runs alongside it and has to stretch.
    d.addMemoField("megjegyzes", {45, 1, 100, 5});
    d.addText(QStringLiteral("alatta"), {45, 6.5, 30, 1.5});
    d.addHLine(0, 8, 190);
    d.addVLine(42, 0, 8);

    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    const double lh = text::lineHeight(Font());
    // The checks below need a default line that fits the 5 mm box; otherwise the one-line memo
    // would grow its band too.
    ASSERT_LT(lh, 5.0);

    const auto memos = page.findAll(QStringLiteral("A vizsgálat"));
    ASSERT_EQ(memos.size(), 1u);
    const QStringList lines = memos[0]->text.split('\n');
    ASSERT_GT(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_LE(text::width(line, Font()), 100 + tol) << line.toStdString();
    // Lines break at spaces, so joining them with a space must give back the text.
    EXPECT_EQ(lines.join(' ').simplified(), longText.simplified());   // nothing lost at the breaks
    // Growth is what the lines need beyond the box: six lines of 4 mm would give 24 - 5 = 19 mm.
    const double growth = lines.size() * lh - 5;

    // The name sits 1 mm below the top of its band, so this is where the band starts.
    const double y1 = only(page, "Rövid").rect.top() - 1;
    const double y2 = only(page, "Hosszú").rect.top() - 1;
    const double y3 = only(page, "Utolsó").rect.top() - 1;
    EXPECT_NEAR(y2 - y1, 8, tol);                 // one line fits: no growth
    EXPECT_NEAR(y3 - y2, 8 + growth, tol);        // the long memo makes the band taller
    EXPECT_NEAR(memos[0]->rect.height(), lines.size() * lh, tol);
    EXPECT_NEAR(memos[0]->lineHeight, lh, tol);

    // Below the memo: moved down by the growth; the separator stretches with the band.
    const auto below = page.findAll(QStringLiteral("alatta"));
    ASSERT_EQ(below.size(), 3u);
    EXPECT_NEAR(below[1]->rect.top(), y2 + 6.5 + growth, tol);
    const auto lineItems = reporttest::itemsOf(page, ItemKind::Line);
    ASSERT_EQ(lineItems.size(), 6u);
    // The six lines are searched by position, so their order among the items does not matter. A
    // left edge of 52 is the margin plus 42; zero height marks a horizontal line.
    bool stretched = false, movedDown = false;
    for (const Item* l : lineItems) {
        if (qFuzzyCompare(l->rect.left(), 52.0) && qAbs(l->rect.top() - y2) < tol)
            stretched = qAbs(l->rect.bottom() - (y2 + 8 + growth)) < tol;
        if (l->rect.height() == 0 && qAbs(l->rect.top() - (y2 + 8 + growth)) < tol)
            movedDown = true;
    }
    EXPECT_TRUE(stretched);
    EXPECT_TRUE(movedDown);
    // An empty memo prints nothing and keeps the band's height.
    EXPECT_TRUE(page.findAll(QStringLiteral("egy sor")).size() == 1);
}

// One-line texts whose value has line breaks or is wider than the box wrap
// inside the box's width and push the rest down, as a memo does; a box the
// form fixes cuts its text at its edge instead. What is drawn stays inside the
// printable area and no two texts overlap.
TEST(ReportLayout, OneLineTextsWrapOrAreCutInsideTheirBoxes)
{
    const QString wide = QStringLiteral("Szabó-Wágner Józsefné Kovács Erzsébet Ünőke Árvíztűrő Tükörfúrógép");
    Table t({{"nev", FieldType::Text}},
            {{QStringLiteral("Rövid")}, {wide}, {QStringLiteral("Első sor\nMásodik sor")}, {QStringLiteral("Vége")}});
    Report r;
    r.setDataSet(&t);
    auto& d = r.addBand(BandKind::Detail, 6);
    // Three boxes show the same field, so the names are what tells their items apart later.
    d.addField("nev", {0, 0.5, 40, 5}).name = QStringLiteral("wrapped");
    Element& cut = d.addField("nev", {45, 0.5, 30, 5});
    cut.name = QStringLiteral("cut");
    // Overflow belongs to the element, not the band: beside a box that wraps, this one stays at
    // one line.
    cut.overflow = Overflow::Clip;
    d.addField("nev", {80, 0.5, 40, 5}, {}, Qt::AlignRight).name = QStringLiteral("right");
    d.addText(QStringLiteral("Dátum:"), {125, 0.5, 14, 5});
    // Starts 0.1 mm under the 5.5 mm at which the boxes end, so wrapped lines that failed to push
    // it down would show as an overlap.
    d.addText(QStringLiteral("alatta"), {0, 5.6, 40, 0.4}, arial(1));

    const Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    EXPECT_EQ(page.printable, QRectF(10, 10, 190, 277));
    const double lh = text::lineHeight(Font());
    // Items come in printing order, so the index in the result is the row.
    auto named = [&](const QString& name) {
        std::vector<const Item*> out;
        for (const Item& it : page.items)
            if (it.name == name)
                out.push_back(&it);
        return out;
    };
    const auto wrapped = named(QStringLiteral("wrapped"));
    ASSERT_EQ(wrapped.size(), 4u);
    EXPECT_EQ(wrapped[0]->text, QStringLiteral("Rövid"));
    EXPECT_EQ(wrapped[0]->lineHeight, 0);                    // fits: one line as before
    const QStringList lines = wrapped[1]->text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(text::width(line, Font()), 40 + tol) << line.toStdString();
    EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), wide);   // nothing lost at the breaks
    EXPECT_EQ(wrapped[2]->text, QStringLiteral("Első sor\nMásodik sor"));
    // The band grows with the wrapped lines; the next row starts under them.
    EXPECT_NEAR(wrapped[2]->rect.top() - wrapped[1]->rect.top(), 6 + lines.size() * lh - 5, tol);
    // Two lines: the 6 mm band grows by their height less the 5 mm box.
    EXPECT_NEAR(wrapped[3]->rect.top() - wrapped[2]->rect.top(), 6 + 2 * lh - 5, tol);

    // The cut box keeps one line, the start of the value, inside its width.
    const auto cutItems = named(QStringLiteral("cut"));
    ASSERT_EQ(cutItems.size(), 4u);
    EXPECT_EQ(cutItems[1]->lineHeight, 0);
    EXPECT_TRUE(wide.startsWith(cutItems[1]->text));
    EXPECT_LT(cutItems[1]->text.size(), wide.size());
    EXPECT_LE(text::width(cutItems[1]->text, Font()), 30 + tol);
    // In a cut box the line break of the value turns into a space and the text goes on in the same
    // line.
    EXPECT_EQ(cutItems[2]->text, QStringLiteral("Első sor Második sor").left(cutItems[2]->text.size()));

    // Right-aligned lines end at the box's right edge; nothing reaches past its box.
    for (const Item& it : page.items)
        for (const QRectF& ink : inkBoxes(it)) {
            EXPECT_TRUE(page.printable.contains(ink)) << it.text.toStdString();
            EXPECT_GE(ink.left(), it.rect.left() - tol) << it.text.toStdString();
            EXPECT_LE(ink.right(), it.rect.right() + tol) << it.text.toStdString();
        }
    const auto right = named(QStringLiteral("right"));
    ASSERT_EQ(right.size(), 4u);
    // A wrapped item can have several ink boxes; each of them must touch the right edge, not just
    // the widest.
    for (const QRectF& ink : inkBoxes(*right[1]))
        EXPECT_NEAR(ink.right(), right[1]->rect.right(), tol);
    std::vector<QRectF> all;
    for (const Item& it : page.items)
        for (const QRectF& ink : inkBoxes(it))
            all.push_back(ink);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            // Texts may touch or share an edge; they overlap only when the common part is larger
            // than the tolerance both ways.
            const QRectF common = all[i].intersected(all[j]);
            EXPECT_FALSE(common.width() > tol && common.height() > tol) << i << " " << j;
        }
}

// A long text in a band: it starts on the page where the band starts, goes on
// under the page header of the following pages, and what stands below it
// follows its last part.
struct SplitCase {
    // Also the suffix of the generated test name, so gtest needs it to be unique and free of
    // spaces.
    const char* name;
    bool rich;

    // gtest finds this by argument lookup and prints the name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

// Both kinds of long text must split alike, so one test body serves them.
class ReportSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ReportSplit, LongTextContinuesOnTheNextPages)
{
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << QStringLiteral("Bekezdés %1: őrző-védő szolgálat").arg(i);
    Report r;
    r.addBand(BandKind::PageHeader, 10).addText(QStringLiteral("Fejléc"), {0, 0, 50, 5});
    auto& d = r.addBand(BandKind::Detail, 20);
    d.addText(QStringLiteral("Előtte"), {0, 0, 50, 5});
    // Paragraph tags in the one form, line breaks in the other: both must come back as the same
    // 120 lines.
    if (GetParam().rich)
        d.addRichText(QStringLiteral("<p>") + paragraphs.join(QStringLiteral("</p><p>")) + QStringLiteral("</p>"),
                      {0, 6, 190, 10});
    else
        d.addMemo(paragraphs.join('\n'), {0, 6, 190, 10});
    // Begins 1 mm under the 10 mm box above, which ends at 16; that gap is checked on the last
    // page.
    d.addText(QStringLiteral("Utána"), {0, 17, 50, 3});
    r.addBand(BandKind::PageFooter, 10).addSysData(SysData::PageNumber, {0, 0, 20, 5});

    const Document doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 2);
    const ItemKind kind = GetParam().rich ? ItemKind::RichText : ItemKind::Text;
    QStringList seen;
    const Item* lastPart = nullptr;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.pages[size_t(p)];
        EXPECT_NEAR(only(page, "Fejléc").rect.top(), 10, tol);
        const Item* part = nullptr;
        for (const Item& it : page.items)
            if (it.kind == kind && it.text.startsWith(QStringLiteral("Bekezdés")))
                part = &it;
        ASSERT_TRUE(part) << "page " << p;
        // On the first page the text keeps its 6 mm offset under the band's top at 20; on later
        // pages it starts right under the page header.
        EXPECT_NEAR(part->rect.top(), p == 0 ? 20 + 6 : 20, tol);
        EXPECT_LE(part->rect.bottom(), 297 - 10 - 10 + tol);
        // Parts are collected page by page, so a line lost, doubled or moved at a break would
        // differ from the source list.
        seen += part->text.split('\n');
        lastPart = part;
    }
    EXPECT_EQ(seen, paragraphs);   // every line once, in order
    EXPECT_EQ(doc.pages.front().findAll("Előtte").size(), 1u);
    EXPECT_EQ(doc.pages.back().findAll("Előtte").size(), 0u);
    const Item& after = only(doc.pages.back(), "Utána");
    EXPECT_NEAR(after.rect.top(), lastPart->rect.bottom() + 1, tol);
    for (int p = 0; p + 1 < doc.pageCount(); ++p)
        EXPECT_TRUE(doc.pages[size_t(p)].findAll("Utána").empty());
}

INSTANTIATE_TEST_SUITE_P(Report, ReportSplit,
                         ::testing::Values(SplitCase{"RichText", true}, SplitCase{"Memo", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportLayout, GroupsPrintHeadersFootersAndTotals)
{
    // The two years meet at the month Február, in rows 3 and 4. The month value does not change
    // there, so the month group has to close and reopen because the year does.
    Table t({{"ev", FieldType::Integer}, {"honap", FieldType::Text}, {"nev", FieldType::Text}, {"db", FieldType::Integer}},
            {{2024, "Január", "A", 2}, {2024, "Január", "B", 3}, {2024, "Február", "C", 5},
             {2025, "Február", "D", 1}, {2025, "Február", "E", 1}, {2025, "Március", "F", 4}});
    Report r;
    r.setDataSet(&t);
    auto& year = r.addGroupHeader("ev", 6);
    year.addField("ev", {0, 0, 30, 5});
    // Groups may be keyed by a function instead of a field name; this one reads the dataset's
    // current row.
    auto& month = r.addGroupHeader(std::function<QVariant()>([&] { return t.fieldByName("honap").value(); }), 6);
    month.addField("honap", {5, 0, 30, 5});
    auto& d = r.addBand(BandKind::Detail, 5);
    d.addField("nev", {10, 0, 30, 5});
    d.addField("db", {50, 0, 20, 5});
    auto& monthEnd = r.addGroupFooter(month, 6);
    monthEnd.addField("honap", {5, 0, 30, 5});   // the group's own value, not the next group's
    monthEnd.addAggregate(Aggregate::Sum, "db", {50, 0, 20, 5});
    auto& yearEnd = r.addGroupFooter(year, 6);
    Element& label = yearEnd.addText({}, {0, 0, 40, 5});
    Element& yearCount = yearEnd.addAggregate(Aggregate::Count, {}, {50, 0, 20, 5});
    // Runs before the band prints, when the count of the finished year must already be available
    // through total().
    yearEnd.beforePrint = [&](Band&) {
        label.text = QStringLiteral("Év vége (%1 sor)").arg(yearCount.total());
        return true;
    };
    auto& summary = r.addBand(BandKind::Summary, 6);
    summary.addText(QStringLiteral("Mindösszesen:"), {0, 0, 40, 5});
    summary.addAggregate(Aggregate::Sum, "db", {50, 0, 20, 5});
    summary.addAggregate(Aggregate::Max, "db", {80, 0, 20, 5});

    // A row in the middle, away from where printing begins or ends, so that a forgotten restore is
    // seen.
    t.setRecNo(4);
    const Document doc = r.prepare();
    EXPECT_EQ(t.recNo(), 4);   // the dataset's row is given back
    ASSERT_EQ(doc.pageCount(), 1);
    // Texts in printing order. Month sums restart in each group (2 + 3 = 5 for Január), as does
    // the yearly count of 3; the summary covers all six rows: sum 16, highest 5.
    const QStringList expected{
        "2024", "Január", "A", "2", "B", "3", "Január", "5",
        "Február", "C", "5", "Február", "5", "Év vége (3 sor)", "3",
        "2025", "Február", "D", "1", "E", "1", "Február", "2",
        "Március", "F", "4", "Március", "4", "Év vége (3 sor)", "3",
        "Mindösszesen:", "16", "5"};
    EXPECT_EQ(doc.pages[0].texts(), expected);
}

TEST(ReportLayout, HooksSkipRowsAndChangeElementsPerRow)
{
    Table t({{"nev", FieldType::Text}, {"aktiv", FieldType::Bool}, {"db", FieldType::Integer}},
            {{"A", true, 1}, {"B", false, 10}, {"C", true, 2}, {"D", false, 20}, {"E", true, 3}});
    Report r;
    r.setDataSet(&t);
    auto& d = r.addBand(BandKind::Detail, 6);
    Element& name = d.addField("nev", {0, 0, 30, 5});
    name.name = QStringLiteral("nev");
    Element& note = d.addText(QStringLiteral("kiemelt"), {40, 0, 30, 5});
    // The elements are the same objects for each row, so the hook sets both outcomes every time;
    // otherwise the underline of A would still be there on C. Returning false drops the row, which
    // also keeps it out of the totals: 1 + 2 + 3 = 6.
    d.beforePrint = [&](Band&) {
        const QString n = t.fieldByName("nev").asString();
        name.setUnderline(n == "A");
        name.frame = n == "C" ? AllSides : NoSide;
        note.visible = n == "E";
        return t.fieldByName("aktiv").asBool();
    };
    auto& s = r.addBand(BandKind::Summary, 6);
    s.addAggregate(Aggregate::Sum, "db", {0, 0, 20, 5});
    s.addAggregate(Aggregate::Count, {}, {30, 0, 20, 5});

    const Document doc = r.prepare();
    const Page& page = doc.pages[0];
    EXPECT_EQ(page.texts(), QStringList({"A", "C", "E", "kiemelt", "6", "3"}));   // skipped rows are not counted
    EXPECT_NEAR(only(page, "C").rect.top(), 16, tol);   // no gap where B was
    EXPECT_NEAR(only(page, "E").rect.top(), 22, tol);
    EXPECT_TRUE(only(page, "A").font.underline());
    EXPECT_FALSE(only(page, "C").font.underline());
    const auto frames = reporttest::itemsOf(page, ItemKind::Rect);
    ASSERT_EQ(frames.size(), 1u);
    // The frame goes round the element's own box, not round the band.
    EXPECT_EQ(frames[0]->rect, only(page, "C").rect);
    EXPECT_EQ(frames[0]->name, QStringLiteral("nev"));
}

TEST(ReportLayout, DisabledBandsAndOptionsLeaveTheirSpace)
{
    auto t = numberedRows(60);
    Report r;
    r.setDataSet(t.get());
    auto& title = r.addBand(BandKind::Title, 30);
    title.addText(QStringLiteral("Cím"), {0, 0, 50, 5});
    title.addChild(7).addText(QStringLiteral("Cím alatt"), {0, 0, 50, 5});
    r.addBand(BandKind::PageHeader, 10).addText(QStringLiteral("Fejléc"), {0, 0, 50, 5});
    auto& d = r.addBand(BandKind::Detail, 6);
    d.addField("nev", {0, 0, 50, 5});
    // The text is hidden but the child band still takes its 2 mm, so a row needs 6 + 2 = 8 mm.
    d.addChild(2).addText(QStringLiteral("gyermek"), {0, 0, 10, 2}).visible = false;
    auto& footer = r.addBand(BandKind::PageFooter, 20);
    footer.addText(QStringLiteral("Lábléc"), {0, 0, 50, 5});
    r.printFirstPageHeader = false;
    r.printLastPageFooter = false;

    Document doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_NEAR(only(doc.pages[0], "Cím").rect.top(), 10, tol);          // no page header on the first page
    EXPECT_NEAR(only(doc.pages[0], "Cím alatt").rect.top(), 40, tol);    // the child follows its band
    // The title reaches to 40, its child to 47, and the first row takes 8 more.
    EXPECT_NEAR(only(doc.pages[0], rowName(2)).rect.top(), 47 + 8, tol); // rows with their (empty) child bands
    EXPECT_NEAR(only(doc.pages[1], "Fejléc").rect.top(), 10, tol);
    EXPECT_EQ(doc.pages[0].findAll("Lábléc").size(), 1u);
    EXPECT_TRUE(doc.pages.back().findAll("Lábléc").empty());            // not on the last page

    // The same report is laid out again after changes, so nothing may remain from the earlier run.
    title.enabled = false;
    footer.enabled = false;
    d.child()->enabled = false;
    doc = r.prepare();
    EXPECT_TRUE(doc.pages[0].findAll("Cím").empty());                  // the child goes with its band
    // The page header stays off on the first page, so the rows start at the margin.
    EXPECT_NEAR(only(doc.pages[0], rowName(1)).rect.top(), 10, tol);
    EXPECT_NEAR(only(doc.pages[0], rowName(2)).rect.top(), 16, tol);
    // Without the footer the body reaches the bottom margin: 277 / 6 = 46 rows.
    EXPECT_EQ(doc.pages[0].texts().size(), 46);

    d.enabled = false;
    doc = r.prepare();
    // With nothing to print there is still one page, and the document counts as empty.
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.isEmpty());
}

TEST(ReportLayout, EmptyDataSetStillPrintsTitleAndSummary)
{
    Table t({{"nev", FieldType::Text}, {"db", FieldType::Integer}}, {});
    Report r;
    r.setDataSet(&t);
    r.addBand(BandKind::PageFooter, 8).addSysData(SysData::PageNumber, {0, 0, 20, 5});
    r.addBand(BandKind::Detail, 6).addField("nev", {0, 0, 50, 5});
    Document doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].texts(), QStringList({"1"}));
    EXPECT_TRUE(doc.isEmpty());   // a page number alone is nothing to save

    // Bands may be added after a first prepare(); the next one takes them in.
    auto& summary = r.addBand(BandKind::Summary, 6);
    summary.addAggregate(Aggregate::Count, {}, {0, 0, 20, 5});
    summary.addField("nev", {30, 0, 20, 5});
    doc = r.prepare();
    // With no row the count is 0 and the field prints an empty text. The footer comes last.
    EXPECT_EQ(doc.pages[0].texts(), QStringList({"0", "", "1"}));
    EXPECT_FALSE(doc.isEmpty());
}

TEST(ReportLayout, SubDetailsPrintTheirRowsWithHeaderAndFooter)
{
    Table drugs({{"nev", FieldType::Text}}, {{"Algopyrin"}, {"Aspirin"}});
    Table allergies({{"nev", FieldType::Text}}, {});
    Report r;
    r.addBand(BandKind::Detail, 10).addText(QStringLiteral("Törzslap"), {0, 0, 50, 5});
    auto& sub1 = r.addSubDetail(drugs, 5);
    sub1.addField("nev", {5, 0, 50, 5});
    // Added after the field and still printed first, once before the rows.
    sub1.addHeader(6).addText(QStringLiteral("Gyógyszerek"), {0, 0, 50, 5});
    sub1.addFooter(6).addAggregate(Aggregate::Count, {}, {0, 0, 20, 5});
    auto& sub2 = r.addSubDetail(allergies, 5);
    sub2.addField("nev", {5, 0, 50, 5});
    sub2.addHeader(6).addText(QStringLiteral("Ismert allergiák"), {0, 0, 50, 5});

    const Document doc = r.prepare();
    // The second table has no rows, so its header is not printed either.
    EXPECT_EQ(doc.pages[0].texts(), QStringList({"Törzslap", "Gyógyszerek", "Algopyrin", "Aspirin", "2"}));
    EXPECT_NEAR(only(doc.pages[0], "Aspirin").rect.top(), 10 + 10 + 6 + 5, tol);
}

TEST(ReportLayout, PageSetups)
{
    struct Case {
        Paper paper;
        Orientation orientation;
        QSizeF size;
    };
    const std::vector<Case> cases{{Paper::A4, Orientation::Portrait, {210, 297}},
                                  {Paper::A4, Orientation::Landscape, {297, 210}},
                                  {Paper::Letter, Orientation::Portrait, {215.9, 279.4}},
                                  {Paper::Custom, Orientation::Landscape, {200, 100}}};
    for (const Case& c : cases) {
        Report r;
        r.page.paper = c.paper;
        r.page.orientation = c.orientation;
        // Used by the Custom case alone; given upright, it is swapped to 200 x 100 by Landscape.
        r.page.customSize = {100, 200};
        r.page.left = 15;
        r.page.right = 5;
        r.addBand(BandKind::Summary, 5).addText(QStringLiteral("x"), {0, 0, 5, 5}).frame = AllSides;
        const Document doc = r.prepare();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pages[0].size, c.size);
        // The side margins of 15 and 5 are what is taken off the paper width.
        EXPECT_NEAR(r.page.bandWidth(), c.size.width() - 20, tol);
        EXPECT_NEAR(only(doc.pages[0], "x").rect.left(), 15, tol);
    }
    Report r;
    r.page.paper = Paper::PrinterDefault;   // the default printer's paper, A4 without printer
    // The size depends on the machine's printer, so only the upright shape is checked.
    EXPECT_GT(r.page.size().height(), r.page.size().width());
}

TEST(ReportLayout, CompositeNumbersPagesAcrossItsReports)
{
    auto rowsA = numberedRows(90);
    auto rowsB = numberedRows(10);
    auto makeList = [](Report& r, db::DataSet* ds, const QString& title) {
        r.title = title;
        r.setDataSet(ds);
        r.addBand(BandKind::Title, 10).addText(title, {0, 0, 100, 5});
        r.addBand(BandKind::Detail, 6).addField("nev", {0, 0, 50, 5});
        r.addBand(BandKind::PageFooter, 10)
            .addSysData(SysData::PageOfPages, {150, 0, 40, 5}, {}, Qt::AlignRight, QStringLiteral("Oldal: "));
    };
    Report a, b;
    makeList(a, rowsA.get(), QStringLiteral("Első lista"));
    makeList(b, rowsB.get(), QStringLiteral("Második lista"));
    std::vector<int> hookPages;
    // Called while the page is laid out. As the second report starts on the fourth page of the
    // whole, the number is 4, not 1, and it is noted once in each of the two prepare() calls.
    b.band(BandKind::Title)->beforePrint = [&](Band& band) {
        hookPages.push_back(band.report().pageNumber());
        return true;
    };
    b.page.orientation = Orientation::Landscape;

    CompositeReport composite;
    int calls = 0;
    composite.onAddReports = [&](CompositeReport& c) {
        ++calls;
        c.add(a);
        c.add(b);
    };
    Document doc = composite.prepare();
    doc = composite.prepare();   // the hook fills the list anew each time
    EXPECT_EQ(calls, 2);
    // Two and not four: the list is emptied before the hook adds the reports again.
    ASSERT_EQ(composite.reports().size(), 2u);
    EXPECT_TRUE(doc.composite);
    EXPECT_EQ(doc.title, QStringLiteral("Első lista"));
    // 90 rows after a 10 mm title: 42 + 44 + 4 rows, then the second report on a page of its own.
    ASSERT_EQ(doc.pageCount(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(doc.pages[size_t(p)].find(QStringLiteral("Oldal: %1 / 4").arg(p + 1)) != nullptr, true) << p;
    EXPECT_EQ(doc.pages[3].find("Második lista") != nullptr, true);
    // Each report keeps its own page setup inside the composite.
    EXPECT_EQ(doc.pages[3].size, QSizeF(297, 210));
    EXPECT_EQ(hookPages, std::vector<int>({4, 4}));
}

} // namespace
