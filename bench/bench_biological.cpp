// The biological risk assessment at scale: 10,000 sites with two
// assessments each (20,000), about ten agents an assessment, a catalogue of
// 300 agents (ZELVO_BENCH_BIO_SITES sets another number of sites). Moving
// through the 100 assessments of one site in the form, with what each move
// re-reads (the agents and the linked survey row), beside bare libpq running
// the same statements in the same run; and the five-part printout of an
// assessment with 50 agents, document ready and PDF written.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "risk/biokockazat.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

int sites()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZELVO_BENCH_BIO_SITES", &ok);
    return ok && n > 0 ? n : bench::Scaled(10000, 20);
}

// Site 1 holds the 100 assessments moved through; the first of them has the 50 agents printed.
constexpr int SiteAssessments = 100;

void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    const int n = sites();
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev, isz, telepules, cim) select 'Partner ' || g, '1000', 'Budapest', 'Fő utca ' || g\n"
        "  from generate_series(1, %1) g;\n"
        "insert into telephely (telephely_pkod, nev, isz, telepules, cim) select g, 'Telephely ' || g, '1000', 'Budapest', 'Kert utca 1.'\n"
        "  from generate_series(1, %1) g;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, partner_kod, telephely_kod,\n"
        "  alairas_nev, kelthely)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true, 1, 1, 'Dr. Admin', 'Budapest' from zelvo_user_group;\n"
        "insert into kockazat_felmero (kockazat_felmero_pkod, kockazat_felmero_tkod, technologia, bio_kno, bio_kferfi, bio_kfiatal,\n"
        "  bio_klno, bio_klferfi, bio_klfiatal, bio_munkaido, bio_muszak)\n"
        "  select g, g, 'Technológia ' || g, 1, 2, 0, 3, 4, 0, '8 óra', '2' from generate_series(1, %1) g;\n"
        "insert into fixdata_biominta (nev, bnokod, forras, kovetkezmeny, valoszinuseg, intezkedes, biologiai, e_megbetegedes,\n"
        "  e_terjedes, e_megelozes, e_kezeles, e_csoportositas, e_intezkedes, k_biologiai, k_megbetegedes)\n"
        "  select 'Kórokozó ' || lpad(g::text, 3, '0'), 'A' || g, repeat('Forrás. ', 10), '3.) Enyhe lefolyású, de 8 napon túl gyógyuló',\n"
        "    'C. Bekövetkezhet, Mérsékelt kockázat', repeat('Intézkedés. ', 15), true, false, true, null, true, false, true,\n"
        "    'Lényeges', 'Lényegtelen'\n"
        "  from generate_series(1, 300) g;\n"
        // Two assessments a site, and site 1 with its hundred.
        "insert into biokockazat (biokockazat_pkod, biokockazat_tkod, biokockazat_felm_kod, technologia, tevekenyeg, ertekelte,\n"
        "  datum_kelt, kelthely, e_bakterium, k_bakterium, e_virus, k_virus)\n"
        "  select s, s, s, 'Technológia ' || s || '/' || k, 'Tevékenység', 'Admin', date '2026-01-10', 'Budapest', true, 'van',\n"
        "    false, 'nincs'\n"
        "  from generate_series(2, %1) s, generate_series(1, 2) k;\n"
        "insert into biokockazat (biokockazat_pkod, biokockazat_tkod, biokockazat_felm_kod, technologia, tevekenyeg, ertekelte,\n"
        "  datum_kelt, kelthely, e_bakterium, k_bakterium)\n"
        "  select 1, 1, 1, 'Technológia 1/' || lpad(k::text, 3, '0'), 'Tevékenység', 'Admin', date '2026-01-10', 'Budapest', true, 'van'\n"
        "  from generate_series(1, %2) k;\n"
        "insert into biokockazat_pont (biokockazat_pont_bkod, biokockazat_pont_pkod, biokockazat_pont_tkod, nev, bnokod, forras,\n"
        "  kovetkezmeny, valoszinuseg, intezkedes, biologiai, e_megbetegedes, e_terjedes, e_megelozes, e_kezeles, e_csoportositas,\n"
        "  e_intezkedes, k_biologiai)\n"
        "  select b.biokockazat_kod, b.biokockazat_pkod, b.biokockazat_tkod, m.nev, m.bnokod, m.forras, m.kovetkezmeny,\n"
        "    m.valoszinuseg, m.intezkedes, m.biologiai, m.e_megbetegedes, m.e_terjedes, m.e_megelozes, m.e_kezeles,\n"
        "    m.e_csoportositas, m.e_intezkedes, m.k_biologiai\n"
        "  from biokockazat b join fixdata_biominta m\n"
        "    on m.fixdata_biominta_kod between 1 + b.biokockazat_kod % 290 and 10 + b.biokockazat_kod % 290\n"
        "  where b.technologia <> 'Technológia 1/001';\n"
        "insert into biokockazat_pont (biokockazat_pont_bkod, biokockazat_pont_pkod, biokockazat_pont_tkod, nev, bnokod, forras,\n"
        "  kovetkezmeny, valoszinuseg, intezkedes, biologiai, e_megbetegedes, e_terjedes, k_biologiai)\n"
        "  select b.biokockazat_kod, 1, 1, m.nev, m.bnokod, m.forras, m.kovetkezmeny, m.valoszinuseg, m.intezkedes, m.biologiai,\n"
        "    m.e_megbetegedes, m.e_terjedes, m.k_biologiai\n"
        "  from biokockazat b, fixdata_biominta m\n"
        "  where b.technologia = 'Technológia 1/001' and m.fixdata_biominta_kod <= 50;\n")
                        .arg(n)
                        .arg(SiteAssessments));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbbio");

using Client = bench::FormClient<risk::TFormBioKockazat>;

PGconn* bareConnection()
{
    const db::ConnectionParams p = g_database.params();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// What one move reads over bare libpq: the agents of the assessment and its survey row.
void bareMove(PGconn* conn, const QByteArray& assessment, const QByteArray& survey)
{
    const char* a[] = {assessment.constData()};
    PQclear(PQexecParams(conn, "select * from biokockazat_pont where (biokockazat_pont_bkod=$1) order by nev, biokockazat_pont_kod",
                         1, nullptr, a, nullptr, nullptr, 0));
    const char* s[] = {survey.constData()};
    PQclear(PQexecParams(conn,
                         "select kockazat_felmero_kod, technologia, datum_kelt, bio_kno, bio_kferfi, bio_kfiatal, bio_klno, "
                         "bio_klferfi, bio_klfiatal, bio_munkaido, bio_muszak from kockazat_felmero where kockazat_felmero_kod = $1",
                         1, nullptr, s, nullptr, nullptr, 0));
}

// Down through the site's 100 assessments (two pages of 50, the limit off),
// each move re-reading the agents and the survey row; then the same
// statements over bare libpq, and their ratio.
void BM_MoveThroughSite(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    client.app.settings.LimitOff = true;
    risk::TFormBioKockazat& f = *client.form;
    f.List.RefreshList(true);
    db::Query& q = f.ZQueryBioKockazat;
    if (q.recordCount() != SiteAssessments) {
        state.SkipWithError("the site has not its assessments");
        return;
    }
    QVector<QByteArray> keys, surveys;
    for (q.first(); !q.eof(); q.next()) {
        keys << q.fieldByName(QStringLiteral("biokockazat_kod")).asString().toUtf8();
        surveys << q.fieldByName(QStringLiteral("biokockazat_felm_kod")).asString().toUtf8();
    }
    qint64 formNs = 0;
    int rounds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        for (q.first(); !q.eof(); q.next())
            benchmark::DoNotOptimize(f.ZQueryBioKockazat_Pont.recordCount());
        formNs += timer.nsecsElapsed();
        ++rounds;
    }
    // The same statements by hand, as many times, in the same run.
    PGconn* conn = bareConnection();
    timer.start();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < keys.size(); ++i)
            bareMove(conn, keys[i], surveys[i]);
    const qint64 bareNs = timer.nsecsElapsed();
    PQfinish(conn);
    state.counters["vs_libpq"] = bareNs > 0 ? double(formNs) / double(bareNs) : 0.0;
    state.counters["moves"] = benchmark::Counter(double(rounds) * keys.size(), benchmark::Counter::kIsRate);
}

// The printout of the assessment with 50 agents: the five reports laid out and written as PDF.
void BM_Printout50Agents(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    risk::TFormBioKockazat& f = *client.form;
    if (!f.ZQueryBioKockazat.locate(QStringLiteral("technologia"), QStringLiteral("Technológia 1/001"), db::LocateMode::Exact)
        || f.ZQueryBioKockazat_Pont.recordCount() != 50) {
        state.SkipWithError("no assessment with 50 agents");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("biologia.pdf"));
    for (auto _ : state) {
        const report::Document doc = f.PrepareDocument();
        if (!doc.writePdf(pdf))
            state.SkipWithError("no PDF written");
        benchmark::DoNotOptimize(doc.pageCount());
    }
}

BENCHMARK(BM_MoveThroughSite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_Printout50Agents)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generateRows, "biological risk assessments");
}
