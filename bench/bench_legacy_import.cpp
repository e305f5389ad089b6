// The old-version full import on a generated old data folder (10,000
// employees with 20 records each: 100,000 base statuses and 100,000 fitness
// opinions), against COPY of the same rows into the same tables (the
// physical limit) and against one transaction per row with a table scan per
// parent (the row-at-a-time way), each in the same run. Rates are rows per
// second (items); the row-at-a-time way runs on the first 500 employees.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "administration/legacyimport.h"
#include "platform/legacy/paradox.h"
#include "support/paradox_writer.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

const int Employers = bench::Scaled(100, 5);
// Site keys are employer x 10 + site number from 1, so more than 10 sites would run into the next
// employer's keys.
constexpr int SitesPerEmployer = 2;
const int Employees = bench::Scaled(10000, 100);
constexpr int BaseStatuses = 10;   // per employee; one opinion each
// Must not exceed Employees, because the slow benchmark indexes the employee rows directly up to
// this number.
const int SlowEmployees = bench::Scaled(500, 20);

bench::ScratchDatabase g_database("zbli");
// Both folders belong to main, which sets these pointers before the runner calls fill.
QTemporaryDir* g_old = nullptr;
QTemporaryDir* g_maps = nullptr;

using legacytest::Column;

// A map has one "old field - new field" pair per line. Opening for writing empties an existing
// file, and an empty text still leaves a file behind. The QFile closes and flushes on return.
void writeMap(const QString& name, const QString& text)
{
    QFile f(QDir(g_maps->path()).filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

// Writes the tables with data first, then empty tables and maps for the other copiers. The later
// loops test what already exists, so running them earlier would leave empty files in place of the
// real ones, or have them written twice.
void generateOld()
{
    const QString dir = g_old->path();
    QVector<QVector<QVariant>> rows;
    for (int p = 1; p <= Employers; ++p)
        rows.push_back({p, QStringLiteral("Partner %1 Kft.").arg(p)});
    // The order of the columns is a contract: the COPY and row-at-a-time benchmarks read these
    // rows by index, not by name.
    legacytest::writeTable(dir, QStringLiteral("partner.db"), {{"PARTNER_KOD", 'I'}, {"PARTNER_NEV", 'A', 100}}, rows);
    rows.clear();
    for (int p = 1; p <= Employers; ++p)
        for (int s = 1; s <= SitesPerEmployer; ++s)
            rows.push_back({p, p * 10 + s, QStringLiteral("Telephely %1").arg(s)});
    legacytest::writeTable(dir, QStringLiteral("ptelep.db"), {{"PTELEP_PKOD", 'I'}, {"PTELEP_KOD", 'I'}, {"PTELEP_NEV", 'A', 100}}, rows);
    rows.clear();
    QVector<QVector<QVariant>> alap, orvalk;
    for (int d = 1; d <= Employees; ++d) {
        // Employees are spread over employers and sites so that the site belongs to the employer.
        // With 100 employers, employee 250 gets employer 1 + 50 = 51 and site 510 + 1 + 0 = 511.
        const int p = 1 + d % Employers, t = p * 10 + 1 + d % SitesPerEmployer;
        // Days stay within 1 to 28, so the date is valid in any month. Employee 250 is born on
        // 1970-11-27.
        rows.push_back({d, p, t, QStringLiteral("Dolgozó Éva %1").arg(d), QDate(1960 + d % 40, 1 + d % 12, 1 + d % 28)});
        for (int a = 0; a < BaseStatuses; ++a) {
            // Unique because a stays below BaseStatuses: employee 1 has keys 10 to 19, employee 2
            // has 20 to 29.
            const int ak = d * BaseStatuses + a;
            alap.push_back({ak, p, t, d, QStringLiteral("N-%1").arg(ak), QDate(2015 + a, 3, 1)});
            // The same number serves as the opinion's own key and, in the fifth place, as its link
            // to the base status. The employee key comes second here but fourth in the base status
            // row, so code that reads by index must keep the two apart.
            orvalk.push_back({ak, d, p, t, ak, QStringLiteral("időszakos"), QStringLiteral("alkalmas")});
        }
    }
    legacytest::writeTable(dir, QStringLiteral("dolgozo.db"),
                           {{"DOLGOZO_KOD", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_TKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50}, {"DOLGOZO_SZDAT", 'D'}},
                           rows);
    legacytest::writeTable(dir, QStringLiteral("dolgozoalap.db"),
                           {{"ALAP_KOD", 'I'}, {"ALAP_PKOD", 'I'}, {"ALAP_TKOD", 'I'}, {"ALAP_DKOD", 'I'}, {"ALAP_NAPLOSZAM", 'A', 30}, {"ALAP_DATUM", 'D'}},
                           alap);
    legacytest::writeTable(dir, QStringLiteral("dolgozoorvalk.db"),
                           {{"DOA_KOD", 'I'}, {"DOA_DKOD", 'I'}, {"DOA_PKOD", 'I'}, {"DOA_TKOD", 'I'}, {"DOA_AKOD", 'I'}, {"DOA_FAJTA", 'A', 60}, {"DOA_ALKALMAS", 'A', 60}},
                           orvalk);
    // Tables with a single key column and no rows, so they are present in the folder but add
    // nothing to the counts.
    for (const char* t : {"tulaj", "felmero", "naptar", "szerzodes"})
        legacytest::writeTable(dir, QString::fromLatin1(t) + QStringLiteral(".db"), {{"KOD", 'I'}}, {});
    QVector<const administration::CopierSpec*> all = administration::flatten(administration::employeeTree());
    all += administration::flatten(administration::surveyTree());
    for (const administration::CopierSpec* c : all) {
        // Leaves the tables with data alone. It also covers two copiers that name the same old
        // table, as the second one finds the table written for the first.
        if (!legacy::findTable(dir, c->oldTable).isEmpty())
            continue;
        // An empty table still needs the fields its copier refers to: the old key, if it has one,
        // and the fields it filters by, all as integers.
        QVector<Column> cols;
        if (!c->oldKeyField.isEmpty())
            cols.push_back({c->oldKeyField, 'I'});
        for (const auto& f : c->filter)
            cols.push_back({f.name, 'I'});
        legacytest::writeTable(dir, c->oldTable + QStringLiteral(".db"), cols, {});
    }
    // The maps below for base statuses and opinions name data fields only; their keys and parent
    // links are not listed.
    writeMap(QStringLiteral("partner.imp"), QStringLiteral("PARTNER_KOD - partner_kod\nPARTNER_NEV - nev\n"));
    writeMap(QStringLiteral("partner_telep.imp"), QStringLiteral("PTELEP_KOD - telephely_kod\nPTELEP_PKOD - telephely_pkod\nPTELEP_NEV - nev\n"));
    writeMap(QStringLiteral("dolgozo.imp"), QStringLiteral("DOLGOZO_PKOD - dolgozo_pkod\nDOLGOZO_TKOD - dolgozo_tkod\nDOLGOZO_NEV - nev\nDOLGOZO_SZDAT - datum_szuletes\n"));
    writeMap(QStringLiteral("dolgozo_alap.imp"), QStringLiteral("ALAP_NAPLOSZAM - naploszam\nALAP_DATUM - datum_kelt\n"));
    writeMap(QStringLiteral("dolgozo_orvalk.imp"), QStringLiteral("DOA_FAJTA - fajta\nDOA_ALKALMAS - alkalmas\n"));
    // The check protects the maps just written, which an empty text would otherwise wipe.
    for (const administration::CopierSpec* c : all)
        if (!QFile::exists(QDir(g_maps->path()).filePath(c->mapFile)))
            writeMap(c->mapFile, QString());
    for (const char* m : {"tulajdonos.imp", "felmero.imp", "naptar.imp", "egyeb_szerzodes.imp"})
        writeMap(QString::fromLatin1(m), QString());
}

// Runs before the benchmarks, which all read this one old data folder.
void fill(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral("insert into zelvo_user_group (group_name) values ('admin');"));
    generateOld();
}

void emptyTables(db::Connection& c)
{
    // Cascade also empties the tables that refer to the named ones by foreign key. Restarting the
    // identities makes generated keys begin at 1 again, so each pass starts from the same state.
    c.executeScript(QStringLiteral("truncate partner, telephely, dolgozo, tulajdonos, naptar, kockazat_felmero restart identity cascade"));
}

void BM_FullImport(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    qint64 rows = 0;
    for (auto _ : state) {
        // Emptying the tables is preparation and stays out of the measured time.
        state.PauseTiming();
        emptyTables(c);
        state.ResumeTiming();
        // Made anew in each pass and inside the measured part, so whatever it reads from the old
        // folder counts towards the import.
        administration::LegacyImporter importer(c, {QStringLiteral("admin"), QStringLiteral("admin"), 1}, g_old->path(), g_maps->path());
        importer.setBlockSize(int(state.range(0)));
        importer.runFull({});
        // The count covers employees, base statuses and opinions; employers and sites are left
        // out, as in the other two benchmarks' item counts.
        rows = c.scalar(QStringLiteral("select (select count(*) from dolgozo) + (select count(*) from dolgozo_alap) + (select count(*) from dolgozo_orvalk)")).toLongLong();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    // At full scale 10,000 x (1 + 2 x 10) = 210,000 rows are expected.
    if (rows != Employees * (1 + 2 * BaseStatuses))
        state.SkipWithError("the import did not copy every row");
}

// COPY of the same rows (read from the same old tables), keys given: the limit.
void copyRows(PGconn* pg, const QString& statement, const QByteArray& data)
{
    // This statement puts the connection into copy mode, and the rows then travel as tab-separated
    // lines. The end is sent with a null message, meaning no error. Results must be fetched until
    // null comes back, or the connection would not accept the next command.
    PGresult* r = PQexec(pg, statement.toUtf8().constData());
    PQclear(r);
    PQputCopyData(pg, data.constData(), int(data.size()));
    PQputCopyEnd(pg, nullptr);
    while ((r = PQgetResult(pg)))
        PQclear(r);
}

void BM_CopyLimit(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(c);
        state.ResumeTiming();
        // Reading the old tables and building the text is measured too, since an import has to do
        // the same before it can send anything.
        administration::OldData old(g_old->path());
        QByteArray p, t, d, a, o;
        for (const auto& r : old.table(QStringLiteral("partner")).rows)
            p += QStringLiteral("%1\t%2\n").arg(r[0].toLongLong()).arg(r[1].toString()).toUtf8();
        // The old table holds the employer first and the site key second, while the COPY names
        // them the other way round, hence r[1] before r[0].
        for (const auto& r : old.table(QStringLiteral("ptelep")).rows)
            t += QStringLiteral("%1\t%2\t%3\n").arg(r[1].toLongLong()).arg(r[0].toLongLong()).arg(r[2].toString()).toUtf8();
        for (const auto& r : old.table(QStringLiteral("dolgozo")).rows)
            d += QStringLiteral("%1\t%2\t%3\t%4\t%5\n").arg(r[0].toLongLong()).arg(r[1].toLongLong()).arg(r[2].toLongLong())
                     .arg(r[3].toString(), r[4].toDate().toString(Qt::ISODate)).toUtf8();
        for (const auto& r : old.table(QStringLiteral("dolgozoalap")).rows)
            a += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n").arg(r[0].toLongLong()).arg(r[1].toLongLong()).arg(r[2].toLongLong())
                     .arg(r[3].toLongLong()).arg(r[4].toString(), r[5].toDate().toString(Qt::ISODate)).toUtf8();
        // Starts at r[1]: the opinion's old key is left out, so the database gives the new row its
        // own.
        for (const auto& r : old.table(QStringLiteral("dolgozoorvalk")).rows)
            o += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n").arg(r[1].toLongLong()).arg(r[2].toLongLong()).arg(r[3].toLongLong())
                     .arg(r[4].toLongLong()).arg(r[5].toString(), r[6].toString()).toUtf8();
        // One transaction for the five tables means one commit. Parents go before children, so the
        // rows a line refers to are already there.
        c.startTransaction();
        copyRows(c.handle(), QStringLiteral("copy partner (partner_kod, nev) from stdin"), p);
        copyRows(c.handle(), QStringLiteral("copy telephely (telephely_kod, telephely_pkod, nev) from stdin"), t);
        copyRows(c.handle(), QStringLiteral("copy dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes) from stdin"), d);
        copyRows(c.handle(), QStringLiteral("copy dolgozo_alap (dolgozo_alap_kod, dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt) from stdin"), a);
        copyRows(c.handle(), QStringLiteral("copy dolgozo_orvalk (dolgozo_orvalk_dkod, dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_akod, fajta, alkalmas) from stdin"), o);
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * Employees * (1 + 2 * BaseStatuses));
    // Checking the last table covers the earlier ones too: a failed COPY aborts the transaction,
    // and then no opinion is stored.
    if (c.scalar(QStringLiteral("select count(*) from dolgozo_orvalk")).toLongLong() != Employees * BaseStatuses)
        state.SkipWithError("COPY did not store every row");
}

// One transaction per row and a scan of the old table per parent, for the
// first employees only.
void BM_RowPerTransaction(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(c);
        // Here the old tables are read while the clock is stopped, so this benchmark measures the
        // scans and the inserts but not the reading.
        administration::OldData old(g_old->path());
        const auto& partners = old.table(QStringLiteral("partner")).rows;
        const auto& sites = old.table(QStringLiteral("ptelep")).rows;
        const auto& employees = old.table(QStringLiteral("dolgozo")).rows;
        const auto& alap = old.table(QStringLiteral("dolgozoalap")).rows;
        const auto& orvalk = old.table(QStringLiteral("dolgozoorvalk")).rows;
        // Employers and sites keep their old keys, so the employee rows can use r[1] and r[2] as
        // they are.
        for (const auto& r : partners)
            c.exec(QStringLiteral("insert into partner (partner_kod, nev) values ($1, $2)"), {r[0], r[1]});
        for (const auto& r : sites)
            c.exec(QStringLiteral("insert into telephely (telephely_kod, telephely_pkod, nev) values ($1, $2, $3)"), {r[1], r[0], r[2]});
        state.ResumeTiming();
        for (int e = 0; e < SlowEmployees; ++e) {
            const auto& r = employees[e];
            c.startTransaction();
            // The database gives the employee a new key. The children are found by the old key in
            // r[0] but stored with this one.
            const QVariant dk = c.scalar(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes) values ($1,$2,$3,$4) returning dolgozo_kod"),
                                         {r[1], r[2], r[3], r[4]});
            c.commit();
            // With 100,000 base statuses, 500 employees cost 50 million comparisons here.
            for (const auto& ar : alap) {   // the old query: a scan per employee
                if (ar[3] != r[0])
                    continue;
                c.startTransaction();
                const QVariant ak = c.scalar(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt) values ($1,$2,$3,$4,$5) returning dolgozo_alap_kod"),
                                             {r[1], r[2], dk, ar[4], ar[5]});
                c.commit();
                // Runs for each of the 5,000 matching base statuses over 100,000 opinions, about
                // 500 million comparisons, which makes this the costliest scan.
                for (const auto& orow : orvalk) {   // and per base status
                    if (orow[4] != ar[0])
                        continue;
                    c.startTransaction();
                    c.exec(QStringLiteral("insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod, fajta, alkalmas) values ($1,$2,$3,$4,$5,$6)"),
                           {r[1], r[2], dk, ak, orow[5], orow[6]});
                    c.commit();
                }
            }
        }
    }
    // One employee is 1 + 10 + 10 = 21 rows with a transaction each, so 500 employees give 10,500
    // items. The rate per second can be compared with the other two although far fewer rows are
    // stored.
    state.SetItemsProcessed(state.iterations() * SlowEmployees * (1 + 2 * BaseStatuses));
}

// The argument: rows sent in one statement.
BENCHMARK(BM_FullImport)->ArgName("block")->Arg(administration::ImportBatch::kDefaultBlockSize)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Apply(bench::SmokeOnce);
// One pass handles the complete data set, and the rate comes from the item count, so a single
// iteration already averages over many rows.
BENCHMARK(BM_CopyLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_RowPerTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // These outlive the runner call, during which fill and the benchmarks use them through the
    // pointers. Both folders are deleted when main returns.
    QTemporaryDir old, maps;
    g_old = &old;
    g_maps = &maps;
    return bench::runFormBenchmarks(argc, argv, g_database, fill, "an old data folder of 10,000 employees and 200,000 records");
}
