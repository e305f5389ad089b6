// The medical history at a realistic scale: 1,000,000 employees, 5,000,000
// surgery rows and 2,000,000 care rows; the measured employee has 50 rows in
// each. Measured:
// - opening the surgeries form on that employee (its list and row count, as
//   FormShow does) and preparing its report, against the same list
//   statements sent through bare libpq, in turns within one benchmark,
//   reported as a ratio;
// - the care report with "Mindegyik nyomtatása" over the employee's 50 rows,
//   prepared and written to PDF, per report.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozo_ellatas.h"
#include "basedata/dolgozok.h"
#include "basedata/medical_history.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

// SurgeryRows and CareRows must stay above MeasuredRows, because generate takes the measured
// employee's 50 rows out of each total before it builds the rest. Employees must be at least 2,
// since the spread over the others divides by Employees - 1.
const int Employees = bench::Scaled(1000000, 200);
const int SurgeryRows = bench::Scaled(5000000, 500);
const int CareRows = bench::Scaled(2000000, 500);
// Equals the LIMIT 50 in openBare and the 50 given to FormClient, so the measured employee's rows
// make exactly one full page. The checks compare both the record count and the row count with this
// number.
constexpr int MeasuredRows = 50;

// Fills the tables parents first: group, employer, site, user, then employees and their two kinds
// of history rows. The literal keys 1 rely on each table's first row getting key 1.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // The markers are %1 employees, %2 other surgery rows, %3 other care rows and %4 the measured
    // employee's rows. A "% " with no digit after it is SQL modulo, which arg leaves alone. The
    // spread 2 + g % (%1 - 1) never gives key 1: with 1,000,000 employees, g = 999,999 gives 2 and
    // g = 999,998 gives 1,000,000. So employee 1 keeps exactly 50 rows in each table.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev) values ('Gépgyár Zrt.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany, datum_szuletes, taj)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)', date '1950-01-01' + g % 18000, lpad(g::text, 9, '0')\n"
        "  from generate_series(1, %1) g;\n"
        // The measured employee's rows, then the others spread over everyone else.
        "insert into dolgozo_mutet (dolgozo_mutet_pkod, dolgozo_mutet_tkod, dolgozo_mutet_dkod, datum_kelt, who, nev,\n"
        "                           megjegyzes)\n"
        "  select 1, 1, 1, date '2000-01-01' + g * 90, 'J450', 'Túlnyomóan allergiás asthma',\n"
        "         'Kezelés alatt, évente kontroll. ' || g from generate_series(1, %4) g;\n"
        "insert into dolgozo_mutet (dolgozo_mutet_pkod, dolgozo_mutet_tkod, dolgozo_mutet_dkod, datum_kelt, who, nev)\n"
        "  select 1, 1, 2 + g % (%1 - 1), date '2000-01-01' + g % 9000, 'K359', 'Heveny appendicitis'\n"
        "  from generate_series(1, %2) g;\n"
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, naploszam,\n"
        "                             datum_kelt, baleset, g_sziv, s_legzo, e_ekg, g_egyebszov, megjegyzes)\n"
        "  select 1, 1, 1, 'N-' || g, date '2020-01-01' + g * 20, g % 2 = 0, true, g % 3 = 0, true, 'gondozott',\n"
        "         'Ellátás leírása ' || g from generate_series(1, %4) g;\n"
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, datum_kelt,\n"
        "                             baleset)\n"
        "  select 1, 1, 2 + g % (%1 - 1), date '2010-01-01' + g % 5000, true from generate_series(1, %3) g;\n")
                        .arg(Employees)
                        .arg(SurgeryRows - MeasuredRows)
                        .arg(CareRows - MeasuredRows)
                        .arg(MeasuredRows));
    // A statement of its own: VACUUM cannot run inside the transaction of a multi-statement script.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbm");

// The employees form with the two history forms built on its app. employees is declared first, so
// it is constructed before them and outlives them.
struct Client {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<basedata::TFormDolgozok_Mutet> mutet;
    std::unique_ptr<basedata::TFormDolgozo_Ellatas> ellatas;

    Client()
    {
        // Puts the employees list on its first row before the history forms are shown. The name
        // starting with AAA is meant to bring employee 1 there, and onMeasured tells whether it
        // did.
        employees.form->ZQueryDolgozo().first();
        mutet = std::make_unique<basedata::TFormDolgozok_Mutet>(employees.app);
        ellatas = std::make_unique<basedata::TFormDolgozo_Ellatas>(employees.app);
        mutet->show();
        ellatas->show();
        ellatas->CheckBox1->setChecked(true);   // "Mindegyik nyomtatása"
    }
    // Lets go of the history forms while employees, whose app they were constructed with, still
    // exists.
    ~Client()
    {
        ellatas.reset();
        mutet.reset();
    }
    bool onMeasured() { return employees.form->DolgozoKod() == 1; }
};

// The benchmarks use this pointer without a null check, so it must point to a live Client before
// the first of them runs. main hands it to runClientBenchmarks.
Client* g_client = nullptr;

// The list and row-count statements of the surgeries list, through bare libpq.
int openBare(PGconn* c)
{
    // The key after datum_kelt makes the order total, so rows of the same date cannot change
    // places between runs.
    const char* list = "select * \nfrom dolgozo_mutet\nwhere (dolgozo_mutet_dkod=$1)\norder by datum_kelt, dolgozo_mutet_kod\n"
                       "  LIMIT 50";
    const char* count = "select COUNT(*)\nfrom dolgozo_mutet\nwhere (dolgozo_mutet_dkod=$1)";
    // The key goes as text with no parameter type given, so the server takes the type from the
    // comparison with dolgozo_mutet_dkod.
    const char* params[] = {"1"};
    PGresult* r = PQexecParams(c, list, 1, nullptr, params, nullptr, nullptr, 0);
    int rows = PQntuples(r);
    PQclear(r);
    r = PQexecParams(c, count, 1, nullptr, params, nullptr, nullptr, 0);
    // Only the shape of the count result is checked, not its value. One row adds 0, so a good run
    // returns 50; anything else gives 50 - 1000 = -950, which can never equal MeasuredRows.
    rows += PQntuples(r) == 1 ? 0 : -1000;
    PQclear(r);
    return rows;
}

void BM_OpenSurgeriesAndPrepareReport(benchmark::State& state)
{
    basedata::TFormDolgozok_Mutet& form = *g_client->mutet;
    // The bare statements go through the form's own connection, so both sides run in the same
    // server session. The handle still belongs to ZConnection and is not finished here.
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double formTime = 0, bareTime = 0;
    bool ok = g_client->onMeasured();
    // Each iteration runs the bare statements first and the form after them, so a slow spell of
    // the machine tends to touch both sums. The benchmark's own time covers the two together,
    // hence the separate clocks.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int bare = openBare(c);
        const auto t1 = Clock::now();
        form.List.OpenList(false);
        const report::Document doc = form.PrepareReport();
        const auto t2 = Clock::now();
        // Once false, ok stays false, so one bad iteration is enough to mark the whole run as
        // failed after the loop.
        ok = ok && bare == MeasuredRows && form.ZQueryList.recordCount() == MeasuredRows && form.RowCount() == MeasuredRows
             && !doc.pages.empty();
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the form did not list the employee's rows");
    // A ratio of the summed times, not a mean of ratios: 0.9 s for the form against 0.3 s bare
    // gives 3.
    state.counters["form_over_libpq"] = formTime / bareTime;
    state.counters["form_ms"] = 1000 * formTime / double(state.iterations());
}

void BM_CareReportAllRowsPdf(benchmark::State& state)
{
    basedata::TFormDolgozo_Ellatas& form = *g_client->ellatas;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("care.pdf"));
    // The row count is checked once, before the loop, because the iterations prepare the report
    // from the list already open and do not reopen it.
    bool ok = form.ZQueryList.recordCount() == MeasuredRows;
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc = form.PrepareReport();
        // writePdf stands on the left of && so that it still runs after an earlier failure; the
        // other way round, later iterations would skip the write. Each iteration writes to the
        // same path.
        ok = doc.writePdf(path) && ok;
        pages = doc.pageCount();
    }
    if (!ok)
        state.SkipWithError("the care report could not be made");
    state.counters["pages"] = pages;
}

BENCHMARK(BM_OpenSurgeriesAndPrepareReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Apply(bench::SmokeOnce);
BENCHMARK(BM_CareReportAllRowsPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The label is built from the scaled constants, so it names the sizes really generated.
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employees) + " employees, " + std::to_string(SurgeryRows) + " surgery and " + std::to_string(CareRows) + " care rows",
                                      g_client);
}
