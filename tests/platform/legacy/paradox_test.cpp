// The Paradox reader against tables written by pxlib's own writer.
#include "platform/legacy/paradox.h"
#include "support/paradox_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using legacytest::Column;

namespace {

const QVector<Column> kAllTypes = {
    {QStringLiteral("Kod"), 'I'},        {QStringLiteral("Nev"), 'A', 30},   {QStringLiteral("Db"), 'S'},
    {QStringLiteral("Ertek"), 'N'},      {QStringLiteral("Ar"), '$'},        {QStringLiteral("Datum"), 'D'},
    {QStringLiteral("Igaz"), 'L'},       {QStringLiteral("Megj"), 'M', 15}, {QStringLiteral("Ido"), 'T'},
    {QStringLiteral("Mikor"), '@'},
};

const QString kLongMemo = QStringLiteral("Árvíztűrő tükörfúrógép - hosszú memó, amely nem fér a mező elejébe.");

} // namespace

TEST(ParadoxReader, ReadsEveryFieldTypeWithAccentsInBothCodePages)
{
    for (int cp : {852, 1250}) {
        SCOPED_TRACE(cp);
        QTemporaryDir dir;
        const QDateTime stamp(QDate(2019, 11, 30), QTime(13, 45, 10));
        legacytest::writeTable(dir.path(), QStringLiteral("PTelep.DB"), kAllTypes,
                               {{7, QStringLiteral("Őrház utca Kft."), 12, 3.25, 1500.5, QDate(1961, 2, 28), true,
                                 kLongMemo, QTime(8, 30), stamp},
                                {-3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false,
                                 QStringLiteral("rövid"), QVariant(), QVariant()},
                                {}},
                               cp);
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
        EXPECT_EQ(rows[1][6], QVariant(false));
        EXPECT_EQ(rows[1][7].toString(), QStringLiteral("rövid"));
        for (int i : {1, 2, 3, 4, 5, 8, 9})
            EXPECT_TRUE(rows[1][i].isNull()) << i;
        for (const QVariant& v : rows[2])
            EXPECT_TRUE(v.isNull());
        EXPECT_TRUE(t->notes().isEmpty());
    }
}

TEST(ParadoxReader, FindsTheFileWhateverTheLetterCase)
{
    QTemporaryDir dir;
    legacytest::writeTable(dir.path(), QStringLiteral("dolgozoOltas.DB"), {{QStringLiteral("a"), 'I'}}, {{1}});
    EXPECT_TRUE(legacy::findTable(dir.path(), QStringLiteral("DOLGOZOOLTAS")).endsWith(QStringLiteral("dolgozoOltas.DB")));
    EXPECT_TRUE(legacy::findTable(dir.path(), QStringLiteral("dolgozo")).isEmpty());
}

TEST(ParadoxReader, RefusesMissingForeignAndDamagedFilesNamingThem)
{
    QTemporaryDir dir;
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
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("m.mb"))));
    {
        // Header code page 0: no code page the reader can use.
        QFile f(dir.filePath(QStringLiteral("m.db")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0x6a);
        f.write(QByteArray(2, '\0'));
    }
    legacy::ParadoxTable t(dir.filePath(QStringLiteral("m.db")));
    EXPECT_EQ(t.codePage(), 1250);
    const auto rows = t.readAll();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Kiss"));
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_EQ(t.notes().size(), 2) << t.notes().join(QLatin1Char('\n')).toStdString();
}
