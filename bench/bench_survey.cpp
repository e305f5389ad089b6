// The occupational-health survey at scale (10,000 employers, 20,000 sites,
// 100,000 surveys with 20 chemicals, 30 protective-equipment rows and 30
// psychological factors each; ZELVO_BENCH_SURVEYS sets another number of
// surveys). Copying one survey with its three lists through the form's copy
// (picker list, one transaction of INSERT … SELECT statements), beside bare
// libpq running the same statements in one transaction and beside a
// row-by-row copy through the dataset layer; and the nine-part printout of
// one survey, document ready and PDF written.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/dbselectdata.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "risk/kockazat_zelvo.h"
#include "risk/kockazat_zelvo_data.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// ZELVO_BENCH_SURVEYS overrides both sizes, in the smoke run too. When it is unset, not a number,
// zero or negative, the count falls back to 100,000, or 50 in the smoke run. The generator and
// sourceKey() both call this, so they agree on the count.
int surveys()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZELVO_BENCH_SURVEYS", &ok);
    return ok && n > 0 ? n : bench::Scaled(100000, 50);
}

// Passed to ScratchDatabase::create as its fill. It relies on the fresh tables numbering their
// keys from 1 without gaps: sites refer to employers, and the child lists to surveys, by numbers
// from generate_series instead of keys read back.
void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    const int n = surveys();
    // With fewer than 10 or 5 surveys the divisions give 0, and the SQL below would then take a
    // modulo by zero, so at least one employer and one site are kept.
    const int employers = qMax(1, n / 10), sites = qMax(1, n / 5);
    // Parents come before the rows that point at them. With 50 surveys there are 5 employers and
    // 10 sites: site 7 goes to employer 1 + 6 % 5 = 2, and series number 23 to site 1 + 22 % 10 =
    // 3. In the equipment list i = 11 is the parent row "2." and i = 12 its child "2.02."; the
    // factors number the same rows "02" and "02.02". The modulo signs keep a space after them so
    // that arg() does not take them for its place markers.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev, isz, telepules, cim) select 'Partner ' || g, '1000', 'Budapest', 'Fő utca ' || g\n"
        "  from generate_series(1, %1) g;\n"
        "insert into telephely (telephely_pkod, nev) select 1 + (g - 1) % %1, 'Telephely ' || g from generate_series(1, %2) g;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, partner_kod, telephely_kod,\n"
        "  alairas_nev, kelthely)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true, 1, 1, 'Dr. Admin', 'Budapest' from zelvo_user_group;\n"
        "insert into kockazat_felmero (kockazat_felmero_pkod, kockazat_felmero_tkod, nev, technologia, datum_kelt, tev_nev,\n"
        "  tev_fno, tev_fferfi, veg_expozicio, veg_k_mangan, bio_expozicio, bio_virus, psz_pszicho, zaj_expozicio, zaj_kno,\n"
        "  sug_expozicio, tabla, ertekeles)\n"
        "  select t.telephely_pkod, t.telephely_kod, 'Dr. Értékelő', 'Technológia ' || lpad(g::text, 6, '0'), date '2026-01-01',\n"
        "    'Tevékenység ' || g, 3, 5, 'van', true, true, true, true, true, 4, false, repeat('1234', 13) || '12',\n"
        "    repeat('Értékelés. ', 20)\n"
        "  from generate_series(1, %3) g join telephely t on t.telephely_kod = 1 + (g - 1) % %2;\n"
        "insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev, veszely, r_mondat, s_mondat)\n"
        "  select s, 'Vegyianyag ' || i, 'GHS02, GHS07', 'H225 H319 H336', 'P210 P233 P305+P351+P338'\n"
        "  from generate_series(1, %3) s, generate_series(1, 20) i;\n"
        "insert into kockazat_felmeroeve (kockazat_felmeroeve_tkod, szuloszov, nev, szabvany, szulo)\n"
        "  select s, case when i % 10 = 1 then (1 + i / 10)::text || '.' else (1 + i / 10)::text || '.' || lpad((i % 10)::text, 2, '0') || '.' end,\n"
        "    'Védőeszköz ' || i, 'MSZ EN ' || i, i % 10 = 1\n"
        "  from generate_series(1, %3) s, generate_series(1, 30) i;\n"
        "insert into kockazat_felmeropszicho (kockazat_felmeropszicho_tkod, szuloszov, nev, szulo)\n"
        "  select s, lpad((1 + i / 10)::text, 2, '0') || case when i % 10 = 1 then '' else '.' || lpad((i % 10)::text, 2, '0') end,\n"
        "    'Tényező ' || i, case when i % 10 = 1 then '1' else '0' end\n"
        "  from generate_series(1, %3) s, generate_series(1, 30) i;\n")
                        .arg(employers)
                        .arg(sites)
                        .arg(n));
    // VACUUM cannot run inside a transaction block, so it is a script of its own after the load.
    // It gives the planner statistics on the new rows before anything is timed.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

// Constructing it only forms the name, such as zbsv_4711 for process 4711. The server is first
// contacted in create(), so a global made before main is no problem.
bench::ScratchDatabase g_database("zbsv");

using Client = bench::FormClient<risk::TFormKockazat_Zelvo>;

// The source: a survey of another employer, in the middle of the table.
qint64 sourceKey() { return surveys() / 2; }

// The copying benchmarks call this with the clock stopped, so that every iteration copies into a
// table with the same number of surveys instead of one that grows.
void removeCopy(db::Connection& c, const QVariant& key)
{
    risk::survey::DeleteSurvey(c, key);
}

// The form's copy: the picker over every survey's key and technology, then
// the copy in one transaction, the list and the child lists reopened on it.
void BM_FormCopy(benchmark::State& state)
{
    // Made before the loop, so building and showing the form is not part of the measured time.
    Client client(g_database, QStringLiteral("admin"), 50);
    // Answers the picker that CopySurvey opens, in place of a user: it moves the list to the
    // source survey, presses OK and returns the dialog's own result. It runs inside the timed
    // call, so the locate counts as part of the copy. Other dialogs get 0. The script exists
    // because runFormBenchmarks holds a ScriptScope during the runs.
    ui::Dialogs::script()->onModal([](QDialog* d) {
        auto* w = qobject_cast<core::TFormSelectData*>(d);
        if (!w)
            return 0;
        w->ListSource->dataSet()->locate(QStringLiteral("kockazat_felmero_kod"), sourceKey(), db::LocateMode::Exact);
        w->SpeedButtonOkClick();
        return w->result();
    });
    // A connection apart from the form's own, used only to remove the copies.
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        client.form->CopySurvey();
        state.PauseTiming();
        // The form stands on the new survey after copying, so its key is read here, before the row
        // is deleted.
        const QVariant key = client.form->ZQueryKockazat_Felmero.fieldByName(QStringLiteral("kockazat_felmero_kod")).value();
        // The generator gives each survey 20 chemicals, so another count means the child list was
        // not copied or not reopened on the copy.
        if (client.form->ZQueryVegyi.recordCount() != 20)
            state.SkipWithError("the copy has not its chemicals");
        removeCopy(c, key);
        state.ResumeTiming();
    }
}

// The copy routine alone, without the picker and the reopened lists.
void BM_RoutineCopy(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        // The values 1, 1 and admin are the same ones BM_BareCopy writes into its new survey,
        // which keeps the two results comparable.
        const QVariant key = risk::survey::CopySurvey(c, sourceKey(), 1, 1, QStringLiteral("admin"));
        state.PauseTiming();
        removeCopy(c, key);
        state.ResumeTiming();
    }
}

// The caller owns the connection and has to release it with PQfinish.
PGconn* bareConnection()
{
    const db::ConnectionParams p = g_database.params();
    // All five values go into a single arg() call, which substitutes in one pass. Chained calls
    // would treat a %1 inside a password as another place marker.
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// Returns the table's columns, in table order, as a comma-separated list without those in except.
// One list serves both the INSERT and the SELECT, so the columns line up, and a column added to
// the table later is copied without a change here. The exceptions travel as one comma-joined
// parameter that the server splits again.
QString columnsOf(db::Connection& c, const QString& table, const QStringList& except)
{
    return c.scalar(QStringLiteral("select string_agg(column_name, ', ' order by ordinal_position) from information_schema.columns "
                                   "where table_name = $1 and not (column_name = any(string_to_array($2, ',')))"),
                    {table, except.join(QLatin1Char(','))})
        .toString();
}

// The same statements by hand over bare libpq, in one transaction.
void BM_BareCopy(benchmark::State& state)
{
    // Serves the column lookups and the removal. The statement texts are complete before the loop,
    // so only their execution is timed.
    db::Connection c;
    c.open(g_database.params());
    // The key is left out so that the database assigns a new one. The other six get values of
    // their own in the statement, and naming a column twice in an INSERT is an error.
    const QString main = columnsOf(c, QStringLiteral("kockazat_felmero"),
                                   {"kockazat_felmero_kod", "kockazat_felmero_pkod", "kockazat_felmero_tkod", "technologia", "c_userid",
                                    "c_date", "c_time"});
    // left() cuts the lengthened technology name to 200 characters. RETURNING brings back the new
    // key, which the child lists need as their parent.
    const QByteArray survey = QStringLiteral("insert into kockazat_felmero (kockazat_felmero_pkod, kockazat_felmero_tkod, technologia, "
                                             "c_userid, c_date, c_time, %1) select 1, 1, left(technologia || ' - Duplikálva', 200), "
                                             "'admin', current_date, '12:00:00', %1 from kockazat_felmero "
                                             "where kockazat_felmero_kod = %2 returning kockazat_felmero_kod")
                                  .arg(main)
                                  .arg(sourceKey())
                                  .toUtf8();
    QVector<QByteArray> lists;
    for (const QString t : {QStringLiteral("kockazat_felmeropszicho"), QStringLiteral("kockazat_felmerovegyi"),
                            QStringLiteral("kockazat_felmeroeve")}) {
        // The child's own key is assigned anew and its parent column is written from $1, so
        // neither may be in the copied list.
        const QString cols = columnsOf(c, t, {t + "_kod", t + "_tkod"});
        // The source key is fixed in the text, but the new parent is known only inside the loop,
        // so it stays a parameter.
        lists << QStringLiteral("insert into %1 (%1_tkod, %2) select $1::integer, %2 from %1 where %1_tkod = %3")
                     .arg(t, cols)
                     .arg(sourceKey())
                     .toUtf8();
    }
    PGconn* conn = bareConnection();
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        PGresult* r = PQexec(conn, survey.constData());
        // PQgetvalue points into the result, so the key is copied before PQclear frees it. The
        // params array below points into this copy in turn, which has to live until the last list
        // is inserted.
        const QByteArray key = PQgetvalue(r, 0, 0);
        PQclear(r);
        const char* params[] = {key.constData()};
        for (const QByteArray& sql : lists)
            PQclear(PQexecParams(conn, sql.constData(), 1, nullptr, params, nullptr, nullptr, 0));
        // removeCopy works on the other connection, which cannot see the new rows until this
        // commit.
        PQclear(PQexec(conn, "commit"));
        state.PauseTiming();
        removeCopy(c, key.toLongLong());
        state.ResumeTiming();
    }
    PQfinish(conn);
}

// Copies the current row of `from` into a new row of `to`, field by field, and posts it.
void copyRow(const db::Query& from, db::Query& to, const QString& skipKey, const QString& parent, const QVariant& parentValue)
{
    // Fields are matched by name, so the two queries may order their columns differently, but the
    // target needs every copied field. The key stays unset for the database to assign, and the
    // parent is written last with the new survey's key.
    to.append();
    for (int i = 0; i < from.fieldCount(); ++i) {
        const db::Field& f = from.field(i);
        if (f.name() == skipKey || f.name() == parent)
            continue;
        to.fieldByName(f.name()).setValue(f.value());
    }
    to.fieldByName(parent).setValue(parentValue);
    to.post();
}

// Row by row through the dataset layer: the survey, then each child row inserted and posted.
void BM_RowByRowCopy(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        db::Query src(&c);
        src.setSql(QStringLiteral("select * from kockazat_felmero where kockazat_felmero_kod = :k"));
        src.setParam(QStringLiteral("k"), sourceKey());
        src.open();
        db::Query dst(&c);
        // No generated row has the key -1, so the query opens empty and serves only to supply the
        // fields for the appended row.
        dst.setSql(QStringLiteral("select * from kockazat_felmero where kockazat_felmero_kod = -1"));
        dst.updateTable = QStringLiteral("kockazat_felmero");
        dst.keyField = QStringLiteral("kockazat_felmero_kod");
        dst.open();
        // One transaction around the whole copy, as in the bare version, so the difference
        // measured is in the statements and not in the number of commits.
        c.startTransaction();
        dst.append();
        // Both queries select * from the same table, so the field positions agree and can be used
        // directly. The technology is copied here too and then overwritten below.
        for (int i = 0; i < src.fieldCount(); ++i)
            if (src.field(i).name() != dst.keyField)
                dst.field(i).setValue(src.field(i).value());
        dst.fieldByName(QStringLiteral("technologia")).setValue(src.fieldByName(QStringLiteral("technologia")).asString()
                                                                 + QStringLiteral(" - Duplikálva"));
        dst.post();
        // The key was left out of the copied fields, so it can be read only after the post.
        const QVariant key = dst.fieldByName(dst.keyField).value();
        for (const QString t : {QStringLiteral("kockazat_felmeropszicho"), QStringLiteral("kockazat_felmerovegyi"),
                                QStringLiteral("kockazat_felmeroeve")}) {
            db::Query rows(&c);
            rows.setSql(QStringLiteral("select * from %1 where %1_tkod = :k").arg(t));
            rows.setParam(QStringLiteral("k"), sourceKey());
            rows.open();
            db::Query target(&c);
            target.setSql(QStringLiteral("select * from %1 where %1_tkod = -1").arg(t));
            target.updateTable = t;
            target.keyField = t + QStringLiteral("_kod");
            target.open();
            // 20 chemicals, 30 equipment rows and 30 factors make 80 posts, 81 with the survey
            // itself.
            for (rows.first(); !rows.eof(); rows.next())
                copyRow(rows, target, target.keyField, t + QStringLiteral("_tkod"), key);
        }
        c.commit();
        state.PauseTiming();
        removeCopy(c, key);
        state.ResumeTiming();
    }
}

// One survey's printout: the nine reports laid out and written as PDF.
void BM_Printout(benchmark::State& state)
{
    Client client(g_database, QStringLiteral("admin"), 50);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("felmeres.pdf"));
    for (auto _ : state) {
        // Preparing the reports and writing the file are timed together. Each iteration writes to
        // the same path in the temporary folder, which is removed when dir goes out of scope.
        const report::Document doc = client.form->PrepareReports().prepare();
        if (!doc.writePdf(pdf))
            state.SkipWithError("no PDF written");
        benchmark::DoNotOptimize(doc.pageCount());
    }
}

// Real time, because much of the work happens in the server process, which this process's CPU time
// would leave out.
BENCHMARK(BM_FormCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_RoutineCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_RowByRowCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_Printout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

// The exit code is 1 if the database could not be prepared, and no benchmark runs then. The
// benchmarks open their own connections, so the default runs are enough.
int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generateRows, "surveys with their lists");
}
