// The boatman form at a service's yearly scale: 25,000 employees with 20
// boatman records each (500,000 records) and about 1,500,000 declarations.
// Measured:
//   - walking through one employee's 20 records, 5 declarations each: the
//     time of one row change (the declaration list follows the record),
//     with the ratio to a bare libpq run of the same declaration statement
//     measured in the same run;
//   - the two-page health record sheet and the declaration, each checked,
//     laid out and written to PDF, with the ratio to the occupational
//     certificate (prepare and PDF) measured in the same run.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "examinations/dolgozo_hajos.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <memory>

namespace {

// At full scale this gives 25,000 x 20 = 500,000 records. Employee 1 gets 5 declarations per
// record and the others 3, so there are 20 x 5 + 24,999 x 20 x 3 = 1,500,040 declarations.
const int Employees = bench::Scaled(25000, 50);
// The generated data, the check before the record walk and the number of measured changes all
// depend on this value.
constexpr int RecordsEach = 20;

// The default of every column the form's table gives one, for the bench
// employee's records (so the printouts carry their usual texts).
QString defaultsUpdate()
{
    // A quoted literal takes the type of the column it is assigned to, so one pattern serves text
    // and other column types. The two-argument arg() fills both places in one pass, so a default
    // that itself contains %1 stays as it is.
    QStringList sets;
    for (const examinations::hajos::Column& c : examinations::hajos::Columns())
        if (!c.def.isEmpty())
            sets << QStringLiteral("%1 = '%2'").arg(c.name, c.def);
    // The list is followed by a comma, so at least one column must have a default. PostgreSQL
    // refuses a column set twice in one update, so the columns written out here must not also come
    // from the list. The repeated texts give the printouts long paragraphs to lay out.
    return QStringLiteral("update dolgozo_hajos set %1, megjegyzes = repeat('Megjegyzés a vizsgálatról. ', 12), "
                          "betegsegek = 'Nincs.', reszletes_eredmeny = repeat('Részletes eredmény. ', 8), "
                          "feorszam = '8341', feorszoveg = 'Matróz' where dolgozo_hajos_dkod = 1;")
        .arg(sets.join(QStringLiteral(", ")));
}

// Runs once on new tables, where generated keys count from 1. The later inserts and the benchmarks
// rely on this when they refer to employee 1 by number.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    // The order of the inserts matters. The boatman records are made from the base statuses
    // present at that moment, one for each, so the extra status 'N-1' must come after them;
    // earlier, it would give employee 1 a 21st record. The status dates are 180 days apart, the
    // twentieth falling on 2019-11-10, so 'N-1' of 2026 is that employee's latest.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev, isz, telepules, cim) values ('Hajózási Zrt.', '1138', 'Budapest', 'Part utca 1.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Kikötő');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,\n"
        "                        kelthely, kelthely_van, alairas_nev, alairas_antsz, alairas_pecsetszam, pecsetszam_van)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1, 'Szeged', true, 'Dr. Orvos Olga',\n"
        "         '123456789', 'P-77', true from zelvo_user_group;\n"
        "insert into tulajdonos (nev, isz, telepules, cim, telefon)\n"
        "  values ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, statusz, feosztaly, okmany, datum_szuletes,\n"
        "                     szuletes_hely, isz, telepules, cim, anyn, neme, hajo_szkonyvsz, utlevel)\n"
        "  select 1, 1, 'Dolgozó ' || lpad(g::text, 5, '0'), lpad(g::text, 9, '0'), 'Munkában', 'A',\n"
        "         'TAJ szám (xxx-xxx-xxx)', date '1960-01-01' + g % 9000, 'Pécs', '7621', 'Pécs', 'Rét u. 3.',\n"
        "         'Nagy Éva', 'nő', 'SZK-' || g, 'UT-' || g\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta, magassag, pulzus, vernyomas, testsuly, sziv)\n"
        "  select 1, 1, d, 'H-' || d || '-' || g, date '2010-01-01' + g * 180, 'Belvízi hajós',\n"
        "         '172', '68', '120/80', '64', 'szabályos'\n"
        "  from generate_series(1, %1) d cross join generate_series(1, %2) g;\n"
        "insert into dolgozo_hajos (dolgozo_hajos_pkod, dolgozo_hajos_tkod, dolgozo_hajos_dkod, dolgozo_hajos_akod,\n"
        "                           naploszam, datum_kelt, datum_ervenyes, kelthely, alairas_nev, fajta, tipusa,\n"
        "                           allampolgarsag, alkalmas_fedelzet, alkalmas_gep, alkalmas_seged)\n"
        "  select 1, 1, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt, datum_kelt + 730, 'Szeged',\n"
        "         'Dr. Orvos Olga', 'időszakos', 'személyszállító', 'Magyar', 'alkalmas', 'alkalmas', 'alkalmas'\n"
        "  from dolgozo_alap;\n"
        "insert into dolgozo_hajos_ny (dolgozo_hajos_ny_pkod, dolgozo_hajos_ny_tkod, dolgozo_hajos_ny_dkod,\n"
        "                              dolgozo_hajos_ny_hkod, dolgozo_hajos_ny_akod, kelthely, datum_kelt, tanunev,\n"
        "                              _22_cigi, _45_gyogyszer, kond_reszlet)\n"
        "  select 1, 1, h.dolgozo_hajos_dkod, h.dolgozo_hajos_kod, h.dolgozo_hajos_akod, 'Szeged', h.datum_kelt + n,\n"
        "         'Tanú ' || n, n % 2 = 0, n % 3 = 0, 'Részletek ' || n\n"
        "  from dolgozo_hajos h\n"
        "  cross join lateral generate_series(1, case when h.dolgozo_hajos_dkod = 1 then 5 else 3 end) n;\n"
        "insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values (1, '8341', 'Matróz');\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta) values (1, 1, 1, 'N-1', date '2026-03-01', 'Időszakos munkaköri');\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "                            naploszam, datum_kelt, kelthely, alairas_nev, munkahely, datum_ervenyes,\n"
        "                            fokozat, fajta, tipus, alkalmas, vizsgalatoka, feorszam, feorszoveg)\n"
        "  select 1, 1, 1, dolgozo_alap_kod, naploszam, datum_kelt, 'Szeged', 'Dr. Orvos Olga', true,\n"
        "         datum_kelt + 730, 'Elsőfokú', 'időszakos', 'munkaköri', 'alkalmas', 'soros vizsgálat', '8341', 'Matróz'\n"
        "  from dolgozo_alap where naploszam = 'N-1';\n")
                        .arg(Employees)
                        .arg(RecordsEach));
    // An update reaches only rows that exist, so this follows the inserts. It touches the 20
    // records of employee 1, the ones shown and printed here.
    c.executeScript(defaultsUpdate());
    // VACUUM cannot run in a transaction, and several statements sent together form one, so it
    // goes alone. It clears the row versions the update left behind and gives the planner
    // statistics on the new tables.
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbh");

// Sends the documents the print routine hands to the preview into a PDF file.
class PdfPreview : public report::PreviewInterface {
public:
    // The preview is registered for the whole program, and the destructor clears it instead of
    // restoring an earlier one. Only one of these objects should therefore exist at a time, and it
    // must be alive during the Print calls.
    PdfPreview() { report::setPreviewInterface(this); }
    ~PdfPreview() override { report::setPreviewInterface(nullptr); }
    void show(std::shared_ptr<const report::Document> document) override { write(*document); }
    // Writes just as show() does and returns at once, so the count of documents holds whichever
    // way the print routine takes and no run waits for a user.
    int showModal(std::shared_ptr<const report::Document> document) override
    {
        write(*document);
        return 0;
    }
    void write(const report::Document& doc)
    {
        // A failure sticks: once ok is false, the && skips further writing, while the documents
        // are still counted. Each PDF replaces the one before it, and the temporary directory
        // removes the last.
        ok = ok && doc.writePdf(dir.filePath(QStringLiteral("doc.pdf")));
        lastPages = doc.pageCount();
        ++documents;
    }
    QTemporaryDir dir;
    bool ok = true;
    int lastPages = 0;
    int documents = 0;
};

// The employee form on the first employee and the boatman form over it.
struct HajosClient {
    // Declared before the form because the form is built on this client's app. Members are
    // destroyed in reverse order, so the app outlives the form.
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 50};
    std::unique_ptr<examinations::TFormDolgozo_Hajos> form;

    HajosClient()
    {
        // Employee 1 has to be current before the boatman form is made, because the checks below
        // expect its 20 records with 5 declarations each.
        employees.form->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), 1, db::LocateMode::Exact);
        form = std::make_unique<examinations::TFormDolgozo_Hajos>(employees.app);
        form->show();
    }
    ~HajosClient() { form.reset(); }
};

// The same declaration statement through libpq alone, rows read as text.
double bareDeclarationQueryMs(const QVector<qlonglong>& keys, int runs)
{
    // A connection of its own, opened before the timer starts, so connecting is not part of the
    // average.
    db::Connection c;
    c.open(g_database.params());
    const char* sql = "select * from dolgozo_hajos_ny where (dolgozo_hajos_ny_hkod=$1) order by datum_kelt";
    QElapsedTimer t;
    t.start();
    qint64 chars = 0;
    for (int i = 0; i < runs; ++i) {
        // The keys are taken in turn, so 2,000 runs over 20 keys ask for each record 100 times.
        // The list must not be empty, or the remainder would divide by zero.
        const QByteArray key = QByteArray::number(keys[i % keys.size()]);
        const char* values[] = {key.constData()};
        // One text parameter whose type the server infers; the final 0 asks for the result as
        // text.
        PGresult* r = PQexecParams(c.handle(), sql, 1, nullptr, values, nullptr, nullptr, 0);
        // Visits each cell, so that the bare run also includes going through the rows. The sum is
        // handed to DoNotOptimize below, which keeps the compiler from dropping the loop.
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                chars += PQgetlength(r, row, col);
        PQclear(r);
    }
    benchmark::DoNotOptimize(chars);
    // Nanoseconds to milliseconds, then per run: 2,000 runs in one second give 0.5 ms.
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

void BM_HajosRecordChange(benchmark::State& state)
{
    HajosClient client;
    db::Query& records = client.form->ZQueryDolgozo_Hajos;
    db::Query& declarations = client.form->ZQueryDolgozo_Hajos_Ny;
    // Checked before measuring, since a form on another employee would time lists of another
    // length.
    if (records.recordCount() != RecordsEach || declarations.recordCount() != 5) {
        state.SkipWithError("the employee's records or declarations are not on the form");
        return;
    }
    // The keys come from the form's own records, so the bare run later asks for the same
    // declarations. The walk ends past the last record, hence the return to the first one before
    // the timer starts.
    QVector<qlonglong> keys;
    for (records.first(); !records.eof(); records.next())
        keys << records.fieldByName(QStringLiteral("dolgozo_hajos_kod")).asInteger();
    records.first();
    bool ok = true;
    QElapsedTimer t;
    t.start();
    qint64 changes = 0;
    for (auto _ : state) {
        // From the twentieth record next() reaches the end and first() starts the round again. The
        // 200 iterations set at registration thus make ten full rounds.
        records.next();
        if (records.eof())
            records.first();
        ++changes;
        // Each record of employee 1 has 5 declarations, so another count at any step fails the
        // whole benchmark after the loop.
        ok = ok && declarations.recordCount() == 5;
    }
    // qMax keeps the divisor at 1 or more if the loop never ran.
    const double perChange = double(t.nsecsElapsed()) / 1e6 / double(qMax<qint64>(1, changes));
    if (!ok) {
        state.SkipWithError("a record showed another number of declarations");
        return;
    }
    // Runs after the loop, so its time stays out of the form's figure.
    const double bare = bareDeclarationQueryMs(keys, 2000);
    state.counters["bare_query_ms"] = bare;
    state.counters["ratio_to_bare"] = perChange / bare;
}

// One document through the form's print path (base-status check, layout,
// PDF), as a ratio to the occupational certificate's layout and PDF.
void documents(benchmark::State& state, examinations::TFormDolgozo_Hajos::Document document, int pages)
{
    HajosClient client;
    // Must exist before the first Print, which hands its documents to the registered preview. It
    // is declared after the client, so it is unregistered before the forms close.
    PdfPreview pdf;
    client.form->CheckBoxDolgozo->setChecked(true);
    client.form->CheckBoxKerdesek->setChecked(true);
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    for (auto _ : state) {
        client.form->Print(document);
        ++n;
    }
    const double perDocument = double(t.nsecsElapsed()) / 1e6 / double(qMax<qint64>(1, n));
    // Each Print must hand over exactly one document. The page count is compared for the last
    // document only, which is enough to notice a layout that has grown or shrunk, as the same
    // record is printed each time.
    if (!pdf.ok || pdf.documents != n || pdf.lastPages != pages) {
        state.SkipWithError("a document was not printed, had other pages or its PDF could not be written");
        return;
    }
    // The occupational certificate of the same employee, measured now.
    auto orvalk = std::make_unique<examinations::TFormDolgozo_OrvAlk>(client.employees.app);
    // Made and shown before the second timer starts, so opening the form does not count towards
    // the certificate.
    orvalk->show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velemeny.pdf"));
    const int runs = 50;
    QElapsedTimer c;
    c.start();
    for (int i = 0; i < runs; ++i) {
        // Prepared anew in each run, because the boatman figure also contains the layout and not
        // just the PDF writing.
        const report::Document doc = orvalk->QRCompositeReport1.prepare();
        if (!doc.writePdf(path))
            state.SkipWithError("the certificate's PDF could not be written");
    }
    const double certificate = double(c.nsecsElapsed()) / 1e6 / runs;
    orvalk.reset();
    state.counters["certificate_ms"] = certificate;
    state.counters["ratio_to_certificate"] = perDocument / certificate;
}

void BM_HajosSheetPdf(benchmark::State& state) { documents(state, examinations::TFormDolgozo_Hajos::Sheet, 2); }
void BM_HajosDeclarationPdf(benchmark::State& state)
{
    documents(state, examinations::TFormDolgozo_Hajos::Declaration, 2);
}

// 10 x 20 = 200 changes. Real time is used because waiting for the database server does not show
// up in this process's CPU time.
BENCHMARK(BM_HajosRecordChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10 * RecordsEach)->Apply(bench::SmokeOnce);
BENCHMARK(BM_HajosSheetPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Apply(bench::SmokeOnce);
BENCHMARK(BM_HajosDeclarationPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // The temporary byte array behind constData() lives until the end of this full expression, so
    // the text stays valid throughout the call.
    return bench::runFormBenchmarks(argc, argv, g_database, generate,
                                    QStringLiteral("%1 employees with %2 boatman records each").arg(Employees).arg(RecordsEach)
                                        .toUtf8()
                                        .constData());
}
