// The employer printouts and the base status printout on 10,000 employers,
// 200,000 employees and 100,000 fitness opinions (validity spread over ten
// years). Measured, each against its baseline in turns within one benchmark
// and reported as a ratio:
// - the headcounts per class of every employer (one grouped count, the staged
//   rows and the laid-out report) against counting employer by employer, one
//   statement each, through bare libpq;
// - the examinations falling due in one year over all employers (the
//   statement and the laid-out report) against the same statement through
//   bare libpq;
// - the base status printout with every section for an employee with 50 rows
//   in each history table, per prepared document.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/alapstatusz_print.h"
#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozok.h"
#include "basedata/partner.h"
#include "basedata/partner_print.h"
#include "core/printpanel.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCheckBox>
#include <QComboBox>

#include <chrono>
#include <memory>

namespace {

// Both sizes keep 20 employees per employer: 200,000 / 10,000 in the full run and 400 / 20 in the
// small one. The headcount benchmark also compares its results with this number, so generate must
// create exactly this many employers.
const int Employers = bench::Scaled(10000, 20);
const int Employees = bench::Scaled(200000, 400);
// Validity dates are 2027-01-01 plus g % 3650 days, and 2030 covers the offsets 1096 to 1460. With
// 2,000 opinions g passes through that whole range; with fewer than 1,096 no opinion would fall in
// DueYear and the due list would be empty.
const int Opinions = bench::Scaled(100000, 2000);   // validity dates reach the due year also in the smoke run
// Not scaled, so the page check of the base status printout holds in the small run as well.
constexpr int HistoryRows = 50;
// Used both for the form's year box and for the bounds of the bare statement, so the two sides of
// the due list ask for the same year.
constexpr int DueYear = 2030;

// Relies on a fresh database in which the generated keys count up from 1: later inserts name
// employer, site and employee 1 directly, and sites are inserted in employer order so that a
// site's key equals its employer's.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // A modulo sign needs a space before a literal number, since QString::arg would take a percent
    // sign followed by a digit as a place marker. Employee g goes to employer 1 + (g - 1) % %1, so
    // with 10,000 employers, employees 1 and 10,001 both belong to employer 1. Every fifth
    // employee has no class, and a few have a null status, which the headcount filters leave out
    // because null <> 'Kilépett' is not true.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev, isz, telepules, cim, szerzodeses, group_name)\n"
        "  select 'Partner ' || lpad(g::text, 5, '0'), '6720', 'Szeged', 'Fő utca ' || g, true, 'admin'\n"
        "  from generate_series(1, %1) g;\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, nev from partner order by partner_kod;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', 1, 1 from zelvo_user_group;\n"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, anyn, taj, datum_szuletes)\n"
        "  select 1 + (g - 1) % %1, 1 + (g - 1) % %1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end,\n"
        "         case when g % 10 = 0 then 'Kilépett' when g % 97 = 0 then null else 'Munkában' end,\n"
        "         case when g % 5 = 4 then null else chr(65 + g % 4) end, 'Anyja ' || g, lpad(g::text, 9, '0'),\n"
        "         date '1960-01-01' + g % 15000\n"
        "  from generate_series(1, %2) g;\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, datum_kelt,\n"
        "                            datum_ervenyes, fajta, feorszoveg)\n"
        "  select d.dolgozo_pkod, d.dolgozo_tkod, d.dolgozo_kod, date '2025-01-01' + g % 365,\n"
        "         date '2027-01-01' + g % 3650, 'időszakos', 'Lakatos'\n"
        "  from generate_series(1, %3) g join dolgozo d on d.dolgozo_kod = 1 + (g * 7) % %2;\n")
                        .arg(Employers)
                        .arg(Employees)
                        .arg(Opinions));
    // The measured employee's history: 50 rows in every table the printout reads.
    c.executeScript(QStringLiteral(
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, vizsgalatfajta,\n"
        "                          alkalmas, vernyomas, pulzus, m_zaj, k_benzol, b_virus, b_virus_szov, szem_egyeb, egyeb)\n"
        "  select 1, 1, 1, date '2020-01-01' + g * 30, 'Időszakos', 'Alkalmas', '120/80', '72', true, true, true,\n"
        "         'Hepatitis B', 'Szemüveg', 'Megjegyzés ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_gyogyszer (dolgozo_gyogyszer_pkod, dolgozo_gyogyszer_tkod, dolgozo_gyogyszer_dkod, datum_kelt, nev)\n"
        "  select 1, 1, 1, date '2020-01-01' + g, 'Gyógyszer ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_mutet (dolgozo_mutet_pkod, dolgozo_mutet_tkod, dolgozo_mutet_dkod, datum_kelt, who, nev, megjegyzes)\n"
        "  select 1, 1, 1, date '2000-01-01' + g * 90, 'K359', 'Műtét ' || g, 'Megjegyzés' from generate_series(1, %1) g;\n"
        "insert into dolgozo_allergia (dolgozo_allergia_pkod, dolgozo_allergia_tkod, dolgozo_allergia_dkod, datum_kelt, nev)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, 'Allergia ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_spirometria (dolgozo_spirometria_pkod, dolgozo_spirometria_tkod, dolgozo_spirometria_dkod,\n"
        "                                 datum_kelt, oxigen, fvc_n, fvc_k)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, '98', '4,1', '3,2' from generate_series(1, %1) g;\n"
        "insert into dolgozo_audio (dolgozo_audio_pkod, dolgozo_audio_tkod, dolgozo_audio_dkod, datum_kelt, beszed, b1, j1)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, '6 m', '10', '15' from generate_series(1, %1) g;\n"
        "insert into dolgozo_panasz (dolgozo_panasz_pkod, dolgozo_panasz_tkod, dolgozo_panasz_dkod, datum_kelt, panasz)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, 'Panasz ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_csalad (dolgozo_csalad_pkod, dolgozo_csalad_tkod, dolgozo_csalad_dkod, datum_kelt, apa_sziv,\n"
        "                            dohanyzas, gyermekkori, megjegyzes)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, true, 'nem', 'Bárányhimlő', 'Nincs panasz' from generate_series(1, %1) g;\n"
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt, baleset,\n"
        "                             megjegyzes)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, true, 'Ellátás ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_labor (dolgozo_labor_pkod, dolgozo_labor_tkod, dolgozo_labor_dkod, datum_kelt, vizsgalat_oka)\n"
        "  select 1, 1, 1, date '2000-01-01' + g, 'Ok ' || g from generate_series(1, %1) g;\n"
        "insert into dolgozo_labor_ver (dolgozo_labor_ver_pkod, dolgozo_labor_ver_tkod, dolgozo_labor_ver_dkod,\n"
        "                               dolgozo_labor_ver_lkod, megnevezes, mert)\n"
        "  select 1, 1, 1, dolgozo_labor_kod, 'Hemoglobin', '140' from dolgozo_labor;\n"
        "insert into dolgozo_labor_vizelet (dolgozo_labor_vizelet_pkod, dolgozo_labor_vizelet_tkod, dolgozo_labor_vizelet_dkod,\n"
        "                                   dolgozo_labor_vizelet_lkod, megnevezes, mert)\n"
        "  select 1, 1, 1, dolgozo_labor_kod, 'Fehérje', 'negatív' from dolgozo_labor;\n"
        "insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, dolgozo_oltas_akod, datum_kelt,\n"
        "                           b_hepatitisb, s_hepatitisb, r_hepatitis_b, b_tetanusz, s_tetanusz)\n"
        "  select 1, 1, 1, dolgozo_alap_kod, datum_kelt, true, 'ENGERIX-B', 'HB-1', true, 'TETANOL' from dolgozo_alap;\n")
                        .arg(HistoryRows));
    // Refreshes the planner's statistics after the bulk inserts. It stays apart from the scripts
    // above because PostgreSQL refuses VACUUM inside a transaction block.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbep");

// The forms the benchmarks drive, set up once so that opening them is not measured. Member order
// matters: employees owns the application object that the other two forms are built on, so it has
// to be constructed first and destroyed last.
struct Client {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("admin"), 50};
    std::unique_ptr<basedata::TFormPartner> partners;
    std::unique_ptr<basedata::TFormDolgozo_Alapstatusz> statuses;

    Client()
    {
        // Employee 1, the one with the history rows, is named 'AAA Mért Dolgozó', which sorts
        // ahead of the 'Dolgozó ...' names, so in a list by name the first row is the measured
        // employee.
        employees.form->ZQueryDolgozo().first();
        partners = std::make_unique<basedata::TFormPartner>(employees.app);
        partners->show();
        statuses = std::make_unique<basedata::TFormDolgozo_Alapstatusz>(employees.app);
        statuses->show();
        // Switches on every section of the printout; BM_BaseStatusPrintoutEverySection counts on
        // this when it checks the number of pages.
        statuses->Printing->PanelPrinterCenter->SetAll(true);
        basedata::TPartnerPrint& p = *partners->Printing;
        // findText gives -1 for a text that is not in the box, and setCurrentIndex(-1) leaves
        // nothing chosen, so DueYear has to be among the years offered.
        p.ComboBoxKovEv->setCurrentIndex(p.ComboBoxKovEv->findText(QString::number(DueYear)));
        p.ComboBoxKovHonap->setCurrentIndex(0);   // "-": the whole year
        p.ComboBoxKovFajta->setCurrentIndex(0);
        // All employers, to match dueListBare, whose statement has no condition on the employer.
        p.CheckBoxKovMinden->setChecked(true);
    }
    ~Client()
    {
        // Both forms go while the application object in employees still exists.
        statuses.reset();
        partners.reset();
    }
    // The application's own libpq connection, lent to the bare statements. The connection object
    // keeps ownership, so callers must not finish it.
    PGconn* handle() { return employees.app.dm()->ZConnection.handle(); }
};

// The benchmarks dereference this without a check, so it has to be set before they run; main hands
// it to runClientBenchmarks for that.
Client* g_client = nullptr;
using Clock = std::chrono::steady_clock;

// Counting as the print centre once did: the employers, then one count per employer.
int headcountsOneByOne(PGconn* c)
{
    PGresult* employers = PQexec(c, "select partner_kod from partner order by nev");
    // A failed query has zero tuples, so the function then returns 0 and the caller's comparison
    // with Employers fails.
    const int n = PQntuples(employers);
    int rows = 0;
    for (int i = 0; i < n; ++i) {
        // The pointer leads into the employers result, which therefore may be cleared only after
        // the loop.
        const char* params[] = {PQgetvalue(employers, i, 0)};
        PGresult* r = PQexecParams(
            c,
            "select count(*) filter (where feosztaly = 'A' and statusz <> 'Kilépett'),"
            " count(*) filter (where feosztaly = 'B' and statusz <> 'Kilépett'),"
            " count(*) filter (where feosztaly = 'C' and statusz <> 'Kilépett'),"
            " count(*) filter (where feosztaly = 'D' and statusz <> 'Kilépett'),"
            " count(*) filter (where feosztaly is null and statusz <> 'Kilépett') from dolgozo where dolgozo_pkod = $1",
            1, nullptr, params, nullptr, nullptr, 0);
        // An aggregate without group by gives exactly one row, even for an employer with no
        // employees, so the sum equals the number of employers when every statement succeeded; a
        // failed one adds 0.
        rows += PQntuples(r);
        PQclear(r);
    }
    PQclear(employers);
    return rows;
}

// Each iteration runs the baseline and then the form's own path, so slow drift of the machine
// touches both alike. The benchmark's own time covers both sides together; the separate figures
// are in the counters.
void BM_HeadcountsGroupedVsOneByOne(benchmark::State& state)
{
    basedata::TPartnerPrint& p = *g_client->partners->Printing;
    double ours = 0, bare = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int counted = headcountsOneByOne(g_client->handle());
        const auto t1 = Clock::now();
        const auto doc = p.PrepareHeadcounts();
        const auto t2 = Clock::now();
        // Checked after t2, so the checks stay out of both sums. One bad iteration keeps ok false
        // to the end.
        ok = ok && counted == Employers && doc && p.MemoryTableFEOsztaly.recordCount() == Employers;
        bare += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("headcounts incomplete");
    // A ratio of totals, below 1 when the grouped way is faster: 0.5 s against 2 s gives 0.25.
    state.counters["ours_over_one_by_one"] = ours / bare;
    state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
}

// The due list's statement for all employers and one year, sent as is.
int dueListBare(PGconn* c)
{
    const char* sql =
        "select row_number() over (order by x.datum_ervenyes, x.dolgozo_orvalk_kod) as kod, partner.nev as pnev,"
        " dolgozo.nev as dnev, dolgozo.anyn, dolgozo.taj, dolgozo.feosztaly, dolgozo.datum_szuletes,"
        " dolgozo.szuletes_hely, x.datum_ervenyes as datum, x.fajta as fajta,"
        " extract(month from x.datum_ervenyes)::integer as ho\n"
        "from dolgozo, dolgozo_orvalk x, partner\n"
        "where (x.datum_ervenyes >= $1) and (x.datum_ervenyes <= $2) and\n"
        "(x.dolgozo_orvalk_dkod = dolgozo.dolgozo_kod) and (x.dolgozo_orvalk_pkod = partner.partner_kod)\n"
        "and (dolgozo.statusz='Munkában')\n"
        "order by x.datum_ervenyes, x.dolgozo_orvalk_kod";
    // Both bounds are inclusive, giving 2030-01-01 to 2030-12-31. The byte arrays are named
    // variables because params only points at their data, which must live until the call returns.
    const QByteArray from = QByteArray::number(DueYear) + "-01-01", to = QByteArray::number(DueYear) + "-12-31";
    const char* params[] = {from.constData(), to.constData()};
    // PQexecParams returns once the whole result has arrived, so the baseline includes the
    // transfer of all rows but no conversion of their text values.
    PGresult* r = PQexecParams(c, sql, 2, nullptr, params, nullptr, nullptr, 0);
    const int rows = PQntuples(r);
    PQclear(r);
    return rows;
}

void BM_DueListOfAYearVsLibpq(benchmark::State& state)
{
    basedata::TPartnerPrint& p = *g_client->partners->Printing;
    double ours = 0, bare = 0;
    bool ok = true;
    int rows = 0, pages = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rows = dueListBare(g_client->handle());
        const auto t1 = Clock::now();
        const auto doc = p.PrepareDue();
        const auto t2 = Clock::now();
        // An empty list counts as a failure, since timing it would say nothing; a failed bare
        // statement also shows up as 0 rows.
        ok = ok && rows > 0 && doc;
        // The loop goes on after a failed preparation, so a missing document must not be
        // dereferenced here.
        pages = doc ? doc->pageCount() : 0;
        bare += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("no due list");
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["ours_over_libpq"] = ours / bare;
    state.counters["libpq_ms"] = 1000 * bare / double(state.iterations());
}

// There is no baseline here, so the benchmark's own time per iteration is the result: one complete
// Prepare.
void BM_BaseStatusPrintoutEverySection(benchmark::State& state)
{
    basedata::TAlapstatuszPrint& p = *g_client->statuses->Printing;
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc = p.Prepare();
        pages = doc.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    // Guards against timing a shortened document, for example when sections were not switched on
    // or the form stands on an employee without the history rows.
    if (pages < 60)
        state.SkipWithError("sections missing");
    state.counters["pages"] = pages;
}

// Wall time is used because much of the work happens in the database server, which this process's
// CPU time leaves out. The iteration count is fixed, so the library does not repeat the slow
// baseline to fill a minimum time.
BENCHMARK(BM_HeadcountsGroupedVsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_DueListOfAYearVsLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_BaseStatusPrintoutEverySection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The description is built from the scaled sizes, so a small run names its real figures, such
    // as 20 employers.
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employers) + " employers, " + std::to_string(Employees)
                                          + " employees and " + std::to_string(Opinions) + " fitness opinions",
                                      g_client);
}
