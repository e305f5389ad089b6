// The occupational fitness certificate, one at a time as the doctor prints
// it: one employer with 200 employees, each with a visit and an opinion on
// it. Measured: the certificate of the current row laid out for the preview
// (the composite report's prepare, which runs the before-print handler that
// fills the texts), and the same written to a PDF file; once on one row, and
// once moving to the next employee's opinion each time.
// Makes its own database from PGHOST/PGPORT/PGUSER/PGPASSWORD and drops it at the end.
#include "bench_support.h"
#include "basedata/dolgozok.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/report/document.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Employees = 200;

// The owner's header, the user who signs, the employer with its address, and
// for every employee a birth place and date, a TAJ number, one job, one visit
// and the opinion on that visit. Verdicts, kinds and restrictions vary so
// that the certificates do not all take the same branch.
void generate(db::Connection& c)
{
    bench::createClientTables(c);
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');\n"
        "insert into partner (nev, isz, telepules, cim) values ('Gépgyár Zrt.', '6720', 'Szeged', 'Fő út 1.');\n"
        "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely');\n"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,\n"
        "                        kelthely, kelthely_van, alairas_nev, alairas_antsz, alairas_pecsetszam, pecsetszam_van)\n"
        "  select user_group_kod, 'bench', '', 'Bench', 'rendelo', 1, 1, 'Szeged', true, 'Dr. Orvos Olga',\n"
        "         '123456789', 'P-77', true from zelvo_user_group;\n"
        "insert into tulajdonos (nev, isz, telepules, cim, telefon)\n"
        "  values ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');\n"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, statusz, feosztaly, okmany, datum_szuletes,\n"
        "                     szuletes_hely)\n"
        "  select 1, 1, 'Dolgozó ' || lpad(g::text, 3, '0'),\n"
        "         lpad((100 + g)::text, 3, '0') || '-' || lpad((200 + g)::text, 3, '0') || '-' || lpad((300 + g)::text, 3, '0'),\n"
        "         'Munkában', 'A', 'TAJ szám (xxx-xxx-xxx)', date '1960-01-01' + g * 97,\n"
        "         (array['Pécs', 'Szeged', 'Győr', 'Debrecen'])[1 + g % 4]\n"
        "  from generate_series(1, %1) g;\n"
        "insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas)\n"
        "  select dolgozo_kod, '8211', 'Fémtermék-összeszerelő' from dolgozo;\n"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,\n"
        "                          vizsgalatfajta)\n"
        "  select 1, 1, dolgozo_kod, 'N-' || dolgozo_kod, date '2026-03-01' - dolgozo_kod % 60, 'Időszakos munkaköri'\n"
        "  from dolgozo;\n"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod,\n"
        "                            naploszam, datum_kelt, kelthely, alairas_nev, munkahely, datum_ervenyes, datum_szov,\n"
        "                            fokozat, fajta, tipus, alkalmas, vizsgalatoka, korlatozas, feorszam, feorszoveg,\n"
        "                            feorszoveg1)\n"
        "  select 1, 1, dolgozo_alap_dkod, dolgozo_alap_kod, naploszam, datum_kelt, 'Szeged', 'Dr. Orvos Olga',\n"
        "         dolgozo_alap_kod % 2 = 0,\n"
        "         case when dolgozo_alap_kod % 5 = 0 then null else datum_kelt + 730 end,\n"
        "         case when dolgozo_alap_kod % 5 = 0 then 'fél év múlva' end,\n"
        "         'Elsőfokú', 'időszakos', case when dolgozo_alap_kod % 10 = 3 then 'tanulói' else 'munkaköri' end,\n"
        "         case when dolgozo_alap_kod % 5 = 0 then 'ideiglenesen nem alkalmas'\n"
        "              when dolgozo_alap_kod % 10 = 3 then 'javasolt' else 'alkalmas' end,\n"
        "         'soros vizsgálat',\n"
        "         case when dolgozo_alap_kod % 3 = 0 then 'Emelés 20 kg felett nem végezhető, magasban végzett "
        "munkára csak biztosítással, éjszakai műszakban legfeljebb heti két alkalommal.' end,\n"
        "         '8211', 'Fémtermék-összeszerelő', case when dolgozo_alap_kod % 4 = 0 then 'Hegesztő' end\n"
        "  from dolgozo_alap;\n")
                        .arg(Employees));
    c.executeScript(QStringLiteral("vacuum analyze"));
}

bench::ScratchDatabase g_database("zbc");

// The employee form on the first employee (all 200 on one page) and the
// opinion form opened over it, as the doctor has them before printing.
struct CertificateClient {
    bench::FormClient<basedata::TFormDolgozok> employees{g_database, QStringLiteral("bench"), 250};
    std::unique_ptr<examinations::TFormDolgozo_OrvAlk> form;

    CertificateClient()
    {
        form = std::make_unique<examinations::TFormDolgozo_OrvAlk>(employees.app);
        form->show();
    }
    ~CertificateClient() { form.reset(); }   // before the employee form and the data module

    db::Query& employeeRows() { return employees.form->ZQueryDolgozo(); }

    // Next employee of the page (back to the first after the last), and the
    // opinion list reopened on it as showing the form again would.
    void nextEmployee()
    {
        db::Query& rows = employeeRows();
        rows.next();
        if (rows.eof())
            rows.first();
        form->List.OpenList(false);
    }

    // The opinion row is there, browsing, and the certificate names its employee.
    bool certificateOk(const report::Document& doc)
    {
        const QString name = employeeRows().fieldByName(QStringLiteral("nev")).asString();
        return form->ZQueryDolgozo_OrvAlk.recordCount() == 1 && doc.pageCount() == 1
               && doc.pageText(0).contains(name);
    }
};

void setCounters(benchmark::State& state, qint64 pdfBytes)
{
    state.counters["certificates_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (pdfBytes > 0)
        state.counters["pdf_bytes"] = double(pdfBytes);
}

// walk: each iteration takes the next employee's opinion; the row change and
// the list's reopening are left out of the time, and so is the check that the
// certificate names that employee.
void certificates(benchmark::State& state, bool walk, bool pdf)
{
    CertificateClient client;
    if (client.employeeRows().recordCount() != Employees || client.form->ZQueryDolgozo_OrvAlk.recordCount() != 1) {
        state.SkipWithError("the employees or their opinions are not on the forms");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velemeny.pdf"));
    bool ok = true;
    for (auto _ : state) {
        if (walk) {
            state.PauseTiming();
            client.nextEmployee();
            state.ResumeTiming();
        }
        const report::Document doc = client.form->QRCompositeReport1.prepare();
        if (pdf && !doc.writePdf(path))
            ok = false;
        if (walk) {
            state.PauseTiming();
            ok = ok && client.certificateOk(doc);
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(doc.pages.data());
        }
    }
    ok = ok && client.certificateOk(client.form->QRCompositeReport1.prepare());
    if (!ok)
        state.SkipWithError("a certificate was wrong or its PDF could not be written");
    setCounters(state, pdf ? QFileInfo(path).size() : 0);
}

void BM_CertificatePrepare(benchmark::State& state) { certificates(state, false, false); }
void BM_CertificatePrepareAndPdf(benchmark::State& state) { certificates(state, false, true); }
void BM_CertificateNextRowPrepare(benchmark::State& state) { certificates(state, true, false); }
void BM_CertificateNextRowPrepareAndPdf(benchmark::State& state) { certificates(state, true, true); }

BENCHMARK(BM_CertificatePrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
BENCHMARK(BM_CertificatePrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::SmokeMinTime(2.0));
// A fixed count: left to itself the library would run tens of thousands of
// the (untimed) row changes to gather two seconds of certificates.
BENCHMARK(BM_CertificateNextRowPrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5 * Employees)->Apply(bench::SmokeOnce);
BENCHMARK(BM_CertificateNextRowPrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5 * Employees)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    return bench::runFormBenchmarks(argc, argv, g_database, generate,
                                     QStringLiteral("%1 employees with an opinion each").arg(Employees).toUtf8().constData());
}
