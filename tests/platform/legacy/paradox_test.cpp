// The Paradox reader against tables written by pxlib's own writer.
#include "platform/legacy/paradox.h"
#include "support/hostile_files.h"
#include "support/paradox_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using legacytest::Column;

namespace {

// One column for each type letter used here, addressed by position in the tests: 1 is the text, 6
// the logical value and 7 the memo. A new column belongs at the end, or the indexes must follow.
const QVector<Column> kAllTypes = {
    {QStringLiteral("Kod"), 'I'},        {QStringLiteral("Nev"), 'A', 30},   {QStringLiteral("Db"), 'S'},
    {QStringLiteral("Ertek"), 'N'},      {QStringLiteral("Ar"), '$'},        {QStringLiteral("Datum"), 'D'},
    {QStringLiteral("Igaz"), 'L'},       {QStringLiteral("Megj"), 'M', 15}, {QStringLiteral("Ido"), 'T'},
    {QStringLiteral("Mikor"), '@'},
};

// The memo columns are 15 wide, so the rest of this text has to come from the separate memo file.
// One test removes that file to make the value unreadable.
const QString kLongMemo = QStringLiteral("Árvíztűrő tükörfúrógép - hosszú memó, amely nem fér a mező elejébe.");

} // namespace

TEST(ParadoxReader, ReadsEveryFieldTypeWithAccentsInBothCodePages)
{
    for (int cp : {852, 1250}) {
        SCOPED_TRACE(cp);
        QTemporaryDir dir;
        const QDateTime stamp(QDate(2019, 11, 30), QTime(13, 45, 10));
        // The three rows differ in what they leave out: the first is full, the second keeps only
        // the number, the logical value and a short memo, and the third gives no values at all.
        legacytest::writeTable(dir.path(), QStringLiteral("PTelep.DB"), kAllTypes,
                               {{7, QStringLiteral("Őrház utca Kft."), 12, 3.25, 1500.5, QDate(1961, 2, 28), true,
                                 kLongMemo, QTime(8, 30), stamp},
                                {-3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false,
                                 QStringLiteral("rövid"), QVariant(), QVariant()},
                                {}},
                               cp);
        // Opened by folder and bare name, in lower case and without the extension, although the
        // file was written as PTelep.DB.
        auto t = legacy::ParadoxTable::open(dir.path(), QStringLiteral("ptelep"));
        EXPECT_EQ(t->headerCodePage(), cp);
        ASSERT_EQ(t->fields().size(), kAllTypes.size());
        EXPECT_EQ(t->fields()[1].type, legacy::FieldType::Alpha);
        EXPECT_EQ(t->fields()[7].type, legacy::FieldType::Memo);
        EXPECT_EQ(t->fieldIndex(QStringLiteral("MEGJ")), 7);
        EXPECT_EQ(t->fieldIndex(QStringLiteral("nincs")), -1);
        const auto rows = t->readAll();
        ASSERT_EQ(rows.size(), 3);
        const legacy::Row& r = rows[0];
        EXPECT_EQ(r[0], QVariant(qint64(7)));
        EXPECT_EQ(r[1].toString(), QStringLiteral("Őrház utca Kft."));
        EXPECT_EQ(r[2], QVariant(qint64(12)));
        EXPECT_DOUBLE_EQ(r[3].toDouble(), 3.25);
        EXPECT_DOUBLE_EQ(r[4].toDouble(), 1500.5);
        EXPECT_EQ(r[5].toDate(), QDate(1961, 2, 28));
        EXPECT_EQ(r[6], QVariant(true));
        EXPECT_EQ(r[7].toString(), kLongMemo);
        EXPECT_EQ(r[8].toTime(), QTime(8, 30));
        EXPECT_EQ(r[9].toDateTime(), stamp);
        EXPECT_EQ(rows[1][0], QVariant(qint64(-3)));
        // A stored false must stay apart from a logical value that was never set, which the third
        // row expects as null.
        EXPECT_EQ(rows[1][6], QVariant(false));
        EXPECT_EQ(rows[1][7].toString(), QStringLiteral("rövid"));
        // The columns that the second row left empty; 0, 6 and 7 hold values and are checked
        // above.
        for (int i : {1, 2, 3, 4, 5, 8, 9})
            EXPECT_TRUE(rows[1][i].isNull()) << i;
        for (const QVariant& v : rows[2])
            EXPECT_TRUE(v.isNull());
        // Notes are for what the reader had to do without, so a sound table in either code page
        // must leave none.
        EXPECT_TRUE(t->notes().isEmpty());
    }
}

TEST(ParadoxReader, FindsTheFileWhateverTheLetterCase)
{
    QTemporaryDir dir;
    legacytest::writeTable(dir.path(), QStringLiteral("dolgozoOltas.DB"), {{QStringLiteral("a"), 'I'}}, {{1}});
    // The path found keeps the spelling on disk, not the one asked for.
    EXPECT_TRUE(legacy::findTable(dir.path(), QStringLiteral("DOLGOZOOLTAS")).endsWith(QStringLiteral("dolgozoOltas.DB")));
    // The start of a name is no match: the whole base name has to agree.
    EXPECT_TRUE(legacy::findTable(dir.path(), QStringLiteral("dolgozo")).isEmpty());
}

TEST(ParadoxReader, RefusesMissingForeignAndDamagedFilesNamingThem)
{
    QTemporaryDir dir;
    // A record of these columns takes 84 bytes, so 400 of them come to 33,600. Cutting 3000 bytes
    // from the end of the copy therefore costs rows and leaves the header whole.
    legacytest::writeTable(dir.path(), QStringLiteral("jo.db"), kAllTypes,
                           QVector<QVector<QVariant>>(400, {1, QStringLiteral("x")}));
    {
        QFile text(dir.filePath(QStringLiteral("szoveg.db")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(5000, 'x'));
    }
    QFile::copy(dir.filePath(QStringLiteral("jo.db")), dir.filePath(QStringLiteral("csonka.db")));
    QFile::resize(dir.filePath(QStringLiteral("csonka.db")), QFileInfo(dir.filePath(QStringLiteral("jo.db"))).size() - 3000);

    struct Case { const char* name; bool atOpen; };
    for (const Case& c : {Case{"hianyzik", true}, Case{"szoveg", true}, Case{"csonka", false}}) {
        SCOPED_TRACE(c.name);
        try {
            auto t = legacy::ParadoxTable::open(dir.path(), QString::fromLatin1(c.name));
            // Reached only if open succeeded, which is right for csonka alone: its header is sound
            // and the loss shows when the rows are read. The other two must already have thrown.
            EXPECT_FALSE(c.atOpen);
            t->readAll();
            ADD_FAILURE() << "read without an error";
        } catch (const legacy::Error& e) {
            EXPECT_TRUE(e.fileName().contains(QString::fromLatin1(c.name))) << e.what();
        }
    }
}

TEST(ParadoxReader, MissingMemoFileAndUnknownCodePageAreNotedNotFatal)
{
    QTemporaryDir dir;
    legacytest::writeTable(dir.path(), QStringLiteral("m.db"),
                           {{QStringLiteral("Nev"), 'A', 10}, {QStringLiteral("Megj"), 'M', 15}},
                           {{QStringLiteral("Kiss"), kLongMemo}}, 852);
    // The memo file shares the table's base name. The assertion also proves that the writer made
    // one, without which the test would show nothing.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("m.mb"))));
    {
        // Header code page 0: no code page the reader can use.
        QFile f(dir.filePath(QStringLiteral("m.db")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The header keeps its code page in the two bytes at 0x6a; zeros replace the 852 given to
        // the writer. The end of this scope closes the file, so the change is on disk before the
        // reader opens it.
        f.seek(0x6a);
        f.write(QByteArray(2, '\0'));
    }
    legacy::ParadoxTable t(dir.filePath(QStringLiteral("m.db")));
    // With no usable code page in the header the reader falls back to 1250. The name checked below
    // is plain ASCII, so it reads the same in 852 and 1250.
    EXPECT_EQ(t.codePage(), 1250);
    const auto rows = t.readAll();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Kiss"));
    EXPECT_TRUE(rows[0][1].isNull());
    // One note for the memo file and one for the code page. They are printed on failure to show
    // which is missing or extra.
    EXPECT_EQ(t.notes().size(), 2) << t.notes().join(QLatin1Char('\n')).toStdString();
}

// Damaged and hostile tables, each made from a sound one with one fault put
// in: refused at once with the reason, or read with the bad value empty.
TEST(ParadoxReader, HostileTablesAreRefusedOrReadWithinTheirBytes)
{
    QTemporaryDir dir;
    // The widths are 4, 8, 4, 4, 8 and 20 bytes, so a record takes 48 and the columns start at 0,
    // 4, 12, 16, 20 and 28. The byte patches below depend on this order.
    const QVector<Column> fields = {{QStringLiteral("Kod"), 'I'},   {QStringLiteral("Ertek"), 'N'},
                                    {QStringLiteral("Datum"), 'D'}, {QStringLiteral("Ido"), 'T'},
                                    {QStringLiteral("Mikor"), '@'}, {QStringLiteral("Nev"), 'A', 20}};
    const QVector<QVariant> row = {7, 2.5, QDate(2020, 2, 3), QTime(8, 30), QDateTime(QDate(2021, 4, 5), QTime(6, 7, 8)),
                                   QStringLiteral("Kovács")};
    struct Case {
        const char* name;
        int rows;
        std::function<void(const QString&, const hostile::ParadoxHeader&)> spoil;
        QString error;   // the reason at opening or reading; "" when the table reads
    };
    // A data block begins with the number of the next block, counted from 1. Writing 1 into the
    // first block makes it follow itself, and 999 points beyond the file. The backward link needs
    // a second block, hence 300 rows. In the header, offset 0 holds the record size, where 48 - 12
    // = 36 is too small for the columns, and offset 6 the row count.
    const Case cases[] = {
        {"lanc_kor", 1,
         [](const QString& p, const hostile::ParadoxHeader& h) { hostile::patch(p, h.headerSize, hostile::le16(1)); },
         QStringLiteral("A tábla sérült (hibás adatblokk-lánc)")},
        {"lanc_visszafele", 300,
         [](const QString& p, const hostile::ParadoxHeader& h) {
             // The second block names the first as its next.
             hostile::patch(p, h.headerSize + h.blockSize, hostile::le16(1));
         },
         QStringLiteral("A tábla sérült (hibás adatblokk-lánc)")},
        {"lanc_kivul", 1,
         [](const QString& p, const hostile::ParadoxHeader& h) { hostile::patch(p, h.headerSize, hostile::le16(999)); },
         QStringLiteral("A tábla sérült (hibás adatblokk-lánc)")},
        {"rekord_rovid", 1,
         [](const QString& p, const hostile::ParadoxHeader& h) { hostile::patch(p, 0, hostile::le16(quint16(h.recordSize - 12))); },
         QStringLiteral("A tábla sérült (a mezők nem férnek el a rekordban)")},
        {"sorok_szama", 3,
         // Two thousand million rows claimed, three in the file.
         [](const QString& p, const hostile::ParadoxHeader&) { hostile::patch(p, 6, hostile::le32(0x7FFFFFFF)); },
         QStringLiteral("A tábla 4. sora nem olvasható")},
        {"ertekek", 1,
         [](const QString& p, const hostile::ParadoxHeader& h) {
             // Number: not a number; date and time: the largest long;
             // timestamp: the largest double (beyond 9999-12-31).
             const qint64 at = h.headerSize + 6 + 4;
             // The 6 in the offset skips the block's own head and the 4 skips Kod. Paradox stores
             // numbers high byte first with the top bit flipped for positive values, so FF F8
             // stands for 7F F8, a NaN.
             hostile::patch(p, at, QByteArray("\xFF\xF8\x00\x00\x00\x00\x00\x00", 8));
             // With the top bit flipped back this is 2147483647. As days it lies far beyond the
             // year 9999, and as milliseconds in the next patch it exceeds the 86,400,000 of a
             // day.
             hostile::patch(p, at + 8, QByteArray("\xFF\xFF\xFF\xFF", 4));
             hostile::patch(p, at + 12, QByteArray("\xFF\xFF\xFF\xFF", 4));
             hostile::patch(p, at + 16, QByteArray("\xFF\xEF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.name) + QStringLiteral(".db");
        legacytest::writeTable(dir.path(), file, fields, QVector<QVector<QVariant>>(c.rows, row));
        const QString path = dir.filePath(file);
        const hostile::ParadoxHeader header = hostile::paradoxHeader(path);
        // The patches compute their offsets from this header, so a header that couldn't be read
        // must stop the test before a byte is written.
        ASSERT_GT(header.headerSize, 0);
        c.spoil(path, header);
        try {
            legacy::ParadoxTable t(path);
            const QVector<legacy::Row> rows = t.readAll();
            EXPECT_TRUE(c.error.isEmpty()) << "read";
            // The one case expected to read has a single row.
            ASSERT_EQ(rows.size(), 1);
            // Kod and Nev are as written; the spoilt values are empty.
            EXPECT_EQ(rows[0][0].toLongLong(), 7);
            for (int i = 1; i <= 4; ++i)
                EXPECT_TRUE(rows[0][i].isNull()) << i << " " << rows[0][i].toString().toStdString();
            EXPECT_EQ(rows[0][5].toString(), QStringLiteral("Kovács"));
        } catch (const legacy::Error& e) {
            // An empty expected text matches the start of any message, so the next line is what
            // reports a table that should have been read but threw.
            EXPECT_TRUE(e.message().startsWith(c.error)) << e.what();
            EXPECT_FALSE(c.error.isEmpty());
        }
    }
}
