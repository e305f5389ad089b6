/*
 * Checks the driver fitness form from its plain rules up to its printed documents. The rule tests
 * call static functions with tables of inputs, so they need neither a form nor a database. The
 * form tests share one fixture: it writes visits, opens the form and drives it through buttons,
 * keys and dataset fields. They then compare the edited row with the database, because a value
 * typed into a row reaches the table with the post and not before. Printing is checked on prepared
 * report documents and on previews that a recorder collects.
 */
#include "exam_fixture.h"
#include "examinations/dolgozo_gepalk.h"
#include "core/helpwin.h"
#include "core/printpanel.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>

namespace {

using examinations::TFormDolgozo_GepAlk;
using examinations::ValidityTrigger;
namespace sleeptest = examinations::sleeptest;

// Age picks the number of years and the birth date merely aligns the result, which is why a row
// can pair age -1 with a real birth date. The ages sit on both sides of each limit: 39/40, 44/45,
// 49/50, 59/60 and 69/70.
TEST(GepAlkRules, ValidityByTriggerGroupAndAge)
{
    // The trigger selects one of two tables. For group 1 at age 40 AutomaticFill gives ten years
    // and Change five; for group 2 at 45 they give five and three. From 60 on the two agree.
    const auto A = ValidityTrigger::AutomaticFill, C = ValidityTrigger::Change;
    const QString g1 = QStringLiteral("1. csoportú"), g2 = QStringLiteral("2. csoportú");
    // Born 1 January: the birthday never moves E back, so the years show plainly.
    const QDate born(1950, 1, 1), kelt(2026, 1, 1);
    const struct {
        ValidityTrigger trigger;
        QString group;
        int age, years;
    } cases[] = {
        {A, g1, 39, 10}, {A, g1, 40, 10}, {A, g1, 44, 10}, {A, g1, 45, 10}, {A, g1, 49, 10}, {A, g1, 50, 5},
        {A, g1, 59, 5},  {A, g1, 60, 3},  {A, g1, 69, 3},  {A, g1, 70, 2},
        {A, g2, 39, 5},  {A, g2, 40, 5},  {A, g2, 44, 5},  {A, g2, 45, 5},  {A, g2, 49, 5},  {A, g2, 50, 5},
        {A, g2, 59, 5},  {A, g2, 60, 2},  {A, g2, 69, 2},  {A, g2, 70, 2},
        {C, g1, 39, 10}, {C, g1, 40, 5},  {C, g1, 44, 5},  {C, g1, 45, 5},  {C, g1, 49, 5},  {C, g1, 50, 5},
        {C, g1, 59, 5},  {C, g1, 60, 3},  {C, g1, 69, 3},  {C, g1, 70, 2},
        {C, g2, 39, 5},  {C, g2, 40, 5},  {C, g2, 44, 5},  {C, g2, 45, 3},  {C, g2, 49, 3},  {C, g2, 50, 3},
        {C, g2, 59, 3},  {C, g2, 60, 2},  {C, g2, 69, 2},  {C, g2, 70, 2},
        {A, {}, 30, 1},  {C, {}, 65, 1},   // empty group: one year
        {A, g1, -1, 10}, {C, g2, -1, 5},   // no birth date: the under-40 column
    };
    // With examination and birthday both on 1 January, adding the years lands on the birthday
    // itself and nothing is taken off: group 1 at 50 gives 2026 + 5, so 1 January 2031. The
    // streamed trigger, group and age name the failing row, since all rows share one source line.
    for (const auto& c : cases)
        EXPECT_EQ(TFormDolgozo_GepAlk::ValidUntil(c.trigger, QStringLiteral("alkalmas"), c.group, c.age, kelt, born),
                  QDate(2026 + c.years, 1, 1))
            << int(c.trigger) << " " << c.group.toStdString() << " " << c.age;
}

// The end date is the examination date plus the years, moved back to the last birthday on or
// before it. In the first row 2026-03-10 plus ten years is 2036-03-10; the birthday of 2036 is
// still ahead, so 2035-06-15 remains. In the third row 2031-02-03 already lies past 5 January, so
// the year stays 2031.
TEST(GepAlkRules, ValidityWorkedExamplesAndEdgeDates)
{
    const auto A = ValidityTrigger::AutomaticFill, C = ValidityTrigger::Change;
    const QString g1 = QStringLiteral("1. csoportú"), g2 = QStringLiteral("2. csoportú");
    const QString ok = QStringLiteral("alkalmas"), restricted = QStringLiteral("korlátozással alkalmas");
    // Age is passed separately, so a row need not match its dates exactly; what counts is the age
    // column it falls in. Born 1980-06-15 and examined 2026-03-10 gives 45, as that year's
    // birthday has not come yet.
    const struct {
        ValidityTrigger trigger;
        QString verdict, group;
        int age;
        QDate kelt, born, expected;
    } cases[] = {
        // the worked examples
        {A, ok, g1, 45, {2026, 3, 10}, {1980, 6, 15}, {2035, 6, 15}},
        {C, restricted, g1, 45, {2026, 3, 10}, {1980, 6, 15}, {2030, 6, 15}},
        {A, ok, g1, 56, {2026, 2, 3}, {1970, 1, 5}, {2031, 1, 5}},
        {A, ok, g2, 62, {2026, 2, 3}, {1964, 1, 5}, {2028, 1, 5}},
        // empty group: one year, aligned to the birthday
        {A, ok, {}, 45, {2026, 3, 10}, {1980, 6, 15}, {2026, 6, 15}},
        // born on 29 February, E in a common year: 28 February
        {A, ok, g1, 30, {2025, 3, 10}, {1996, 2, 29}, {2035, 2, 28}},
        {A, ok, g1, 30, {2026, 3, 10}, {1996, 2, 29}, {2036, 2, 29}},   // 2036 has one
        {A, ok, g2, 30, {2024, 2, 29}, {1996, 2, 29}, {2029, 2, 28}},
        // no birth date: E itself
        {A, ok, g1, -1, {2026, 3, 10}, {}, {2036, 3, 10}},
        // other verdicts and no examination date: no validity
        {A, QStringLiteral("alkalmatlan"), g1, 45, {2026, 3, 10}, {1980, 6, 15}, {}},
        {C, QStringLiteral("valami"), g1, 45, {2026, 3, 10}, {1980, 6, 15}, {}},
        {A, ok, g1, 45, {}, {1980, 6, 15}, {}},
    };
    // Two null dates compare equal, so the rows with an empty expected value prove that no date
    // came back at all.
    for (const auto& c : cases)
        EXPECT_EQ(TFormDolgozo_GepAlk::ValidUntil(c.trigger, c.verdict, c.group, c.age, c.kelt, c.born), c.expected)
            << c.verdict.toStdString() << " " << c.kelt.toString().toStdString() << " " << c.born.toString().toStdString();
}

TEST(GepAlkRules, CategoriesAreAppendedOnce)
{
    // The result keeps its trailing separator, so a further category can be added straight behind
    // it: the empty text becomes "B, " and then "B, C1, ".
    QString k = TFormDolgozo_GepAlk::AppendCategory(QString(), QStringLiteral("B"));
    k = TFormDolgozo_GepAlk::AppendCategory(k, QStringLiteral("C1"));
    EXPECT_EQ(k, QStringLiteral("B, C1, "));
    EXPECT_EQ(TFormDolgozo_GepAlk::AppendCategory(k, QStringLiteral("B")), QStringLiteral("B, C1, "));
    // Membership is tested on whole entries, not on substrings: C1 in the list does not stop C
    // from being added, and C1+E does not stop E. A plain text search would lose both.
    EXPECT_EQ(TFormDolgozo_GepAlk::AppendCategory(k, QStringLiteral("C")), QStringLiteral("B, C1, C, "));
    EXPECT_EQ(TFormDolgozo_GepAlk::AppendCategory(QStringLiteral("C1+E, "), QStringLiteral("E")),
              QStringLiteral("C1+E, E, "));
}

// A good answer counts 10, a '2' counts 5 and a bad one 0, with 260 as the full score. The good
// answer is '0', except for questions 19 and 20, where it is '1'. All '0' therefore gives 24 x 10
// = 240, all '1' gives 2 x 10 = 20 and all '2' gives 26 x 5 = 130.
TEST(SleepTest, ScoresAndBands)
{
    // Builds a full text of 26 answers from one character and then overrides single questions.
    // Questions count from 1 and string positions from 0, hence q - 1.
    auto answers = [](QChar all, std::initializer_list<std::pair<int, QChar>> others) {
        QString t(26, all);
        for (const auto& [q, a] : others)
            t[q - 1] = a;
        return t;
    };
    // The percentage is the score over 260, rounded to the nearest whole number: 240 gives 92.31
    // and so 92, 20 gives 7.69 and so 8, 100 gives 38.46 and so 38.
    const struct {
        QString teszt;
        int score, percent;
        const char* band;
    } cases[] = {
        {QString(26, QLatin1Char('0')), 240, 92, "% - Ön jó alvó, de van egy-két probléma"},
        {answers(QLatin1Char('0'), {{19, QLatin1Char('1')}, {20, QLatin1Char('1')}}), 260, 100,
         "% - Önnek nincs gondja az alvással"},
        {QString(26, QLatin1Char('1')), 20, 8, "% - Ön rossz alvó!"},
        {answers(QLatin1Char('0'), {{1, QLatin1Char('2')}, {19, QLatin1Char('1')}, {20, QLatin1Char('1')}}), 255, 98,
         "% - Önnek nincs gondja az alvással"},
        {QString(26, QLatin1Char('2')), 130, 50, "% - Ön rossz alvó!"},
        // bad stored texts: questions without a valid answer count 0
        {QString(), 0, 0, "% - Ön rossz alvó!"},
        {QStringLiteral("0000000000"), 100, 38, "% - Ön rossz alvó!"},
        {answers(QLatin1Char('0'), {{5, QLatin1Char('x')}, {19, QLatin1Char('1')}, {20, QLatin1Char('1')}}), 250, 96,
         "% - Önnek nincs gondja az alvással"},
    };
    // Each stage is fed with the expected value of the one before, not with its result, so a wrong
    // score does not also fail percentage and band. The text of ten '0' scores just its ten
    // answers, 100; the 'x' at question 5 costs that question its points and turns 260 into 250.
    for (const auto& c : cases) {
        EXPECT_EQ(sleeptest::Score(c.teszt), c.score) << c.teszt.toStdString();
        EXPECT_EQ(sleeptest::Percent(c.score), c.percent) << c.score;
        EXPECT_EQ(sleeptest::BandText(c.percent), QString::fromUtf8(c.band)) << c.percent;
    }
    // band edges
    const struct {
        int p;
        const char* band;
    } edges[] = {{93, "% - Önnek nincs gondja az alvással"},
                 {92, "% - Ön jó alvó, de van egy-két probléma"},
                 {80, "% - Ön jó alvó, de van egy-két probléma"},
                 {79, "% - Ritkán piheni ki magát, nem alszik tökéletesen!"},
                 {70, "% - Ritkán piheni ki magát, nem alszik tökéletesen!"},
                 {69, "% - Próbálja elsajátítani az alvást segítő tippeket!"},
                 {60, "% - Próbálja elsajátítani az alvást segítő tippeket!"},
                 {59, "% - Ön rossz alvó!"}};
    // The lower limits are inclusive: 93, 80, 70 and 60 each start a band, and the value one below
    // belongs to the next lower one.
    for (const auto& e : edges)
        EXPECT_EQ(sleeptest::BandText(e.p), QString::fromUtf8(e.band)) << e.p;
    // box names: 1..6 for questions 1 and 2, then 3n+1 .. 3n+3
    EXPECT_EQ(sleeptest::BoxNumber(1, sleeptest::Igen), 1);
    // The numbering skips 7 to 9: question 2 ends at 6 and question 3 starts at 3 x 3 + 1 = 10,
    // while question 26 ends at 3 x 26 + 3 = 81. These numbers are not the indexes of TesztBoxes,
    // which run without a gap.
    EXPECT_EQ(sleeptest::BoxNumber(2, sleeptest::Olykor), 6);
    EXPECT_EQ(sleeptest::BoxNumber(3, sleeptest::Igen), 10);
    EXPECT_EQ(sleeptest::BoxNumber(26, sleeptest::Olykor), 81);
}

// Each test starts with two driver's visits, one occupational visit and no examination record; it
// makes its records itself, through the form or by SQL.
class GepAlkForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // A fatal failure in the base SetUp ends that function but not this one, so it has to be
        // asked for; without the check the visits would be written on a setup that is not ready.
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("G-1"), QStringLiteral("2026-03-10"), QStringLiteral("Gépjárművezetői"));
        addVisit(QStringLiteral("G-2"), QStringLiteral("2025-03-10"), QStringLiteral("Gépjárművezetői"));
        addVisit(QStringLiteral("O-1"), QStringLiteral("2026-03-01"), QStringLiteral("Időszakos munkaköri"));
    }
    TFormDolgozo_GepAlk* open() { return openForm<TFormDolgozo_GepAlk>("TFormDolgozo_GepAlk"); }
    // Reads the table and not the form, so it shows what a post really wrote. It hides the base
    // method of the same name, hence the qualified call.
    QVariant stored(const char* column, const QString& naploszam = QStringLiteral("G-1"))
    {
        return ExamTest::stored(QStringLiteral("dolgozo_gepalk"), column, naploszam);
    }
    // Reads the current row of the form's dataset, posted or not, which is how a test sees a
    // pending value.
    QString value(TFormDolgozo_GepAlk* f, const char* name)
    {
        return f->ZQueryDolgozo_GepAlk.fieldByName(QLatin1String(name)).asString();
    }
    // Question 19 starts at index 3 x 18 = 54. click() emits clicked() besides changing the tick,
    // as a user's click does; setChecked() would not.
    void clickBox(TFormDolgozo_GepAlk* f, int question, int answer)
    {
        f->TesztBoxes[3 * (question - 1) + answer]->click();
    }
};

TEST_F(GepAlkForm, InsertTakesTheDriversVisitAndFillsTheValidity)
{
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    ASSERT_TRUE(f->ZQueryDolgozo_GepAlk.isEditing());
    // Only the driver's visits are offered.
    EXPECT_EQ(f->ZQueryDolgozo_Alap.recordCount(), 2);
    EXPECT_FALSE(f->ZQueryDolgozo_Alap.locate(QStringLiteral("naploszam"), QStringLiteral("O-1"), db::LocateMode::Exact));
    const struct {
        const char* field;
        QString value;
    } expected[] = {
        {"naploszam", QStringLiteral("G-1")},
        {"datum_kelt", QStringLiteral("2026.03.10.")},
        {"teszt", QString(26, QLatin1Char('0'))},
        {"fokozat", QStringLiteral("Elsőfokú")},
        {"csoport", QStringLiteral("1. csoportú")},
        {"vezeto", QStringLiteral("gépjárművezető")},
        {"alkalmas", QStringLiteral("alkalmas")},
        {"munkahely", QStringLiteral("True")},
        {"kelthely", QStringLiteral("Szeged")},
        {"alairas_nev", QStringLiteral("Dr. Orvos Olga")},
        {"datum_ervenyes", QStringLiteral("2035.06.15.")},   // age 45 on 10 March 2026: ten years, last birthday
    };
    for (const auto& e : expected)
        EXPECT_EQ(value(f, e.field), e.value) << e.field;
    // The insert is posted first, so the next step starts from a stored record and an ordinary
    // edit.
    f->PostRecord();
    // Changing the verdict recalculates with the change table: five years.
    f->EditRecord();
    // Setting the field from code does not run the combo box handler, so the test calls
    // DBComboBoxAlkalmasChange itself before posting.
    f->ZQueryDolgozo_GepAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("korlátozással alkalmas"));
    // The restricted verdict needs a restriction code, otherwise the post below would be refused.
    f->ZQueryDolgozo_GepAlk.fieldByName(QStringLiteral("korlatozas1")).setValue(QStringLiteral("01.01"));
    f->DBComboBoxAlkalmasChange();
    f->PostRecord();
    // 2026-03-10 plus five years is 2031-03-10, and the last birthday before that is 2030-06-15.
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2030, 6, 15));
    // "alkalmatlan" clears it.
    f->EditRecord();
    f->ZQueryDolgozo_GepAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("alkalmatlan"));
    f->DBComboBoxAlkalmasChange();
    f->PostRecord();
    EXPECT_TRUE(stored("datum_ervenyes").isNull());
}

TEST_F(GepAlkForm, PatientModeRowsHaveNoWorkplace)
{
    auto* f = open();
    EXPECT_FALSE(f->DBCheckBox1->isHidden());
    // The form object is reused: patient mode is switched on while it is closed, and the second
    // show() has to hide the box. isHidden() asks about the widget's own state, so a hidden parent
    // or tab page does not disturb the check.
    f->close();
    app.PatientMode = true;
    f->show();
    EXPECT_TRUE(f->DBCheckBox1->isHidden());
    insertVia(f, QStringLiteral("G-1"));
    EXPECT_EQ(value(f, "munkahely"), QStringLiteral("False"));
}

TEST_F(GepAlkForm, ScrollingOverRowsWithoutValidityChangesNone)
{
    // The rows are written without datum_ervenyes. Moving between them reloads the controls bound
    // to the verdict, and this must not be taken for a user's change that starts an edit and fills
    // in a date.
    conn().exec(QStringLiteral("insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, "
                               "naploszam, datum_kelt, alkalmas, csoport, m_userid) values "
                               "(1, 1, $1, 'R-1', '2025-01-01', 'alkalmas', '1. csoportú', 'regi'),"
                               "(1, 1, $1, 'R-2', '2025-06-01', 'alkalmas', '1. csoportú', 'regi')"),
                {anna});
    auto* f = open();
    f->ZQueryDolgozo_GepAlk.first();
    f->ZQueryDolgozo_GepAlk.next();
    f->ZQueryDolgozo_GepAlk.first();
    EXPECT_FALSE(f->ZQueryDolgozo_GepAlk.isEditing());
    // m_userid and m_date are part of the condition, so a save that stamped a row would show even
    // if it left the validity empty.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_gepalk where datum_ervenyes is null "
                                           "and m_userid = 'regi' and m_date is null")).toInt(),
              2);
}

TEST_F(GepAlkForm, RestrictedVerdictNeedsARestrictionCode)
{
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    f->ZQueryDolgozo_GepAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("korlátozással alkalmas"));
    // Earlier messages are dropped, so the one read below comes from this post.
    script.clear();
    f->PostRecord();
    // last() is dereferenced in the next lines, so a missing message has to stop the test here.
    ASSERT_TRUE(script.last());
    EXPECT_EQ(script.last()->text, QStringLiteral("Nincsen megadva korlátozás!"));
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    // The refused post keeps the row open with the user's input, while the table stays empty.
    EXPECT_TRUE(f->ZQueryDolgozo_GepAlk.isEditing());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_gepalk")).toInt(), 0);

    // The code picker fills a line and leaves the row in edit; then the post goes through.
    onOtherModal = [](QDialog* d) {
        // Plays the user in the code picker: the form takes the chosen code from the dialog's
        // SelectedText property.
        if (d->objectName() == QStringLiteral("FormJogsikod"))
            d->setProperty("SelectedText", QStringLiteral("01.06 - szemüveg"));
        return 0;
    };
    // Index 1 is the second line, korlatozas2; the buttons count from 0 and the columns from 1.
    f->RestrictionPickButtons[1]->click();
    EXPECT_EQ(value(f, "korlatozas2"), QStringLiteral("01.06 - szemüveg"));
    EXPECT_TRUE(f->ZQueryDolgozo_GepAlk.isEditing());
    f->PostRecord();
    EXPECT_EQ(stored("korlatozas2").toString(), QStringLiteral("01.06 - szemüveg"));
    // The clear button empties the line and posts a browsing row.
    f->RestrictionClearButtons[1]->click();
    EXPECT_TRUE(stored("korlatozas2").isNull());
}

TEST_F(GepAlkForm, CategoryTilesAppendToTheRow)
{
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    // With the insert posted, the edit state seen after the first double click must have been
    // started by the tile.
    f->PostRecord();
    f->SpeedButtonHelpV->click();
    EXPECT_TRUE(f->PanelHelp->isVisible());
    ASSERT_EQ(f->CategoryTiles.size(), 20);
    // Finds a tile by its caption, so the test does not depend on their order. An unknown caption
    // clicks nothing and shows up in the comparison of the text.
    auto dbl = [&](const char* cat) {
        for (QLabel* tile : f->CategoryTiles)
            if (tile->text() == QString::fromUtf8(cat))
                QTest::mouseDClick(tile, Qt::LeftButton);
    };
    dbl("B");
    EXPECT_TRUE(f->ZQueryDolgozo_GepAlk.isEditing());   // left in edit, not posted
    dbl("C1");
    dbl("B");
    EXPECT_EQ(value(f, "kategoria"), QStringLiteral("B, C1, "));
    // All twenty fit the column.
    for (QLabel* tile : f->CategoryTiles)
        QTest::mouseDClick(tile, Qt::LeftButton);
    f->PostRecord();
    // B and C1 were double-clicked again in the loop and must not be doubled. Each entry ends in
    // ", ", so twenty separators stand for twenty categories; reading them from the table shows
    // that nothing was cut off.
    EXPECT_EQ(stored("kategoria").toString().count(QStringLiteral(", ")), 20);
    // Hover colour.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // The event is sent directly, so the colour does not depend on where the real pointer stands.
    QApplication::sendEvent(f->CategoryTiles[0], &enter);
    EXPECT_EQ(f->CategoryTiles[0]->palette().color(QPalette::Window), ui::fromTColor(6861042));
}

// The boxes belong to the form and not to a row, so their content outlives the row they were
// loaded for. A post may take them over just when the questionnaire was opened in that same edit.
TEST_F(GepAlkForm, QuestionnaireAnswersBelongToTheEditTheyWereOpenedIn)
{
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    f->PostRecord();
    insertVia(f, QStringLiteral("G-2"));
    f->PostRecord();
    auto& q = f->ZQueryDolgozo_GepAlk;
    ASSERT_TRUE(q.locate(QStringLiteral("naploszam"), QStringLiteral("G-1"), db::LocateMode::Exact));

    // Opening loads the stored answers: every "Nem" ticked.
    f->SpeedButton7->click();
    ASSERT_TRUE(f->PanelTeszt->isVisible());
    EXPECT_TRUE(q.isEditing());
    for (int question = 1; question <= 26; ++question)
        EXPECT_TRUE(f->TesztBoxes[3 * (question - 1) + sleeptest::Nem]->isChecked()) << question;
    EXPECT_EQ(f->LabelErtekeles->text(), QStringLiteral("92% - Ön jó alvó, de van egy-két probléma"));
    // Exclusive answers; a ticked box stays ticked.
    clickBox(f, 19, sleeptest::Igen);
    clickBox(f, 20, sleeptest::Igen);
    // A plain check box would untick on the second click; the form has to keep the tick, or the
    // question would end up without an answer.
    clickBox(f, 20, sleeptest::Igen);
    EXPECT_TRUE(f->TesztBoxes[3 * 19 + sleeptest::Igen]->isChecked());
    EXPECT_FALSE(f->TesztBoxes[3 * 19 + sleeptest::Nem]->isChecked());
    EXPECT_EQ(f->LabelErtekeles->text(), QStringLiteral("100% - Önnek nincs gondja az alvással"));
    // Questions 19 and 20 had raised the score from 240 to 260. Question 24 counts in the usual
    // direction, so "Igen" takes 10 points away: 250 of 260 is 96.15, shown as 96.
    clickBox(f, 24, sleeptest::Igen);
    EXPECT_EQ(f->LabelErtekeles->text(), QStringLiteral("96% - Önnek nincs gondja az alvással"));
    f->SpeedButton8->click();   // hiding stores nothing
    EXPECT_EQ(stored("teszt").toString(), QString(26, QLatin1Char('0')));
    f->PostRecord();
    QString expected(26, QLatin1Char('0'));
    // Questions 19, 20 and 24 lie at positions 18, 19 and 23.
    expected[18] = expected[19] = expected[23] = QLatin1Char('1');
    EXPECT_EQ(stored("teszt").toString(), expected);

    // Another row posted without opening its questionnaire keeps its answers.
    ASSERT_TRUE(q.locate(QStringLiteral("naploszam"), QStringLiteral("G-2"), db::LocateMode::Exact));
    // The hidden boxes still hold the answers of G-1. A post that copied them without a condition
    // would write three '1' into G-2.
    f->EditRecord();
    q.fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("szemüveg"));
    f->PostRecord();
    EXPECT_EQ(stored("teszt", QStringLiteral("G-2")).toString(), QString(26, QLatin1Char('0')));

    // A questionnaire given up with its edit is not stored by a later post.
    f->SpeedButton7->click();
    clickBox(f, 1, sleeptest::Igen);
    // Cancelling closes the panel and must also forget that it was open; otherwise the next post
    // would store the '1' on question 1.
    f->CancelRecord();
    EXPECT_FALSE(f->PanelTeszt->isVisible());
    f->EditRecord();
    q.fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("más"));
    f->PostRecord();
    EXPECT_EQ(stored("teszt", QStringLiteral("G-2")).toString(), QString(26, QLatin1Char('0')));

    // The printout shows the stored answers while the panel holds others.
    ASSERT_TRUE(q.locate(QStringLiteral("naploszam"), QStringLiteral("G-1"), db::LocateMode::Exact));
    f->SpeedButton7->click();
    // With each question on "Olykor", a printout built from the boxes would score 130, read 50%
    // and contain that word. The stored answers of G-1 still give 96%.
    for (int question = 1; question <= 26; ++question)
        clickBox(f, question, sleeptest::Olykor);
    f->CancelRecord();
    report::Document doc = f->QRCompositeReport2.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];
    EXPECT_TRUE(page.find(QStringLiteral("Értékelés: 96% - Önnek nincs gondja az alvással"))) << doc.pageText(0).toStdString();
    // Finding the caption shows that the question itself is printed. The answer is looked up by
    // item name, since "Igen" stands beside more than one question here.
    const report::Item* q19 = page.find(sleeptest::Caption(19));
    ASSERT_TRUE(q19);
    for (const report::Item& it : page.items)
        if (it.name == QStringLiteral("QRLabelValasz19"))
            EXPECT_EQ(it.text, QStringLiteral("Igen"));
    EXPECT_FALSE(page.find(QStringLiteral("Olykor")));
}

TEST_F(GepAlkForm, OldAnswerTextsTickNothingAndStayUntilPosted)
{
    // The text is shorter than 26 and holds a character that is no answer. Question 1 earns 10,
    // question 2 earns 0 for "Igen" and the rest nothing: 10 of 260 is 3.85, printed as 4%.
    conn().exec(QStringLiteral("insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, "
                               "naploszam, datum_kelt, teszt) values (1, 1, $1, 'R-1', '2025-01-01', '01x')"),
                {anna});
    auto* f = open();
    report::Document doc = f->QRCompositeReport2.prepare();
    for (const report::Item& it : doc.pages.at(0).items)
        if (it.name == QStringLiteral("QRLabelValasz3"))
            EXPECT_TRUE(it.text.isEmpty());
    EXPECT_TRUE(doc.pages.at(0).find(QStringLiteral("Értékelés: 4% - Ön rossz alvó!")));   // "Nem" on question 1 only
    f->SpeedButton7->click();
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(f->TesztBoxes[3 * 2 + a]->isChecked(), false);   // question 3
        EXPECT_EQ(f->TesztBoxes[3 * 25 + a]->isChecked(), false);  // question 26
    }
    EXPECT_EQ(stored("teszt", QStringLiteral("R-1")).toString(), QStringLiteral("01x"));
    f->PostRecord();
    // The post writes the full 26 characters: valid answers are kept and each question without a
    // tick becomes '0'. From then on an unanswered question reads as "Nem".
    EXPECT_EQ(stored("teszt", QStringLiteral("R-1")).toString(), QStringLiteral("01") + QString(24, QLatin1Char('0')));
}

TEST_F(GepAlkForm, OpinionPrintsTwoCopiesWithTheMatchingVerdictFramed)
{
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    // Writes the field directly and so bypasses the verdict's change handler. That is why the
    // validity expected below is still the 2035. 06. 15. of the automatic fill and not the 2030
    // date of the change table.
    auto set = [&](const char* name, const QVariant& v) {
        f->ZQueryDolgozo_GepAlk.fieldByName(QLatin1String(name)).setValue(v);
    };
    set("alkalmas", QStringLiteral("korlátozással alkalmas"));
    set("korlatozas1", QStringLiteral("01.01 - szemüveg"));
    set("kategoria", QStringLiteral("B, C1, "));
    set("megjegyzes", QStringLiteral("Éjjel nem vezethet."));
    set("jogszabaly", true);
    f->PostRecord();

    report::Document doc = f->QRCompositeReport1.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];
    const QString text = doc.pageText(0);
    for (const char* expected :
         {"Elsőfokú ALKALMASSÁGI VÉLEMÉNY a gépjárművezető",
          "1. csoportú EGÉSZSÉGI ALKALMASSÁGÁRÓL", "Kiss Anna", "VE123456", "SZ987654", "B, C1, ",
          "7621, Pécs, Rét u. 3.", "Gépgyár Zrt., 6720, Szeged, Fő út 1.", "01.01 - szemüveg", "2035. 06. 15.",
          "Éjjel nem vezethet.", "Kelt: Szeged, 2026. 03. 10.", "Dr. Orvos Olga", "P-77",
          "Kilencjegyű azonosító: 123456789", "G-1", "1011, Budapest, Orvos utca 2."}) {
        // One page holds both copies, so each text must occur at least twice; more is allowed,
        // because a short one such as G-1 may also turn up inside other texts.
        EXPECT_EQ(int(page.findAll(QString::fromUtf8(expected)).size()) >= 2, true) << expected << "\n"
                                                                                     << text.toStdString();
    }
    EXPECT_EQ(page.findAll(QStringLiteral("Ez a nyomatvány a Zelvonet rendszerével készült")).size(), 2u);
    const report::Item* upper = page.find(QStringLiteral("Okmányiroda példánya"));
    const report::Item* lower = page.find(QStringLiteral("Vizsgált személy példánya"));
    ASSERT_TRUE(upper && lower);
    EXPECT_GT(lower->rect.top(), upper->rect.top() + 100);
    // One frame per copy, around the restricted verdict only.
    EXPECT_EQ(examtest::countItems(page, QStringLiteral("QRLabelKorlatozassal"), report::ItemKind::Rect), 2);
    EXPECT_EQ(examtest::countItems(page, QStringLiteral("QRLabelAlkalmas"), report::ItemKind::Rect), 0);
    EXPECT_EQ(examtest::countItems(page, QStringLiteral("QRLabelAlkalmatlan"), report::ItemKind::Rect), 0);
    // The lower copy stands under the upper one.
    const auto heads = page.findAll(QStringLiteral("ALKALMASSÁGI VÉLEMÉNY"));
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_GT(qAbs(heads[1]->rect.top() - heads[0]->rect.top()), 100.0);

    // An unknown verdict: no box; no workplace, no regulation line.
    f->EditRecord();
    set("alkalmas", QStringLiteral("nem tudni"));
    set("munkahely", false);
    set("jogszabaly", false);
    f->PostRecord();
    // The earlier document was built from the old values, so the changed record needs a new
    // prepare().
    doc = f->QRCompositeReport1.prepare();
    for (const char* box : {"QRLabelKorlatozassal", "QRLabelAlkalmas", "QRLabelAlkalmatlan"})
        EXPECT_EQ(examtest::countItems(doc.pages[0], QLatin1String(box), report::ItemKind::Rect), 0) << box;
    EXPECT_TRUE(doc.pages[0].findAll(QStringLiteral("Munkahelye és címe:")).empty());
    EXPECT_TRUE(doc.pages[0].findAll(QStringLiteral("Ez a nyomatvány")).empty());

    // Reading the PDF back proves that the text survives the export with its accents and still
    // appears once for each copy.
    const QString pdf = examtest::pdfText(doc);
    EXPECT_EQ(pdf.count(QStringLiteral("ALKALMASSÁGI VÉLEMÉNY a gépjárművezető")), 2) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Vizsgált személy példánya")));
}

TEST_F(GepAlkForm, KeysAndThePrintPanelPrintTheChosenDocument)
{
    // Has to exist before the first key is pressed, as it collects the previews those prints
    // produce.
    examtest::RecordingPreview previews;
    auto* f = open();
    insertVia(f, QStringLiteral("G-1"));
    f->PostRecord();
    // Each key adds one preview, so the order in the recorder tells which key printed which
    // document.
    QTest::keyClick(f, Qt::Key_F6);
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_EQ(previews.shown.size(), 2u);
    EXPECT_TRUE(previews.shown[0]->pages.at(0).find(QStringLiteral("Alvászavar teszt")));
    EXPECT_FALSE(previews.shown[1]->pages.at(0).findAll(QStringLiteral("Okmányiroda példánya")).empty());

    QTest::keyClick(f, Qt::Key_F12);
    ASSERT_TRUE(f->PanelPrinterCenter->isVisible());
    // The place is reckoned from the form's current size: a 785 x 500 area is centred and the
    // panel stands 240 to the right of its corner and 80 below it.
    EXPECT_EQ(f->PanelPrinterCenter->pos(), QPoint((f->width() - 785) / 2 + 240, (f->height() - 500) / 2 + 80));
    f->PanelPrinterCenter->Choices[1]->click();
    f->PanelPrinterCenter->SpeedButtonStart->click();
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    ASSERT_EQ(previews.shown.size(), 3u);
    EXPECT_TRUE(previews.shown[2]->pages.at(0).find(QStringLiteral("Alvászavar teszt")));
    // The position has to be worked out again at the next opening. 200 more in width and 100 more
    // in height shift the panel by half of that, 100 and 50.
    f->resize(f->width() + 200, f->height() + 100);
    f->SpeedButtonPrint->click();
    EXPECT_TRUE(f->PanelPrinterCenter->isVisible());
    EXPECT_EQ(f->PanelPrinterCenter->pos(), QPoint((f->width() - 785) / 2 + 240, (f->height() - 500) / 2 + 80));
    f->PanelPrinterCenter->SpeedButtonClose->click();
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    EXPECT_EQ(previews.shown.size(), 3u);
}

TEST_F(GepAlkForm, HelpAndReferenceButtons)
{
    // The help window is looked up by its class name in the application's forms, so the class is
    // registered before the button asks for it.
    core::registerHelpForms(app);
    auto* f = open();
    QStringList shown;
    // These windows are modal, so the handler notes the title and returns at once; click() would
    // not come back while a dialog waited for the user.
    onOtherModal = [&shown](QDialog* d) {
        shown << d->windowTitle();
        return 0;
    };
    f->SpeedButton4->click();
    f->SpeedButton5->click();
    f->SpeedButton6->click();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The comparison also fixes which button opens which window.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Nemzetközi kategóriák a 2006/126/EK irányelvnek megfelelően 2013. január 19-től"),
                                  QStringLiteral("Alkalmassági csoportok"),
                                  QStringLiteral("Egészségi alkalmassági vizsgálat határideje")}));
    f->SpeedButtonHelp->click();
    auto* help = app.forms().form(QStringLiteral("TFormHelpWin"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->property("HelpTopic").toInt(), 422);
}

} // namespace
