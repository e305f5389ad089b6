// Starting a new health declaration on a site of 200,000 employees with
// 50,000 flagged base statuses: the checks, the marking of the employees who
// may declare (one statement over indexed columns) and the picker's first
// page (the marked employees by name, one bounded page), as the form does it;
// against the marking employee by employee over the whole list loaded into
// the client, with the picker filtering that list, in the same run.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/recordlist.h"
#include "registers/egyeb_nyilatkozat.h"

#include <benchmark/benchmark.h>

namespace {

const int EmployeeCount = bench::Scaled(200000, 400);
const int FlaggedCount = bench::Scaled(50000, 100);

// One employer with two sites; every employee on the first. Every fourth
// employee has a flagged base status; a few more are flagged on the other
// site and must not be offered.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) values ('Élelmiszer Zrt.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Üzem'), (1, 'Raktár');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, statusz, feosztaly)\n"
        "select 1, 1, (array['Nagy','Kovács','Tóth','Szabó','Horváth','Varga','Kiss','Molnár','Németh','Farkas'])[1 + g %% 10]\n"
        "             || ' ' || (array['Anna','Mária','Éva','László','István','József','Zoltán','Ágnes'])[1 + (g / 10) %% 8]\n"
        "             || ' ' || g, 'Anyja ' || g, date '1960-01-01' + g %% 15000, 'Munkában', 'A'\n"
        "from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, vizsgalatfajta,\n"
        "                          be_jarvany)\n"
        "select 1, 1, dolgozo_kod, date '2026-01-01', 'Időszakos munkaköri', dolgozo_kod %% 4 = 0\n"
        "from dolgozo where dolgozo_kod <= %2 * 4;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, vizsgalatfajta,\n"
        "                          be_jarvany)\n"
        "select 1, 2, dolgozo_kod, date '2026-01-01', 'Időszakos munkaköri', true from dolgozo where dolgozo_kod %% 1000 = 1;\n"
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod, alairas_nev)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1, 'Dr. Bench' from zelvo_user_group;\n"
        "insert into tulajdonos (nev, isz, telepules, cim) values ('Üzemorvosi Kft.', '1011', 'Budapest', 'Fő utca 1.');\n")
                        .arg(EmployeeCount)
                        .arg(FlaggedCount)
                        .replace(QLatin1String("%%"), QLatin1String("%")));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbny");

using Client = bench::FormClient<registers::TFormEgyeb_Nyilatkozat>;

// The whole start of a new declaration, up to the picker (left at once).
void startDeclaration(registers::TFormEgyeb_Nyilatkozat& form)
{
    core::Guarded([&form] { form.InsertRecord(); });
}

// The marks already stand (a second declaration on the site): nothing is written.
void BM_NewDeclaration_MarksStanding(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), 50);
    startDeclaration(*client.form);
    for (auto _ : state)
        startDeclaration(*client.form);
    state.counters["offered"] = double(client.form->ZQueryDolgozo.recordCount());
}

// Every mark of the site is wrong beforehand (the worst case): all of them are written.
void BM_NewDeclaration_EveryMarkChanges(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), 50);
    db::Connection& c = client.app.dm()->ZConnection;
    for (auto _ : state) {
        state.PauseTiming();
        c.exec(QStringLiteral("update dolgozo set masol = (dolgozo_kod % 4 <> 0)"));
        state.ResumeTiming();
        startDeclaration(*client.form);
    }
}

// Employee by employee: the site's employees and the flagged keys read into
// the client, every mark cleared and every flagged one set by one statement
// each, then the whole list read again and filtered on the mark for the picker.
void BM_RowByRowMarking(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    db::Query employees(&c), flagged(&c);
    employees.readOnly = flagged.readOnly = true;
    employees.setSql(QStringLiteral("select *\nfrom dolgozo\nwhere (dolgozo_pkod=:pkod) and (dolgozo_tkod=:tkod)\norder by nev"));
    flagged.setSql(QStringLiteral("select dolgozo_alap_dkod\nfrom dolgozo_alap\nwhere (dolgozo_alap_pkod=:pkod) and "
                                  "(dolgozo_alap_tkod=:tkod) and (be_jarvany=true)\norder by dolgozo_alap_dkod"));
    for (db::Query* q : {&employees, &flagged}) {
        q->setParam(QStringLiteral("pkod"), 1);
        q->setParam(QStringLiteral("tkod"), 1);
    }
    const QString mark = QStringLiteral("update dolgozo set masol = $1 where dolgozo_kod = $2");
    int offered = 0;
    for (auto _ : state) {
        employees.close();
        employees.open();
        flagged.close();
        flagged.open();
        for (employees.first(); !employees.eof(); employees.next())
            c.exec(mark, {false, employees.fieldByName(QStringLiteral("dolgozo_kod")).value()});
        for (flagged.first(); !flagged.eof(); flagged.next())
            c.exec(mark, {true, flagged.fieldByName(QStringLiteral("dolgozo_alap_dkod")).value()});
        employees.close();
        employees.open();
        employees.setFilter([](const db::DataSet& ds, int) { return ds.fieldByName(QStringLiteral("masol")).asBool(); });
        offered = employees.recordCount();
        employees.clearFilter();
    }
    state.counters["offered"] = double(offered);
}

BENCHMARK(BM_NewDeclaration_MarksStanding)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_NewDeclaration_EveryMarkChanges)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_RowByRowMarking)->Unit(benchmark::kSecond)->Iterations(1)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generate, "200,000 employees with 50,000 flagged");
}
