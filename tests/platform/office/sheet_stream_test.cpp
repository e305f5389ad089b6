// The streamed workbooks of bulk exchange: what the stream writer writes the
// stream reader and the workbook reader read back alike; workbooks of other
// writers read as the workbook reader reads them; damaged or hostile sheets
// are refused with the reader's error, never read past the format's limits.
#include "platform/office/sheet_stream.h"
#include "platform/office/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using office::Cell;
using office::SheetStream;
using office::StreamCell;
using office::StreamWorkbookWriter;

// 16 MiB, ample for the workbooks here; the test of the budget itself passes smaller ones.
constexpr qint64 Budget = 16 << 20;

// One cell in a form both readers can be brought to, with row and column counted from 0, so A1 is
// 0, 0. The text is a copy of its own, because the stream fills the same vector anew for each row.
struct ReadCell {
    int row, column;
    Cell::Type type;
    std::string text;
    // Compares all four members, so a number 1 and a text "1" differ although they read alike.
    bool operator==(const ReadCell&) const = default;
};

// Drains a sheet into one list, in the order the stream gives. An exception from opening or from
// any row passes to the caller, which the tests of refused sheets rely on.
std::vector<ReadCell> streamAll(const QString& path, const QString& sheet, qint64 budget = Budget)
{
    SheetStream s(path, sheet, budget);
    std::vector<ReadCell> out;
    int row = -1;
    std::vector<StreamCell> cells;
    while (s.nextRow(row, cells))
        for (const StreamCell& c : cells)
            out.push_back({row, c.column, c.type, std::string(c.text)});
    return out;
}

// Visits every place of the loaded sheet and leaves out the empty ones, since the stream reports
// nothing for a gap. A cell holding an empty text does not count as empty and stays in the list.
// The sheet is a reference into the book, so the book has to live to the end of the loop.
std::vector<ReadCell> workbookAll(const QString& path, const QString& sheet)
{
    const office::Workbook book = office::Workbook::open(path);
    const office::Sheet& s = book.sheet(sheet);
    std::vector<ReadCell> out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.columnCount(r); ++c)
            if (!s.cell(r, c).isEmpty())
                out.push_back({r, c, s.cell(r, c).type, s.cell(r, c).text().toStdString()});
    return out;
}

// A package of the given members, as another program might write it.
void writePackage(const QString& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive, so a path can be used again without keeping
    // members of the former package.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : members) {
        // The last argument 0 leaves the bytes with the caller: libzip reads them only in
        // zip_close, so the members must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // Only this call writes the file; the members added above were merely noted. It also frees the
    // handle.
    ASSERT_EQ(zip_close(z), 0);
}

// A workbook of one sheet "S" whose sheetData is the given XML.
void writeSheetXml(const QString& path, const std::string& sheetData, const std::string& sharedStrings = {})
{
    // The reader's way to the sheet is laid out here: the name "S" leads to rId1, the relationship
    // to worksheets/sheet1.xml, which is relative to xl. The sheetData goes in unescaped, so a
    // case may hand over broken XML.
    std::vector<std::pair<std::string, std::string>> members = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
             + "</sheetData></worksheet>"},
    };
    // Without shared strings the package has no such member at all, rather than an empty one.
    if (!sharedStrings.empty())
        members.push_back({"xl/sharedStrings.xml", sharedStrings});
    writePackage(path, members);
}

TEST(SheetStreamTest, WhatTheStreamWriterWritesBothReadersReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xlsx"));
    // Exactly the longest text a cell may hold; one character more is refused at the end of this
    // test.
    const std::string longText(office::MaxCellText, 'x');
    {
        StreamWorkbookWriter w(path);
        w.startSheet(QStringLiteral("Táblák"), {{0, 20}});
        w.startRow(0);
        w.text(0, "első", StreamWorkbookWriter::Small);
        w.startSheet(QStringLiteral("adat"), {{1, 12.5}, {3, 40}});
        w.startRow(0);
        w.number(0, 3);
        w.text(1, "Árvíztűrő tükörfúrógép 𝄞");
        w.text(2, "  szóközök  ");
        // An XML parser turns a raw carriage return into a line feed, so the \r comes back only if
        // it was written in an escaped form.
        w.text(3, "sor1\nsor2\ttab\rcr");
        w.startRow(1);
        // Needs more than 32 bits, so the integer must not be narrowed on its way.
        w.number(0, qint64(-123456789012345));
        w.boolean(1, true);
        w.boolean(2, false);
        // XML 1.0 cannot hold the character 1, and the format spells such characters as _x0001_.
        // Text that already looks like that spelling must be escaped in turn, or "_x0041_" would
        // be read back as "A".
        w.text(3, "vezérlő\x01jel _x0041_ <&> \"'");
        w.startRow(7);   // rows may be skipped
        w.text(5, longText);
        w.number(6, std::string_view("0.1"));
        // An empty text is still a cell: it is expected back at row 7, column 7, unlike the
        // columns never written.
        w.text(7, "");
        w.save();
    }
    // Skipped rows and columns do not appear, so row 1 is followed by row 7. Booleans read as the
    // words TRUE and FALSE, with a type that sets them apart from text.
    const std::vector<ReadCell> expected = {
        {0, 0, Cell::Number, "3"},
        {0, 1, Cell::Text, "Árvíztűrő tükörfúrógép 𝄞"},
        {0, 2, Cell::Text, "  szóközök  "},
        {0, 3, Cell::Text, "sor1\nsor2\ttab\rcr"},
        {1, 0, Cell::Number, "-123456789012345"},
        {1, 1, Cell::Boolean, "TRUE"},
        {1, 2, Cell::Boolean, "FALSE"},
        {1, 3, Cell::Text, "vezérlő\x01jel _x0041_ <&> \"'"},
        {7, 5, Cell::Text, longText},
        {7, 6, Cell::Number, "0.1"},
        {7, 7, Cell::Text, ""},
    };
    EXPECT_EQ(streamAll(path, QStringLiteral("adat")), expected);
    EXPECT_EQ(workbookAll(path, QStringLiteral("adat")), expected);
    const office::Workbook book = office::Workbook::open(path);
    ASSERT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheet(0).name, QStringLiteral("Táblák"));
    EXPECT_EQ(book.sheet(0).cell(0, 0).text(), QStringLiteral("első"));
    EXPECT_EQ(book.activeSheet(), 0);

    // One open workbook goes from sheet to sheet, each from its first row.
    SheetStream one(path, QStringLiteral("adat"), Budget);
    int row = -1;
    std::vector<StreamCell> cells;
    // Reads just the first of three rows, so that the change of sheet happens in the middle of
    // one.
    ASSERT_TRUE(one.nextRow(row, cells));
    one.select(QStringLiteral("Táblák"));
    ASSERT_TRUE(one.nextRow(row, cells));
    EXPECT_EQ(cells.at(0).text, "első");
    // "Táblák" has a single row. Reaching its end must not keep the stream from going back to the
    // other sheet.
    EXPECT_FALSE(one.nextRow(row, cells));
    one.select(QStringLiteral("adat"));
    ASSERT_TRUE(one.nextRow(row, cells));
    // Row 0 with its four cells again, not row 1, where the first visit would have gone on.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cells.size(), 4u);
    EXPECT_THROW(one.select(QStringLiteral("nincs")), office::MissingSheetError);

    // What the format refuses is refused before anything is written.
    StreamWorkbookWriter w(dir.filePath(QStringLiteral("rossz.xlsx")));
    w.startSheet(QStringLiteral("A"));
    // In turn: the name "A" again in the other case, an empty name, brackets, a leading
    // apostrophe, and 33 characters where a sheet name may have 31.
    for (const char* name : {"a", "", "[x]", "'x", "harminckét karakter hosszú név xx"})
        EXPECT_THROW(w.startSheet(QString::fromUtf8(name)), office::Error) << name;
    w.startRow(2);
    EXPECT_THROW(w.startRow(1), office::Error);
    // Rows count from 0, so MaxSheetRows itself is the first row past the end.
    EXPECT_THROW(w.startRow(office::MaxSheetRows), office::Error);
    // Must succeed after two refused rows, so a refusal leaves row 2 open. Column 3 then makes
    // column 2 a step back, while column 4 below is in order and can fail only by its length.
    w.text(3, "x");
    EXPECT_THROW(w.text(2, "balra"), office::Error);
    EXPECT_THROW(w.text(4, std::string(office::MaxCellText + 1, 'y')), office::Error);
}

TEST(SheetStreamTest, AnUnsavedWriterLeavesTheFormerFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("megvan.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("korábbi");
    }
    {
        // Destroyed at the end of the block without save(), which is the case under test.
        StreamWorkbookWriter w(path);
        w.startSheet(QStringLiteral("A"));
        w.startRow(0);
        w.text(0, "félbehagyott");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("korábbi"));
    // Hidden files are listed too, so a temporary file left beside the workbook would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("megvan.xlsx")});
}

TEST(SheetStreamTest, WorkbooksOfTheWorkbookWriterReadAsTheWorkbookReaderReadsThem)
{
    // Shared strings, dates by style, numbers with fractions, booleans.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    office::WorkbookWriter w(path, QStringLiteral("S"));
    // "szöveg" stands twice, so two cells can share one string. The last number is beyond 2^53,
    // where a double no longer holds every integer; the readers are therefore compared with each
    // other and not with digits written here.
    const QVector<QVector<QVariant>> rows = {
        {QStringLiteral("szöveg"), 12, 1.5, true},
        {QDate(2024, 2, 29), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), -0.001, 1e20},
        {QVariant(), QStringLiteral("szöveg"), QStringLiteral("_x0041_ marad"), 123456789012345678.0},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.write(r, c, rows[r][c]);
    w.save();
    const std::vector<ReadCell> streamed = streamAll(path, QStringLiteral("S"));
    EXPECT_EQ(streamed, workbookAll(path, QStringLiteral("S")));
    // Three rows of four less the null value. The count also keeps two equally empty lists from
    // passing as equal.
    EXPECT_EQ(streamed.size(), 11u);
}

TEST(SheetStreamTest, SheetsOfOtherWritersReadAsTheirCellsSay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o.xlsx"));
    // Prefixed names, cells without references, rich and phonetic runs,
    // a CDATA section, character references, a formula without its value.
    writeSheetXml(path,
                  "<row r=\"2\"><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><r><t>Ri</t></r><r><t>ch</t></r>"
                  "<rPh><t>fonetikus</t></rPh></is></c><c t=\"str\"><v><![CDATA[a<b]]></v></c>"
                  "<c r=\"E2\"><f>1+1</f><v></v></c><c r=\"F2\" t=\"e\"><v>#N/A</v></c><c r=\"G2\"><v> 42 </v></c></row>"
                  "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>&#x1D11E;&amp;&#65;</t></is></c></row>"
                  "<row r=\"6\"/>",
                  "<sst><si><t>első</t></si><si><r><t>má</t></r><r><rPr/><t>sodik</t></r></si></sst>");
    // Cells without a reference take the next column, so the first three are 0, 1 and 2. Shared
    // string 1 joins its runs "má" and "sodik"; the phonetic run is left out of "Rich". E2 with
    // its empty value and the error in F2 give no cell, the blanks around 42 are dropped, and the
    // row without cells adds nothing.
    const std::vector<ReadCell> expected = {
        {1, 0, Cell::Text, "második"}, {1, 1, Cell::Text, "Rich"}, {1, 2, Cell::Text, "a<b"},
        {1, 6, Cell::Number, "42"},    {4, 0, Cell::Text, "𝄞&A"},
    };
    EXPECT_EQ(streamAll(path, QStringLiteral("S")), expected);

    EXPECT_THROW(SheetStream(path, QStringLiteral("Nincs"), Budget), office::MissingSheetError);
}

TEST(SheetStreamTest, DamagedOrHostileSheetsAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.xlsx"));
    struct Case {
        const char* what;
        std::string sheetData;
    };
    // The limits are passed by one where that is possible: the last column is XFD and the last row
    // 1048576. The string table used below has one entry, so index 7 is out of range. In the last
    // case the helper still adds its closing tags, so the XML is wrongly nested rather than ended
    // early.
    const std::vector<Case> cases = {
        {"column past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"},
        {"eight letters", "<row r=\"1\"><c r=\"AAAAAAAA1\"><v>1</v></c></row>"},
        {"row past the limit", "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"},
        {"row digits that overflow", "<row r=\"99999999999\"><c><v>1</v></c></row>"},
        {"cell of another row", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>"},
        {"rows backwards", "<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>"},
        {"cells backwards", "<row r=\"1\"><c r=\"C1\"><v>1</v></c><c r=\"B1\"><v>1</v></c></row>"},
        {"shared string out of range", "<row r=\"1\"><c t=\"s\"><v>7</v></c></row>"},
        {"number that is none", "<row r=\"1\"><c><v>12abc</v></c></row>"},
        {"unknown entity", "<row r=\"1\"><c t=\"inlineStr\"><is><t>&bomb;</t></is></c></row>"},
        {"cell text over the limit",
         "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + std::string(3 * office::MaxCellText + 1, 'z') + "</t></is></c></row>"},
        {"cut short", "<row r=\"1\"><c t=\"inlineStr\"><is><t>félbe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSheetXml(path, c.sheetData, "<sst><si><t>egy</t></si></sst>");
        // Goes through streamAll because the refusal may come on opening or only at a later row;
        // either will do.
        EXPECT_THROW(streamAll(path, QStringLiteral("S")), office::Error);
    }

    // A document type is refused, whatever its entities would expand to.
    writePackage(path, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
                        {"xl/_rels/workbook.xml.rels",
                         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                        {"xl/worksheets/sheet1.xml",
                         "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet><sheetData/></worksheet>"}});
    // The sheet has no rows and never uses the entity, so the refusal cannot wait for an
    // expansion.
    EXPECT_THROW(streamAll(path, QStringLiteral("S")), office::Error);

    // Shared strings beyond the budget are refused, and the message says so.
    std::string many = "<sst>";
    // 2000 strings of 100 letters, 200000 bytes of text before any tags.
    for (int i = 0; i < 2000; ++i)
        many += "<si><t>" + std::string(100, 'k') + "</t></si>";
    writeSheetXml(path, "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", many + "</sst>");
    // The same package passes with 1048576 bytes, which shows that the refusal at 100000 comes
    // from the budget and not from the file.
    EXPECT_EQ(streamAll(path, QStringLiteral("S"), 1 << 20).size(), 1u);
    // Caught by hand, since the message is checked as well; reaching the line after the call means
    // nothing was thrown.
    try {
        streamAll(path, QStringLiteral("S"), 100000);
        ADD_FAILURE() << "read beyond the budget";
    } catch (const office::Error& e) {
        EXPECT_NE(std::string(e.what()).find("megengedettnél több"), std::string::npos) << e.what();
    }
}

TEST(SheetStreamTest, ASheetOfManyRowsStreamsThroughSmallBuffers)
{
    // Far more XML than one read of the package; every row and cell back in order.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nagy.xlsx"));
    constexpr int Rows = 60000;
    {
        StreamWorkbookWriter w(path);
        w.startSheet(QStringLiteral("S"));
        for (int r = 0; r < Rows; ++r) {
            w.startRow(r);
            w.number(0, r);
            w.text(1, "Dolgozó " + std::to_string(r));
            // Every third row has a third cell far to the right, so rows differ in length and a
            // wide gap has to be skipped.
            if (r % 3 == 0)
                w.boolean(200, r % 2 == 0);
        }
        w.save();
    }
    SheetStream s(path, QStringLiteral("S"), Budget);
    int row = -1, expect = 0;
    std::vector<StreamCell> cells;
    while (s.nextRow(row, cells)) {
        // ASSERT stops at the first wrong row instead of reporting thousands, and the size check
        // keeps the indexing below within the vector.
        ASSERT_EQ(row, expect);
        ASSERT_EQ(cells.size(), expect % 3 == 0 ? 3u : 2u);
        EXPECT_EQ(cells[0].text, std::to_string(expect));
        EXPECT_EQ(cells[1].text, "Dolgozó " + std::to_string(expect));
        if (expect % 3 == 0)
            EXPECT_EQ(cells[2].column, 200);
        ++expect;
    }
    // Without this a stream that ended early would pass, as the loop checks only the rows it gets.
    EXPECT_EQ(expect, Rows);
}

} // namespace
