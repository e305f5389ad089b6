#include "employee_fixture.h"

#include "core/dbinfolabel.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace {

using basedata::TFormDolgozok;
using employeetest::EmployeeTest;
using employeetest::pressKey;

// These texts are compared whole with what the form shows, so a change of wording there has to be
// repeated here.
const QString TajBad = QStringLiteral("A TAJ szám nem megfelelő! Folytatja a rögzítést?");
const QString TajTaken = QStringLiteral("Ilyen TAJ számmal már szerepel dolgozó az adatbázisban! Folytatja a rögzítést?");
const QString LeftWithoutDate = QStringLiteral("Mivel a státusz KILÉPETT, ezért a kilépés dátuma nem maradhat üres!");
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");
const QString NoEmployeeForJob = QStringLiteral("Amíg nincs felvéve Dolgozó, addig nem lehet a FEOR-t felvenni!");

// A free function outside the fixture, so it reaches the connection through the static conn(). It
// counts the employer's rows at all sites, whatever the form's list shows.
int employeesOf(qint64 partner)
{
    return testsupport::DatabaseTest::conn()
        .scalar(QStringLiteral("select count(*) from dolgozo where dolgozo_pkod = $1"), {partner})
        .toInt();
}

// Writes to the field instead of the edit on the form; what hangs on the field, such as the postal
// code look-up, still runs.
void set(db::DataSet& ds, const char* field, const QVariant& value)
{
    ds.fieldByName(QLatin1String(field)).setValue(value);
}

TEST_F(EmployeeTest, PostChecksRefuseOrAskInTheirOrder)
{
    // Someone at another employer already holds the TAJ number 123-456-788.
    addEmployee(QStringLiteral("Kovács Anna"), QStringLiteral("123-456-788"), QStringLiteral("Munkában"), 2, 2,
                QStringLiteral("Szabó Anna"));
    TFormDolgozok* f = showEmployees();
    db::Query& q = f->ZQueryDolgozo();
    const int Yes = ui::Dialogs::Yes, No = ui::Dialogs::No;
    // A row gives the typed values, the answers to queue, the messages expected and whether the
    // employee is stored. A missing name, health class or exit date refuses outright; the two TAJ
    // questions let the user go on. The check digit is the last digit of the first eight digits
    // weighted 3, 7, 3, 7 and so on: 12345678 sums to 188, so 123-456-788 is right and 123-456-789
    // is wrong. A number already held raises no question when the name matches and the birth name
    // matches or is left empty.
    const struct {
        const char* what;
        const char* nev;
        const char* feosztaly;
        const char* taj;
        const char* birthName;
        const char* status;
        bool exitDate;
        QVector<int> answers;
        QStringList shown;
        bool stored;
    } cases[] = {
        {"name missing", "", "A", "", "", "Munkában", false, {}, {QStringLiteral("A(z) Dolgozó neve nem maradhat üresen!")}, false},
        {"health class missing", "Új Elek", "", "", "", "Munkában", false, {},
         {QStringLiteral("A(z) feü-osztály nem maradhat üresen!")}, false},
        {"check digit wrong, not stored", "Új Elek", "A", "123-456-789", "", "Munkában", false, {No}, {TajBad}, false},
        {"check digit wrong, stored anyway", "Új Elek", "A", "123-456-789", "", "Munkában", false, {Yes}, {TajBad}, true},
        {"TAJ of another person, not stored", "Új Elek", "A", "123-456-788", "", "Munkában", false, {No}, {TajTaken}, false},
        {"TAJ of another person, stored anyway", "Új Elek", "A", "123-456-788", "", "Munkában", false, {Yes}, {TajTaken}, true},
        {"the same person at another site", "Kovács Anna", "A", "123-456-788", "Szabó Anna", "Munkában", false, {}, {}, true},
        {"same name, other birth name", "Kovács Anna", "A", "123-456-788", "Kiss Anna", "Munkában", false, {No}, {TajTaken}, false},
        {"same name, no birth name typed", "Kovács Anna", "A", "123-456-788", "", "Munkában", false, {}, {}, true},
        {"left without exit date", "Új Elek", "A", "", "", "Kilépett", false, {}, {LeftWithoutDate}, false},
        {"left with exit date", "Új Elek", "A", "", "", "Kilépett", true, {}, {}, true},
    };
    for (const auto& c : cases) {
        // Clears employer 1 so that each case starts without rows of its own; Kovács Anna at
        // employer 2 stays and keeps holding the number.
        conn().exec(QStringLiteral("delete from dolgozo where dolgozo_pkod = 1"));
        // The delete went past the dataset, so the list is read again before the next insert.
        f->ReopenEmployeeList(true);
        script.clear();
        for (int a : c.answers)
            script.answerNext(a);
        f->SpeedButtonInsert->click();
        // If the insert did not start, the field writes below would mean nothing, so the whole
        // test stops here.
        ASSERT_EQ(q.state(), db::State::Insert) << c.what;
        set(q, "nev", QString::fromUtf8(c.nev));
        set(q, "feosztaly", QString::fromUtf8(c.feosztaly));
        set(q, "taj", QString::fromUtf8(c.taj));
        set(q, "leanykorinev", QString::fromUtf8(c.birthName));
        set(q, "statusz", QString::fromUtf8(c.status));
        // Writing the status field does not fill the exit date as choosing it in the combo box
        // does, so a case without this date reaches the check with it empty.
        if (c.exitDate)
            set(q, "datum_kilepdat", QDate(2024, 5, 31));
        f->SpeedButtonPost->click();
        EXPECT_EQ(messages(), c.shown) << c.what;
        // An answer left over would mean that a question expected by the case was never asked.
        EXPECT_EQ(script.pendingAnswers(), 0) << c.what;
        EXPECT_EQ(employeesOf(1), c.stored ? 1 : 0) << c.what;
        // A refused post keeps the new row open with what was typed, so the user can correct it.
        EXPECT_EQ(q.isEditing(), !c.stored) << c.what;
        // A row still being edited would make the next case's insert button answer with the guard
        // message.
        if (q.isEditing())
            q.cancel();
    }
}

TEST_F(EmployeeTest, EditingWithoutChangesAsksNoDuplicateQuestion)
{
    const qint64 anna = addEmployee(QStringLiteral("Kovács Anna"), QStringLiteral("123-456-788"));
    TFormDolgozok* f = showEmployees();
    db::Query& q = f->ZQueryDolgozo();
    // The look-up finds the edited row itself: that is no other person.
    q.edit();
    set(q, "telefon", QStringLiteral("(30)123-45-67"));
    set(q, "nev", QStringLiteral("Kovács Anna Mária"));
    f->SpeedButtonPost->click();
    // The edited row is the sole holder of the number, so a look-up that did not leave it out
    // would ask about the employee himself.
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(employeeColumn(anna, "nev").toString(), QStringLiteral("Kovács Anna Mária"));
    // Posting also stamps the row with the login of the user who saved it.
    EXPECT_EQ(employeeColumn(anna, "m_userid").toString(), QStringLiteral("teszt"));
    // Two people with one number at this site: renaming one asks.
    addEmployee(QStringLiteral("Kovács Béla"), QStringLiteral("123-456-788"));
    f->ReopenEmployeeList(true);
    // Two employees share the number now, and the list may stand on either after reopening; the
    // edit has to be on Anna.
    ASSERT_TRUE(q.locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::No);
    q.edit();
    set(q, "nev", QStringLiteral("Kovács Anna"));
    f->SpeedButtonPost->click();
    // value(0) gives an empty string when nothing was shown, so a missing question fails the
    // comparison instead of crashing.
    EXPECT_EQ(messages().value(0), TajTaken);
    EXPECT_TRUE(q.isEditing());
    // After a No the cursor goes to the number that was questioned, with the row still open.
    EXPECT_EQ(f->focusWidget(), f->DBEditTaj);
}

TEST_F(EmployeeTest, AClickOnAnotherEmployeeWhileEditingKeepsTheTypedData)
{
    const qint64 anna = addEmployee(QStringLiteral("Kovács Anna"), QStringLiteral("123-456-788"));
    addEmployee(QStringLiteral("Szabó Béla"), QStringLiteral("111-111-110"));
    TFormDolgozok* f = showEmployees();
    db::Query& q = f->ZQueryDolgozo();
    ASSERT_TRUE(q.locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact));
    q.edit();
    set(q, "nev", QStringLiteral("Kovács Anna Mária"));
    ui::DbGrid* grid = f->DBGrid;
    // recNo() counts from 1 and model rows from 0. On record 1 the other employee is model row 1;
    // on record 2 it is row 0.
    const QRect other = grid->visualRect(grid->model()->index(q.recNo() == 1 ? 1 : 0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, other.center());
    // Exactly one message: the refused move must not bring the guard up twice.
    EXPECT_EQ(messages(), QStringList{GuardText});
    EXPECT_TRUE(q.isEditing());
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kovács Anna Mária"));
}

// Each way of closing runs in its own round with the same checks. The form moves the user to the
// patients' pseudo-employer when shown, and the row must read 1/1 again afterwards, whichever path
// closed it.
TEST_F(EmployeeTest, PatientModeSwitchesTheUserAndRestoresHimHoweverTheFormCloses)
{
    addEmployee(QStringLiteral("Dolgozó Dezső"));
    addEmployee(QStringLiteral("Páciens Pál"), QString(), QStringLiteral("Munkában"), 999999999, 999999999);
    const struct {
        const char* how;
        std::function<void(TFormDolgozok&)> close;
    } ways[] = {
        {"Escape in the list",
         [](TFormDolgozok& f) {
             f.DBGrid->setFocus();
             pressKey(f.DBGrid, Qt::Key_Escape);
         }},
        {"Escape in an edit, then in the list",
         [](TFormDolgozok& f) {
             // Escape in an edit moves the focus to the list and leaves the form open; a second
             // Escape, now in the list, closes it.
             f.DBEditNev->setFocus();
             pressKey(f.DBEditNev, Qt::Key_Escape);
             ASSERT_TRUE(f.DBGrid->hasFocus());
             pressKey(f.DBGrid, Qt::Key_Escape);
         }},
        {"the window's close box", [](TFormDolgozok& f) { f.close(); }},
    };
    bool first = true;
    for (const auto& way : ways) {
        // Set before showing, because the form picks its employer, captions and visible fields at
        // that moment.
        app.PatientMode = true;
        TFormDolgozok* f = showEmployees();
        EXPECT_EQ(userColumn("partner_kod").toLongLong(), basedata::PatientPartnerKod) << way.how;
        EXPECT_EQ(userColumn("telephely_kod").toLongLong(), basedata::PatientTelephelyKod) << way.how;
        const QStringList listed = names(f->ZQueryDolgozo());
        EXPECT_TRUE(listed.contains(QStringLiteral("Páciens Pál"))) << way.how;
        EXPECT_FALSE(listed.contains(QStringLiteral("Dolgozó Dezső"))) << way.how;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Páciensek adatai"));
        EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("A páciens adatai <F9>"));
        EXPECT_EQ(f->LabelNev->text(), QStringLiteral("Páciens neve:"));
        // isHidden() tells whether a widget itself was hidden. isVisible() would also be false for
        // a widget on a tab that is not in front, and would prove nothing here.
        for (QWidget* w : std::initializer_list<QWidget*>{f->DBComboBoxFeosztaly, f->DBComboBoxStatusz, f->DBDateEditBelepes,
                                                          f->FoglalkozjellComboBox, f->FogviszonyComboBox,
                                                          f->MunkaidomertComboBox,
                                                          f->LauncherButton(QStringLiteral("TFormDolgozo_Tanfolyam")),
                                                          f->LauncherButton(QStringLiteral("TFormEgyeb_Nyilatkozat"))})
            EXPECT_TRUE(w->isHidden()) << qPrintable(w->objectName());
        EXPECT_FALSE(f->AllampolgarsagComboBox->isHidden());
        // The insert is done in the first round alone, so the count of 2 below is Páciens Pál plus
        // the one new patient.
        if (first) {
            // A patient needs no health class; the new row belongs to the pseudo-employer.
            f->SpeedButtonInsert->click();
            set(f->ZQueryDolgozo(), "nev", QStringLiteral("Új Páciens"));
            f->SpeedButtonPost->click();
            EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
            EXPECT_EQ(employeesOf(basedata::PatientPartnerKod), 2);
            first = false;
        }
        way.close(*f);
        EXPECT_FALSE(f->isVisible()) << way.how;
        EXPECT_EQ(userColumn("partner_kod").toLongLong(), 1) << way.how;
        EXPECT_EQ(userColumn("telephely_kod").toLongLong(), 1) << way.how;
        // The row that kept the user's own employer aside must be gone too, or a later login would
        // take it for an unfinished switch.
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_sajat")).toInt(), 0) << way.how;
    }

    // Back to employees: the employee captions and the required health class.
    app.PatientMode = false;
    TFormDolgozok* f = showEmployees();
    EXPECT_EQ(userColumn("partner_kod").toLongLong(), 1);
    EXPECT_EQ(names(f->ZQueryDolgozo()), QStringList{QStringLiteral("Dolgozó Dezső")});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dolgozók adatai"));
    EXPECT_EQ(f->LabelNev->text(), QStringLiteral("Dolgozó neve:"));
    EXPECT_FALSE(f->DBComboBoxFeosztaly->isHidden());
    EXPECT_TRUE(f->ZQueryDolgozo().fieldByName(QStringLiteral("feosztaly")).required());
}

TEST_F(EmployeeTest, ListHoldsTheSiteOrTheOneEmployeeAndHidesThoseWhoLeftOnRequest)
{
    addEmployee(QStringLiteral("Bódi Bea"));
    const qint64 cili = addEmployee(QStringLiteral("Cseh Cili"), QString(), QStringLiteral("Kilépett"));
    // In SQL a comparison with null is neither true nor false, so a plain "status differs from
    // Kilépett" filter would drop this employee along with those who left.
    addEmployee(QStringLiteral("Antal Ábel"), QString(), QString());   // no status at all
    addEmployee(QStringLiteral("Raktári Rudi"), QString(), QStringLiteral("Munkában"), 1, 3);   // another site

    TFormDolgozok* f = showEmployees();
    EXPECT_EQ(names(f->ZQueryDolgozo()),
              (QStringList{QStringLiteral("Antal Ábel"), QStringLiteral("Bódi Bea"), QStringLiteral("Cseh Cili")}));
    f->close();

    conn().exec(QStringLiteral("update zelvo_user set dolgozo_kilepett = true"));
    // The option was changed by SQL, so the data module's copy of the user's row is read again
    // before the form uses it.
    app.dm()->ZQueryUser.refresh();
    f = showEmployees();
    EXPECT_EQ(names(f->ZQueryDolgozo()), (QStringList{QStringLiteral("Antal Ábel"), QStringLiteral("Bódi Bea")}));
    f->close();

    // One employee, whatever the row limit.
    app.settings.LimitNum = 1;
    app.SingleEmployeeMode = true;
    app.SelectedDolgozoKod = cili;
    // Turned off again so that hiding those who left plays no part in the single-employee check;
    // she has left.
    conn().exec(QStringLiteral("update zelvo_user set dolgozo_kilepett = false"));
    app.dm()->ZQueryUser.refresh();
    f = showEmployees();
    EXPECT_EQ(names(f->ZQueryDolgozo()), QStringList{QStringLiteral("Cseh Cili")});
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("1"));
    f->close();
    // The form reads the flag but leaves it set when it closes; whoever turned it on has to turn
    // it off.
    EXPECT_TRUE(app.SingleEmployeeMode) << "its owner clears it";
}

TEST_F(EmployeeTest, ShownRowFillsTheCodeCombosTheDocumentEditAndTheLastVisit)
{
    const qint64 kod = addEmployee(QStringLiteral("Bódi Bea"), QStringLiteral("123-456-788"));
    // Prepares three things: a missing document type that the form has to fill in, and two codes
    // stored as numbers for the combo boxes.
    conn().exec(QStringLiteral("update dolgozo set okmany = null, allampolgar = '5', fogvisztart = '2' where dolgozo_kod = $1"),
                {kod});
    // Two visits, the older one first, so the labels have to pick the later date and the
    // examination type of that same visit.
    conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                               "datum_kelt, vizsgalatfajta) values (1, 1, $1, '2023-02-01', 'Előzetes munkaköri'), "
                               "(1, 1, $1, '2024-03-04', 'Időszakos munkaköri')"),
                {kod});
    TFormDolgozok* f = showEmployees();
    // A row from before the document type existed gets it stored at once, stamped.
    EXPECT_EQ(employeeColumn(kod, "okmany").toString(), QStringLiteral("TAJ szám (xxx-xxx-xxx)"));
    EXPECT_EQ(employeeColumn(kod, "m_userid").toString(), QStringLiteral("teszt"));
    EXPECT_EQ(f->StackTaj->currentWidget(), f->DBEditTaj);
    // The stored number is the item's position plus one, not the code in its text.
    EXPECT_EQ(f->AllampolgarsagComboBox->currentText(), QStringLiteral("9 - Egyéb (pl.: kettős állampolgárság)"));
    // A stored 2 selects position 1, and a code that was never stored selects nothing, which is
    // -1.
    EXPECT_EQ(f->FogviszonyComboBox->currentIndex(), 1);
    EXPECT_EQ(f->FoglalkozjellComboBox->currentIndex(), -1);
    EXPECT_EQ(f->DBInfoLabelUtolsoDatum->displayText(), QStringLiteral("2024.03.04."));
    EXPECT_EQ(f->DBInfoLabelUtolsoFajta->displayText(), QStringLiteral("Időszakos munkaköri"));

    // Choosing a code puts the row into edit and stores the position.
    f->FoglalkozjellComboBox->setCurrentIndex(3);
    // Changing the index from code does not send activated(), which Qt keeps for a choice made by
    // the user, so the test sends it itself. Position 3 is stored as "4".
    emit f->FoglalkozjellComboBox->activated(3);
    EXPECT_EQ(f->ZQueryDolgozo().state(), db::State::Edit);
    f->SpeedButtonPost->click();
    EXPECT_EQ(employeeColumn(kod, "foglaljell").toString(), QStringLiteral("4"));

    // The EU card edit in front for the other document.
    f->DBComboBoxOkmany->setCurrentIndex(1);
    emit f->DBComboBoxOkmany->activated(1);
    EXPECT_EQ(f->StackTaj->currentWidget(), f->DBEditEUKartya);
    // Drops the change of document so that it is not posted together with the status below.
    f->ZQueryDolgozo().cancel();

    // Status "Kilépett" fills the exit date with today and shows it; another status clears it.
    EXPECT_TRUE(f->DBDateEditKilepes->isHidden());
    // Position 1 is "Kilépett" and position 2 "Ideiglenesen távol". The date edit appears and
    // disappears together with the value it holds.
    f->DBComboBoxStatusz->setCurrentIndex(1);
    emit f->DBComboBoxStatusz->activated(1);
    EXPECT_EQ(f->ZQueryDolgozo().fieldByName(QStringLiteral("datum_kilepdat")).asDate(), QDate::currentDate());
    EXPECT_FALSE(f->DBDateEditKilepes->isHidden());
    f->DBComboBoxStatusz->setCurrentIndex(2);
    emit f->DBComboBoxStatusz->activated(2);
    EXPECT_TRUE(f->ZQueryDolgozo().fieldByName(QStringLiteral("datum_kilepdat")).isNull());
    EXPECT_TRUE(f->DBDateEditKilepes->isHidden());
    f->SpeedButtonPost->click();
    EXPECT_EQ(employeeColumn(kod, "statusz").toString(), QStringLiteral("Ideiglenesen távol"));
}

TEST_F(EmployeeTest, RowsOfThoseWhoLeftOrAreAwayAreColoured)
{
    addEmployee(QStringLiteral("Antal"), QString(), QStringLiteral("Kilépett"));
    addEmployee(QStringLiteral("Bódi"), QString(), QStringLiteral("Ideiglenesen távol"));
    addEmployee(QStringLiteral("Cseh"));
    TFormDolgozok* f = showEmployees();
    // Asks the grid's model for the brush it would paint with. Rows are in name order, so 0 is
    // Antal, who left, 1 is Bódi, who is away, and 2 is Cseh.
    const auto background = [&](int row) {
        return f->DBGrid->gridModel()->data(f->DBGrid->gridModel()->index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(background(0), ui::fromTColor(4036593));
    EXPECT_EQ(background(1), ui::fromTColor(ui::clYellow));
    // The plain row is checked for not having either colour, which leaves its real background
    // open.
    EXPECT_NE(background(2), ui::fromTColor(4036593));
    EXPECT_NE(background(2), ui::fromTColor(ui::clYellow));
}

TEST_F(EmployeeTest, TabsLaunchersAndF9NeedAnEmployeeAndAContract)
{
    employeetest::StandIn* labor = nullptr;
    TFormDolgozok* f = showEmployees();
    // Nothing to work on: tabs fall back, F9 and the launcher do nothing.
    f->PageControl->setCurrentIndex(1);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    pressKey(f->DBGrid, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    EXPECT_FALSE(f->LauncherButton(QStringLiteral("TFormDolgozo_Labor"))->isEnabled());
    labor = standIn(QStringLiteral("TFormDolgozo_Labor"));
    EXPECT_TRUE(f->LauncherButton(QStringLiteral("TFormDolgozo_Labor"))->isEnabled());
    f->LauncherButton(QStringLiteral("TFormDolgozo_Labor"))->click();
    // An enabled launcher is not enough: without an employee the click opens nothing.
    EXPECT_EQ(labor->shown, 0);
    EXPECT_EQ(f->ZQueryDolgozo().recordCount(), 0) << "no employee is made by keys";
    f->close();

    addEmployee(QStringLiteral("Bódi Bea"));
    f = showEmployees();
    f->PageControl->setCurrentIndex(1);
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
    // Starting from tab 1, F9 goes forward through 2 and 3, wraps to 0 and arrives at 1 again.
    for (int expected : {2, 3, 0, 1}) {
        pressKey(f->DBGrid, Qt::Key_F9);
        EXPECT_EQ(f->PageControl->currentIndex(), expected);
    }
    // Enter in the list edits the employee on the first tab, in the name edit.
    f->DBGrid->setFocus();
    pressKey(f->DBGrid, Qt::Key_Return);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    EXPECT_EQ(f->ZQueryDolgozo().state(), db::State::Edit);
    EXPECT_EQ(f->focusWidget(), f->DBEditNev);
    // Enter opened the row for editing; it is given up so that the launcher is clicked on a row at
    // rest.
    f->ZQueryDolgozo().cancel();
    f->LauncherButton(QStringLiteral("TFormDolgozo_Labor"))->click();
    EXPECT_EQ(labor->shown, 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TFormDolgozo_Labor")});
    // The launcher's captions, the registered base status among them.
    EXPECT_EQ(f->LauncherButton(QStringLiteral("TFormDolgozo_OrvAlk"))->text(), QStringLiteral("     Munkaköri/szakmai"));
    EXPECT_EQ(f->LauncherButton(QStringLiteral("TFormDolgozo_Alapstatusz"))->text(), QStringLiteral(" Alapstátusz felvétele"));
    EXPECT_TRUE(f->LauncherButton(QStringLiteral("TFormDolgozo_Alapstatusz"))->isEnabled());
    EXPECT_FALSE(f->LauncherButton(QStringLiteral("TFormDolgozo_Kepernyo"))->isEnabled());
    EXPECT_EQ(f->Launchers.size(), 24);
    f->close();

    // The employer's contract has ended: clicking a tab returns to the first; F9 still moves.
    conn().exec(QStringLiteral("update partner set datum_szvege = '2024-01-31' where partner_kod = 1"));
    f = showEmployees();
    f->PageControl->setCurrentIndex(2);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    pressKey(f->DBGrid, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
}

TEST_F(EmployeeTest, TajRepairFormatsStoredNumbers)
{
    // The flag edited says whether the button should leave the row in edit. A number already in
    // the form xxx-xxx-xxx must not open the row, or the user would be asked to save a change he
    // never made.
    const struct {
        const char* stored;
        const char* repaired;
        bool edited;
    } cases[] = {
        {"123 456 788", "123-456-788", true},
        {"123456788", "123-456-788", true},
        {"123-456-788", "123-456-788", false},
    };
    for (const auto& c : cases) {
        // Empties the whole table, so the one employee added next is the row on which the repair
        // button works.
        conn().exec(QStringLiteral("delete from dolgozo"));
        addEmployee(QStringLiteral("Bódi Bea"), QString::fromUtf8(c.stored));
        TFormDolgozok* f = showEmployees();
        f->SpeedButtonTaj->click();
        EXPECT_EQ(f->ZQueryDolgozo().fieldByName(QStringLiteral("taj")).asString(), QString::fromUtf8(c.repaired)) << c.stored;
        EXPECT_EQ(f->ZQueryDolgozo().isEditing(), c.edited) << c.stored;
        f->close();
    }
}

TEST_F(EmployeeTest, AddressLookUpsStreetPickerAndBirthPlaceList)
{
    const qint64 kod = addEmployee(QStringLiteral("Bódi Bea"));
    employeetest::StandIn* streets = standIn(QStringLiteral("TFormUtcanevek"));
    TFormDolgozok* f = showEmployees();
    db::Query& q = f->ZQueryDolgozo();
    // The postal code finds its town and the town its code; unknown ones change nothing.
    set(q, "isz", QStringLiteral("6720"));
    // The two fields fill each other: 6720 brings Szeged, then Pécs brings 7621. The unknown code
    // 9999 leaves Pécs in place, so a failed look-up does not clear the other field.
    EXPECT_EQ(q.fieldByName(QStringLiteral("telepules")).asString(), QStringLiteral("Szeged"));
    set(q, "telepules", QStringLiteral("Pécs"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("isz")).asString(), QStringLiteral("7621"));
    set(q, "isz", QStringLiteral("9999"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("telepules")).asString(), QStringLiteral("Pécs"));
    q.cancel();

    // The street picker: leaving it changes nothing, a choice is written into the address.
    f->SpeedButtonUtca->click();
    EXPECT_TRUE(streets->pickerModeSeen);
    EXPECT_EQ(q.state(), db::State::Browse);
    streets->whileShown = [](employeetest::StandIn& s) {
        s.SelectedText = QStringLiteral("Fő utca");
        s.SelectResult = 0;
    };
    f->SpeedButtonUtca->click();
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("cim")).asString(), QStringLiteral("Fő utca"));
    f->SpeedButtonPost->click();
    EXPECT_EQ(employeeColumn(kod, "cim").toString(), QStringLiteral("Fő utca"));

    // Typing the birth place opens the town list on the first matching town; Enter takes it.
    f->DBEditSzuletesHely->setFocus();
    // Two letters are enough to open the list at Dunaújváros, but the field takes the town over on
    // Enter, which also closes the list.
    QTest::keyClicks(f->DBEditSzuletesHely, QStringLiteral("du"));
    EXPECT_TRUE(f->DBGridHelyseg->isVisible());
    EXPECT_EQ(f->ZQueryHelyseg.fieldByName(QStringLiteral("telepules")).asString(), QStringLiteral("Dunaújváros"));
    pressKey(f->DBEditSzuletesHely, Qt::Key_Return);
    EXPECT_FALSE(f->DBGridHelyseg->isVisible());
    EXPECT_EQ(q.fieldByName(QStringLiteral("szuletes_hely")).asString(), QStringLiteral("Dunaújváros"));
    EXPECT_EQ(f->DBEditSzuletesHely->text(), QStringLiteral("Dunaújváros"));
}

TEST_F(EmployeeTest, JobsComeFromTheCatalogueThePickerOrFreeEntry)
{
    TFormDolgozok* f = showEmployees();
    db::Query& jobs = f->ZQueryDolgozo_Feor();
    // No employee yet: no job either way.
    employeetest::StandIn* feor = standIn(QStringLiteral("TFormFeor"));
    // Both ways of adding a job, free entry and the picker, are refused before anything is opened:
    // two messages, no picker shown and no row started.
    f->SpeedButtonFEORInsert2->click();
    f->SpeedButton32->click();
    EXPECT_EQ(messages(), (QStringList{NoEmployeeForJob, NoEmployeeForJob}));
    EXPECT_EQ(feor->shown, 0);
    EXPECT_FALSE(jobs.isEditing());
    f->close();
    script.clear();

    const qint64 kod = addEmployee(QStringLiteral("Bódi Bea"));
    addEmployee(QStringLiteral("Cseh Cili"));
    f = showEmployees();
    // The jobs are added to whichever employee is current, so the list has to stand on Bódi Bea.
    ASSERT_EQ(f->ZQueryDolgozo().fieldByName(QStringLiteral("dolgozo_kod")).asInteger(), kod);
    const auto jobCodes = [&] { return names(jobs, "feor"); };
    // From the catalogue: only four-digit codes, each once.
    db::Query& catalogue = f->ZQueryFixdata_Feor;
    // "82" and "821" are group codes and add nothing; the first "8211" adds a job, and the second
    // finds it already there.
    for (const char* code : {"82", "821", "8211", "8211"}) {
        ASSERT_TRUE(catalogue.locate(QStringLiteral("szam"), QLatin1String(code), db::LocateMode::Exact));
        f->SpeedButtonFEORInsert->click();
    }
    EXPECT_EQ(jobCodes(), QStringList{QStringLiteral("8211")});
    EXPECT_EQ(conn().scalar(QStringLiteral("select dolgozo_feor_dkod from dolgozo_feor where feor = '8211'")).toLongLong(), kod);
    EXPECT_EQ(conn().scalar(QStringLiteral("select beosztas from dolgozo_feor where feor = '8211'")).toString(),
              QStringLiteral("Fémtermék-összeszerelő"));

    // Through the picker: leaving it adds nothing; a choice adds code and title once.
    f->SpeedButton32->click();
    EXPECT_EQ(feor->shown, 1);
    EXPECT_TRUE(feor->pickerModeSeen);
    EXPECT_EQ(jobCodes(), QStringList{QStringLiteral("8211")});
    // The picker hands back the code twice, alone and in front of the title. The code goes to
    // feor, and the title without it goes to beosztas.
    feor->whileShown = [](employeetest::StandIn& s) {
        s.SelectedText = QStringLiteral("8212 Gépösszeszerelő");
        s.SelectedKod = QStringLiteral("8212");
        s.SelectResult = 0;
    };
    // Clicked twice on purpose: the second choice of 8212 must not add a second row.
    f->SpeedButton32->click();
    f->SpeedButton32->click();
    EXPECT_EQ(jobCodes(), (QStringList{QStringLiteral("8211"), QStringLiteral("8212")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("select beosztas from dolgozo_feor where feor = '8212'")).toString(),
              QStringLiteral("Gépösszeszerelő"));

    // Free entry is stored as typed; the employee's guard watches it.
    f->SpeedButtonFEORInsert2->click();
    EXPECT_EQ(jobs.state(), db::State::Insert);
    // While a job is being entered its post button is available and its insert button is not, so a
    // second entry cannot begin.
    EXPECT_TRUE(f->SpeedButtonFEORPost->isEnabled());
    EXPECT_FALSE(f->SpeedButtonFEORInsert2->isEnabled());
    set(jobs, "beosztas", QStringLiteral("Raktáros (betanított)"));
    script.clear();
    // The employee's insert button is guarded by an open job row as well, not just by changes to
    // the employee.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(messages(), QStringList{GuardText});
    f->SpeedButtonFEORPost->click();
    EXPECT_FALSE(jobs.isEditing());
    // A job entered freely has no catalogue code, so feor stays null and the row is found by its
    // title and employee.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_feor where beosztas = 'Raktáros (betanított)' "
                                           "and feor is null and dolgozo_feor_dkod = $1"), {kod}).toInt(), 1);
    // Another employee's row shows that employee's jobs.
    f->ZQueryDolgozo().next();
    EXPECT_TRUE(jobCodes().isEmpty());
    f->ZQueryDolgozo().first();
    // The three are 8211 from the catalogue, 8212 from the picker and the free entry. Going to
    // another employee and back reads them again.
    EXPECT_EQ(jobs.recordCount(), 3);

    // Delete at once, without a question.
    script.clear();
    ASSERT_TRUE(jobs.locate(QStringLiteral("feor"), QStringLiteral("8212"), db::LocateMode::Exact));
    f->SpeedButtonFEORDelete->click();
    EXPECT_TRUE(messages().isEmpty());
    // Three jobs less the deleted 8212.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_feor")).toInt(), 2);
}

TEST_F(EmployeeTest, CatalogueSearchGoesByTextOrByNumber)
{
    addEmployee(QStringLiteral("Bódi Bea"));
    TFormDolgozok* f = showEmployees();
    f->PageControl->setCurrentIndex(3);
    db::Query& catalogue = f->ZQueryFixdata_Feor;
    const auto current = [&] { return catalogue.fieldByName(QStringLiteral("szam")).asString(); };
    f->DBGridFEOR->setFocus();
    pressKey(f->DBGridFEOR, Qt::Key_G);
    EXPECT_TRUE(f->PanelFEORFind->isVisible());
    EXPECT_EQ(f->LabelFEORFind->text(), QStringLiteral("Keresés szövegre:"));
    // The grid gives up 32 pixels of height for the find panel, from 183 to 151, and gets them
    // back when the panel closes.
    EXPECT_EQ(f->DBGridFEOR->maximumHeight(), 151);
    EXPECT_EQ(f->EditFEORFind->text(), QStringLiteral("G"));
    EXPECT_EQ(current(), QStringLiteral("8"));   // the first whose name starts so, in code order
    // The first letter is capitalised in the box, so "gépö" becomes "Gépö" and narrows the match
    // from the group 8 to the job 8212.
    f->EditFEORFind->setText(QStringLiteral("gépö"));
    EXPECT_EQ(f->EditFEORFind->text(), QStringLiteral("Gépö"));
    EXPECT_EQ(current(), QStringLiteral("8212"));
    f->DBGridFEOR->setFocus();   // leaving the find box closes it
    EXPECT_FALSE(f->PanelFEORFind->isVisible());
    EXPECT_EQ(f->DBGridFEOR->maximumHeight(), 183);

    // The column searched shows its title in bold; a click on the other title moves it there.
    const auto boldTitle = [f](const char* field) {
        // Asks the header for its font instead of looking at pixels; the bold title marks the
        // column in which the next typed key searches.
        return f->DBGridFEOR->model()
            ->headerData(f->DBGridFEOR->columnOf(QLatin1String(field)), Qt::Horizontal, Qt::FontRole)
            .value<QFont>()
            .bold();
    };
    EXPECT_TRUE(boldTitle("szoveg"));
    EXPECT_FALSE(boldTitle("szam"));
    QHeaderView* titles = f->DBGridFEOR->horizontalHeader();
    // Mouse positions count from the header's viewport, so the column's place there is computed
    // and the click lands 5 pixels inside it, at mid-height.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(f->DBGridFEOR->columnOf(QStringLiteral("szam"))) + 5,
                             titles->height() / 2));
    EXPECT_TRUE(boldTitle("szam"));
    EXPECT_FALSE(boldTitle("szoveg"));
    // The search now goes by number, and a single digit is enough to reach a code that starts with
    // it.
    pressKey(f->DBGridFEOR, Qt::Key_2);
    EXPECT_EQ(f->LabelFEORFind->text(), QStringLiteral("Keresés számra:"));
    EXPECT_EQ(current(), QStringLiteral("2211"));
    f->EditFEORFind->setText(QStringLiteral("821"));
    // Both 821 and 8211 start with the typed text; the shorter one comes first in code order and
    // is taken.
    EXPECT_EQ(current(), QStringLiteral("821"));
}

} // namespace
