// Fetch path of db::Query against bare libpq on a 100,000-row table.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/os/allocator.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>

#include <chrono>
#include <charconv>

namespace {

// Reads the same generated table in two ways and turns each column of each row into a typed value,
// so that conversion is timed along with transfer. Both walks run SelectAll over the one
// connection in g_conn and return a Checksum, which lets the ratio benchmark confirm that they saw
// the same data. main has to fill the table, open that connection and set g_conn before the
// benchmarks run, and close it before dropping the database.
const int RowCount = bench::Scaled(100000, 500);
const char* const SelectAll = "select kod, nev, datum, osszeg, aktiv from meres order by kod";

// The generated table: an int key, a varchar, a date, a numeric and a bool,
// values spread so that no two neighbouring rows look alike.
void generateRows(db::Connection& c)
{
    // The casts to bigint matter: 100000 * 104729 is past the range of a 32-bit int. Row 1 gets
    // 1971-09-07 (7919 days on) and 1047.29; every 17th row has a null osszeg. The space after
    // each modulo sign keeps arg() from taking it for a placeholder like %1.
    c.executeScript(QStringLiteral(
        "create table meres (kod serial primary key, nev varchar(60) not null, datum date,\n"
        "  osszeg numeric(12,2), aktiv bool);\n"
        "insert into meres (nev, datum, osszeg, aktiv)\n"
        "select 'Dolgozó ' || g || ' ' || substr(md5(g::text), 1, 12),\n"
        "       date '1950-01-01' + ((g::bigint * 7919) % 27000)::int,\n"
        "       case when g % 17 = 0 then null else ((g::bigint * 104729) % 1000000) / 100.0 end,\n"
        "       g % 3 = 0\n"
        "from generate_series(1, %1) g;\n"
        "analyze meres;")
                        .arg(RowCount));
}

bench::ScratchDatabase g_database("zb");
db::Connection* g_conn = nullptr;   // the one connection both paths read through

// What a form does with a row: read every field in its own type.
struct Checksum {
    qlonglong ints = 0;
    qsizetype chars = 0;
    qint64 days = 0;
    // Summed so that both paths pay for the conversion, but not part of the comparison in the
    // ratio benchmark.
    double money = 0;
    int trues = 0;
};

Checksum walkQuery()
{
    Checksum sum;
    db::Query q(g_conn);
    q.setSql(QString::fromLatin1(SelectAll));
    q.open();
    // The fields are fetched once, and each reference then gives the value of the row the query
    // stands on. The indexes follow the column order in SelectAll.
    db::Field& kod = q.field(0);
    db::Field& nev = q.field(1);
    db::Field& datum = q.field(2);
    db::Field& osszeg = q.field(3);
    db::Field& aktiv = q.field(4);
    for (q.first(); !q.eof(); q.next()) {
        sum.ints += kod.asInteger();
        sum.chars += nev.asString().size();
        sum.days += datum.asDate().toJulianDay();
        sum.money += osszeg.asFloat();
        sum.trues += aktiv.asBool();
    }
    return sum;
}

// Reads exactly n characters and expects them all to be decimal digits; nothing is checked.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

Checksum walkLibpq()
{
    Checksum sum;
    PGconn* c = g_conn->handle();
    PGresult* r = PQexec(c, SelectAll);
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
        if (!PQgetisnull(r, i, 0)) {
            const char* p = PQgetvalue(r, i, 0);
            qlonglong v = 0;
            std::from_chars(p, p + PQgetlength(r, i, 0), v);
            sum.ints += v;
        }
        // The size is counted in UTF-16 units after decoding, as on the Query side; a byte count
        // would differ, since ó takes two bytes in UTF-8.
        if (!PQgetisnull(r, i, 1))
            sum.chars += QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1)).size();
        if (!PQgetisnull(r, i, 2)) {
            const char* p = PQgetvalue(r, i, 2);
            // Relies on ISO date text: 1971-09-07 has its year at offset 0, month at 5 and day at
            // 8.
            sum.days += QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2)).toJulianDay();
        }
        if (!PQgetisnull(r, i, 3)) {
            const char* p = PQgetvalue(r, i, 3);
            double v = 0;
            std::from_chars(p, p + PQgetlength(r, i, 3), v);
            sum.money += v;
        }
        if (!PQgetisnull(r, i, 4))
            sum.trues += PQgetvalue(r, i, 4)[0] == 't';
    }
    // The pointers from PQgetvalue point into the result, so it is freed only after the last row.
    PQclear(r);
    return sum;
}

void BM_QueryOpenAndWalk(benchmark::State& state)
{
    for (auto _ : state) {
        Checksum s = walkQuery();
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_LibpqExecAndConvert(benchmark::State& state)
{
    for (auto _ : state) {
        Checksum s = walkLibpq();
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Both paths in turns within one benchmark so that the ratio compares like with like.
void BM_QueryOverLibpqRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double queryTime = 0, libpqTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Checksum a = walkLibpq();
        const auto t1 = Clock::now();
        Checksum b = walkQuery();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        if (a.ints != b.ints || a.chars != b.chars || a.days != b.days || a.trues != b.trues)
            state.SkipWithError("Query and libpq read different values");
        libpqTime += std::chrono::duration<double>(t1 - t0).count();
        queryTime += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of total times, not a mean of ratios: 1.5 means Query took half as long again as
    // libpq.
    state.counters["query_over_libpq"] = queryTime / libpqTime;
}

BENCHMARK(BM_LibpqExecAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_QueryOpenAndWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_QueryOverLibpqRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The client runs with this setting (see its main); measure what it gets.
    os::keepFreedMemoryMapped();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    db::Connection conn;
    const bool ready = g_database.create([&conn](db::Connection& c) {
        generateRows(c);
        conn.open(c.params());
    });
    if (!ready)
        return 1;
    g_conn = &conn;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // PostgreSQL refuses an ordinary drop while a session is still connected to the database.
    conn.close();
    g_database.drop();
    return 0;
}
