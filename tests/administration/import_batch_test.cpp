// The import's block writer on tables of its own: statements that would
// exceed the server's parameter limit are split, rows whose key comes from
// neither a sequence nor the row still link their children, and a refused
// parent takes its children and their log lines with it.
#include "administration/importbatch.h"
#include "support/test_database.h"

namespace {

class ImportBatchTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        QString wide;
        for (int c = 0; c < 40; ++c)
            wide += QStringLiteral(", e%1 integer").arg(c);
        conn().executeScript(QStringLiteral(
            "drop table if exists ib_gyerek, ib_szulo, ib_szeles;"
            "create table ib_szeles (ib_szeles_kod serial primary key%1);"
            "create table ib_szulo (ib_szulo_kod integer primary key default 500"
            "  , nev varchar(10) check (nev <> 'rossz'));"
            "create table ib_gyerek (ib_gyerek_kod serial primary key, ib_gyerek_skod integer not null references ib_szulo,"
            "  nev varchar(10));").arg(wide));
    }
    void TearDown() override { conn().executeScript(QStringLiteral("drop table if exists ib_gyerek, ib_szulo, ib_szeles;")); }
};

TEST_F(ImportBatchTest, AWideBlockIsSplitBelowTheParameterLimit)
{
    core::TableCatalogue cat(conn());
    const core::TableInfo& t = *cat.table(QStringLiteral("ib_szeles"));
    administration::ImportBatch batch(conn(), 5000);   // 5000 rows x 40 values: three times the limit
    conn().startTransaction();
    for (int r = 0; r < 5000; ++r) {
        administration::ImportBatch::Values v(t.columns.size());
        for (int c = 1; c < t.columns.size(); ++c)
            v[c] = QVariant(r);
        batch.add(t, v, QString::number(r));
    }
    batch.flush();
    conn().commit();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) || ':' || sum(e39) || ':' || max(ib_szeles_kod) from ib_szeles")).toString(),
              QStringLiteral("5000:12497500:5000"));
}

TEST_F(ImportBatchTest, KeysWithoutASequenceAndRefusedParentsAcrossBlocks)
{
    // The parent's key is the column's default (no sequence): each such row
    // goes alone and reads its key back. The second parent is refused, so
    // its child and the line that belongs to it go too.
    core::TableCatalogue cat(conn());
    const core::TableInfo& parent = *cat.table(QStringLiteral("ib_szulo"));
    const core::TableInfo& child = *cat.table(QStringLiteral("ib_gyerek"));
    ASSERT_TRUE(parent.sequence.isEmpty());
    for (int blockSize : {1, 3, 100}) {
        SCOPED_TRACE(blockSize);
        conn().executeScript(QStringLiteral("truncate ib_szulo, ib_gyerek restart identity cascade"));
        administration::ImportBatch batch(conn(), blockSize);
        QStringList log, refused;
        batch.log = [&](const QString& l) { log << l; };
        batch.refused = [&](const core::TableInfo& t, const QString& oldKey, const QString&) { refused << t.name + QLatin1Char(':') + oldKey; };
        conn().startTransaction();
        auto row = [](const core::TableInfo& t, const char* name) {
            administration::ImportBatch::Values v(t.columns.size());
            v[t.columnIndex(QStringLiteral("nev"))] = QVariant(QString::fromUtf8(name));
            return v;
        };
        const int skod = child.columnIndex(QStringLiteral("ib_gyerek_skod"));
        const int good = batch.add(parent, row(parent, "jó"), QStringLiteral("1"));
        batch.add(child, row(child, "első"), QStringLiteral("11"), good, {{skod, good}});
        batch.logLine(QStringLiteral("a jó szülő gyermeke"), good);
        const int bad = batch.add(parent, row(parent, "rossz"), QStringLiteral("2"));
        batch.add(child, row(child, "második"), QStringLiteral("21"), bad, {{skod, bad}});
        batch.logLine(QStringLiteral("a rossz szülő gyermeke"), bad);
        batch.logLine(QStringLiteral("vége"));
        batch.flush();
        conn().commit();
        EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(s.nev || '/' || g.nev || '/' || s.ib_szulo_kod, '|') "
                                               "from ib_gyerek g join ib_szulo s on s.ib_szulo_kod = g.ib_gyerek_skod")).toString(),
                  QStringLiteral("jó/első/500"));
        EXPECT_EQ(log, QStringList({QStringLiteral("a jó szülő gyermeke"), QStringLiteral("vége")}));
        EXPECT_EQ(refused, QStringList({QStringLiteral("ib_szulo:2")}));
    }
}

} // namespace
