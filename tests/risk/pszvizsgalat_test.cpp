/*
 * Plays a user filling in examinations: answering points with harm words, marking them, creating
 * examinations from a sample or another examination, choosing an employee and printing the report.
 * Seeded rows go straight into the database, the form is driven by keys and clicks, and results
 * are read back by SQL or from the report document. Picker dialogs are answered by a callback that
 * must be set before the key or click that opens them. The report tests boil a document down to
 * the parts that printed and compare those.
 */
#include "psz_fixture.h"

#include "core/dbselectdata.h"
#include "core/referencetexts.h"
#include "platform/office/rtf_reader.h"
#include "platform/report/text_layout.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/pszvizsgalat.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTextDocument>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

using risk::TFormKockazat_PszVizsgalat;

// The examinations' own point table; the samples' points live in another one, which the copy test
// names in full.
const QString Points = QStringLiteral("kockazat_pszelemzespont");

// Adds an RTF converter for reports to the base fixture. The converter is shared state outside the
// fixture object, so it is installed after the base is ready and taken out again before the base
// is torn down.
class PszVizsgalat : public psztest::PszTest {
protected:
    void SetUp() override
    {
        PszTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        office::RtfReader::installReportConverter();
    }
    void TearDown() override
    {
        // Without this reset the converter would stay in force for whichever test runs next in the
        // same process.
        report::text::setRtfConverter(nullptr);
        PszTest::TearDown();
    }
    TFormKockazat_PszVizsgalat* open()
    {
        return showForm<TFormKockazat_PszVizsgalat>(QStringLiteral("TFormKockazat_PszVizsgalat"));
    }
    // Zero stands for "use the default": a key from the sequence, and the fixture's own partner
    // and site. The row is written without a number in sorszam, because giving that is the form's
    // task and is what some tests check.
    qint64 addExamination(const QString& name, qint64 key = 0, qint64 employer = 0, qint64 at = 0)
    {
        // An invalid QVariant is bound as null, which makes coalesce draw the next sequence value.
        // A key given outright does not move the sequence on, so a test that mixes both ways must
        // set the sequence past its own keys.
        const QVariant k = key > 0 ? QVariant(key) : QVariant();
        return value(QStringLiteral("insert into kockazat_pszelemzes (kockazat_pszelemzes_kod, kockazat_pszelemzes_pkod, "
                                    "kockazat_pszelemzes_tkod, nev, vegezte, beosztas, kelthely, datum_kelt) "
                                    "values (coalesce($1, nextval('kockazat_pszelemzes_kockazat_pszelemzes_kod_seq')), $2, $3, $4, "
                                    "'Dr. Orvos Olga', 'üzemorvos', 'Budapest', '2026-03-05') returning kockazat_pszelemzes_kod"),
                     {k, employer ? employer : partner, at ? at : site, name})
            .toLongLong();
    }
    void finding(qint64 examination, const QString& number, const QString& harm)
    {
        // Writes tick, harm word and level together, as a finished answer would leave them. The
        // level comes from HarmLevel so that the two always agree. A number the examination does
        // not have updates no row and raises no error.
        conn().exec(QStringLiteral("update kockazat_pszelemzespont set megallapitas = true, artalom = $3, kockazat = $4 "
                                   "where kockazat_pszelemzespont_tkod = $1 and ertek = $2"),
                    {examination, number, harm, TFormKockazat_PszVizsgalat::HarmLevel(harm)});
    }
    // The picker shown next chooses the row whose `field` is `value` (invalid: cancels).
    void pickNext(const QString& field, const QVariant& choice, const QString& caption)
    {
        // Everything is captured by value because the callback runs later, when the arguments of
        // pickNext are gone. It stays set until it is replaced, and each call replaces the one
        // before.
        otherModal = [this, field, choice, caption](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            EXPECT_TRUE(w);
            // Returning 0, Qt's code for a rejected dialog, ends an unexpected dialog as if it had
            // been cancelled, so the test can go on to its checks.
            if (!w)
                return 0;
            // The caption tells the pickers apart, since they share one class.
            EXPECT_EQ(w->windowTitle(), caption);
            if (!choice.isValid()) {
                w->SpeedButtonExitClick();
            } else {
                EXPECT_TRUE(w->ListSource->dataSet()->locate(field, choice, db::LocateMode::Exact));
                w->SpeedButtonOkClick();
            }
            // The button handlers set the dialog's own result; passing it on makes the form see
            // what a real user's choice would have given.
            return w->result();
        };
    }
    // Gives "key:number" for the fixture's site in key order, for example "5:1", so one comparison
    // checks both the numbers and the order they follow. Examinations of other sites are left out.
    QStringList sortedNumbers()
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select kockazat_pszelemzes_kod, sorszam from kockazat_pszelemzes "
                                "where kockazat_pszelemzes_tkod = :t order by kockazat_pszelemzes_kod"));
        q.setParam(QStringLiteral("t"), site);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString() + QLatin1Char(':') + q.field(1).asString();
        return out;
    }
};

TEST_F(PszVizsgalat, HarmWordsGiveTheirLevelsByExactMatch)
{
    // Two words for each of the five levels. The last three rows are near misses: a capital
    // letter, a trailing space and an empty text must all give no level.
    const std::vector<std::pair<QString, QString>> words = {
        {QStringLiteral("nincs ártalom"), QStringLiteral("Kis (triviális)")},
        {QStringLiteral("nem befolyásoló tényező"), QStringLiteral("Kis (triviális)")},
        {QStringLiteral("kisebb ártalom"), QStringLiteral("Elviselhető")},
        {QStringLiteral("enyhén befolyásoló tényező"), QStringLiteral("Elviselhető")},
        {QStringLiteral("időnként előforduló ártalom"), QStringLiteral("Mérsékelt")},
        {QStringLiteral("bizonytalan hatás"), QStringLiteral("Mérsékelt")},
        {QStringLiteral("jelentős ártalom"), QStringLiteral("Lényeges")},
        {QStringLiteral("gyakori behatás"), QStringLiteral("Lényeges")},
        {QStringLiteral("súlyos ártalom"), QStringLiteral("Elfogadhatatlan")},
        {QStringLiteral("maradandó hatás"), QStringLiteral("Elfogadhatatlan")},
        {QStringLiteral("Gyakori behatás"), QString()},
        {QStringLiteral("gyakori behatás "), QString()},
        {QString(), QString()},
    };
    // Collects the words that have a level, in table order, so the check after the loop also fixes
    // the order in which the form offers them.
    QStringList inOrder;
    for (const auto& [word, level] : words) {
        EXPECT_EQ(TFormKockazat_PszVizsgalat::HarmLevel(word), level) << word.toStdString();
        if (!level.isEmpty())
            inOrder << word;
    }
    EXPECT_EQ(TFormKockazat_PszVizsgalat::HarmWords(), inOrder);

    // On the form: a harm word sets the level, a typed text leaves it.
    const qint64 e = addExamination(QStringLiteral("Vizsgálat"));
    addPoints(Points, e, {QStringLiteral("1"), QStringLiteral("1.1")});
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    // F9 switches to the points page, where the grid and the answer controls used below are found.
    QTest::keyClick(f, Qt::Key_F9);
    ASSERT_EQ(f->PageControl->currentIndex(), 1);
    db::Query& p = f->ZQueryKockazat_PszElemzesPont;
    // Enter answers a question only.
    ASSERT_TRUE(p.locate(QStringLiteral("ertek"), QStringLiteral("1"), db::LocateMode::Exact));
    f->DBGridPont->setFocus();
    // Point 1 has a child and is therefore a heading, so Enter must not open it for editing, and
    // the tick box is not offered.
    QTest::keyClick(f->DBGridPont, Qt::Key_Return);
    EXPECT_FALSE(p.isEditing());
    EXPECT_FALSE(f->DBCheckBoxMegallapitas->isVisibleTo(f));
    ASSERT_TRUE(p.locate(QStringLiteral("ertek"), QStringLiteral("1.1"), db::LocateMode::Exact));
    f->DBGridPont->setFocus();
    QTest::keyClick(f->DBGridPont, Qt::Key_Return);
    ASSERT_EQ(p.state(), db::State::Edit);
    EXPECT_TRUE(f->DBCheckBoxMegallapitas->isVisibleTo(f));
    // The harm box shows up only after the point has been ticked. isVisibleTo asks whether the
    // control would be shown along with the form, so it does not depend on the window really being
    // on screen.
    EXPECT_FALSE(f->GroupBoxArtalom->isVisibleTo(f));
    f->DBCheckBoxMegallapitas->click();
    EXPECT_TRUE(f->GroupBoxArtalom->isVisibleTo(f));
    // Typed into the inner line edit, which changes the text shown but not yet the field; that is
    // why the level is still empty in the next check.
    psztest::type(f->DBComboBox1->lineEdit(), QStringLiteral("gyakori behatás"));
    // The level follows the word once it is stored (Enter, leaving the box, F2).
    EXPECT_EQ(p.fieldByName(QStringLiteral("kockazat")).asString(), QString());
    QTest::keyClick(f->DBComboBox1, Qt::Key_Return);
    EXPECT_EQ(p.fieldByName(QStringLiteral("artalom")).asString(), QStringLiteral("gyakori behatás"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("kockazat")).asString(), QStringLiteral("Lényeges"));
    // The capital G matches no harm word. The text is still stored as typed, and the level from
    // the earlier word must stay rather than be cleared.
    f->DBComboBox1->setFocus();
    f->DBComboBox1->lineEdit()->selectAll();
    psztest::type(f->DBComboBox1->lineEdit(), QStringLiteral("Gyakori behatás"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("kockazat")).asString(), QStringLiteral("Lényeges"));
    QTest::keyClick(f, Qt::Key_F2);
    EXPECT_FALSE(p.isEditing());
    // Joined in one query: in SQL, a null on either side makes the whole expression null, so a
    // missing word or level fails the check too.
    EXPECT_EQ(value(QStringLiteral("select artalom || '/' || kockazat from kockazat_pszelemzespont where ertek = '1.1'")).toString(),
              QStringLiteral("Gyakori behatás/Lényeges"));
}

// The window behind the level's button explains the levels the form gives
// and the report prints: each with its harm words and its closing text.
TEST_F(PszVizsgalat, TheLevelWindowExplainsTheFiveLevels)
{
    const core::ReferenceText& help = core::referenceTexts().at(7);
    // Going through QTextDocument drops the markup, and simplified() folds runs of white space.
    // Line breaks in the page therefore do not hide a match, and the closing texts below are
    // folded in the same way.
    QTextDocument doc;
    doc.setHtml(help.body);
    const QString shown = doc.toPlainText().simplified();
    for (const auto& level : TFormKockazat_PszVizsgalat::Levels()) {
        SCOPED_TRACE(level.level.toStdString());
        EXPECT_TRUE(shown.contains(level.level));
        // Case is ignored for the harm words only, so the window may begin them with a capital;
        // the level names must match exactly.
        for (const QString& word : level.harmWords)
            EXPECT_TRUE(shown.contains(word, Qt::CaseInsensitive)) << word.toStdString();
        EXPECT_TRUE(shown.contains(level.closing.simplified()));
    }
    // No scale the program does not use.
    EXPECT_FALSE(shown.contains(QStringLiteral("Valószínűség")));
}

TEST_F(PszVizsgalat, AHarmWordChosenOnABrowsedPointStoresItsLevelWithIt)
{
    const qint64 e = addExamination(QStringLiteral("Vizsgálat"));
    addPoints(Points, e, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.2")});
    // 1.2 starts out with an answer and 1.1 is merely ticked, so the loop covers both replacing a
    // word and choosing the first one.
    finding(e, QStringLiteral("1.2"), QStringLiteral("nincs ártalom"));
    conn().exec(QStringLiteral("update kockazat_pszelemzespont set megallapitas = true where ertek = '1.1'"));
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    // The popup and its mouse click need an active window, so the test waits for that and stops
    // here if it does not come.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_F9);
    db::Query& p = f->ZQueryKockazat_PszElemzesPont;
    // Point, word chosen from the list, the level stored with it.
    const struct {
        const char* point;
        const char* word;
        const char* level;
    } cases[] = {{"1.1", "súlyos ártalom", "Elfogadhatatlan"}, {"1.2", "gyakori behatás", "Lényeges"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        ASSERT_TRUE(p.locate(QStringLiteral("ertek"), QLatin1String(c.point), db::LocateMode::Exact));
        // The point must only be browsed at this stage. Choosing from the list has to open the
        // edit by itself, with no Enter beforehand.
        ASSERT_EQ(p.state(), db::State::Browse);
        ASSERT_TRUE(f->GroupBoxArtalom->isVisibleTo(f));
        QComboBox* combo = f->DBComboBox1;
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(view->isVisible());
        // QComboBox ignores a mouse release that follows too soon after its popup opens, using the
        // double-click interval as the limit. A click without this wait could be swallowed and
        // choose nothing.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const int row = combo->findText(QString::fromUtf8(c.word));
        // A real click on the row, at its centre in viewport coordinates. Setting the index from
        // code would not take the path a user takes, and that path is what must open the edit.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        EXPECT_EQ(p.state(), db::State::Edit);
        // The level is visible before anything has been saved; the query after F2 then shows that
        // it was stored along with the word.
        EXPECT_EQ(f->DBTextKockazat->text(), QString::fromUtf8(c.level));
        QTest::keyClick(f, Qt::Key_F2);
        EXPECT_FALSE(p.isEditing());
        EXPECT_EQ(value(QStringLiteral("select artalom || '/' || kockazat from kockazat_pszelemzespont where ertek = $1"),
                        {QLatin1String(c.point)}).toString(),
                  QString::fromUtf8(c.word) + QLatin1Char('/') + QString::fromUtf8(c.level));
    }
}

TEST_F(PszVizsgalat, MarkingSetsEveryPointHeadingsIncluded)
{
    const qint64 e = addExamination(QStringLiteral("Vizsgálat"));
    addPoints(Points, e, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("2")});
    // A second examination whose point must stay untouched, to show that marking keeps to the
    // current one.
    const qint64 other = addExamination(QStringLiteral("Másik"));
    addPoints(Points, other, {QStringLiteral("1")});
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ZQueryKockazat_PszElemzes.locate(QStringLiteral("kockazat_pszelemzes_kod"), e, db::LocateMode::Exact));
    // Lists the ticks in point order. string_agg skips nulls, so an unanswered point is turned
    // into "-"; without that it would vanish from the list instead of showing as unanswered.
    auto marked = [this](qint64 key) {
        return value(QStringLiteral("select string_agg(coalesce(megallapitas::text, '-'), ',' order by sorszamszov) "
                                    "from kockazat_pszelemzespont where kockazat_pszelemzespont_tkod = $1"),
                     {key})
            .toString();
    };
    f->SpeedButton4->click();
    EXPECT_EQ(marked(e), QStringLiteral("true,true,true"));
    EXPECT_EQ(marked(other), QStringLiteral("-"));
    // Marking reloads the points, and the list has to end up on the first one.
    EXPECT_EQ(f->ZQueryKockazat_PszElemzesPont.recNo(), 1);
    f->SpeedButton6->click();
    EXPECT_EQ(marked(e), QStringLiteral("false,false,false"));
}

TEST_F(PszVizsgalat, ExaminationsAreNumberedByKeyWithinTheirSite)
{
    // The names run C, A, B while the keys rise, so numbering by name would give a different
    // result. The gaps between the keys show that the number is a position and not the key itself.
    addExamination(QStringLiteral("C"), 5);
    addExamination(QStringLiteral("A"), 9);
    addExamination(QStringLiteral("B"), 12);
    const qint64 otherSite = value(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Raktár') "
                                                  "returning telephely_kod"),
                                   {partner})
                                 .toLongLong();
    // Key 7 lies between 5 and 9 but belongs to another site. If sites were mixed, it would take
    // number 2 and push the others back.
    const qint64 elsewhere = addExamination(QStringLiteral("Máshol"), 7, partner, otherSite);
    // The keys above were given by hand, so the sequence knows nothing of them. Moving it to 100
    // makes the next drawn key 101 and keeps the bulk insert below from running into key 5, 9 or
    // 12.
    value(QStringLiteral("select setval('kockazat_pszelemzes_kockazat_pszelemzes_kod_seq', 100)"));
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    // Storing a header numbers the site's examinations.
    f->ZQueryKockazat_PszElemzes.edit();
    psztest::type(f->DBEditNev, QStringLiteral("2"));
    QTest::keyClick(f, Qt::Key_F2);
    // Only one header was stored, yet all three examinations of the site have their numbers.
    EXPECT_EQ(sortedNumbers(), (QStringList{QStringLiteral("5:1"), QStringLiteral("9:2"), QStringLiteral("12:3")}));
    // The other site's examination has not been stored through the form, so it still has no
    // number.
    EXPECT_TRUE(value(QStringLiteral("select sorszam from kockazat_pszelemzes where kockazat_pszelemzes_kod = $1"), {elsewhere})
                    .isNull());
    // Deleting the second renumbers the third.
    ASSERT_TRUE(f->ZQueryKockazat_PszElemzes.locate(QStringLiteral("kockazat_pszelemzes_kod"), 9, db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    EXPECT_EQ(sortedNumbers(), (QStringList{QStringLiteral("5:1"), QStringLiteral("12:2")}));
    // Sorted by number on a title click.
    f->SortBy(QStringLiteral("sorszam"));
    f->ZQueryKockazat_PszElemzes.first();
    EXPECT_EQ(f->ZQueryKockazat_PszElemzes.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("C"));
    EXPECT_EQ(f->DBGridTorzs->gridModel()->boldTitles, QStringList{QStringLiteral("sorszam")});

    // Every examination is numbered, not only the page shown.
    for (int i = 0; i < 59; ++i)
        addExamination(QStringLiteral("Tömeges %1").arg(i, 2, 10, QLatin1Char('0')));
    // Two examinations are left from above and 59 are new, 61 in all, while the list loads 50. The
    // one deleted next leaves 60, ten more than the list shows.
    f->List.RefreshList(true);
    ASSERT_EQ(f->ZQueryKockazat_PszElemzes.recordCount(), 50);
    f->ZQueryKockazat_PszElemzes.last();
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    const QStringList numbers = sortedNumbers();
    ASSERT_EQ(numbers.size(), 60);
    // The list is in key order, so the numbers must run from 1 to 60 without a gap or a repeat.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(numbers[i].section(QLatin1Char(':'), 1), QString::number(i + 1));
}

TEST_F(PszVizsgalat, ANewExaminationIsACopyOfASample)
{
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    // No sample: nothing is made.
    script.clear();
    // With no sample in the database the form must answer with a message instead of opening an
    // empty picker.
    QTest::keyClick(f->DBGridTorzs, Qt::Key_Insert);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincsen felvéve mintajegyzőkönyv!")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszelemzes")).toInt(), 0);

    const qint64 sample = addSample(QStringLiteral("Irodai minta"));
    addPoints(QStringLiteral("kockazat_pszmintapont"), sample, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("2")});
    // The picker cancelled: nothing is made.
    pickNext(QStringLiteral("nev"), QVariant(), QStringLiteral("Kockázatelemzési minta kiválasztása"));
    QTest::keyClick(f->DBGridTorzs, Qt::Key_Insert);
    // Checked in the table as well as in the form: a cancelled picker may leave neither a stored
    // row nor an open edit.
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszelemzes")).toInt(), 0);
    EXPECT_FALSE(f->ZQueryKockazat_PszElemzes.isEditing());

    pickNext(QStringLiteral("nev"), QStringLiteral("Irodai minta"), QStringLiteral("Kockázatelemzési minta kiválasztása"));
    QTest::keyClick(f->DBGridTorzs, Qt::Key_Insert);
    db::Query& q = f->ZQueryKockazat_PszElemzes;
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.state(), db::State::Edit);   // the header is filled in next
    // The key is needed to find the copied points. They are already in the table at this stage,
    // though the header is still being edited.
    const qint64 e = q.fieldByName(QStringLiteral("kockazat_pszelemzes_kod")).asInteger();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Irodai minta"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Budapest"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("sorszam")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_pszelemzes_pkod")).asInteger(), partner);
    // The two trees are read from different tables, so numbers, texts, depths, sort keys and leaf
    // marks must all have been carried over.
    EXPECT_EQ(tree(Points, e), tree(QStringLiteral("kockazat_pszmintapont"), sample));
    // A fresh examination starts unanswered, with null rather than false. bool_and over no rows is
    // null and reads as false, so the check also fails if no points were copied.
    EXPECT_TRUE(value(QStringLiteral("select bool_and(megallapitas is null) from kockazat_pszelemzespont")).toBool());
    f->DBEditNev->selectAll();
    psztest::type(f->DBEditNev, QStringLiteral("Irodai felmérés"));
    QTest::keyClick(f, Qt::Key_F2);
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(value(QStringLiteral("select nev from kockazat_pszelemzes where kockazat_pszelemzes_kod = $1"), {e}).toString(),
              QStringLiteral("Irodai felmérés"));

    // A point copy that the database refuses leaves no examination behind.
    conn().executeScript(QStringLiteral(
        "create or replace function psz_refuse_fn() returns trigger language plpgsql as $$ begin "
        "raise exception 'teszt: pont'; end $$;"
        "create trigger psz_refuse before insert on kockazat_pszelemzespont for each row execute function psz_refuse_fn();"));
    script.clear();
    pickNext(QStringLiteral("nev"), QStringLiteral("Irodai minta"), QStringLiteral("Kockázatelemzési minta kiválasztása"));
    QTest::keyClick(f->DBGridTorzs, Qt::Key_Insert);
    // One message for one failure; its wording is left open because it may carry the database's
    // own text.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszelemzes")).toInt(), 1);
    EXPECT_FALSE(q.isEditing());
}

TEST_F(PszVizsgalat, CopyOfAnotherEmployersExamination)
{
    // Employer, site and employee all differ from the fixture's, so a value wrongly taken over
    // from the source shows up in the checks below.
    const qint64 otherPartner = value(QStringLiteral("insert into partner (nev) values ('Más Zrt.') returning partner_kod")).toLongLong();
    const qint64 otherSite = value(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Gyár') "
                                                  "returning telephely_kod"),
                                   {otherPartner})
                                 .toLongLong();
    const qint64 worker = value(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev) values ($1, $2, 'Kovács Anna') "
                                               "returning dolgozo_kod"),
                                {otherPartner, otherSite})
                              .toLongLong();
    const qint64 source = addExamination(QStringLiteral("Gyári felmérés"), 0, otherPartner, otherSite);
    // Both the link to the employee and the name as text are set, because the end of the test
    // shows that they live separately.
    conn().exec(QStringLiteral("update kockazat_pszelemzes set kockazat_pszelemzes_dkod = $2, dolgozonev = 'Kovács Anna', "
                               "javaslat = 'Pihenőidő', printdolgozo = true where kockazat_pszelemzes_kod = $1"),
                {source, worker});
    addPoints(Points, source, {QStringLiteral("1"), QStringLiteral("1.1")});
    finding(source, QStringLiteral("1.1"), QStringLiteral("bizonytalan hatás"));

    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    script.clear();
    pickNext(QStringLiteral("kockazat_pszelemzes_kod"), source, QStringLiteral("Pszichoszociális felmérő kiválasztása"));
    f->SpeedButton1->click();
    db::Query& q = f->ZQueryKockazat_PszElemzes;
    // One record: the copy. The source belongs to another employer's site and is not listed here.
    ASSERT_EQ(q.recordCount(), 1);
    const qint64 copy = q.fieldByName(QStringLiteral("kockazat_pszelemzes_kod")).asInteger();
    EXPECT_NE(copy, source);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Gyári felmérés - Duplikálva"));
    // Employer and site come from where the user is working, not from the source. The employee,
    // the proposal and the other contents are taken over as they were.
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_pszelemzes_pkod")).asInteger(), partner);
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_pszelemzes_tkod")).asInteger(), site);
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_pszelemzes_dkod")).asInteger(), worker);
    EXPECT_EQ(q.fieldByName(QStringLiteral("javaslat")).asString(), QStringLiteral("Pihenőidő"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("sorszam")).asInteger(), 1);
    EXPECT_EQ(tree(Points, copy), tree(Points, source));
    // Unlike an examination made from a sample, this copy keeps the answers. A null in any of the
    // three columns would empty the joined text.
    EXPECT_EQ(value(QStringLiteral("select artalom || '/' || kockazat || '/' || megallapitas from kockazat_pszelemzespont "
                                   "where kockazat_pszelemzespont_tkod = $1 and ertek = '1.1'"),
                    {copy})
                  .toString(),
              QStringLiteral("bizonytalan hatás/Mérsékelt/true"));

    // The employee's name stays when the employee is deleted.
    conn().exec(QStringLiteral("delete from dolgozo where dolgozo_kod = $1"), {worker});
    // Deleting the employee empties the link in the copy, while the name is a plain text column of
    // the examination and is not affected.
    EXPECT_TRUE(value(QStringLiteral("select kockazat_pszelemzes_dkod from kockazat_pszelemzes where kockazat_pszelemzes_kod = $1"),
                      {copy})
                    .isNull());
    EXPECT_EQ(value(QStringLiteral("select dolgozonev from kockazat_pszelemzes where kockazat_pszelemzes_kod = $1"), {copy})
                  .toString(),
              QStringLiteral("Kovács Anna"));
}

TEST_F(PszVizsgalat, EmployeePickerFillsNameAndLink)
{
    const qint64 worker = value(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev) values ($1, $2, 'Szabó Péter') "
                                               "returning dolgozo_kod"),
                                {partner, site})
                              .toLongLong();
    const qint64 e = addExamination(QStringLiteral("Vizsgálat"));
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    pickNext(QStringLiteral("nev"), QStringLiteral("Szabó Péter"), QStringLiteral("Vizsgálati minták"));
    f->SpeedButtonDolgozo->click();
    // The choice is saved at once: no edit is left open, and the row below is read without
    // pressing F2.
    EXPECT_FALSE(f->ZQueryKockazat_PszElemzes.isEditing());
    // Link and name are read together, so a name stored without its key, or the reverse, gives
    // null and fails.
    EXPECT_EQ(value(QStringLiteral("select kockazat_pszelemzes_dkod || ' ' || dolgozonev from kockazat_pszelemzes "
                                   "where kockazat_pszelemzes_kod = $1"),
                    {e})
                  .toString(),
              QStringLiteral("%1 Szabó Péter").arg(worker));
}

// The report's parts by their marks: the texts that show which parts printed.
struct Printed {
    // Each flag says whether a text typical of that part was found, so it shows that the part
    // printed and not that its content is right.
    bool title, generalText, levelTable, pointsTitle, heading, proposal;
    QStringList sections;   // level headings printed
};

QString printedText(const report::Document& doc)
{
    // Line breaks become spaces so that a phrase wrapped over two lines is still found by a plain
    // search.
    QStringList all;
    for (int i = 0; i < doc.pageCount(); ++i)
        all << doc.pageText(i);
    return all.join(QLatin1Char('\n')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

Printed printed(const report::Document& doc)
{
    // The braces set the flags to false before they are filled in.
    Printed p{};
    const QString text = printedText(doc);
    p.title = text.contains(QStringLiteral("(Munkaanyag, belső használatra)"));
    p.generalText = text.contains(QStringLiteral("A pszichoszociális kockázatok értékeléséről"));
    p.levelTable = text.contains(QStringLiteral("Kockázati szintek meghatározása"));
    p.pointsTitle = text.contains(QStringLiteral("Kockázatértékelés vizsgálati pontjai"));
    // A search in the whole text would also hit the points title, which starts with the same word,
    // so this heading is looked up among the document's items.
    p.heading = !doc.find(QStringLiteral("Kockázatértékelés")).empty();
    p.proposal = text.contains(QStringLiteral("P. H."));
    // The sections come out in the order of Levels(), whatever their order on paper, so the tests
    // compare against that order.
    for (const risk::PszLevel& level : TFormKockazat_PszVizsgalat::Levels())
        if (text.contains(level.heading))
            p.sections << level.level;
    return p;
}

TEST_F(PszVizsgalat, TheReportPrintsWhatApplies)
{
    const qint64 e = addExamination(QStringLiteral("Irodai felmérés"));
    // The proposal is RTF inside an SQL literal: the doubled quote becomes one, leaving the escape
    // \'f5, which the reader has to turn into ő. "pihen", "id" and two such escapes should thus
    // print as "pihenőidő", checked further down.
    conn().exec(QStringLiteral("update kockazat_pszelemzes set dolgozonev = 'Kiss Éva', vegeztemv = 'Tóth Tamás', "
                               "beosztasmv = 'munkavédelmi szakember', sorszam = 4, "
                               "javaslat = '{\\rtf1 {\\b Rendszeres} pihen\\''f5id\\''f5}' "
                               "where kockazat_pszelemzes_kod = $1"),
                {e});
    addPoints(Points, e, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("2"),
                          QStringLiteral("2.1")});
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    db::Query& q = f->ZQueryKockazat_PszElemzes;
    // Changes one column in the database and reloads the list, since the form would otherwise go
    // on with the row it has already read. The column name is put into the statement with arg,
    // while key and value are bound.
    auto set = [&](const char* field, const QVariant& v) {
        conn().exec(QStringLiteral("update kockazat_pszelemzes set %1 = $2 where kockazat_pszelemzes_kod = $1").arg(QLatin1String(field)),
                    {e, v});
        f->List.RefreshList(false);
    };

    // No finding yet: no point line and no level section.
    report::Document doc = f->PrepareDocument();
    Printed p = printed(doc);
    EXPECT_TRUE(p.title && p.generalText && p.levelTable && p.pointsTitle && p.heading && p.proposal);
    // All points are still unanswered, so the fixed parts print while the parts that depend on
    // findings stay out.
    EXPECT_TRUE(p.sections.isEmpty());
    EXPECT_TRUE(doc.find(QStringLiteral("1.1.  P1.1")).empty());
    EXPECT_TRUE(doc.find(QStringLiteral("Kiss Éva")).empty());   // printdolgozo false

    // Findings at "Mérsékelt" only; a marked heading prints bold and is listed in its level.
    finding(e, QStringLiteral("1.1"), QStringLiteral("bizonytalan hatás"));
    // Point 2 is a heading, marked on purpose. Its word differs from that of 1.1 but has the same
    // level, so the two findings must share one section.
    finding(e, QStringLiteral("2"), QStringLiteral("időnként előforduló ártalom"));
    // Sets an explicit "no" where the others are null, to show that an unticked point is left out
    // just like an unanswered one.
    conn().exec(QStringLiteral("update kockazat_pszelemzespont set megallapitas = false where ertek = '1.2'"));
    set("printdolgozo", true);
    doc = f->PrepareDocument();
    p = printed(doc);
    EXPECT_EQ(p.sections, QStringList{QStringLiteral("Mérsékelt")});
    // Found exactly once, so a marked heading is not printed both as a heading and as a question.
    // It is bold because it has a child; 1.1 has none and is not.
    const auto heading = doc.find(QStringLiteral("2.  P2"));
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_TRUE(heading[0].item->font.bold());
    const auto question = doc.find(QStringLiteral("1.1.  P1.1"));
    ASSERT_EQ(question.size(), 1u);
    EXPECT_FALSE(question[0].item->font.bold());
    EXPECT_TRUE(doc.find(QStringLiteral("1.2.  P1.2")).empty());   // unticked
    // The 4 is the examination's sorszam set above, not its key.
    EXPECT_EQ(doc.find(QStringLiteral("Pszichoszociális kockázatértékelés - 4. Irodai felmérés")).size(), 1u);
    EXPECT_FALSE(doc.find(QStringLiteral("Kiss Éva")).empty());
    // The section lists its findings, the heading included, with the level's closing text.
    EXPECT_FALSE(doc.find(QStringLiteral("P2")).empty());
    EXPECT_FALSE(doc.find(QStringLiteral("P1.1")).empty());
    // Index 2 is the third level, "Mérsékelt". The first 40 characters are enough to recognise its
    // closing text.
    EXPECT_TRUE(printedText(doc).contains(risk::TFormKockazat_PszVizsgalat::Levels()[2].closing.left(40)));
    // Both assessors sign; the proposal prints as rich text.
    EXPECT_FALSE(doc.find(QStringLiteral("Tóth Tamás")).empty());
    EXPECT_FALSE(doc.find(QStringLiteral("Dr. Orvos Olga")).empty());
    EXPECT_FALSE(doc.find(QStringLiteral("Kelt: Budapest, 2026. 03. 05.")).empty());
    // The kind of the item is checked as well as its text: the proposal must reach the page as
    // rich text, and its RTF escapes must have been read as letters.
    bool proposal = false;
    for (const report::Page& page : doc.pages)
        for (const report::Item& item : page.items)
            proposal = proposal || (item.kind == report::ItemKind::RichText && item.text.contains(QStringLiteral("Rendszeres pihenőidő")));
    EXPECT_TRUE(proposal);
    // Paper: parts 1 to 4 on A4, the rest on the printer's paper.
    EXPECT_EQ(doc.pages.front().size, QSizeF(210, 297));

    // printszoveg leaves out the general text and the table; no assessor: only the doctor signs.
    set("printszoveg", true);
    set("vegeztemv", QString());
    doc = f->PrepareDocument();
    p = printed(doc);
    EXPECT_FALSE(p.generalText);
    EXPECT_FALSE(p.levelTable);
    // beosztasmv is still filled in; only the name in vegeztemv was emptied. The post must
    // disappear with the name, so it is the name that decides whether the second signature prints.
    EXPECT_EQ(doc.pages.back().find(QStringLiteral("munkavédelmi szakember")), nullptr);
    // One dotted line means one signature, the doctor's.
    EXPECT_EQ(doc.find(QStringLiteral("......................................")).size(), 1u);
    EXPECT_TRUE(q.isActive());
}

TEST_F(PszVizsgalat, AMissingGeneralTextStopsThePrintout)
{
    const qint64 e = addExamination(QStringLiteral("Vizsgálat"));
    Q_UNUSED(e);
    TFormKockazat_PszVizsgalat* f = open();
    ASSERT_TRUE(f);
    // A path that does not exist replaces the installed text for this form only.
    f->GeneralTextFile = QStringLiteral("/nincs/ilyen/psz.rtf");
    int previews = 0;
    // Counts the dialogs opened by F5. It has to stay at zero, as the printout must stop before a
    // preview appears.
    otherModal = [&](QDialog*) { ++previews; return 0; };
    script.clear();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nem található az általános szöveg fájlja: /nincs/ilyen/psz.rtf")});
    EXPECT_EQ(previews, 0);
    // Called directly, PrepareDocument throws; by way of F5 the same failure reaches the user as
    // the message checked above.
    EXPECT_THROW(f->PrepareDocument(), report::Error);

    // The installed text is RTF that the reader shows.
    f->GeneralTextFile.clear();
    // With the override emptied, GeneralTextPath goes back to the installed file. Reading that
    // file here catches one that is absent or that the reader cannot convert.
    QString html;
    ASSERT_TRUE(office::RtfReader::fileToHtml(f->GeneralTextPath(), &html));
    EXPECT_TRUE(html.contains(QStringLiteral("értékeléséről")));
}

} // namespace
