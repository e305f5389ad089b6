// Opening the employee form and the occupational fitness form as a user opens
// them: made, sized to their opening size from their layouts, shown on a
// page of rows, and closed again.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "basedata/dolgozok.h"
#include "bench_support.h"
#include "examinations/dolgozo_orvalk.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int PageRows = 50;

// The client's schema, one employer with a site, a page of employees, one
// fitness opinion of the first employee, the user and the owner row.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) values ('Munkáltató');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Telephely');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, statusz, feosztaly, okmany)\n"
        "select 1, 1, 'Dolgozó ' || g, 'Anyja ' || g, date '1960-01-01' + g * 97, 'Munkában', 'A',\n"
        "       'TAJ szám (xxx-xxx-xxx)' from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt,\n"
        "                          vizsgalatfajta, naploszam) values (1, 1, 1, date '2026-03-01', 'Időszakos munkaköri', 'r1');\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "                            naploszam, datum_kelt, alkalmas) values (1, 1, 1, 1, 'r1', date '2026-03-01', 'alkalmas');\n"
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');\n")
                        .arg(PageRows));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbf");

// Made, shown at its opening size with its list open, hidden, destroyed.
template <class Form>
void openAndClose(benchmark::State& state, core::App& app)
{
    for (auto _ : state) {
        auto form = std::make_unique<Form>(app);
        form->show();
        QApplication::processEvents();
        if (form->size() != form->openingSize())
            state.SkipWithError("not at its opening size");
        form->hide();
    }
}

void BM_OpenEmployeeForm(benchmark::State& state)
{
    bench::FormClient<basedata::TFormDolgozok> client(g_database, QStringLiteral("bench"), PageRows);
    client.form->hide();
    client.form.reset();
    openAndClose<basedata::TFormDolgozok>(state, client.app);
}

// The fitness form opens on the employee form's current employee.
void BM_OpenFitnessForm(benchmark::State& state)
{
    bench::FormClient<basedata::TFormDolgozok> client(g_database, QStringLiteral("bench"), PageRows);
    openAndClose<examinations::TFormDolgozo_OrvAlk>(state, client.app);
}

BENCHMARK(BM_OpenEmployeeForm)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_OpenFitnessForm)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generate, "a page of employees");
}
