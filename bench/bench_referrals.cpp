// Referrals and medical certificates at a realistic scale: 2,000,000
// referrals spread over 1,000,000 employees. Measured:
// - opening the referral form on one employee (its list and the list's row
//   count, as FormShow does), against the same two statements sent through
//   bare libpq, in turns within one benchmark, reported as a ratio;
// - preparing each of the seven referral layouts for one referral and
//   writing it to PDF, against the occupational certificate measured in the
//   same run, reported as ratios.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "examinations/beutalok.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

const int Employees = bench::Scaled(1000000, 200);
const int Referrals = bench::Scaled(2000000, 400);

// Employee 1 ("AAA Mért Dolgozó", first on the employee list) has an opinion
// and one referral of each type, oldest first in type order, every column
// filled; the other referrals are spread over all other employees.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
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
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany, datum_szuletes, szuletes_hely,\n"
        "                     isz, telepules, cim, taj, anyn, szemigszam)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)', date '1950-01-01' + g % 18000, 'Pécs', '7621', 'Pécs', 'Rét u. 3.',\n"
        "         '111222333', 'Minta Mária', 'SZ' || g\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta, beutalo) values (1, 1, 1, 'M-1', '2026-03-10', 'Időszakos munkaköri', true);\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "  naploszam, datum_kelt, kelthely, alairas_nev, munkahely, datum_ervenyes, fokozat, fajta, tipus, alkalmas,\n"
        "  vizsgalatoka, feorszoveg)\n"
        "  values (1, 1, 1, 1, 'M-1', '2026-03-10', 'Szeged', 'Dr. Orvos Olga', true, '2028-03-10', 'Elsőfokú',\n"
        "          'időszakos', 'munkaköri', 'alkalmas', 'soros vizsgálat', 'Fémtermék-összeszerelő');\n"
        "insert into dolgozo_beutalo (dolgozo_beutalo_pkod, dolgozo_beutalo_tkod, dolgozo_beutalo_dkod,\n"
        "  dolgozo_beutalo_akod, naploszam, nyomtatvany, nyomtatvanyszov, datum_kelt, kelthely, alairas_nev, beosztas,\n"
        "  b1_oka, b2_indok, b3_tipus, b3_fokozat, b3_csoport, b3_rendelo_nev, b3_rendelo_isz, b3_rendelo_telepules,\n"
        "  b3_rendelo_cim, b3_intezmenykod, b3_rendelo_megszolitas, b4_tevekenyseg, b4_oka, b4_4ora, b4_panasz,\n"
        "  b4_feladatok, b4_olvas, b4_beszelget, b4_billtav, b4_lcdtav, b5_oka, b5_szakrendeles, b5_tipus, b5_fizetes,\n"
        "  b6_tipus, b6_igazolas, b6_diagnozis, b6_megjegyzes)\n"
        "  select 1, 1, 1, 1, 'M-1', t::text, 'Típus ' || t, date '2026-03-01' + t, 'Szeged', 'Dr. Orvos Olga',\n"
        "         'Fémtermék-összeszerelő', 'soron kívüli', 'Az első fok véleménye vitatott', 'időszakos', 'első fokú',\n"
        "         'I. alkalmassági csoport', 'Lélek Rendelő', '1011', 'Budapest', 'Fő u. 1.', 'PSZ-1',\n"
        "         'Tisztelt Kolléga!', 'Adatrögzítés', 'időszakos', 'igen', 'Szemfáradás', 'Olvasás', 'igen', 'nem',\n"
        "         '40 cm', '70 cm', 'Mellkasi fájdalom', 'Kardiológia', 'Szakrendelés', 'munkáltató',\n"
        "         'rendelésemen megjelent', 'Orvosi Igazolás*', 'J06.9',\n"
        "         'Két napig kímélet javasolt, utána a munkáját folytathatja. Fizikai terhelést egy hétig kerüljön.'\n"
        "  from generate_series(1, 7) t;\n"
        "insert into dolgozo_beutalo (dolgozo_beutalo_pkod, dolgozo_beutalo_tkod, dolgozo_beutalo_dkod, nyomtatvany,\n"
        "  nyomtatvanyszov, datum_kelt, kelthely, alairas_nev, b5_oka, b5_szakrendeles)\n"
        "  select 1, 1, 2 + g % (%1 - 1), (1 + g % 7)::text, 'Típus', date '2010-01-01' + g % 5000, 'Szeged',\n"
        "         'Dr. Orvos Olga', 'Panasz', 'Belgyógyászat'\n"
        "  from generate_series(1, %2) g;\n")
                        .arg(Employees)
                        .arg(Referrals - 7));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbr");

// The employee form on the measured employee, the referral form and the
// occupational opinion form over it.
struct Client {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<examinations::TFormDolgozo_OrvAlk> orvalk;
    std::unique_ptr<examinations::TFormBeutalok> beutalok;

    Client()
    {
        employees.form->ZQueryDolgozo().first();
        orvalk = std::make_unique<examinations::TFormDolgozo_OrvAlk>(employees.app);
        beutalok = std::make_unique<examinations::TFormBeutalok>(employees.app);
        orvalk->show();
        beutalok->show();
    }
    ~Client()
    {
        // Before the employee form and the data module.
        beutalok.reset();
        orvalk.reset();
    }
    bool onMeasured() { return employees.form->DolgozoKod() == 1; }
};

Client* g_client = nullptr;

// The two statements the form's opening sends, through bare libpq.
int openBare(PGconn* c)
{
    const char* list = "select *\nfrom dolgozo_beutalo\nwhere (dolgozo_beutalo_dkod=$1)\n"
                       "order by datum_kelt, dolgozo_beutalo_kod\n  LIMIT 50";
    const char* count = "select COUNT(*)\nfrom dolgozo_beutalo\nwhere (dolgozo_beutalo_dkod=$1)";
    const char* params[] = {"1"};
    PGresult* r = PQexecParams(c, list, 1, nullptr, params, nullptr, nullptr, 0);
    int rows = PQntuples(r);
    PQclear(r);
    r = PQexecParams(c, count, 1, nullptr, params, nullptr, nullptr, 0);
    rows += PQntuples(r) == 1 ? 0 : -1000;
    PQclear(r);
    return rows;
}

void BM_OpenReferrals(benchmark::State& state)
{
    examinations::TFormBeutalok& form = *g_client->beutalok;
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double formTime = 0, bareTime = 0;
    bool ok = g_client->onMeasured();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int bare = openBare(c);
        const auto t1 = Clock::now();
        form.List.OpenList(false);
        const auto t2 = Clock::now();
        ok = ok && bare == 7 && form.ZQueryBeutalo.recordCount() == 7 && form.RowCount() == 7;
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the form did not list the employee's seven referrals");
    state.counters["form_over_libpq"] = formTime / bareTime;
    state.counters["form_ms"] = 1000 * formTime / double(state.iterations());
}

// The layout of one type, prepared and written to PDF, against the
// occupational certificate, in turns.
void BM_ReferralPdf(benchmark::State& state)
{
    const int type = int(state.range(0));
    examinations::TFormBeutalok& form = *g_client->beutalok;
    form.ZQueryBeutalo.setRecNo(type);   // the employee's referrals stand in type order
    report::CompositeReport* composite = form.CompositeOf(type);
    const int pages = type == 1 ? 2 : 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.pdf"));
    using Clock = std::chrono::steady_clock;
    double mine = 0, reference = 0;
    bool ok = form.ShownType() == type && composite;
    for (auto _ : state) {
        if (!ok)
            break;
        const auto t0 = Clock::now();
        const report::Document ref = g_client->orvalk->QRCompositeReport1.prepare();
        ok = ref.writePdf(path) && ok;
        const auto t1 = Clock::now();
        const report::Document doc = composite->prepare();
        ok = doc.writePdf(path) && doc.pageCount() == pages && ok;
        const auto t2 = Clock::now();
        reference += std::chrono::duration<double>(t1 - t0).count();
        mine += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok) {
        state.SkipWithError("a referral could not be made");
        return;
    }
    state.counters["over_occupational"] = mine / reference;
    state.counters["referral_ms"] = 1000 * mine / double(state.iterations());
}

BENCHMARK(BM_OpenReferrals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_ReferralPdf)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employees) + " employees and " + std::to_string(Referrals) + " referrals",
                                      g_client);
}
