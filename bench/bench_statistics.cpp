// The yearly statistics' computation on the generated dataset of the golden
// test (tests/registers/statistics_data.h):
// - at 100,000 employees (1,000 employers, a year of 10,000 visits), the
//   set-based computation against the per-row reference in the same run,
//   reported as a ratio, with the reference's number of statements;
// - at 1,000,000 employees (10,000 employers, a year of 100,000 visits and
//   200,000 care rows), the set-based computation alone.
// Makes its own databases from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops them at the end.
#include "bench_support.h"
#include "registers/statistics_calc.h"
#include "registers/statistics_data.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const statdata::Scale Medium = bench::Smoke() ? statdata::Scale{20, 300, 300, 120} : statdata::Scale{1000, 100000, 20000, 40000};
const statdata::Scale Large = bench::Smoke() ? statdata::Scale{20, 300, 300, 120} : statdata::Scale{10000, 1000000, 200000, 400000};

bench::ScratchDatabase g_medium("zbs_m");
bench::ScratchDatabase g_large("zbs_l");

using Clock = std::chrono::steady_clock;
const QDate S(2024, 1, 1), E(2024, 12, 31);

void fill(db::Connection& c, const statdata::Scale& scale)
{
    bench::createClientTables(c);
    statdata::generateStatisticsData(c, scale);
    c.executeScript(QStringLiteral("vacuum analyze"));
}

// The plans of the statements, so that a run shows how the server counts.
void printPlans(db::Connection& c, const char* scale)
{
    const QStringList plans = registers::ExplainStatistics(c, {S, E, false, QVariant()});
    std::fprintf(stderr, "plans at %s:\n", scale);
    for (const QString& plan : plans)
        std::fprintf(stderr, "%s\n\n", qPrintable(plan));
}

void BM_SetBasedAgainstPerRow100k(benchmark::State& state)
{
    db::Connection c;
    c.open(g_medium.params());
    double setTime = 0, rowTime = 0;
    qint64 statements = 0;
    bool same = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QHash<QString, qint64> got = registers::ComputeStatistics(c, {S, E, false, QVariant()});
        const auto t1 = Clock::now();
        statdata::Reference reference(c.handle());
        const QHash<QString, qint64> want = reference.run(S, E, false, 0);
        const auto t2 = Clock::now();
        for (const QString& k : registers::ComputedCounters())
            same = same && got.value(k) == want.value(k);
        statements = reference.statements;
        setTime += std::chrono::duration<double>(t1 - t0).count();
        rowTime += std::chrono::duration<double>(t2 - t1).count();
    }
    printPlans(c, "100,000 employees");
    if (!same)
        state.SkipWithError("the set-based counters differ from the reference");
    state.counters["per_row_over_set_based"] = rowTime / setTime;
    state.counters["set_based_ms"] = 1000 * setTime / double(state.iterations());
    state.counters["per_row_statements"] = double(statements);
}

void BM_SetBased1M(benchmark::State& state)
{
    db::Connection c;
    c.open(g_large.params());
    qint64 employers = 0;
    for (auto _ : state)
        employers = registers::ComputeStatistics(c, {S, E, false, QVariant()}).value(QStringLiteral("_1_8_ossz"));
    printPlans(c, "1,000,000 employees");
    if (employers == 0)
        state.SkipWithError("no employer counted");
}

BENCHMARK(BM_SetBasedAgainstPerRow100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Apply(bench::SmokeOnce);
BENCHMARK(BM_SetBased1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "generating 100,000 and 1,000,000 employees with their records...\n");
    if (!g_medium.create([](db::Connection& c) { fill(c, Medium); }))
        return 1;
    if (!g_large.create([](db::Connection& c) { fill(c, Large); })) {
        g_medium.drop();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_medium.drop();
    g_large.drop();
    return 0;
}
