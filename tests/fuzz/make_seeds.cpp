// Writes the seed corpus of the harnesses into DIR/<reader>/: small sound
// files of each kind from the tests' own writers, and a few of the hostile
// ones the tests make.
//
//   fuzz_make_seeds DIR
#include "fuzz_support.h"

#include "platform/office/workbook.h"
#include "support/dbase_writer.h"
#include "support/hostile_files.h"
#include "support/paradox_writer.h"

#include <QDate>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the reader's directory when it is missing, so callers need no setup of their own.
// Truncate makes a repeated run replace a seed instead of leaving an old tail behind it.
void save(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The writers work on paths, so each file is built here first and then copied into the corpus
    // under its seed name. The directory goes away with its contents when main returns.
    QTemporaryDir work;

    // Workbooks.
    const QString books = out.filePath(QStringLiteral("workbook"));
    {
        const QString path = work.filePath(QStringLiteral("a.xlsx"));
        office::WorkbookWriter w(path);
        w.write(0, 0, 2);
        w.write(1, 0, QStringLiteral("Kovács Éva"));
        w.write(1, 1, 12.5);
        w.write(1, 2, true);
        w.write(1, 3, QDate(1980, 5, 6));
        // The text itself contains _x0041_, the form in which xlsx strings escape a character
        // (hexadecimal 41 is A).
        w.write(2, 0, QStringLiteral("Nagy_x0041_Béla"));
        w.addSheet(QStringLiteral("Második"));
        w.write(0, 0, QStringLiteral("második lap"));
        // Has to come before readFile, which reads the workbook back from the same path.
        w.save();
        save(books, QStringLiteral("writer.xlsx"), readFile(path));
    }
    // The row mixes cell forms: an inline string, a formula with an empty stored value, a jump
    // from B to E, and F2, whose 0 is an index into the shared strings.
    const QString row2 = QStringLiteral("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Név</t></is></c>"
                                        "<c r=\"B2\"><f>A2</f><v></v></c><c r=\"E2\" s=\"1\"><v>59</v></c>"
                                        "<c r=\"F2\" t=\"s\"><v>0</v></c></row>");
    {
        const QString path = work.filePath(QStringLiteral("b.xlsx"));
        // Shared string 0 is split into two runs, "gaz" and "dag". The x in rPh is a phonetic hint
        // and no part of the cell's text.
        hostile::writeXlsx(path, row2.toUtf8(), "<sst><si><r><t>gaz</t></r><r><t>dag</t></r><rPh><t>x</t></rPh></si></sst>");
        save(books, QStringLiteral("parts.xlsx"), readFile(path));
        // XFD is the last column an xlsx sheet can have, so one cell spans the full width. The
        // path can be reused because parts.xlsx has been copied already.
        hostile::writeXlsx(path, "<row r=\"2\"><c r=\"XFD2\"><v>1</v></c></row>");
        save(books, QStringLiteral("far.xlsx"), readFile(path));
    }
    const QByteArray xls = readFile(QStringLiteral(ZELVO_SOURCE_DIR "/tests/platform/office/data/biff8.xls"));
    save(books, QStringLiteral("biff8.xls"), xls);
    save(books, QStringLiteral("dimension.xls"), hostile::withXlsDimension(xls, 0xFFFFFFFFu));

    // Paradox tables with every field type and a memo.
    {
        const QVector<legacytest::Column> columns = {
            {QStringLiteral("Kod"), 'I'},  {QStringLiteral("Nev"), 'A', 20}, {QStringLiteral("Db"), 'S'},
            {QStringLiteral("Ertek"), 'N'}, {QStringLiteral("Ar"), '$'},      {QStringLiteral("Datum"), 'D'},
            {QStringLiteral("Igaz"), 'L'},  {QStringLiteral("Megj"), 'M', 15}, {QStringLiteral("Ido"), 'T'},
            {QStringLiteral("Mikor"), '@'}, {QStringLiteral("Szam"), '+'},
        };
        // Values stand in the order of the columns above, eleven of each. The memo text is longer
        // than the 15 given for its column.
        const QVector<QVariant> row = {7, QStringLiteral("Árvíztűrő"), 3, 2.5, 10.25, QDate(2020, 2, 3), true,
                                       QStringLiteral("Hosszú memó, amely nem fér a mező elejébe."), QTime(8, 30),
                                       QDateTime(QDate(2021, 4, 5), QTime(6, 7, 8)), 1};
        legacytest::writeTable(work.path(), QStringLiteral("p.db"), columns, {row, row, row});
        // The table and its memo file are packed into one seed, as a harness gets a single block
        // of bytes.
        save(out.filePath(QStringLiteral("paradox")), QStringLiteral("table"),
             fuzz::joined(readFile(work.filePath(QStringLiteral("p.db"))), readFile(work.filePath(QStringLiteral("p.mb")))));
    }

    // dBase tables with a memo, in two memo formats.
    for (const auto& [name, format] : {std::pair{"dbase3", legacytest::MemoFormat::DBase3},
                                       std::pair{"dbase4", legacytest::MemoFormat::DBase4}}) {
        // Both passes write the same d.dbf and d.dbt, so each pair must be read back before the
        // next format overwrites it.
        const QString path = work.filePath(QStringLiteral("d.dbf"));
        legacytest::DbfOptions options;
        options.memo = format;
        legacytest::writeDbf(path,
                             {{QStringLiteral("CNÉV"), 'C', 20}, {QStringLiteral("DSZÜL"), 'D'}, {QStringLiteral("LIGAZ"), 'L'},
                              {QStringLiteral("IAZO"), 'N', 8}, {QStringLiteral("NSZINT"), 'N', 10, 2}, {QStringLiteral("MCÍM"), 'M', 10}},
                             {{QStringLiteral("Őrház Kft."), QDate(2020, 3, 1), true, 17, 2.5, QStringLiteral("H-9021\r\nGyőr")}},
                             options);
        save(out.filePath(QStringLiteral("dbase")), QLatin1String(name),
             fuzz::joined(readFile(path), readFile(work.filePath(QStringLiteral("d.dbt")))));
    }

    // RTF.
    const QString rtf = out.filePath(QStringLiteral("rtf"));
    save(rtf, QStringLiteral("formats"),
         "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc{\\b\\cf1 C\\'edm}"
         "\\par\\pard\\li720\\fi-360 {\\i d\\u337?lt}\\tab x\\line y\\page\\par}");
    save(rtf, QStringLiteral("table"),
         "{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row\\pard vége\\par}");
    // The first picture is hexadecimal text, with its target size in twips: 600 by 450 is 30 by
    // 22.5 points. In the second, \bin4 makes the next four bytes, {{}}, raw data, so they must be
    // skipped by count and not taken as groups.
    save(rtf, QStringLiteral("picture"),
         "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picwgoal600\\pichgoal450 " + hostile::png(2, 2).toHex()
             + "}}{\\pict\\pngblip\\bin4 {{}}b\\par}");
    return 0;
}
