/*
 * Checks the print preview window from prepared document to output: paging, zooming, saving as PDF
 * and printing. PagedList builds reports with a known number of pages, the fixture opens them in a
 * preview, and a script answers the dialogs that come up. Print jobs are redirected to PDF files,
 * so a test can read their text back and count one form feed for each page. The last tests go
 * through the registered preview interface and printWithRetry, the way a report routine does.
 */
#include "core/preview.h"
#include "core/printing.h"
#include "core/settings.h"
#include "platform/os/printers.h"
#include "platform/report/page_view.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/dialogs.h"
#include "platform/report/report_test_util.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRadioButton>

using core::TfrmNetScapePreview;
using namespace report;

namespace {

// A list with one row a page, "Oldal N" at the foot of each page.
struct PagedList {
    // The report is given the bare pointer to this table. Being declared before report, the table
    // is destroyed after it.
    std::unique_ptr<reporttest::Table> rows;
    Report report;

    // The detail band is 250 high, so a second row does not fit on the same page and the number of
    // rows is the number of pages. Rows count from 1: with two pages the texts are "Sor 1" and
    // "Sor 2", above "Oldal 1" and "Oldal 2".
    explicit PagedList(int pages, const QString& title = QStringLiteral("Lista"), const QString& prefix = QStringLiteral("Sor"))
    {
        std::vector<db::Row> data;
        for (int i = 1; i <= pages; ++i)
            data.push_back({QStringLiteral("%1 %2").arg(prefix).arg(i)});
        rows = std::make_unique<reporttest::Table>(QVector<reporttest::Column>{{"nev", db::FieldType::Text}}, std::move(data));
        report.title = title;
        report.setDataSet(rows.get());
        report.addBand(BandKind::Detail, 250).addField("nev", {0, 0, 100, 6});
        report.addBand(BandKind::PageFooter, 10).addSysData(SysData::PageNumber, {0, 0, 50, 5}, {}, Qt::AlignLeft,
                                                           QStringLiteral("Oldal "));
    }

    // The composite is needed only while it prepares. The returned document stands on its own, is
    // constant and can be shared with a preview.
    std::shared_ptr<const Document> composite()
    {
        CompositeReport c;
        c.add(report);
        return std::make_shared<const Document>(c.prepare());
    }
    // Prepares the report without a composite around it. The preview treats such a document
    // differently when printing: it goes out as one job even with the setting "Igen".
    std::shared_ptr<const Document> single() { return std::make_shared<const Document>(report.prepare()); }
};

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The window has no parent, so the returned pointer owns it. The default settings print page
    // by page on the printer named "PDF"; tests that depend on either value pass their own.
    std::unique_ptr<TfrmNetScapePreview> open(std::shared_ptr<const Document> doc,
                                              core::PreviewSettings settings = {QStringLiteral("Igen"), QStringLiteral("PDF")})
    {
        std::unique_ptr<TfrmNetScapePreview> w(TfrmNetScapePreview::CreateForPrinter(nullptr, std::move(doc), settings));
        w->show();
        return w;
    }

    // Every print job goes to a PDF file of its own: job1.pdf, job2.pdf, ...
    void printToFiles(TfrmNetScapePreview& w)
    {
        // Runs once for each print job, so the counter both numbers the files from 1 and tells a
        // test how many jobs were started. The function refers to the fixture, which outlives the
        // previews held by the tests.
        w.configurePrinter = [this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(++jobs)));
        };
    }

    // The print dialog answers with a page range (0, 0: all pages) and copies.
    void answerPrintDialog(int from, int to, int copies = 1)
    {
        // The range and copies are captured by value because the handler runs later, when the
        // dialog opens and this method has long returned. Other dialogs get 0, which leaves them
        // unanswered by this handler.
        script.onModal([=, this](QDialog* d) {
            auto* dialog = qobject_cast<PrintDialog*>(d);
            if (!dialog)
                return 0;
            // Noted before anything is clicked, so it is the printer the dialog offered by itself.
            chosenPrinter = dialog->printerBox->currentText();
            // With 0 the range controls are left alone and the dialog keeps its own default, which
            // prints all pages.
            if (from > 0) {
                dialog->rangeButton->setChecked(true);
                dialog->fromBox->setValue(from);
                dialog->toBox->setValue(to);
            }
            dialog->copiesBox->setValue(copies);
            dialog->okButton->click();
            return int(ui::mrOk);
        });
    }

    QString job(int n) { return reporttest::pdfText(dir.filePath(QStringLiteral("job%1.pdf").arg(n))); }

    // Each scope below is given a pointer or reference to the object declared just before it. Keep
    // this order, so that a scope is built after its object and ends before it.
    ui::Script script;
    ui::ScriptScope scope{script};
    os::FixedPrinterProvider printers{{{QStringLiteral("Irodai nyomtató"), true}, {QStringLiteral("PDF"), false}}};
    os::ScopedPrinterProvider usePrinters{&printers};
    QTemporaryDir dir;
    int jobs = 0;
    QString chosenPrinter;
};

TEST_F(PreviewTest, CaptionAndPageNavigation)
{
    PagedList list(3);
    auto w = open(list.composite());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nyomtatási képLista - 3 oldal :  Befejezve"));
    EXPECT_EQ(w->pagesAvailable(), 3);
    EXPECT_EQ(w->minimumSize(), QSize(795, 400));
    EXPECT_EQ(w->SpeedButtonPdf->toolTip(), QStringLiteral("PDF-be nyomtatás"));
    EXPECT_EQ(w->SpeedButtonPrev->toolTip(), QStringLiteral("Elöző oldal"));

    struct Step {
        QToolButton* button;
        int page;
    };
    // Sums up the window in one string: the page text, then 1 or 0 for the home, previous, next
    // and end buttons. "1/3 0011" is the first of three pages, where only next and end are
    // enabled.
    auto state = [&] {
        return QStringLiteral("%1 %2%3%4%5").arg(w->Panel3->text())
            .arg(int(w->SpeedButtonHomePage->isEnabled())).arg(int(w->SpeedButtonPrev->isEnabled()))
            .arg(int(w->SpeedButtonNext->isEnabled())).arg(int(w->SpeedButtonEndPage->isEnabled()));
    };
    EXPECT_EQ(state(), QStringLiteral("1/3 0011"));
    // Next on the last page and previous on the first are clicks on disabled buttons, which Qt
    // ignores, so the state must stay the same.
    const std::vector<std::pair<QToolButton*, QString>> steps{
        {w->SpeedButtonNext, "2/3 1111"}, {w->SpeedButtonEndPage, "3/3 1100"}, {w->SpeedButtonNext, "3/3 1100"},
        {w->SpeedButtonPrev, "2/3 1111"}, {w->SpeedButtonHomePage, "1/3 0011"}, {w->SpeedButtonPrev, "1/3 0011"}};
    for (const auto& [button, expected] : steps) {
        button->click();
        EXPECT_EQ(state(), expected) << button->objectName().toStdString();
    }
    EXPECT_EQ(w->QRPreview1->pageNumber(), 1);

    // A one-page report without title.
    PagedList one(1, QString());
    auto w1 = open(one.single());
    EXPECT_EQ(w1->windowTitle(), QStringLiteral("Nyomtatási kép - 1 oldal :  Befejezve"));
    EXPECT_EQ(w1->Panel3->text(), QStringLiteral("1/1"));
    EXPECT_FALSE(w1->SpeedButtonNext->isEnabled());
}

TEST_F(PreviewTest, ZoomFitsThePageThenStepsByTenWithinLimits)
{
    PagedList list(2);
    auto w = open(list.composite());
    EXPECT_EQ(w->zoom(), w->QRPreview1->fitZoom());
    EXPECT_EQ(w->Panel2->text(), QString::number(w->zoom()) + '%');

    struct Case {
        int start;
        bool in;
        int once, twice;
    };
    // A step is always 10, and the ends are reached by a step and not by rounding: 195 goes to 205
    // and then stays, 15 goes to 5 and then stays. From 58 two steps give 48 and 38, or 68 and 78.
    for (const Case& c : {Case{195, true, 205, 205}, Case{15, false, 5, 5}, Case{58, false, 48, 38}, Case{58, true, 68, 78}}) {
        w->setZoom(c.start);
        QToolButton* button = c.in ? w->SpeedButtonZoomIn : w->SpeedButtonZoomOut;
        button->click();
        EXPECT_EQ(w->zoom(), c.once) << c.start;
        button->click();
        EXPECT_EQ(w->zoom(), c.twice) << c.start;
        EXPECT_EQ(w->Panel2->text(), QStringLiteral("%1%").arg(c.twice));
    }
    // Both panels keep their distance from the right edge: at a width of 1000 they start at 930
    // and 843.
    w->resize(1000, 600);
    EXPECT_EQ(w->Panel2->x(), 1000 - 70);
    EXPECT_EQ(w->Panel3->x(), 1000 - 157);
}

TEST_F(PreviewTest, PdfButtonSavesTheShownDocumentUnderTheChosenName)
{
    struct Case {
        QString answer;        // what the save dialog returns ("" = cancelled)
        QString file;          // the file expected, empty: none
        QString message;       // the message expected, empty: none
    };
    const QString d = dir.path();
    // A name without an extension gets ".pdf", and one that has it in either case is kept as it
    // is. A bare folder or a bare ".pdf" counts as no name, a cancelled dialog gives no message,
    // and a folder that does not exist makes the saving itself fail.
    const std::vector<Case> cases{
        {d + "/lista", d + "/lista.pdf", "PDF állomány mentése befejezve!"},
        {d + "/masik.pdf", d + "/masik.pdf", "PDF állomány mentése befejezve!"},
        {d + "/NAGY.PDF", d + "/NAGY.PDF", "PDF állomány mentése befejezve!"},
        {d + "/", {}, "Nincsen megadva a mentés neve!"},
        {d + "/.pdf", {}, "Nincsen megadva a mentés neve!"},
        {{}, {}, {}},
        {d + "/nincs/ilyen/mappa", {}, "Hiba a nyomtatás során!"},
    };
    PagedList list(2);
    auto w = open(list.composite());
    // Changing the report after it was previewed does not change what is saved.
    list.rows->first();
    list.rows->fieldByName("nev").setValue(QStringLiteral("Megváltozott"));
    list.rows->post();
    for (const Case& c : cases) {
        script.clear();
        // An empty answer is not queued, and the save dialog then ends as cancelled.
        if (!c.answer.isEmpty())
            script.answerNextFile(c.answer);
        w->SpeedButtonPdf->click();
        ASSERT_GE(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].kind, ui::Dialogs::Kind::SaveFile);
        EXPECT_EQ(script.shown()[0].extra, QStringLiteral("Pdf|*.pdf"));
        EXPECT_EQ(script.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.answer.toStdString();
        if (!c.file.isEmpty()) {
            const QString text = reporttest::pdfText(c.file);
            // "Sor 1" stands on the first page and "Oldal 2" on the second, so finding both shows
            // that the whole document was saved.
            EXPECT_TRUE(text.contains("Sor 1") && text.contains("Oldal 2")) << c.file.toStdString();
            EXPECT_FALSE(text.contains("Megváltozott"));
        }
    }
    EXPECT_FALSE(QFile::exists(d + "/lista.pdf.pdf"));
    EXPECT_FALSE(QFile::exists(d + "/masik.pdf.pdf"));
    // Just the three good names leave a file; the refused, cancelled and failed cases add nothing
    // to the folder.
    EXPECT_EQ(QDir(d).entryList(QDir::Files).size(), 3);
}

TEST_F(PreviewTest, EmptyReportIsNotReportedAsSaved)
{
    // A table with columns but no rows. Even with a name chosen, saving such a report must write
    // no file and show neither the success nor the error message.
    reporttest::Table none({{"nev", db::FieldType::Text}}, {});
    Report r;
    r.setDataSet(&none);
    r.addBand(BandKind::Detail, 6).addField("nev", {0, 0, 50, 5});
    r.addBand(BandKind::PageFooter, 10).addSysData(SysData::PageNumber, {0, 0, 20, 5});
    CompositeReport c;
    c.add(r);
    auto w = open(std::make_shared<const Document>(c.prepare()));
    script.answerNextFile(dir.filePath("ures"));
    w->SpeedButtonPdfClick();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("ures.pdf")));

    // A composite without reports has no page at all.
    CompositeReport nothing;
    auto w2 = open(std::make_shared<const Document>(nothing.prepare()));
    EXPECT_EQ(w2->Panel3->text(), QStringLiteral("0/0"));
    script.answerNextFile(dir.filePath("semmi"));
    w2->SpeedButtonPdfClick();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Each window must keep its own document. The reports differ in row text and length, so a mix-up
// would show in the text, in the number of form feeds or in pagesAvailable.
TEST_F(PreviewTest, TwoPreviewsOpenAtOnceEachSaveTheirOwnReport)
{
    PagedList first(2, QStringLiteral("Első"), QStringLiteral("Alma"));
    PagedList second(3, QStringLiteral("Második"), QStringLiteral("Körte"));
    auto w1 = open(first.composite());
    auto w2 = open(second.composite());
    script.answerNextFile(dir.filePath("elso"));
    w1->SpeedButtonPdfClick();
    script.answerNextFile(dir.filePath("masodik"));
    w2->SpeedButtonPdfClick();
    const QString a = reporttest::pdfText(dir.filePath("elso.pdf"));
    const QString b = reporttest::pdfText(dir.filePath("masodik.pdf"));
    EXPECT_EQ(a.count('\f'), 2);
    EXPECT_EQ(b.count('\f'), 3);
    EXPECT_TRUE(a.contains("Alma 2") && !a.contains("Körte"));
    EXPECT_TRUE(b.contains("Körte 3") && !b.contains("Alma"));
    EXPECT_EQ(w1->pagesAvailable(), 2);
    EXPECT_EQ(w2->pagesAvailable(), 3);
}

// One printing case: the setting, the kind of document, the range chosen and the jobs that must
// come out. {{2}, {3}} would mean two jobs of one page each, {{2, 3}} one job of two pages.
struct PrintCase {
    const char* name;
    const char* printPerPage;
    bool composite;
    int from, to;              // chosen in the dialog; 0: all pages
    std::vector<std::vector<int>> jobs;   // pages of each job, in order

    // GoogleTest finds this by argument lookup and prints the case by its name instead of dumping
    // its bytes.
    friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewPrint : public PreviewTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PreviewPrint, WholeOrPageByPageBySetting)
{
    const PrintCase& c = GetParam();
    PagedList list(5);
    auto w = open(c.composite ? list.composite() : list.single(), {QString::fromUtf8(c.printPerPage), QStringLiteral("PDF")});
    printToFiles(*w);
    answerPrintDialog(c.from, c.to);
    w->SpeedButtonPrint->click();
    EXPECT_EQ(chosenPrinter, QStringLiteral("PDF"));   // the program's printer comes first
    // Fatal, because the loop below opens one file for each expected job.
    ASSERT_EQ(jobs, int(c.jobs.size()));
    for (size_t j = 0; j < c.jobs.size(); ++j) {
        const QString text = job(int(j) + 1);
        // The number of form feeds must match too, so a page too many is noticed and not only a
        // missing one.
        EXPECT_EQ(text.count('\f'), int(c.jobs[j].size())) << "job " << j + 1;
        for (int page : c.jobs[j])
            EXPECT_TRUE(text.contains(QStringLiteral("Oldal %1\n").arg(page))) << "job " << j + 1 << " page " << page;
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

// "Nem" in either case gives one job, while "Igen" and an empty setting give one job for each
// page: pages 2 to 4 become three files. The setting has no effect on a single report.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewPrint,
    ::testing::Values(PrintCase{"NemOneJob", "Nem", true, 2, 4, {{2, 3, 4}}},
                      PrintCase{"NEMAllPages", "NEM", true, 0, 0, {{1, 2, 3, 4, 5}}},
                      PrintCase{"IgenPageByPage", "Igen", true, 2, 4, {{2}, {3}, {4}}},
                      PrintCase{"EmptyIsPageByPage", "", true, 4, 5, {{4}, {5}}},
                      PrintCase{"SingleReportOneJob", "Igen", false, 2, 3, {{2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, PrintDialogCancelledOrFailing)
{
    PagedList list(2);
    auto w = open(list.composite());
    printToFiles(*w);
    // Cancelling must come before any job starts, so the counter stays at 0 and no message
    // appears.
    script.onModal([](QDialog* d) { return qobject_cast<PrintDialog*>(d) ? int(ui::mrCancel) : 0; });
    w->SpeedButtonPrintClick();
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(script.texts().isEmpty());

    printers.setPrinters({});   // nothing installed: the dialog cannot open
    w->SpeedButtonPrintClick();
    EXPECT_EQ(jobs, 0);
    // The cancelled attempt left no text, so the one message belongs to the second click.
    EXPECT_EQ(script.texts(), QStringList{"Hiba a nyomtatás során!"});
}

// Two pages in two copies make four pages, all within one job because the setting "nem" turns
// page-by-page printing off.
TEST_F(PreviewTest, CopiesPrintTheRangeAgain)
{
    PagedList list(3);
    auto w = open(list.composite(), {QStringLiteral("nem"), QStringLiteral("Irodai nyomtató")});
    printToFiles(*w);
    answerPrintDialog(1, 2, 2);
    w->SpeedButtonPrintClick();
    EXPECT_EQ(chosenPrinter, QStringLiteral("Irodai nyomtató"));
    ASSERT_EQ(jobs, 1);
    EXPECT_EQ(job(1).count('\f'), 4);
}

// The report routine: prepare the composite, show it through the registered
// preview interface and go on only when the window closed.
TEST_F(PreviewTest, ReportRoutineWaitsForItsPreviewAndUsesTheSettingsRecord)
{
    core::MainTableType settings;
    settings.PrintPerPage = QStringLiteral("Igen");
    core::TQRMDIPreviewInterface previews(settings);
    // Registered for the whole program through a plain pointer to a local object, so it has to be
    // reset to null before this test ends.
    report::setPreviewInterface(&previews);
    settings.PrintPerPage = QStringLiteral("Nem");   // read when a preview opens, not when the interface was made

    PagedList list(4);
    CompositeReport composite;
    composite.title = QStringLiteral("Törzslap");
    composite.onAddReports = [&](CompositeReport& c) { c.add(list.report); };
    bool routineDone = false;
    QString caption;
    // Serves both windows. The preview arrives first; its print click opens the print dialog,
    // which calls this handler again while the first call is still running.
    script.onModal([&](QDialog* d) -> int {
        if (auto* dialog = qobject_cast<PrintDialog*>(d)) {
            dialog->rangeButton->setChecked(true);
            dialog->fromBox->setValue(1);
            dialog->toBox->setValue(3);
            return ui::mrOk;
        }
        auto* w = qobject_cast<TfrmNetScapePreview*>(d);
        if (!w)
            return 0;
        // preview() has not returned while its window is open, so the line after it in the routine
        // cannot have run yet.
        EXPECT_FALSE(routineDone);
        caption = w->windowTitle();
        printToFiles(*w);
        w->SpeedButtonPrintClick();
        w->SpeedButtonCloseClick();
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    EXPECT_TRUE(core::printWithRetry([&] {
        composite.preview();
        routineDone = true;
    }));
    report::setPreviewInterface(nullptr);
    EXPECT_TRUE(routineDone);
    EXPECT_EQ(script.modalCount(), 2);   // the preview and its print dialog
    // The caption takes the title of the composite, "Törzslap", and not that of the report inside
    // it, "Lista".
    EXPECT_EQ(caption, QStringLiteral("Nyomtatási képTörzslap - 4 oldal :  Befejezve"));
    ASSERT_EQ(jobs, 1);                   // "Nem": one job
    EXPECT_EQ(job(1).count('\f'), 3);
}

TEST_F(PreviewTest, FailingPreparationIsTriedOnceMoreThenReported)
{
    core::MainTableType settings;
    core::TQRMDIPreviewInterface previews(settings);
    report::setPreviewInterface(&previews);
    PagedList list(2);
    // The data set has no such field, so preparing the report fails each time.
    list.report.addBand(BandKind::Summary, 5).addField("nincs_ilyen_mezo", {0, 0, 10, 5});
    CompositeReport composite;
    int tries = 0;
    composite.onAddReports = [&](CompositeReport& c) {
        ++tries;
        c.add(list.report);
    };
    EXPECT_FALSE(core::printWithRetry([&] { composite.preview(); }));
    report::setPreviewInterface(nullptr);
    // One normal attempt and one repeat. The message appears once, after the second failure, and
    // no preview window is opened.
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(script.modalCount(), 0);
    EXPECT_EQ(script.texts(), QStringList{"Hiba a nyomtatás során! Próbálja újra"});
    EXPECT_EQ(list.rows->recNo(), 1);
}

} // namespace
