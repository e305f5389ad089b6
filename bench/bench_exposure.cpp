// The occupational-disease notifications at a realistic scale: 1,000,000
// employees, 20,000 notifications with twelve monitoring values each, and an
// exposure catalogue of 5,000 rows. Measured:
// - preparing the two-page notification and the two-page examination sheet
//   and writing them to PDF, each against the occupational certificate
//   measured in the same run, in turns, reported as ratios;
// - building the exposure picker's tree from the catalogue against a bare
//   libpq read of the same rows, in turns, reported as a ratio.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "examinations/dolgozo_exp.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <memory>

namespace {

// Must stay above 1, since the generator spreads notifications by a remainder of Employees - 1.
const int Employees = bench::Scaled(1000000, 200);
const int Notifications = bench::Scaled(20000, 50);
// Not scaled, because it sets the content of one printout rather than the size of the database. At
// full scale it makes 20,000 * 12 = 240,000 value rows.
constexpr int ValuesEach = 12;
// Counts headings and codes together; BM_PickerTree expects exactly this many rows and tree nodes.
const int CatalogueRows = bench::Scaled(5000, 100);

// Employee 1 ("AAA Mért Dolgozó", first on the employee list) has a visit,
// an occupational certificate and one notification with twelve values, six
// in blood and six in urine; the other notifications are spread over the
// other employees. The catalogue: a group heading before every 25 codes.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // Notification 1 goes to employee 1 and the rest to 2 + g % (Employees - 1), so g = 2 lands on
    // employee 4 and employee 1 keeps a single one. The comma join pairs each notification with v
    // = 1 to 12; even v sets vervizelet, giving six of each kind. In the catalogue g % 26 = 1
    // marks a heading with no eukod: g = 1, 27, 53 become groups 0, 1, 2. Of 5,000 rows 193 are
    // headings. Each arg call fills the lowest marker left, so the calls must keep the order %1 to
    // %4.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev, isz, telepules, cim, adoszam, adoazonosito, ksh)\n"
        "  values ('Gépgyár Zrt.', '6720', 'Szeged', 'Fő út 1.', '12345678-2-06', '8123456789', '12345678-2511-113-06');\n"
        "insert into telephely (telephely_pkod, nev, isz, telepules, cim) values (1, 'Gépgyár székhely', '6724', 'Szeged',\n"
        "  'Gyár u. 5.');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,\n"
        "                        kelthely, kelthely_van, alairas_nev, alairas_antsz, alairas_pecsetszam, pecsetszam_van)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1, 'Szeged', true, 'Dr. Orvos Olga',\n"
        "         '123456789', '12345', true from zelvo_user_group;\n"
        "insert into tulajdonos (nev, isz, telepules, cim, telefon)\n"
        "  values ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany, datum_szuletes, szuletes_hely,\n"
        "                     taj, neme, anyn, isz, telepules, cim)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)', date '1950-01-01' + g % 18000, 'Pécs', '111-222-333',\n"
        "         case when g % 2 = 0 then 'Nő' else 'Férfi' end, 'Nagy Mária', '7621', 'Pécs', 'Rét u. 3.'\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta) values (1, 1, 1, 'M-1', '2026-03-10', 'Időszakos munkaköri');\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "  naploszam, datum_kelt, kelthely, alairas_nev, munkahely, datum_ervenyes, fokozat, fajta, tipus, alkalmas,\n"
        "  vizsgalatoka, feorszoveg)\n"
        "  values (1, 1, 1, 1, 'M-1', '2026-03-10', 'Szeged', 'Dr. Orvos Olga', true, '2028-03-10', 'Elsőfokú',\n"
        "          'időszakos', 'munkaköri', 'alkalmas', 'soros vizsgálat', 'Fémtermék-összeszerelő');\n"
        "insert into dolgozo_exp (dolgozo_exp_pkod, dolgozo_exp_tkod, dolgozo_exp_dkod, datum_bejelentes, datum_kelt,\n"
        "  kelthely, regio, megye, bejelento, bejazon_ev, bejazon_sorszam, bejelenteteset, keresokepesseg, diagnozis,\n"
        "  elofordulas, feor, feorszoveg, korabbimunkakor, ido, osszido, audiometria, bejelenteseredmeny, csatoltdoksi,\n"
        "  megbetegedes, felugyeloseg, vegsodiagnozis, _1_expozicio, _1_megbetegedes, _1_megbetegedes_ev, _2_meresirany,\n"
        "  _2_meresido1, _3_megelozes2, _3_evedelem4, _4_elozetes, _4_elozetesgyakori, _7_intezkedes,\n"
        "  _7_intezkedesindok, _8_intezkedes, _9_korulmenyek)\n"
        "  select 1, 1, case when g = 1 then 1 else 2 + g % (%1 - 1) end, date '2020-01-01' + g % 2000,\n"
        "         date '2020-01-01' + g % 2000, 'Szeged', '05 - Dél-alföldi régió', '06 - Csongrád',\n"
        "         '1 - Foglalkozás-egészségügyi alapszolgálat orvosa', '26', (g % 1000)::text,\n"
        "         '2 - fokozott expozíció', '1 - keresőképes', '[X' || g % 50 || '] ', '1 - egyedi', '8211',\n"
        "         'Fémtermék-összeszerelő', 'Gépgyár Zrt., Szeged, Fő út 1.; hegesztő; 2010-2020', '24', '60',\n"
        "         'Mindkét oldalon 4 kHz-en 35 dB halláscsökkenés.', '1 - elfogadva', '2', '1',\n"
        "         'A bejelentést elfogadja.', 'Ólomexpozíció', 'Nem', 'Igen', '2019', 'ólom a levegőben', '2025-11-04',\n"
        "         true, true, true, '12', '1 - Intézkedési terv', '', 'Elszívás felszerelése a festőüzemben.',\n"
        "         'A festőüzemben szellőzés nélkül dolgozott; a mért érték a határérték kétszerese.'\n"
        "  from generate_series(1, %2) g;\n"
        "insert into dolgozo_exp_bio (dolgozo_exp_bio_pkod, dolgozo_exp_bio_tkod, dolgozo_exp_bio_dkod,\n"
        "  dolgozo_exp_bio_ekod, parameter, ertek, me, vervizelet)\n"
        "  select 1, 1, dolgozo_exp_dkod, dolgozo_exp_kod, 'Pb' || v, (10 + v)::text, 'µg/l', v % 2 = 0\n"
        "  from dolgozo_exp, generate_series(1, %3) v;\n"
        "insert into fixdata_expozicio (eukod, hukod, szoveg, masol)\n"
        "  select case when g % 26 = 1 then null else 'X' || g end, 'H' || g,\n"
        "         case when g % 26 = 1 then 'Kóroki tényezők csoportja ' || g / 26 else 'Kóroki tényező ' || g end,\n"
        "         case when g % 26 = 1 then '1' else '0' end\n"
        "  from generate_series(1, %4) g;\n")
                        .arg(Employees)
                        .arg(Notifications)
                        .arg(ValuesEach)
                        .arg(CatalogueRows));
    // A statement of its own: VACUUM cannot run inside the transaction of a multi-statement script.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

// Global because the benchmark functions receive only their state; main passes it to the runner.
bench::ScratchDatabase g_database("zbe");

// The employee form on the measured employee, the occupational certificate
// and the notification form over it.
struct Client {
    // Declared first, so it is built before the two forms that take its app and outlives them.
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<examinations::TFormDolgozo_OrvAlk> orvalk;
    std::unique_ptr<examinations::TFormDolgozo_Exp> exp;

    Client()
    {
        // Moves to the first name on the list, the measured employee, before the other forms are
        // made, since they open on the current employee.
        employees.form->ZQueryDolgozo().first();
        core::App& app = employees.app;
        orvalk = std::make_unique<examinations::TFormDolgozo_OrvAlk>(app);
        exp = std::make_unique<examinations::TFormDolgozo_Exp>(app);
        // Both forms are shown, as onMeasured() reads the row counts of their queries and the
        // printouts work on those rows.
        orvalk->show();
        exp->show();
    }
    ~Client()
    {
        exp.reset();   // before the employee form and the data module
        orvalk.reset();
    }
    bool onMeasured()
    {
        // Exactly one row in each form: none would mean that the forms did not open on the
        // measured employee, and more would leave open which row is printed.
        return employees.form->DolgozoKod() == 1 && exp->ZQueryDolgozo_Exp.recordCount() == 1
               && orvalk->ZQueryDolgozo_OrvAlk.recordCount() == 1;
    }
};

// Null until the run started in main has made the client; printout and BM_PickerTree use it
// without a check.
Client* g_client = nullptr;

// A printout prepared and written to PDF against the occupational certificate, in turns.
void printout(benchmark::State& state, report::CompositeReport& composite)
{
    // Removed together with its PDF when the function returns. Reference and printout write to the
    // same path in turn.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    using Clock = std::chrono::steady_clock;
    double mine = 0, reference = 0;
    // Starts from the state of the forms, so a run on the wrong employee ends in an error even if
    // the PDFs themselves come out.
    bool ok = g_client->onMeasured();
    for (auto _ : state) {
        // Reference first, then the printout, in each round. Alternating spreads passing load over
        // both sums, which a separate run for each would not do.
        const auto t0 = Clock::now();
        const report::Document ref = g_client->orvalk->QRCompositeReport1.prepare();
        // With the call on the left of &&, the write still happens after a failed round, so the
        // two sides keep doing the same work.
        ok = ref.writePdf(path) && ok;
        const auto t1 = Clock::now();
        const report::Document doc = composite.prepare();
        // Both the notification and the examination sheet must come out at exactly two pages, so
        // the number is fixed here and not passed in.
        ok = doc.writePdf(path) && doc.pageCount() == 2 && ok;
        const auto t2 = Clock::now();
        reference += std::chrono::duration<double>(t1 - t0).count();
        mine += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the employee's notification was not there or a printout could not be made");
    // Sums are divided after the loop, so one odd round weighs only by its length. If the
    // reference took 2 s in all and the printout 3 s, this shows 1.5.
    state.counters["over_occupational"] = mine / reference;
    // Covers the printout alone, whereas the library's own time per round includes the reference:
    // 3 s over 100 rounds gives 30 ms.
    state.counters["printout_ms"] = 1000 * mine / double(state.iterations());
}

void BM_NotificationPdf(benchmark::State& s) { printout(s, g_client->exp->QRCompositeReport1); }
void BM_ExaminationSheetPdf(benchmark::State& s) { printout(s, g_client->exp->QRCompositeReport2); }

// The catalogue's rows through bare libpq, each value read once.
int readBare(PGconn* c)
{
    // Takes the query text from the picker's class instead of keeping a copy here, so a change to
    // the text there reaches this side too.
    const QByteArray sql = examinations::TFormExpozicioKodok::TreeSql.toUtf8();
    PGresult* r = PQexec(c, sql.constData());
    // A failed query gives 0 rows, which the caller's comparison with CatalogueRows turns into an
    // error.
    const int rows = PQntuples(r);
    qint64 chars = 0;
    // Adds up the lengths of the first two columns. A null value has length 0, so it adds nothing
    // and needs no case of its own.
    for (int i = 0; i < rows; ++i)
        chars += PQgetlength(r, i, 0) + PQgetlength(r, i, 1);
    // Without this the unused sum could let the compiler drop the loop above.
    benchmark::DoNotOptimize(chars);
    // Frees the whole result, so the row count has to be taken before this point.
    PQclear(r);
    return rows;
}

void BM_PickerTree(benchmark::State& state)
{
    core::App& app = g_client->employees.app;
    // The same connection as the picker's app, so both reads go through one session. It stays
    // owned by the data module.
    PGconn* c = app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double mine = 0, bare = 0;
    bool ok = true;
    for (auto _ : state) {
        // Making the form is kept out of the library's time. A new picker in each round means
        // BuildTree starts from a form it has not filled before.
        state.PauseTiming();
        auto picker = std::make_unique<examinations::TFormExpozicioKodok>(app);
        state.ResumeTiming();
        // These clock readings fall inside the resumed stretch, so the ratio and the library's
        // time cover the same two steps.
        const auto t0 = Clock::now();
        const int rows = readBare(c);
        const auto t1 = Clock::now();
        picker->BuildTree();
        const auto t2 = Clock::now();
        state.PauseTiming();
        int nodes = 0;
        // With no filter flags the iterator visits nested items as well as top-level ones, and it
        // yields null at the end. Headings and codes are thus both counted, one node for each
        // catalogue row.
        for (QTreeWidgetItemIterator it(picker->TreeView1); *it; ++it)
            ++nodes;
        ok = ok && rows == CatalogueRows && nodes == CatalogueRows;
        // Destroyed while the timing is paused, since taking down thousands of tree items would
        // otherwise count as building time.
        picker.reset();
        state.ResumeTiming();
        // The sums are added up after the resume; the extra cost reaches the library's figure but
        // not these two.
        bare += std::chrono::duration<double>(t1 - t0).count();
        mine += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the tree did not hold every catalogue row");
    // The bare side only fetches and measures the text, so the ratio shows what creating the tree
    // items adds: 40 ms against 10 ms gives 4.
    state.counters["tree_over_libpq"] = mine / bare;
    state.counters["tree_ms"] = 1000 * mine / double(state.iterations());
}

// Fixed round counts, so the body is not called again to find a suitable number. Wall time is
// reported because part of the work is done in the server process.
BENCHMARK(BM_NotificationPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Apply(bench::SmokeOnce);
BENCHMARK(BM_ExaminationSheetPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100)->Apply(bench::SmokeOnce);
BENCHMARK(BM_PickerTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The description is built from the same constants as the data, so the text follows the scale
    // in use.
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employees) + " employees and " + std::to_string(Notifications) + " notifications",
                                      g_client);
}
