// Laboratory requests and the institution picker at a realistic scale.
// Measured:
// - moving between one employee's 20 requests in the laboratory form, each
//   move reloading the request's blood and urine tests from tables of
//   5,000,000 test rows, against the same two child statements sent through
//   bare libpq, in turns within one benchmark, reported as a ratio;
// - building the referral-institution tree of 10,000 institutions, against
//   reading the same rows through bare libpq, reported as a ratio.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "basedata/rendelok.h"
#include "examinations/dolgozo_labor.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QTreeWidget>

#include <chrono>
#include <memory>

namespace {

const int Employees = bench::Scaled(200000, 200);
const int Requests = bench::Scaled(250000, 300);      // employee 1 holds the first 20
constexpr int TestsPerKind = 10;                      // per request: 10 blood and 10 urine tests, 5,000,000 rows in all
const int Institutions = bench::Scaled(10000, 100);

void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev, isz, telepules, cim) values ('Labor Zrt.', '6720', 'Szeged', 'Fő út 1.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Székhely');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1 from zelvo_user_group;\n"
        // The class and the identity document the employee form requires of a row it posts.
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, okmany)\n"
        "  select 1, 1, case when g = 1 then 'AAA Mért Dolgozó' else 'Dolgozó ' || g end, 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)'\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_labor (dolgozo_labor_pkod, dolgozo_labor_tkod, dolgozo_labor_dkod, datum_kelt, vizsgalat_oka)\n"
        "  select 1, 1, case when g <= 20 then 1 else 2 + g % (%1 - 1) end, date '2010-01-01' + g % 5000, 'Szűrés ' || g\n"
        "  from generate_series(1, %2) g;\n")
                        .arg(Employees)
                        .arg(Requests));
    for (const char* kind : {"ver", "vizelet"})
        c.executeScript(QStringLiteral("insert into dolgozo_labor_%1 (dolgozo_labor_%1_pkod, dolgozo_labor_%1_tkod,\n"
                                       "  dolgozo_labor_%1_dkod, dolgozo_labor_%1_lkod, megnevezes, rovidites, egyseg,\n"
                                       "  refalso, reffelso, mert, elteres)\n"
                                       "  select 1, 1, l.dolgozo_labor_dkod, l.dolgozo_labor_kod, 'Vizsgálat ' || t, 'V' || t,\n"
                                       "         'mmol/l', '4', '6', '5', 'rendben'\n"
                                       "  from dolgozo_labor l, generate_series(1, %2) t;\n")
                            .arg(QLatin1String(kind))
                            .arg(TestsPerKind));
    c.executeScript(QStringLiteral(
        "insert into fixdata_beutalas (megye, intezet, gyfkod, nev)\n"
        "  select 'Megye ' || (g % 20), 'Intézet ' || g, 'K' || g, 'Osztály ' || g from generate_series(1, %1) g;\n")
                        .arg(Institutions));
    // A statement of its own: VACUUM cannot run inside the transaction of a multi-statement script.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbl");

struct Client {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<examinations::TFormDolgozo_Labor> labor;

    Client()
    {
        employees.form->ZQueryDolgozo().first();
        labor = std::make_unique<examinations::TFormDolgozo_Labor>(employees.app);
        labor->show();
    }
    ~Client() { labor.reset(); }
};

Client* g_client = nullptr;

// The two child statements a request change sends, through bare libpq.
int childrenBare(PGconn* c, const QByteArray& request)
{
    int rows = 0;
    for (const char* kind : {"ver", "vizelet"}) {
        const QByteArray t = QByteArray("dolgozo_labor_") + kind;
        const QByteArray sql = "select *\nfrom " + t + "\nwhere (" + t + "_lkod=$1)\norder by megnevezes";
        const char* params[] = {request.constData()};
        PGresult* r = PQexecParams(c, sql.constData(), 1, nullptr, params, nullptr, nullptr, 0);
        rows += PQntuples(r);
        PQclear(r);
    }
    return rows;
}

void BM_SwitchRequest(benchmark::State& state)
{
    examinations::TFormDolgozo_Labor& f = *g_client->labor;
    db::Query& requests = f.ZQueryDolgozo_Labor;
    PGconn* c = g_client->employees.app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double formTime = 0, bareTime = 0;
    bool ok = requests.recordCount() == 20;
    int row = 1;
    for (auto _ : state) {
        row = row % 20 + 1;
        const QByteArray key = QByteArray::number(row);   // employee 1's requests: keys 1..20 in date order
        const auto t0 = Clock::now();
        const int bare = childrenBare(c, key);
        const auto t1 = Clock::now();
        requests.setRecNo(row);
        const auto t2 = Clock::now();
        ok = ok && bare == 2 * TestsPerKind && f.Ver.tests.recordCount() == TestsPerKind
             && f.Vizelet.tests.recordCount() == TestsPerKind;
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        formTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("a request did not show its tests");
    state.counters["form_over_libpq"] = formTime / bareTime;
    state.counters["switch_ms"] = 1000 * formTime / double(state.iterations());
}

void BM_InstitutionTree(benchmark::State& state)
{
    core::App& app = g_client->employees.app;
    PGconn* c = app.dm()->ZConnection.handle();
    using Clock = std::chrono::steady_clock;
    double treeTime = 0, bareTime = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PGresult* r = PQexec(c, "select megye, intezet, gyfkod, nev\nfrom fixdata_beutalas\n"
                                "order by megye, intezet, fixdata_beutalas_kod");
        int rows = 0;
        for (int i = 0; i < PQntuples(r); ++i)
            rows += PQgetlength(r, i, 1) > 0 ? 1 : 0;
        PQclear(r);
        const auto t1 = Clock::now();
        basedata::TFormFixdata_Beutalas tree(app);
        tree.BuildTree();
        const auto t2 = Clock::now();
        ok = ok && rows == Institutions && tree.TreeView1->topLevelItemCount() == 20;
        bareTime += std::chrono::duration<double>(t1 - t0).count();
        treeTime += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!ok)
        state.SkipWithError("the tree did not hold every institution");
    state.counters["tree_over_libpq"] = treeTime / bareTime;
    state.counters["tree_ms"] = 1000 * treeTime / double(state.iterations());
}

BENCHMARK(BM_SwitchRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400)->Apply(bench::SmokeOnce);
BENCHMARK(BM_InstitutionTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runClientBenchmarks(argc, argv, g_database, generate,
                                      std::to_string(Requests) + " requests with " + std::to_string(2 * TestsPerKind * Requests) + " test rows",
                                      g_client);
}
