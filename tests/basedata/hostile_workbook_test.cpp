// Damaged and hostile workbooks given to the employee import: each is refused
// with the import's message (and the reason when a limit was reached) with
// nothing staged, or read as Excel shows it.
#include "basedata/dolgozo_excel.h"
#include "platform/db/memtable.h"
#include "platform/office/workbook.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Unreadable = basedata::UnreadableWorkbookMessage();

QStringList staged(db::MemTable& staging, const char* field)
{
    QStringList out;
    for (staging.first(); !staging.eof(); staging.next())
        out << staging.fieldByName(QLatin1String(field)).asString();
    return out;
}

// Reads path into a staging table that holds one earlier row; returns the
// message of the refusal ("" when read) and the names staged afterwards.
QString import(const QString& path, db::MemTable& staging)
{
    basedata::DeclareEmployeeStaging(staging);
    staging.open();
    staging.append();
    staging.fieldByName(QStringLiteral("_nev")).setValue(QStringLiteral("Korábbi"));
    staging.post();
    try {
        basedata::ReadEmployeeWorkbook(path, staging);
    } catch (const basedata::ImportError& e) {
        return e.message();
    }
    return {};
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(HostileWorkbook, RefusedWithTheImportsMessageAndNothingStaged)
{
    QTemporaryDir dir;
    const QByteArray name = hostile::inlineRow(2, QStringLiteral("A2"), QStringLiteral("Kiss Anna"));
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        QString reason;   // the second line of the message; "" when there is none
    };
    const Case cases[] = {
        {"a column of eight letters",
         [&](const QString& p) {
             hostile::writeXlsx(p, "<row r=\"2\"><c r=\"AAAAAAAA2\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
         },
         QStringLiteral("egyik cellahivatkozása (AAAAAAAA2) túl van a munkalap utolsó során (1 048 576) vagy oszlopán (XFD).")},
        {"a column one past XFD",
         [&](const QString& p) { hostile::writeXlsx(p, hostile::inlineRow(2, QStringLiteral("XFE2"), QStringLiteral("x"))); },
         QStringLiteral("(XFE2) túl van")},
        {"row digits that overflow",
         [&](const QString& p) {
             hostile::writeXlsx(p, "<row r=\"2\"><c r=\"A99999999999999999992\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
         },
         QStringLiteral("(A99999999999999999992) túl van")},
        {"a row past the last",
         [&](const QString& p) { hostile::writeXlsx(p, name + hostile::inlineRow(1048577, QStringLiteral("A1048577"), QStringLiteral("x"))); },
         QStringLiteral("(1048577) túl van")},
        {"cells without references past XFD",
         [&](const QString& p) { hostile::writeXlsx(p, "<row r=\"2\">" + repeated("<c><v>1</v></c>", 16385) + "</row>"); },
         QStringLiteral("(oszlop) túl van")},
        {"shared strings that unpack past the budget",
         [&](const QString& p) {
             // Forty megabytes of one repeated string: a small file, far
             // beyond the budget once unpacked.
             const QByteArray item = "<si><t>" + QByteArray(1000, 'a') + "</t></si>";
             hostile::writeXlsx(p, name, "<sst>" + repeated(item, 40 * 1024) + "</sst>");
         },
         QStringLiteral("kibontva nagyobb 1 MB-nál; ekkora munkafüzetet a program nem olvas be.")},
        {"a shared string index out of range",
         [&](const QString& p) { hostile::writeXlsx(p, "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>", "<sst><si><t>a</t></si></sst>"); },
         QString()},
        {"an .xls sheet claiming 4,294,967,295 rows",
         [&](const QString& p) {
             QFile in(QStringLiteral(ZELVO_BASEDATA_TEST_DATA "/import_plain.xls"));
             ASSERT_TRUE(in.open(QIODevice::ReadOnly));
             const QByteArray bytes = hostile::withXlsDimension(in.readAll(), 0xFFFFFFFFu);
             ASSERT_FALSE(bytes.isEmpty());
             QFile out(p);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(bytes);
         },
         // freexl itself refuses to open it (a sheet it cannot hold); a
         // smaller claim past the format's rows is refused by the reader.
         QString()},
        {"a package cut short",
         [&](const QString& p) {
             const QString whole = p + QStringLiteral(".whole");
             hostile::writeXlsx(whole, name);
             QFile in(whole), out(p);
             ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
             out.write(in.read(in.size() * 2 / 3));
         },
         QString()},
    };
    // The practice's budget stands at tens of megabytes; here it is lowered
    // so that the package above, which unpacks to forty, is refused at one.
    const office::ScopedUnpackLimit budget(qint64(1) << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'))
                                          + (QByteArray(c.name).contains(".xls ") ? QStringLiteral(".xls")
                                                                                   : QStringLiteral(".xlsx")));
        c.write(path);
        if (HasFatalFailure())
            return;
        db::MemTable staging;
        const QString message = import(path, staging);
        EXPECT_TRUE(message.startsWith(Unreadable)) << message.toStdString();
        if (c.reason.isEmpty())
            EXPECT_EQ(message, Unreadable);
        else
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_EQ(staged(staging, "_nev"), QStringList{QStringLiteral("Korábbi")});
    }
}

TEST(HostileWorkbook, CellsFarRightOnManyRowsAreRefusedBeforeTheMemoryIsTaken)
{
    // Each row's one cell at XFD would make the sheet hold 16,384 cells a
    // row: two thousand rows of a few bytes each would need over a gigabyte.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("szeles.xlsx"));
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    hostile::writeXlsx(path, rows);
    try {
        office::Workbook::open(path);
        ADD_FAILURE() << "read";
    } catch (const office::LimitError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("celláinak tárolásához több mint 256 MB memória kellene")))
            << e.what();
    }
    // The row-by-row reader holds one row: it reads the same file.
    office::SheetReader reader(path);
    int row = 0, n = 0;
    QVector<office::Cell> cells;
    while (reader.nextRow(row, cells))
        ++n;
    EXPECT_EQ(n, 2000);
}

TEST(HostileWorkbook, FormulasWithoutValueAndEarlyDatesReadAsExcelShowsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korai.xlsx"));
    // Rows 2-7: a name, a formula with an empty cached value in B (as other
    // programs write every formula), a day number formatted as a date in E.
    QByteArray rows;
    const QList<QPair<QByteArray, QString>> days = {
        {"1", QStringLiteral("1900.01.01.")},   {"59", QStringLiteral("1900.02.28.")},
        {"61", QStringLiteral("1900.03.01.")},  {"45292", QStringLiteral("2024.01.01.")},
        {"31.5", QStringLiteral("1900.01.31.")},
    };
    for (int i = 0; i < days.size(); ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>Név " + r + "</t></is></c>"
                "<c r=\"B" + r + "\"><f>UPPER(A" + r + ")</f><v></v></c>"
                "<c r=\"C" + r + "\" t=\"str\"><f>A" + r + "</f><v/></c>"
                "<c r=\"E" + r + "\" s=\"1\"><v>" + days[i].first + "</v></c></row>";
    }
    hostile::writeXlsx(path, rows);
    db::MemTable staging;
    ASSERT_EQ(import(path, staging), QString());
    EXPECT_EQ(staged(staging, "_szuletesinev"), QStringList(days.size(), QString()));
    EXPECT_EQ(staged(staging, "_anyja"), QStringList(days.size(), QString()));
    QStringList expected;
    for (const auto& d : days)
        expected << d.second;
    EXPECT_EQ(staged(staging, "_szul_ido"), expected);

    // A date cell of day 60 (1900-02-29, a day that never was) or day 0 is
    // no date: the import says which cell.
    for (const QByteArray day : {QByteArray("60"), QByteArray("0"), QByteArray("-3"), QByteArray("1e300")}) {
        hostile::writeXlsx(path, "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Név</t></is></c><c r=\"E2\" s=\"1\"><v>"
                                     + day + "</v></c></row>");
        db::MemTable again;
        EXPECT_EQ(import(path, again), QStringLiteral("Hibás dátum az E2 cellában!")) << day.constData();
    }
}

} // namespace
