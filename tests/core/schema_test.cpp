/*
 * Checks how SchemaMaintenance creates missing tables and runs update scripts, against a live
 * database and script files in a temporary folder. The fixture empties the public schema before
 * each test, so names such as t_a and u1 can be used again. A test writes the list files and
 * scripts it needs, runs the maintenance, then looks at the tables, at the script log in verzio
 * and at the version in tulajdonos. The last test adds a second connection and a thread to check
 * that two workstations take turns.
 */
#include "core/schema.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using core::SchemaMaintenance;
using Result = SchemaMaintenance::Result;

namespace {

// A program folder of its own with SQL/ and SQLUpdate/ written by each test.
class SchemaTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a connection that may not be open.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // The slash at the end matters, because write() puts the relative path straight after
        // exePath.
        exePath = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkpath(QStringLiteral("SQL"));
        QDir(dir.path()).mkpath(QStringLiteral("SQLUpdate"));
        // Empties the database as well as the folder. A t_a or u1 left over from another test
        // would make "create table" fail, or make a script look as if it had run.
        conn().executeScript(QStringLiteral(
            "drop schema public cascade; create schema public;"));
    }
    void write(const QString& relative, const QByteArray& content)
    {
        QFile f(exePath + relative);
        // A failed assertion here leaves write() but not the calling test, which goes on with the
        // file missing. Opening with WriteOnly empties an existing file, so a test can replace a
        // script by writing it again.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(relative);
        f.write(content);
    }
    bool tableExists(const char* name)
    {
        return SchemaMaintenance(conn(), exePath).TableExists(QString::fromUtf8(name));
    }
    // The owner table and the script log, as the client's own scripts make them.
    void createOwnerAndLog(const char* version)
    {
        conn().executeScript(QStringLiteral(
            "create table tulajdonos (tulajdonos_kod serial primary key, nev varchar(80), verzio varchar(10),"
            " m_userid varchar(20), m_date date, m_time varchar(10));"
            "create table verzio (verzio_kod serial primary key, \"update\" varchar(999) not null,"
            " c_userid varchar(20), c_date date, c_time varchar(10));"));
        // A null version creates both tables but no owner row. That differs from a row whose
        // verzio is null, which a test has to insert itself.
        if (version)
            conn().exec(QStringLiteral("insert into tulajdonos (verzio) values ($1)"), {QString::fromUtf8(version)});
    }
    // Returns the logged script names in the order they were recorded. string_agg gives null on an
    // empty table, hence the coalesce, and SkipEmptyParts turns the resulting empty string into an
    // empty list instead of a list with one empty name. The names must not contain commas.
    QStringList logged()
    {
        return conn().scalar(QStringLiteral("select coalesce(string_agg(\"update\", ',' order by verzio_kod), '') from verzio"))
            .toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString exePath;
};

TEST_F(SchemaTest, CreatesOnlyMissingTablesAndSkipsCommentsAndBlankLines)
{
    QByteArray list = ";partner:partner.sql\n\n";
    for (int i = 0; i < 105; ++i) // a long list: every line is read, however many
        list += ";comment " + QByteArray::number(i) + "\n";
    // The t_a line ends in CR LF and the t_b line in LF alone. The script name has to be read
    // without the CR, or t_a.sql would not be found.
    list += "t_a:t_a.sql\r\nt_b:t_b.sql\n";
    write(QStringLiteral("SQL/Create.ini"), list);
    write(QStringLiteral("SQL/partner.sql"), "create table partner (x int);");
    write(QStringLiteral("SQL/t_a.sql"), "create table t_a (x int);");
    write(QStringLiteral("SQL/t_b.sql"), "create table t_b (x int);");

    // t_b is already there, so running t_b.sql would fail with a duplicate table. The Done below
    // therefore shows that the script was skipped.
    conn().executeScript(QStringLiteral("create table t_b (x int);"));
    SchemaMaintenance m(conn(), exePath);
    EXPECT_EQ(m.CreateMissingTables(), Result::Done);
    EXPECT_TRUE(tableExists("t_a"));
    EXPECT_FALSE(tableExists("partner"));
    // A second run finds everything in place (running t_a.sql again would fail).
    EXPECT_EQ(m.CreateMissingTables(), Result::Done);
}

TEST_F(SchemaTest, FailingTableScriptLeavesNothingBehindAndStops)
{
    write(QStringLiteral("SQL/Create.ini"), "t_a:t_a.sql\nt_bad:t_bad.sql\nt_c:t_c.sql\n");
    write(QStringLiteral("SQL/t_a.sql"), "create table t_a (x int);");
    // The first statement succeeds and the second fails, because the text cannot become an int.
    // That t_bad is gone afterwards shows that a script is undone as a whole, while t_a from the
    // script before it stays.
    write(QStringLiteral("SQL/t_bad.sql"), "create table t_bad (x int); insert into t_bad values ('nem szám');");
    write(QStringLiteral("SQL/t_c.sql"), "create table t_c (x int);");
    SchemaMaintenance m(conn(), exePath);
    EXPECT_EQ(m.CreateMissingTables(), Result::Failed);
    EXPECT_EQ(m.failedScript(), QStringLiteral("t_bad.sql"));
    EXPECT_FALSE(m.failureText().isEmpty());
    EXPECT_TRUE(tableExists("t_a"));
    EXPECT_FALSE(tableExists("t_bad"));
    EXPECT_FALSE(tableExists("t_c"));
    // The failed script must not leave the connection stuck in an aborted transaction.
    EXPECT_TRUE(conn().ping());
}

TEST_F(SchemaTest, MissingListsAreReported)
{
    // The owner version 0.9 differs from the 1.0 asked for below, which gives the update a reason
    // to look for its list.
    createOwnerAndLog("0.9");
    SchemaMaintenance m(conn(), exePath);
    EXPECT_EQ(m.CreateMissingTables(), Result::MissingList);
    EXPECT_EQ(m.RunUpdateScripts(QStringLiteral("1.0"), QString()), Result::MissingList);
}

TEST_F(SchemaTest, UpdateScriptsRunOnceWhenTheOwnerVersionDiffers)
{
    write(QStringLiteral("SQLUpdate/update.ini"), "u1.sql\n\nu10.sql\n");
    write(QStringLiteral("SQLUpdate/u1.sql"), "create table u1 (x int);");
    write(QStringLiteral("SQLUpdate/u10.sql"), "create table u10 (x int);");

    const struct { const char* ownerVersion; bool ownerRow; bool runs; } cases[] = {
        {"1.0", true, false},   // up to date: nothing runs whatever the list says
        {nullptr, false, false}, // no owner row yet
        {nullptr, true, true},   // a null version counts as different
    };
    for (const auto& c : cases) {
        // Each case needs an empty log and no u1 or u10. The script files stay in the folder, so
        // the cases differ in the owner row alone.
        conn().executeScript(QStringLiteral("drop schema public cascade; create schema public;"));
        createOwnerAndLog(nullptr);
        // An empty QVariant stores a null version, which createOwnerAndLog cannot do.
        if (c.ownerRow)
            conn().exec(QStringLiteral("insert into tulajdonos (verzio) values ($1)"),
                        {c.ownerVersion ? QVariant(QString::fromUtf8(c.ownerVersion)) : QVariant()});
        SchemaMaintenance m(conn(), exePath);
        EXPECT_EQ(m.RunUpdateScripts(QStringLiteral("1.0"), QStringLiteral("admin")), Result::Done);
        EXPECT_EQ(tableExists("u1"), c.runs);
        EXPECT_EQ(tableExists("u10"), c.runs);
        if (c.runs) {
            // The log keeps the order of the list. After the last script the owner row gets the
            // new version, and its nev, null until then, becomes "-".
            EXPECT_EQ(logged(), (QStringList{QStringLiteral("u1.sql"), QStringLiteral("u10.sql")}));
            EXPECT_EQ(conn().scalar(QStringLiteral("select verzio from tulajdonos")).toString(), QStringLiteral("1.0"));
            EXPECT_EQ(conn().scalar(QStringLiteral("select nev from tulajdonos")).toString(), QStringLiteral("-"));
        }
    }
}

TEST_F(SchemaTest, ScriptCountsAsRunOnlyOnAnExactNameMatch)
{
    createOwnerAndLog("0.9");
    // The log holds u10.sql but the table u10 does not exist, so the log and not the database
    // decides what is skipped. A looser comparison, by the beginning "u1" for instance, would
    // wrongly skip u1.sql too.
    conn().exec(QStringLiteral("insert into verzio (\"update\") values ('u10.sql')"));
    write(QStringLiteral("SQLUpdate/update.ini"), "u1.sql\nu10.sql\n");
    write(QStringLiteral("SQLUpdate/u1.sql"), "create table u1 (x int);");
    write(QStringLiteral("SQLUpdate/u10.sql"), "create table u10 (x int);");
    SchemaMaintenance m(conn(), exePath);
    EXPECT_EQ(m.RunUpdateScripts(QStringLiteral("1.0"), QString()), Result::Done);
    EXPECT_TRUE(tableExists("u1"));
    EXPECT_FALSE(tableExists("u10"));
}

TEST_F(SchemaTest, FailedUpdateIsNotRecordedAndRunsAgainNextTime)
{
    createOwnerAndLog("0.9");
    write(QStringLiteral("SQLUpdate/update.ini"), "u1.sql\nu2.sql\nu3.sql\n");
    write(QStringLiteral("SQLUpdate/u1.sql"), "create table u1 (x int);");
    // The table is created before the select fails, so a u2 left behind would show up below.
    write(QStringLiteral("SQLUpdate/u2.sql"), "create table u2 (x int); select * from nincs_ilyen_tabla;");
    write(QStringLiteral("SQLUpdate/u3.sql"), "create table u3 (x int);");
    {
        SchemaMaintenance m(conn(), exePath);
        EXPECT_EQ(m.RunUpdateScripts(QStringLiteral("1.0"), QString()), Result::Failed);
        EXPECT_EQ(m.failedScript(), QStringLiteral("u2.sql"));
    }
    // u1.sql was recorded as soon as it succeeded, before u2.sql failed. The owner version stays
    // at 0.9, and that difference is what makes the next run try again.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("u1.sql")});
    EXPECT_FALSE(tableExists("u2"));
    EXPECT_FALSE(tableExists("u3"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select verzio from tulajdonos")).toString(), QStringLiteral("0.9"));

    // With the script mended, the second run goes on from u2.sql. Running u1.sql again would fail
    // because its table exists, so Done also shows that it was skipped.
    write(QStringLiteral("SQLUpdate/u2.sql"), "create table u2 (x int);");
    SchemaMaintenance again(conn(), exePath);
    EXPECT_EQ(again.RunUpdateScripts(QStringLiteral("1.0"), QString()), Result::Done);
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("u1.sql"), QStringLiteral("u2.sql"), QStringLiteral("u3.sql")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("select verzio from tulajdonos")).toString(), QStringLiteral("1.0"));
}

TEST_F(SchemaTest, SecondWorkstationWaitsForTheFirstOnesMaintenance)
{
    write(QStringLiteral("SQL/Create.ini"), "t_a:t_a.sql\n");
    write(QStringLiteral("SQL/t_a.sql"), "create table t_a (x int);");

    // PostgreSQL advisory locks belong to a session, and a session can take its own lock again
    // without waiting. The other workstation therefore needs a connection of its own.
    db::Connection other;
    other.open(database().params());
    other.scalar(QStringLiteral("select pg_advisory_lock($1)"), {core::SchemaLockKey});

    SchemaMaintenance::RunResult result;
    // The worker uses conn() until it is joined, so the main thread has to ask through the other
    // connection meanwhile. The result may be read only after the join.
    std::thread worker([&] { result = SchemaMaintenance(conn(), exePath).run(QStringLiteral("1.0"), QString()); });
    // While the other workstation holds the lock, nothing is created.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(SchemaMaintenance(other, exePath).TableExists(QStringLiteral("t_a")));
    // The unlock has to come before the join, or the worker would wait for the lock and the test
    // for the worker.
    other.scalar(QStringLiteral("select pg_advisory_unlock($1)"), {core::SchemaLockKey});
    worker.join();
    EXPECT_EQ(result.tables, Result::Done);
    EXPECT_TRUE(tableExists("t_a"));
}

} // namespace
