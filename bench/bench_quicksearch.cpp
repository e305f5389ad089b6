// The main window's quick employee search on 1,000,000 employees: the
// server-side prefix search (one bounded, indexed query per keystroke)
// against loading every employee at login and locating in the loaded list
// as the user types. Makes its own database from PGHOST/PGPORT/PGUSER/
// PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/quicksearch.h"
#include "core/texthelpers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

const int EmployeeCount = bench::Scaled(1000000, 2000);

// The client's schema, one employer with ten sites and a million employees
// with Hungarian names (family name, given name) and TAJ numbers.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into partner (nev) values ('Gépgyár Zrt.');\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, 'Telep ' || g from partner, generate_series(1, 10) g;\n"
        "with family(n, i) as (select * from unnest(array['Nagy','Kovács','Tóth','Szabó','Horváth','Varga','Kiss',\n"
        "       'Molnár','Németh','Farkas','Balogh','Papp','Takács','Juhász','Lakatos','Mészáros','Oláh','Simon',\n"
        "       'Rácz','Fekete','Szilágyi','Török','Fehér','Balázs','Gál','Kis','Szűcs','Kocsis','Orsós','Pintér',\n"
        "       'Fodor','Szalai','Sipos','Magyar','Lukács','Gulyás','Biró','Király','Katona','László','Jakab',\n"
        "       'Bogdán','Balog','Sándor','Boros','Fazekas','Kelemen','Antal','Orosz','Somogyi','Zsigmond']) with ordinality),\n"
        "     given(n, i) as (select * from unnest(array['Anna','Mária','Katalin','Éva','Erzsébet','Zsuzsanna',\n"
        "       'Judit','Ágnes','Ildikó','Julianna','László','István','József','János','Zoltán','Sándor','Gábor',\n"
        "       'Ferenc','Attila','Péter','Tamás','Zsolt','Tibor','András','Csaba','Imre','Lajos','György',\n"
        "       'Balázs','Béla','Ödön','Űrsula']) with ordinality),\n"
        "     sites as (select array_agg(telephely_kod order by telephely_kod) k, min(telephely_pkod) p from telephely)\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, leanykorinev, anyn, szuletes_hely, datum_szuletes,\n"
        "                     taj, statusz)\n"
        "select sites.p, sites.k[1 + g %% 10],\n"
        "       (select n from family where i = 1 + (g::bigint * 7919) %% 51) || ' ' || (select n from given where i = 1 + (g::bigint * 104729) %% 32),\n"
        "       null,\n"
        "       (select n from family where i = 1 + (g::bigint * 31) %% 51) || ' ' || (select n from given where i = 1 + (g::bigint * 17) %% 10),\n"
        "       'Budapest', date '1950-01-01' + (g %% 18000),\n"
        "       regexp_replace(lpad(((g::bigint * 982451653) %% 1000000000)::text, 9, '0'), '(...)(...)(...)', '\\1-\\2-\\3'),\n"
        "       case when g %% 20 = 0 then 'Kilépett' else 'Munkában' end\n"
        "from sites, generate_series(1, %1) g;\n")
                        .arg(EmployeeCount)
                        .replace(QLatin1String("%%"), QLatin1String("%")));
    c.executeScript(QStringLiteral("vacuum analyze dolgozo"));
}

bench::ScratchDatabase g_database("zbq");

// What the user types, one keystroke at a time, and the texts the edit then
// holds (first letter in capitals, as the main window makes it).
QStringList keystrokes(const QString& typed)
{
    QStringList out;
    for (int i = 1; i <= typed.size(); ++i)
        out << typed.left(i);
    return out;
}

const QStringList NameTyping = keystrokes(QStringLiteral("Kovács Zsolt"));
const QStringList TajTyping = keystrokes(QStringLiteral("123456789"));

// --- the server-side prefix search (what the main window does) ---------------

void searchRun(benchmark::State& state, const QStringList& texts, core::EmployeeQuickSearch::By by)
{
    db::Connection c;
    c.open(g_database.params());
    core::EmployeeQuickSearch search(&c);
    qsizetype i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        rows += search.search(texts[i], by);
        i = (i + 1) % texts.size();
    }
    state.counters["rows_per_keystroke"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// Each iteration is one keystroke of typing a whole name.
void BM_ServerSearch_TypingAName(benchmark::State& state)
{
    searchRun(state, NameTyping, core::EmployeeQuickSearch::By::Name);
}
// The first letter alone: the most matching rows (about 1/30 of the table).
void BM_ServerSearch_FirstLetter(benchmark::State& state)
{
    searchRun(state, {QStringLiteral("K")}, core::EmployeeQuickSearch::By::Name);
}
// A letter near the end of the alphabet.
void BM_ServerSearch_LateLetter(benchmark::State& state)
{
    searchRun(state, {QStringLiteral("Zs")}, core::EmployeeQuickSearch::By::Name);
}
void BM_ServerSearch_TypingATaj(benchmark::State& state)
{
    searchRun(state, TajTyping, core::EmployeeQuickSearch::By::Taj);
}

// --- the whole table loaded at login and located in ----------------------------

struct WholeTable {
    db::Connection connection;
    db::Query query{&connection};

    WholeTable()
    {
        connection.open(g_database.params());
        query.readOnly = true;
        query.setSql(QStringLiteral("select * \nfrom dolgozo\norder by nev"));
    }
};

std::unique_ptr<WholeTable> g_whole;

// What the login paid for the whole-table search: every employee into the client.
void BM_WholeTable_OpenAtLogin(benchmark::State& state)
{
    for (auto _ : state) {
        WholeTable whole;
        whole.query.open();
        if (whole.query.recordCount() != EmployeeCount)
            state.SkipWithError("not every employee was loaded");
    }
}

void locateRun(benchmark::State& state, const QStringList& texts, const char* column)
{
    if (!g_whole) {
        g_whole = std::make_unique<WholeTable>();
        g_whole->query.open();
    }
    db::Query& q = g_whole->query;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString text = QString::fromLatin1(column) == QLatin1String("taj")
            ? core::EmployeeQuickSearch::prefixOf(texts[i], core::EmployeeQuickSearch::By::Taj)
            : core::CapitalizeFirst(texts[i]);
        q.first();
        benchmark::DoNotOptimize(q.locate(QLatin1String(column), text, db::LocateMode::PartialKey));
        i = (i + 1) % texts.size();
    }
}

// Each iteration is one keystroke: a locate from the top of the loaded list.
void BM_WholeTable_LocateTypingAName(benchmark::State& state) { locateRun(state, NameTyping, "nev"); }
void BM_WholeTable_LocateLateLetter(benchmark::State& state) { locateRun(state, {QStringLiteral("Zs")}, "nev"); }
void BM_WholeTable_LocateTypingATaj(benchmark::State& state) { locateRun(state, TajTyping, "taj"); }

BENCHMARK(BM_ServerSearch_TypingAName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ServerSearch_FirstLetter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ServerSearch_LateLetter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ServerSearch_TypingATaj)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_WholeTable_OpenAtLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Apply(bench::SmokeOnce);
BENCHMARK(BM_WholeTable_LocateTypingAName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_WholeTable_LocateLateLetter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_WholeTable_LocateTypingATaj)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "generating %d employees...\n", EmployeeCount);
    if (!g_database.create(generate))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_whole.reset();
    benchmark::Shutdown();
    g_database.drop();
    return 0;
}
