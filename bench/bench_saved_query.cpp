// Saved queries on 100,000 employees: running a query that returns all of
// them into the form (read-only transaction, buffer, grid, hidden key
// columns), against bare libpq running the same statement; and preparing the
// result's printout for 10,000 rows, reported per page.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok_lekerdezes.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// A single statement text feeds all three benchmarks: the form runs it through RunQuery, the
// baseline sends it over libpq, and the printout runs it with a limit added. generateRows fills
// the one database they share and gives every employee a site, so the statement's join loses no
// rows. The row counts are checked after the loops against the constants here, which turns a short
// or failed read into a reported error instead of a fast time.
const int Employees = bench::Scaled(100000, 500);
const int PrintedRows = bench::Scaled(10000, 100);

// It carries no closing semicolon, because the printout benchmark appends a limit clause to it.
const QString Statement = QStringLiteral(
    "select d.dolgozo_kod, d.dolgozo_pkod, d.dolgozo_tkod, d.nev, d.taj, d.datum_szuletes, t.nev as telephely "
    "from dolgozo d join telephely t on t.telephely_kod = d.dolgozo_tkod order by d.nev");

void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    // %1 is filled in twice, as the number of rows and as the modulus of the name number. 7919
    // shares no factor with 100,000, so the names are unique and scattered, and the sort has real
    // work to do. The largest product, 791,900,000, still fits a 32-bit integer. Sites are made
    // from the partners, and 1 + g % 100 stays within 1 to 100: g = 100 gives 1.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev) select 'Partner ' || g from generate_series(1, 100) g;\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, nev from partner;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true, 1, 1 from zelvo_user_group;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, datum_szuletes, feosztaly)\n"
        "  select 1 + g % 100, 1 + g % 100, 'Dolgozó ' || lpad(((g * 7919) % %1)::text, 6, '0'),\n"
        "         lpad(g::text, 9, '0'), date '1960-01-01' + g % 15000, 'A'\n"
        "  from generate_series(1, %1) g;\n")
                        .arg(Employees));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbq");

using Client = bench::FormClient<basedata::TFormDolgozok_Lekerdezes>;

// Only the SQL differs between callers; the remaining fields are fixed, and nev is a column the
// statement returns.
basedata::SavedQuery query(const QString& sql)
{
    basedata::SavedQuery q;
    q.name = QStringLiteral("bench");
    q.info = QStringLiteral("Mérés");
    q.sql = sql;
    q.srch = QStringLiteral("nev");
    q.goTo = QStringLiteral("dolgozo");
    return q;
}

void BM_SavedQueryIntoForm(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    const basedata::SavedQuery q = query(Statement);
    for (auto _ : state) {
        client.form->RunQuery(q);
        benchmark::DoNotOptimize(client.form->ZQueryDolgozo.recordCount());
    }
    if (client.form->ZQueryDolgozo.recordCount() != Employees)
        state.SkipWithError("wrong rows");
}

// The baseline: the same statement through libpq alone, rows left in the result.
void BM_SameStatementBareLibpq(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const QByteArray sql = Statement.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        // No parameters are passed, and the final 0 asks for text results. The handle belongs to
        // c, so only the result is freed here, not the connection.
        PGresult* r = PQexecParams(c.handle(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        rows = PQntuples(r);
        PQclear(r);
    }
    if (rows != Employees)
        state.SkipWithError("wrong rows");
}

void BM_PrintoutPrepare10000Rows(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    // Run once before the loop, so the timing covers building and preparing the report but not the
    // query.
    client.form->RunQuery(query(Statement + QStringLiteral(" limit %1").arg(PrintedRows)));
    int pages = 0;
    for (auto _ : state) {
        client.form->BuildReport();
        pages = client.form->QuickRep1->prepare().pageCount();
    }
    if (client.form->ZQueryDolgozo.recordCount() != PrintedRows || pages == 0)
        state.SkipWithError("nothing printed");
    // The page count of the last iteration. The next counter multiplies it by the iterations: 200
    // pages in 4 iterations are 800 pages, and 2 seconds over 800 give 2.5 ms per page.
    state.counters["pages"] = pages;
    // Seconds per page of the printout.
    state.counters["per_page"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SavedQueryIntoForm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_SameStatementBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_PrintoutPrepare10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the whole call.
    return bench::runFormBenchmarks(argc, argv, g_database, generateRows,
                                     QStringLiteral("%1 employees").arg(Employees).toUtf8().constData());
}
