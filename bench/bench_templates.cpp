// The contract templates' rich text: the merge of a long template against a
// plain text replace of the same markers, and reading and writing RTF
// against Qt's own HTML import and export of the same document.
#include "bench_support.h"
#include "platform/db/memtable.h"
#include "platform/office/rtf_reader.h"
#include "platform/office/rtf_writer.h"
#include "platform/office/template_merge.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// About 200 pages: 6,000 lines of text, 10,000 markers among them.
QString templateText(int markers)
{
    // Two fields of one dataset and one each of two others; Data below supplies a value for all
    // four.
    const char* const names[] = {"~PARTNER.NEV~", "~PARTNER.CIM~", "~EGYEB_SZERZODES.LETSZAM~", "~TELEPHELY.NEV~"};
    QString text;
    int placed = 0;
    for (int line = 0; line < 6000; ++line) {
        text += QStringLiteral("%1. A Megbízott a foglalkozás-egészségügyi alapszolgáltatást nyújtja ").arg(line + 1);
        // Spreads the markers evenly by taking the total due up to this line minus those already
        // placed. For 10,000 markers the first three lines get 1, 2 and 2, and the last brings the
        // sum to exactly 10,000. The product reaches 60,000,000, well within int; beyond about
        // 357,000 markers it would overflow.
        const int here = markers * (line + 1) / 6000 - placed;
        // placed runs on across lines, so the four names take turns and 10,000 markers hold 2,500
        // of each.
        for (int m = 0; m < here; ++m, ++placed)
            text += QLatin1String(names[placed % 4]) + QLatin1Char(' ');
        text += QStringLiteral("a jogszabályok szerint.\n");
    }
    return text;
}

// One open row for each dataset named in the markers. sets points at the members of this same
// object, so a copy of Data would still refer to the original's tables.
struct Data {
    db::MemTable partner, contract, site;
    office::MergeDatasets sets;
    Data()
    {
        partner.addField(QStringLiteral("nev"), db::FieldType::Text, 80);
        partner.addField(QStringLiteral("cim"), db::FieldType::Text, 80);
        // Row values follow the order of the addField calls. They are the same texts the plain
        // replace baseline inserts.
        partner.setOpenRows({{QStringLiteral("Gépgyár Zrt."), QStringLiteral("Fő út 1.")}});
        partner.open();
        contract.addField(QStringLiteral("letszam"), db::FieldType::Integer);
        contract.setOpenRows({{120}});
        contract.open();
        site.addField(QStringLiteral("nev"), db::FieldType::Text, 80);
        site.setOpenRows({{QStringLiteral("Székhely")}});
        site.open();
        // The names are the parts of the markers before the dot.
        sets = {{QStringLiteral("PARTNER"), &partner}, {QStringLiteral("EGYEB_SZERZODES"), &contract},
                {QStringLiteral("TELEPHELY"), &site}};
    }
};

void BM_Merge10kMarkers(benchmark::State& state)
{
    Data data;
    const QString text = templateText(10000);
    for (auto _ : state) {
        // The merge changes the document, so every iteration needs a fresh one, built with the
        // clock stopped. Its destruction at the end of the body is timed.
        state.PauseTiming();
        QTextDocument doc;
        doc.setPlainText(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(office::mergeTemplate(doc, data.sets));
    }
}

// The baseline: the same markers replaced in the plain text.
void BM_Baseline_QStringReplace10kMarkers(benchmark::State& state)
{
    const QString text = templateText(10000);
    for (auto _ : state) {
        // The assignment shares the text; the first replace makes the real copy, so that copy is
        // part of the measured time. Four passes over the whole text follow.
        QString out = text;
        out.replace(QStringLiteral("~PARTNER.NEV~"), QStringLiteral("Gépgyár Zrt."));
        out.replace(QStringLiteral("~PARTNER.CIM~"), QStringLiteral("Fő út 1."));
        out.replace(QStringLiteral("~EGYEB_SZERZODES.LETSZAM~"), QStringLiteral("120"));
        out.replace(QStringLiteral("~TELEPHELY.NEV~"), QStringLiteral("Székhely"));
        benchmark::DoNotOptimize(out);
    }
}

// 100 pages with bold runs, centred headings and indented paragraphs.
std::unique_ptr<QTextDocument> formattedDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    QTextBlockFormat heading;
    heading.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat indented;
    indented.setLeftMargin(20);
    for (int i = 0; i < 3000; ++i) {
        // Every 30th paragraph opens a chapter: i = 60 gives number 3, and 3,000 paragraphs give
        // 100 headings. With the empty block a new document starts with, that makes 3,101 blocks.
        if (i % 30 == 0) {
            c.insertBlock(heading);
            c.insertText(QStringLiteral("%1. fejezet").arg(i / 30 + 1), bold);
        }
        // The format is passed each time because insertBlock() without one would take over the
        // centring of the heading before it.
        c.insertBlock(indented);
        c.insertText(QStringLiteral("A szolgáltató ősszel és tavasszal "), plain);
        c.insertText(QStringLiteral("félkövér"), bold);
        c.insertText(QStringLiteral(" munkahelyi bejárást végez, és az eredményről írásban tájékoztat."), plain);
    }
    return doc;
}

void BM_ReadRtf100Pages(benchmark::State& state)
{
    // The document is a temporary; only the RTF bytes last into the loop, so neither building nor
    // writing it is timed.
    const QByteArray rtf = office::RtfWriter::toRtf(*formattedDocument());
    for (auto _ : state) {
        QTextDocument doc;
        office::RtfReader::read(rtf, &doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
}

void BM_Baseline_SetHtml100Pages(benchmark::State& state)
{
    // The same document as for the RTF reader, exported once outside the loop.
    const QString html = formattedDocument()->toHtml();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.blockCount());
    }
}

void BM_WriteRtf100Pages(benchmark::State& state)
{
    // Writing leaves the document unchanged, so one serves all iterations.
    const auto doc = formattedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(office::RtfWriter::toRtf(*doc));
}

void BM_Baseline_ToHtml100Pages(benchmark::State& state)
{
    const auto doc = formattedDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->toHtml());
}

// No real time here, unlike the database benchmarks: the work is done in this process, so CPU time
// covers it. The library picks the number of iterations except in the smoke run.
BENCHMARK(BM_Merge10kMarkers)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_Baseline_QStringReplace10kMarkers)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_ReadRtf100Pages)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_Baseline_SetHtml100Pages)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_WriteRtf100Pages)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);
BENCHMARK(BM_Baseline_ToHtml100Pages)->Unit(benchmark::kMillisecond)->Apply(bench::SmokeOnce);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
