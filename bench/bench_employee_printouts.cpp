// The yearly examination list of an employer with 2,000 employees (five base
// statuses each in the year, among 50,000 employees of other employers): the
// one query ordered by month, employee, date and key against the reading it
// replaces, twelve monthly passes that read every employee's base statuses
// once per month. Both give the same rows.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "basedata/dolgozok_nyomtatas.h"
#include "bench_support.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

namespace {

const int EmployerEmployees = bench::Scaled(2000, 50);
const int OtherEmployees = bench::Scaled(50000, 200);
constexpr int Year = 2024;

void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) values ('Mért'), ('Más');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Mért'), (2, 'Más');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, anyn)\n"
        "  select case when g <= %1 then 1 else 2 end, case when g <= %1 then 1 else 2 end,\n"
        "         'Dolgozó ' || g, lpad(g::text, 9, '0'), 'Anyja ' || g from generate_series(1, %2) g;\n"
        // Five statuses a year over three years for everyone.
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, vizsgalatfajta)\n"
        "  select d.dolgozo_pkod, d.dolgozo_tkod, d.dolgozo_kod, make_date(y, 1 + (d.dolgozo_kod * 7 + i * 5) % 12, 1 + (i * 3) % 28),\n"
        "         case when i % 2 = 0 then 'Időszakos munkaköri' else 'Előzetes munkaköri' end\n"
        "  from dolgozo d, generate_series(2023, 2025) y, generate_series(1, 5) i;\n")
                        .arg(EmployerEmployees)
                        .arg(EmployerEmployees + OtherEmployees));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zep");
db::Connection* g_conn = nullptr;

void BM_YearListOneQuery(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        rows = size_t(basedata::CollectYearExaminations(*g_conn, 1, Year, QStringLiteral("-")).size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

// The baseline: the employer's employees, then for each month each
// employee's base statuses read again, the month's kept.
void BM_YearListTwelvePasses(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        db::Query employees(g_conn);
        employees.readOnly = true;
        employees.setSql(QStringLiteral("SELECT dolgozo_kod, nev, feosztaly, anyn, szuletes_hely, datum_szuletes, taj FROM dolgozo\n"
                                        "WHERE (dolgozo_pkod=:pkod)"));
        employees.setParam(QStringLiteral("pkod"), 1);
        employees.open();
        db::Query statuses(g_conn);
        statuses.readOnly = true;
        statuses.setSql(QStringLiteral("select datum_kelt, vizsgalatfajta from dolgozo_alap\n"
                                       "where dolgozo_alap_dkod = :dkod order by datum_kelt"));
        for (int month = 1; month <= 12; ++month)
            for (employees.first(); !employees.eof(); employees.next()) {
                statuses.close();
                statuses.setParam(QStringLiteral("dkod"), employees.field(0).value());
                statuses.open();
                for (statuses.first(); !statuses.eof(); statuses.next()) {
                    const QDate d = statuses.field(0).asDate();
                    if (d.year() == Year && d.month() == month)
                        ++rows;
                }
            }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_YearListOneQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_YearListTwelvePasses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    db::Connection conn;
    return bench::runFormBenchmarks(argc, argv, g_database, generate, "52000 employees", [&conn] {
        conn.open(g_database.params());
        g_conn = &conn;
        benchmark::RunSpecifiedBenchmarks();
        g_conn = nullptr;
        conn.close();
    });
}
