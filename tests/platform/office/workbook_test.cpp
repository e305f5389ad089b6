/*
 * Round-trips workbooks through a temporary folder: WorkbookWriter makes a file, and Workbook,
 * which holds a whole book, or SheetReader, which goes row by row, must give the same cells back.
 * Cases the writer has no part in come from XML constants packed by writePackage, or from a stored
 * BIFF8 file. Some tests also look at the raw XML through zipMember, because a mistake shared by
 * writer and reader would cancel out in a round trip. The file appears on save(), so a test saves
 * before it opens the path. Rows and columns count from zero, row first: cell(1, 0) is A2.
 */
#include "platform/office/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using office::Cell;
using office::CellFormat;
using office::Workbook;
using office::WorkbookWriter;

// Gives the unpacked bytes of one member. An archive that does not open and a member that is not
// there both give an empty array, so the contains() checks of the callers fail instead of the
// helper reporting an error itself.
QByteArray zipMember(const QString& path, const char* member)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    // The stat comes first because its size is the unpacked length, which the buffer needs before
    // zip_fread fills it.
    if (zip_stat(z, member, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, member, 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    // Frees the handle without writing anything back; the archive was opened only to look into it.
    zip_discard(z);
    return out;
}

TEST(WorkbookTest, TypedCellsComeBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    const CellFormat small{.fontSize = 8, .align = office::Align::Left, .valign = office::VAlign::Center};
    WorkbookWriter w(path);
    w.autoFit = true;
    // The cell type follows from the type inside the QVariant: an int and a double become numbers,
    // a bool a boolean, a QDate a date. The format only adds looks, so values with and without one
    // are mixed here.
    w.write(0, 0, 3, small);
    w.write(1, 0, QStringLiteral("Árvíztűrő tükörfúrógép"), small);
    w.write(1, 1, 12.25);
    w.write(1, 2, true);
    w.write(1, 3, false);
    w.write(1, 4, QDate(2023, 12, 31), small);
    w.write(1, 5, QVariant());                        // null: no cell
    w.write(1, 6, QStringLiteral("első\nmásodik sor"));
    // Column 54 is the 55th, and 55 = 2 * 26 + 3 gives the letters B and C; row 27 is the 28th.
    // The cell lies far from the others, so it checks two-letter columns and the gap before it.
    w.write(27, 54, QStringLiteral("BC28"));
    // Autofit is on as well, but 12.25, the one value in column B, is only five characters long. A
    // width of 20 in the file therefore proves that a width set by hand wins.
    w.setColumnWidth(1, 20);
    w.save();

    const Workbook book = Workbook::open(path);
    // An ASSERT, since sheet(0) below makes no sense without a sheet.
    ASSERT_EQ(book.sheetCount(), 1);
    const office::Sheet& s = book.sheet(0);
    EXPECT_EQ(s.name, QStringLiteral("Munka1"));
    EXPECT_EQ(s.cell(0, 0).type, Cell::Number);
    EXPECT_EQ(s.cell(0, 0).text(), QStringLiteral("3"));
    EXPECT_EQ(s.cell(1, 0).type, Cell::Text);
    EXPECT_EQ(s.cell(1, 0).value.toString(), QStringLiteral("Árvíztűrő tükörfúrógép"));
    EXPECT_DOUBLE_EQ(s.cell(1, 1).value.toDouble(), 12.25);
    EXPECT_EQ(s.cell(1, 2).type, Cell::Boolean);
    EXPECT_TRUE(s.cell(1, 2).value.toBool());
    // The type is checked beside the value: a false stored as the number 0 would still pass
    // toBool().
    EXPECT_EQ(s.cell(1, 3).type, Cell::Boolean);
    EXPECT_FALSE(s.cell(1, 3).value.toBool());
    EXPECT_EQ(s.cell(1, 4).type, Cell::Date);
    EXPECT_EQ(s.cell(1, 4).value.toDate(), QDate(2023, 12, 31));
    EXPECT_TRUE(s.cell(1, 5).isEmpty());
    EXPECT_EQ(s.cell(1, 6).value.toString(), QStringLiteral("első\nmásodik sor"));
    EXPECT_EQ(s.cell(27, 54).value.toString(), QStringLiteral("BC28"));
    // Far outside the written range a cell reads as empty; asking for it is no error, so callers
    // need no bounds check.
    EXPECT_TRUE(s.cell(500, 500).isEmpty());

    // Font size and alignments reach the styles; widths the sheet.
    const QByteArray styles = zipMember(path, "xl/styles.xml");
    // The reader's cells are not asked about fonts or alignment here, so these checks go to the
    // XML itself.
    EXPECT_TRUE(styles.contains("<sz val=\"8\"/>")) << styles.constData();
    EXPECT_TRUE(styles.contains("horizontal=\"left\"")) << styles.constData();
    EXPECT_TRUE(styles.contains("vertical=\"center\"")) << styles.constData();
    const QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    // The XML counts columns from 1, so column 1 of the writer is min="2". The text stops after
    // "20." because the stored width carries a fraction that does not matter here.
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"20.")) << sheet.constData();
    // Autofit: the longest value of column A is 22 characters.
    EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"24.")) << sheet.constData();
}

TEST(WorkbookTest, TooLongTextStopsAndAnUnsavedWriterLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    {
        // The inner scope destroys the writer without a save(), which is what the check for the
        // missing file below needs.
        WorkbookWriter w(path);
        w.write(0, 0, QString(office::MaxCellText, QLatin1Char('x')));   // just fits
        // One character over the limit throws from write() itself, so the caller learns which cell
        // was too long rather than getting a failed or shortened file later.
        EXPECT_THROW(w.write(1, 0, QString(office::MaxCellText + 1, QLatin1Char('x'))), office::Error);
    }
    EXPECT_FALSE(QFile::exists(path));

    // A folder that does not exist: save fails and says so.
    WorkbookWriter w(dir.filePath(QStringLiteral("nincs/c.xlsx")));
    // Neither the constructor nor write() minds the missing folder; the error comes at save(), the
    // step that callers must guard.
    w.write(0, 0, 1);
    EXPECT_THROW(w.save(), office::Error);
}

TEST(WorkbookTest, TheFormatComesFromTheContentNotTheName)
{
    QTemporaryDir dir;
    const QString xlsxNamedXls = dir.filePath(QStringLiteral("valojaban_xlsx.xls"));
    {
        // The writer is gone before the file is read, and its name ends in .xls although the
        // content is an xlsx package.
        WorkbookWriter w(xlsxNamedXls);
        w.write(0, 0, QStringLiteral("ok"));
        w.save();
    }
    EXPECT_EQ(Workbook::detect(xlsxNamedXls), Workbook::Format::Xlsx);
    EXPECT_EQ(Workbook::open(xlsxNamedXls).sheet(0).cell(0, 0).value.toString(), QStringLiteral("ok"));

    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    QFile good(xlsxNamedXls);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    // Four ways to be no workbook: plain text, no bytes at all, a package cut in half, and an OLE
    // opening with only zeros behind it. A zip keeps its directory at the end, so the half package
    // has lost it although its beginning is intact. The first bytes alone are thus not enough to
    // accept a file.
    const Bad bad[] = {
        {"szoveg.xlsx", "nev;gyarto\nAceton;X\n"},
        {"ures.xls", ""},
        {"csonka.xlsx", whole.left(whole.size() / 2)},
        {"csonka_ole.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0')},
    };
    for (const Bad& b : bad) {
        const QString path = dir.filePath(QString::fromLatin1(b.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.bytes);
        // Closing flushes the buffered bytes; without it open() could see a shorter file than the
        // case describes.
        f.close();
        // Written out instead of EXPECT_THROW because the message matters too: it must be the same
        // sentence for each kind of damage, with the path at the end. ADD_FAILURE does not throw,
        // so the catch below cannot swallow it.
        try {
            Workbook::open(path);
            ADD_FAILURE() << b.name << " was read";
        } catch (const office::Error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("A fájl nem olvasható munkafüzetként: ") + path);
        }
    }
}

TEST(WorkbookTest, ABiff8WorkbookIsReadThroughFreexl)
{
    // The macro must expand to a string literal, as it is joined with the file name at compile
    // time.
    const QString path = QStringLiteral(ZELVO_OFFICE_TEST_DATA "/biff8.xls");
    ASSERT_EQ(Workbook::detect(path), Workbook::Format::Xls);
    const Workbook book = Workbook::open(path);
    const office::Sheet& s = book.sheet(0);
    EXPECT_EQ(s.cell(0, 0).text(), QStringLiteral("2"));
    EXPECT_EQ(s.cell(1, 0).value.toString(), QStringLiteral("fixdata_vegyianyag_minta_kod"));
    EXPECT_EQ(s.cell(1, 4).value.toString(), QStringLiteral("v1_mennyiseg"));
    EXPECT_TRUE(s.cell(1, 5).isEmpty());
    EXPECT_EQ(s.cell(2, 1).value.toString(), QStringLiteral("Aceton árvíztűrő"));
    EXPECT_EQ(s.cell(2, 2).text(), QStringLiteral("1"));   // BIFF keeps a boolean as 1 / 0
    EXPECT_EQ(s.cell(3, 2).text(), QStringLiteral("0"));
    // Unlike the booleans above, dates keep their type in this format: the cell comes back as a
    // date and not as a bare day number.
    EXPECT_EQ(s.cell(2, 3).type, Cell::Date);
    EXPECT_EQ(s.cell(2, 3).value.toDate(), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(s.cell(2, 4).value.toDouble(), 12.5);
    // The row above has the number 12.5 in this same column. The type belongs to the single cell,
    // so a text among numbers stays text.
    EXPECT_EQ(s.cell(3, 4).value.toString(), QStringLiteral("30-40"));
    EXPECT_TRUE(s.cell(3, 3).isEmpty());
}

// Writes a package member by member (the parts a spreadsheet program writes).
void writePackage(const QString& path, const QVector<QPair<const char*, QByteArray>>& members)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails again
    // when it opens the path.
    ASSERT_TRUE(z);
    for (const auto& [name, bytes] : members) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them as late as
        // zip_close, so the members must stay alive and unchanged until then; the reference
        // parameter ensures that for the whole call.
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }
    // Members are packed and the file is written at this point, so a full disk or a bad path can
    // show up here although every add succeeded.
    ASSERT_EQ(zip_close(z), 0);
}

// Two sheets whose r:id values must match the Id values in Rels. activeTab counts from zero: 1
// makes "Adatok" the active sheet.
QByteArray workbookXml(bool date1904, int activeTab)
{
    return QByteArray("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">")
        + (date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>")
        + "<bookViews><workbookView activeTab=\"" + QByteArray::number(activeTab) + "\"/></bookViews>"
        + "<sheets><sheet name=\"Elso\" sheetId=\"1\" r:id=\"rId1\"/>"
          "<sheet name=\"Adatok\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
}

// One target is relative to the xl folder, the other absolute from the root of the package. Both
// forms must lead to xl/worksheets/.
const QByteArray Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
// The s attribute of a cell is a zero-based index into cellXfs, not a format number: s="1" leads
// to 164, a custom date; s="2" to 14, a built-in date that has no numFmt entry; s="3" to 165, a
// number with a text suffix. Inserting an xf shifts the meaning of the cells in Sheet2.
const QByteArray Styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\.mm\\.dd\"/>"
                          "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot; Ft&quot;\"/></numFmts>"
                          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
                          "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";
// Entry 1 is split into two runs that must be joined to "futószöveg". The phonetic text in rPh is
// not part of the value; taking it in would give "futószövegx".
const QByteArray Shared = "<sst><si><t>közös</t></si><si><r><t>futó</t></r><r><t>szöveg</t></r>"
                          "<rPh><t>x</t></rPh></si></sst>";
// With t="s" the value is an index into the shared strings, so this 0 reads as "közös".
const QByteArray Sheet1 = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
// Row 2 holds every kind of cell; row 3 is missing; row 4 has cells without references.
const QByteArray Sheet2 =
    "<worksheet><sheetData>"
    "<row r=\"2\">"
    "<c r=\"A2\" t=\"s\"><v>1</v></c>"
    "<c r=\"B2\" t=\"inlineStr\"><is><t>beágyazott</t></is></c>"
    "<c r=\"C2\"><v>123456789</v></c>"
    "<c r=\"D2\"><v>0.1</v></c>"
    "<c r=\"E2\" s=\"1\"><v>100</v></c>"
    "<c r=\"F2\" s=\"2\"><v>100.5</v></c>"
    "<c r=\"G2\" t=\"b\"><v>1</v></c>"
    "<c r=\"H2\" t=\"e\"><v>#N/A</v></c>"
    "<c r=\"I2\"><f>1+1</f><v>2</v></c>"
    "<c r=\"J2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
    "<c r=\"K2\" s=\"3\"><v>1E+20</v></c>"
    "<c r=\"L2\"><v>1.5E-7</v></c>"
    "<c r=\"M2\"><f>A1</f></c>"
    "</row>"
    "<row r=\"4\"><c><v>7</v></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>"
    "</sheetData></worksheet>";

TEST(WorkbookTest, ThePackagePartsReadAsTheirValues)
{
    QTemporaryDir dir;
    struct Case {
        bool date1904;
        QDate day100;   // serial 100 in that date system
    };
    // Serial 1 is 1900-01-01 in the first system, and a 29 February 1900 is counted: 31 + 29 + 31
    // = 91 days to the end of March, so 100 is 9 April. In the second system 1904-01-01 is 0, and
    // 1904 is a real leap year, so 100 is the 101st day, 10 April.
    for (const Case& c : {Case{false, QDate(1900, 4, 9)}, Case{true, QDate(1904, 4, 10)}}) {
        // The flag goes into the name, so the two cases do not share a file.
        const QString path = dir.filePath(QStringLiteral("kezi%1.xlsx").arg(c.date1904));
        writePackage(path, {{"xl/workbook.xml", workbookXml(c.date1904, 1)},
                            {"xl/_rels/workbook.xml.rels", Rels},
                            {"xl/styles.xml", Styles},
                            {"xl/sharedStrings.xml", Shared},
                            {"xl/worksheets/sheet1.xml", Sheet1},
                            {"xl/worksheets/sheet2.xml", Sheet2}});
        SCOPED_TRACE(c.date1904 ? "1904" : "1900");

        // The active sheet is the second; it also opens by name.
        const Workbook book = Workbook::open(path);
        EXPECT_EQ(book.activeSheet(), 1);
        EXPECT_EQ(book.sheet(QStringLiteral("Elso")).cell(0, 0).value.toString(), QStringLiteral("közös"));
        EXPECT_THROW(book.sheet(QStringLiteral("Nincs")), office::Error);
        const office::Sheet& s = book.sheet(QStringLiteral("Adatok"));
        EXPECT_EQ(s.cell(1, 0).value.toString(), QStringLiteral("futószöveg"));
        EXPECT_EQ(s.cell(1, 1).value.toString(), QStringLiteral("beágyazott"));
        EXPECT_EQ(s.cell(1, 2).text(), QStringLiteral("123456789"));
        EXPECT_EQ(s.cell(1, 3).text(), QStringLiteral("0.1"));
        EXPECT_EQ(s.cell(1, 4).type, Cell::Date);
        EXPECT_EQ(s.cell(1, 4).value.toDate(), c.day100);
        // The fraction is the part of the day: 100.5 is noon on day 100.
        EXPECT_EQ(s.cell(1, 5).value.toDateTime(), QDateTime(c.day100, QTime(12, 0)));
        EXPECT_EQ(s.cell(1, 6).type, Cell::Boolean);
        EXPECT_TRUE(s.cell(1, 7).isEmpty());                       // #N/A
        EXPECT_EQ(s.cell(1, 8).text(), QStringLiteral("2"));        // cached formula value
        EXPECT_EQ(s.cell(1, 9).value.toString(), QStringLiteral("ab"));
        EXPECT_EQ(s.cell(1, 10).text(), QStringLiteral("100000000000000000000"));   // not a date format
        // text() writes numbers out without an exponent, small ones as well as large: 1.5E-7
        // becomes 0.00000015.
        EXPECT_EQ(s.cell(1, 11).text(), QStringLiteral("0.00000015"));
        EXPECT_TRUE(s.cell(1, 12).isEmpty());                      // formula without a cached value
        // Cells without a reference take their place by order in the row, so the first is column A
        // and the next column B.
        EXPECT_EQ(s.cell(3, 0).text(), QStringLiteral("7"));
        EXPECT_EQ(s.cell(3, 1).value.toString(), QStringLiteral("b"));

        // Row by row: the active sheet, rows as they come, missing rows skipped.
        office::SheetReader rows(path);
        EXPECT_EQ(rows.sheetName(), QStringLiteral("Adatok"));
        int row = -1;
        QVector<Cell> cells;
        // nextRow() fills both arguments and returns false at the end of the sheet. The ASSERT
        // keeps the checks below from looking at old contents.
        ASSERT_TRUE(rows.nextRow(row, cells));
        EXPECT_EQ(row, 1);
        // A2 to L2 make twelve. H2 holds an error and still counts, so an index in the vector
        // remains the column number.
        EXPECT_EQ(cells.size(), 12);   // M2 has no value
        ASSERT_TRUE(rows.nextRow(row, cells));
        // Index 3, not 2: the caller must go by the row number it is given and not count the
        // calls.
        EXPECT_EQ(row, 3);
        EXPECT_FALSE(rows.nextRow(row, cells));
        office::SheetReader first(path, QStringLiteral("Elso"));
        // The same vector is passed again after the other reader, so its cells must be replaced
        // and not added to.
        ASSERT_TRUE(first.nextRow(row, cells));
        EXPECT_EQ(cells[0].value.toString(), QStringLiteral("közös"));
        EXPECT_THROW(office::SheetReader(path, QStringLiteral("Nincs")), office::Error);
    }
}

TEST(WorkbookTest, AMemberThatUnpacksBeyondTheLimitIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nagy.xlsx"));
    {
        WorkbookWriter w(path);
        for (int r = 0; r < 2000; ++r)
            for (int c = 0; c < 10; ++c)
                w.write(r, c, r * 10 + c);
        w.save();
    }
    // The control check: under the normal limit the same file opens, so the refusals below come
    // from the lowered one.
    EXPECT_NO_THROW(office::SheetReader{path});
    const office::ScopedUnpackLimit limit(64 * 1024);   // the sheet XML is several times that
    // Opening and reading stand in one statement because the limit may be met at either step; a
    // streaming reader can open a sheet and find out only later how long it is.
    EXPECT_THROW(
        {
            office::SheetReader rows(path);
            int row = 0;
            QVector<Cell> cells;
            while (rows.nextRow(row, cells)) {
            }
        },
        office::Error);
    EXPECT_THROW(Workbook::open(path), office::Error);
}

TEST(WorkbookTest, TheActiveSheetOfAWrittenWorkbookAndBigRowsStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sok.xlsx"));
    {
        WorkbookWriter w(path);
        // Enough rows that the sheet XML arrives in many chunks.
        for (int r = 0; r < 6000; ++r) {
            w.write(r, 0, QStringLiteral("Név %1").arg(r));
            // Padded to nine digits, for example 000000041 for row 41. If such a text were turned
            // into a number on the way, the zeros would be lost.
            w.write(r, 1, QStringLiteral("%1").arg(r, 9, 10, QLatin1Char('0')));
        }
        w.save();
    }
    office::SheetReader rows(path);
    int row = -1, n = 0;
    QVector<Cell> cells;
    while (rows.nextRow(row, cells)) {
        // ASSERT stops at the first wrong row instead of printing thousands of failures that
        // follow from it.
        ASSERT_EQ(row, n);
        // value(0) gives a default cell when the row came back short, where an index would run
        // past the end.
        ASSERT_EQ(cells.value(0).value.toString(), QStringLiteral("Név %1").arg(n));
        ASSERT_EQ(cells.value(1).value.toString(), QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')));
        ++n;
    }
    // The checks inside the loop say nothing about rows that did not arrive; the final count does.
    EXPECT_EQ(n, 6000);
}

TEST(WorkbookTest, EarlyDatesAreWrittenAndReadAsExcelShowsThem)
{
    // Excel counts a 1900-02-29 that never was: the days before it have day
    // numbers one lower than after it, and a day before 1900 has none (Excel
    // shows it only as text).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korai.xlsx"));
    // The second item is the expected day number, and an empty one marks a day that must become
    // text. 28 February 1900 is 31 + 28 = 59; 60 goes to the day that never was, so 1 March is 61.
    const QList<QPair<QDate, QByteArray>> days = {
        {QDate(1900, 1, 1), "1"},      {QDate(1900, 2, 28), "59"},   {QDate(1900, 3, 1), "61"},
        {QDate(2024, 1, 1), "45292"},  {QDate(1899, 12, 31), {}},     {QDate(1, 1, 1), {}},
    };
    {
        WorkbookWriter w(path);
        for (int i = 0; i < days.size(); ++i)
            w.write(i, 0, days[i].first);
        w.save();
    }
    // The stored number is looked up in the XML, since a writer and a reader both off by one day
    // would still agree.
    const QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    const Workbook book = Workbook::open(path);
    for (int i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(days[i].first.toString(Qt::ISODate).toStdString());
        const Cell c = book.sheet(0).cell(i, 0);
        if (days[i].second.isEmpty()) {
            EXPECT_EQ(c.type, Cell::Text);
            EXPECT_EQ(c.value.toString(), days[i].first.toString(QStringLiteral("yyyy.MM.dd.")));
        } else {
            EXPECT_TRUE(sheet.contains("<v>" + days[i].second + "</v>")) << sheet.constData();
            EXPECT_EQ(c.type, Cell::Date);
            EXPECT_EQ(c.value.toDate(), days[i].first);
        }
    }
}

} // namespace
