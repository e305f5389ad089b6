/*
 * Runs core::RowCopy against a live database: a copy is described by filling the fields of a
 * RowCopy, and copy() takes the connection and the source key and returns the key of the new row.
 * Each test builds its source rows with plain SQL in freshly created tables, makes the copy, then
 * reads the result back by the returned key. Together they pin down what becomes of names, nulls,
 * stamps and detail rows, and that a failed copy leaves no rows behind.
 */
#include "core/rowcopy.h"
#include "platform/db/error.h"
#include "support/test_database.h"

#include <QDate>

namespace {

// A master table with two detail tables, made for these tests only.
class RowCopyTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this check the
        // script would run on a connection that may not be there.
        if (HasFatalFailure())
            return;
        // Drops first, because an aborted run never reaches TearDown and leaves its tables. The
        // tests lean on the details of this schema: the lengths 20 and 8 for cutting names, the
        // default 7 for a null source, and the check on ertek for a failure halfway.
        conn().executeScript(QStringLiteral(
            "drop table if exists rc_pont2, rc_pont1, rc_fej, rc_cel;"
            "create table rc_fej (rc_fej_kod serial primary key, nev varchar(20), megjegyzes text, jelolt boolean,"
            "  szam integer default 7, partner_kod integer, c_userid varchar(20), c_date date, c_time varchar(10),"
            "  m_userid varchar(20), m_date date, m_time varchar(10), group_name varchar(20));"
            "create table rc_pont1 (rc_pont1_kod serial primary key, rc_pont1_tkod integer references rc_fej, nev varchar(20),"
            "  c_userid varchar(20), c_date date, c_time varchar(10));"
            "create table rc_pont2 (rc_pont2_kod serial primary key, rc_pont2_tkod integer references rc_fej, ertek integer check (ertek < 100));"
            "create table rc_cel (rc_cel_kod serial primary key, nev varchar(8), szam integer);"));
    }
    void TearDown() override
    {
        conn().executeScript(QStringLiteral("drop table if exists rc_pont2, rc_pont1, rc_fej, rc_cel;"));
    }
    // The copy both copy-within-table tests start from. sourceTable stays unset, so rows are read
    // from and written to rc_fej.
    core::RowCopy masterCopy() const
    {
        core::RowCopy c;
        c.table = QStringLiteral("rc_fej");
        c.keyColumn = QStringLiteral("rc_fej_kod");
        c.nameColumn = QStringLiteral("nev");
        c.nameSuffix = QStringLiteral(" - Duplikálva");
        c.userId = QStringLiteral("orvos1");
        c.groupName = QStringLiteral("rendelo");
        // Each entry names the detail table, its own key and the column pointing to the master; in
        // the copied rows that last column must hold the new master's key.
        c.details = {{QStringLiteral("rc_pont1"), {}, QStringLiteral("rc_pont1_kod"), QStringLiteral("rc_pont1_tkod")},
                     {QStringLiteral("rc_pont2"), {}, QStringLiteral("rc_pont2_kod"), QStringLiteral("rc_pont2_tkod")}};
        return c;
    }
    int count(const char* table) { return conn().scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }
};

TEST_F(RowCopyTest, MasterWithDetailsIsCopiedByName)
{
    // Each value here proves one rule. The name has 14 characters and the suffix 13, so 27 are cut
    // to 20. szam is an explicit null, which tells the default 7 apart from a copied value. The
    // old stamps of 'admin' show which ones are renewed.
    const qint64 src = conn().scalar(QStringLiteral(
        "insert into rc_fej (nev, megjegyzes, jelolt, szam, partner_kod, c_userid, c_date, c_time, m_userid, group_name) "
        "values ('Tizenkét betűs', 'hosszú szöveg', true, null, 5, 'admin', '2020-01-02', '8:00:00', 'admin', 'admin') "
        "returning rc_fej_kod")).toLongLong();
    conn().exec(QStringLiteral("insert into rc_pont1 (rc_pont1_tkod, nev) values ($1, 'első'), ($1, 'második')"), {src});
    conn().exec(QStringLiteral("insert into rc_pont2 (rc_pont2_tkod, ertek) values ($1, 1)"), {src});

    core::RowCopy c = masterCopy();
    // A given value wins over the source, so the copy gets 9 although the source row holds 5.
    c.values.insert(QStringLiteral("partner_kod"), 9);
    const qint64 copy = c.copy(conn(), src).toLongLong();
    EXPECT_NE(copy, src);
    auto col = [&](const char* name) {
        return conn().scalar(QStringLiteral("select %1 from rc_fej where rc_fej_kod = $1").arg(QLatin1String(name)), {copy});
    };
    // Cut to the column's 20 characters after the suffix.
    EXPECT_EQ(col("nev").toString(), QStringLiteral("Tizenkét betűs - Dup"));
    EXPECT_EQ(col("megjegyzes").toString(), QStringLiteral("hosszú szöveg"));
    EXPECT_EQ(col("jelolt").toBool(), true);
    EXPECT_EQ(col("szam").toInt(), 7);          // a null source leaves the insert default
    EXPECT_EQ(col("partner_kod").toInt(), 9);   // the value given for the copy
    EXPECT_EQ(col("c_userid").toString(), QStringLiteral("orvos1"));
    EXPECT_EQ(col("c_date").toDate(), QDate::currentDate());
    EXPECT_EQ(col("group_name").toString(), QStringLiteral("rendelo"));
    // Renewal touches the creation stamp and the group; the modification stamp still comes from
    // the source row.
    EXPECT_EQ(col("m_userid").toString(), QStringLiteral("admin"));
    // Ordering by the new keys also checks that the detail rows were inserted in the order of the
    // source.
    EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(nev, ',' order by rc_pont1_kod) from rc_pont1 where rc_pont1_tkod = $1"),
                            {copy}).toString(),
              QStringLiteral("első,második"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from rc_pont2 where rc_pont2_tkod = $1"), {copy}).toInt(), 1);

    // The stamp copied instead of renewed.
    c.renewStamp = false;
    const qint64 second = c.copy(conn(), src).toLongLong();
    EXPECT_EQ(conn().scalar(QStringLiteral("select c_userid from rc_fej where rc_fej_kod = $1"), {second}).toString(),
              QStringLiteral("admin"));
}

TEST_F(RowCopyTest, FailureInALaterDetailLeavesNothing)
{
    const qint64 src = conn().scalar(QStringLiteral("insert into rc_fej (nev) values ('A') returning rc_fej_kod")).toLongLong();
    conn().exec(QStringLiteral("insert into rc_pont1 (rc_pont1_tkod, nev) values ($1, 'első')"), {src});
    conn().exec(QStringLiteral("insert into rc_pont2 (rc_pont2_tkod, ertek) values ($1, 50)"), {src});
    core::RowCopy c = masterCopy();
    // 500 violates ertek < 100 in the second entry, so with details taken in list order the master
    // and the rc_pont1 rows are already written and have to be undone.
    c.details[1].values.insert(QStringLiteral("ertek"), 500);   // breaks the check of the second detail table
    EXPECT_THROW(c.copy(conn(), src), db::Error);
    // PostgreSQL refuses further statements in a failed transaction, so the counts below also need
    // the rollback to have happened.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("rc_fej"), 1);
    EXPECT_EQ(count("rc_pont1"), 1);
    EXPECT_EQ(count("rc_pont2"), 1);
    // A missing source row is a failure too, not an empty success.
    EXPECT_THROW(c.copy(conn(), src + 100), db::Error);
    EXPECT_EQ(count("rc_fej"), 1);
}

TEST_F(RowCopyTest, CopiesIntoAnotherTableWithPrefixAndCasts)
{
    const qint64 src = conn().scalar(QStringLiteral("insert into rc_fej (nev, szam) values ('Minta', 3) returning rc_fej_kod")).toLongLong();
    core::RowCopy c;
    c.table = QStringLiteral("rc_cel");
    c.keyColumn = QStringLiteral("rc_cel_kod");
    c.sourceTable = QStringLiteral("rc_fej");
    c.sourceKeyColumn = QStringLiteral("rc_fej_kod");
    c.nameColumn = QStringLiteral("nev");
    // The prefix takes 5 of the 8 characters in rc_cel.nev, which leaves room for 'Min' out of
    // 'Minta'.
    c.namePrefix = QStringLiteral("_Imp_");
    const qint64 copy = c.copy(conn(), src).toLongLong();
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from rc_cel where rc_cel_kod = $1"), {copy}).toString(),
              QStringLiteral("_Imp_Min"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select szam from rc_cel where rc_cel_kod = $1"), {copy}).toInt(), 3);
}

} // namespace
