/*
 * Plays a user editing samples and their numbered point trees, then compares the rows left in the
 * database with trees written out by hand. Samples and points are seeded through the base fixture
 * before the form opens; the tests then locate a record, send keys or clicks, and read back the
 * stored tree, the messages or the printed page. Answers to questions are queued before the key
 * that raises them. One test leaves the form aside and calls the locking and numbering functions
 * on two connections of its own.
 */
#include "psz_fixture.h"

#include "platform/db/connection.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/psz_print.h"
#include "risk/pszminta.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QThread>
#include <thread>

namespace {

using risk::TFormKockazat_PszMinta;

const QString Points = QStringLiteral("kockazat_pszmintapont");

// The helpers return void because ASSERT_ macros need that. A failed ASSERT_ leaves only the
// helper, so the calling test runs on with whatever record was current; look at the first failure
// reported, as later ones may just follow from it.
class PszMinta : public psztest::PszTest {
protected:
    TFormKockazat_PszMinta* open()
    {
        return showForm<TFormKockazat_PszMinta>(QStringLiteral("TFormKockazat_PszMinta"));
    }
    void select(TFormKockazat_PszMinta* f, qint64 sample)
    {
        ASSERT_TRUE(f->ZQueryKockazat_PszMinta.locate(QStringLiteral("kockazat_pszminta_kod"), sample, db::LocateMode::Exact));
    }
    // A new point under the point numbered `under` ("": the list's current
    // point), as the user adds it: Insert, "Fő pont" when asked, the text, F2.
    void insertPoint(TFormKockazat_PszMinta* f, const QString& under, bool topLevel, const QString& text = QStringLiteral("Új"))
    {
        // The parent is found by its number before the page is switched, because Insert works from
        // the list's current record. With an empty `under` nothing is located, which is how the
        // first point of an empty sample is added.
        db::Query& p = f->ZQueryKockazat_PszMintaPont;
        if (!under.isEmpty())
            ASSERT_TRUE(p.locate(QStringLiteral("ertek"), under, db::LocateMode::Exact)) << under.toStdString();
        f->PageControl->setCurrentIndex(1);
        QTest::keyClick(f->DBGridPont, Qt::Key_Insert);
        // A refusal shows as the query not entering the Insert state. No expectation fails here,
        // so a caller that counts on the insert must check the tree or the messages itself.
        if (p.state() != db::State::Insert)
            return;   // refused
        // The button that turns the new point into a top-level one may be used only while the
        // insert is open; it has to be disabled again once F2 has ended it.
        EXPECT_TRUE(f->SpeedButtonDeep->isEnabled());
        if (topLevel)
            f->SpeedButtonDeep->click();
        psztest::type(f->DBEditSzoveg, text);
        QTest::keyClick(f, Qt::Key_F2);
        // This also holds when the database rejects the point: the form must leave the insert in
        // either case, and the failed store test relies on that.
        EXPECT_FALSE(p.isEditing());
        EXPECT_FALSE(f->SpeedButtonDeep->isEnabled());
    }
    void deletePoint(TFormKockazat_PszMinta* f, const QString& number)
    {
        ASSERT_TRUE(f->ZQueryKockazat_PszMintaPont.locate(QStringLiteral("ertek"), number, db::LocateMode::Exact));
        // The answer has to be queued first, since keyClick delivers the key synchronously and the
        // question comes up before it returns.
        script.answerNext(ui::Dialogs::Yes);
        f->PageControl->setCurrentIndex(1);
        QTest::keyClick(f->DBGridPont, Qt::Key_Delete);
    }
    // The expected tree from "number=text" pairs: depth, sort key and the leaf mark follow from the numbers.
    static QStringList expected(const QStringList& pairs)
    {
        // The numbers are gathered in a pass of their own because the leaf test below compares a
        // point with the whole list, including pairs that come later.
        QStringList numbers;
        for (const QString& p : pairs)
            numbers << p.section(QLatin1Char('='), 0, 0);
        QStringList out;
        for (const QString& p : pairs) {
            const QString n = p.section(QLatin1Char('='), 0, 0);
            // A point is a leaf when no number starts with its own number and a dot. The dot
            // matters: without it "1" would count "10" as its child.
            bool leaf = true;
            for (const QString& other : numbers)
                leaf = leaf && !other.startsWith(n + QLatin1Char('.'));
            // For "10.12.1=P10.12.1" the depth is 3, two dots plus one. All arguments go into a
            // single arg call, so a percent sign inside a text is not substituted again. The
            // layout must match the lines that tree() returns.
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(n, p.section(QLatin1Char('='), 1), QString::number(n.count(QLatin1Char('.')) + 1),
                                                        core::PadDottedNumber(n), leaf ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // Section 3 is the padded key, after number, text and depth. Comparing the bare numbers as
        // text would put 10 before 2. The split is on spaces, so texts passed to expected() must
        // not contain one, or the key moves to another section.
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char(' '), 3, 3) < b.section(QLatin1Char(' '), 3, 3);
        });
        return out;
    }
    static QStringList same(const QStringList& numbers)
    {
        // Pairs each number with the text its seeded point carries, "3.2" giving "3.2=P3.2", for
        // points that an operation should leave where they are.
        QStringList out;
        for (const QString& n : numbers)
            out << n + QStringLiteral("=P") + n;
        return out;
    }
};

// A gapless tree: top-level points 1..10, 10.1..10.12 and 10.12.1..10.12.3.
QStringList deepTree()
{
    QStringList t;
    for (int i = 1; i <= 10; ++i)
        t << QString::number(i);
    // Two-digit parts are here on purpose: ordered as text, 10.12 would come before 10.2, so a
    // numbering that forgets the padding shows up.
    for (int i = 1; i <= 12; ++i)
        t << QStringLiteral("10.%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        t << QStringLiteral("10.12.%1").arg(i);
    return t;
}

TEST_F(PszMinta, NumberingOfInsertedAndDeletedPoints)
{
    // `at` is the number of the point that is current when the key is pressed, and an empty one
    // keeps the list's own position. `result` pairs the new number with the text, and the text
    // keeps the old number, so it tells which point ended up where.
    struct Case {
        const char* name;
        QStringList points;
        enum { Insert, InsertTop, Delete } action;
        QString at;
        QStringList result;   // number=text
    };
    // With the loop below, 3.2 has the children 3.2.1 to 3.2.4, so the next one must become 3.2.5.
    QStringList under32 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3.1"),
                           QStringLiteral("3.2")};
    for (int i = 1; i <= 4; ++i)
        under32 << QStringLiteral("3.2.%1").arg(i);
    // 1.1 is left without a child because a point with children cannot be deleted. Its twenty
    // later siblings have one each, and all move up by one: 1.2 becomes 1.1 and its child 1.2.1
    // becomes 1.1.1, with the texts P1.2 and P1.2.1 unchanged.
    QStringList wide = {QStringLiteral("1")};
    QStringList wideAfter = {QStringLiteral("1=P1")};
    for (int i = 1; i <= 21; ++i) {
        wide << QStringLiteral("1.%1").arg(i);
        if (i > 1) {
            wide << QStringLiteral("1.%1.1").arg(i);
            wideAfter << QStringLiteral("1.%1=P1.%2").arg(i - 1).arg(i) << QStringLiteral("1.%1.1=P1.%2.1").arg(i - 1).arg(i);
        }
    }
    const std::vector<Case> cases = {
        {"the first point of an empty sample", {}, Case::Insert, {}, {QStringLiteral("1=Új")}},
        {"a child of the only point", {QStringLiteral("1")}, Case::Insert, QStringLiteral("1"),
         {QStringLiteral("1=P1"), QStringLiteral("1.1=Új")}},
        {"Fő pont makes it a top-level point", {QStringLiteral("1")}, Case::InsertTop, QStringLiteral("1"),
         {QStringLiteral("1=P1"), QStringLiteral("2=Új")}},
        {"the fifth child of 3.2", under32, Case::Insert, QStringLiteral("3.2"), same(under32) << QStringLiteral("3.2.5=Új")},
        {"10.12.3 takes a child of depth 4", deepTree(), Case::Insert, QStringLiteral("10.12.3"),
         same(deepTree()) << QStringLiteral("10.12.3.1=Új")},
        {"deleting 1 moves the later subtrees up",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2.1"), QStringLiteral("2.1.1"), QStringLiteral("3")},
         Case::Delete, QStringLiteral("1"),
         {QStringLiteral("1=P2"), QStringLiteral("1.1=P2.1"), QStringLiteral("1.1.1=P2.1.1"), QStringLiteral("2=P3")}},
        {"deleting 1.1 before twenty siblings with children", wide, Case::Delete, QStringLiteral("1.1"), wideAfter},
        {"a tree with a gap takes its subtrees along",
         {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3.1"), QStringLiteral("3.1.1")}, Case::InsertTop,
         QStringLiteral("3.1.1"),
         {QStringLiteral("1=P1"), QStringLiteral("2=P3"), QStringLiteral("2.1=P3.1"), QStringLiteral("2.1.1=P3.1.1"),
          QStringLiteral("3=Új")}},
    };
    // One sample per case, all stored before the form is opened, so a single open form can walk
    // through them and a case cannot disturb another's tree.
    QVector<qint64> samples;
    for (const Case& c : cases) {
        samples << addSample(QString::fromUtf8(c.name));
        addPoints(Points, samples.back(), c.points);
    }
    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        select(f, samples[int(i)]);
        // Forgets what the previous case left behind, so the message check below speaks of this
        // case alone.
        script.clear();
        if (c.action == Case::Delete)
            deletePoint(f, c.at);
        else
            insertPoint(f, c.at, c.action == Case::InsertTop);
        // An insert must go through silently. A delete is exempt, as it asks for confirmation
        // first.
        EXPECT_TRUE(messages().isEmpty() || c.action == Case::Delete) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(tree(Points, samples[int(i)]), expected(c.result));
        // The list shows the stored tree, "X" on the leaves.
        db::Query& p = f->ZQueryKockazat_PszMintaPont;
        for (p.first(); !p.eof(); p.next())
            EXPECT_EQ(p.fieldByName(QStringLiteral("vegpont")).asString(),
                      p.fieldByName(QStringLiteral("engedely")).asString() == QLatin1String("1") ? QStringLiteral("X") : QString());
    }
}

TEST_F(PszMinta, RefusedPointsChangeNothing)
{
    // A chain that already reaches depth 4, and further down a point with 99 children: both stand
    // exactly at their limit, so one more point has to be refused.
    const qint64 deep = addSample(QStringLiteral("Mély"));
    addPoints(Points, deep, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.1.1"), QStringLiteral("1.1.1.1")});
    const qint64 full = addSample(QStringLiteral("Teli"));
    QStringList many = {QStringLiteral("1")};
    for (int i = 1; i <= 99; ++i)
        many << QStringLiteral("1.%1").arg(i);
    addPoints(Points, full, many);
    // Taken before the form touches anything and compared after the last refusal, so one
    // comparison per sample covers the whole run.
    const QStringList deepBefore = tree(Points, deep);
    const QStringList fullBefore = tree(Points, full);

    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    struct Refusal {
        const char* name;
        qint64 sample;
        QString at;
        bool remove;
        QString message;
    };
    const std::vector<Refusal> refusals = {
        {"a child of a depth-4 point", deep, QStringLiteral("1.1.1.1"), false, QStringLiteral("Csak 4-es mélységig vehet fel pontot!")},
        {"a hundredth child", full, QStringLiteral("1"), false, QStringLiteral("Egy szinten legfeljebb 99 pont vehető fel!")},
        {"deleting a point with children", deep, QStringLiteral("1.1"), true,
         QStringLiteral("A szülőponthoz tartoznak gyermek pontok, így az nem törölhető!")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        select(f, r.sample);
        script.clear();
        if (r.remove) {
            // deletePoint is not used here because it queues a Yes. Without an answer in store, a
            // question asked before the refusal would show up in the exact message list below.
            ASSERT_TRUE(f->ZQueryKockazat_PszMintaPont.locate(QStringLiteral("ertek"), r.at, db::LocateMode::Exact));
            f->PageControl->setCurrentIndex(1);
            QTest::keyClick(f->DBGridPont, Qt::Key_Delete);   // refused before the question
        } else {
            insertPoint(f, r.at, false);
        }
        // Compared as a whole list, so a second message fails the test as much as a missing one.
        EXPECT_EQ(messages(), QStringList{r.message});
        EXPECT_FALSE(f->ZQueryKockazat_PszMintaPont.isEditing());
    }
    EXPECT_EQ(tree(Points, deep), deepBefore);
    EXPECT_EQ(tree(Points, full), fullBefore);
}

TEST_F(PszMinta, AStoredPointStampsItsSampleAndAFailedStoreLeavesTheTreeAsItWas)
{
    const qint64 sample = addSample(QStringLiteral("Minta"));
    addPoints(Points, sample, {QStringLiteral("1"), QStringLiteral("2")});
    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    insertPoint(f, QStringLiteral("1"), false, QStringLiteral("Első kérdés"));
    // Only a point was stored, yet the parent sample's row must name the user who did it.
    EXPECT_EQ(value(QStringLiteral("select m_userid from kockazat_pszminta where kockazat_pszminta_kod = $1"), {sample}).toString(),
              QStringLiteral("admin"));

    // The leaf pass fails after the point was written: nothing of it stays.
    const QStringList before = tree(Points, sample);
    // The trigger lets ordinary updates pass and raises only when a leaf mark changes. Giving
    // point 2 its first child takes away 2's mark, so the store breaks after the insert. "is
    // distinct from" also catches a change from or to null, which a plain inequality would let
    // through.
    conn().executeScript(QStringLiteral(
        "create function psz_refuse_fn() returns trigger language plpgsql as $$ begin "
        "if new.engedely is distinct from old.engedely then raise exception 'teszt: levélpont'; end if; return new; end $$;"
        "create trigger psz_refuse before update on kockazat_pszmintapont for each row execute function psz_refuse_fn();"));
    script.clear();
    insertPoint(f, QStringLiteral("2"), false);
    // The trigger goes before the function, as PostgreSQL will not drop a function that a trigger
    // still depends on.
    conn().executeScript(QStringLiteral("drop trigger psz_refuse on kockazat_pszmintapont; drop function psz_refuse_fn();"));
    EXPECT_EQ(tree(Points, sample), before);
    EXPECT_FALSE(messages().isEmpty());
}

TEST_F(PszMinta, TwoWorkstationsInsertingIntoOneSampleGetDistinctNumbers)
{
    const qint64 sample = addSample(QStringLiteral("Közös"));
    addPoints(Points, sample, {QStringLiteral("1"), QStringLiteral("2")});
    // Returns with the transaction still open, so the lock on the sample is held until finish()
    // commits. The row goes in without a number; finish() supplies it.
    auto store = [sample](db::Connection& c, const QString& text, const QString& user) {
        c.startTransaction();
        risk::LockSample(c, sample);
        c.exec(QStringLiteral("insert into kockazat_pszmintapont (kockazat_pszmintapont_tkod, szoveg, melyseg) values ($1, $2, 1)"),
               {sample, text});
        return user;
    };
    auto finish = [sample](db::Connection& c, const QString& user) {
        risk::RenumberPoints(c, risk::PointTree::SamplePoints(), sample, user);
        risk::UpdateLeafFlags(c, risk::PointTree::SamplePoints(), sample, user);
        c.commit();
    };
    // Two separate sessions are needed, since a session is not held up by a lock it owns itself.
    db::Connection first, second;
    first.open(database().params());
    second.open(database().params());
    // Runs before the thread is started, so the first connection is sure to hold the lock and A is
    // sure to get number 3.
    store(first, QStringLiteral("A"), QStringLiteral("egyik"));
    // The second workstation waits for the first one's lock, then numbers after it.
    std::thread other([&] {
        store(second, QStringLiteral("B"), QStringLiteral("masik"));
        finish(second, QStringLiteral("masik"));
    });
    // Gives the other thread time to reach the lock. If it is slower than that, B is simply stored
    // after the commit and the numbers come out the same, so the pause cannot make the test fail.
    QThread::msleep(300);
    finish(first, QStringLiteral("egyik"));
    other.join();
    EXPECT_EQ(tree(Points, sample), expected({QStringLiteral("1=P1"), QStringLiteral("2=P2"), QStringLiteral("3=A"),
                                              QStringLiteral("4=B")}));
}

TEST_F(PszMinta, DuplicateAndDeleteSamples)
{
    const qint64 sample = addSample(QStringLiteral("Minta"));
    addPoints(Points, sample, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("2")});
    // 98 characters plus the 13 of " - Duplikálva" make 111, over the 100 that the name is cut to.
    // The copy should end in " -" after the 98 letters.
    const qint64 longName = addSample(QString(98, QLatin1Char('H')));
    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    select(f, sample);
    QTest::keyClick(f, Qt::Key_F4);
    EXPECT_TRUE(f->PanelDuplicate->isVisible());
    EXPECT_FALSE(f->PanelAlap->isVisible());
    f->SpeedButton10->click();
    EXPECT_FALSE(f->PanelDuplicate->isVisible());
    // The list stays on the source; the copy carries the same tree under its own key.
    EXPECT_EQ(f->ZQueryKockazat_PszMinta.fieldByName(QStringLiteral("kockazat_pszminta_kod")).asInteger(), sample);
    const qint64 copy = value(QStringLiteral("select kockazat_pszminta_kod from kockazat_pszminta where nev = 'Minta - Duplikálva'"))
                            .toLongLong();
    // A missing copy reads as 0, so this stops the test before it compares trees under a key that
    // does not exist.
    ASSERT_GT(copy, 0);
    EXPECT_EQ(tree(Points, copy), tree(Points, sample));

    select(f, longName);
    f->ShowDuplicatePanel();
    f->SpeedButton10->click();
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszminta where nev = $1"),
                    {(QString(98, QLatin1Char('H')) + QStringLiteral(" - Duplikálva")).left(100)})
                  .toInt(),
              1);

    // A sample goes with its points.
    select(f, sample);
    script.answerNext(ui::Dialogs::Yes);
    f->PageControl->setCurrentIndex(0);
    QTest::keyClick(f->DBGridTorzs, Qt::Key_Delete);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszminta where kockazat_pszminta_kod = $1"), {sample}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kockazat_pszmintapont where kockazat_pszmintapont_tkod = $1"), {sample})
                  .toInt(),
              0);
    // The copy owns its points: deleting the source must leave all three in place.
    EXPECT_EQ(tree(Points, copy).size(), 3);
}

TEST_F(PszMinta, PointListKeysAndPanels)
{
    const qint64 sample = addSample(QStringLiteral("Minta"));
    addPoints(Points, sample, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.1.1")});
    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    select(f, sample);
    EXPECT_EQ(f->PanelTorzsNev->text(), QStringLiteral("Minta"));
    QTest::keyClick(f, Qt::Key_F9);
    ASSERT_EQ(f->PageControl->currentIndex(), 1);
    db::Query& p = f->ZQueryKockazat_PszMintaPont;
    ASSERT_TRUE(p.locate(QStringLiteral("ertek"), QStringLiteral("1.1.1"), db::LocateMode::Exact));
    f->DBGridPont->setFocus();
    QTest::keyClick(f->DBGridPont, Qt::Key_Backspace);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ertek")).asString(), QStringLiteral("1.1"));
    // Two presses from 1.1: the first goes to 1, the second finds no parent and must leave the
    // list there.
    QTest::keyClick(f->DBGridPont, Qt::Key_Backspace);
    QTest::keyClick(f->DBGridPont, Qt::Key_Backspace);
    EXPECT_EQ(p.fieldByName(QStringLiteral("ertek")).asString(), QStringLiteral("1"));

    // Enter edits the text; the counter shows what is left of the 255 characters.
    QTest::keyClick(f->DBGridPont, Qt::Key_Return);
    EXPECT_EQ(p.state(), db::State::Edit);
    // Selecting first makes the typed text replace the old one, which would otherwise count
    // against the limit too.
    f->DBEditSzoveg->selectAll();
    psztest::type(f->DBEditSzoveg, QStringLiteral("Tizenkét betű"));
    // The text has 13 characters, the space included: 255 - 13 = 242.
    EXPECT_EQ(f->LabelCounter->text(), QStringLiteral("242"));
    QTest::keyClick(f, Qt::Key_F2);
    EXPECT_EQ(value(QStringLiteral("select szoveg from kockazat_pszmintapont where ertek = '1' and kockazat_pszmintapont_tkod = $1"),
                    {sample})
                  .toString(),
              QStringLiteral("Tizenkét betű"));

    // Rows are painted by depth.
    EXPECT_EQ(risk::DepthColor(1), QColor(0xF1, 0x97, 0x3D));
    EXPECT_EQ(risk::DepthColor(4), QColor(0xF9, 0xE8, 0xC5));

    // No points page without samples.
    conn().exec(QStringLiteral("delete from kockazat_pszminta"));
    // The rows were deleted behind the form's back, so the list has to be reloaded before the form
    // can know that it is empty.
    f->List.RefreshList(false);
    f->PageControl->setCurrentIndex(1);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
}

TEST_F(PszMinta, TheSampleSheet)
{
    const qint64 sample = addSample(QStringLiteral("Irodai munka"));
    addPoints(Points, sample, {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.1.1"), QStringLiteral("2")});
    TFormKockazat_PszMinta* f = open();
    ASSERT_TRUE(f);
    select(f, sample);
    const report::Document doc = f->PrepareDocument();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];
    EXPECT_NE(page.find(QStringLiteral("%1. Irodai munka").arg(sample)), nullptr);
    for (const char* text : {"Felmérő adatlap", "Vizsgált cég neve:", "Felmérés időpontja:", "Kockázatok azonosítása, értékelése",
                             "Veszély azonosítása", "Súlyosság", "(10) Maradandó hatás", "(-) Nem értelmezhető",
                             "Készült: a Vardelo  rendszer alkalmazásával"})
        EXPECT_NE(page.find(QString::fromUtf8(text)), nullptr) << text;
    EXPECT_TRUE(doc.pageText(0).contains(QStringLiteral("87 § 1/H. Pszichoszociális kockázat")));
    // Each line has its own point's number, indent and weight.
    struct Line {
        QString text;
        int depth;
        bool bold;
    };
    // Weight follows from having children, not from depth: 1 and 1.1 are bold, while 2 is a
    // top-level point without children and prints in normal weight.
    for (const Line& l : {Line{QStringLiteral("1.  P1"), 1, true}, Line{QStringLiteral("1.1.  P1.1"), 2, true},
                          Line{QStringLiteral("1.1.1.  P1.1.1"), 3, false}, Line{QStringLiteral("2.  P2"), 1, false}}) {
        const report::Item* item = page.find(l.text);
        ASSERT_NE(item, nullptr) << l.text.toStdString();
        // The indent is added to a left edge of 10; the tolerance only absorbs floating-point
        // rounding.
        EXPECT_NEAR(item->rect.left(), 10 + risk::PointIndent(l.depth), 0.01) << l.text.toStdString();
        EXPECT_EQ(item->font.bold(), l.bold) << l.text.toStdString();
    }
}

} // namespace
