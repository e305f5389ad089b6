// Start-up path on an up-to-date database: connecting, the schema check
// (one catalogue query, the owner's version) and the whole maintenance step
// with its advisory lock. Makes its own database from PGHOST/PGPORT/PGUSER/
// PGPASSWORD, builds it with the installed scripts and drops it at the end.
#include "core/schema.h"
#include "core/settings.h"
#include "platform/db/connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <unistd.h>

namespace {

db::ConnectionParams paramsFor(const QString& database)
{
    auto env = [](const char* name, const char* fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QString::fromUtf8(fallback) : v;
    };
    return {env("PGHOST", "localhost"), env("PGPORT", "5432"), database, env("PGUSER", "postgres"),
            qEnvironmentVariable("PGPASSWORD")};
}

QString g_database;
QString g_exePath;
const QString g_version = core::GetVersionText().mid(4).trimmed();

void BM_Connect(benchmark::State& state)
{
    for (auto _ : state) {
        db::Connection c;
        c.open(paramsFor(g_database));
        benchmark::DoNotOptimize(c.isOpen());
    }
}
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond);

void BM_ExistingTables(benchmark::State& state)
{
    db::Connection c;
    c.open(paramsFor(g_database));
    core::SchemaMaintenance m(c, g_exePath);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.existingTables().size());
}
BENCHMARK(BM_ExistingTables)->Unit(benchmark::kMicrosecond);

void BM_MaintenanceUpToDate(benchmark::State& state)
{
    db::Connection c;
    c.open(paramsFor(g_database));
    for (auto _ : state) {
        core::SchemaMaintenance m(c, g_exePath);
        benchmark::DoNotOptimize(m.run(g_version, QString()).tables);
    }
}
BENCHMARK(BM_MaintenanceUpToDate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_exePath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    g_database = QStringLiteral("zb_start_%1").arg(qint64(::getpid()));
    db::Connection admin;
    admin.open(paramsFor(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("create database %1").arg(g_database));
    {
        db::Connection c;
        c.open(paramsFor(g_database));
        core::SchemaMaintenance(c, g_exePath).run(g_version, QString());
        c.exec(QStringLiteral("insert into tulajdonos (nev, verzio) values ('-', $1)"), {g_version});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    admin.exec(QStringLiteral("drop database %1 with (force)").arg(g_database));
    return 0;
}
