// Psychosocial samples and examinations at scale: 50 samples of up to 1,000
// points and 20,000 examinations of 150 to 300 points (some 4,500,000 point
// rows; ZELVO_BENCH_PSZ_EXAMS sets another number of examinations).
//   - Deleting point 1 of a 1,000-point sample with the renumbering and the
//     leaf marks: the routine the form runs (one transaction, two set-based
//     statements), the same statements over bare libpq, and row-by-row
//     passes through the dataset layer (each point read, changed and stored,
//     children looked up one query per point).
//   - Making an examination from a 300-point sample: the form's copy, the same
//     INSERT … SELECT statements over bare libpq, and a row-by-row copy.
//   - The examination report with 300 applying points, laid out and written as PDF.
// Every change runs in a transaction that is rolled back, so each iteration
// starts from the same data. Makes its own database from
// PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "risk/psz_tree.h"
#include "risk/pszvizsgalat.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// A variable that is unset, not a number, zero or negative falls back to the scaled default; 500
// gives 500 examinations.
int examinations()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZELVO_BENCH_PSZ_EXAMS", &ok);
    return ok && n > 0 ? n : bench::Scaled(20000, 50);
}

// The points add up as 10 headings, 9 * 10 second-level and 9 * 100 third-level points, 1,000 in
// all. Point 1 has no children, so deleting it leaves 999 points, and every one of them gets a new
// number.
constexpr int BigSample = 1;     // 1,000 points: "1", then 2..10 each with 10 children of 10 children
constexpr int CopySample = 2;    // 300 points: 20 headings of 14 questions each (20 + 280)
constexpr int PrintedExam = 1;   // 300 points, every one applying

// Fills the derived columns of the points of one table from their numbers.
void deriveColumns(db::Connection& c, const QString& table)
{
    // For ertek 2.3.4 this gives szulo 2.3, melyseg 3 and sorszam 4. For a heading such as 2 the
    // pattern removes everything, and nullif turns the empty text into a null parent. Both
    // arguments go in with one arg call, so a percent sign in the inserted SQL is not taken for a
    // marker.
    c.exec(QStringLiteral("update %1 set szulo = nullif(regexp_replace(ertek, '\\.?[^.]*$', ''), ''), "
                          "melyseg = array_length(string_to_array(ertek, '.'), 1), "
                          "sorszam = (regexp_match(ertek, '([^.]*)$'))[1]::smallint, sorszamszov = %2")
               .arg(table, risk::PadDottedSql(QStringLiteral("ertek"))));
    // A statement of its own, because an UPDATE reads the old values of the row: in the statement
    // above szulo would not be filled yet.
    c.exec(QStringLiteral("update %1 set szuloszov = %2").arg(table, risk::PadDottedSql(QStringLiteral("szulo"))));
    // engedely is 0 for a point that has children and 1 for a leaf. The tkod comparison keeps the
    // search within one sample or examination, since the same numbers occur in all of them.
    c.exec(QStringLiteral("update %1 p set engedely = case when exists (select 1 from %1 c where c.%1_tkod = p.%1_tkod "
                          "and c.szulo = p.ertek) then '0' else '1' end")
               .arg(table));
}

// Inserts only the numbers and texts of the points; the columns that follow from the numbers are
// filled afterwards by deriveColumns.
void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    const int n = examinations();
    // The truncate restarts the keys, so the samples get keys from 1 on, as BigSample and
    // CopySample need. The 200 sites fall two to an employer: sites 1 and 101 belong to employer
    // 1. Examination 1 goes to site 1 of employer 1, the same pair the admin user has. An
    // examination has 15 headings with 9 + e % 11 questions each: e = 11 gives 9 and 150 points, e
    // = 10 gives 19 and 300 points. In examination 1 megallapitas is true on each point.
    c.executeScript(QStringLiteral(
        "truncate kockazat_pszminta restart identity cascade;\n"
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev) select 'Partner ' || g from generate_series(1, 100) g;\n"
        "insert into telephely (telephely_pkod, nev, isz, telepules, cim) select 1 + (g - 1) % 100, 'Telephely ' || g, '1000', "
        "'Budapest', 'Fő utca ' || g from generate_series(1, 200) g;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, partner_kod, telephely_kod, kelthely)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true, 1, 1, 'Budapest' from zelvo_user_group;\n"
        "insert into kockazat_pszminta (nev) select 'Minta ' || lpad(g::text, 2, '0') from generate_series(1, 50) g;\n"
        // Sample 1: 1,000 points.
        "insert into kockazat_pszmintapont (kockazat_pszmintapont_tkod, ertek, szoveg)\n"
        "  select 1, i::text, 'Címsor ' || i from generate_series(1, 10) i\n"
        "  union all select 1, i || '.' || j, 'Alcím ' || i || '.' || j from generate_series(2, 10) i, generate_series(1, 10) j\n"
        "  union all select 1, i || '.' || j || '.' || k, 'Kérdés ' || i || '.' || j || '.' || k\n"
        "    from generate_series(2, 10) i, generate_series(1, 10) j, generate_series(1, 10) k;\n"
        // Samples 2..50: 300 points each.
        "insert into kockazat_pszmintapont (kockazat_pszmintapont_tkod, ertek, szoveg)\n"
        "  select s, i::text, 'Címsor ' || i from generate_series(2, 50) s, generate_series(1, 20) i\n"
        "  union all select s, i || '.' || j, 'Kérdés a munkakörülményekről ' || i || '.' || j\n"
        "    from generate_series(2, 50) s, generate_series(1, 20) i, generate_series(1, 14) j;\n"
        // Examinations: 15 headings with 9 to 19 questions each.
        "insert into kockazat_pszelemzes (kockazat_pszelemzes_pkod, kockazat_pszelemzes_tkod, nev, sorszam, kelthely, datum_kelt,\n"
        "  vegezte, beosztas, vegeztemv, beosztasmv, javaslat)\n"
        "  select t.telephely_pkod, t.telephely_kod, 'Vizsgálat ' || lpad(g::text, 6, '0'), g, 'Budapest', date '2026-01-01',\n"
        "    'Dr. Orvos', 'üzemorvos', 'Mv. Szakember', 'munkavédelmi szakember', 'Rendszeres pihenőidő.'\n"
        "  from generate_series(1, %1) g join telephely t on t.telephely_kod = 1 + (g - 1) % 200;\n"
        "insert into kockazat_pszelemzespont (kockazat_pszelemzespont_tkod, ertek, szoveg, megallapitas, artalom, kockazat)\n"
        "  select e, i::text, 'Címsor ' || i, e = 1, null, null from generate_series(1, %1) e, generate_series(1, 15) i\n"
        "  union all select e, i || '.' || j, 'Kérdés a munkakörülményekről ' || i || '.' || j, e = 1 or j % 3 = 0,\n"
        "    'bizonytalan hatás', 'Mérsékelt'\n"
        "    from generate_series(1, %1) e, generate_series(1, 15) i, generate_series(1, 9 + e % 11) j;\n")
                        .arg(n));
    deriveColumns(c, QStringLiteral("kockazat_pszmintapont"));
    deriveColumns(c, QStringLiteral("kockazat_pszelemzespont"));
    // Run last, because the updates in deriveColumns leave dead versions of every point row
    // behind, and the planner needs statistics on the finished data.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbpsz");

// Opens a session apart from any db::Connection. The caller owns it and closes it with PQfinish.
PGconn* bareConnection()
{
    const db::ConnectionParams p = g_database.params();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// Gives the key of the point numbered 1 in the big sample. The benchmarks ask for it once, before
// their loops; the rollbacks bring the point back, so the key stays good for every iteration.
QVariant firstPoint(db::Connection& c)
{
    return c.scalar(QStringLiteral("select kockazat_pszmintapont_kod from kockazat_pszmintapont "
                                   "where kockazat_pszmintapont_tkod = $1 and ertek = '1'"),
                    {BigSample});
}

// --- deleting point 1 of the 1,000-point sample ---------------------------

void BM_DeletePointRoutine(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const QVariant point = firstPoint(c);
    for (auto _ : state) {
        // The transaction spans the lock, the delete and both updates, and its rollback is part of
        // the measured time here as in the other two variants.
        c.startTransaction();
        risk::LockSample(c, BigSample);
        c.exec(QStringLiteral("delete from kockazat_pszmintapont where kockazat_pszmintapont_kod = $1"), {point});
        // Renumbering comes before the leaf marks, which depend on how the parent numbers match
        // the point numbers. The bare variant keeps the same order.
        const int renumbered = risk::RenumberPoints(c, risk::PointTree::SamplePoints(), BigSample, QStringLiteral("admin"));
        risk::UpdateLeafFlags(c, risk::PointTree::SamplePoints(), BigSample, QStringLiteral("admin"));
        c.rollback();
        // 1,000 points less the deleted one. Any other number means that the renumbering did not
        // reach the whole sample.
        if (renumbered != 999)
            state.SkipWithError("not every point was renumbered");
    }
}

void BM_DeletePointBareLibpq(benchmark::State& state)
{
    // Used only to look up the point's key; the measured statements go through conn.
    db::Connection c;
    c.open(g_database.params());
    const QByteArray point = firstPoint(c).toString().toUtf8();
    // The SQL text comes from the risk functions themselves, so a change to those statements
    // carries over to this run.
    const QByteArray renumber = risk::RenumberSql(risk::PointTree::SamplePoints()).toUtf8();
    const QByteArray leaves = risk::LeafFlagsSql(risk::PointTree::SamplePoints()).toUtf8();
    const QByteArray sample = QByteArray::number(BigSample);
    PGconn* conn = bareConnection();
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        // Locks the sample's row ahead of the changes, as the counterpart of LockSample in the
        // routine.
        const char* lock[] = {sample.constData()};
        PQclear(PQexecParams(conn, "select 1 from kockazat_pszminta where kockazat_pszminta_kod = $1 for update", 1, nullptr,
                             lock, nullptr, nullptr, 0));
        const char* del[] = {point.constData()};
        PQclear(PQexecParams(conn, "delete from kockazat_pszmintapont where kockazat_pszmintapont_kod = $1", 1, nullptr, del,
                             nullptr, nullptr, 0));
        // One set of parameters serves both updates: the sample, the user and the time of the
        // change, all sent as text.
        const char* params[] = {sample.constData(), "admin", "12:00:00"};
        PQclear(PQexecParams(conn, renumber.constData(), 3, nullptr, params, nullptr, nullptr, 0));
        PQclear(PQexecParams(conn, leaves.constData(), 3, nullptr, params, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "rollback"));
    }
    PQfinish(conn);
}

// The passes as single stores: every point read, changed and posted through
// the dataset layer, the children of each point looked up with a query.
void BM_DeletePointRowByRow(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    const QVariant point = firstPoint(c);
    // Opens a fresh, editable list of the sample's points in the given order. Each pass asks for a
    // new one, because the pass before has changed the columns it sorts by. updateTable and
    // keyField tell the query where post stores a row.
    auto points = [&c](const QString& order) {
        auto q = std::make_unique<db::Query>(&c);
        q->setSql(QStringLiteral("select * from kockazat_pszmintapont where kockazat_pszmintapont_tkod = :tkod order by ") + order);
        q->setParam(QStringLiteral("tkod"), BigSample);
        q->updateTable = QStringLiteral("kockazat_pszmintapont");
        q->keyField = QStringLiteral("kockazat_pszmintapont_kod");
        q->open();
        return q;
    };
    for (auto _ : state) {
        c.startTransaction();
        c.exec(QStringLiteral("delete from kockazat_pszmintapont where kockazat_pszmintapont_kod = $1"), {point});
        auto q = points(QStringLiteral("sorszamszov"));
        // First pass: clears the masol mark on every point and works out szuloszov again from
        // szulo, so the second pass can sort by it.
        for (q->first(); !q->eof(); q->next()) {
            q->edit();
            q->fieldByName(QStringLiteral("masol")).setValue(false);
            q->fieldByName(QStringLiteral("szuloszov")).setValue(core::PadDottedNumber(q->fieldByName(QStringLiteral("szulo")).asString()));
            q->post();
        }
        // Second pass: sorting by parent and then by sorszam brings siblings together, so one
        // running counter can number them without gaps.
        q = points(QStringLiteral("szuloszov, sorszam"));
        // No point has 0 as its parent, and a heading's parent is empty, so the first row always
        // starts a new group.
        QString prev = QStringLiteral("0");
        int n = 1;
        for (q->first(); !q->eof(); q->next()) {
            const QString parent = q->fieldByName(QStringLiteral("szulo")).asString();
            if (parent != prev) {
                n = 1;
                prev = parent;
            }
            const QString old = q->fieldByName(QStringLiteral("ertek")).asString();
            // A heading takes the bare counter and a lower point takes parent, dot and counter:
            // with parent 1 and n = 3 the new number is 1.3.
            const QString now = parent.isEmpty() ? QString::number(n) : parent + QLatin1Char('.') + QString::number(n);
            q->edit();
            q->fieldByName(QStringLiteral("sorszam")).setValue(n);
            q->fieldByName(QStringLiteral("ertek")).setValue(now);
            // Depth is the dots in the parent plus 2: parent 2 has none and gives 2, parent 2.3
            // has one and gives 3.
            q->fieldByName(QStringLiteral("melyseg")).setValue(parent.isEmpty() ? 1 : int(parent.count(QLatin1Char('.'))) + 2);
            q->fieldByName(QStringLiteral("sorszamszov")).setValue(core::PadDottedNumber(now));
            q->post();
            ++n;
            // Only a point that changed its number and has children, engedely 0, needs the scan
            // that carries the new number down.
            if (now != old && q->fieldByName(QStringLiteral("engedely")).asString() == QLatin1String("0")) {
                // The scan below moves the same cursor the outer loop walks with, so the position
                // is kept here and restored after it.
                const int at = q->recNo();
                for (q->next(); !q->eof(); q->next()) {
                    const QString s = q->fieldByName(QStringLiteral("szulo")).asString();
                    // The added dot keeps old number 1 from matching parent 10 or 10.2. The masol
                    // mark keeps a row from being rewritten twice: when heading 3 becomes 2,
                    // parent 3.1 turns into 2.1, and a later point whose old number was 2.1 would
                    // otherwise take those children for its own.
                    if ((s == old || s.startsWith(old + QLatin1Char('.'))) && !q->fieldByName(QStringLiteral("masol")).asBool()) {
                        q->edit();
                        // Swaps only the leading part: with old 3 and now 2, parent 3.4 becomes
                        // 2.4, and parent 3 itself becomes 2.
                        q->fieldByName(QStringLiteral("szulo")).setValue(now + s.mid(old.size()));
                        q->fieldByName(QStringLiteral("masol")).setValue(true);
                        q->post();
                    }
                }
                q->setRecNo(at);
            }
        }
        // Third pass: sets the leaf marks from the final numbers, so it cannot be joined to the
        // pass that still changes them.
        q = points(QStringLiteral("ertek, sorszam"));
        db::Query children(&c);
        children.setSql(QStringLiteral("select kockazat_pszmintapont_kod from kockazat_pszmintapont "
                                       "where kockazat_pszmintapont_tkod = :tkod and szulo = :szulo"));
        for (q->first(); !q->eof(); q->next()) {
            // The query object is reused, closed and opened again with the next number, which
            // costs one round trip for each point.
            children.close();
            children.setParam(QStringLiteral("tkod"), BigSample);
            children.setParam(QStringLiteral("szulo"), q->fieldByName(QStringLiteral("ertek")).asString());
            children.open();
            q->edit();
            q->fieldByName(QStringLiteral("engedely")).setValue(children.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
            q->post();
        }
        c.rollback();
    }
}

// --- an examination made from a 300-point sample ---------------------------

void BM_ExaminationFromSampleRoutine(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        c.startTransaction();
        // Runs inside the caller's transaction, so the rollback takes back whatever it inserted.
        // Sequences do not roll back, so the new examination's key grows from one iteration to the
        // next.
        const QVariant key = risk::TFormKockazat_PszVizsgalat::CopySample(c, CopySample, 1, 1, QStringLiteral("Budapest"),
                                                                         QStringLiteral("admin"));
        c.rollback();
        benchmark::DoNotOptimize(key);
    }
}

void BM_ExaminationFromSampleBareLibpq(benchmark::State& state)
{
    PGconn* conn = bareConnection();
    const QByteArray sample = QByteArray::number(CopySample);
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        const char* s[] = {sample.constData()};
        PGresult* r = PQexecParams(conn,
                                   "insert into kockazat_pszelemzes (kockazat_pszelemzes_pkod, kockazat_pszelemzes_tkod, nev, "
                                   "kelthely, datum_kelt, c_userid, c_date, c_time) select 1, 1, left(nev, 80), 'Budapest', "
                                   "current_date, 'admin', current_date, '12:00:00' from kockazat_pszminta "
                                   "where kockazat_pszminta_kod = $1 returning kockazat_pszelemzes_kod",
                                   1, nullptr, s, nullptr, nullptr, 0);
        // Copied before PQclear frees the result, since the next insert needs it as the parent key
        // of the points.
        const QByteArray key = PQgetvalue(r, 0, 0);
        PQclear(r);
        const char* p[] = {key.constData(), sample.constData()};
        // The cast gives $1 a type in the select list, where no comparison with a column supplies
        // one. $2 gets its type from the where clause.
        PQclear(PQexecParams(conn,
                             "insert into kockazat_pszelemzespont (kockazat_pszelemzespont_tkod, szulo, ertek, melyseg, sorszam, "
                             "sorszamszov, szoveg, engedely, szuloszov, masol, c_userid, c_date, c_time) select $1::integer, "
                             "szulo, ertek, melyseg, sorszam, sorszamszov, szoveg, engedely, szuloszov, false, 'admin', "
                             "current_date, '12:00:00' from kockazat_pszmintapont where kockazat_pszmintapont_tkod = $2",
                             2, nullptr, p, nullptr, nullptr, 0));
        // Numbers the examinations of site 1 again in key order. The new one was inserted without
        // a sorszam, and "is distinct from" counts a null as different, so it gets its number
        // here. The generated rows of this site carry 1, 201, 401 and so on, so they are rewritten
        // as well, while rows whose number already fits are left alone.
        const char* site[] = {"1", "1", "admin", "12:00:00"};
        PQclear(PQexecParams(conn,
                             "update kockazat_pszelemzes u set sorszam = n.rn, m_userid = $3, m_date = current_date, "
                             "m_time = $4 from (select kockazat_pszelemzes_kod as kod, row_number() over (order by "
                             "kockazat_pszelemzes_kod) as rn from kockazat_pszelemzes where kockazat_pszelemzes_pkod = $1 and "
                             "kockazat_pszelemzes_tkod = $2) n where u.kockazat_pszelemzes_kod = n.kod and u.sorszam is "
                             "distinct from n.rn",
                             4, nullptr, site, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "rollback"));
    }
    PQfinish(conn);
}

void BM_ExaminationFromSampleRowByRow(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    for (auto _ : state) {
        c.startTransaction();
        db::Query exam(&c);
        // No row has key -1, so this opens an empty set that still has the table's columns, ready
        // for append. target below works the same way.
        exam.setSql(QStringLiteral("select * from kockazat_pszelemzes where kockazat_pszelemzes_kod = -1"));
        exam.updateTable = QStringLiteral("kockazat_pszelemzes");
        exam.keyField = QStringLiteral("kockazat_pszelemzes_kod");
        exam.open();
        exam.append();
        exam.fieldByName(QStringLiteral("kockazat_pszelemzes_pkod")).setValue(1);
        exam.fieldByName(QStringLiteral("kockazat_pszelemzes_tkod")).setValue(1);
        exam.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Minta 02"));
        exam.post();
        // Read after post, because the key is given when the row is stored; the points copied
        // below refer to it.
        const QVariant key = exam.fieldByName(exam.keyField).value();
        db::Query source(&c);
        source.setSql(QStringLiteral("select * from kockazat_pszmintapont where kockazat_pszmintapont_tkod = :t order by sorszamszov"));
        source.setParam(QStringLiteral("t"), CopySample);
        source.open();
        db::Query target(&c);
        target.setSql(QStringLiteral("select * from kockazat_pszelemzespont where kockazat_pszelemzespont_tkod = -1"));
        target.updateTable = QStringLiteral("kockazat_pszelemzespont");
        target.keyField = QStringLiteral("kockazat_pszelemzespont_kod");
        target.open();
        // One append and one post for each of the 300 points, in place of the single INSERT …
        // SELECT.
        for (source.first(); !source.eof(); source.next()) {
            target.append();
            target.fieldByName(QStringLiteral("kockazat_pszelemzespont_tkod")).setValue(key);
            // The same eight point columns that the bare INSERT … SELECT copies; the parent key is
            // set apart, as it differs from the source.
            for (const char* f : {"szulo", "ertek", "melyseg", "sorszam", "sorszamszov", "szoveg", "engedely", "szuloszov"})
                target.fieldByName(QLatin1String(f)).setValue(source.fieldByName(QLatin1String(f)).value());
            target.post();
        }
        c.rollback();
    }
}

// --- the report --------------------------------------------------------------

void BM_ExaminationReport(benchmark::State& state)
{
    bench::FormClient<risk::TFormKockazat_PszVizsgalat> client(g_database, QStringLiteral("admin"), 50);
    auto& f = *client.form;
    f.List.OpenList();
    // The document is prepared from the row the list stands on, so the examination has to be found
    // first. If it is not on the opened page, the benchmark stops before its loop with an error.
    if (!f.ZQueryKockazat_PszElemzes.locate(QStringLiteral("kockazat_pszelemzes_kod"), PrintedExam, db::LocateMode::Exact)) {
        state.SkipWithError("no examination to print");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pszvizsgalat.pdf"));
    for (auto _ : state) {
        // Preparing the document and writing the PDF are both timed. The list is opened and
        // positioned only once, above, and every iteration writes to the same file.
        const report::Document doc = f.PrepareDocument();
        if (!doc.writePdf(pdf))
            state.SkipWithError("no PDF written");
        benchmark::DoNotOptimize(doc.pageCount());
    }
}

// Real time is used because most of the database work happens in the server process, which the
// client's CPU time would not show. Each routine stands next to its bare and row-by-row variants,
// so their results come out side by side.
BENCHMARK(BM_DeletePointRoutine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_DeletePointBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_DeletePointRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ExaminationFromSampleRoutine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ExaminationFromSampleBareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ExaminationFromSampleRowByRow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_ExaminationReport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generateRows, "psychosocial samples and examinations");
}
