// What every database benchmark needs around its measured work: the server
// address from PGHOST/PGPORT/PGUSER/PGPASSWORD, a database of its own that
// is made fresh for the run and dropped at the end, and the client's tables
// built in it from the SQL folder installed beside the program.
#pragma once
#include "core/app.h"
#include "core/dm.h"
#include "core/schema.h"
#include "platform/ui/dialogs.h"

#include <benchmark/benchmark.h>
#include "platform/db/connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>
#include <memory>
#include <unistd.h>

namespace bench {

// The smoke run of the test command (ZELVO_BENCH_SMOKE=1): every benchmark
// once, on a few rows, so that a benchmark that no longer runs fails the
// tests. The figures of such a run mean nothing.
inline bool Smoke()
{
    static const bool on = qEnvironmentVariableIntValue("ZELVO_BENCH_SMOKE") != 0;
    return on;
}

// A size of the generated data: `full` in a measuring run, `smoke` in the smoke run.
inline int Scaled(int full, int smoke)
{
    return Smoke() ? smoke : full;
}

// The minimum time of a benchmark that runs for a time: in the smoke run a
// millisecond, which one iteration of any of them exceeds.
inline double SmokeMinTime(double full)
{
    return Smoke() ? 0.001 : full;
}

// Applied last to every benchmark with a fixed or the default number of
// iterations (the library refuses an iteration count beside a minimum time):
// one iteration in the smoke run.
inline void SmokeOnce(benchmark::internal::Benchmark* b)
{
    if (Smoke())
        b->Iterations(1);
}

inline db::ConnectionParams paramsFor(const QString& database)
{
    auto env = [](const char* name, const char* fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QString::fromUtf8(fallback) : v;
    };
    db::ConnectionParams p;
    p.host = env("PGHOST", "localhost");
    p.port = env("PGPORT", "5432");
    p.user = env("PGUSER", "postgres");
    p.password = qEnvironmentVariable("PGPASSWORD");
    p.database = database;
    return p;
}

// The folder SchemaMaintenance reads SQL/ and SQLUpdate/ from, as the client passes it.
inline QString scriptFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Throws unless a schema step finished; a missing list leaves no failure
// text behind, so that case names the folder it looked in.
inline void requireSchemaDone(const core::SchemaMaintenance& schema, core::SchemaMaintenance::Result result)
{
    using Result = core::SchemaMaintenance::Result;
    if (result == Result::Done)
        return;
    throw db::Error(result == Result::MissingList
                        ? QStringLiteral("schema: no SQL/Create.ini in ") + scriptFolder()
                        : QStringLiteral("schema: ") + schema.failureText());
}

// The client's tables from SQL/Create.ini, as a first start would make them.
inline void createClientTables(db::Connection& c)
{
    core::SchemaMaintenance schema(c, scriptFolder());
    requireSchemaDone(schema, schema.CreateMissingTables());
}

// A database named <prefix>_<pid>, so that runs side by side (or a run next to
// the tests) never share one. Dropping is explicit: by the time static
// destructors run, the benchmarks' own connections and Qt are gone.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* prefix)
        : m_name(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(qint64(::getpid())))
    {
    }

    const QString& name() const { return m_name; }
    db::ConnectionParams params() const { return paramsFor(m_name); }

    // Replaces a leftover of the same name, creates the database and hands
    // fill a connection to it. On failure reports why on stderr, drops what
    // was made and returns false.
    bool create(const std::function<void(db::Connection&)>& fill)
    {
        try {
            db::Connection admin;
            admin.open(paramsFor(QStringLiteral("postgres")));
            const QString quoted = db::Connection::quoteIdentifier(m_name);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoted));
            db::Connection c;
            c.open(params());
            fill(c);
            return true;
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s: cannot prepare the database: %s\n",
                         qPrintable(QCoreApplication::applicationName()), qPrintable(e.message()));
            drop();
            return false;
        }
    }

    // WITH (FORCE) so that a connection a benchmark left open does not keep it alive.
    void drop()
    {
        try {
            db::Connection admin;
            admin.open(paramsFor(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(db::Connection::quoteIdentifier(m_name)));
        } catch (const db::Error& e) {
            std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_name), qPrintable(e.message()));
        }
    }

private:
    QString m_name;
};

// One form of the client shown on the scratch database, as a logged-in user
// of that database sees it; the form is made after the data module.
template <class Form>
struct FormClient {
    core::App app;
    std::unique_ptr<Form> form;

    FormClient(const ScratchDatabase& database, const QString& loginName, int limitNum)
    {
        app.settings.LoginName = loginName;
        app.settings.LimitNum = limitNum;
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database.params());
        app.setDataModule(std::move(dm));
        form = std::make_unique<Form>(app);
        form->show();
    }
};

// The main of a benchmark that shows forms: Qt offscreen, no message box
// waiting for a click, the database made before and dropped after the runs.
// `runs` (default: every benchmark) runs once the database exists.
inline int runFormBenchmarks(int argc, char** argv, ScratchDatabase& database,
                             const std::function<void(db::Connection&)>& fill, const std::string& generating,
                             const std::function<void()>& runs = [] { benchmark::RunSpecifiedBenchmarks(); })
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    ui::Script script;
    ui::ScriptScope scope(script);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "generating %s...\n", generating.c_str());
    if (!database.create(fill))
        return 1;
    runs();
    benchmark::Shutdown();
    database.drop();
    return 0;
}

// The same with one client (its forms over the database) made for all the
// runs and reachable through `current` while they run.
template <class Client>
int runClientBenchmarks(int argc, char** argv, ScratchDatabase& database,
                        const std::function<void(db::Connection&)>& fill, const std::string& generating,
                        Client*& current)
{
    return runFormBenchmarks(argc, argv, database, fill, generating, [&current] {
        Client client;
        current = &client;
        benchmark::RunSpecifiedBenchmarks();
        current = nullptr;
    });
}

} // namespace bench
