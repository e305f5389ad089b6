// The dBase reader against tables written by shapelib's writer and memo files
// written by the tests' own writer.
#include "platform/legacy/dbase.h"
#include "support/dbase_writer.h"
#include "support/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using legacytest::DbfColumn;
using legacytest::DbfOptions;
using legacytest::MemoFormat;

namespace {

// The tests address these columns by position: 0 and 3 get their widths patched, 5 is the memo.
// Keep the order when adding columns.
const QVector<DbfColumn> kFields = {
    {QStringLiteral("CNÉV"), 'C', 30},      {QStringLiteral("DSZERZŐDÉS"), 'D'},  {QStringLiteral("LÉRVÉNYES"), 'L'},
    {QStringLiteral("IAZO"), 'N', 8},       {QStringLiteral("NSZINT"), 'N', 10, 2}, {QStringLiteral("MCÍM"), 'M', 10},
};

const QString kAddress = QStringLiteral("H-9021\r\nGyőr\r\nÁrpád út 12.");

// Values in the order of kFields. The second row is the one that the code page cases have marked
// as deleted, the third leaves everything but the name null, and the last has a negative number.
QVector<QVector<QVariant>> rows()
{
    return {
        {QStringLiteral("Őrház Kft."), QDate(2020, 3, 1), true, 17, 2.5, kAddress},
        {QStringLiteral("Törölt Bt."), QDate(2019, 1, 1), false, 18, 1.0, QStringLiteral("törölt")},
        {QStringLiteral("Üres"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("Utolsó"), QDate(1999, 12, 31), false, -4, 0.25, QStringLiteral("rövid")},
    };
}

} // namespace

TEST(DbaseReader, ReadsEveryFieldTypeAndMemoFormatInBothCodePages)
{
    struct Case {
        const char* what;
        DbfOptions options;
        int codePage;
        QVector<DbfColumn> fields;
    };
    QVector<DbfColumn> binaryMemo = kFields;
    // Block numbers are kept here as four binary bytes instead of ten digits, so this case needs
    // its own copy of the columns.
    binaryMemo[5].width = 4;
    const QVector<Case> cases = {
        {"852 language driver, dBase III memo", {852, false, false, MemoFormat::DBase3, {1}}, 852, kFields},
        {"1250 language driver, dBase IV memo", {1250, false, false, MemoFormat::DBase4, {1}}, 1250, kFields},
        {"1250 .cpg file, FoxPro memo", {1250, true, false, MemoFormat::FoxPro, {1}}, 1250, kFields},
        {"no code page stated reads 852, FoxPro binary block numbers", {852, false, true, MemoFormat::FoxPro, {1}}, 852, binaryMemo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Partner.dbf"));
        legacytest::writeDbf(path, c.fields, rows(), c.options);
        legacy::DbaseTable t(path);
        EXPECT_EQ(t.codePage(), c.codePage);
        ASSERT_EQ(t.fields().size(), 6);
        EXPECT_EQ(t.fields()[0].name, QStringLiteral("CNÉV"));
        // The lookup ignores case for accented letters as well: é has to match the É stored in the
        // header. An unknown name gives -1, not an error.
        EXPECT_EQ(t.fieldIndex(QStringLiteral("cnév")), 0);
        EXPECT_EQ(t.fieldIndex(QStringLiteral("dszerződés")), 1);
        EXPECT_EQ(t.fieldIndex(QStringLiteral("nincs")), -1);
        // The deleted record still counts here, so this is 4 while readAll returns 3 rows.
        EXPECT_EQ(t.recordCount(), 4);
        const auto read = t.readAll();
        // The deleted second record is skipped; the others in file order.
        ASSERT_EQ(read.size(), 3);
        EXPECT_EQ(read[0][0].toString(), QStringLiteral("Őrház Kft."));
        EXPECT_EQ(read[0][1].toDate(), QDate(2020, 3, 1));
        EXPECT_EQ(read[0][2], QVariant(true));
        EXPECT_EQ(read[0][3], QVariant(qint64(17)));
        EXPECT_DOUBLE_EQ(read[0][4].toDouble(), 2.5);
        EXPECT_EQ(read[0][5].toString(), kAddress);
        EXPECT_EQ(read[1][0].toString(), QStringLiteral("Üres"));
        // Columns 1 to 5 were written from null variants. They must come back null rather than as
        // zero, false or an empty text.
        for (int i = 1; i < 6; ++i)
            EXPECT_TRUE(read[1][i].isNull()) << i;
        EXPECT_EQ(read[2][3], QVariant(qint64(-4)));
        EXPECT_EQ(read[2][5].toString(), QStringLiteral("rövid"));
    }
}

TEST(DbaseReader, BlankAndImpossibleDatesAreNull)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("d.dbf"));
    // The text column repeats the date's eight digits. The date comes first in the record, so the
    // search below finds it first, and the untouched text shows that the patch stayed inside its
    // field.
    legacytest::writeDbf(path, {{QStringLiteral("D"), 'D'}, {QStringLiteral("T"), 'C', 8}},
                         {{QDate(2001, 2, 3), QStringLiteral("20010203")}});
    // Patch the stored date to blanks, then to 30 February.
    for (const QByteArray& stored : {QByteArray("        "), QByteArray("20010230"), QByteArray("2001")}) {
        SCOPED_TRACE(stored.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray all = f.readAll();
        const int at = all.indexOf("20010203");
        ASSERT_GT(at, 0);
        f.seek(at);
        // Padding makes the write cover the whole field. Without it "2001" would replace four
        // bytes and leave "0203" behind, which is the valid date again.
        f.write(stored.leftJustified(8, ' '));
        // Closing flushes the buffered write before the reader opens the same path.
        f.close();
        legacy::DbaseTable t(path);
        const auto read = t.readAll();
        ASSERT_EQ(read.size(), 1);
        EXPECT_TRUE(read[0][0].isNull());
        EXPECT_EQ(read[0][1].toString(), QStringLiteral("20010203"));
        // Restore for the next case.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Without the old digits the next search would find the text column's copy and patch that
        // instead of the date.
        f.seek(at);
        f.write("20010203");
        f.close();
    }
}

TEST(DbaseReader, RefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Paciens.dbf"));
    // Runs again before each case, because the previous one removed or damaged the table or its
    // memo file.
    auto write = [&] {
        legacytest::writeDbf(path, kFields, rows());
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const QVector<Case> cases = {
        {"missing table", [&] { QFile::remove(path); }},
        {"not a dBase table", [&] {
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray("Ez egy szöveges fájl, nem tábla.\n").repeated(10));
         }},
        {"missing memo file", [&] { QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Paciens.dbt"))); }},
        {"truncated table", [&] { QFile f(path); f.resize(f.size() - 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write();
        c.spoil();
        // The constructor alone has to throw, before a row is asked for. The braces matter: with
        // parentheses the statement would declare a variable called path.
        EXPECT_THROW(legacy::DbaseTable{path}, legacy::Error);
    }
    // A table without memo fields needs no memo file.
    legacytest::writeDbf(path, {{QStringLiteral("CNÉV"), 'C', 30}}, {{QStringLiteral("Egy")}});
    // The loop above wrote a memo file under this name, so it is removed to be sure the table is
    // opened without one.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Paciens.dbt")));
    EXPECT_EQ(legacy::DbaseTable(path).readAll().size(), 1);
}

namespace {

// The place of field `index`'s descriptor in the header, and of the first record.
qint64 descriptor(int index) { return 32 + 32 * qint64(index); }
// The header's length, which is where the records begin, stands in bytes 8 and 9, low byte first:
// 0x61 0x01 gives 97 + 256 = 353. The unsigned casts keep bytes above 0x7F from turning negative.
// Gives -1 when the file can't be opened.
qint64 firstRecord(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = f.read(12);
    return qint64(static_cast<unsigned char>(h[8]) | static_cast<unsigned char>(h[9]) << 8);
}

} // namespace

// Widths moved between fields keep the record's length, so that the header
// still adds up: a field of width 0, and a memo field wide enough for a block
// number of seventeen digits (which times the block size overflows).
TEST(DbaseReader, HostileWidthsAndMemoNumbersStayWithinTheFiles)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Partner.dbf"));

    // CNÉV (30) gives its width to IAZO (8 -> 38): CNÉV has no bytes at all.
    legacytest::writeDbf(path, kFields, rows());
    // Byte 16 of a descriptor is the field's width. The two patches balance, 0 + 38 = 30 + 8, so
    // the record's length still agrees with the header and the reader can't refuse the table on
    // that ground.
    hostile::patch(path, descriptor(0) + 16, QByteArray(1, '\0'));
    hostile::patch(path, descriptor(3) + 16, QByteArray(1, char(38)));
    {
        legacy::DbaseTable t(path);
        const QVector<legacy::Row> read = t.readAll();
        // No record was marked as deleted in this table, so all four rows come back.
        ASSERT_EQ(read.size(), 4);
        for (const legacy::Row& r : read)
            EXPECT_TRUE(r[0].isNull());
        EXPECT_EQ(read[0][5].toString(), kAddress);   // the fields after are where they were
    }

    // CNÉV gives seven bytes to MCÍM (10 -> 17): the first row's memo number
    // becomes 99999999999999999.
    legacytest::writeDbf(path, {{QStringLiteral("CNÉV"), 'C', 30}, {QStringLiteral("MCÍM"), 'M', 10}},
                         {{QStringLiteral("Egy"), kAddress}, {QStringLiteral("Kettő"), QStringLiteral("rövid")}});
    // 30 - 7 = 23 and 10 + 7 = 17, which leaves the record as long as before.
    hostile::patch(path, descriptor(0) + 16, QByteArray(1, char(23)));
    hostile::patch(path, descriptor(1) + 16, QByteArray(1, char(17)));
    // The 1 skips the deletion flag that starts a record and the 23 skips the narrowed name, which
    // leads to the memo number. Seventeen nines fit in 64 bits, but times a block size of 512 they
    // would make about 5.1e19, past the signed limit of about 9.2e18.
    hostile::patch(path, firstRecord(path) + 1 + 23, QByteArray(17, '9'));
    try {
        // Opening and reading are chained inside the try, so the error may come from either one.
        legacy::DbaseTable(path).readAll();
        ADD_FAILURE() << "read";
    } catch (const legacy::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A memó fájl sérült"));
    }
}
