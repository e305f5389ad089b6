// The employer form on 10,000 employers (two sites and a contact each) with
// 500,000 employees: opening the form (count, first page, the first
// employer's sites and contacts), moving one employer down the grid (only
// the sites and contacts follow), and the same move with the headcount panel
// in front (one grouped count more).
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/partner.h"
#include "core/app.h"
#include "core/dm.h"
#include "platform/ui/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// The generator and the checks after the loops share these counts, so the checks hold at either
// scale. At 10,000 and 500,000 each of an employer's two sites gets 25 employees.
const int Employers = bench::Scaled(10000, 100);
const int Employees = bench::Scaled(500000, 1000);

void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    // The space after each modulo sign keeps QString::arg from reading it as a place marker. 7919
    // shares no factor with 10,000 or 100, so the names are distinct but out of insertion order:
    // of 10,000, g = 1 gives 07919 and g = 2 gives 05838. The inner join for the employees needs
    // site codes running from 1 without gaps, or rows would drop out.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true from zelvo_user_group;\n"
        "insert into partner (nev, isz, telepules, cim, szerzodeses, group_name)\n"
        "  select 'Partner ' || lpad(((g * 7919) % %1)::text, 5, '0'), '6720', 'Szeged', 'Fő utca ' || g,\n"
        "         g % 3 = 0, 'admin' from generate_series(1, %1) g;\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, nev from partner;\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, 'Telep ' || partner_kod from partner;\n"
        "insert into partner_kapcsolat (partner_kapcsolat_pkod, nev) select partner_kod, 'Kapcsolat' from partner;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly)\n"
        "  select t.telephely_pkod, t.telephely_kod, 'Dolgozó ' || g,\n"
        "         case when g % 10 = 0 then 'Kilépett' else 'Aktív' end, chr(65 + g % 4)\n"
        "  from generate_series(1, %2) g\n"
        "  join telephely t on t.telephely_kod = 1 + g % (2 * %1);\n")
                        .arg(Employers)
                        .arg(Employees));
    // Sent apart from the script because VACUUM cannot run inside a transaction; it also gives the
    // planner statistics for the new rows.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbe");

using Client = bench::FormClient<basedata::TFormPartner>;

void BM_EmployerFormOpen(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    for (auto _ : state) {
        // Without the close, show would act on a form already open from the round before.
        client.form->close();
        client.form->show();
        benchmark::DoNotOptimize(client.form->ZQueryTelephely.recordCount());
    }
    // Checked once, outside the timing: the count must cover the whole table, and the current
    // employer must have its two sites.
    if (client.form->RowCount() != Employers || client.form->ZQueryTelephely.recordCount() != 2)
        state.SkipWithError("wrong rows");
}

void scroll(benchmark::State& state, bool headcounts)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    if (headcounts)
        client.form->SpeedButtonLetszamClick();
    db::Query& employers = client.form->ZQueryPartner;
    for (auto _ : state) {
        // The benchmark library picks the number of rounds, so the move wraps to the first row
        // instead of running off the end.
        if (employers.recNo() == employers.recordCount())
            employers.first();
        else
            employers.next();
        benchmark::DoNotOptimize(client.form->ZQueryKapcsolat.recordCount());
    }
    // The headcount is tested only when the panel was opened; the plain scroll leaves it
    // unrequested.
    if (client.form->ZQueryTelephely.recordCount() != 2 || (headcounts && client.form->PartnerHeadcount.present == 0))
        state.SkipWithError("the sites did not follow");
}

void BM_EmployerGridScroll(benchmark::State& state) { scroll(state, false); }
void BM_EmployerGridScrollWithHeadcounts(benchmark::State& state) { scroll(state, true); }

// Wall time, because the server's share of the work is not in this process's CPU time.
BENCHMARK(BM_EmployerFormOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_EmployerGridScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_EmployerGridScrollWithHeadcounts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    // The temporary byte array lives until the full expression ends, so the text pointer stays
    // valid for the whole run.
    return bench::runFormBenchmarks(argc, argv, g_database,
                                     generateRows, QStringLiteral("%1 employers and %2 employees").arg(Employers).arg(Employees).toUtf8().constData());
}
