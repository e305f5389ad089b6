// The diary and the vaccinations at a realistic scale: 1,000,000 employees,
// 300,000 vaccinations with as many consents, 1,000,000 diary entries of 200
// users. Measured:
// - opening the diary (the month's bold days and the day list) for a user
//   with 5,000 entries, against asking the day list once for each day of the
//   month, in turns within one benchmark, reported as a ratio;
// - opening the vaccination form's list on an employee and moving through his
//   vaccinations (each move reloads its consents), against bare libpq sending
//   the same statements, in turns, reported as a ratio.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "basedata/naptar.h"
#include "basedata/vakcinak.h"
#include "examinations/dolgozo_oltas.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCalendarWidget>

#include <chrono>
#include <memory>

namespace {

const int Employees = bench::Scaled(1000000, 200);
const int Vaccinations = bench::Scaled(300000, 300);
const int DiaryEntries = bench::Scaled(1000000, 6000);
constexpr int DiaryUsers = 200;
constexpr int MeasuredEntries = 5000;   // the measured user's (user 1) entries
constexpr int MeasuredVaccinations = 6; // employee 1's, two consents each

void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev) values ('Gépgyár Zrt.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,\n"
        "                        kelthely, kelthely_van)\n"
        "  select user_group_kod, 'bench' || case when g = 1 then '' else g::text end, '', 'Bench ' || g, 'rendelo',\n"
        "         1, 1, 'Szeged', true from zelvo_user_group, generate_series(1, %5) g;\n"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)' from generate_series(1, %1) g;\n"
        // one vaccination visit per vaccination: employee 1's first, the rest spread over all employees
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta)\n"
        "  select 1, 1, case when g <= %3 then 1 else 2 + g % (%1 - 1) end, 'O-' || g, date '2010-01-01' + g % 5000,\n"
        "         'Védőoltások' from generate_series(1, %2) g;\n"
        "insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, dolgozo_oltas_akod,\n"
        "  naploszam, datum_kelt, b_hepatitisb, s_hepatitisb, d_hepatitisb, b_influenza, s_influenza)\n"
        "  select 1, 1, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt, true, 'ENGERIX-B',\n"
        "         datum_kelt + 3650, true, 'Vaxigrip' from dolgozo_alap;\n"
        "insert into dolgozo_oltas_ny (dolgozo_oltas_ny_pkod, dolgozo_oltas_ny_tkod, dolgozo_oltas_ny_dkod,\n"
        "  dolgozo_oltas_ny_okod, dolgozo_oltas_ny_akod, kelthely, datum_kelt)\n"
        "  select 1, 1, dolgozo_oltas_dkod, dolgozo_oltas_kod, dolgozo_oltas_akod, 'Szeged', datum_kelt\n"
        "  from dolgozo_oltas, generate_series(1, 2) n\n"
        "  where dolgozo_oltas_dkod = 1 or n = 1;\n"
        // the diary: user 1's entries over the last and the coming years, the rest spread over 200 users
        "insert into naptar (naptar_userkod, datum_kelt, targy, ido_ora, ido_perc)\n"
        "  select case when g <= %4 then 1 else 2 + g % (%5 - 1) end,\n"
        "         current_date - 1000 + g % 2000, 'Bejegyzés ' || g, (7 + g % 12)::text, '00'\n"
        "  from generate_series(1, %6) g;\n")
                        .arg(Employees)
                        .arg(Vaccinations)
                        .arg(MeasuredVaccinations)
                        .arg(MeasuredEntries)
                        .arg(DiaryUsers)
                        .arg(DiaryEntries));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbv");

struct Client {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<basedata::TFormNaptar> naptar;
    std::unique_ptr<examinations::TFormDolgozo_Oltas> oltas;

    Client()
    {
        employees.form->ZQueryDolgozo().first();
        core::App& app = employees.app;
        naptar = std::make_unique<basedata::TFormNaptar>(app);
        oltas = std::make_unique<examinations::TFormDolgozo_Oltas>(app);
        naptar->show();
        oltas->show();
    }
    ~Client()
    {
        oltas.reset();
        naptar.reset();
    }
};

Client* g_client = nullptr;
using Clock = std::chrono::steady_clock;

PGresult* run(PGconn* c, const QByteArray& sql, const std::vector<QByteArray>& values)
{
    std::vector<const char*> params;
    for (const QByteArray& v : values)
        params.push_back(v.constData());
    return PQexecParams(c, sql.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
}

// The diary's opening (bold days of the month, then the day list) against one
// day-list query for each day of the month.
void BM_DiaryOpen(benchmark::State& state)
{
    basedata::TFormNaptar& f = *g_client->naptar;
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    double formTime = 0, perDayTime = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        quint32 mask = 0;
        for (int d = 0; d < first.daysInMonth(); ++d) {
            PGresult* r = run(c, "select *\nfrom naptar\nwhere (naptar_userkod=$1) and (datum_kelt=$2)",
                              {"1", first.addDays(d).toString(Qt::ISODate).toLatin1()});
            if (PQntuples(r) > 0)
                mask |= 1u << d;
            PQclear(r);
        }
        const auto t1 = Clock::now();
        f.MonthBoldInfo();
        f.List.OpenList(false);
        const auto t2 = Clock::now();
        ok = ok && mask == f.BoldMask() && mask != 0;
        perDayTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the month's bold days differ");
    state.counters["form_over_per_day"] = formTime / perDayTime;
    state.counters["form_ms"] = 1000 * formTime / double(state.iterations());
}

// The vaccination list of employee 1 opened and walked through (each row its
// consents) against bare libpq sending the same statements.
void BM_VaccinationOpenAndMove(benchmark::State& state)
{
    examinations::TFormDolgozo_Oltas& f = *g_client->oltas;
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    double formTime = 0, bareTime = 0;
    bool ok = g_client->employees.form->DolgozoKod() == 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PGresult* r = run(c,
                          "select *, " + basedata::VaccineListExpression().toUtf8()
                              + " as vakcina\nfrom dolgozo_oltas\nwhere (dolgozo_oltas_dkod=$1)\n"
                                "order by datum_kelt, dolgozo_oltas_kod\n  LIMIT 50",
                          {"1"});
        std::vector<QByteArray> keys;
        for (int i = 0; i < PQntuples(r); ++i)
            keys.emplace_back(PQgetvalue(r, i, 0));
        PQclear(r);
        r = run(c, "select COUNT(*)\nfrom dolgozo_oltas\nwhere (dolgozo_oltas_dkod=$1)", {"1"});
        PQclear(r);
        int consents = 0;
        for (const QByteArray& key : keys) {
            r = run(c, "select * \nfrom dolgozo_oltas_ny\nwhere (dolgozo_oltas_ny_okod=$1)\norder by datum_kelt", {key});
            consents += PQntuples(r);
            PQclear(r);
        }
        const auto t1 = Clock::now();
        f.List.OpenList(false);
        int formConsents = 0;
        db::Query& q = f.ZQueryDolgozo_Oltas;
        for (q.first(); !q.eof(); q.next())
            formConsents += f.ZQueryDolgozo_Oltas_Ny.recordCount();
        const auto t2 = Clock::now();
        ok = ok && int(keys.size()) == MeasuredVaccinations && consents == 2 * MeasuredVaccinations
             && formConsents == consents;
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the form did not list the employee's vaccinations and consents");
    state.counters["form_over_libpq"] = formTime / bareTime;
    state.counters["form_ms"] = 1000 * formTime / double(state.iterations());
}

BENCHMARK(BM_DiaryOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);
BENCHMARK(BM_VaccinationOpenAndMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Employees) + " employees, " + std::to_string(Vaccinations) + " vaccinations and " + std::to_string(DiaryEntries) + " diary entries",
                                      g_client);
}
