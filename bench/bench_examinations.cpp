// The other fitness opinions at a realistic scale: every examination table
// holds 2,000,000 rows spread over 1,000,000 employees. Measured:
// - opening each form on one employee (its list and the list's row count, as
//   FormShow does), against the same two statements sent through bare libpq,
//   in turns within one benchmark, reported as a ratio;
// - preparing the two-copy driving opinion and the two-page employability
//   opinion and writing them to PDF, against the occupational certificate
//   measured in the same run, reported as ratios.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "examinations/dolgozo_egyebalk.h"
#include "examinations/dolgozo_foglalkoz.h"
#include "examinations/dolgozo_gepalk.h"
#include "examinations/dolgozo_lofalk.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

// Must stay above 1, since the generator takes a remainder by Employees - 1.
const int Employees = bench::Scaled(1000000, 200);
const int RowsPerTable = bench::Scaled(2000000, 400);
// The position in this array is the index given to openForm, so the order must match the one in
// Client::forms(). A mismatch would time one form against another form's table.
const char* const Tables[] = {"dolgozo_gepalk", "dolgozo_lofalk", "dolgozo_foglalkoz", "dolgozo_egyebalk"};

// Employee 1 ("AAA Mért Dolgozó", first on the employee list) has a visit and
// one linked opinion in every table; the other rows are spread over all
// employees without a visit of their own.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // The fixed codes of 1 for employer, site, employee and visit rely on numbering that starts at
    // 1 in the newly made tables. Adding an integer to a date adds days, so the birth dates run
    // from 1950-01-02 through 17,999 days after 1950-01-01 and then start over. Only the first
    // employee gets the AAA name, which puts it at the top of the list where Client looks for it.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev, isz, telepules, cim) values ('Gépgyár Zrt.', '6720', 'Szeged', 'Fő út 1.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,\n"
        "                        kelthely, kelthely_van, alairas_nev, alairas_antsz, alairas_pecsetszam, pecsetszam_van)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1, 'Szeged', true, 'Dr. Orvos Olga',\n"
        "         '123456789', 'P-77', true from zelvo_user_group;\n"
        "insert into tulajdonos (nev, isz, telepules, cim, telefon)\n"
        "  values ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany, datum_szuletes, szuletes_hely)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)', date '1950-01-01' + g % 18000, 'Pécs'\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta) values (1, 1, 1, 'M-1', '2026-03-10', 'Gépjárművezetői');\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "  naploszam, datum_kelt, kelthely, alairas_nev, munkahely, datum_ervenyes, fokozat, fajta, tipus, alkalmas,\n"
        "  vizsgalatoka, feorszoveg)\n"
        "  values (1, 1, 1, 1, 'M-1', '2026-03-10', 'Szeged', 'Dr. Orvos Olga', true, '2028-03-10', 'Elsőfokú',\n"
        "          'időszakos', 'munkaköri', 'alkalmas', 'soros vizsgálat', 'Fémtermék-összeszerelő');\n")
                        .arg(Employees));
    for (const char* table : Tables) {
        const QString t = QString::fromLatin1(table);
        // The first insert links the measured employee's row to visit 1; the second leaves the
        // visit column out. With 1,000,000 employees, 2 + g % 999,999 runs from 2 to 1,000,000, so
        // employee 1 is not hit again: g = 1 gives employee 3 and g = 999,999 gives employee 2.
        // The series stops at RowsPerTable - 1 because the linked row makes up the total. The
        // table name is pasted in as text since SQL parameters cannot stand for identifiers.
        c.executeScript(QStringLiteral("insert into %1 (%1_pkod, %1_tkod, %1_dkod, %1_akod, naploszam, datum_kelt,\n"
                                       "  kelthely, alairas_nev, datum_ervenyes)\n"
                                       "  values (1, 1, 1, 1, 'M-1', '2026-03-10', 'Szeged', 'Dr. Orvos Olga', '2030-03-10');\n"
                                       "insert into %1 (%1_pkod, %1_tkod, %1_dkod, naploszam, datum_kelt, kelthely,\n"
                                       "  alairas_nev, datum_ervenyes)\n"
                                       "  select 1, 1, 2 + g % (%2 - 1), 'B-' || g, date '2010-01-01' + g % 5000,\n"
                                       "         'Szeged', 'Dr. Orvos Olga', date '2015-01-01' + g % 5000\n"
                                       "  from generate_series(1, %3) g;\n")
                            .arg(t)
                            .arg(Employees)
                            .arg(RowsPerTable - 1));
    }
    // Only the two opinions that are also printed get these fields, and the condition on employee
    // 1 limits each update to one row. It has to come before the vacuum, which then clears the
    // replaced row versions too.
    c.executeScript(QStringLiteral(
        "update dolgozo_gepalk set alkalmas = 'korlátozással alkalmas', korlatozas1 = '01.01', kategoria = 'B, C1, ',\n"
        "  fokozat = 'Elsőfokú', csoport = '1. csoportú', vezeto = 'gépjárművezető', teszt = repeat('0', 26),\n"
        "  munkahely = true where dolgozo_gepalk_dkod = 1;\n"
        "update dolgozo_foglalkoz set _1_1_ki = true, _3_2_ko = true, _5_10_ko = true, feorszoveg = 'Raktáros',\n"
        "  szakvelemeny = 'szakellátó hely orvosa' where dolgozo_foglalkoz_dkod = 1;\n"));
    // A statement of its own: VACUUM cannot run inside the transaction of a multi-statement script.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbx");

// The employee form on the measured employee and the five examination forms over it.
struct Client {
    // Declared first so that it is built before the forms, which take its app, and destroyed after
    // them.
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<examinations::TFormDolgozo_OrvAlk> orvalk;
    std::unique_ptr<examinations::TFormDolgozo_GepAlk> gepalk;
    std::unique_ptr<examinations::TFormDolgozo_LofAlk> lofalk;
    std::unique_ptr<examinations::TFormDolgozo_Foglalkoz> foglalkoz;
    std::unique_ptr<examinations::TFormDolgozo_EgyebAlk> egyebalk;

    Client()
    {
        // The employee must be chosen before the forms are made and shown, because they open on
        // the current row of this list.
        employees.form->ZQueryDolgozo().first();
        core::App& app = employees.app;
        orvalk = std::make_unique<examinations::TFormDolgozo_OrvAlk>(app);
        gepalk = std::make_unique<examinations::TFormDolgozo_GepAlk>(app);
        lofalk = std::make_unique<examinations::TFormDolgozo_LofAlk>(app);
        foglalkoz = std::make_unique<examinations::TFormDolgozo_Foglalkoz>(app);
        egyebalk = std::make_unique<examinations::TFormDolgozo_EgyebAlk>(app);
        // The occupational form is not in forms(), so it is built but not shown here; it serves as
        // the reference printout.
        for (examinations::TFormVizsgalat* f : forms())
            f->show();
    }
    // The forms go in the reverse of the order they were built in. This body runs before the
    // members' own destructors, so the employee form is still whole while they are torn down.
    ~Client()
    {
        // Before the employee form and the data module.
        egyebalk.reset();
        foglalkoz.reset();
        lofalk.reset();
        gepalk.reset();
        orvalk.reset();
    }
    // Same order as Tables, because openForm uses one index for both. The pointers are borrowed
    // and end with the Client.
    std::vector<examinations::TFormVizsgalat*> forms()
    {
        return {gepalk.get(), lofalk.get(), foglalkoz.get(), egyebalk.get()};
    }
    // Guards the comparison: openBare asks for employee 1 by number, while the forms follow
    // whatever row the employee list stands on.
    bool onMeasured() { return employees.form->DolgozoKod() == 1; }
};

// Null until the run started in main has made the client. The benchmark bodies dereference it
// without a check, so they can run only through that call.
Client* g_client = nullptr;

// The two statements a form's opening sends, through bare libpq.
int openBare(PGconn* c, const char* table)
{
    // The list is ordered by date and then by code, so rows of the same date still come in a fixed
    // order. The employee is a bound parameter, and only the table name is joined into the text.
    const QByteArray list = QByteArray("select *\nfrom ") + table + "\nwhere (" + table + "_dkod=$1)\norder by datum_kelt, "
                            + table + "_kod\n  LIMIT 50";
    const QByteArray count = QByteArray("select COUNT(*)\nfrom ") + table + "\nwhere (" + table + "_dkod=$1)";
    const char* params[] = {"1"};
    // Null parameter types let the server infer the type of $1 from the column it is compared
    // with. The value goes as text, and the final 0 asks for text results.
    PGresult* r = PQexecParams(c, list.constData(), 1, nullptr, params, nullptr, nullptr, 0);
    // A failed statement yields 0 rows here, which the caller's test for exactly 1 then rejects.
    int rows = PQntuples(r);
    PQclear(r);
    r = PQexecParams(c, count.constData(), 1, nullptr, params, nullptr, nullptr, 0);
    // A count query gives exactly one row. If it does not, the sum drops below zero: with one
    // listed row it becomes 1 - 1000 = -999, which cannot pass for a real row count, as the list
    // stops at 50.
    rows += PQntuples(r) == 1 ? 0 : -1000;
    PQclear(r);
    return rows;
}

// One form's opening against bare libpq, in turns.
void openForm(benchmark::State& state, int index)
{
    examinations::TFormVizsgalat* form = g_client->forms()[index];
    const char* table = Tables[index];
    // Both sides use the client's own connection, so they share one session and its settings. The
    // handle is borrowed and must not be closed here.
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double formTime = 0, bareTime = 0;
    bool ok = g_client->onMeasured();
    for (auto _ : state) {
        // The two sides alternate within each round, so a slow spell of the machine or server
        // falls on both and mostly cancels out of the ratio.
        const auto t0 = Clock::now();
        const int bare = openBare(c, table);
        const auto t1 = Clock::now();
        form->List.OpenList(false);
        const auto t2 = Clock::now();
        // Runs after the last clock reading, so it is in neither sum. One wrong round keeps ok
        // false to the end.
        ok = ok && bare == 1 && form->ZQueryVizsgalat.recordCount() == 1 && form->RowCount() == 1;
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the form did not list the employee's one row");
    // A ratio of sums, not a mean of ratios: 0.6 s for the form against 0.4 s bare gives 1.5.
    state.counters["form_over_libpq"] = formTime / bareTime;
    // The library's own time per round covers both sides, so the form's share has to be read here:
    // 0.4 s over 200 rounds is 2 ms.
    state.counters["form_ms"] = 1000 * formTime / double(state.iterations());
}

// The number picks the form and its table together; 0 is the first entry of both lists.
void BM_OpenGepAlk(benchmark::State& s) { openForm(s, 0); }
void BM_OpenLofAlk(benchmark::State& s) { openForm(s, 1); }
void BM_OpenFoglalkoz(benchmark::State& s) { openForm(s, 2); }
void BM_OpenEgyebAlk(benchmark::State& s) { openForm(s, 3); }

// A certificate prepared and written to PDF against the occupational one, in turns.
void certificate(benchmark::State& state, report::CompositeReport& composite, int pages)
{
    // The directory and the PDF in it are removed when this goes out of scope. Both certificates
    // overwrite the same path, so the files do not pile up over the rounds.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.pdf"));
    using Clock = std::chrono::steady_clock;
    double mine = 0, reference = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Prepared anew in each round, so the reference pays for preparing as well as writing,
        // just like the measured certificate.
        const report::Document ref = g_client->orvalk->QRCompositeReport1.prepare();
        // The write stands left of the && so that it still runs after an earlier failure. The
        // other way round, short-circuiting would skip it and shorten the measured time.
        ok = ref.writePdf(path) && ok;
        const auto t1 = Clock::now();
        const report::Document doc = composite.prepare();
        // The page count catches a layout that spills over or loses a page, which a successful
        // write alone would not show.
        ok = doc.writePdf(path) && doc.pageCount() == pages && ok;
        const auto t2 = Clock::now();
        reference += std::chrono::duration<double>(t1 - t0).count();
        mine += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("a certificate could not be made");
    state.counters["over_occupational"] = mine / reference;
    state.counters["certificate_ms"] = 1000 * mine / double(state.iterations());
}

// The last argument is the exact number of pages expected: one for the driving opinion, two for
// the employability opinion.
void BM_DrivingOpinionPdf(benchmark::State& s) { certificate(s, g_client->gepalk->QRCompositeReport1, 1); }
void BM_EmployabilityOpinionPdf(benchmark::State& s) { certificate(s, g_client->foglalkoz->QRCompositeReport1, 2); }

// A fixed number of rounds keeps the library from calling the body repeatedly to find one. Real
// time is used because the database server works in another process.
BENCHMARK(BM_OpenGepAlk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_OpenLofAlk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_OpenFoglalkoz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_OpenEgyebAlk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_DrivingOpinionPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Apply(bench::SmokeOnce);
BENCHMARK(BM_EmployabilityOpinionPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Generation is handed over as a function, and g_client goes along because the benchmarks
    // reach the forms through it.
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employees) + " employees and " + std::to_string(RowsPerTable) + " rows in each examination table",
                                      g_client);
}
