/*
 * Checks prepared documents once they leave the report engine: as PDF files, as print jobs on a
 * PDF printer and as pixels drawn by a painter. The tests build a report, call prepare() to get a
 * Document, then write, print or render it. PDF results are read back through the external tools
 * pdftotext and pdfinfo, so both must be installed for the tests to pass.
 */
#include "report_test_util.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

using namespace report;
using reporttest::Table;
using db::FieldType;

namespace {

// A two-page list of Hungarian names with a rich-text note and page numbers.
struct HungarianList {
    // The report is given the address of this table. Members are destroyed in reverse order, so
    // the table outlives the report.
    Table rows{{{"nev", FieldType::Text}, {"varos", FieldType::Text}}, {}};
    Report report;
    Document doc;

    HungarianList()
    {
        rows.open();
        const QStringList names{"Árvíztűrő Tükörfúrógép", "Őrző Ödön", "Ügyes Ünige", "Széchenyi István"};
        // Sixty rows at 7 mm take 420 mm, too much for one A4 page of 297 mm, so the list runs on
        // to a second page. Names repeat every four rows: i = 1 puts "Őrző Ödön" beside "Győr 2",
        // the pair the PDF test looks for.
        for (int i = 0; i < 60; ++i) {
            rows.append();
            rows.fieldByName("nev").setValue(names[i % names.size()]);
            rows.fieldByName("varos").setValue(QStringLiteral("Győr %1").arg(i + 1));
            rows.post();
        }
        report.title = QStringLiteral("Dolgozók listája");
        report.setDataSet(&rows);
        report.addBand(BandKind::Title, 20)
            .addRichText(QStringLiteral("<b>Műtétek, betegségek</b> – <i>ízületi gyulladás</i>"), {0, 0, 190, 10},
                         arial(14));
        auto& d = report.addBand(BandKind::Detail, 7);
        d.addField("nev", {0, 0, 90, 6}, arial(11));
        d.addField("varos", {100, 0, 60, 6}, times(11, Italic));
        report.addBand(BandKind::PageFooter, 10)
            .addSysData(SysData::PageOfPages, {100, 2, 90, 5}, {}, Qt::AlignRight, QStringLiteral("Oldal: "));
        doc = report.prepare();
    }
};

TEST(ReportOutput, PdfHoldsTheTextsWithAccents)
{
    HungarianList list;
    ASSERT_EQ(list.doc.pageCount(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.pdf");
    ASSERT_TRUE(list.doc.writePdf(path));

    const QString text = reporttest::pdfText(path);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    // pdftotext ends each page with a form feed, so the count equals the number of pages and
    // section() can split the text at it.
    EXPECT_EQ(text.count('\f'), 2);
    for (const char* expected : {"Műtétek, betegségek", "ízületi gyulladás", "Árvíztűrő Tükörfúrógép", "Őrző Ödön",
                                 "Ügyes Ünige", "Győr 60", "Oldal: 1 / 2", "Oldal: 2 / 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Name and town stand on one line, as laid out.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Őrző Ödön\\s+Győr 2\\n"))));
    const QString firstPage = text.section('\f', 0, 0);
    EXPECT_TRUE(firstPage.contains("Műtétek"));
    EXPECT_FALSE(text.section('\f', 1, 1).contains("Műtétek"));
}

TEST(ReportOutput, PrintsPageRangesOnAPdfPrinter)
{
    HungarianList list;
    QTemporaryDir dir;
    struct Case {
        int from, to, copies;
        int pages;
        const char* mustHave;
        const char* mustNotHave;
    };
    // Page numbers count from 1 here, and an end of 0 means up to the last page. The third case
    // prints page 1 twice, so the file holds two pages although page 2 is absent.
    const std::vector<Case> cases{{1, 0, 1, 2, "Oldal: 2 / 2", nullptr},
                                  {2, 2, 1, 1, "Oldal: 2 / 2", "Oldal: 1 / 2"},
                                  {1, 1, 2, 2, "Oldal: 1 / 2", "Oldal: 2 / 2"}};
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("job%1.pdf").arg(++n));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setCopyCount(c.copies);
        ASSERT_TRUE(list.doc.print(printer, c.from, c.to));
        const QString text = reporttest::pdfText(path);
        EXPECT_EQ(text.count('\f'), c.pages) << n;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.mustHave))) << n;
        if (c.mustNotHave)
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.mustNotHave))) << n;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_FALSE(list.doc.print(printer, 3, 4));   // no such pages
}

TEST(ReportOutput, PdfPagesKeepTheirOwnSizeAndOrientation)
{
    Report portrait, landscape, letter;
    landscape.page.orientation = Orientation::Landscape;
    letter.page.paper = Paper::Letter;
    for (Report* r : {&portrait, &landscape, &letter})
        r->addBand(BandKind::Title, 5).addText(QStringLiteral("lap"), {0, 0, 20, 5});
    CompositeReport c;
    c.add(portrait);
    c.add(landscape);
    c.add(letter);
    QTemporaryDir dir;
    const QString path = dir.filePath("meretek.pdf");
    ASSERT_TRUE(c.prepare().writePdf(path));
    QProcess info;
    // Without a page range pdfinfo reports just the first page's size.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // A4 is 210 x 297 mm; at 72 points an inch, 210 / 25.4 * 72 gives about 595, and 297 gives
    // about 842. Letter's 8.5 x 11 inches make 612 x 792.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page +1 size: +595 x 842 pts"))));
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page +2 size: +842 x 595 pts"))));
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page +3 size: +612 x 792 pts"))));
}

TEST(ReportOutput, EmptyOrUnwritableGivesNoFile)
{
    QTemporaryDir dir;
    Document empty;
    // A document that was never prepared has no pages; writing it must report failure and leave no
    // file behind.
    EXPECT_FALSE(empty.writePdf(dir.filePath("ures.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("ures.pdf")));
    HungarianList list;
    EXPECT_FALSE(list.doc.writePdf(dir.filePath("nincs/ilyen/mappa.pdf")));
}

TEST(ReportOutput, RendersAtTheGivenScale)
{
    Report r;
    r.page.orientation = Orientation::Landscape;
    auto& b = r.addBand(BandKind::Title, 50);
    b.addRect({40, 20, 20, 10}, pen(0, Qt::NoPen), Qt::black);
    b.addHLine(0, 45, 100, pen(1.0, Qt::SolidLine, Qt::red));
    const Document doc = r.prepare();

    QImage image(297 * 2, 210 * 2, QImage::Format_RGB32);   // 2 px a millimetre
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        // The page index counts from 0 here, unlike in print().
        doc.render(p, 0, 2.0);
    }
    // The rectangle stands at (50, 30) - (70, 40) mm of the page.
    EXPECT_EQ(image.pixelColor(120, 70), QColor(Qt::black));
    // At 2 px a millimetre, x = 96 is 48 mm, just left of the edge at 50; in the next check y = 84
    // is 42 mm, just below the edge at 40.
    EXPECT_EQ(image.pixelColor(96, 70), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(120, 84), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(60, 110), QColor(Qt::red));   // the 1 mm line at y = 55 mm
    EXPECT_EQ(image.pixelColor(60, 104), QColor(Qt::white));
}

} // namespace
