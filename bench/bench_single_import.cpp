// The single-table import: a generated Paradox table of clinics loaded into
// fixdata_rendelok through five field pairs (with the audit stamp), against
// COPY of the same rows read from the same file (the physical limit), in the
// same run. Rates are rows per second (items). Rows: ZELVO_BENCH_ROWS, else 200,000.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "administration/singleimport.h"
#include "platform/db/copy_in.h"
#include "platform/legacy/paradox.h"
#include "support/paradox_writer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// fill writes the source file and makes the tables, and both benchmarks then load that file into
// the same emptied table. Opening and reading the file is timed on both sides, so the difference
// lies in how the rows are converted and stored. main has to set the folder and the row count
// before it starts the runner, since fill, the loops and the final checks all use them.
bench::ScratchDatabase g_database("zbsi");
QTemporaryDir* g_dir = nullptr;
// Not constant, because main may replace it from the environment.
int g_rows = bench::Scaled(200000, 200);

QString sourcePath() { return QDir(g_dir->path()).filePath(QStringLiteral("rendelo.db")); }

void fill(db::Connection& c)
{
    bench::createClientTables(c);
    QVector<QVector<QVariant>> rows;
    rows.reserve(g_rows);
    // The postal code is 1000 + i % 9000, so it stays between 1000 and 9999 and fits the four
    // characters of ISZ: i = 1 gives 1001, i = 9000 gives 1000.
    for (int i = 1; i <= g_rows; ++i)
        rows.push_back({i, QStringLiteral("Szakrendelő %1").arg(i), QStringLiteral("%1").arg(1000 + i % 9000),
                        QStringLiteral("Pécs"), QStringLiteral("Rákóczi út %1.").arg(i % 200)});
    // The field list has to keep the order of the values pushed above; BM_CopyLimit also picks its
    // values by that position.
    legacytest::writeTable(g_dir->path(), QStringLiteral("rendelo.db"),
                           {{"KOD", 'I'}, {"NEV", 'A', 80}, {"ISZ", 'A', 4}, {"VAROS", 'A', 60}, {"CIM", 'A', 80}}, rows);
}

void empty(db::Connection& c)
{
    // The cascade also empties tables that refer to this one; without it PostgreSQL refuses to
    // truncate a referenced table.
    c.executeScript(QStringLiteral("truncate fixdata_rendelok restart identity cascade"));
}

void BM_SingleImport(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    core::TableCatalogue cat(c);
    const core::TableInfo table = *cat.table(QStringLiteral("fixdata_rendelok"));
    // Each pair names the target column first and the Paradox field second, so telepules is filled
    // from VAROS.
    const QVector<administration::FieldPair> pairs = {
        {QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"), false}, {QStringLiteral("nev"), QStringLiteral("NEV"), true},
        {QStringLiteral("isz"), QStringLiteral("ISZ"), false}, {QStringLiteral("telepules"), QStringLiteral("VAROS"), false},
        {QStringLiteral("cim"), QStringLiteral("CIM"), false}};
    for (auto _ : state) {
        state.PauseTiming();
        empty(c);
        state.ResumeTiming();
        legacy::ParadoxTable source(sourcePath());
        administration::SingleTableLoader loader(c, table, {QStringLiteral("admin"), QStringLiteral("admin"), 1});
        loader.load(source, pairs, false);
    }
    state.SetItemsProcessed(state.iterations() * g_rows);
    // The table is emptied at the start of each iteration, so the count must equal one load,
    // however many iterations ran.
    if (c.scalar(QStringLiteral("select count(*) from fixdata_rendelok")).toLongLong() != g_rows)
        state.SkipWithError("the load did not store every row");
}

void BM_CopyLimit(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        state.PauseTiming();
        empty(c);
        state.ResumeTiming();
        legacy::ParadoxTable source(sourcePath());
        const QVector<legacy::Row> rows = source.readAll();
        std::vector<QVector<QVariant>> out;
        out.reserve(size_t(rows.size()));
        // Positions 0 to 4 are KOD, NEV, ISZ, VAROS and CIM, in the same order as the column list
        // given to copyIn. Columns missing from that list get their defaults.
        for (const legacy::Row& r : rows)
            out.push_back({r[0], r[1], r[2], r[3], r[4]});
        c.startTransaction();
        db::copyIn(c, QStringLiteral("fixdata_rendelok"),
                   {QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("nev"), QStringLiteral("isz"), QStringLiteral("telepules"),
                    QStringLiteral("cim")},
                   out);
        // The commit is inside the timing, so the limit includes making the rows durable.
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * g_rows);
    if (c.scalar(QStringLiteral("select count(*) from fixdata_rendelok")).toLongLong() != g_rows)
        state.SkipWithError("COPY did not store every row");
}

BENCHMARK(BM_SingleImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_CopyLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    // An unset or non-numeric variable reads as 0, so the default row count stays unless a
    // positive number is given.
    if (const int n = qEnvironmentVariableIntValue("ZELVO_BENCH_ROWS"); n > 0)
        g_rows = n;
    return bench::runFormBenchmarks(argc, argv, g_database, fill, "a Paradox table of clinics");
}
