// Paging a 1,000,000-row list through the record-form template against a
// bare libpq run of the same two statements (the count and the page).
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/sablon.h"
#include "core/sqlpaging.h"
#include "platform/ui/dialogs.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

const int RowCount = bench::Scaled(1000000, 1000);
constexpr int Employer = 7;
constexpr int Site = 8;

// A per-site list table as the schema gives it: key, the employer and site
// columns with their index, and the list's order column with the key behind it.
void generateRows(db::Connection& c)
{
    c.executeScript(QStringLiteral(
        "create table dolgozo_lista (dolgozo_lista_kod serial primary key, dolgozo_lista_pkod integer,\n"
        "  dolgozo_lista_tkod integer, nev varchar(60), datum_kelt date, megjegyzes varchar(40),\n"
        "  c_userid varchar(20), c_date date, c_time varchar(10), m_userid varchar(20), m_date date,\n"
        "  m_time varchar(10), group_name varchar(20));\n"
        "insert into dolgozo_lista (dolgozo_lista_pkod, dolgozo_lista_tkod, nev, datum_kelt, megjegyzes)\n"
        "select %1, %2, 'Dolgozó ' || ((g::bigint * 7919) %% 50000), date '2000-01-01' + g %% 8000,\n"
        "       substr(md5(g::text), 1, 20)\n"
        "from generate_series(1, %3) g;\n"
        "create index dolgozo_lista_ptkod_idx on dolgozo_lista (dolgozo_lista_pkod, dolgozo_lista_tkod, nev,\n"
        "  dolgozo_lista_kod);\n")
                        .arg(Employer)
                        .arg(Site)
                        .arg(RowCount)
                        .replace(QLatin1String("%%"), QLatin1String("%")));
    // The count reads the index alone once the visibility map is set.
    c.executeScript(QStringLiteral("vacuum analyze dolgozo_lista"));

    // The client's own tables (the user's row gives the employer and site).
    bench::createClientTables(c);
    c.exec(QStringLiteral("insert into zelvo_user_group (group_name) values ('rendelo')"));
    c.exec(QStringLiteral("insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod,"
                          " telephely_kod) select user_group_kod, 'bench', '', 'Bench', 'rendelo', $1, $2"
                          " from zelvo_user_group"),
           {Employer, Site});
}

bench::ScratchDatabase g_database("zbp");

// The list form the benchmark pages through: the template with a per-site list.
class TFormLista : public core::TFormSablon02 {
public:
    explicit TFormLista(core::App& app) : TFormSablon02(app)
    {
        ZQueryLista.setSql(QStringLiteral("select *\nfrom dolgozo_lista\n"
                                          "where (dolgozo_lista_pkod=:pkod) and (dolgozo_lista_tkod=:tkod)\n"
                                          "order by nev"));
        ZQueryLista.updateTable = QStringLiteral("dolgozo_lista");
        ZQueryLista.keyField = QStringLiteral("dolgozo_lista_kod");
        SetUpList({.query = &ZQueryLista, .searchField = QStringLiteral("nev")});
    }
    db::Query ZQueryLista{&dm().ZConnection};
};

using Client = bench::FormClient<TFormLista>;

// FormShow's open: count and first page.
void BM_TemplateOpen(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), 50);
    for (auto _ : state) {
        client.form->List.CloseList();
        client.form->List.OpenList();
        benchmark::DoNotOptimize(client.form->RowCount());
    }
    if (client.form->RowCount() != RowCount)
        state.SkipWithError("wrong row count");
}

// The "next page" button from page 1 to page 2.
void BM_TemplateNextPage(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), 50);
    for (auto _ : state) {
        state.PauseTiming();
        client.form->SpeedButton_Of_First->click();
        state.ResumeTiming();
        client.form->SpeedButton_Of_Next->click();
    }
    if (client.form->ZQueryLista.recordCount() != 50 || client.form->Label_Of_No->text() != QLatin1String("2"))
        state.SkipWithError("not on a full second page");
}

// The "last page" button: the deepest OFFSET.
void BM_TemplateLastPage(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("bench"), 50);
    for (auto _ : state) {
        state.PauseTiming();
        client.form->SpeedButton_Of_First->click();
        state.ResumeTiming();
        client.form->SpeedButton_Of_Last->click();
    }
    if (client.form->ZQueryLista.recordCount() != 50)
        state.SkipWithError("last page is not full");
}

// The same two statements the template sends, over bare libpq.
struct BareStatements {
    QByteArray count, page;
};

BareStatements statementsFor(int pageIndex)
{
    QStringList sql = {QStringLiteral("select *"), QStringLiteral("from dolgozo_lista"),
                       QStringLiteral("where (dolgozo_lista_pkod=$1) and (dolgozo_lista_tkod=$2)"),
                       QStringLiteral("order by nev")};
    core::sqlpaging::EnsureKeyOrder(sql, QStringLiteral("dolgozo_lista_kod"));
    core::sqlpaging::SetLimitLine(sql, core::sqlpaging::LimitLine(50, pageIndex, false));
    return {core::sqlpaging::RowCountSql(sql).join(QLatin1Char('\n')).toUtf8(), sql.join(QLatin1Char('\n')).toUtf8()};
}

void bareRun(benchmark::State& state, int pageIndex)
{
    const db::ConnectionParams p = g_database.params();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    const BareStatements s = statementsFor(pageIndex);
    const QByteArray employer = QByteArray::number(Employer), site = QByteArray::number(Site);
    const char* values[2] = {employer.constData(), site.constData()};
    for (auto _ : state) {
        PGresult* count = PQexecParams(conn, s.count.constData(), 2, nullptr, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(atoi(PQgetvalue(count, 0, 0)));
        PQclear(count);
        PGresult* page = PQexecParams(conn, s.page.constData(), 2, nullptr, values, nullptr, nullptr, 0);
        for (int r = 0; r < PQntuples(page); ++r)
            for (int c = 0; c < PQnfields(page); ++c)
                benchmark::DoNotOptimize(PQgetvalue(page, r, c));
        if (PQntuples(page) != 50)
            state.SkipWithError("page is not full");
        PQclear(page);
    }
    PQfinish(conn);
}

void BM_BareFirstPage(benchmark::State& state) { bareRun(state, 0); }
void BM_BareSecondPage(benchmark::State& state) { bareRun(state, 1); }
void BM_BareLastPage(benchmark::State& state) { bareRun(state, RowCount / 50 - 1); }

// Each iteration is one page: the count statement and the page statement.
BENCHMARK(BM_TemplateOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_TemplateNextPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_BareSecondPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_TemplateLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_BareLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database,
                                     generateRows, QByteArray::number(RowCount).append(" rows").constData());
}
