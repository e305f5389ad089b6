// Report engine throughput: a 10,000-row list (about 200 pages) and a
// composite of 50 certificate pages, laid out and written to PDF.
#include "bench_support.h"
#include "platform/db/memtable.h"
#include "platform/report/blocks.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace report;

namespace {

// Employees as a list report reads them, generated once.
class Employees : public db::MemTable {
public:
    // Values in a row are matched to fields by position, so the order of the addField calls and of
    // the row initialiser must change together. Names repeat after 64 rows: row 9 takes family 1
    // and given name (9 / 8) % 8 = 1, "Szabó Éva".
    explicit Employees(int count)
    {
        addField("nev", db::FieldType::Text);
        addField("szuletes_hely", db::FieldType::Text);
        addField("datum_szuletes", db::FieldType::Date);
        addField("taj", db::FieldType::Text);
        addField("feorszoveg", db::FieldType::Text);
        addField("alkalmas", db::FieldType::Bool);
        const QStringList families{"Kovács", "Szabó", "Tóth", "Varga", "Horváth", "Kiss", "Molnár", "Németh"};
        const QStringList given{"Ádám", "Éva", "Ödön", "Zsuzsanna", "Gergő", "Ilona", "Ürmös", "Béla"};
        const QStringList towns{"Győr", "Pécs", "Debrecen", "Szeged", "Miskolc", "Eger"};
        const QStringList jobs{"villanyszerelő", "targoncavezető", "irodai ügyintéző", "hegesztő", "raktáros"};
        std::vector<db::Row> rows;
        // The offsets keep each part of the number at three digits, so row 0 gives "100-200-300"
        // and the text is 11 characters long in every row. buildCertificate depends on that shape.
        // Every seventh row, starting with row 0, is not fit.
        for (int i = 0; i < count; ++i)
            rows.push_back({families[i % families.size()] + ' ' + given[(i / 8) % given.size()],
                              towns[i % towns.size()], QDate(1960, 1, 1).addDays(i * 3),
                              QStringLiteral("%1-%2-%3").arg(100 + i % 900).arg(200 + i % 700).arg(300 + i % 600),
                              jobs[i % jobs.size()], i % 7 != 0});
        setOpenRows(std::move(rows));
        open();
    }
};

// About 50 rows of 5 mm a page.
void buildList(Report& r, db::DataSet* rows)
{
    // The data set is passed by pointer, so it has to outlive the report; the benchmarks declare
    // the table first for that reason.
    r.title = QStringLiteral("Dolgozók listázása");
    r.setDataSet(rows);
    // On an A4 height of 297 mm the margins take 20 and the repeated bands 6 + 6 + 8, leaving 257
    // mm or 51 rows of 5 mm. That makes 10,000 rows come to roughly 200 pages.
    r.page.top = r.page.bottom = 10;
    auto& title = r.addBand(BandKind::Title, 12);
    title.addText(QStringLiteral("Dolgozók listázása"), {0, 0, 190, 8}, arial(16, Bold), Qt::AlignHCenter);
    auto& header = r.addBand(BandKind::PageHeader, 6);
    header.addSysData(SysData::Date, {0, 0, 80, 5}, arial(8), Qt::AlignLeft, QStringLiteral("Lekérdezés időpontja: "));
    auto& columns = r.addBand(BandKind::ColumnHeader, 6);
    const Font bold = arial(9, Bold);
    columns.addText(QStringLiteral("Dolgozó neve"), {0, 0, 55, 5}, bold);
    columns.addText(QStringLiteral("Születés helye"), {56, 0, 30, 5}, bold);
    columns.addText(QStringLiteral("Születés ideje"), {87, 0, 25, 5}, bold);
    columns.addText(QStringLiteral("TAJ szám"), {113, 0, 25, 5}, bold);
    columns.addText(QStringLiteral("Munkakör"), {139, 0, 45, 5}, bold);
    columns.addHLine(0, 5.5, 190);
    auto& d = r.addBand(BandKind::Detail, 5);
    const Font plain = arial(9);
    // Positions and widths repeat those of the column headings above, so a column has to be moved
    // in both places. The field names must match those added by Employees. The tick box ends at
    // 190, level with the line under the headings.
    d.addField("nev", {0, 0, 55, 5}, plain);
    d.addField("szuletes_hely", {56, 0, 30, 5}, plain);
    d.addField("datum_szuletes", {87, 0, 25, 5}, plain);
    d.addField("taj", {113, 0, 25, 5}, plain);
    d.addField("feorszoveg", {139, 0, 45, 5}, plain);
    d.addCheckBox("alkalmas", {186, 0.5, 4, 4});
    auto& footer = r.addBand(BandKind::PageFooter, 8);
    footer.addSysData(SysData::PageOfPages, {130, 2, 60, 5}, arial(8), Qt::AlignRight, QStringLiteral("Oldal: "));
}

// One page of an opinion: header, personal data, verdict boxes, boxed TAJ,
// a rich-text remark, signature.
void buildCertificate(Report& r, Employees& people, const QImage& logo)
{
    r.title = QStringLiteral("Alkalmassági vélemény");
    auto& b = r.addBand(BandKind::Detail, 250);
    b.addImage(logo, {0, 0, 20, 20});
    b.addText(QStringLiteral("Foglalkozás-egészségügyi Szolgálat Kft."), {25, 0, 150, 6}, arial(12, Bold));
    b.addText(QStringLiteral("9021 Győr, Szent István út 10."), {25, 6, 150, 5});
    b.addText(QStringLiteral("Elsőfokú előzetes munkaköri orvosi alkalmassági vélemény"), {0, 30, 190, 8},
              arial(14, Bold), Qt::AlignHCenter);
    // Left empty here and filled by beforePrint. The handler keeps references and pointers to such
    // elements, so their addresses must stay the same while further elements are added and for as
    // long as the report is used.
    Element& name = b.addText({}, {0, 45, 190, 6}, arial(11, Bold), Qt::AlignHCenter);
    const QStringList labels{"Születési helye:", "Ideje:", "TAJ száma:", "Munkakör:"};
    QList<Element*> values;
    // Rows are placed at 60, 67, 74 and 81 mm. The handler fills values by index, so the order of
    // the labels decides which field belongs at which place.
    for (int i = 0; i < labels.size(); ++i) {
        b.addText(labels[i], {10, 60.0 + i * 7, 40, 6});
        values << &b.addText({}, {55, 60.0 + i * 7, 120, 6}, arial(10, Bold));
    }
    Boxes taj;
    taj.groups = {3, 3, 3};
    // Counted from 1, the positions pick the digits and skip the dashes at 4 and 8: "100-200-300"
    // fills three groups of three boxes.
    taj.positions = charPositions("1-3,5-7,9-11");
    Element& tajBoxes = b.addBoxes({}, {55, 95}, taj);
    b.addText(QStringLiteral("A vizsgálat eredménye alapján"), {0, 110, 190, 6}, {}, Qt::AlignHCenter);
    const QStringList verdicts{"ALKALMAS", "IDEIGLENESEN NEM ALKALMAS", "NEM ALKALMAS"};
    QList<Element*> verdictTexts;
    for (int i = 0; i < 3; ++i)
        verdictTexts << &b.addText(verdicts[i], {5.0 + i * 62, 118, 60, 6}, arial(10, Bold), Qt::AlignHCenter);
    const auto ticks = addTickBoxes(b, {10, 130}, {"HIV fertőzött", "HCV vírushordozó", "HBV vírushordozó"});
    b.addRichText(QStringLiteral("<p>Nevezett munkaköri alkalmasságát érintő korlátozás: <b>nincs</b>. "
                                 "A vizsgálat érvényessége a kiállítás napjától számított <i>két év</i>.</p>"),
                  {0, 155, 190, 10});
    Element& kelt = b.addText({}, {0, 200, 120, 6});
    b.addText(QStringLiteral("P.H."), {90, 215, 20, 6});
    b.addHLine(120, 225, 70, pen(0.2, Qt::DotLine));
    b.addText(QStringLiteral("véleményező orvos"), {120, 226, 70, 5}, {}, Qt::AlignHCenter);
    // No data set is bound; this handler supplies the data instead. It captures the table by
    // reference, so the table must outlive the report, while the lists are copied and hold
    // pointers to the elements.
    r.beforePrint = [&people, &name, values, &tajBoxes, verdictTexts, ticks, &kelt](Report&) {
        // Moves on before reading and wraps to the first employee after the last. The position is
        // not reset between documents, so with one call per certificate 50 pages use a quarter of
        // the 200 employees and the next document continues from there.
        people.next();
        if (people.eof())
            people.first();
        name.text = people.fieldByName("nev").asString() + QStringLiteral(" munkavállaló");
        values[0]->text = people.fieldByName("szuletes_hely").asString();
        values[1]->text = people.fieldByName("datum_szuletes").asString();
        values[2]->text = people.fieldByName("taj").asString();
        values[3]->text = people.fieldByName("feorszoveg").asString() + QStringLiteral(" munkakörben");
        tajBoxes.text = values[2]->text;
        const bool fit = people.fieldByName("alkalmas").asBool();
        // Every verdict is set on each call, which also removes the previous employee's underline.
        // Fit marks the first and unfit the third; the middle one is never marked.
        for (int i = 0; i < verdictTexts.size(); ++i)
            verdictTexts[i]->setUnderline(fit ? i == 0 : i == 2);
        // The index cycles through -1, 0, 1 and 2: record 4 gives -1, which is no box's index, and
        // record 5 gives 0.
        tickOnly(ticks, people.recNo() % 4 - 1);
        kelt.text = QStringLiteral("Kelt: Győr, 2026. 03. 01.");
        return true;
    };
}

// Expects the pages of one iteration. The rate multiplies them by the iterations and the library
// divides by the elapsed time: 200 pages in 5 iterations over 2 s give 500 pages per second.
void setPageCounters(benchmark::State& state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

// The list's rows and the certificate composite's pages; a few in the smoke run.
const int ListRows = bench::Scaled(10000, 200);
const int CertificatePages = bench::Scaled(50, 2);

void BM_ListPrepare(benchmark::State& state)
{
    Employees rows(ListRows);
    Report r;
    buildList(r, &rows);
    int pages = 0;
    for (auto _ : state) {
        const Document doc = r.prepare();
        pages = doc.pageCount();
        // Keeps the compiler from discarding a document nobody reads. The document is also
        // destroyed within the iteration, so releasing its pages is part of the time.
        benchmark::DoNotOptimize(doc.pages.data());
    }
    setPageCounters(state, pages);
}

void BM_ListPrepareAndPdf(benchmark::State& state)
{
    Employees rows(ListRows);
    Report r;
    buildList(r, &rows);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const Document doc = r.prepare();
        pages = doc.pageCount();
        // The same file name is used in each iteration and the temporary directory removes it at
        // the end. Compared with BM_ListPrepare, the extra time is the cost of writing the PDF.
        if (!doc.writePdf(dir.filePath(QStringLiteral("lista.pdf"))))
            state.SkipWithError("the PDF could not be written");
    }
    setPageCounters(state, pages);
}

// What the preview needs before it shows anything: the first page drawn on the screen.
void BM_ListFirstPageOnScreen(benchmark::State& state)
{
    Employees rows(ListRows);
    Report r;
    buildList(r, &rows);
    // The layout is done once before the loop, so only the drawing of the page is timed.
    const Document doc = r.prepare();
    QImage screen(800, 1130, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Wipes the previous drawing so that each iteration starts from the same blank page. The
        // scale below is pixels per millimetre: 800 / 210 is about 3.81, which makes 297 mm about
        // 1130 pixels, the height of the image.
        screen.fill(Qt::white);
        QPainter p(&screen);
        doc.render(p, 0, 800 / 210.0);
    }
    setPageCounters(state, 1);
}

void BM_CertificatesPrepareAndPdf(benchmark::State& state)
{
    Employees people(200);
    QImage logo(80, 80, QImage::Format_RGB32);
    logo.fill(QColor(0x2C, 0xB7, 0xFA));
    Report certificate;
    buildCertificate(certificate, people, logo);
    CompositeReport composite;
    // The same report is added for every page; the pages differ because its beforePrint handler
    // moves to another employee. The callback refers to the local certificate, which is declared
    // before the composite and so outlives it.
    composite.onAddReports = [&](CompositeReport& c) {
        for (int i = 0; i < CertificatePages; ++i)
            c.add(certificate);
    };
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const Document doc = composite.prepare();
        pages = doc.pageCount();
        if (!doc.writePdf(dir.filePath(QStringLiteral("velemenyek.pdf"))))
            state.SkipWithError("the PDF could not be written");
    }
    setPageCounters(state, pages);
}

BENCHMARK(BM_ListPrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ListPrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_ListFirstPageOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);
BENCHMARK(BM_CertificatesPrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the user is kept; otherwise no display is needed. This has to be set
    // before QApplication is constructed, since that is when Qt picks its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // fonts and text layout need the GUI application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
