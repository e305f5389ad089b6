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

QByteArray zipMember(const QString& path, const char* member)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, member, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, member, 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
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
    w.write(0, 0, 3, small);
    w.write(1, 0, QStringLiteral("Árvíztűrő tükörfúrógép"), small);
    w.write(1, 1, 12.25);
    w.write(1, 2, true);
    w.write(1, 3, false);
    w.write(1, 4, QDate(2023, 12, 31), small);
    w.write(1, 5, QVariant());                        // null: no cell
    w.write(1, 6, QStringLiteral("első\nmásodik sor"));
    w.write(27, 54, QStringLiteral("BC28"));
    w.setColumnWidth(1, 20);
    w.save();

    const Workbook book = Workbook::open(path);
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
    EXPECT_EQ(s.cell(1, 3).type, Cell::Boolean);
    EXPECT_FALSE(s.cell(1, 3).value.toBool());
    EXPECT_EQ(s.cell(1, 4).type, Cell::Date);
    EXPECT_EQ(s.cell(1, 4).value.toDate(), QDate(2023, 12, 31));
    EXPECT_TRUE(s.cell(1, 5).isEmpty());
    EXPECT_EQ(s.cell(1, 6).value.toString(), QStringLiteral("első\nmásodik sor"));
    EXPECT_EQ(s.cell(27, 54).value.toString(), QStringLiteral("BC28"));
    EXPECT_TRUE(s.cell(500, 500).isEmpty());

    // Font size and alignments reach the styles; widths the sheet.
    const QByteArray styles = zipMember(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<sz val=\"8\"/>")) << styles.constData();
    EXPECT_TRUE(styles.contains("horizontal=\"left\"")) << styles.constData();
    EXPECT_TRUE(styles.contains("vertical=\"center\"")) << styles.constData();
    const QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"20.")) << sheet.constData();
    // Autofit: the longest value of column A is 22 characters.
    EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"24.")) << sheet.constData();
}

TEST(WorkbookTest, TooLongTextStopsAndAnUnsavedWriterLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    {
        WorkbookWriter w(path);
        w.write(0, 0, QString(office::MaxCellText, QLatin1Char('x')));   // just fits
        EXPECT_THROW(w.write(1, 0, QString(office::MaxCellText + 1, QLatin1Char('x'))), office::Error);
    }
    EXPECT_FALSE(QFile::exists(path));

    // A folder that does not exist: save fails and says so.
    WorkbookWriter w(dir.filePath(QStringLiteral("nincs/c.xlsx")));
    w.write(0, 0, 1);
    EXPECT_THROW(w.save(), office::Error);
}

TEST(WorkbookTest, TheFormatComesFromTheContentNotTheName)
{
    QTemporaryDir dir;
    const QString xlsxNamedXls = dir.filePath(QStringLiteral("valojaban_xlsx.xls"));
    {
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
        f.close();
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
    EXPECT_EQ(s.cell(2, 3).type, Cell::Date);
    EXPECT_EQ(s.cell(2, 3).value.toDate(), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(s.cell(2, 4).value.toDouble(), 12.5);
    EXPECT_EQ(s.cell(3, 4).value.toString(), QStringLiteral("30-40"));
    EXPECT_TRUE(s.cell(3, 3).isEmpty());
}

} // namespace
