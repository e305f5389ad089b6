// Moving an employee with 500 records among 200,000 employees with ten
// records each: the one-transaction move (one statement a table) against a
// row-by-row rewrite (each row read, then updated by its key, each its own
// statement). And a 10,000-row workbook import (read, staged, stored in one
// transaction), from .xlsx and from .xls (bench/data/import_10000.xls, made
// by make_import_xls.py beside it), against bare libpq inserting the same rows.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "basedata/dolgozo_athelyezes.h"
#include "basedata/dolgozo_excel.h"
#include "bench_support.h"
#include "core/app.h"
#include "core/dm.h"
#include "platform/db/memtable.h"
#include "platform/office/workbook.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <numeric>
#include <QTemporaryDir>

namespace {

// Read from the environment at start-up, so it cannot be constexpr. The import size is not scaled,
// because the .xls file is ready-made and importWorkbook insists on exactly 10,000 rows.
const int Employees = bench::Scaled(200000, 1000);
constexpr int MovedRows = 500;
constexpr int ImportRows = 10000;

// Everyone starts at partner 1 and site 1. The detail rows refer to employees by series number,
// which relies on the fresh table numbering its keys from 1. Employee 1 has 4 + 196, 3 + 147 and 3
// + 147 rows in the three tables, which is the 500 of MovedRows.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) values ('Egyik'), ('Másik');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Egyik'), (2, 'Másik');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev) select 1, 1, 'Dolgozó ' || g from generate_series(1, %1) g;\n"
        // Ten records each for everyone; the first employee gets 500.
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, naploszam)\n"
        "  select 1, 1, d, date '2020-01-01' + i, d || '/' || i from generate_series(1, %1) d, generate_series(1, 4) i;\n"
        "insert into dolgozo_panasz (dolgozo_panasz_pkod, dolgozo_panasz_tkod, dolgozo_panasz_dkod)\n"
        "  select 1, 1, d from generate_series(1, %1) d, generate_series(1, 3) i;\n"
        "insert into dolgozo_allergia (dolgozo_allergia_pkod, dolgozo_allergia_tkod, dolgozo_allergia_dkod)\n"
        "  select 1, 1, d from generate_series(1, %1) d, generate_series(1, 3) i;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, naploszam)\n"
        "  select 1, 1, 1, date '2000-01-01' + i, 'm/' || i from generate_series(1, 196) i;\n"
        "insert into dolgozo_panasz (dolgozo_panasz_pkod, dolgozo_panasz_tkod, dolgozo_panasz_dkod)\n"
        "  select 1, 1, 1 from generate_series(1, 147) i;\n"
        "insert into dolgozo_allergia (dolgozo_allergia_pkod, dolgozo_allergia_tkod, dolgozo_allergia_dkod)\n"
        "  select 1, 1, 1 from generate_series(1, 147) i;\n"
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n")
                        .arg(Employees));
    // Planner statistics for the new rows, gathered before the runs; VACUUM cannot run inside a
    // transaction block, so it is not part of the load script.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("ztr");
// Set by main only while the benchmarks run and owned there; the benchmarks borrow it.
db::Connection* g_conn = nullptr;
QString g_workbook;

// Where employee 1 is now; each run moves him to the other place.
int g_site = 1;

void BM_MoveOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        // Turns 1 into 2 and 2 into 1, so every iteration really changes the rows. Partner and
        // site share the number, which is why to is passed twice. g_site carries over to the next
        // benchmark, which starts from wherever this one left the employee.
        const int to = 3 - g_site;
        // Counting is timed as well, since the move takes these counts as input.
        const auto counts = basedata::CountEmployeeRows(*g_conn, 1);
        basedata::MoveEmployee(*g_conn, 1, to, to, counts);
        g_site = to;
    }
    // Checked once after the loop: if the counted tables no longer add up to 500 rows, the run is
    // reported as an error instead of a time.
    int rows = 0;
    for (const basedata::DetailRows& t : basedata::CountEmployeeRows(*g_conn, 1))
        rows += t.rows;
    if (rows != MovedRows)
        state.SkipWithError("not 500 rows");
}

// The baseline: every listed table read, every row rewritten by its key.
void BM_MoveRowByRow(benchmark::State& state)
{
    for (auto _ : state) {
        const int to = 3 - g_site;
        // Takes its tables from the same list as the fast move, so both rewrite the same rows.
        for (const basedata::DetailRows& t : basedata::CountEmployeeRows(*g_conn, 1)) {
            db::Query q(g_conn);
            q.readOnly = true;
            q.setSql(QStringLiteral("select %1_kod from %1 where %1_dkod = :d").arg(t.table));
            q.setParam(QStringLiteral("d"), 1);
            q.open();
            // No transaction is opened, so each update commits by itself: 500 for the detail rows
            // and one for the employee.
            for (q.first(); !q.eof(); q.next())
                g_conn->exec(QStringLiteral("update %1 set %1_pkod = $1, %1_tkod = $2 where %1_kod = $3").arg(t.table),
                             {to, to, q.field(0).value()});
        }
        // The employee's own row is in none of the detail tables and is moved last. $1 fills both
        // columns, as partner and site have the same number.
        g_conn->exec(QStringLiteral("update dolgozo set dolgozo_pkod = $1, dolgozo_tkod = $1 where dolgozo_kod = 1"), {to});
        g_site = to;
    }
}

void importWorkbook(benchmark::State& state, const QString& path)
{
    // The client objects are set up before the loop, so logging in and attaching to the database
    // are not timed. App takes over the data module.
    core::App app;
    app.settings.LoginName = QStringLiteral("bench");
    auto dm = std::make_unique<core::TDM>(app);
    dm->attach(g_database.params());
    app.setDataModule(std::move(dm));
    // The indexes 0 to 9,999, which selects every staged row for storing.
    QVector<int> all(ImportRows);
    std::iota(all.begin(), all.end(), 0);
    for (auto _ : state) {
        // A fresh staging table for each iteration, so rows read earlier cannot add to the count
        // checked below.
        db::MemTable staging;
        basedata::DeclareEmployeeStaging(staging);
        basedata::ReadEmployeeWorkbook(path, staging);
        // Also catches a workbook that cannot be read in full. Storing a shorter list would give a
        // time that looks better than it is.
        if (staging.recordCount() != ImportRows) {
            state.SkipWithError("the workbook did not give 10000 rows");
            return;
        }
        // Stored at partner 2 and site 2, the same place the libpq baseline inserts into.
        basedata::StoreStagedEmployees(app, staging, all, 2, 2);
    }
}

void BM_ImportXlsx(benchmark::State& state)
{
    importWorkbook(state, g_workbook);
}

void BM_ImportXls(benchmark::State& state)
{
    // ZELVO_BENCH_DATA has to be defined by the build as a string literal, since the path is
    // joined to it at compile time.
    importWorkbook(state, QStringLiteral(ZELVO_BENCH_DATA "/import_10000.xls"));
}

// The baseline: the same rows inserted through libpq in one transaction.
void BM_ImportBareLibpq(benchmark::State& state)
{
    // The handle still belongs to g_conn, so it is not finished here.
    PGconn* pg = g_conn->handle();
    for (auto _ : state) {
        PQclear(PQexec(pg, "begin"));
        for (int r = 0; r < ImportRows; ++r) {
            const QByteArray name = QStringLiteral("Importált %1").arg(r).toUtf8();
            // Nine digits filled with zeros: 42 becomes 000000042.
            const QByteArray taj = QStringLiteral("%1").arg(r, 9, 10, QLatin1Char('0')).toUtf8();
            // The array holds bare pointers into name and taj, so both have to live until
            // PQexecParams returns.
            const char* values[] = {name.constData(), "Anyja", "Szeged", "1980-01-01", "6720", "Szeged", taj.constData()};
            // No parameter types are given, so the server derives them from the columns, the date
            // text included.
            PGresult* res = PQexecParams(pg,
                                         "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, szuletes_hely, "
                                         "datum_szuletes, isz, telepules, taj) values (2, 2, $1, $2, $3, $4, $5, $6, $7)",
                                         7, nullptr, values, nullptr, nullptr, 0);
            PQclear(res);
        }
        PQclear(PQexec(pg, "commit"));
    }
}

BENCHMARK(BM_MoveOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_MoveRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
// The imported rows are not removed between iterations, and the fixed count of three limits how
// many pile up. SmokeOnce comes last so that its single iteration replaces the three.
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_ImportBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Has to outlive the runs, because the folder and the workbook in it are deleted with this
    // object.
    QTemporaryDir dir;
    g_workbook = dir.filePath(QStringLiteral("import.xlsx"));
    {
        office::WorkbookWriter w(g_workbook);
        // Data starts in row 1 and leaves row 0 empty. Columns 1, 7 and 8 are left empty too.
        for (int r = 1; r <= ImportRows; ++r) {
            w.write(r, 0, QStringLiteral("Importált %1").arg(r));
            w.write(r, 2, QStringLiteral("Anyja"));
            w.write(r, 3, QStringLiteral("Szeged"));
            w.write(r, 4, QDate(1980, 1, 1));
            w.write(r, 5, 6720);
            w.write(r, 6, QStringLiteral("Szeged"));
            // Written as text, because a number would lose its leading zeros.
            w.write(r, 9, QStringLiteral("%1").arg(r, 9, 10, QLatin1Char('0')));
        }
        w.save();
    }
    db::Connection conn;
    // The connection is opened inside the callback because the database exists only once
    // runFormBenchmarks has created it. It is closed again before the callback returns, ahead of
    // the drop.
    return bench::runFormBenchmarks(argc, argv, g_database, generate, "200000 employees", [&conn] {
        conn.open(g_database.params());
        g_conn = &conn;
        benchmark::RunSpecifiedBenchmarks();
        g_conn = nullptr;
        conn.close();
    });
}
