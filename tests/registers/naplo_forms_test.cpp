// The two day-book forms: generation from the screen, bad dates, the list,
// the print panel and the printouts.
#include "naplo_fixture.h"

#include "core/printpanel.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "registers/naplo_forgalmi.h"
#include "registers/naplo_oltas.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace registerstest {
namespace {

// Two days of data: on 5 March 2024 Anna has an examination visit and a vaccination visit, and on
// 6 March Béla has one vaccination. The expected row counts in the tests all follow from these
// three visits, so a visit added here changes them.
class LogForms : public NaploTest {
protected:
    void SetUp() override
    {
        NaploTest::SetUp();
        if (HasFatalFailure())
            return;
        // The birth date differs from the default of employee() because the printed list is
        // searched for it as "1980. 06. 15.".
        anna = employee(QStringLiteral("Kiss Anna"), 0, 0, QStringLiteral("1980-06-15"));
        const qint64 v = visit(anna, QStringLiteral("2024-03-05"), QStringLiteral("Előzetes munkaköri"),
                               QStringLiteral("20240305/7"), QStringLiteral("oltas = true, g_sziv = true"));
        record(QStringLiteral("dolgozo_orvalk"), v, QStringLiteral("fajta = 'előzetes', alkalmas = 'alkalmas'"));
        // Two vaccines in one record, so the printed row needs two lines for the names and two for
        // the batch numbers.
        record(QStringLiteral("dolgozo_oltas"),
               visit(anna, QStringLiteral("2024-03-05"), QStringLiteral("Védőoltások"), QStringLiteral("20240305/8")),
               QStringLiteral("b_tetanusz = true, s_tetanusz = 'Tetadif', r_tetanusz = 'T-1', "
                              "b_influenza = true, s_influenza = 'Fluval', r_influenza = 'F-2'"));
        const qint64 bela = employee(QStringLiteral("Nagy Béla"));
        record(QStringLiteral("dolgozo_oltas"),
               visit(bela, QStringLiteral("2024-03-06"), QStringLiteral("Védőoltások"), QStringLiteral("20240306/1")),
               QStringLiteral("b_hastifusz = true, s_hastifusz = 'Typhim', r_hastifusz = 'TY-9'"));
    }
    // Takes the text as a user would type it, so it can also be empty or no date at all. The error
    // cases use this.
    static void setDay(registers::TFormRegisterLog* f, const QString& day)
    {
        f->RadioButton1->setChecked(true);
        f->DateEditNap->setText(day);
    }
    static void setPeriod(registers::TFormRegisterLog* f, const QString& a, const QString& b)
    {
        // The mode comes first: switching to the period fills in default dates, which could
        // overwrite texts entered before it.
        f->RadioButton2->setChecked(true);
        f->DateEditKezd->setText(a);
        f->DateEditVeg->setText(b);
    }
    // Reads what the grid holds, in its order. With a paged list that is the current page and not
    // the whole log.
    static QStringList column(registers::TFormRegisterLog* f, const QString& field)
    {
        QStringList out;
        const int c = f->DBGrid->columnOf(field);
        for (int r = 0; r < f->DBGrid->model()->rowCount(); ++r)
            out << f->DBGrid->model()->index(r, c).data().toString();
        return out;
    }
    qint64 anna = 0;
};

// Runs through one session on the same form: starting state, a period, three refused inputs and an
// empty day. Each step relies on the log left by the one before.
TEST_F(LogForms, TrafficLogFromTheScreen)
{
    auto* f = showForm<registers::TFormNaplo_Forgalmi>(QStringLiteral("TFormNaplo_Forgalmi"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DateEditNap->date(), QDate::currentDate());
    EXPECT_FALSE(f->GroupBox2->isVisible());
    EXPECT_FALSE(f->SpeedButtonInsert->isVisible());
    EXPECT_FALSE(f->Panel_SzuresSav->isVisible());
    ASSERT_TRUE(f->SpeedButton36);
    // Nothing has been generated yet, which also shows in the 0 of Label6.
    EXPECT_FALSE(f->SpeedButton36->isEnabled());
    EXPECT_EQ(f->Label6->text(), QStringLiteral("0"));

    // The period mode starts on 1 January.
    f->RadioButton2->setChecked(true);
    EXPECT_TRUE(f->GroupBox2->isVisible());
    EXPECT_EQ(f->DateEditKezd->date(), QDate(QDate::currentDate().year(), 1, 1));

    // More rows than the row limit: the whole list, and the limit stays on for other forms.
    app.settings.LimitNum = 2;
    setPeriod(f, QStringLiteral("2024.03.01."), QStringLiteral("2024.03.31."));
    ASSERT_TRUE(f->ButtonNaploClick());
    // Three rows and a total for 5 March, one row and a total for 6 March, and the grand total: 3
    // + 1 + 1 + 1 + 1 = 7, well above the limit of 2.
    EXPECT_EQ(f->Label6->text(), QStringLiteral("7"));
    EXPECT_EQ(f->DBGrid->model()->rowCount(), 7);
    EXPECT_FALSE(app.settings.LimitOff);
    EXPECT_EQ(column(f, QStringLiteral("vallalatikod")),
              (QStringList{QStringLiteral("1/1"), QStringLiteral("1/1"), QStringLiteral("1/1"), QStringLiteral("Összesen:"),
                           QStringLiteral("1/1"), QStringLiteral("Összesen:"), QStringLiteral("Mindösszesen:")}));
    // Total rows in their colours.
    const QModelIndex dayTotal = f->DBGrid->model()->index(3, 0);
    const QModelIndex grandTotal = f->DBGrid->model()->index(6, 0);
    EXPECT_EQ(dayTotal.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(241, 151, 61));
    EXPECT_EQ(grandTotal.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 254, 192));
    // The bars must be back at 0 after the run and not stay full.
    for (QProgressBar* b : {f->ProgressBar1, f->ProgressBar2, f->ProgressBarDelete})
        EXPECT_EQ(b->value(), 0);

    // Bad dates: a message, and the log stays.
    const struct {
        // When false, only the first text is used, as the day. The last case has month 13 and also
        // a start that looks later than the end; the message about an invalid date must win, as
        // the order of dates means nothing until both are valid.
        bool period;
        const char* a;
        const char* b;
        const char* message;
    } bad[] = {{false, "", "", "Adjon meg érvényes dátumot a lekérdezéshez!"},
               {true, "2024.03.31.", "2024.03.01.",
                "A lekérdezés kezdeti időpontja nem lehet későbbi a befejező időpontnál!"},
               {true, "2024.13.01.", "2024.03.01.", "Adjon meg érvényes dátumot a lekérdezéshez!"}};
    for (const auto& b : bad) {
        script.clear();
        if (b.period)
            setPeriod(f, QString::fromUtf8(b.a), QString::fromUtf8(b.b));
        else
            setDay(f, QString::fromUtf8(b.a));
        EXPECT_FALSE(f->ButtonNaploClick());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(b.message)});
        // The input is checked before the old log is deleted, so all 7 rows survive each refusal.
        EXPECT_EQ(value(QStringLiteral("select count(*) from naplo_forgalmi")).toInt(), 7);
    }

    // An empty day deletes the old log.
    setDay(f, QStringLiteral("2024.02.01."));
    // A day without visits is a success with no rows and not an error, so the click returns true
    // and the list becomes empty.
    ASSERT_TRUE(f->ButtonNaploClick());
    EXPECT_EQ(f->Label6->text(), QStringLiteral("0"));
    EXPECT_EQ(f->DBGrid->model()->rowCount(), 0);
}

TEST_F(LogForms, TrafficLogPrintouts)
{
    RecordingPreview preview;
    auto* f = showForm<registers::TFormNaplo_Forgalmi>(QStringLiteral("TFormNaplo_Forgalmi"));
    ASSERT_TRUE(f);
    // An empty list prints nothing.
    f->PrintLogList();
    EXPECT_TRUE(preview.shown.empty());

    setDay(f, QStringLiteral("2024.03.05."));
    ASSERT_TRUE(f->ButtonNaploClick());
    // F5 only brings up the print panel. F6 prints the list and hides the panel again.
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_TRUE(f->PanelPrinterCenter->isVisible());
    QTest::keyClick(f, Qt::Key_F6);
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    ASSERT_EQ(preview.shown.size(), 1u);
    // Used again at the end of the test, after two more documents have been captured. It refers to
    // the document behind the pointer and not to the element of the list.
    const report::Document& list = *preview.shown[0];
    ASSERT_EQ(list.pageCount(), 1);
    const report::Page& page = list.pages[0];
    // Landscape.
    EXPECT_TRUE(page.size.width() > page.size.height());
    for (const char* text : {"FORGALMI NAPLÓ", "Sorszám", "Partnerkód", "Dolgozó neve,", "születési ideje",
                             "Alkalmassági vizsgálat", "Foglalkozást megelőző gondozási tevékenység", "Sűrgős",
                             "Szűrővizsgálat", "Fok. exp. miatti ellátás", "Védőoltások", "Kiss Anna", "1980. 06. 15.",
                             "Összesen (2024. 03. 05.):", "Jelmagyarázat:"})
        EXPECT_TRUE(page.find(QString::fromUtf8(text))) << text << list.pageText(0).toStdString();
    // The headings are written vertically; a total row hides the identity cells.
    EXPECT_EQ(page.find(QStringLiteral("Előzetes"))->rotation, 90);
    // The partner code is on the three detail rows only. A total that printed its own would raise
    // the count to 4.
    EXPECT_EQ(page.findAll(QStringLiteral("1/1")).size(), 3u);   // examination, risk-group and vaccination rows
    // The visit has the journal number 20240305/7, and only the part after the slash is printed.
    EXPECT_TRUE(page.find(QStringLiteral("7")));                 // numbered by the journal number

    // Cover page: title and date; the owner block only with the owner's option.
    conn().exec(QStringLiteral("insert into tulajdonos (nev, telefon, adoszam, forgalminaplo) "
                               "values ('Üzemorvos Kft.', '1234567', '12345678-1-11', false)"));
    // The same cover page is reached in two ways: here through the panel with its item 1 checked,
    // and further down with F7 alone.
    f->PanelPrinterCenter->Popup();
    f->PanelPrinterCenter->SetChecked(1);
    f->PanelPrinterCenter->Start();
    ASSERT_EQ(preview.shown.size(), 2u);
    const report::Page& cover = preview.shown[1]->pages[0];
    EXPECT_TRUE(cover.find(QStringLiteral("Forgalmi napló")));
    EXPECT_TRUE(cover.find(QStringLiteral("2024. 03. 05.")));
    EXPECT_TRUE(cover.find(QStringLiteral("Készült a ZELVO - Oremtalurel")));
    // The owner's row exists by now, so it is forgalminaplo = false that keeps the block away.
    EXPECT_FALSE(cover.find(QStringLiteral("Üzemorvos Kft."))) << preview.shown[1]->pageText(0).toStdString();
    // Only the option changes between the two covers, and the form stays open, so the option has
    // to be read at each printing.
    conn().exec(QStringLiteral("update tulajdonos set forgalminaplo = true"));
    QTest::keyClick(f, Qt::Key_F7);
    ASSERT_EQ(preview.shown.size(), 3u);
    const report::Page& owned = preview.shown[2]->pages[0];
    EXPECT_TRUE(owned.find(QStringLiteral("Üzemorvos Kft.")));
    EXPECT_TRUE(owned.find(QStringLiteral("Adószám: 12345678-1-11")));

    // What a printer gets: the PDF's text.
    const QString out = pdfText(list);
    for (const char* t : {"FORGALMI NAPLÓ", "Kiss Anna", "Összesen (2024. 03. 05.):", "Jelmagyarázat:"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(t))) << t << out.toStdString();
}

TEST_F(LogForms, VaccinationLogPagedListAndWholePrintout)
{
    RecordingPreview preview;
    // Set before the form is shown. Five rows against a limit of 2 make sure that the list has
    // more than one page.
    app.settings.LimitNum = 2;
    auto* f = showForm<registers::TFormNaplo_Oltas>(QStringLiteral("TFormNaplo_Oltas"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ProgressBar1->isVisible());
    // This form has no such button, so the pointer is null. The traffic form has one.
    EXPECT_FALSE(f->SpeedButton36);
    // The period mode offers today as both dates.
    f->RadioButton2->setChecked(true);
    // Unlike the traffic log, whose period starts on 1 January.
    EXPECT_EQ(f->DateEditKezd->date(), QDate::currentDate());
    EXPECT_EQ(f->DateEditVeg->date(), QDate::currentDate());

    setPeriod(f, QStringLiteral("2024.03.01."), QStringLiteral("2024.03.31."));
    ASSERT_TRUE(f->ButtonNaploClick());
    // Two days, two totals and the grand total; the list shows its first page.
    EXPECT_EQ(f->Label6->text(), QStringLiteral("5"));
    // RowCount() gives the rows of the whole log and the grid model only those of the shown page,
    // so 5 and 2 belong together.
    EXPECT_EQ(f->List.RowCount(), 5);
    EXPECT_EQ(f->DBGrid->model()->rowCount(), 2);
    EXPECT_EQ(f->List.Page(), 1);

    // The printout holds the whole log, whatever page is shown.
    f->PrintLogList();
    ASSERT_EQ(preview.shown.size(), 1u);
    const report::Document& doc = *preview.shown[0];
    const report::Page& page = doc.pages[0];
    for (const char* text : {"OLTÁSI NAPLÓ", "Kullancs encephalitis", "Vakcina", "Gyáriszám", "Kiss Anna", "Nagy Béla",
                             "Összesen (2024. 03. 05.):", "Összesen (2024. 03. 06.):", "Mindösszesen:"})
        EXPECT_TRUE(page.find(QString::fromUtf8(text))) << text << doc.pageText(0).toStdString();
    // The vaccine names and batch numbers in vaccine order, the band as tall as their lines.
    const report::Item* names = page.find(QStringLiteral("Tetadif\nFluval"));
    // Names and batch numbers are separate items matched by line: Tetadif with T-1 and Fluval with
    // F-2. Both columns have to keep the same vaccine order or the pairs would be wrong.
    const report::Item* batches = page.find(QStringLiteral("T-1\nF-2"));
    ASSERT_TRUE(names) << doc.pageText(0).toStdString();
    ASSERT_TRUE(batches);
    EXPECT_TRUE(page.find(QStringLiteral("Typhim")));
    EXPECT_GT(names->lineHeight, 0);
    EXPECT_GE(names->rect.height(), 2 * names->lineHeight);   // two lines, one under the other
    // Looks for the tallest line that crosses the middle of the names' height, which is a vertical
    // border beside the row. A horizontal line has no height and can't pass the two strict
    // comparisons. If no line is found, the 0 fails the check below.
    double tallest = 0;
    for (const report::Item& it : page.items)
        if (it.kind == report::ItemKind::Line && it.rect.top() < names->rect.center().y()
            && it.rect.bottom() > names->rect.center().y())
            tallest = qMax(tallest, it.rect.height());
    EXPECT_GE(tallest, names->rect.height());

    // The cover page has no owner block.
    conn().exec(QStringLiteral("insert into tulajdonos (nev, forgalminaplo) values ('Üzemorvos Kft.', true)"));
    // Here the option is on and the block must still be missing, so the cover of this log doesn't
    // depend on forgalminaplo.
    f->PrintCoverPage();
    ASSERT_EQ(preview.shown.size(), 2u);
    const report::Page& cover = preview.shown[1]->pages[0];
    EXPECT_TRUE(cover.find(QStringLiteral("Oltási napló")));
    // A period is printed with both of its dates, whereas the one-day cover of the traffic log
    // shows a single date.
    EXPECT_TRUE(cover.find(QStringLiteral("2024. 03. 01. - 2024. 03. 31.")));
    EXPECT_FALSE(cover.find(QStringLiteral("Üzemorvos Kft.")));
}

} // namespace
} // namespace registerstest
