// The whole-database exchange on the database of a large practice (1,000
// employers, 2,000 sites, 100,000 employees with 5 base statuses each:
// 500,000 rows of 160 columns in one sheet, about 600,000 rows with the
// catalogues), each against its baseline in the same run: the export against
// COPY ... TO of the same tables, the import (of the file the export wrote)
// against COPY ... FROM of the same rows in the same order. And the console's first and last page of a typed query of
// 1,000,000 rows against bare libpq running the same two statements.
// Rates are rows per second (items). Makes its own database from
// PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "administration/console.h"
#include "administration/wholedb.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

const int Employers = bench::Scaled(1000, 10);
const int Employees = bench::Scaled(100000, 100);
constexpr int StatusesEach = 5;

bench::ScratchDatabase g_database("zbwd");
// Points to the directory object in main(), which outlives the benchmarks; null until main() sets
// it.
QTemporaryDir* g_files = nullptr;

const int TypedRows = bench::Scaled(1000000, 1000);

// BM_Export writes this file and BM_Import reads it, so the two must agree on the path and run in
// that order.
QString exportPath() { return g_files->filePath(QStringLiteral("adatbazis.xlsx")); }

void fill(db::Connection& c)
{
    bench::createClientTables(c);
    // The modulo plus one keeps references within the keys made before: with 1,000 employers,
    // employee 2000 gets partner 1 and site 1. Each modulo sign is followed by a space or it would
    // be taken by arg() for a place marker. Explicit keys do not advance a sequence, hence the
    // setval calls, without which later inserts would start again at used keys.
    c.executeScript(QStringLiteral(
        "insert into partner (partner_kod, nev) select g, 'Partner ' || g || ' Kft.' from generate_series(1, %1) g;"
        "insert into telephely (telephely_kod, telephely_pkod, nev) "
        "  select g, 1 + g % %1, 'Telephely ' || g from generate_series(1, 2 * %1) g;"
        "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes) "
        "  select g, 1 + (g % (2 * %1)) % %1, 1 + g % (2 * %1), 'Dolgozó Éva ' || g, date '1960-01-01' + g % 15000 "
        "  from generate_series(1, %2) g;"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt) "
        "  select 1 + (d % (2 * %1)) % %1, 1 + d % (2 * %1), d, 'N-' || d || '-' || a, date '2015-03-01' + a * 365 "
        "  from generate_series(1, %2) d, generate_series(1, %3) a;"
        "select setval(pg_get_serial_sequence('partner', 'partner_kod'), %1);"
        "select setval(pg_get_serial_sequence('telephely', 'telephely_kod'), 2 * %1);"
        "select setval(pg_get_serial_sequence('dolgozo', 'dolgozo_kod'), %2);"
        "analyze;")
                        .arg(Employers)
                        .arg(Employees)
                        .arg(StatusesEach));
}

// Counts with count(*) table by table, so the result is exact and can serve to check a load as
// well as to give the rate.
qint64 totalRows(db::Connection& c)
{
    qint64 rows = 0;
    for (const QString& t : administration::PublicTables(c))
        rows += c.scalar(QStringLiteral("select count(*) from public.") + db::Connection::quoteIdentifier(t)).toLongLong();
    return rows;
}

// The public tables, parents before the tables that refer to them.
QStringList parentsFirst(db::Connection& c)
{
    db::Query q(&c);
    // Each table starts at depth 0 and gains one for each foreign key step below a parent; the
    // largest depth counts. A table reached by chains of one and two steps gets 2 and so follows
    // both parents. References of a table to itself are left out, as the recursion would not end
    // on them; for the same reason tables must not refer to each other in a ring.
    q.setSql(QStringLiteral(
        "with recursive fk as (select distinct c.relname child, p.relname parent from pg_constraint k "
        "  join pg_class c on c.oid = k.conrelid join pg_class p on p.oid = k.confrelid "
        "  join pg_namespace n on n.oid = c.relnamespace "
        "  where k.contype = 'f' and n.nspname = 'public' and c.oid <> p.oid), "
        "d(t, depth) as (select tablename::text, 0 from pg_tables where schemaname = 'public' "
        "  union all select fk.child::text, d.depth + 1 from d join fk on fk.parent = d.t) "
        "select t from d group by t order by max(depth), t"));
    q.open();
    QStringList tables;
    for (q.first(); !q.eof(); q.next())
        tables << q.field(0).asString();
    return tables;
}

// Gives the table in COPY's text form, held whole in memory. An empty table gives an empty array.
QByteArray copyOut(PGconn* pg, const QString& table)
{
    PGresult* r = PQexec(pg, QStringLiteral("copy public.%1 to stdout").arg(db::Connection::quoteIdentifier(table)).toUtf8().constData());
    PQclear(r);
    QByteArray data;
    char* buffer = nullptr;
    int n;
    // libpq allocates a buffer for each row, which must be freed here. Zero or a negative number,
    // for the end or an error, stops the loop.
    while ((n = PQgetCopyData(pg, &buffer, 0)) > 0) {
        data.append(buffer, n);
        PQfreemem(buffer);
    }
    // The results must be read until null before the connection takes another command.
    while ((r = PQgetResult(pg)))
        PQclear(r);
    return data;
}

// Expects data as copyOut() made it from the same table, since no column list is given and the
// column order must match. The length is passed as an int, so one table's data must stay below 2
// GiB.
void copyIn(PGconn* pg, const QString& table, const QByteArray& data)
{
    PGresult* r = PQexec(pg, QStringLiteral("copy public.%1 from stdin").arg(db::Connection::quoteIdentifier(table)).toUtf8().constData());
    PQclear(r);
    PQputCopyData(pg, data.constData(), int(data.size()));
    // The null message ends the copy normally; a text here would make the server fail it.
    PQputCopyEnd(pg, nullptr);
    while ((r = PQgetResult(pg)))
        PQclear(r);
}

void BM_Export(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    // Counted before the loop, so the counting is not timed.
    const qint64 rows = totalRows(c);
    for (auto _ : state)
        administration::ExportDatabase(c, exportPath());
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ExportBaselineCopyTo(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const qint64 rows = totalRows(c);
    const QStringList tables = administration::PublicTables(c);
    for (auto _ : state) {
        // The copies run on the same connection through handle(), so they fall inside this
        // transaction. It wrote nothing, and rollback is enough to end it.
        c.startReadOnlyTransaction();
        qint64 bytes = 0;
        for (const QString& t : tables)
            bytes += copyOut(c.handle(), t).size();
        c.rollback();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Import(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const qint64 rows = totalRows(c);
    for (auto _ : state)
        administration::ImportDatabase(c, exportPath());
    state.SetItemsProcessed(state.iterations() * rows);
    // The count can stay equal after repeated imports only if each one replaces the rows instead
    // of adding to them.
    if (totalRows(c) != rows)
        state.SkipWithError("the import did not load every row");
}

void BM_ImportBaselineCopyFrom(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const qint64 rows = totalRows(c);
    const QStringList order = parentsFirst(c);
    // All tables are read into memory before the timing starts, so the loop measures the emptying
    // and loading alone. Entry i belongs to order[i].
    QVector<QByteArray> data;
    for (const QString& t : order)
        data << copyOut(c.handle(), t);
    for (auto _ : state) {
        c.startTransaction();
        administration::EmptyDatabase(c);
        // Walks the order backwards, children first, so that no deleted row is still referred to
        // by a row of another table.
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            c.exec(QStringLiteral("delete from public.") + db::Connection::quoteIdentifier(*it));
        // Parents first, so that the rows a foreign key points to are already there.
        for (int i = 0; i < order.size(); ++i)
            copyIn(c.handle(), order[i], data[i]);
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    if (totalRows(c) != rows)
        state.SkipWithError("COPY did not load every row");
}

// Must stay below TypedRows: constants of one source file are initialized in the order they stand.
// The sort by g fixes which rows the last page holds.
const QString TypedQuery = QStringLiteral("select g as n, md5(g::text) as s from generate_series(1, %1) g order by g").arg(TypedRows);

void BM_ConsoleFirstAndLastPage(benchmark::State& state)
{
    bench::FormClient<administration::TFormAdmin_Teszt> client(g_database, QString(), 50);
    auto& form = *client.form;
    for (auto _ : state) {
        form.Memo1->setPlainText(TypedQuery);
        form.SpeedButton1Click();
        form.List.PageClick(core::RecordList::PageStep::Last);
    }
    // With 1,000,000 rows the last page of 50 runs from 999,951 to 1,000,000, so its first row
    // must show TypedRows - 49.
    if (form.ZQuery.recordCount() != 50 || form.ZQuery.field(0).asInteger() != TypedRows - 49)
        state.SkipWithError("the console did not list the last page");
}

void BM_ConsoleBaselineBareLibpq(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const QString wrapped = QStringLiteral("select * from (\n%1\n) q").arg(TypedQuery);
    for (auto _ : state) {
        // First page, row count and last page. The last page skips TypedRows - 50 rows, 999,950 at
        // full size, and so starts at the same row the console is checked for.
        for (const QString& sql : {wrapped + QStringLiteral(" limit 50"), QStringLiteral("select count(*) from (\n%1\n) q").arg(TypedQuery),
                                   wrapped + QStringLiteral(" limit 50 offset %1").arg(TypedRows - 50)}) {
            PGresult* r = PQexec(c.handle(), sql.toUtf8().constData());
            benchmark::DoNotOptimize(PQntuples(r));
            PQclear(r);
        }
    }
}

// Benchmarks run in the order of registration. The export has to stay before the import, which
// reads its file.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ExportBaselineCopyTo)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ImportBaselineCopyFrom)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ConsoleFirstAndLastPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ConsoleBaselineBareLibpq)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir files;
    g_files = &files;
    return bench::runFormBenchmarks(argc, argv, g_database, fill, "a database of 100,000 employees");
}
