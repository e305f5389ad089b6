// The chemical sample catalogue on 20,000 samples with their memos: the
// first, a middle and the last page through the record-form template, and
// the copy of a sample through the shared copy routine, each beside bare
// libpq running the same statements in the same run.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/rowcopy.h"
#include "core/sqlpaging.h"
#include "risk/vegyi_minta.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// Each form or shared-routine measurement has a twin that sends comparable SQL through libpq, and
// all of them use one database filled by generateRows. The page twins share their SQL building
// with core::sqlpaging, so the count and row statements are made by helpers and not written by
// hand. Connections, logins and statement texts are prepared before the loops, which leaves the
// repeated work in the timing. The copy benchmarks take out what they add, because the page
// benchmarks check for exactly the generated number of rows.
constexpr int Samples = 20000;
constexpr int Limit = 50;
// 20000 / 50 = 400 with no remainder, so the last page is full too. The full-page checks below
// depend on that: change Samples or Limit only so that the division stays exact.
constexpr int Pages = Samples / Limit;

void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    // The 20000 in the SQL is written out and has to match Samples. 7919 shares no factor with
    // 20000, so every number from 0 to 19999 occurs once and the names are unique but not inserted
    // in name order: g = 1 gives 'Minta 07919', g = 3 gives 'Minta 03757'. The zero padding makes
    // text order equal number order. The user 'admin' is the one the form client is opened with.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true from zelvo_user_group;\n"
        "insert into fixdata_vegyianyag_minta (nev, gyarto, halmazallapot, h_mondat, p_mondat, veszely, veszely_jelleg,\n"
        "  cimkezes_2, cimkezes_7, tevekenyseg_4, v1_nev, v1_mennyiseg, tulajdonsag, ev_szem, ev_legzes, ev_kez,\n"
        "  int_szem, int_legzes, int_bor, int_tarol, kockazat_fix, erintkezes_fix)\n"
        "select 'Minta ' || lpad(((g * 7919) % 20000)::text, 5, '0'), 'Gyártó ' || (g % 300), 'Folyadék',\n"
        "  'H225, H319, H336', 'P210, P233, P305+P351+P338', 'GHS02, GHS07, ', '02 - Tűzveszélyes anyag, ',\n"
        "  true, true, true, 'Aceton', '30-50', repeat('Gyúlékony. ', 20), repeat('Védőszemüveg. ', 15),\n"
        "  repeat('Jól szellőztetett helyen használja. ', 10), repeat('Oldószer álló kesztyű. ', 10),\n"
        "  repeat('Bő vizzel kimosni. ', 10), repeat('Friss levegőre vinni. ', 10), repeat('Bő vizzel lemosni. ', 10),\n"
        "  repeat('Eredeti csomagolás. ', 10), repeat('Belélegezve veszélyes. ', 10), repeat('Szembe jutva. ', 10)\n"
        "from generate_series(1, 20000) g;\n"));
    // Gives the planner real statistics before either side is measured. VACUUM cannot run inside a
    // transaction block, so no transaction may be open here.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbs");

using Client = bench::FormClient<risk::TFormVegyi_Minta>;

// The page as the page buttons reach it: count and page, the grid on its first row.
void templatePage(benchmark::State& state, int page)
{
    // Built before the loop, so opening the form is not part of the page time.
    Client client(g_database, QStringLiteral("admin"), Limit);
    for (auto _ : state) {
        client.form->List.SetPage(page);
        client.form->List.RefreshList(false);
        benchmark::DoNotOptimize(client.form->ZQueryMinta.recordCount());
    }
    // Checked once after the loop, on the state the last iteration left: the grid holds one page
    // while the row count covers the whole table.
    if (client.form->ZQueryMinta.recordCount() != Limit || client.form->RowCount() != Samples)
        state.SkipWithError("not a full page of the whole list");
}

// The caller owns the returned connection and has to end it with PQfinish.
PGconn* bareConnection()
{
    const db::ConnectionParams p = g_database.params();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// The template's two statements over bare libpq.
void barePage(benchmark::State& state, int page)
{
    // The statement is kept as separate lines because the helpers below work on the list and
    // change it in place.
    QStringList sql = {QStringLiteral("select * "), QStringLiteral("from fixdata_vegyianyag_minta"), QStringLiteral("order by nev")};
    core::sqlpaging::EnsureKeyOrder(sql, QStringLiteral("fixdata_vegyianyag_minta_kod"));
    // Pages are counted from 1 here and from 0 in the helper, so page 1 goes in as 0 and page 400
    // as 399.
    core::sqlpaging::SetLimitLine(sql, core::sqlpaging::LimitLine(Limit, page - 1, false));
    // Both texts are derived from the same lines, so the count belongs to the same query as the
    // page. Building them here keeps string work out of the loop.
    const QByteArray count = core::sqlpaging::RowCountSql(sql).join(QLatin1Char('\n')).toUtf8();
    const QByteArray rows = sql.join(QLatin1Char('\n')).toUtf8();
    PGconn* conn = bareConnection();
    for (auto _ : state) {
        PGresult* c = PQexec(conn, count.constData());
        benchmark::DoNotOptimize(atoi(PQgetvalue(c, 0, 0)));
        PQclear(c);
        PGresult* r = PQexec(conn, rows.constData());
        // Reads every field of the page, so that the bare side also pays for fetching the values
        // out of the result.
        for (int i = 0; i < PQntuples(r); ++i)
            for (int f = 0; f < PQnfields(r); ++f)
                benchmark::DoNotOptimize(PQgetvalue(r, i, f));
        // Has to come before PQclear, which frees the result being counted.
        if (PQntuples(r) != Limit)
            state.SkipWithError("not a full page");
        PQclear(r);
    }
    PQfinish(conn);
}

void BM_TemplateFirstPage(benchmark::State& state) { templatePage(state, 1); }
void BM_BareFirstPage(benchmark::State& state) { barePage(state, 1); }
// Pages / 2 is page 200, which skips 199 * 50 = 9950 names and shows 'Minta 09950' to 'Minta
// 09999'.
void BM_TemplateMiddlePage(benchmark::State& state) { templatePage(state, Pages / 2); }
void BM_BareMiddlePage(benchmark::State& state) { barePage(state, Pages / 2); }
void BM_TemplateLastPage(benchmark::State& state) { templatePage(state, Pages); }
void BM_BareLastPage(benchmark::State& state) { barePage(state, Pages); }

// One sample copied by the shared routine (the column list read from the
// catalogue, one INSERT … SELECT, its own transaction); the copy is removed
// outside the timing so that the table stays the same size.
void BM_SampleCopy(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    core::RowCopy copy;
    copy.table = QStringLiteral("fixdata_vegyianyag_minta");
    copy.keyColumn = QStringLiteral("fixdata_vegyianyag_minta_kod");
    copy.nameColumn = QStringLiteral("nev");
    copy.nameSuffix = QStringLiteral(" - Duplikálva");
    copy.userId = QStringLiteral("admin");
    for (auto _ : state) {
        // 1000 is the key of the sample being copied. The returned key belongs to the new row and
        // is what the delete below uses, so the source row stays for the next iteration.
        const QVariant key = copy.copy(c, 1000);
        state.PauseTiming();
        c.exec(QStringLiteral("delete from fixdata_vegyianyag_minta where fixdata_vegyianyag_minta_kod = $1"), {key});
        state.ResumeTiming();
    }
}

// The same copy as one hand-written statement in a transaction over bare libpq.
void BM_BareSampleCopy(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    // Read once, outside the timing, whereas the shared routine's catalogue read is timed. The
    // five columns left out are the new key, which the database assigns, and the name and audit
    // columns, which the statement sets itself.
    const QString columns = c.scalar(QStringLiteral(
        "select string_agg(column_name, ', ' order by ordinal_position) from information_schema.columns "
        "where table_name = 'fixdata_vegyianyag_minta' and column_name not in "
        "('fixdata_vegyianyag_minta_kod', 'nev', 'c_userid', 'c_date', 'c_time')")).toString();
    // arg() replaces both %1 markers with the same list, so the target and source columns line up
    // by position. left() caps the lengthened name at 200 characters, and the returning clause
    // hands back the new key.
    const QByteArray sql = QStringLiteral("insert into fixdata_vegyianyag_minta (nev, c_userid, c_date, c_time, %1) "
                                          "select left(nev || ' - Duplikálva', 200), 'admin', current_date, '12:00:00', %1 "
                                          "from fixdata_vegyianyag_minta where fixdata_vegyianyag_minta_kod = 1000 "
                                          "returning fixdata_vegyianyag_minta_kod")
                               .arg(columns)
                               .toUtf8();
    // Two connections are open: this one runs the timed statements, while c did the column lookup
    // and does the cleanup.
    PGconn* conn = bareConnection();
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        PGresult* r = PQexec(conn, sql.constData());
        // Copied into a QByteArray, because the pointer from PQgetvalue dies with PQclear on the
        // next line.
        const QByteArray key = PQgetvalue(r, 0, 0);
        PQclear(r);
        // The commit must come before the delete: c is another session and cannot see the new row
        // until this transaction has ended.
        PQclear(PQexec(conn, "commit"));
        state.PauseTiming();
        c.exec(QStringLiteral("delete from fixdata_vegyianyag_minta where fixdata_vegyianyag_minta_kod = $1"), {key.toLongLong()});
        state.ResumeTiming();
    }
    PQfinish(conn);
}

// Real time counts here because most of the wait is for the server, which this process's CPU time
// leaves out.
BENCHMARK(BM_TemplateFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_TemplateMiddlePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_BareMiddlePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_TemplateLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_BareLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_SampleCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_BareSampleCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generateRows, "20000 chemical samples");
}
