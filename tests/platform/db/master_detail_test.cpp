/*
 * Checks that a detail query follows the current row of a master query through a DataSource. The
 * source points at the master, and setMaster() ties a master column to a parameter in the detail's
 * SQL. When the master moves, appends, cancels, refreshes or closes, an open detail is run again
 * with the new key, and the tests compare the rows it then holds.
 */
#include "support/test_database.h"
#include "platform/db/query.h"

namespace {

using testsupport::DatabaseTest;

class MasterDetailTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // The dataset layer is tested on tables of its own, not the client's schema.
        conn().executeScript(QStringLiteral(
            "drop schema public cascade; create schema public;\n"
            "create table ceg (ceg_kod serial primary key, nev text);\n"
            "create table telephely (telephely_kod serial primary key, ceg int references ceg, cim text);\n"
            "insert into ceg (nev) values ('Első'), ('Második'), ('Üres');\n"
            "insert into telephely (ceg, cim) values (1, 'Budapest'), (1, 'Győr'), (2, 'Pécs');"));
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        master.setSql(QStringLiteral("select * from ceg order by ceg_kod"));
        source.setDataSet(&master);
        // The parameter has the same name as the master column, so setMaster() needs only one list
        // of names.
        detail.setSql(QStringLiteral("select * from telephely\nwhere ceg = :ceg_kod\norder by telephely_kod"));
        detail.setMaster(&source, {QStringLiteral("ceg_kod")});
    }
    // Reads by row index instead of stepping through the detail, so its current row is not moved.
    QStringList cities()
    {
        QStringList out;
        for (int i = 0; i < detail.recordCount(); ++i)
            out << detail.valueAt(i, detail.fieldByName(QStringLiteral("cim")).index()).toString();
        return out;
    }

    // Members are destroyed in reverse order, so the detail goes before the source and the source
    // before the master it points to.
    db::Query master{&conn()};
    db::DataSource source;
    db::Query detail{&conn()};
};

TEST_F(MasterDetailTest, DetailFollowsTheMastersCurrentRow)
{
    detail.open(); // master still closed: null parameter, no rows
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_FALSE(detail.param(QStringLiteral("ceg_kod")).isValid());

    master.open();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Budapest"), QStringLiteral("Győr")}));
    int opens = 0;
    // Set after the master was opened, so it counts just the two steps below: to company 2 and to
    // company 3.
    detail.afterOpen = [&](db::DataSet&) { ++opens; };
    master.next();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Pécs")}));
    EXPECT_EQ(detail.param(QStringLiteral("ceg_kod")).toLongLong(), 2);
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_EQ(opens, 2);

    // A new master row: its key is drawn already, the detail shows its (no) rows.
    master.updateTable = QStringLiteral("ceg");
    master.keyField = QStringLiteral("ceg_kod");
    // Goes back from company 3, which has no sites, to company 1. Otherwise the detail would be
    // empty before append() and the next check would prove nothing.
    master.first();
    ASSERT_FALSE(detail.isEmpty());
    master.append();
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_EQ(detail.param(QStringLiteral("ceg_kod")), master.fieldByName(QStringLiteral("ceg_kod")).value());
    master.cancel();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Budapest"), QStringLiteral("Győr")}));

    master.close();
    EXPECT_TRUE(detail.isActive());
    EXPECT_TRUE(detail.isEmpty());
}

TEST_F(MasterDetailTest, ParameterMayHaveAnotherNameAndAClosedDetailStaysClosed)
{
    detail.setSql(QStringLiteral("select * from telephely where ceg = :melyik order by telephely_kod"));
    detail.setMaster(&source, {QStringLiteral("ceg_kod")}, {QStringLiteral("melyik")});
    master.open();
    // Record numbers start at 1, so this is the second company. The detail picks up that row when
    // it is opened afterwards.
    master.setRecNo(2);
    EXPECT_FALSE(detail.isActive()); // the master does not open its details
    detail.open();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Pécs")}));
    master.first();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Budapest"), QStringLiteral("Győr")}));

    // A refresh of the master (e.g. after another form changed it) reopens the detail too.
    conn().exec(QStringLiteral("insert into telephely (ceg, cim) values (1, 'Szeged')"));
    // The master stays on company 1 and the parameter keeps its value, so the new row appears only
    // if a refresh reloads the detail even with an unchanged key.
    master.refresh();
    EXPECT_EQ(cities(), QStringList({QStringLiteral("Budapest"), QStringLiteral("Győr"), QStringLiteral("Szeged")}));
}

} // namespace
