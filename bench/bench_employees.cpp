// The employee register at size: paging through a site of 200,000 of
// 1,000,000 employees with the employee form itself (count, page and the two
// detail queries of the row shown), moving one row, and the journal-number
// post from 8 workstations at once.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozok.h"
#include "core/app.h"
#include "core/dm.h"
#include "bench_support.h"
#include "platform/ui/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int Employees = bench::Scaled(1000000, 2000);
const int AtTheSite = bench::Scaled(200000, 400);
constexpr int PageRows = 50;
constexpr int Workstations = 8;
const int PostsPerWorkstation = bench::Scaled(25, 2);

// The client's schema, five employers with one site each, the employees
// (the first site holds a fifth of them), one job and one base status for
// each employee of that site, the user and the owner row.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) select 'Munkáltató ' || g from generate_series(1, 5) g;\n"
        "insert into telephely (telephely_pkod, nev) select g, 'Telephely ' || g from generate_series(1, 5) g;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, taj, statusz, feosztaly, okmany)\n"
        "select s, s, 'Dolgozó ' || ((g::bigint * 7919) % 60000), 'Anyja ' || (g % 5000),\n"
        "       date '1960-01-01' + (g % 15000), null,\n"
        "       case when g % 17 = 0 then 'Kilépett' else 'Munkában' end, 'A', 'TAJ szám (xxx-xxx-xxx)'\n"
        "from (select g, case when g <= %1 then 1 else 2 + g % 4 end as s from generate_series(1, %2) g) x;\n"
        "insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas)\n"
        "select dolgozo_kod, '8211', 'Fémtermék-összeszerelő' from dolgozo where dolgozo_tkod = 1;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, vizsgalatfajta,\n"
        "                          naploszam)\n"
        "select 1, 1, dolgozo_kod, date '2023-01-01' + (dolgozo_kod % 300), 'Időszakos munkaköri',\n"
        "       'r' || dolgozo_kod from dolgozo where dolgozo_tkod = 1;\n"
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');\n")
                        .arg(AtTheSite)
                        .arg(Employees));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbe");

using Client = bench::FormClient<basedata::TFormDolgozok>;

// One page: the count, the page and the two detail queries of its first row.
void showPage(benchmark::State& state, int page)
{
    Client client(g_database, QStringLiteral("bench"), PageRows);
    core::RecordList& list = client.form->List;
    if (list.RowCount() != AtTheSite)
        state.SkipWithError("wrong row count");
    for (auto _ : state) {
        list.SetPage(page > 0 ? page : list.PageCount());
        list.RefreshList(false);
    }
    if (client.form->ZQueryDolgozo().recordCount() != PageRows || client.form->ZQueryDolgozo_Feor().recordCount() != 1)
        state.SkipWithError("not a full page with its jobs");
}

void BM_EmployeeListFirstPage(benchmark::State& state) { showPage(state, 1); }
void BM_EmployeeListMiddlePage(benchmark::State& state) { showPage(state, AtTheSite / PageRows / 2); }
void BM_EmployeeListLastPage(benchmark::State& state) { showPage(state, 0); }

// Moving to the next employee of the page: the newest base status and the jobs.
void BM_EmployeeRowChange(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), PageRows);
    db::Query& employees = client.form->ZQueryDolgozo();
    for (auto _ : state) {
        employees.next();
        if (employees.eof())
            employees.first();
    }
    if (client.form->ZQueryUtolso.recordCount() != 1)
        state.SkipWithError("no base status shown");
}

// Each iteration: every workstation posts its base statuses, each in its own
// transaction that takes the journal number under the owner row's lock.
void BM_JournalPostConcurrent(benchmark::State& state)
{
    std::vector<std::unique_ptr<db::Connection>> connections;
    for (int w = 0; w < Workstations; ++w) {
        connections.push_back(std::make_unique<db::Connection>());
        connections.back()->open(g_database.params());
    }
    const qint64 employee =
        connections.front()->scalar(QStringLiteral("select min(dolgozo_kod) from dolgozo where dolgozo_tkod = 1")).toLongLong();
    std::atomic<int> failures{0};
    QDate day(2030, 1, 1);
    long posts = 0;
    for (auto _ : state) {
        day = day.addDays(1);   // a fresh day: its numbers start at 1
        std::vector<std::thread> threads;
        for (int w = 0; w < Workstations; ++w)
            threads.emplace_back([&, w] {
                db::Connection& c = *connections[size_t(w)];
                try {
                    for (int i = 0; i < PostsPerWorkstation; ++i) {
                        c.startTransaction();
                        const int counter = basedata::TakeJournalCounter(c, day, QStringLiteral("bench"));
                        c.exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, "
                                              "dolgozo_alap_dkod, datum_kelt, vizsgalatfajta, naploszam) "
                                              "values (1, 1, $1, $2, 'Egyéb', $3)"),
                               {employee, day, basedata::FormatJournalNumber(day, counter)});
                        c.commit();
                    }
                } catch (const db::Error&) {
                    c.rollback();
                    ++failures;
                }
            });
        for (std::thread& t : threads)
            t.join();
        posts += Workstations * PostsPerWorkstation;
    }
    db::Connection& c = *connections.front();
    const long stored = c.scalar(QStringLiteral("select count(*) from dolgozo_alap where naploszam like '203%'")).toLongLong();
    const long distinct =
        c.scalar(QStringLiteral("select count(distinct naploszam) from dolgozo_alap where naploszam like '203%'")).toLongLong();
    state.counters["posts_per_s"] = benchmark::Counter(double(posts), benchmark::Counter::kIsRate);
    state.counters["duplicates"] = double(stored - distinct);
    state.counters["failed_posts"] = failures.load();
    if (failures.load() != 0 || stored != posts || stored != distinct)
        state.SkipWithError("a post failed or a journal number was given twice");
    c.exec(QStringLiteral("delete from dolgozo_alap where naploszam like '203%'"));
}

BENCHMARK(BM_EmployeeListFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_EmployeeListMiddlePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_EmployeeListLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_EmployeeRowChange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_JournalPostConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database,
                                     generate, QByteArray::number(Employees).append(" employees").constData());
}
