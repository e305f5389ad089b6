/*
 * Checks the laboratory request form on three levels: the pure rules for deviations and referral
 * columns, the editing of requests with their blood and urine tests, and the printed output. The
 * form tests drive the real form through its buttons and queries, then read the tables with SQL,
 * so a value that is right on screen but not stored still fails. Message boxes are recorded by a
 * script that also supplies their answers. A form test first needs a stored request on a visit,
 * because tests, measured values and printouts hang on the current request. Tests that compute
 * deviations set the Hungarian locale first, as the decimal comma decides what counts as a number.
 */
#include "exam_fixture.h"
#include "basedata/rendelok.h"
#include "examinations/dolgozo_labor.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

namespace {

using examinations::TFormDolgozo_Labor;

// Expected when a test is added while the request is being edited. The comparison is on the exact
// text, so a change of wording or punctuation in the form has to be made here as well.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");
// The message box shows the carriage return as a line break.
const QString NoRequest = QStringLiteral("Előbb fel kell venni a vizsgálat okát!\nÚj tétel-re kattintva, majd rögzíteni!");
// Expected once when the measured value cannot be read as a number; the value itself is stored all
// the same.
const QString NotANumber = QStringLiteral("A mért vagy a referencia érték nem szám, az eltérés nem számítható!");

// The workstation's number format decides the decimal separator.
class HungarianLocale {
public:
    HungarianLocale() { QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary)); }
    ~HungarianLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the current default, and members are initialised before
    // the constructor body runs, so this holds the locale that was in force before setDefault. The
    // destructor puts it back, which keeps the comma from leaking into later tests.
    QLocale m_saved;
};

TEST(LaborRules, DeviationFromTheReferenceRange)
{
    HungarianLocale hu;
    // Both limits belong to the range: 4 and 6 give "rendben". Below it the lower limit is
    // subtracted, 3,5 - 4 = -0,5; above it the upper one, 7,25 - 6 = +1,25. An empty result or
    // limit gives an empty deviation without the flag, while text that does not parse gives an
    // empty deviation with it.
    const struct {
        const char *m, *l, *u, *deviation;
        bool notNumber;
    } cases[] = {
        {"3,5", "4", "6", "-0,5", false},
        {"4", "4", "6", "rendben", false},
        {"6", "4", "6", "rendben", false},
        {"5", "4", "6", "rendben", false},
        {"7,25", "4", "6", "+1,25", false},
        {"1234,123456", "4", "6", "+1228,1234", false},   // cut to the column's 10 characters
        {"6,000000001", "4", "6", "+1,0000000", false},   // no group separator, 15 digits, then cut
        {"3", "6", "2", "+1", false},                     // both hold: the upper test wins
        {"abc", "4", "6", "", true},
        {"3.5", "4", "6", "", true},                      // a decimal point is not this locale's
        {"5", "x", "6", "", true},
        {"", "4", "6", "", false},                        // no result yet
        {"5", "", "6", "", false},                        // no limit yet
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the case fails if Deviation leaves the
        // flag untouched, including when the right answer is false.
        bool notNumber = !c.notNumber;
        EXPECT_EQ(TFormDolgozo_Labor::Deviation(QString::fromUtf8(c.m), QString::fromUtf8(c.l), QString::fromUtf8(c.u),
                                                &notNumber),
                  QString::fromUtf8(c.deviation))
            << c.m << " " << c.l << " " << c.u;
        EXPECT_EQ(notNumber, c.notNumber) << c.m << " " << c.l << " " << c.u;
    }
}

TEST(LaborRules, ReferralListsTheTestsInThreeColumns)
{
    // Names fill the grid row by row: A, B, C, then D, E, with an empty string in the last cell.
    // The columns keep equal length, so the same index is the same printed row in all three.
    const QStringList five{"A", "B", "C", "D", "E"};
    auto cols = TFormDolgozo_Labor::ReferralColumns(five, {});
    EXPECT_EQ(cols[0], (QStringList{"Vér:", "A", "D"}));
    EXPECT_EQ(cols[1], (QStringList{"", "B", "E"}));
    EXPECT_EQ(cols[2], (QStringList{"", "C", ""}));

    // With both groups present, an empty row separates them. Three blood tests and two urine tests
    // give five rows: heading, A B C, blank, heading, U1 U2.
    cols = TFormDolgozo_Labor::ReferralColumns({"A", "B", "C"}, {"U1", "U2"});
    EXPECT_EQ(cols[0], (QStringList{"Vér:", "A", "", "Vizelet:", "U1"}));
    EXPECT_EQ(cols[1], (QStringList{"", "B", "", "", "U2"}));
    EXPECT_EQ(cols[2], (QStringList{"", "C", "", "", ""}));

    // A group without tests leaves neither a heading nor a separating row, and with no tests at
    // all the column has no rows.
    cols = TFormDolgozo_Labor::ReferralColumns({}, {"U1"});
    EXPECT_EQ(cols[0], (QStringList{"Vizelet:", "U1"}));
    EXPECT_TRUE(TFormDolgozo_Labor::ReferralColumns({}, {})[0].isEmpty());
}

// Gives the form tests two visits of different dates to attach requests to, and helpers that work
// through the form's own buttons and methods. Requests are identified by the visit's journal
// number.
class LaborForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the visits would be added on top of a failed setup.
        if (HasFatalFailure())
            return;
        basedata::registerForms(app);
        addVisit(QStringLiteral("20250105/1"), QStringLiteral("2025-01-05"), QStringLiteral("Időszakos"));
        addVisit(QStringLiteral("20250210/2"), QStringLiteral("2025-02-10"), QStringLiteral("Előzetes munkaköri"));
    }
    TFormDolgozo_Labor* open() { return openForm<TFormDolgozo_Labor>("TFormDolgozo_Labor"); }
    // A stored request on the visit of that journal number, the form standing on it.
    void addRequest(TFormDolgozo_Labor* f, const QString& naploszam, const QString& reason)
    {
        // Picking the visit has to put the query into Insert before the reason is set. ASSERT
        // macros need a function returning void, so callers read the new request's key from the
        // query afterwards.
        insertVia(f, naploszam);
        ASSERT_EQ(f->ZQueryDolgozo_Labor.state(), db::State::Insert);
        f->ZQueryDolgozo_Labor.fieldByName(QStringLiteral("vizsgalat_oka")).setValue(reason);
        f->PostRecord();
        ASSERT_EQ(f->ZQueryDolgozo_Labor.state(), db::State::Browse);
        // Finds the request by journal number, so that what follows does not depend on which row
        // posting leaves current.
        ASSERT_TRUE(f->ZQueryDolgozo_Labor.locate(QStringLiteral("naploszam"), naploszam, db::LocateMode::Exact));
    }
    void addTest(TFormDolgozo_Labor* f, TFormDolgozo_Labor::TestPage& page, const QString& name)
    {
        // The add button works on the catalogue's current row, so the cursor is moved first. The
        // match is exact because one name can be the beginning of another, as with "Koleszterin"
        // and "Koleszterin HDL".
        ASSERT_TRUE(page.catalogue.locate(QStringLiteral("megnevezes"), name, db::LocateMode::Exact)) << name.toStdString();
        page.add->click();
    }
    QStringList tests(TFormDolgozo_Labor* f, TFormDolgozo_Labor::TestPage& page) { return f->TestNames(page); }
    // The table name is put into the text because SQL cannot bind an identifier as a parameter;
    // pass a fixed table name.
    int storedTests(const QString& table) { return conn().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
};

TEST_F(LaborForm, NewRequestIsDatedTodayAndLinkedToThePickedVisit)
{
    auto* f = open();
    insertVia(f, QStringLiteral("20250105/1"));
    db::Query& q = f->ZQueryDolgozo_Labor;
    ASSERT_EQ(q.state(), db::State::Insert);
    // The expected day is a constant, so "today" must be 10 March 2026 for the form, whatever the
    // real clock says. The referral printout is checked against the same day.
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), QStringLiteral("20250105/1"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("dolgozo_labor_akod")).isNull());
    // The place of issue takes the user's 60 characters.
    q.fieldByName(QStringLiteral("kelthely")).setValue(QString(60, QLatin1Char('k')));
    f->PostRecord();
    // Read back from the table rather than from the query, so a value cut on its way to the
    // database would show as a shorter length.
    EXPECT_EQ(stored(QStringLiteral("dolgozo_labor"), "kelthely", QStringLiteral("20250105/1")).toString().size(), 60);
    // The same visit again: refused.
    script.clear();
    insertVia(f, QStringLiteral("20250105/1"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ilyen naplószámmal már létezik vizsgálat!")});
    // The refusal must also end the insert; a query left in Insert would hold a half-made request.
    EXPECT_EQ(q.state(), db::State::Browse);
    f->close();
}

// Place, date, clinic, reason and payer belong to the whole request: they
// stand above the test pages and stay in sight on either page.
TEST_F(LaborForm, RequestDataStandAboveTheTestPages)
{
    auto* f = open();
    const QStringList editors{"DBEditKeltHely", "DBDateEditKelt", "DBEditRendelo", "DBEditOka", "DBComboBoxFizeti"};
    for (int page = 0; page < 2; ++page) {
        f->PageControl->setCurrentIndex(page);
        // Lets Qt deliver the events of the page change before visibility and positions are
        // checked.
        QApplication::processEvents();
        for (const QString& name : editors) {
            auto* w = f->findChild<QWidget*>(name);
            ASSERT_TRUE(w) << name.toStdString();
            // isVisible is true when the ancestors are shown too, so an editor on the hidden page
            // would fail in one of the two rounds.
            EXPECT_TRUE(w->isVisible()) << name.toStdString() << " on page " << page;
            EXPECT_FALSE(f->PageControl->isAncestorOf(w)) << name.toStdString();
            // The editors and the tab widget may have different parents, so both positions are
            // converted to the form's coordinates before they are compared.
            EXPECT_LT(w->mapTo(f, QPoint(0, 0)).y(), f->PageControl->mapTo(f, QPoint(0, 0)).y()) << name.toStdString();
        }
    }
    f->close();
}

TEST_F(LaborForm, TestsAreAddedOnceByWholeNameAndFollowTheRequest)
{
    auto* f = open();
    // No request yet: the message, nothing added.
    script.clear();
    addTest(f, f->Ver, QStringLiteral("Glükóz"));
    EXPECT_EQ(script.texts(), QStringList{NoRequest});

    addRequest(f, QStringLiteral("20250105/1"), QStringLiteral("Első"));
    // Kept now because the cursor later moves to the second request; the key is needed to return
    // here and to count the rows after deletion.
    const qlonglong first = f->ZQueryDolgozo_Labor.fieldByName(QStringLiteral("dolgozo_labor_kod")).asInteger();
    addTest(f, f->Ver, QStringLiteral("Koleszterin HDL"));
    addTest(f, f->Ver, QStringLiteral("Koleszterin"));       // the beginning of a listed name: still added
    addTest(f, f->Ver, QStringLiteral("Koleszterin"));       // the same name: once
    addTest(f, f->Vizelet, QStringLiteral("Fehérje"));
    // The list comes in name order, not in the order of adding: "Koleszterin HDL" was added first
    // but stands second.
    EXPECT_EQ(tests(f, f->Ver), (QStringList{QStringLiteral("Koleszterin"), QStringLiteral("Koleszterin HDL")}));
    EXPECT_EQ(tests(f, f->Vizelet), QStringList{QStringLiteral("Fehérje")});
    // Each stored row must carry the request, the employee, the unit and the user. Two rows are
    // expected from three clicks, since the repeated "Koleszterin" adds none.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_labor_ver where dolgozo_labor_ver_lkod = $1 "
                                           "and dolgozo_labor_ver_dkod = $2 and dolgozo_labor_ver_pkod = 1 "
                                           "and egyseg = 'mmol/l' and c_userid is not null"),
                            {first, anna}).toInt(),
              2);

    // While the request is edited, adding is refused with the guard.
    f->ZQueryDolgozo_Labor.edit();
    f->ZQueryDolgozo_Labor.fieldByName(QStringLiteral("vizsgalat_oka")).setValue(QStringLiteral("Más"));
    script.clear();
    addTest(f, f->Ver, QStringLiteral("Glükóz"));
    EXPECT_EQ(script.texts(), QStringList{GuardText});
    // Drops the changed reason and ends the edit, so the next request does not start from an
    // unfinished one.
    f->CancelRecord();

    // The second request has tests of its own, and a test added there is its.
    addRequest(f, QStringLiteral("20250210/2"), QStringLiteral("Második"));
    const qlonglong second = f->ZQueryDolgozo_Labor.fieldByName(QStringLiteral("dolgozo_labor_kod")).asInteger();
    EXPECT_TRUE(tests(f, f->Ver).isEmpty());
    addTest(f, f->Ver, QStringLiteral("Glükóz"));
    // The name alone identifies the row, because both earlier attempts to add "Glükóz" were
    // refused.
    EXPECT_EQ(conn().scalar(QStringLiteral("select dolgozo_labor_ver_lkod from dolgozo_labor_ver where megnevezes = 'Glükóz'"))
                  .toLongLong(),
              second);
    // Moving back to the first request must bring its own tests back into the list, without the
    // one added to the second.
    ASSERT_TRUE(f->ZQueryDolgozo_Labor.locate(QStringLiteral("dolgozo_labor_kod"), first, db::LocateMode::Exact));
    EXPECT_EQ(tests(f, f->Ver), (QStringList{QStringLiteral("Koleszterin"), QStringLiteral("Koleszterin HDL")}));

    // Removing a test, then deleting the request with what another workstation added to it.
    ASSERT_TRUE(f->Ver.tests.locate(QStringLiteral("megnevezes"), QStringLiteral("Koleszterin"), db::LocateMode::Exact));
    f->Ver.remove->click();
    EXPECT_EQ(tests(f, f->Ver), QStringList{QStringLiteral("Koleszterin HDL")});
    // Written straight to the table, so the form has not loaded this row. Deletion must therefore
    // go by the request's key in the database; removing just the listed tests would leave this one
    // behind.
    conn().exec(QStringLiteral("insert into dolgozo_labor_vizelet (dolgozo_labor_vizelet_pkod, dolgozo_labor_vizelet_tkod, "
                               "dolgozo_labor_vizelet_dkod, dolgozo_labor_vizelet_lkod, megnevezes) values (1, 1, $1, $2, 'pH')"),
                {anna, first});
    // The answer is queued beforehand, because DeleteRecord asks its question and waits for the
    // reply within the call.
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_labor_ver where dolgozo_labor_ver_lkod = $1"), {first}).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_labor_vizelet where dolgozo_labor_vizelet_lkod = $1"), {first}).toInt(), 0);
    EXPECT_EQ(storedTests(QStringLiteral("dolgozo_labor_ver")), 1);   // the other request's
    // After the deletion the form stands on the remaining request, and its test list has followed.
    EXPECT_EQ(tests(f, f->Ver), QStringList{QStringLiteral("Glükóz")});
    f->close();
}

TEST_F(LaborForm, MeasuredValueIsStoredWithItsDeviationInOnePost)
{
    HungarianLocale hu;
    // The limits go into the catalogue before the test is added, so the added test is judged
    // against 4 to 6.
    conn().exec(QStringLiteral("update fixdata_ver set refalso = '4', reffelso = '6' where megnevezes = 'Glükóz'"));
    auto* f = open();
    addRequest(f, QStringLiteral("20250105/1"), QStringLiteral("Első"));
    addTest(f, f->Ver, QStringLiteral("Glükóz"));
    db::Query& t = f->Ver.tests;
    // Makes one full round of editing and posting and returns deviation and value as stored. It
    // also checks that the post button is enabled during the edit but not before it. The select
    // needs no condition, as a single test row exists.
    auto measure = [&](const QString& value) {
        EXPECT_FALSE(f->Ver.post->isEnabled());
        t.edit();
        t.fieldByName(QStringLiteral("mert")).setValue(value);
        EXPECT_TRUE(f->Ver.post->isEnabled());
        script.clear();
        f->Ver.post->click();
        EXPECT_EQ(t.state(), db::State::Browse);
        // In SQL, joining text with null gives null, so without coalesce a cleared deviation would
        // hide the measured value as well.
        return conn().scalar(QStringLiteral("select coalesce(elteres, '<üres>') || ' ' || mert from dolgozo_labor_ver")).toString();
    };
    EXPECT_EQ(measure(QStringLiteral("3,5")), QStringLiteral("-0,5 3,5"));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(measure(QStringLiteral("7,25")), QStringLiteral("+1,25 7,25"));
    EXPECT_EQ(measure(QStringLiteral("5")), QStringLiteral("rendben 5"));
    // Not a number: the value is stored, the old deviation does not stay beside it.
    EXPECT_EQ(measure(QStringLiteral("sok")), QStringLiteral("<üres> sok"));
    EXPECT_EQ(script.texts(), QStringList{NotANumber});
    // "Mégsem" drops a typed value; "Rögzítés" without a change does nothing.
    t.edit();
    t.fieldByName(QStringLiteral("mert")).setValue(QStringLiteral("9"));
    f->Ver.cancel->click();
    EXPECT_FALSE(f->Ver.post->isEnabled());
    // Called directly because clicking a disabled button does nothing. The method itself must cope
    // with there being no change to post.
    f->PostMeasured(f->Ver);
    EXPECT_EQ(conn().scalar(QStringLiteral("select mert from dolgozo_labor_ver")).toString(), QStringLiteral("sok"));
    f->close();
}

TEST_F(LaborForm, MeasuredValueTypedThenRogzitesStoresItsOwnDeviation)
{
    HungarianLocale hu;
    conn().exec(QStringLiteral("update fixdata_ver set refalso = '4', reffelso = '6' where megnevezes = 'Glükóz'"));
    auto* f = open();
    // Keyboard focus takes effect in the active window, so the typing below needs the form
    // activated first.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    addRequest(f, QStringLiteral("20250105/1"), QStringLiteral("Első"));
    addTest(f, f->Ver, QStringLiteral("Glükóz"));
    // The field sits on one of the tab pages, and a widget on a hidden page is not visible and
    // cannot take the focus. The page is found by ancestry, so the order of the tabs does not
    // matter.
    if (f->PageControl)
        for (QWidget* page : f->Pages)
            if (page->isAncestorOf(f->Ver.measured))
                f->PageControl->setCurrentWidget(page);
    ASSERT_TRUE(f->Ver.measured->isVisible());
    // Typed value, then the button (which takes no focus): the deviation is the typed value's.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"3,5", "-0,5 3,5"}, {"7,25", "+1,25 7,25"}, {"5", "rendben 5"}};
    for (const auto& c : cases) {
        f->Ver.measured->setFocus();
        // Selects the previous value so that typing replaces it; otherwise "7,25" would be added
        // to the "3,5" already there.
        f->Ver.measured->selectAll();
        QTest::keyClicks(f->Ver.measured, QLatin1String(c.typed));
        ASSERT_TRUE(f->Ver.post->isEnabled());
        // The editor keeps the focus during the click, so the typed text cannot rely on a focus
        // change to reach the query. If posting used the old value, the second case would store
        // "-0,5" beside "7,25".
        QTest::mouseClick(f->Ver.post, Qt::LeftButton);
        EXPECT_EQ(f->Ver.tests.state(), db::State::Browse);
        EXPECT_EQ(conn().scalar(QStringLiteral("select coalesce(elteres, '<üres>') || ' ' || mert from dolgozo_labor_ver"))
                      .toString(),
                  QLatin1String(c.stored));
    }
    // "Mégsem" drops a typed value without storing it first.
    f->Ver.measured->setFocus();
    f->Ver.measured->selectAll();
    QTest::keyClicks(f->Ver.measured, QStringLiteral("9"));
    QTest::mouseClick(f->Ver.cancel, Qt::LeftButton);
    // Cancelling returns the editor to the last stored value, the "5" of the third case, and the
    // table still holds it too.
    EXPECT_EQ(f->Ver.measured->text(), QStringLiteral("5"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select mert from dolgozo_labor_ver")).toString(), QStringLiteral("5"));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();
    f->close();
}

TEST_F(LaborForm, ClinicPickFillsTheRequestWithoutPosting)
{
    conn().exec(QStringLiteral("insert into fixdata_rendelok (nev, isz, telepules, cim, pszicho) values "
                               "('Városi Labor', '6722', 'Szeged', 'Kossuth u. 5.', true), ('Pszicho', '1011', 'Budapest', 'Fő u. 1.', true)"));
    auto* f = open();
    addRequest(f, QStringLiteral("20250105/1"), QStringLiteral("Első"));
    QStringList offered;
    bool choose = true;
    // Installed before the click, because the modal dialog opens and closes inside it. The
    // captures are by reference, so changing choose later alters what the same handler does.
    onOtherModal = [&](QDialog* d) {
        auto* p = qobject_cast<basedata::TFormFixdata_Rendelok*>(d);
        if (!p)
            return 0;
        // Refilled at each opening, so the list holds what this one offered.
        offered.clear();
        for (p->ZQueryRendelok.first(); !p->ZQueryRendelok.eof(); p->ZQueryRendelok.next())
            offered << p->ZQueryRendelok.fieldByName(QStringLiteral("nev")).asString();
        if (choose) {
            EXPECT_TRUE(p->ZQueryRendelok.locate(QStringLiteral("nev"), QStringLiteral("Városi Labor"), db::LocateMode::Exact));
            p->SpeedButtonSelected->click();
        } else {
            p->SpeedButtonSelectClose->click();
        }
        // Passes on the result that the clicked button gave the dialog, so the form sees the same
        // outcome as with a real user.
        return p->result();
    };
    f->SpeedButtonUtca->click();
    EXPECT_EQ(offered.size(), 2);   // both filters off: the whole catalogue
    db::Query& q = f->ZQueryDolgozo_Labor;
    // The pick puts the request into Edit with the clinic's data filled in, but storing is left to
    // the user: the table still has null until PostRecord.
    ASSERT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("rendelo_nev")).asString(), QStringLiteral("Városi Labor"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("rendelo_isz")).asString(), QStringLiteral("6722"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("rendelo_telepules")).asString(), QStringLiteral("Szeged"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("rendelo_cim")).asString(), QStringLiteral("Kossuth u. 5."));
    EXPECT_TRUE(stored(QStringLiteral("dolgozo_labor"), "rendelo_nev", QStringLiteral("20250105/1")).isNull());
    f->PostRecord();
    EXPECT_EQ(stored(QStringLiteral("dolgozo_labor"), "rendelo_cim", QStringLiteral("20250105/1")).toString(),
              QStringLiteral("Kossuth u. 5."));
    // Leaving the picker after an earlier choice changes nothing.
    choose = false;
    // The picker was used successfully before, so an earlier choice that lingered would show here
    // as a request in Edit.
    f->SpeedButtonUtca->click();
    EXPECT_EQ(q.state(), db::State::Browse);
    // A clinic deleted between the pick and the read: nothing changes.
    choose = true;
    // Empties the clinic name behind the form's back; the refresh then makes the form read the
    // changed row before the next pick.
    conn().exec(QStringLiteral("update dolgozo_labor set rendelo_nev = null"));
    f->RefreshList(false);
    // Replaces the handler with one that deletes the clinic while the picker still stands on it.
    // The form is told that a choice was made, yet finds no row to read, and must leave the
    // request in Browse without a message.
    onOtherModal = [&](QDialog* d) {
        auto* p = qobject_cast<basedata::TFormFixdata_Rendelok*>(d);
        EXPECT_TRUE(p->ZQueryRendelok.locate(QStringLiteral("nev"), QStringLiteral("Városi Labor"), db::LocateMode::Exact));
        conn().exec(QStringLiteral("delete from fixdata_rendelok where nev = 'Városi Labor'"));
        p->SpeedButtonSelected->click();
        return p->result();
    };
    script.clear();
    f->SpeedButtonUtca->click();
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_TRUE(script.texts().isEmpty());
    f->close();
}

TEST_F(LaborForm, ReferralAndResultsPrintTheRequestsTests)
{
    conn().exec(QStringLiteral("update dolgozo set taj = '111-222-333', leanykorinev = 'Nagy Anna', anyn = 'Kovács Éva' "
                               "where dolgozo_kod = $1"), {anna});
    auto* f = open();
    // Declared before the first Print, whose documents it collects in the order of printing. Print
    // is not handed the object, so it has to stay alive until the last printout.
    examtest::RecordingPreview preview;
    addRequest(f, QStringLiteral("20250105/1"), QStringLiteral("Időszakos szűrés"));
    // Five names fill more than one row of three on the referral, so both a full and a partly
    // filled row are printed.
    for (const char* name : {"Glükóz", "Kreatinin", "Hemoglobin", "Karbamid", "Triglicerid"})
        addTest(f, f->Ver, QString::fromUtf8(name));
    // The argument 1 prints the results, and 0, used further down, prints the referral.
    f->Print(1);
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown.back()->pageCount(), 1);   // no urine page
    QString text = examtest::pdfText(*preview.shown.back());
    EXPECT_TRUE(text.contains(QStringLiteral("Labor adatok rögzítése (Vér)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kiss Anna")));
    EXPECT_FALSE(text.contains(QStringLiteral("(Vizelet)")));

    // A single urine test is enough to give the results a second page with its own heading.
    addTest(f, f->Vizelet, QStringLiteral("Fehérje"));
    f->Print(1);
    ASSERT_EQ(preview.shown.size(), 2u);
    EXPECT_EQ(preview.shown.back()->pageCount(), 2);
    EXPECT_TRUE(examtest::pdfText(*preview.shown.back()).contains(QStringLiteral("Labor adatok rögzítése (Vizelet)")));

    f->Print(0);
    ASSERT_EQ(preview.shown.size(), 3u);
    // ZELVO_TEST_PDF_DIR keeps the printouts for a look at their layout.
    if (const QString keep = qEnvironmentVariable("ZELVO_TEST_PDF_DIR"); !keep.isEmpty()) {
        // Index 1 is the two-page result sheet and index 2 the referral; the one-page sheet at
        // index 0 is not written.
        preview.shown[1]->writePdf(keep + QStringLiteral("/labor_eredmeny.pdf"));
        preview.shown[2]->writePdf(keep + QStringLiteral("/labor_beutalo.pdf"));
    }
    text = examtest::pdfText(*preview.shown.back());
    // The first and last blood tests added are both looked for, so a list that lost its second row
    // would fail. The place and date come from the defaults of the new request, which addRequest
    // does not change.
    for (const char* expected : {"ORVOSI BEUTALÓ", "Időszakos szűrés", "Naplószám: 20250105/1", "Glükóz", "Triglicerid",
                                 "Vizelet:", "Fehérje", "Nagy Anna", "Kilencjegyű azonosító: 123456789", "P-77",
                                 "Kelt: Szeged, 2026. 03. 10."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    f->close();
}

} // namespace
