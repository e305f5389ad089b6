// The chemical risk estimation and the sample exchange workbook on 20,000
// protocols of 30 points each (600,000 wide point rows with their memos) and
// 5,000 samples:
//   - duplicating a protocol of 50 points through the shared copy routine,
//     beside bare libpq running the same two statements in the same run;
//   - exporting the 5,000 samples through the export form and reading the
//     workbook back through the workbook layer, beside bare libxlsxwriter
//     writing the same cells and a bare libzip + pugixml pass over them;
//   - the printout of a 50-point protocol: document ready, and PDF written.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "core/rowcopy.h"
#include "platform/office/workbook.h"
#include "risk/vegyianyag_kockazat.h"
#include "risk/vegyiminta_exchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Measures protocol duplication, workbook export and workbook reading, each beside a hand-written
// counterpart on the same data, and protocol printing on its own. The row counts here size the
// generated tables and also serve as the expected values in the checks. main's callback exports
// one workbook before it starts the benchmarks, because both reading benchmarks open that file
// through g_exported. The duplication benchmarks delete each copy with the clock paused, so every
// pass copies from the same set of rows.
const int Protocols = bench::Scaled(20000, 40);
constexpr int PointsEach = 30;
const int Samples = bench::Scaled(5000, 50);
// The generator's last insert adds its 20 extra points to protocol 1 by a literal key, giving 30 +
// 20 = 50. A change here needs the same change in that SQL.
constexpr int BigProtocol = 1;   // the protocol with 50 points

// Each arg() fills the lowest marker left, so the calls must stay in the order samples, protocols,
// points. The SQL modulo signs are followed by a space, which keeps QString from taking them for
// markers. A point's sample key is (k * 31 + p) % samples + 1, which stays within 1 and the sample
// count: with 5,000 samples, point 5 of protocol 2 gets 67 + 1 = 68.
void generateRows(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('admin');\n"
        "insert into partner (nev, isz, telepules, cim, telefon, vezeto, vezetomegsz) values\n"
        "  ('Vegyész Kft.', '6720', 'Szeged', 'Gyár u. 2.', '62123456', 'Nagy Géza', 'Ügyvezető úr');\n"
        "insert into telephely (telephely_pkod, nev) select partner_kod, 'Üzem' from partner;\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser, partner_kod, telephely_kod)\n"
        "  select user_group_kod, 'admin', '', 'Admin', 'admin', true, 1, 1 from zelvo_user_group;\n"
        "insert into fixdata_vegyianyag_minta (nev, gyarto, halmazallapot, h_mondat, p_mondat, veszely, cimkezes_2,\n"
        "  cimkezes_7, tevekenyseg_4, v1_nev, v1_mennyiseg, tulajdonsag, ev_szem, int_szem, kockazat_fix, erintkezes_fix, c_date)\n"
        "select 'Minta ' || lpad(g::text, 5, '0'), 'Gyártó ' || (g % 300), 'Folyadék', 'H225, H319, H336',\n"
        "  'P210, P233', 'GHS02, GHS07, ', true, g % 2 = 0, true, 'Aceton', '30-50', repeat('Gyúlékony. ', 20),\n"
        "  repeat('Védőszemüveg. ', 15), repeat('Bő vizzel kimosni. ', 10), repeat('Belélegezve veszélyes. ', 10),\n"
        "  repeat('Szembe jutva. ', 10), date '2020-01-01' + g\n"
        "from generate_series(1, %1) g;\n"
        "insert into vegyianyag_kockazat (vegyianyag_kockazat_pkod, vegyianyag_kockazat_tkod, kelthely, datum_keltido,\n"
        "  vegezte, vezeto, munkavedelmis)\n"
        "select 1, 1, 'Szeged', date '2000-01-01' + (g % 9000), 'Dr. Orvos Olga', 'Nagy Géza', 'Biztos Béla'\n"
        "from generate_series(1, %2) g;\n"
        "insert into vegyianyag_kockazat_pont (vegyianyag_kockazat_pont_tkod, vegyianyag_kockazat_pont_mkod, nev, gyarto,\n"
        "  h_mondat, veszely, cimkezes_2, tulajdonsag, ev_szem, int_szem, kockazat_fix, erintkezes_fix, exp_kozvetlen,\n"
        "  exp_kozvetve, exp_ido, exp_mennyiseg, exp_me, kb2_valoszinuseg, kb2_kovetkezmeny)\n"
        "select k, (k * 31 + p) % %1 + 1, 'Anyag ' || lpad(p::text, 2, '0'), 'Gyártó', 'H225, H319', 'GHS02, ', true,\n"
        "  repeat('Gyúlékony. ', 20), repeat('Védőszemüveg. ', 15), repeat('Bő vizzel kimosni. ', 10),\n"
        "  repeat('Belélegezve veszélyes. ', 10), 'Szembe jutva', '3', '1', '1h > 2h/hét', '12', 'kg', true, 'B. Lehetséges'\n"
        "from generate_series(1, %2) k, generate_series(1, %3) p;\n"
        "insert into vegyianyag_kockazat_pont (vegyianyag_kockazat_pont_tkod, nev, gyarto, tulajdonsag, exp_kozvetlen)\n"
        "select 1, 'Többlet ' || p, 'Gyártó', repeat('Gyúlékony. ', 20), '2' from generate_series(1, 20) p;\n")
                        .arg(Samples)
                        .arg(Protocols)
                        .arg(PointsEach));
    // PostgreSQL refuses VACUUM inside a transaction block, so it goes in a script of its own
    // after the inserts. It also gives the planner fresh statistics before anything is timed.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbk");

// The caller owns the returned connection and ends it with PQfinish. The five values are filled in
// by one arg() call, so a percent sign and digit within a password is not taken for another
// marker.
PGconn* bareConnection()
{
    const db::ConnectionParams p = g_database.params();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(p.host, p.port, p.database, p.user, p.password)
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// Deletes the points before their protocol, so that no point is left referring to a missing row.
// Both duplication benchmarks call it with the key of the copy they have just made.
void removeProtocol(db::Connection& c, const QVariant& key)
{
    c.exec(QStringLiteral("delete from vegyianyag_kockazat_pont where vegyianyag_kockazat_pont_tkod = $1"), {key});
    c.exec(QStringLiteral("delete from vegyianyag_kockazat where vegyianyag_kockazat_kod = $1"), {key});
}

// The form's duplication: the shared copy routine, one statement per table in one transaction.
void BM_Duplicate50Points(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    core::RowCopy copy;
    copy.table = QStringLiteral("vegyianyag_kockazat");
    copy.keyColumn = QStringLiteral("vegyianyag_kockazat_kod");
    copy.values = {{QStringLiteral("datum_keltido"), QDate::currentDate()}};
    copy.userId = QStringLiteral("admin");
    // Describes the child table by its name, its own key and the column that ties a point to its
    // protocol. The whole description is built once, outside the timed loop.
    copy.details = {{QStringLiteral("vegyianyag_kockazat_pont"), {}, QStringLiteral("vegyianyag_kockazat_pont_kod"),
                     QStringLiteral("vegyianyag_kockazat_pont_tkod"), {}, {}, true}};
    for (auto _ : state) {
        // The returned key is that of the new protocol, which the untimed cleanup needs to remove
        // the copy and leave the original.
        const QVariant key = copy.copy(c, BigProtocol);
        state.PauseTiming();
        removeProtocol(c, key);
        state.ResumeTiming();
    }
}

void BM_BareDuplicate50Points(benchmark::State& state)
{
    db::Connection c;
    c.open(g_database.params());
    // Lists a table's columns in their defined order, leaving out those named in skip. The table
    // name is bound as a parameter, but skip is pasted into the SQL text, so it must already be a
    // quoted, comma-separated list.
    auto columns = [&](const char* table, const char* skip) {
        return c.scalar(QStringLiteral("select string_agg(column_name, ', ' order by ordinal_position) from information_schema.columns "
                                       "where table_name = $1 and column_name not in (%1)").arg(QLatin1String(skip)),
                        {QLatin1String(table)})
            .toString();
    };
    // The columns left out are the generated key and those the insert fills with new values. If
    // one stayed in the list, the insert would name it twice and PostgreSQL would reject it.
    const QString head = columns("vegyianyag_kockazat", "'vegyianyag_kockazat_kod', 'datum_keltido', 'c_userid', 'c_date', 'c_time'");
    const QString point = columns("vegyianyag_kockazat_pont",
                                  "'vegyianyag_kockazat_pont_kod', 'vegyianyag_kockazat_pont_tkod', 'c_userid', 'c_date', 'c_time'");
    const QByteArray insertHead =
        QStringLiteral("insert into vegyianyag_kockazat (datum_keltido, c_userid, c_date, c_time, %1) select current_date, "
                       "'admin', current_date, '12:00:00', %1 from vegyianyag_kockazat where vegyianyag_kockazat_kod = %2 "
                       "returning vegyianyag_kockazat_kod")
            .arg(head)
            .arg(BigProtocol)
            .toUtf8();
    // Stays a QString because %3, the new protocol's key, is known only inside the loop. The
    // column list fills both places of %1, so target and source columns line up. The order by
    // makes the new points follow the order of the old ones.
    const QString insertPoints =
        QStringLiteral("insert into vegyianyag_kockazat_pont (vegyianyag_kockazat_pont_tkod, c_userid, c_date, c_time, %1) "
                       "select %3, 'admin', current_date, '12:00:00', %1 from vegyianyag_kockazat_pont "
                       "where vegyianyag_kockazat_pont_tkod = %2 order by vegyianyag_kockazat_pont_kod")
            .arg(point)
            .arg(BigProtocol);
    PGconn* conn = bareConnection();
    for (auto _ : state) {
        // Both inserts share one transaction, as in the shared copy routine. The commit has to
        // come before the cleanup, which runs on the other connection and would not see
        // uncommitted rows.
        PQclear(PQexec(conn, "begin"));
        PGresult* r = PQexec(conn, insertHead.constData());
        // PQgetvalue points into the result's own memory, so the key is copied into a QByteArray
        // before PQclear frees it.
        const QByteArray key = PQgetvalue(r, 0, 0);
        PQclear(r);
        PQclear(PQexec(conn, insertPoints.arg(QString::fromLatin1(key)).toUtf8().constData()));
        PQclear(PQexec(conn, "commit"));
        state.PauseTiming();
        removeProtocol(c, key.toLongLong());
        state.ResumeTiming();
    }
    PQfinish(conn);
}

// The export form writing every sample, then the workbook layer reading the file back.
void BM_Export5000Samples(benchmark::State& state)
{
    bench::FormClient<risk::TFormVegyiminta_Export> client(g_database, QStringLiteral("admin"), 50);
    QTemporaryDir dir;
    // Marking is done once before the loop, so the time covers the export click and not the
    // selection.
    client.form->MarkAll();
    if (client.form->MarkedRows().size() != Samples)
        state.SkipWithError("not every sample marked");
    int n = 0;
    for (auto _ : state) {
        // Each pass writes under a new name, export1.xlsx, export2.xlsx and so on, so no pass has
        // to replace an earlier workbook. The name must be set before the click, and the check
        // after the loop looks at the last one.
        client.form->ExportFileName = dir.filePath(QStringLiteral("export%1.xlsx").arg(++n));
        client.form->SpeedButtonExportClick();
    }
    if (!QFile::exists(client.form->ExportFileName))
        state.SkipWithError("no workbook written");
}

void BM_BareWrite5000Samples(benchmark::State& state)
{
    // The same cells, read once from the catalogue.
    bench::FormClient<risk::TFormVegyiminta_Export> client(g_database, QStringLiteral("admin"), 50);
    // The form serves here just as the source of the rows: its query is already open, so the loop
    // takes values from it and spends its time on writing.
    db::Query& q = client.form->ZQueryMinta;
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QByteArray path = dir.filePath(QStringLiteral("bare%1.xlsx").arg(++n)).toUtf8();
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Munka1");
        lxw_format* f = workbook_add_format(book);
        format_set_font_size(f, 8);
        // The first sheet row holds the record count and the second the field names, so the
        // samples start at row index 2. 5,000 samples therefore take 5,002 rows.
        worksheet_write_number(sheet, 0, 0, q.recordCount(), f);
        for (int c = 0; c < q.fieldCount(); ++c)
            worksheet_write_string(sheet, 1, lxw_col_t(c), q.field(c).name().toUtf8().constData(), f);
        for (int r = 0; r < q.recordCount(); ++r)
            for (int c = 0; c < q.fieldCount(); ++c) {
                // A null writes no cell at all. Booleans and integers keep their type in the
                // sheet, and everything else goes in as text.
                const QVariant v = q.valueAt(r, c);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::Bool)
                    worksheet_write_boolean(sheet, lxw_row_t(r + 2), lxw_col_t(c), v.toBool(), f);
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    worksheet_write_number(sheet, lxw_row_t(r + 2), lxw_col_t(c), v.toDouble(), f);
                else
                    worksheet_write_string(sheet, lxw_row_t(r + 2), lxw_col_t(c), v.toString().toUtf8().constData(), f);
            }
        // libxlsxwriter assembles and writes the file on close and frees the workbook with its
        // sheets and formats, so this call belongs in the timed part.
        workbook_close(book);
    }
}

// Empty until main sets it, before the benchmarks are started.
QString g_exported;

void BM_Read5000Samples(benchmark::State& state)
{
    for (auto _ : state) {
        const office::Workbook book = office::Workbook::open(g_exported);
        benchmark::DoNotOptimize(book.sheet(0).rowCount());
        // The two extra rows are the count and the field names above the samples.
        if (book.sheet(0).rowCount() != Samples + 2)
            state.SkipWithError("not every row read");
    }
}

void BM_BareRead5000Samples(benchmark::State& state)
{
    const QByteArray path = g_exported.toUtf8();
    // Unpacks one member of the archive into memory. zip_stat gives the uncompressed size, so the
    // buffer is allocated once at full length and left uninitialized because the read fills it.
    auto member = [](zip_t* z, const char* name) {
        zip_stat_t st;
        zip_stat(z, name, 0, &st);
        QByteArray out(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        return out;
    };
    for (auto _ : state) {
        int err = 0;
        zip_t* z = zip_open(path.constData(), ZIP_RDONLY, &err);
        // Text cells in the sheet hold indexes into the shared strings, so both parts are parsed.
        // The indexes are not resolved to their texts here.
        const QByteArray strings = member(z, "xl/sharedStrings.xml");
        const QByteArray sheet = member(z, "xl/worksheets/sheet1.xml");
        // Closes the archive without writing anything back. The two members have been copied out
        // by then, so parsing does not need it.
        zip_discard(z);
        pugi::xml_document s, w;
        s.load_buffer(strings.constData(), size_t(strings.size()));
        w.load_buffer(sheet.constData(), size_t(sheet.size()));
        int cells = 0;
        for (pugi::xml_node row : w.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                cells += c.child("v").text().get()[0] != 0;
        benchmark::DoNotOptimize(cells);
    }
}

// The printout of the 50-point protocol.
void BM_Print50Points(benchmark::State& state)
{
    bench::FormClient<risk::TFormVegyianyag_Kockazat> client(g_database, QStringLiteral("admin"), 50);
    // The query is reopened with partner 1 and site 1, the pair under which the generator files
    // all the protocols, before the big one is looked up by key.
    client.form->ZQueryKockazat.close();
    client.form->ZQueryKockazat.setParam(QStringLiteral("pkod"), 1);
    client.form->ZQueryKockazat.setParam(QStringLiteral("tkod"), 1);
    client.form->ZQueryKockazat.open();
    if (!client.form->ZQueryKockazat.locate(QStringLiteral("vegyianyag_kockazat_kod"), BigProtocol, db::LocateMode::Exact))
        state.SkipWithError("no protocol");
    QTemporaryDir dir;
    // Argument 0 stops at the finished document and 1 also writes the PDF, so the difference
    // between the two runs is the cost of the PDF.
    const bool pdf = state.range(0) != 0;
    for (auto _ : state) {
        report::Document doc = client.form->PrepareDocument();
        if (pdf)
            doc.writePdf(dir.filePath(QStringLiteral("k.pdf")));
        benchmark::DoNotOptimize(doc.pageCount());
    }
}

BENCHMARK(BM_Duplicate50Points)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_BareDuplicate50Points)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(1.0));
BENCHMARK(BM_Export5000Samples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_BareWrite5000Samples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_Read5000Samples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_BareRead5000Samples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);
BENCHMARK(BM_Print50Points)->Arg(0)->Arg(1)->ArgNames({"pdf"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The workbook the read benchmarks read: written once by the export form before the runs.
    QTemporaryDir dir;
    // The temporary directory lives until main returns, so the workbook is still there for every
    // reading pass.
    g_exported = dir.filePath(QStringLiteral("lapozo.xlsx"));
    return bench::runFormBenchmarks(
        argc, argv, g_database, generateRows,
        std::to_string(Protocols) + " protocols of 30 points and " + std::to_string(Samples) + " samples", [] {
            {
                // The inner block destroys this client before the benchmarks start, so its form is
                // not alive beside the ones being measured.
                bench::FormClient<risk::TFormVegyiminta_Export> client(g_database, QStringLiteral("admin"), 50);
                client.form->MarkAll();
                client.form->ExportFileName = g_exported;
                client.form->SpeedButtonExportClick();
            }
            // A missing workbook is reported but does not stop the run, so the benchmarks that do
            // not read it still give their figures.
            if (!QFile::exists(g_exported))
                std::fprintf(stderr, "the export form wrote no workbook\n");
            benchmark::RunSpecifiedBenchmarks();
        });
}
