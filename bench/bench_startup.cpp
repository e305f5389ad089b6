// Start-up path on an up-to-date database: connecting, the schema check
// (one catalogue query, the owner's version) and the whole maintenance step
// with its advisory lock. Makes its own database from PGHOST/PGPORT/PGUSER/
// PGPASSWORD, builds it with the installed scripts and drops it at the end.
#include "bench_support.h"
#include "core/schema.h"
#include "core/settings.h"
#include "platform/db/connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

bench::ScratchDatabase g_database("zb_start");
QString g_exePath;
const QString g_version = core::GetVersionText().mid(4).trimmed();

void BM_Connect(benchmark::State& state)
{
    for (auto _ : state) {
        db::Connection c;
        c.open(g_database.params());
        benchmark::DoNotOptimize(c.isOpen());
    }
}
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);

void BM_ExistingTables(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    core::SchemaMaintenance m(c, g_exePath);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.existingTables().size());
}
BENCHMARK(BM_ExistingTables)->Unit(benchmark::kMicrosecond)->Apply(bench::SmokeOnce);

void BM_MaintenanceUpToDate(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        core::SchemaMaintenance m(c, g_exePath);
        benchmark::DoNotOptimize(m.run(g_version, QString()).tables);
    }
}
BENCHMARK(BM_MaintenanceUpToDate)->Unit(benchmark::kMicrosecond)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_exePath = bench::scriptFolder();
    const bool ready = g_database.create([](db::Connection& c) {
        core::SchemaMaintenance schema(c, g_exePath);
        bench::requireSchemaDone(schema, schema.run(g_version, QString()).tables);
        c.exec(QStringLiteral("insert into tulajdonos (nev, verzio) values ('-', $1)"), {g_version});
    });
    if (!ready)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_database.drop();
    return 0;
}
