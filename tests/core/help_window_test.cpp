/*
 * Drives the help window and the numbered reference windows through the form registry, the way the
 * program opens them. For the help window, a small manual is written to a temporary folder, the
 * program path is pointed at it, and each test shows the window with a HelpTopic property and then
 * looks at the page, the tree and the table. Another test reads the real manual beside the
 * executable instead. The reference windows open as modal dialogs, so their checks run inside a
 * scripted handler while the dialog is up.
 */
#include "core/app.h"
#include "core/formregistry.h"
#include "core/helpwin.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// One row of the help table. An empty page means that no HTML file is written for the row and that
// its HELPHTML stays empty.
struct TopicRow {
    const char* order;
    // Level in the tree, where 1 is a chapter; the tree is built from this number and not from the
    // dots in order.
    int depth;
    // Help context number a caller asks for. Both chapters carry 0, so 0 does not identify a
    // single row.
    int topic;
    const char* title;
    const char* words;
    const char* page;
};

// A small manual: two chapters, a topic without a page, a row two levels
// deeper than the one before it, and key words shared by several topics.
const TopicRow kTopics[] = {
    {"01", 1, 0, "Általános tudnivalók", "általános", ""},
    {"01.01", 2, 1, "A program leírása", "program leírás kezelés", "program.htm"},
    {"01.02", 2, 36, "Bejelentkezés", "belépés jelszó kezelés", "login.htm"},
    {"02", 1, 0, "Vizsgálatok", "vizsgálat", ""},
    {"02.01", 2, 421, "Foglalkozás-egészségügyi alkalmasság", "alkalmasság vizsgálat kezelés", "orvalk.htm"},
    {"02.01.01.01", 4, 99, "Érvényesség szabályai", "érvényesség alkalmasság", ""},
    {"02.02", 2, 428, "Védőoltások", "oltás vakcina", "oltas.htm"},
};

class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString help = folder.path() + QStringLiteral("/Help");
        ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/HTML")));
        QJsonArray rows;
        // Counts up while the rows are written backwards, so KOD and SORSZAM run against the
        // manual: "02.02" gets 1 and "01" gets 7. A window sorting by either of them would show
        // the tree upside down.
        int kod = 0;
        // Written out of order: the window sorts by SORSZAMSZOV.
        for (int i = int(std::size(kTopics)) - 1; i >= 0; --i) {
            const TopicRow& t = kTopics[i];
            rows.append(QJsonObject{{"KOD", ++kod}, {"SZULO", ""}, {"ERTEK", ""}, {"SORSZAM", kod},
                                    {"SORSZAMSZOV", t.order}, {"TEMPPONT", ""}, {"MELYSEG", t.depth},
                                    {"VEGPONT", t.depth > 1}, {"HELPCONTEXT", t.topic},
                                    {"TEMAKOR", QString::fromUtf8(t.title)}, {"WORDS", QString::fromUtf8(t.words)},
                                    {"HELPHTML", t.page}});
            if (*t.page)
                write(help + QStringLiteral("/HTML/") + QLatin1String(t.page),
                      QStringLiteral("<html><body><h1>%1</h1></body></html>").arg(QString::fromUtf8(t.title)));
        }
        write(help + QStringLiteral("/HTML/Blank.htm"), QStringLiteral("<html><body></body></html>"));
        write(help + QStringLiteral("/HelpData.json"), QString::fromUtf8(QJsonDocument(rows).toJson()));
        // Points the program at the temporary folder, so the window reads the manual just written.
        // Registering makes no window yet; that happens at the first use, which lets a test still
        // change the files.
        app.settings.ExePath = folder.path() + QLatin1Char('/');
        core::registerHelpForms(app);
    }

    void TearDown() override
    {
        // Hiding also closes the help table, so no test ends with the window up. In a test that
        // never opened the window, this lookup would make it.
        if (auto* w = app.forms().form(QStringLiteral("TFormHelpWin")))
            w->hide();
    }

    static void write(const QString& path, const QString& text)
    {
        // The file is flushed and closed when f goes out of scope. A failed ASSERT leaves only
        // this function, so the failure is recorded and the caller carries on.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    core::TFormHelpWin* open(int topic)
    {
        // Uses show and not open, so the window is not modal and the call returns while it is up.
        // The topic counts only when the window was hidden before; each call returns the same
        // instance.
        app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), topic}});
        return app.forms().form<core::TFormHelpWin>(QStringLiteral("TFormHelpWin"));
    }

    QString pageOf(const char* file) const { return folder.path() + QStringLiteral("/Help/HTML/") + QLatin1String(file); }

    // Members are destroyed in reverse order: the script scope first, then the script, then the
    // app, and the folder last, so the help files outlast the app that reads them.
    QTemporaryDir folder;
    core::App app;
    ui::Script script;
    ui::ScriptScope scope{script};
};

TEST_F(HelpWindow, OpensOnTheTopicWithItsNodeOnTopAndKeepsItWhileVisible)
{
    // Topic 428 is row "02.02", the last one in sort order and the first one in the file.
    core::TFormHelpWin* w = open(428);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Help v1.1"));
    EXPECT_EQ(w->CurrentPage(), pageOf("oltas.htm"));
    EXPECT_EQ(w->WebBrowser1->source(), QUrl::fromLocalFile(pageOf("oltas.htm")));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Védőoltások")));
    ASSERT_NE(w->TreeView1->currentItem(), nullptr);
    EXPECT_EQ(w->TreeView1->currentItem()->text(0), QStringLiteral("Védőoltások"));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheetContents);
    EXPECT_TRUE(w->TableHelp.isActive());

    // A second request while the window is visible only brings it to the front.
    open(421);
    EXPECT_EQ(w->CurrentPage(), pageOf("oltas.htm"));

    // Esc hides it and closes the table; the next show takes the new topic.
    QTest::keyClick(w->TreeView1, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->TableHelp.isActive());
    open(421);
    EXPECT_EQ(w->CurrentPage(), pageOf("orvalk.htm"));
    EXPECT_EQ(w->TreeView1->currentItem()->text(0), QStringLiteral("Foglalkozás-egészségügyi alkalmasság"));
}

TEST_F(HelpWindow, TopicsWithoutAPageShowTheBlankPage)
{
    // Three different ways to have no page: 99 is a row with an empty HELPHTML, 5555 is in no row,
    // and 0 belongs to the two chapters. None of them may select a node.
    for (int topic : {99, 5555, 0}) {
        core::TFormHelpWin* w = open(topic);
        EXPECT_EQ(w->CurrentPage(), pageOf("Blank.htm")) << topic;
        EXPECT_EQ(w->TreeView1->currentItem(), nullptr) << topic;
        // Without this the next round would change nothing, since a visible window keeps its
        // topic.
        w->hide();
    }
}

TEST_F(HelpWindow, TreeFollowsTheDepthsInSortOrder)
{
    core::TFormHelpWin* w = open(1);
    QTreeWidget* tree = w->TreeView1;
    // The seven rows split into two chapters, two topics under each, and one more below "02.01".
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* general = tree->topLevelItem(0);
    QTreeWidgetItem* exams = tree->topLevelItem(1);
    EXPECT_EQ(general->text(0), QStringLiteral("Általános tudnivalók"));
    ASSERT_EQ(general->childCount(), 2);
    EXPECT_EQ(general->child(1)->text(0), QStringLiteral("Bejelentkezés"));
    // Still two, although three rows follow the chapter: the row of depth 4 belongs to "02.01" and
    // must not end up here.
    ASSERT_EQ(exams->childCount(), 2);
    EXPECT_EQ(exams->child(1)->text(0), QStringLiteral("Védőoltások"));
    // A row two levels deeper than the one before it hangs under that row.
    ASSERT_EQ(exams->child(0)->childCount(), 1);
    EXPECT_EQ(exams->child(0)->child(0)->text(0), QStringLiteral("Érvényesség szabályai"));

    // Clicking a node shows its page; a chapter without one shows the blank page.
    tree->setCurrentItem(general->child(1));
    w->TreeView1Click();
    EXPECT_EQ(w->CurrentPage(), pageOf("login.htm"));
    tree->setCurrentItem(exams);
    w->TreeView1Click();
    EXPECT_EQ(w->CurrentPage(), pageOf("Blank.htm"));
}

TEST_F(HelpWindow, KeywordSearchListsEachTitleOnceWhateverTheCase)
{
    core::TFormHelpWin* w = open(1);
    w->PageControl1->setCurrentWidget(w->TabSheetSearch);
    // Reads the query afresh at each call, so it gives the titles of the latest search; column 0
    // holds the title.
    auto titles = [w] {
        QStringList out;
        for (int r = 0; r < w->QuerySearch.recordCount(); ++r)
            out << w->QuerySearch.valueAt(r, 0).toString();
        return out;
    };
    // The word is among the key words of topics 1, 36 and 421. Each title comes once.
    const QStringList expected = {QStringLiteral("A program leírása"), QStringLiteral("Bejelentkezés"),
                                  QStringLiteral("Foglalkozás-egészségügyi alkalmasság")};
    // The upper-case form also covers the accented letter, which folding of plain ASCII letters
    // would miss; the third form shows that the start of a word is enough.
    for (const QString& word : {QStringLiteral("kezelés"), QStringLiteral("KEZELÉS"), QStringLiteral("Kezel")}) {
        w->Edit1->setText(word);
        // Here the search starts from the Return key in the edit box; the later searches call the
        // button's handler directly.
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        EXPECT_EQ(titles(), expected) << word.toStdString();
        EXPECT_EQ(w->Panel4->text(), QStringLiteral("3 témakör összesen"));
    }
    w->Edit1->setText(QStringLiteral("nincs ilyen"));
    w->SpeedButton1Click();
    // A search without hits empties the earlier list and still writes its count.
    EXPECT_EQ(w->QuerySearch.recordCount(), 0);
    EXPECT_EQ(w->Panel4->text(), QStringLiteral("0 témakör összesen"));

    // Moving to a result with the keys makes its row current and leaves the page as it is;
    // Enter and a click open its page.
    w->Edit1->setText(QStringLiteral("oltás"));
    w->SpeedButton1Click();
    // Kept for comparison: the page on view before the result is chosen must be the one on view
    // after it.
    const QString page = w->CurrentPage();
    // Moves the help table to the row of the chosen result, topic 428, without loading its page.
    w->DBGrid1Choose();
    EXPECT_EQ(w->TableHelp.fieldByName(QStringLiteral("HELPCONTEXT")).asInteger(), 428);
    EXPECT_EQ(w->CurrentPage(), page);
    // A real click needs the grid on the visible tab, so the search tab is brought up first.
    w->PageControl1->setCurrentWidget(w->TabSheetSearch);
    // Item views take mouse events on their viewport, and visualRect gives the first result's cell
    // in viewport coordinates.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                      w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 0)).center());
    EXPECT_EQ(w->CurrentPage(), pageOf("oltas.htm"));
    w->Edit1->setText(QStringLiteral("kezelés"));
    w->SpeedButton1Click();
    // The grid must have the focus for the keys. The first of the three hits is current after the
    // search, so one Down reaches the second, topic 36.
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);   // "Bejelentkezés", made current only
    EXPECT_EQ(w->TableHelp.fieldByName(QStringLiteral("HELPCONTEXT")).asInteger(), 36);
    EXPECT_EQ(w->CurrentPage(), pageOf("oltas.htm"));
    QTest::keyClick(w->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w->CurrentPage(), pageOf("login.htm"));
}

// The help window opened while a modal form is up: it takes clicks, the
// window system's close request closes it and the form is the one up again;
// where the screen has room it does not cover a small form.
TEST_F(HelpWindow, OpenedFromAModalFormTakesInputAndClosesBackToIt)
{
    ui::Form modal;
    modal.setWindowTitle(QStringLiteral("Bejelentkezés"));
    modal.setFixedSize(240, 128);
    // An application-modal window blocks input to the program's other windows, and the help window
    // has to work in spite of that.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    // Makes sure the block is really in force; otherwise the click further down would prove
    // nothing.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);

    core::TFormHelpWin* w = open(428);
    // Waits until the native window is up, since the geometry check and windowHandle below depend
    // on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Side by side needs both frame widths together. On a narrower screen an overlap cannot be
    // avoided, so nothing is checked there.
    if (w->screen()->availableGeometry().width() >= w->frameGeometry().width() + modal.frameGeometry().width())
        EXPECT_FALSE(w->frameGeometry().intersects(modal.frameGeometry()));

    // Drops earlier messages, so the list below holds just the one caused by the click.
    script.clear();
    // The click is sent to the native window, where Qt applies the modal block, and not straight
    // to the button, which would go round it. The button's centre is therefore turned into window
    // coordinates.
    const QPoint at = w->ToolButton2->mapTo(w, w->ToolButton2->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Jelenleg ez a funkció nem érhető el!")});

    // True means that the window accepted the close request; refusing it would leave the user with
    // a help window that cannot be closed.
    EXPECT_TRUE(w->windowHandle()->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);
    modal.hide();
}

TEST_F(HelpWindow, AMissingHelpTableIsReportedAndLeavesAnEmptyTree)
{
    // Works because the window has not been made yet: SetUp only registers it, and the table is
    // first read by the open below.
    QFile::remove(folder.path() + QStringLiteral("/Help/HelpData.json"));
    core::TFormHelpWin* w = open(1);
    // last is null when no message was shown, so this has to stop the test before the text is
    // read.
    ASSERT_NE(script.last(), nullptr);
    EXPECT_TRUE(script.last()->text.contains(QStringLiteral("HelpData.json")));
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(w->TableHelp.isActive());
}

TEST_F(HelpWindow, ToolButtonSaysTheFunctionIsNotAvailable)
{
    core::TFormHelpWin* w = open(1);
    w->ToolButton2->click();
    ASSERT_NE(script.last(), nullptr);
    EXPECT_EQ(script.last()->text, QStringLiteral("Jelenleg ez a funkció nem érhető el!"));
}

// The manual shipped beside the program has a page for every topic the
// forms ask for.
TEST(ShippedHelp, EveryTopicTheFormsAskForHasItsPage)
{
    core::HelpTable table;
    // Not the temporary manual: the Help folder must lie beside the test executable.
    const QString help = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/");
    table.setFileName(help + QStringLiteral("HelpData.json"));
    // open reports a bad or absent file by throwing; without the table the loop has nothing to
    // search, so the test stops here.
    ASSERT_NO_THROW(table.open());
    for (int topic : {1, 31, 36, 41, 42, 44, 45, 46, 54, 61, 352, 421}) {
        // locate moves the table to the matching row and the field read below comes from that row,
        // so a miss ends the test.
        ASSERT_TRUE(table.locate(QStringLiteral("HELPCONTEXT"), topic, db::LocateMode::Exact)) << topic;
        const QString page = table.fieldByName(QStringLiteral("HELPHTML")).asString();
        // Checked separately, because an empty name would leave just the HTML folder as the path,
        // and that exists too.
        EXPECT_FALSE(page.isEmpty()) << topic;
        EXPECT_TRUE(QFile::exists(help + QStringLiteral("HTML/") + page)) << topic << " " << page.toStdString();
    }
    EXPECT_TRUE(QFile::exists(help + QStringLiteral("HTML/Blank.htm")));
}

// --------------------------------------------------------------- reference windows

class ReferenceWindows : public ::testing::Test {
protected:
    void SetUp() override { core::registerHelpForms(app); }

    core::TFormReferenceText* window(int n)
    {
        // The number is part of the registered name, so 16 gives TFormHelp16. The first call makes
        // the window without showing it.
        return app.forms().form<core::TFormReferenceText>(QStringLiteral("TFormHelp%1").arg(n));
    }

    core::App app;
    ui::Script script;
    ui::ScriptScope scope{script};
};

TEST_F(ReferenceWindows, EscClosesThemEvenFromTheirTextButNotTheAccidentNote)
{
    struct Case {
        int number;
        bool closes;
    };
    // Covers windows with different kinds of text child. Number 21 is the one that has to stay
    // open on Esc.
    for (const Case c : {Case{16, true}, Case{17, true}, Case{20, true}, Case{22, true}, Case{5, true},
                         Case{12, true}, Case{21, false}}) {
        core::TFormReferenceText* w = window(c.number);
        ASSERT_NE(w, nullptr) << c.number;
        bool stillOpen = true;
        // Runs in place of the modal loop. Esc is pressed in the child that holds the text: the
        // rich edit if there is one, otherwise the memo, otherwise the panel.
        script.onModal([&](QDialog* d) {
            QWidget* text = w->RichEdit ? static_cast<QWidget*>(w->RichEdit)
                                        : w->Memo ? static_cast<QWidget*>(w->Memo) : static_cast<QWidget*>(w->Panel);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Escape);
            // Has to be read before the hide below, which ends the dialog in either case.
            stillOpen = d->isVisible();
            d->hide();
            return d->result();
        });
        // Esc closes with mrCancel. A dialog that ignored the key is merely hidden by the handler,
        // and its result is still 0.
        EXPECT_EQ(app.forms().open(QStringLiteral("TFormHelp%1").arg(c.number)), c.closes ? ui::mrCancel : 0)
            << c.number;
        EXPECT_EQ(stillOpen, !c.closes) << c.number;
    }
}

TEST_F(ReferenceWindows, RichTextStartsAtTheTopEachTimeAndMemosShowNoCaret)
{
    core::TFormReferenceText* w = window(19);
    ASSERT_NE(w->RichEdit, nullptr);
    w->resize(300, 120);   // small enough that the text scrolls
    // Neither a scroll position nor a caret can be -1 here, so the checks would fail if the
    // handler never ran.
    int topAtShow = -1, caretAtShow = -1;
    // Runs at both showings and overwrites the two values, so the checks after the second one see
    // what the first reader left behind.
    script.onModal([&](QDialog* d) {
        topAtShow = w->RichEdit->verticalScrollBar()->value();
        caretAtShow = w->RichEdit->textCursor().position();
        // The user reads to the end before closing it.
        w->RichEdit->verticalScrollBar()->setValue(w->RichEdit->verticalScrollBar()->maximum());
        QTextCursor end = w->RichEdit->textCursor();
        end.movePosition(QTextCursor::End);
        w->RichEdit->setTextCursor(end);
        d->hide();
        return 0;
    });
    app.forms().open(QStringLiteral("TFormHelp19"));
    // Proves that the first reader really left the text scrolled; with a text that fits, the zero
    // below would be no evidence of a reset.
    ASSERT_GT(w->RichEdit->verticalScrollBar()->value(), 0);
    app.forms().open(QStringLiteral("TFormHelp19"));
    EXPECT_EQ(topAtShow, 0);
    EXPECT_EQ(caretAtShow, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("21/2002. (XI. 8.) GKM-ESzCsM együttes rendelet"));

    core::TFormReferenceText* memo = window(13);
    ASSERT_NE(memo->Memo, nullptr);
    script.onModal([&](QDialog* d) {
        // A widget reports focus only in the active window, so the dialog is activated before the
        // focus is tried.
        QApplication::setActiveWindow(d);
        // The memo is asked to take the focus, but the panel must end up with it, which keeps a
        // caret out of the text.
        memo->Memo->setFocus();
        EXPECT_FALSE(memo->Memo->hasFocus());
        EXPECT_TRUE(memo->Panel->hasFocus());
        d->hide();
        return 0;
    });
    app.forms().open(QStringLiteral("TFormHelp13"));
}

TEST_F(ReferenceWindows, BordersAndCaptionsFollowTheWindow)
{
    for (int n = 1; n <= 22; ++n) {
        core::TFormReferenceText* w = window(n);
        ASSERT_NE(w, nullptr) << n;
        // Equal minimum and maximum sizes mean that the user cannot resize the window. That holds
        // for 1 to 10 and 13; 11, 12 and 14 to 22 can be resized.
        const bool fixed = n <= 10 || n == 13;
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), fixed) << n;
        EXPECT_FALSE(w->windowTitle().isEmpty()) << n;
    }
    // The blank at the end is part of the caption, here and in the next line.
    EXPECT_EQ(window(6)->windowTitle(), QStringLiteral("22/1991. (XI. 15.) NM rendelet "));
    EXPECT_EQ(window(17)->windowTitle(), QStringLiteral("Fokozott pszichés terhelésnek kitett munkavállalók "));
}

} // namespace
