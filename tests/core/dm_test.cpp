/*
 * These tests start core::App the way the program does, on a database whose public schema has just
 * been emptied, and check what createDataModule builds, updates, reports or leaves alone. Each one
 * works in a temporary program folder holding copies of the SQL scripts and a zelvonet.ini, which
 * carries the connection settings to the App. Another App on the same ExePath plays the next
 * program start. The suite's own connection prepares and inspects the database from outside, while
 * the script records the dialogs shown.
 */
#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "platform/os/printers.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Copies the installed SQL folders into a program folder of the test's own
// and writes a zelvonet.ini that points at the suite's database.
class DataModuleTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // Paths are formed by plain concatenation with ExePath, so it has to end in a slash.
        app.settings.ExePath = dir.path() + QLatin1Char('/');
        const QString installed = QCoreApplication::applicationDirPath();
        for (const char* sub : {"SQL", "SQLUpdate"}) {
            QDir src(installed + QLatin1Char('/') + QLatin1String(sub));
            ASSERT_TRUE(src.exists()) << "install files are copied beside the test programs";
            QDir(dir.path()).mkpath(QLatin1String(sub));
            // The tests work on copies because one of them appends to update.ini and adds a
            // script; the installed files stay as they were for the others.
            for (const QString& f : src.entryList(QDir::Files))
                QFile::copy(src.filePath(f), dir.path() + QLatin1Char('/') + QLatin1String(sub) + QLatin1Char('/') + f);
        }
        // Removes the tables left by earlier tests, so that the first createDataModule meets an
        // empty database. Roles belong to the whole server and survive this.
        conn().executeScript(QStringLiteral("drop schema public cascade; create schema public;"));
        writeIni(database().params().port);
    }
    // The settings file keeps at most 30 characters of the password, so the
    // client logs in with a role of its own rather than the server's admin.
    static constexpr const char* Role = "zelvo_dm_teszt";
    // Twelve characters, so the limit of thirty does not cut it.
    static constexpr const char* RolePassword = "rovid-jelszo";
    // The port comes in as text, so that a test can also write one that is not a number. Calling
    // this again replaces the whole file, but the role is created only when it is missing, and an
    // existing one keeps whatever rights it has at that time.
    void writeIni(const QString& port)
    {
        conn().executeScript(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
            "CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'; END IF; END $$;").arg(QLatin1String(Role), QLatin1String(RolePassword)));
        db::ConnectionParams p = database().params();
        p.user = QLatin1String(Role);
        p.password = QLatin1String(RolePassword);
        QFile f(app.settings.ExePath + QStringLiteral("zelvonet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Passing all five values to one arg call fills the places in a single pass, so a percent
        // sign inside a value is not taken for a place marker.
        f.write(QStringLiteral("[Network]\nHost=%1\nPort=%2\nDataBase=%3\nUser=%4\nPassword=%5\n")
                    .arg(p.host, port, p.database, p.user, p.password).toUtf8());
    }
    // A matching table yields the value 1, and no row yields an invalid QVariant, so validity
    // alone answers the question.
    bool tableExists(const char* name)
    {
        return conn().scalar(QStringLiteral("select 1 from information_schema.tables where table_schema='public' "
                                            "and table_name=$1"), {QString::fromUtf8(name)}).isValid();
    }

    QTemporaryDir dir;
    core::App app;
    // A fixed printer list keeps the tests independent of the printers installed on the machine.
    // It is declared before the scope that points to it and so outlives it.
    os::FixedPrinterProvider printers{{{QStringLiteral("PDF"), true}}};
    os::ScopedPrinterProvider printerScope{&printers};
    ui::Script script;
    ui::ScriptScope scriptScope{script};
};

TEST_F(DataModuleTest, EmptyDatabaseIsBuiltFromTheInstalledScripts)
{
    // The recorded dialog texts are added to the failure output, since they hold the reason the
    // program would have told the user.
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    for (const char* t : {"zelvo_user", "zelvo_user_group", "tulajdonos", "verzio", "downserver"})
        EXPECT_TRUE(tableExists(t)) << t;
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(app.settings.ConnectFailed);
    EXPECT_TRUE(app.dm()->ZConnection.isOpen());

    // An up-to-date database: a second start changes nothing and says nothing.
    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    ASSERT_TRUE(second.createDataModule());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DataModuleTest, PendingUpdateScriptRunsAtStartUp)
{
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    // Gives the last check a row to look at: its version starts as 0.0 and has to be replaced
    // during the second start.
    conn().exec(QStringLiteral("insert into tulajdonos (nev, verzio) values ('Rendelő', '0.0')"));
    QFile list(app.settings.ExePath + QStringLiteral("SQLUpdate/update.ini"));
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write("teszt_frissites.sql\n");
    // Closing flushes the appended name to disk; the second App reads the file by itself and could
    // miss buffered text. The same goes for the script below.
    list.close();
    QFile script1(app.settings.ExePath + QStringLiteral("SQLUpdate/teszt_frissites.sql"));
    ASSERT_TRUE(script1.open(QIODevice::WriteOnly));
    script1.write("alter table downserver add column teszt_oszlop integer;");
    script1.close();

    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    ASSERT_TRUE(second.createDataModule());
    EXPECT_TRUE(conn().scalar(QStringLiteral("select 1 from information_schema.columns where table_name='downserver' "
                                             "and column_name='teszt_oszlop'")).isValid());
    // The stored version is the program's version text without its first four characters and
    // surrounding blanks.
    EXPECT_EQ(conn().scalar(QStringLiteral("select verzio from tulajdonos")).toString(),
              core::GetVersionText().mid(4).trimmed());
}

TEST_F(DataModuleTest, NoMaintenanceWhileSomeoneIsLoggedIn)
{
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    // The user row takes its group key from the group just inserted and has login set, which marks
    // someone as logged in. Dropping downserver then leaves a gap that a start with maintenance
    // would fill, as the first test shows.
    conn().executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, login) "
        "select user_group_kod, 'a', 'x', 'A', 'admin', true, true from zelvo_user_group;"
        "drop table downserver;"));
    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    // The start itself still succeeds; only the rebuilding of the missing table is held back.
    ASSERT_TRUE(second.createDataModule());
    EXPECT_FALSE(tableExists("downserver"));
}

TEST_F(DataModuleTest, ConnectionFailureEndsWithTheMessage)
{
    // One port is a proper number on which no database is expected to answer, the other is not a
    // number at all. Both have to end in the same message.
    const struct { const char* port; } cases[] = {{"1"}, {"nem szám"}};
    for (const auto& c : cases) {
        writeIni(QString::fromUtf8(c.port));
        core::App failing;
        failing.settings.ExePath = app.settings.ExePath;
        script.clear();
        EXPECT_FALSE(failing.createDataModule()) << c.port;
        EXPECT_TRUE(failing.settings.ConnectFailed);
        // Fatal on purpose, because first() on the next line needs an entry to read.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().first().text,
                  QStringLiteral("Mivel nem sikerült az adatbázishoz csatlakozni a program leáll!"));
    }
}

TEST_F(DataModuleTest, DatabaseRefusalDuringTheUpkeepEndsWithTheMessage)
{
    // Errors of the server after a good connection: the users table of
    // another shape (its login query fails), a schema the role may not use.
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    // spoil and repair form a pair, and both run on the suite's connection, which does not depend
    // on the rights of the client's role.
    struct Case {
        const char* name;
        QString spoil;
        QString repair;
        const char* reason;   // in the message
    };
    const QString role = QLatin1String(Role);
    const Case cases[] = {
        {"users table of another shape", QStringLiteral("alter table zelvo_user rename column login to login_regi"),
         QStringLiteral("alter table zelvo_user rename column login_regi to login"), "login"},
        // The client's role as the ordinary owner of its tables, without the
        // use of the schema (what a restore by the superuser used to leave).
        {"no right on the schema",
         QStringLiteral("alter role %1 nosuperuser; alter schema public owner to current_user; "
                        "revoke all on schema public from public; revoke all on schema public from %1;").arg(role),
         QStringLiteral("alter role %1 superuser; grant all on schema public to public;").arg(role), "zelvo_user"},
    };
    // A fresh App is used for each case, as the one above has already connected and finished its
    // upkeep.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().executeScript(c.spoil);
        core::App failing;
        failing.settings.ExePath = app.settings.ExePath;
        script.clear();
        // Starts as true so that an exception, which would skip the assignment, also fails the
        // check for false.
        bool created = true;
        EXPECT_NO_THROW(created = failing.createDataModule());
        EXPECT_FALSE(created);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown().first().text.startsWith(QStringLiteral("Az adatbázis ellenőrzése nem sikerült:")))
            << script.shown().first().text.toStdString();
        // The message has to pass on the server's own reason: the missing login column in the
        // first case, the table that cannot be reached in the second.
        EXPECT_TRUE(script.shown().first().text.contains(QString::fromUtf8(c.reason)));
        // Needed beyond this test too: the role outlives the schema and writeIni does not alter an
        // existing one, so a role left without superuser would reach the tests that follow.
        conn().executeScript(c.repair);
    }
}

TEST_F(DataModuleTest, AuditColumnsAreStampedByState)
{
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    core::TDM& dm = *app.dm();
    app.settings.LoginName = QStringLiteral("b");
    conn().executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser) "
        "select user_group_kod, 'b', 'x', 'B', 'rendelo', false from zelvo_user_group;"));
    // Opened after the insert, so that the new user is among its rows. The cursor is then put on
    // that user, whose group the stamped row is expected to carry.
    dm.ZQueryUser.open();
    ASSERT_TRUE(dm.ZQueryUser.locate(QStringLiteral("felhasznalo"), QStringLiteral("B"), db::LocateMode::CaseInsensitive));

    db::Query q(&dm.ZConnection);
    q.setSql(QStringLiteral("SELECT *\nFROM downserver"));
    q.updateTable = QStringLiteral("downserver");
    q.keyField = QStringLiteral("downserver_kod");
    // The query belongs to the test, so the data module's handler has to be attached by hand. It
    // must be in place before the first post, as it fills the columns just before the row is sent.
    q.beforePost = [&dm](db::DataSet& ds) { dm.ZQueryBeforePost(ds); };
    q.open();
    q.insert();
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("c_userid")).asString(), QStringLiteral("b"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("c_date")).asDate(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("group_name")).asString(), QStringLiteral("rendelo"));
    // An insert fills only the c_ columns and the group. The m_ columns stay null until the row is
    // edited and posted again.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("m_userid")).isNull());

    q.edit();
    q.fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("x"));
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("m_userid")).asString(), QStringLiteral("b"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("m_time")).asString().isEmpty());
}

TEST_F(DataModuleTest, ShutdownWritesSettingsAndClearsTheLoginFlag)
{
    ASSERT_TRUE(app.createDataModule()) << qPrintable(script.texts().join(QLatin1Char('|')));
    conn().executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, login) "
        "select user_group_kod, 'Admin', 'x', 'A', 'admin', true, true from zelvo_user_group;"));
    // Differs from the stored 'Admin' in letter case, so the flag is cleared only if the user is
    // matched without regard to case.
    app.settings.LoginName = QStringLiteral("admin");
    // Queued before the window closes, because the backup question comes up during the close.
    // Answering No keeps a backup from being made.
    script.answerNext(ui::Dialogs::No);
    {
        // The inner block destroys the main window before the checks, so they see the state after
        // the whole shutdown.
        core::TFormFomenu main(app);
        main.close();
    }
    ASSERT_FALSE(script.shown().isEmpty());
    EXPECT_EQ(script.shown().first().text, QStringLiteral("Legyen biztonsági mentés?"));
    EXPECT_EQ(script.shown().first().caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    // Asked on the suite's connection, since the program's own is expected to be closed by now.
    // The table holds this one user, so no condition is needed.
    EXPECT_FALSE(conn().scalar(QStringLiteral("select login from zelvo_user")).toBool());
    EXPECT_FALSE(app.dm()->ZConnection.isOpen());
    QFile ini(app.settings.ExePath + QStringLiteral("zelvonet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The file written by the fixture has no LastUser entry, so finding it shows that the settings
    // were saved on the way out.
    EXPECT_TRUE(ini.readAll().contains("LastUser=admin"));
}

} // namespace
