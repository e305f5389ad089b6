// The day books and the collected examinations at a year's volume: 100,000
// visits with their examinations, 50,000 vaccinations and 200,000 care
// records of one year. Measured, each with its baseline in the same run:
// - at 100,000 employees (1,000 employers): the traffic log and the
//   vaccination log generated set-based (one statement per record kind,
//   merges and totals in memory, one COPY) against the per-row way (a query
//   per record kind and visit, an employee query per record, a care query per
//   employee, every row inserted on its own), kept below as the reference;
// - the collection of the year as one statement against nine queries per
//   employee;
// - writing 100,000 lines into the workbook template against libxlsxwriter
//   writing the same cells into a new workbook;
// - at 1,000,000 employees (10,000 employers): the set-based generations alone.
// Makes its own databases from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops them at the end.
#include "bench_support.h"
#include "platform/office/template_fill.h"
#include "platform/office/workbook.h"
#include "registers/naplo_data.h"
#include "registers/naplo_vizsgalatok.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QTemporaryDir>
#include <chrono>
#include <map>

namespace {

const int Visits = bench::Scaled(100000, 400);        // examination visits of the year, a quarter vaccinations
const int CareRecords = bench::Scaled(200000, 800);   // each with a visit of its own
// Employers follow as employees / 100, so the smoke sizes give 10 employers here and 20 for the
// large database. Visits and CareRecords do not grow with the employees: the large database holds
// the same number of records spread over ten times the people.
const int SmallEmployees = bench::Scaled(100000, 1000);
const int LargeEmployees = bench::Scaled(1000000, 2000);
const int WorkbookLines = bench::Scaled(100000, 200);
const QDate YearStart(2025, 1, 1), YearEnd(2025, 12, 31);

// Fills an empty database in dependency order: user, employers, sites, employees, visits, then the
// records derived from those visits. Later statements address employees by dolgozo_kod from 1 to
// the employee count, so they count on the key being handed out from 1 without gaps in a fresh
// table.
void generate(db::Connection& c, int employees)
{
    bench::createClientTables(c);
    const int employers = employees / 100;
    // The markers are %1 employees, %2 employers, %3 visits and %4 care records. SQL's modulo sign
    // must keep a space after it, or QString::arg would take "%50" for a marker. The multipliers
    // 7919 and 104729 are primes sharing no factor with 100,000, so at that size every employee
    // gets one examination visit and two care visits; visit g = 1 goes to employee 7920. The
    // bigint cast is needed because 200,000 * 104729 exceeds a 32-bit integer. g % 365 runs from 0
    // to 364, which keeps all dates inside 2025.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo' from zelvo_user_group;\n"
        "insert into partner (nev, naplo) select 'Partner ' || g, g % 50 = 0 from generate_series(1, %2) g;\n"
        "insert into telephely (telephely_pkod, nev) select g, 'Telep ' || g from generate_series(1, %2) g;\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes, taj)\n"
        "  select 1 + g % %2, 1 + g % %2, 'Dolgozó ' || g, date '1960-01-01' + g % 15000, lpad(g::text, 9, '0')\n"
        "  from generate_series(1, %1) g;\n"
        // examination visits: a quarter vaccinations (half of them with an examination), the rest by kind
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta, oltas, g_sziv)\n"
        "  select d.dolgozo_pkod, d.dolgozo_tkod, d.dolgozo_kod, 'V' || g || '/' || (g % 40), date '2025-01-01' + g % 365,\n"
        "         case when g % 2 = 0 then 'Időszakos munkaköri' when g % 4 = 1 then 'Védőoltások'\n"
        "              when g % 8 = 3 then 'Gépjárművezetői' else 'Vizsgálatkérés' end,\n"
        "         g % 4 = 0, g % 10 = 0\n"
        "  from generate_series(1, %3) g join dolgozo d on d.dolgozo_kod = 1 + (g::bigint * 7919) % %1;\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "  naploszam, datum_kelt, fajta, alkalmas, datum_ervenyes, alairas_nev)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         'időszakos', 'alkalmas', datum_kelt + 365, 'Dr. Orvos' from dolgozo_alap\n"
        "  where vizsgalatfajta = 'Időszakos munkaköri';\n"
        "insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, dolgozo_gepalk_akod,\n"
        "  naploszam, datum_kelt, alkalmas, datum_ervenyes, alairas_nev)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         'alkalmas', datum_kelt + 730, 'Dr. Orvos' from dolgozo_alap where vizsgalatfajta = 'Gépjárművezetői';\n"
        "insert into dolgozo_bakter (dolgozo_bakter_pkod, dolgozo_bakter_tkod, dolgozo_bakter_dkod, dolgozo_bakter_akod,\n"
        "  naploszam, datum_kelt)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt\n"
        "  from dolgozo_alap where vizsgalatfajta = 'Vizsgálatkérés';\n"
        "insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, dolgozo_oltas_akod,\n"
        "  naploszam, datum_kelt, b_tetanusz, s_tetanusz, r_tetanusz, b_influenza, s_influenza, r_influenza)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         true, 'Tetadif', 'T-1', dolgozo_alap_kod % 3 = 0, 'Fluval', 'F-2'\n"
        "  from dolgozo_alap where vizsgalatfajta = 'Védőoltások' or oltas;\n"
        // care records, each with a visit of its own
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta)\n"
        "  select d.dolgozo_pkod, d.dolgozo_tkod, d.dolgozo_kod, 'E' || g, date '2025-01-01' + g % 365, 'Egyéb'\n"
        "  from generate_series(1, %4) g join dolgozo d on d.dolgozo_kod = 1 + (g::bigint * 104729) % %1;\n"
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod,\n"
        "  dolgozo_ellatas_akod, naploszam, datum_kelt, s_sziv, e_ekg, g_mozgas)\n"
        "  select dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt,\n"
        "         dolgozo_alap_kod % 2 = 0, dolgozo_alap_kod % 3 = 0, dolgozo_alap_kod % 5 = 0\n"
        "  from dolgozo_alap where vizsgalatfajta = 'Egyéb';\n")
                        .arg(employees)
                        .arg(employers)
                        .arg(Visits)
                        .arg(CareRecords));
    // Sent on its own because PostgreSQL refuses VACUUM inside a transaction block, and several
    // statements in one script count as one. It gives the planner statistics on the freshly loaded
    // tables before anything is timed.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_small("zbreg");
bench::ScratchDatabase g_large("zbregl");
using Clock = std::chrono::steady_clock;

// One open connection with the code of the user under whom the logs are stored. The database must
// exist and be filled by generate before a Session is made, since the constructor reads the user
// at once.
struct Session {
    db::Connection c;
    int userKod = 0;
    explicit Session(const bench::ScratchDatabase& d)
    {
        c.open(d.params());
        // The query has no filter: it relies on generate, which adds one user for each user group.
        userKod = c.scalar(QStringLiteral("select user_kod from zelvo_user")).toInt();
    }
    // The login repeats the name generate gave the user. The per-row reference receives the same
    // userKod, so both ways work for one user.
    registers::LogOwner owner() const
    {
        registers::LogOwner o;
        o.userKod = userKod;
        o.login = QStringLiteral("bench");
        return o;
    }
};
// Benchmark functions receive nothing but the State, so the open session reaches them through this
// pointer. It refers to a local of main's callback and is set only while the benchmarks run.
Session* g_session = nullptr;

// --- the per-row reference ---------------------------------------------------

PGresult* run(PGconn* c, const char* sql, const std::vector<QByteArray>& values)
{
    // Only pointers are collected here; they stay good because the caller's values outlive the
    // call. A null QByteArray is sent as SQL NULL, while an empty but non-null one is sent as an
    // empty string.
    std::vector<const char*> params;
    for (const QByteArray& v : values)
        params.push_back(v.isNull() ? nullptr : v.constData());
    // With no types given the server infers them from the statement, so dates and numbers can
    // travel as text; the final 0 asks for text results too. The caller owns the result and has to
    // release it with PQclear.
    return PQexecParams(c, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
}

// Keeps the difference between NULL and an empty text, so a value read here can be handed back to
// run unchanged. The bytes are copied, which lets callers go on using the value after PQclear.
QByteArray val(PGresult* r, int row, int col)
{
    return PQgetisnull(r, row, col) ? QByteArray() : QByteArray(PQgetvalue(r, row, col));
}

// One row of a log stored on its own, as the per-row way posts each row.
void insertRow(PGconn* c, const char* table, int user, const QByteArray& day, const QByteArray& code,
               const QByteArray& name, const QByteArray& counter)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text;
    // callers pass literals only. The user column is built from the table's name, as in
    // naplo_forgalmi_userkod, and the chosen counter column gets 1.
    const QByteArray sql = QByteArray("insert into ") + table + " (" + table + "_userkod, datum_nap, vallalatikod, "
                           "dolgozo_nev, " + counter + ") values ($1, $2, $3, $4, 1)";
    // Without an open transaction every such insert is a round trip and a commit of its own, which
    // is a large part of what the reference measures.
    PQclear(run(c, sql.constData(), {QByteArray::number(user), day, code, name}));
}

// The traffic log the per-row way: per visit one query per record kind and an
// employee query per record; per employer its employees, per employee its care.
int trafficPerRow(PGconn* c, int user)
{
    // ISO text is read by the server the same way whatever its date style. Both ends are included
    // in the comparisons below.
    const QByteArray a = YearStart.toString(Qt::ISODate).toLatin1(), b = YearEnd.toString(Qt::ISODate).toLatin1();
    const QByteArray u = QByteArray::number(user);
    // Clears this user's rows first, so the reference does not pile its rows on top of those an
    // earlier run left in the table.
    PQclear(run(c, "delete from naplo_forgalmi where naplo_forgalmi_userkod = $1", {u}));
    int rows = 0;
    // The visits are not filtered by kind, so the care records' visits are walked as well: 300,000
    // visits times seven tables make 2.1 million record queries at full size. The whole result is
    // held in client memory, which leaves the connection free for the queries inside the loop.
    PGresult* visits = run(c, "select dolgozo_alap_dkod, dolgozo_alap_pkod, dolgozo_alap_tkod, datum_kelt from dolgozo_alap "
                              "where datum_kelt >= $1 and datum_kelt <= $2 order by datum_kelt desc, naploszam",
                           {a, b});
    // The vaccinations must stay last: a vaccination joins a row already built for the same person
    // and day, so the examinations of the visit have to be in the map before it is looked up.
    static const char* const tables[] = {"dolgozo_orvalk", "dolgozo_gepalk",    "dolgozo_lofalk", "dolgozo_bakter",
                                         "dolgozo_foglalkoz", "dolgozo_hajos", "dolgozo_oltas"};
    std::map<QByteArray, int> built;   // name|code|day -> row, the look-ups of the merges
    for (int v = 0; v < PQntuples(visits); ++v) {
        const QByteArray dk = val(visits, v, 0), pk = val(visits, v, 1), tk = val(visits, v, 2), day = val(visits, v, 3);
        for (const char* t : tables) {
            // Records are found by employee, employer, site and day, not by the visit's own code.
            // The day is therefore bound twice, as both ends of a one-day range.
            const QByteArray sql = QByteArray("select * from ") + t + " where " + t + "_dkod = $1 and " + t + "_pkod = $2 and "
                                   + t + "_tkod = $3 and datum_kelt >= $4 and datum_kelt <= $5 order by datum_kelt desc, naploszam";
            PGresult* recs = run(c, sql.constData(), {dk, pk, tk, day, day});
            for (int r = 0; r < PQntuples(recs); ++r) {
                PGresult* e = run(c, "select nev, datum_szuletes from dolgozo where dolgozo_kod = $1 and dolgozo_pkod = $2 "
                                     "and dolgozo_tkod = $3 order by nev",
                                  {dk, pk, tk});
                // If no employee matches, the name stays null and is stored as NULL. It is copied
                // out before the result is released.
                const QByteArray name = PQntuples(e) ? val(e, 0, 0) : QByteArray();
                PQclear(e);
                const QByteArray code = pk + "/" + tk;
                const QByteArray key = name + "|" + code + "|" + day;
                // Only vaccinations merge. Visit g = 4 has a periodic examination and a
                // vaccination: the examination inserts a row and the vaccination then finds its
                // key, so one row is counted instead of two. Visit g = 1 has a vaccination alone,
                // finds no key and inserts a row itself.
                if (qstrcmp(t, "dolgozo_oltas") == 0 && built.count(key)) {
                    PQclear(run(c, "update naplo_forgalmi set e_oltas = 1 where naplo_forgalmi_kod = $1",
                                {QByteArray::number(built[key])}));
                    continue;
                }
                // Reached by every examination, even when its key is already known, and by
                // vaccinations without a match. The later row then takes over the key.
                insertRow(c, "naplo_forgalmi", user, day, code, name, "v_egyeb");
                built[key] = ++rows;
            }
            PQclear(recs);
        }
    }
    PQclear(visits);
    // Employers with naplo set are left out of the care part, though the visits above were not
    // checked for it. generate sets it on every fiftieth employer, so 980 of 1,000 remain, and
    // their 98,000 employees cost one care query each. NULL must be tested separately because
    // naplo = false does not match it.
    PGresult* partners = run(c, "select partner_kod from partner where naplo = false or naplo is null", {});
    for (int p = 0; p < PQntuples(partners); ++p) {
        PGresult* emps = run(c, "select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev from dolgozo where dolgozo_pkod = $1 order by nev",
                             {val(partners, p, 0)});
        for (int e = 0; e < PQntuples(emps); ++e) {
            PGresult* care = run(c, "select * from dolgozo_ellatas where dolgozo_ellatas_dkod = $1 and dolgozo_ellatas_pkod = $2 "
                                    "and dolgozo_ellatas_tkod = $3 and datum_kelt >= $4 and datum_kelt <= $5 "
                                    "order by datum_kelt desc, naploszam",
                                 {val(emps, e, 0), val(emps, e, 1), val(emps, e, 2), a, b});
            for (int r = 0; r < PQntuples(care); ++r) {
                // The column is looked up by name because the query selects all columns, whose
                // order is not fixed here. Care records never consult the map of built rows: each
                // one adds a row, even on a day that already has an examination.
                insertRow(c, "naplo_forgalmi", user, val(care, r, PQfnumber(care, "datum_kelt")),
                          val(emps, e, 1) + "/" + val(emps, e, 2), val(emps, e, 3), "e_ekg");
                ++rows;
            }
            PQclear(care);
        }
        PQclear(emps);
    }
    PQclear(partners);
    return rows;
}

// The vaccination log the per-row way: per employer its employees, per employee its vaccinations.
int vaccinationPerRow(PGconn* c, int user)
{
    const QByteArray a = YearStart.toString(Qt::ISODate).toLatin1(), b = YearEnd.toString(Qt::ISODate).toLatin1();
    // Starts from an empty log for this user, as the traffic reference does, so repeated runs do
    // the same work.
    PQclear(run(c, "delete from naplo_oltas where naplo_oltas_userkod = $1", {QByteArray::number(user)}));
    int rows = 0;
    // Uses the same employer filter as the care part of trafficPerRow. Half of the visits carry a
    // vaccination, so at 100,000 employees about half of the employee queries come back empty;
    // this way pays for them all the same.
    PGresult* partners = run(c, "select partner_kod from partner where naplo = false or naplo is null", {});
    for (int p = 0; p < PQntuples(partners); ++p) {
        PGresult* emps = run(c, "select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev from dolgozo where dolgozo_pkod = $1 order by nev",
                             {val(partners, p, 0)});
        for (int e = 0; e < PQntuples(emps); ++e) {
            PGresult* recs = run(c, "select * from dolgozo_oltas where dolgozo_oltas_dkod = $1 and dolgozo_oltas_pkod = $2 "
                                    "and dolgozo_oltas_tkod = $3 and datum_kelt >= $4 and datum_kelt <= $5 order by datum_kelt desc",
                                 {val(emps, e, 0), val(emps, e, 1), val(emps, e, 2), a, b});
            for (int r = 0; r < PQntuples(recs); ++r) {
                // One row is stored for each vaccination, with no merging by person and day, so
                // the returned count equals the records found.
                insertRow(c, "naplo_oltas", user, val(recs, r, PQfnumber(recs, "datum_kelt")),
                          val(emps, e, 1) + "/" + val(emps, e, 2), val(emps, e, 3), "b_tetanusz");
                ++rows;
            }
            PQclear(recs);
        }
        PQclear(emps);
    }
    PQclear(partners);
    return rows;
}

// The collection the per-row way: nine queries per employee.
int collectionPerRow(PGconn* c)
{
    const QByteArray a = YearStart.toString(Qt::ISODate).toLatin1(), b = YearEnd.toString(Qt::ISODate).toLatin1();
    // Unlike the traffic reference this list includes care records and does not compare the site.
    // Nine tables for 100,000 employees make 900,000 queries, and they find 325,000 records:
    // 125,000 from examination visits and 200,000 care records.
    static const char* const tables[] = {"dolgozo_orvalk", "dolgozo_gepalk", "dolgozo_lofalk",  "dolgozo_foglalkoz", "dolgozo_hajos",
                                         "dolgozo_oltas",  "dolgozo_ellatas", "dolgozo_bakter", "dolgozo_egyebalk"};
    int lines = 0;
    PGresult* emps = run(c, "select dolgozo_kod, dolgozo_pkod from dolgozo", {});
    for (int e = 0; e < PQntuples(emps); ++e)
        for (const char* t : tables) {
            const QByteArray sql = QByteArray("select * from ") + t + " where " + t + "_dkod = $1 and " + t + "_pkod = $2 and "
                                   "datum_kelt >= $3 and datum_kelt <= $4 order by datum_kelt desc, naploszam";
            PGresult* r = run(c, sql.constData(), {val(emps, e, 0), val(emps, e, 1), a, b});
            // The full rows are fetched but only counted, so the reference includes the transfer
            // and not the building of any line.
            lines += PQntuples(r);
            PQclear(r);
        }
    PQclear(emps);
    return lines;
}

// --- the benchmarks ----------------------------------------------------------

registers::LogPeriod year() { return {YearStart, YearEnd, true}; }

// Times both ways inside the same iteration, the set-based one first, so the reference may find
// the tables already in the server's cache. Both callables return a number of rows. The time the
// library reports for the benchmark covers the two together; the separate figures are in the
// counters.
template <class SetBased, class PerRow>
void compare(benchmark::State& state, SetBased setBased, PerRow perRow)
{
    double setTime = 0, rowTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int rows = setBased();
        const auto t1 = Clock::now();
        const int reference = perRow();
        const auto t2 = Clock::now();
        // An empty result would look like a very fast run, so it is reported as an error. The two
        // counts are not compared with each other.
        if (rows == 0 || reference == 0)
            state.SkipWithError("nothing generated");
        setTime += std::chrono::duration<double>(t1 - t0).count();
        rowTime += std::chrono::duration<double>(t2 - t1).count();
    }
    // The times are averages per iteration, while the ratio can use the sums because the iteration
    // count cancels out. With 2 s set-based and 300 s per row it would show 150.
    state.counters["set_based_s"] = setTime / double(state.iterations());
    state.counters["per_row_s"] = rowTime / double(state.iterations());
    state.counters["per_row_over_set_based"] = rowTime / setTime;
}

void BM_TrafficLogYear(benchmark::State& state)
{
    Session& s = *g_session;
    // Both sides use the session's one connection, the reference through its raw libpq handle, so
    // neither is charged for connecting.
    compare(
        state, [&] { return registers::GenerateTrafficLog(s.c, s.owner(), year()); },
        [&] { return trafficPerRow(s.c.handle(), s.userKod); });
}

void BM_VaccinationLogYear(benchmark::State& state)
{
    Session& s = *g_session;
    compare(
        state, [&] { return registers::GenerateVaccinationLog(s.c, s.owner(), year()); },
        [&] { return vaccinationPerRow(s.c.handle(), s.userKod); });
}

void BM_CollectionYear(benchmark::State& state)
{
    Session& s = *g_session;
    // compare needs a number, so the size of the collected list is used. The period is the same as
    // in the reference; collectionPerRow writes nothing, so it needs no user.
    compare(
        state, [&] { return int(registers::CollectExaminations(s.c, YearStart, YearEnd, 0).size()); },
        [&] { return collectionPerRow(s.c.handle()); });
}

// 100,000 lines into the template against the same cells into a new workbook.
void BM_WorkbookLines(benchmark::State& state)
{
    QTemporaryDir dir;
    // The template is expected beside the executable, so the build has to place it there.
    const QString tpl = QCoreApplication::applicationDirPath() + QStringLiteral("/KAPRO_forgalmiadatok.xlsx");
    QVector<QStringList> rows;
    // The lines are built before the loop and stay out of both timings. Partner names repeat after
    // 1,000 lines while every employee name is different, so the cells mix shared and unique
    // texts.
    for (int i = 0; i < WorkbookLines; ++i)
        rows << QStringList{QStringLiteral("Partner %1").arg(i % 1000), QStringLiteral("Dolgozó %1").arg(i),
                            QStringLiteral("1980.01.02."), QStringLiteral("111-222-333"), QStringLiteral("időszakos"),
                            QStringLiteral("2025.03.05."), QStringLiteral("2026.03.05."), QStringLiteral("alkalmas")};
    office::TemplateFill fill;
    // The same format goes to both ways of writing, so they differ only in how the workbook is
    // made.
    fill.format = {8, office::Align::Center, office::VAlign::Center, false};
    double fillTime = 0, newTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        office::fillTemplate(tpl, dir.filePath(QStringLiteral("kitoltott.xlsx")), rows, fill);
        const auto t1 = Clock::now();
        office::WorkbookWriter w(dir.filePath(QStringLiteral("uj.xlsx")));
        // Lines start at row index 1, leaving index 0 unwritten. The bound of 8 must match the
        // number of texts in each line built above, because the list is indexed directly.
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < 8; ++col)
                w.write(r + 1, col, rows[r][col], fill.format);
        w.autoFit = true;
        w.save();
        const auto t2 = Clock::now();
        fillTime += std::chrono::duration<double>(t1 - t0).count();
        newTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["template_s"] = fillTime / double(state.iterations());
    state.counters["new_workbook_s"] = newTime / double(state.iterations());
    state.counters["template_over_new"] = fillTime / newTime;
}

Session* g_largeSession = nullptr;

// Repeats the two log generations without a reference; the per-row vaccination log alone would
// need 980,000 employee queries here. As the records are as many as in the small database, the
// difference from the comparisons shows what the number of employees costs.
void BM_LogsAtMillionEmployees(benchmark::State& state)
{
    Session& s = *g_largeSession;
    double traffic = 0, vaccination = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int a = registers::GenerateTrafficLog(s.c, s.owner(), year());
        const auto t1 = Clock::now();
        const int b = registers::GenerateVaccinationLog(s.c, s.owner(), year());
        const auto t2 = Clock::now();
        // Either log coming out empty marks the run as failed, as in compare.
        if (a == 0 || b == 0)
            state.SkipWithError("nothing generated");
        traffic += std::chrono::duration<double>(t1 - t0).count();
        vaccination += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["traffic_s"] = traffic / double(state.iterations());
    state.counters["vaccination_s"] = vaccination / double(state.iterations());
}

// The comparisons at 100,000 employees, then the set-based runs alone at 1,000,000.
BENCHMARK(BM_TrafficLogYear)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Apply(bench::SmokeOnce);
// Real time is used because most of the work happens in the database server, whose processor time
// is not counted for this process. The iteration count is fixed at one since a single pass already
// includes the slow reference.
BENCHMARK(BM_VaccinationLogYear)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Apply(bench::SmokeOnce);
BENCHMARK(BM_CollectionYear)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Apply(bench::SmokeOnce);
BENCHMARK(BM_WorkbookLines)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2)->Apply(bench::SmokeOnce);
BENCHMARK(BM_LogsAtMillionEmployees)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Both databases exist before the first run, so that every benchmark is
    // registered once and the library runs them all in one pass.
    return bench::runFormBenchmarks(
        argc, argv, g_small, [](db::Connection& c) { generate(c, SmallEmployees); },
        "a year's records of 100,000 employees", [] {
            std::fprintf(stderr, "generating a year's records of 1,000,000 employees...\n");
            // All benchmarks run in one pass and the last one needs the large database, so without
            // it none of them is run.
            if (!g_large.create([](db::Connection& c) { generate(c, LargeEmployees); }))
                return;
            {
                // The inner block closes both connections before the drop below: PostgreSQL
                // refuses to drop a database that still has sessions.
                Session small(g_small), large(g_large);
                g_session = &small;
                g_largeSession = &large;
                benchmark::RunSpecifiedBenchmarks();
                // Cleared before the sessions go out of scope, so the pointers never refer to
                // destroyed objects.
                g_session = g_largeSession = nullptr;
            }
            g_large.drop();
        });
}
