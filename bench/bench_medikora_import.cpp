// The other practice program's import: 10,000 employers (with an address
// memo each) read from a generated Partner.dbf and copied with their sites in
// one transaction, against bare libpq inserts of the same rows (one prepared
// statement a table, one transaction), in the same run. Rates are employers
// per second (items). Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD
// and drops it at the end.
#include "bench_support.h"
#include "administration/medikora.h"
#include "support/dbase_writer.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Sets the number of generated records, the items counted and the number both benchmarks check
// against.
const int Employers = bench::Scaled(10000, 50);

bench::ScratchDatabase g_database("zbmi");
// Points to the directory owned by main. It has to be set before fill runs, since fill writes the
// files there and both benchmarks read them back.
QTemporaryDir* g_dir = nullptr;

void fill(db::Connection& c)
{
    bench::createClientTables(c);
    QVector<QVector<QVariant>> rows;
    // Values stay valid for any i: the postcode 1000 + i % 9000 runs from 1000 to 9999, so it
    // always has four digits, and the day 1 + i % 28 stays within January. Employer 1 gets the
    // three-line address H-1001, Győr, Ipar u. 1.
    for (int i = 1; i <= Employers; ++i)
        rows.push_back({i, QStringLiteral("Partner %1 Kft.").arg(i),
                        QStringLiteral("H-%1\r\nGyőr\r\nIpar u. %2.").arg(1000 + i % 9000).arg(i % 300),
                        QStringLiteral("2511"), QStringLiteral("1234%1-2-08").arg(i), QDate(2020, 1, 1 + i % 28), QVariant(),
                        QStringLiteral("Vezető %1").arg(i)});
    // The fields are matched to the row values by position, so the two lists must keep the same
    // order and length, eight each. The empty QVariant above falls on DSZERZŐDÉ2.
    legacytest::writeDbf(QDir(g_dir->path()).filePath(QStringLiteral("Partner.dbf")),
                         {{QStringLiteral("IAZO"), 'N', 8}, {QStringLiteral("CNÉV"), 'C', 30}, {QStringLiteral("MCÍM"), 'M', 10},
                          {QStringLiteral("CTEÁOR"), 'C', 4}, {QStringLiteral("CADÓSZÁM"), 'C', 20}, {QStringLiteral("DSZERZŐDÉS"), 'D'},
                          {QStringLiteral("DSZERZŐDÉ2"), 'D'}, {QStringLiteral("CVEZETŐNEV"), 'C', 30}},
                         rows);
    // A patient file with its fields but no records, so patients add no rows to the work.
    legacytest::writeDbf(QDir(g_dir->path()).filePath(QStringLiteral("Paciens.dbf")),
                         {{QStringLiteral("CNÉV"), 'C', 30}, {QStringLiteral("MLAKCÍM"), 'M', 10}, {QStringLiteral("DSZÜLDÁTUM"), 'D'},
                          {QStringLiteral("CTAJ"), 'C', 9}, {QStringLiteral("DTÁVDÁTUM"), 'D'}},
                         {});
}

// Restarting the identities gives every iteration the same keys from 1 on. cascade also empties
// the tables that refer to these two by foreign key.
void empty(db::Connection& c)
{
    c.executeScript(QStringLiteral("truncate partner, telephely restart identity cascade"));
}

void BM_CopyAllEmployers(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        // Emptying the tables is kept out of the time. Reading the DBF files is left in, here and
        // in BM_BareInserts, so the two rates compare like with like.
        state.PauseTiming();
        empty(c);
        state.ResumeTiming();
        const administration::MedikoraFiles files = administration::readMedikora(g_dir->path());
        administration::MedikoraImporter importer(c, {QStringLiteral("admin"), QStringLiteral("admin"), 1});
        const auto all = importer.copyAllEmployers(files.employers);
        if (all.copied != Employers)
            state.SkipWithError("not every employer was copied");
    }
    state.SetItemsProcessed(state.iterations() * Employers);
}

// The same rows (read the same way) through two prepared statements.
void BM_BareInserts(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    // Prepared statements belong to one server session, so they are prepared and run on the handle
    // of c. That also puts them inside the transaction that c starts and commits.
    PGconn* pg = c.handle();
    // The employer's key comes back from the insert because the site row needs it as
    // telephely_pkod.
    PQclear(PQprepare(pg, "p", "insert into partner (nev, isz, telepules, cim, teaor, adoszam, datum_szkezdete, vezeto, szerzodeses) "
                               "values ($1,$2,$3,$4,$5,$6,$7,$8,true) returning partner_kod", 8, nullptr));
    PQclear(PQprepare(pg, "t", "insert into telephely (telephely_pkod, nev, isz, telepules, cim) values ($1,$2,$3,$4,$5)", 5, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        empty(c);
        state.ResumeTiming();
        const administration::MedikoraFiles files = administration::readMedikora(g_dir->path());
        c.startTransaction();
        for (const administration::MedikoraEmployer& e : files.employers) {
            // v owns the UTF-8 bytes that p points into, so it must live until both inserts of
            // this employer are done. Pointers to temporaries would dangle. The date goes as ISO
            // text, which the server reads whatever its date style.
            const QByteArray v[8] = {e.nev.toUtf8(), e.isz.toUtf8(), e.telepules.toUtf8(), e.cim.toUtf8(), e.teaor.toUtf8(),
                                     e.adoszam.toUtf8(), e.szkezdete.toString(Qt::ISODate).toUtf8(), e.vezeto.toUtf8()};
            const char* p[8];
            for (int i = 0; i < 8; ++i)
                p[i] = v[i].constData();
            PGresult* r = PQexecPrepared(pg, "p", 8, p, nullptr, nullptr, 0);
            // The key is copied out first, since PQgetvalue points into the result that PQclear
            // frees.
            const QByteArray key(PQgetvalue(r, 0, 0));
            PQclear(r);
            // The site takes the employer's name, postcode, town and address, p[0] to p[3], behind
            // the new key.
            const char* s[5] = {key.constData(), p[0], p[1], p[2], p[3]};
            PQclear(PQexecPrepared(pg, "t", 5, s, nullptr, nullptr, 0));
        }
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * Employers);
    // Each iteration empties the tables first, so what is left is the last iteration's rows alone:
    // the count must be Employers, not three times that.
    if (c.scalar(QStringLiteral("select count(*) from telephely")).toLongLong() != Employers)
        state.SkipWithError("the inserts did not store every row");
}

BENCHMARK(BM_CopyAllEmployers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Lives on main's stack through the whole run; its destructor removes the generated files
    // afterwards.
    QTemporaryDir dir;
    g_dir = &dir;
    return bench::runFormBenchmarks(argc, argv, g_database, fill, "10,000 employers of the other practice program");
}
