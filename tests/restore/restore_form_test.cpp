#include "restore/form_restore.h"

#include "core/app.h"
#include "core/dm.h"

#include "platform/db/connection.h"
#include "platform/os/process_launcher.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using testsupport::TestDatabase;

QString binFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

// Every table of the schema with its row count and a hash of its rows, and
// every sequence with its position.
std::map<std::string, std::string> snapshot(const db::ConnectionParams& params)
{
    db::Connection c;
    c.open(params);
    std::map<std::string, std::string> result;
    const QString tables = c.scalar(QStringLiteral("SELECT string_agg(tablename, ',' ORDER BY tablename) "
                                                   "FROM pg_tables WHERE schemaname = 'public'"))
                               .toString();
    for (const QString& table : tables.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        result[table.toStdString()] = c.scalar(QStringLiteral("SELECT count(*) || ':' || coalesce(md5(string_agg(t::text, '|' "
                                                "ORDER BY t::text)), '') FROM public.%1 t")
                                     .arg(db::Connection::quoteIdentifier(table)))
                            .toString()
                            .toStdString();
    }
    result["(sequences)"] =
        c.scalar(QStringLiteral("SELECT string_agg(sequencename || '=' || coalesce(last_value::text, '-'), ',' "
                                "ORDER BY sequencename) FROM pg_sequences WHERE schemaname = 'public'"))
            .toString()
            .toStdString();
    return result;
}

// A closed connection leaves the server a moment later; the restore refuses
// while any other session is there.
void waitUntilNobodyIsConnected(const QString& database)
{
    db::Connection admin;
    admin.open(testsupport::serverParams(QStringLiteral("postgres")));
    QElapsedTimer timer;
    timer.start();
    while (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1"), {database})
               .toInt()
           > 0) {
        ASSERT_LT(timer.elapsed(), 10000) << "sessions stay connected to " << database.toStdString();
        QThread::msleep(20);
    }
}

os::ProcessLauncher::Result run(const QString& program, const QStringList& arguments,
                                const QString& password = qEnvironmentVariable("PGPASSWORD"))
{
    os::ProcessLauncher launcher;
    launcher.addEnvironment(QStringLiteral("PGPASSWORD"), password);
    return launcher.run(program, arguments);
}

// A backup as the client makes it: its backup script when it is installed
// beside the tests, otherwise the same pg_dump call.
void makeBackup(const db::ConnectionParams& p, const QString& format, const QString& file)
{
    const QString script = binFolder() + QStringLiteral("backup_system/9.2/backup.sh");
    const auto result =
        QFileInfo(script).isExecutable()
            ? run(script, {p.host, p.port, p.user, p.database, format, file}, p.password)
            : run(QStringLiteral("pg_dump"),
                  {QStringLiteral("--no-password"), QStringLiteral("--host=") + p.host,
                   QStringLiteral("--port=") + p.port, QStringLiteral("--username=") + p.user,
                   QStringLiteral("--format=") + format, QStringLiteral("--file=") + file,
                   QStringLiteral("--dbname=") + p.database},
                  p.password);
    ASSERT_TRUE(result.succeeded()) << result.output.toStdString();
}

void fillRows(db::Connection& c, int employers)
{
    c.executeScript(QStringLiteral(
        "INSERT INTO partner (nev) SELECT 'Munkáltató ' || g FROM generate_series(1, %1) g;\n"
        "INSERT INTO telephely (telephely_pkod, nev) SELECT partner_kod, 'Telephely ' || partner_kod "
        "  FROM partner WHERE partner_kod <> 999999999;\n"
        "INSERT INTO dolgozo (dolgozo_pkod, dolgozo_tkod, nev) SELECT telephely_pkod, telephely_kod, "
        "  'Dolgozó ' || g FROM telephely, generate_series(1, 40) g;\n"
        "INSERT INTO dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam) "
        "  SELECT dolgozo_pkod, dolgozo_tkod, dolgozo_kod, '20260101/' || dolgozo_kod FROM dolgozo;\n")
                          .arg(employers));
}

// The tool folder: zelvonet.ini, pgpass.conf and backup_system/9.1/restore.sh.
class ToolFolder {
public:
    ToolFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

    void writeSettings(const db::ConnectionParams& p, const QString& port = {}, const QString& defaultPgPass = {})
    {
        QByteArray text = "[Network]\nHost=" + p.host.toUtf8() + "\nPort=" + (port.isEmpty() ? p.port : port).toUtf8()
                          + "\nProtocol=postgresql-8\nDataBase=" + p.database.toUtf8() + "\nUser=\nPassword=\n";
        if (!defaultPgPass.isEmpty())
            text += "[Restore]\nPgPass=" + defaultPgPass.toUtf8() + "\n";
        write(QStringLiteral("zelvonet.ini"), text);
    }
    void writePgPass(const QString& user, const QString& password,
                     QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        write(QStringLiteral("pgpass.conf"), "otherhost:1:*:" + user.toUtf8() + ":" + password.toUtf8() + "\n",
              permissions);
    }
    void removePgPass() { QFile::remove(path() + QStringLiteral("pgpass.conf")); }

    QString scriptPath() const { return restore::TFormRestore::restoreScriptPath(path()); }
    void installRealScript()
    {
        QDir().mkpath(QFileInfo(scriptPath()).absolutePath());
        QFile::remove(scriptPath());
        ASSERT_TRUE(QFile::copy(binFolder() + QStringLiteral("backup_system/9.1/restore.sh"), scriptPath()));
        QFile::setPermissions(scriptPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void installScript(const QByteArray& body, bool executable = true)
    {
        QDir().mkpath(QFileInfo(scriptPath()).absolutePath());
        write(QStringLiteral("backup_system/9.1/restore.sh"), "#!/bin/sh\n" + body + "\n",
              executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                         : QFile::ReadOwner | QFile::WriteOwner);
    }

    void write(const QString& name, const QByteArray& text,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile file(path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        file.setPermissions(permissions);
    }

private:
    QTemporaryDir m_dir;
};

// Drives the window as a user would: choose the file, press the button;
// returns the messages shown. whileRunning is asked every 50 ms during the
// restore until it returns true.
QStringList restoreThroughWindow(const QString& toolFolder, const QString& backupFile,
                                 const std::function<bool(restore::TFormRestore&)>& whileRunning = {})
{
    ui::Script script;
    ui::ScriptScope scope(script);
    restore::TFormRestore form(toolFolder);
    form.show();
    if (!backupFile.isEmpty()) {
        script.answerNextFile(backupFile);
        form.ButtonFile->click();
        EXPECT_EQ(form.BackupFileName(), backupFile);
        EXPECT_EQ(form.LabelFile->toolTip(), backupFile);
    }
    script.clear();
    QTimer poll;
    if (whileRunning) {
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            if (whileRunning(form))
                poll.stop();
        });
        poll.start(50);
    }
    form.ButtonRestore->click();
    EXPECT_FALSE(form.Busy());
    form.close();
    return script.texts();
}

class RestoreFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        database = std::make_unique<TestDatabase>();
        params = database->params();
        tool.writeSettings(params);
        tool.writePgPass(params.user, params.password);
        tool.installRealScript();
    }

    QString file(const QString& name) const { return work.filePath(name); }

    void fill(int employers)
    {
        db::Connection c;
        c.open(params);
        fillRows(c, employers);
    }
    void exec(const QString& sql)
    {
        db::Connection c;
        c.open(params);
        c.executeScript(sql);
    }
    void closeSessions() { waitUntilNobodyIsConnected(params.database); }

    QTemporaryDir work;
    std::unique_ptr<TestDatabase> database;
    db::ConnectionParams params;
    ToolFolder tool;
};

TEST_F(RestoreFormTest, BackupOfEitherFormatRestoresEveryRowAndSequence)
{
    fill(30);
    const auto backedUp = snapshot(params);
    ASSERT_GE(backedUp.size(), 10u);
    ASSERT_TRUE(backedUp.at("dolgozo").rfind("1200:", 0) == 0);
    auto backupOf = [&](const char* format) {
        return file(QStringLiteral("ZelvoNet_2026_12_17_10_00_00_%1.backup").arg(QLatin1String(format)));
    };
    for (const char* format : {"c", "t"})
        makeBackup(params, QString::fromLatin1(format), backupOf(format));
    for (const char* format : {"c", "t"}) {
        SCOPED_TRACE(format);
        const QString backup = backupOf(format);

        // Work goes on after the backup: rows added, a table dropped.
        exec(QStringLiteral("INSERT INTO partner (nev) VALUES ('Új munkáltató');\n"
                            "INSERT INTO dolgozo (dolgozo_pkod, dolgozo_tkod, nev) SELECT dolgozo_pkod, dolgozo_tkod, "
                            "  'Új dolgozó' FROM dolgozo LIMIT 5;\n"
                            "UPDATE dolgozo SET nev = 'Átnevezett' WHERE dolgozo_kod = 1;\n"
                            "DROP TABLE naptar CASCADE;"));
        ASSERT_NE(snapshot(params), backedUp);

        // The tar run takes its login from the tool's own setting.
        if (QByteArray(format) == "t") {
            tool.removePgPass();
            tool.writeSettings(params, {}, QStringLiteral("*:*:*:%1:%2").arg(params.user, params.password));
        }
        closeSessions();
        EXPECT_EQ(restoreThroughWindow(tool.path(), backup),
                  QStringList{QStringLiteral("A visszaállítás sikeres!")});
        EXPECT_EQ(snapshot(params), backedUp);
        // The next key follows the restored rows.
        db::Connection c;
        c.open(params);
        EXPECT_TRUE(c.scalar(QStringLiteral("SELECT last_value = (SELECT max(dolgozo_kod) FROM dolgozo) "
                                            "FROM pg_sequences WHERE sequencename = 'dolgozo_dolgozo_kod_seq'"))
                        .toBool());
    }
}

TEST_F(RestoreFormTest, EveryRefusedOrFailedRestoreLeavesTheDatabaseUnchanged)
{
    fill(10);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("c"), good);
    // Half an archive: its table of contents still reads.
    const QString half = file(QStringLiteral("half.backup"));
    {
        QFile in(good), out(half);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    const QString empty = file(QStringLiteral("empty.backup"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = file(QStringLiteral("text.backup"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ez nem mentés, csak egy szöveges fájl.\n");
    }
    const QString role = QStringLiteral("zr_owner_%1").arg(QCoreApplication::applicationPid());

    const QString unreadable = QStringLiteral("A mentési állomány nem olvasható");
    const QString failed = QStringLiteral("A visszaállítás sikertelen!");
    struct Case {
        const char* name;
        std::function<QString()> prepare;  // returns the file to restore ("" for none)
        QString message;                   // the start of the one message shown
    };
    const std::vector<Case> cases = {
        {"no file", [] { return QString(); }, QStringLiteral("Nincsen beállítva állomány!")},
        {"empty file", [&] { return empty; }, unreadable},
        {"text file", [&] { return text; }, unreadable},
        {"archive cut in half", [&] { return half; }, unreadable},
        {"object refused inside the transaction",
         [&] {
             // A table owned by a role that is gone by the time of the restore.
             const QString owned = file(QStringLiteral("owned.backup"));
             exec(QStringLiteral("CREATE ROLE %1; CREATE TABLE gone_owner (x int); INSERT INTO gone_owner "
                                 "VALUES (1); ALTER TABLE gone_owner OWNER TO %1;").arg(role));
             makeBackup(params, QStringLiteral("c"), owned);
             exec(QStringLiteral("DROP TABLE gone_owner; DROP ROLE %1;").arg(role));
             return owned;
         },
         QStringLiteral("Hibakód: 3")},
        {"port not a number",
         [&] {
             tool.writeSettings(params, QStringLiteral("54x"));
             return good;
         },
         QStringLiteral("A ZELVONET.INI fájl [Network] szakaszában a port (\"54x\")")},
        {"port out of range",
         [&] {
             tool.writeSettings(params, QStringLiteral("65536"));
             return good;
         },
         QStringLiteral("A ZELVONET.INI fájl [Network] szakaszában a port (\"65536\")")},
        {"wrong credentials",
         [&] {
             tool.writePgPass(QStringLiteral("zr_nobody"), QStringLiteral("wrong"));
             return good;
         },
         QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz")},
        {"password file others can read",
         [&] {
             tool.writePgPass(params.user, params.password,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
             return good;
         },
         QStringLiteral("A pgpass.conf fájlt a tulajdonosán kívül mások is olvashatják")},
        {"no password file and no setting",
         [&] {
             tool.removePgPass();
             return good;
         },
         QStringLiteral("Nincs megadva felhasználó és jelszó")},
        {"restore script missing",
         [&] {
             QFile::remove(tool.scriptPath());
             return good;
         },
         failed},
        {"restore script not executable",
         [&] {
             tool.installScript("exit 0", false);
             return good;
         },
         failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool.writeSettings(params);
        tool.writePgPass(params.user, params.password);
        tool.installRealScript();
        const QString backup = c.prepare();
        const auto before = snapshot(params);
        closeSessions();
        const QStringList shown = restoreThroughWindow(tool.path(), backup);
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.first().startsWith(c.message)) << shown.first().toStdString();
        if (c.message == unreadable) {
            EXPECT_TRUE(shown.first().contains(QStringLiteral("Az adatbázis nem változott.")));
        }
        EXPECT_EQ(snapshot(params), before);
    }

    // The script itself, given the half archive, changes nothing either.
    const auto before = snapshot(params);
    closeSessions();
    const auto direct = run(tool.scriptPath(), {params.host, params.port, params.user, params.database, half});
    EXPECT_NE(direct.status == os::ProcessLauncher::Result::Finished ? direct.exitCode : -1, 0)
        << direct.output.toStdString();
    EXPECT_EQ(snapshot(params), before);
}

TEST_F(RestoreFormTest, AnotherSessionOnTheDatabaseStopsTheRestore)
{
    fill(2);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("t"), good);
    exec(QStringLiteral("INSERT INTO partner (nev) VALUES ('Később')"));
    const auto before = snapshot(params);
    closeSessions();
    db::Connection workstation;
    workstation.open(params);
    const QStringList shown = restoreThroughWindow(tool.path(), good);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Az adatbázishoz még 1 másik kapcsolat csatlakozik")))
        << shown.first().toStdString();
    workstation.close();
    EXPECT_EQ(snapshot(params), before);
}

TEST_F(RestoreFormTest, OtherSessionsAreCountedOnEveryShapeOfTheActivityView)
{
    // Older servers, stood in for by a view of their shape in a schema ahead
    // of pg_catalog: "pid" without backend_type (9.2 to 9.6), "procpid" and
    // "current_query" (9.1). Each lists an autovacuum worker of this
    // database, which is no client.
    struct Case {
        const char* name;
        const char* view;   // empty: the server's own
    };
    const Case cases[] = {
        {"10 and later", ""},
        {"9.2 to 9.6",
         "SELECT datid, datname, pid, usename, query FROM pg_catalog.pg_stat_activity "
         "WHERE backend_type = 'client backend' UNION ALL "
         "SELECT NULL::oid, current_database(), -1, NULL::name, 'autovacuum: VACUUM public.partner'"},
        {"9.1",
         "SELECT datid, datname, pid AS procpid, usename, query AS current_query FROM pg_catalog.pg_stat_activity "
         "WHERE backend_type = 'client backend' UNION ALL "
         "SELECT NULL::oid, current_database(), -1, NULL::name, 'autovacuum: ANALYZE public.dolgozo'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP SCHEMA IF EXISTS zr_regi CASCADE; CREATE SCHEMA zr_regi;"));
        if (*c.view)
            exec(QStringLiteral("CREATE VIEW zr_regi.pg_stat_activity AS ") + QString::fromUtf8(c.view));
        closeSessions();
        db::Connection session;
        session.open(params);
        session.exec(QStringLiteral("SET search_path = zr_regi, pg_catalog, public"));
        EXPECT_EQ(restore::OtherSessions(session), 0);
        db::Connection workstation;
        workstation.open(params);
        EXPECT_EQ(restore::OtherSessions(session), 1);
    }
    exec(QStringLiteral("DROP SCHEMA zr_regi CASCADE;"));
}

TEST_F(RestoreFormTest, PasswordFileAndSettingsAreReadAgainAtEachPress)
{
    fill(1);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("c"), good);
    tool.removePgPass();
    tool.writeSettings(params, QStringLiteral("1"));
    closeSessions();

    ui::Script script;
    ui::ScriptScope scope(script);
    restore::TFormRestore form(tool.path());
    form.show();
    script.answerNextFile(good);
    form.ButtonFile->click();
    script.clear();
    form.ButtonRestore->click();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().first().startsWith(QStringLiteral("Nincs megadva felhasználó és jelszó")));

    // Both files put right while the window stays open.
    tool.writePgPass(params.user, params.password);
    tool.writeSettings(params);
    script.clear();
    form.ButtonRestore->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A visszaállítás sikeres!")});
    form.close();
}

TEST_F(RestoreFormTest, RestoredByTheSuperuserTheClientStartsAsItsOwnRole)
{
    // As an installation sets it up: the client's own role owns the database
    // and its objects; the schema public is the server's default one.
    const QString role = QStringLiteral("zr_kliens_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("kliens-jelszo");
    exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD '%2';").arg(role, password));
    exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2;").arg(params.database, role));
    exec(QStringLiteral(
             "DO $$ DECLARE r record; BEGIN "
             "FOR r IN SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
             "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p') LOOP "
             "EXECUTE format('ALTER TABLE public.%I OWNER TO %2', r.relname); END LOOP; "
             "FOR r IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
             "WHERE n.nspname = 'public' AND c.relkind = 'S' LOOP "
             "BEGIN EXECUTE format('ALTER SEQUENCE public.%I OWNER TO %2', r.relname); "
             "EXCEPTION WHEN others THEN NULL; END; END LOOP; END $$;")
             .replace(QStringLiteral("%2"), role));
    fill(3);
    auto schemaRights = [&] {
        db::Connection c;
        c.open(params);
        return c.scalar(QStringLiteral("SELECT pg_get_userbyid(nspowner) || ':' || coalesce(nspacl::text, '') || ':' "
                                       "|| has_schema_privilege($1, 'public', 'USAGE') || "
                                       "has_schema_privilege($1, 'public', 'CREATE') FROM pg_namespace "
                                       "WHERE nspname = 'public'"),
                        {role})
            .toString();
    };
    const QString before = schemaRights();
    ASSERT_TRUE(before.endsWith(QStringLiteral(":truetrue"))) << before.toStdString();
    const QString backup = file(QStringLiteral("ZelvoNet_2026_12_18_08_00_00.backup"));
    makeBackup(params, QStringLiteral("c"), backup);
    exec(QStringLiteral("INSERT INTO partner (nev) VALUES ('A mentés után')"));

    // The restore logs in as the database superuser (the test server's own).
    closeSessions();
    EXPECT_EQ(restoreThroughWindow(tool.path(), backup), QStringList{QStringLiteral("A visszaállítás sikeres!")});
    EXPECT_EQ(schemaRights().toStdString(), before.toStdString());

    // The client's start as its own role: the schema upkeep and its queries.
    QTemporaryDir program;
    const QString exe = program.path() + QLatin1Char('/');
    for (const char* sub : {"SQL", "SQLUpdate"}) {
        QDir src(binFolder() + QLatin1String(sub));
        ASSERT_TRUE(src.exists()) << "install files are copied beside the test programs";
        QDir(program.path()).mkpath(QLatin1String(sub));
        for (const QString& f : src.entryList(QDir::Files))
            QFile::copy(src.filePath(f), exe + QLatin1String(sub) + QLatin1Char('/') + f);
    }
    {
        QFile ini(exe + QStringLiteral("zelvonet.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Network]\nHost=%1\nPort=%2\nDataBase=%3\nUser=%4\nPassword=%5\n")
                      .arg(params.host, params.port, params.database, role, password)
                      .toUtf8());
    }
    ui::Script script;
    ui::ScriptScope scope(script);
    {
        core::App client;
        client.settings.ExePath = exe;
        bool started = false;
        EXPECT_NO_THROW(started = client.createDataModule());
        EXPECT_TRUE(started) << script.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(client.dm()->ZConnection.isOpen());
        db::Connection& c = client.dm()->ZConnection;
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT current_user")).toString(), role);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM partner WHERE nev = 'A mentés után'")).toInt(), 0);
        c.exec(QStringLiteral("INSERT INTO partner (nev) VALUES ('Visszaállítás után')"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM partner WHERE nev LIKE 'Munkáltató%'")).toInt(), 3);
    }
    closeSessions();
    exec(QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER;").arg(params.database));
    exec(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER; DROP OWNED BY %1;").arg(role));
    db::Connection admin;
    admin.open(testsupport::serverParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

TEST_F(RestoreFormTest, ScriptGetsFiveArgumentsAndThePasswordOnlyInItsEnvironment)
{
    fill(1);
    // A name a shell would split or run if it ever saw it as text.
    const QString odd = file(QStringLiteral("a b 'c' \"d\" $(touch pwned).backup"));
    makeBackup(params, QStringLiteral("c"), odd);
    const QString record = file(QStringLiteral("record.txt"));
    const QString codeFile = file(QStringLiteral("code.txt"));
    tool.installScript("pwd > '" + record.toUtf8() + "'\n"
                       "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record.toUtf8() + "'; done\n"
                       "printf 'PGPASSWORD=%s\\n' \"$PGPASSWORD\" >> '" + record.toUtf8() + "'\n"
                       "exit $(cat '" + codeFile.toUtf8() + "')");
    for (const auto& [code, message] : std::vector<std::pair<QByteArray, QString>>{
             {"3", QStringLiteral("Hibakód: 3")}, {"0", QStringLiteral("A visszaállítás sikeres!")}}) {
        SCOPED_TRACE(message.toStdString());
        QFile::remove(record);
        QFile f(codeFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(code);
        f.close();
        closeSessions();
        EXPECT_EQ(restoreThroughWindow(tool.path(), odd), QStringList{message});
        QFile r(record);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(r.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected = {
            QFileInfo(tool.scriptPath()).absolutePath(),
            QLatin1Char('[') + params.host + QLatin1Char(']'),
            QLatin1Char('[') + params.port + QLatin1Char(']'),
            QLatin1Char('[') + params.user + QLatin1Char(']'),
            QLatin1Char('[') + params.database + QLatin1Char(']'),
            QLatin1Char('[') + odd + QLatin1Char(']'),
            QStringLiteral("PGPASSWORD=") + params.password,
        };
        EXPECT_EQ(lines, expected);
    }
    EXPECT_FALSE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QFileInfo(tool.scriptPath()).absolutePath() + QStringLiteral("/pwned")));
}

TEST_F(RestoreFormTest, SecondPressWhileTheScriptRunsDoesNothing)
{
    fill(1);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("c"), good);
    const QString runs = file(QStringLiteral("runs.txt"));
    const QString go = file(QStringLiteral("go"));
    // The stand-in waits until the test lets it end.
    tool.installScript("echo run >> '" + runs.toUtf8() + "'\n"
                       "i=0; while [ ! -e '" + go.toUtf8() + "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                       "exit 0");
    closeSessions();
    int shownDuringRun = -1;
    const QStringList shown = restoreThroughWindow(tool.path(), good, [&](restore::TFormRestore& form) {
        if (!QFile::exists(runs))
            return false;
        EXPECT_TRUE(form.Busy());
        form.ButtonRestore->click();
        // Closing the window would hide the result of the running script.
        form.close();
        EXPECT_TRUE(form.isVisible());
        shownDuringRun = ui::Dialogs::script()->shown().size();
        QFile(go).open(QIODevice::WriteOnly);
        return true;
    });
    EXPECT_EQ(shownDuringRun, 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("A visszaállítás sikeres!")});
    QFile r(runs);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), QByteArray("run\n"));
}

TEST_F(RestoreFormTest, AnArchiveThatNoLongerMatchesItsChecksumIsRefused)
{
    fill(3);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("t"), good);
    const QString sums = good + QStringLiteral(".sha256");
    if (!QFile::exists(sums)) {
        // Made by pg_dump directly (the backup script is not installed beside the tests).
        QFile in(good), out(sums);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex() + "  good.backup\n");
    }
    // The backup script's checksum is sha256sum's, of the final file.
    {
        QFile in(good), sumFile(sums);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && sumFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(sumFile.readAll(),
                  QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex() + "  good.backup\n");
    }
    // One letter changed inside the rows: a tar archive reads on without a word.
    const QString changed = file(QStringLiteral("changed.backup"));
    {
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const qsizetype at = bytes.indexOf(QStringLiteral("Munkáltató 2").toUtf8());
        ASSERT_GE(at, 0);
        bytes[at] = 'X';
        QFile out(changed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        ASSERT_TRUE(QFile::copy(sums, changed + QStringLiteral(".sha256")));
    }
    exec(QStringLiteral("INSERT INTO partner (nev) VALUES ('Később')"));
    const auto before = snapshot(params);
    closeSessions();
    const QStringList shown = restoreThroughWindow(tool.path(), changed);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("A mentési állomány nem egyezik a mellette lévő changed.backup.sha256 fájlban "
                                            "megadott ellenőrzőösszeggel: az állomány sérült vagy megváltozott, ezért a "
                                            "visszaállítás nem indult el. Az adatbázis nem változott."));
    EXPECT_EQ(snapshot(params), before);

    // The sound archive with its checksum restores.
    closeSessions();
    EXPECT_EQ(restoreThroughWindow(tool.path(), good), QStringList{QStringLiteral("A visszaállítás sikeres!")});
    EXPECT_NE(snapshot(params), before);
}

TEST_F(RestoreFormTest, TheStopButtonEndsARestoreThatDoesNotEnd)
{
    fill(2);
    const QString good = file(QStringLiteral("good.backup"));
    makeBackup(params, QStringLiteral("t"), good);
    const auto before = snapshot(params);
    const QString started = file(QStringLiteral("started"));
    // A restore that never ends by itself; its process must be gone once stopped.
    tool.installScript("echo $$ > '" + started.toUtf8() + "'\nexec sleep 600");
    closeSessions();
    bool stopEnabledBefore = true;
    QElapsedTimer clock;
    clock.start();
    const QStringList shown = restoreThroughWindow(tool.path(), good, [&](restore::TFormRestore& form) {
        if (!QFile::exists(started))
            return false;
        EXPECT_TRUE(form.ButtonStop->isEnabled());
        form.ButtonStop->click();
        return true;
    });
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(shown, QStringList{QStringLiteral("A visszaállítás leállítva. Az adatbázis nem változott.")});
    EXPECT_EQ(snapshot(params), before);
    {
        QFile pidFile(started);
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const QByteArray pid = pidFile.readAll().trimmed();
        QElapsedTimer gone;
        gone.start();
        while (QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)) && gone.elapsed() < 5000)
            QThread::msleep(20);
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
    }
    {
        restore::TFormRestore idle(tool.path());
        stopEnabledBefore = idle.ButtonStop->isEnabled();
    }
    EXPECT_FALSE(stopEnabledBefore);
}

} // namespace
