/*
 * Checks connections and prepared statements against a live PostgreSQL server: session settings,
 * refused logins, transactions, savepoints, scripts and the details an error carries. The tests
 * share one connection, conn(), and one table, tetel, which is created once for the suite with the
 * single row (1, 'első'). Inserting key 1 again is the usual way to provoke an error. Since the
 * table is not rebuilt between tests here, what a test commits stays until something deletes it,
 * and the checks depend on which keys are present.
 */
#include "support/test_database.h"
#include "platform/db/connection.h"
#include "platform/db/prepared.h"
#include "platform/db/query.h"

namespace {

using testsupport::DatabaseTest;

class ConnectionTest : public DatabaseTest {
protected:
    // Hides the base class's static function of the same name, so that one must be called
    // explicitly, and first, because conn() is used right after it.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        conn().executeScript(QStringLiteral("create table tetel (kod int primary key, nev varchar(20));"
                                            "insert into tetel values (1, 'első');"));
    }
};

TEST_F(ConnectionTest, SessionIsUtf8AndReadCommitted)
{
    EXPECT_TRUE(conn().isOpen());
    EXPECT_TRUE(conn().ping());
    // The number follows libpq's form, major version times 10000 plus minor, so this asks for 15
    // or newer.
    EXPECT_GE(conn().serverVersion(), 150000);
    EXPECT_EQ(conn().scalar(QStringLiteral("show client_encoding")).toString(), QStringLiteral("UTF8"));
    EXPECT_EQ(conn().scalar(QStringLiteral("show default_transaction_isolation")).toString(),
              QStringLiteral("read committed"));
    // Sends the key as a bound parameter and gets an accented name back, which shows that the
    // encoding holds for data as well as in the setting.
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from tetel where kod = $1"), {1}).toString(),
              QStringLiteral("első"));
}

TEST_F(ConnectionTest, RefusedConnectionsThrowAndLeaveTheObjectClosed)
{
    struct Case {
        const char* what;
        db::ConnectionParams params;
    };
    // Each case starts from the parameters that work and changes one field, so a refusal can only
    // come from that field.
    db::ConnectionParams wrongPort = database().params();
    wrongPort.port = QStringLiteral("1"); // nothing listens there
    db::ConnectionParams wrongPassword = database().params();
    wrongPassword.password = QStringLiteral("surely-not-the-password");
    db::ConnectionParams unknownUser = database().params();
    unknownUser.user = QStringLiteral("nincs_ilyen_felhasznalo");
    db::ConnectionParams unknownDatabase = database().params();
    unknownDatabase.database = QStringLiteral("nincs_ilyen_adatbazis");

    for (const Case& c : {Case{"wrong port", wrongPort}, Case{"wrong password", wrongPassword},
                          Case{"unknown user", unknownUser}, Case{"unknown database", unknownDatabase}}) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so no state is carried over from the previous refusal.
        db::Connection other;
        try {
            other.open(c.params);
            ADD_FAILURE() << "connected although it should not have (is the server set to trust?)";
        } catch (const db::Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            // The message has to name the port that was tried, not merely repeat that the
            // connection failed.
            EXPECT_TRUE(e.message().contains(c.params.port)) << e.what();
        }
        // After a failed open the object acts as closed: ping() answers false without throwing,
        // while exec() throws.
        EXPECT_FALSE(other.isOpen());
        EXPECT_FALSE(other.ping());
        EXPECT_THROW(other.exec(QStringLiteral("select 1")), db::Error);
    }
}

TEST_F(ConnectionTest, FailedStatementThenRollbackLeavesTheConnectionUsable)
{
    conn().startTransaction();
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_THROW(conn().startTransaction(), db::Error); // no silent nesting
    conn().exec(QStringLiteral("insert into tetel values (2, 'második')"));
    try {
        conn().exec(QStringLiteral("insert into tetel values (1, 'ütközik')"));
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const db::Error& e) {
        // 23505 is PostgreSQL's unique_violation.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
    // The server now refuses ordinary statements until the transaction ends, but the connection
    // itself must still count as alive.
    EXPECT_TRUE(conn().ping());
    conn().rollback();
    EXPECT_FALSE(conn().inTransaction());
    conn().rollback(); // nothing open: harmless
    // Row 2 was inserted before the failure and went with the rollback, so only the suite's first
    // row is left.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from tetel")).toLongLong(), 1);
    // exec() returns the number of affected rows. Setting nev to itself still counts the one row
    // it touches.
    EXPECT_EQ(conn().exec(QStringLiteral("update tetel set nev = nev")), 1);
}

TEST_F(ConnectionTest, UnderSavepointKeepsSuccessAndUndoesOnlyTheFailedStep)
{
    conn().startTransaction();
    conn().underSavepoint([] { conn().exec(QStringLiteral("insert into tetel values (3, 'harmadik')")); });
    // The step inserts a row, then fails: its row goes, the error comes through.
    try {
        conn().underSavepoint([] {
            conn().exec(QStringLiteral("insert into tetel values (4, 'negyedik')"));
            // This inner step succeeds, but it lies within the outer one, so its row 5 must
            // disappear when the outer step fails.
            conn().underSavepoint([] { conn().exec(QStringLiteral("insert into tetel values (5, 'ötödik')")); });
            conn().exec(QStringLiteral("insert into tetel values (1, 'ütközik')"));
        });
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
    // The transaction goes on, and commits what the good steps stored.
    conn().exec(QStringLiteral("insert into tetel values (6, 'hatodik')"));
    // The commit would fail if the duplicate key had left the whole transaction aborted; going
    // back to the savepoint is what keeps it usable.
    conn().commit();
    // Row 3 came from the good step, 4 and 5 were undone together, and 6 was added afterwards,
    // which with the original row gives 1,3,6.
    EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(kod::text, ',' order by kod) from tetel")).toString(),
              QStringLiteral("1,3,6"));
    // The rows were committed, so they have to be deleted to bring the table back to its first
    // row.
    conn().exec(QStringLiteral("delete from tetel where kod <> 1"));
}

TEST_F(ConnectionTest, CommitOfAFailedTransactionIsReportedNotSwallowed)
{
    conn().startTransaction();
    conn().exec(QStringLiteral("insert into tetel values (3, 'harmadik')"));
    EXPECT_THROW(conn().exec(QStringLiteral("select 1/0")), db::Error);
    // PostgreSQL answers COMMIT in an aborted transaction with a rollback and no error, so the
    // connection has to notice this and throw. Otherwise the caller would believe that row 3 was
    // stored.
    EXPECT_THROW(conn().commit(), db::Error);
    // Although commit() threw, the transaction is over, and the next one can start without a
    // rollback() call.
    EXPECT_FALSE(conn().inTransaction());
    // scalar() gives an invalid QVariant when no row matches.
    EXPECT_FALSE(conn().scalar(QStringLiteral("select 1 from tetel where kod = 3")).isValid());

    conn().startTransaction();
    conn().exec(QStringLiteral("insert into tetel values (4, 'negyedik')"));
    conn().commit();
    // Row 4 is left in the table. The tests below look rows up by key and do not count the whole
    // table.
    EXPECT_TRUE(conn().scalar(QStringLiteral("select 1 from tetel where kod = 4")).isValid());
}

TEST_F(ConnectionTest, ReadOnlyTransactionReadsButRefusesWrites)
{
    conn().startReadOnlyTransaction();
    EXPECT_TRUE(conn().inTransaction());
    // The rule against nesting holds for read-only transactions too.
    EXPECT_THROW(conn().startReadOnlyTransaction(), db::Error);
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from tetel where kod = 1")).toString(), QStringLiteral("első"));
    try {
        conn().exec(QStringLiteral("update tetel set nev = 'más'"));
        ADD_FAILURE() << "write accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("25006"));   // read_only_sql_transaction
    }
    conn().rollback();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from tetel where kod = 1")).toString(), QStringLiteral("első"));

    // The result keeps the server's column types, which tell the integer widths apart.
    db::Query q(&conn());
    q.setSql(QStringLiteral("select 1::smallint as a, 2::integer as b, 3::bigint as c, 'x'::text as d"));
    q.open();
    // These are PostgreSQL's fixed type numbers: 21 smallint, 23 integer, 20 bigint, 25 text.
    EXPECT_EQ(q.columnTypeOid(0), 21u);
    EXPECT_EQ(q.columnTypeOid(1), 23u);
    EXPECT_EQ(q.columnTypeOid(2), 20u);
    EXPECT_EQ(q.columnTypeOid(3), 25u);
    // The columns are numbered 0 to 3, so 4 is out of range and gives 0 instead of an error. The
    // same answer comes after close().
    EXPECT_EQ(q.columnTypeOid(4), 0u);
    q.close();
    EXPECT_EQ(q.columnTypeOid(0), 0u);
}

TEST_F(ConnectionTest, ExecuteScriptRunsSeveralStatementsAndReportsTheFailingOne)
{
    conn().executeScript(QStringLiteral("create table szkript (a int);\n"
                                        "insert into szkript values (1), (2);\n"
                                        "-- megjegyzés\n"
                                        "update szkript set a = a * 10;"));
    // (1 + 2) * 10 = 30 only if the insert and the update both ran, in that order, past the
    // comment line between them.
    EXPECT_EQ(conn().scalar(QStringLiteral("select sum(a) from szkript")).toLongLong(), 30);
    try {
        conn().executeScript(QStringLiteral("insert into szkript values (3); select * from nincs_ilyen_tabla;"));
        ADD_FAILURE() << "script error not reported";
    } catch (const db::Error& e) {
        // 42P01 is undefined_table.
        EXPECT_EQ(e.sqlState(), QStringLiteral("42P01"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("nincs_ilyen_tabla")));
    }
    // One simple query is one implicit transaction: the first insert is gone too.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from szkript")).toLongLong(), 2);
}

TEST_F(ConnectionTest, ErrorCarriesPrimaryMessageAndDetail)
{
    try {
        conn().exec(QStringLiteral("insert into tetel values (1, 'dupla')"));
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        // PostgreSQL names an unnamed primary key after its table, with _pkey added.
        EXPECT_EQ(e.constraint(), QStringLiteral("tetel_pkey"));
        // This sentence is the server's detail line, so message() must hold more than the primary
        // text. The check expects server messages in English.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Key (kod)=(1) already exists"))) << e.what();
        EXPECT_FALSE(e.isForeignKeyViolation());
        EXPECT_TRUE(e.referringTable().isEmpty());
    }
}

} // namespace

namespace {

TEST_F(ConnectionTest, PreparedStatementRunsAgainAfterARefusalAndARollback)
{
    {
        // The inner block ends the statement's life before the count of prepared statements below.
        // The returning clause gives scalar() a value to read: key 2 comes back as 20.
        db::PreparedStatement insert(conn(), QStringLiteral("insert into tetel values ($1, $2) returning kod * 10"));
        conn().startTransaction();
        EXPECT_EQ(insert.scalar({2, QStringLiteral("második")}).toInt(), 20);
        try {
            insert.exec({2, QStringLiteral("ismét")});
            ADD_FAILURE() << "a duplicate key was stored";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        }
        // Removes row 2 and ends the aborted transaction, without which the next exec would be
        // refused.
        conn().rollback();
        // The statement outlives the rolled back transaction.
        EXPECT_EQ(insert.exec({3, QVariant()}), 1);
        EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(kod::text || coalesce(nev, '-'), ',' order by kod) from tetel "
                                               "where kod in (2, 3)"))
                      .toString(),
                  QStringLiteral("3-"));
    }
    // Dropped with its object.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from pg_prepared_statements")).toInt(), 0);
    conn().exec(QStringLiteral("delete from tetel where kod = 3"));
}

} // namespace
