// The employee print centre: the panel's choices and options in both modes,
// each printout's laid-out text for a small site, their refusals, and the
// yearly list's one query against the month-by-month reading it replaces.
#include "employee_fixture.h"

#include "basedata/alapstatusz_lists.h"
#include "basedata/dolgozok_nyomtatas.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "support/preview_capture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace {

using basedata::TEmployeePrintCentre;
using employeetest::EmployeeTest;

// Joins the texts of the document's pages with newlines, in page order. A value that is laid out
// as several texts is therefore broken by a newline here, and a test that looks for the whole
// value must turn the newlines into spaces first, as the examinations test does.
QString allText(const report::Document& doc)
{
    // Collecting into one list before joining also puts a newline between the last text of a page
    // and the first of the next, so no match can run across two texts without showing it.
    QStringList out;
    for (const report::Page& p : doc.pages)
        out << p.texts();
    return out.join(QLatin1Char('\n'));
}

// Sets up one employer with people at two of its sites, chosen so that each differs in what a list
// may filter on: Anna has full data and two jobs, Bela one job and a partial address, Cecil a job
// but no employment status, and Vilma works at site 3 without a job. Many expected texts below
// depend on these rows, so changing one here can shift several tests.
class PrintoutsTest : public EmployeeTest {
protected:
    // The base set-up must run first, because the statements below need its connection and its
    // partner, site, owner and user rows, which they only update.
    void SetUp() override
    {
        EmployeeTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base set-up would
        // otherwise carry on here and use a connection that may not be ready.
        if (HasFatalFailure())
            return;
        // These values come back in the printed headers and signatures: the signer's name and
        // nine-digit identifier, the employer's address "6720, Szeged, Fő út 1." and the owner's
        // address "1011, Budapest, Orvos utca 2.".
        conn().executeScript(QStringLiteral(
            "update zelvo_user set alairas_nev = 'Dr. Orvos Olga', alairas_antsz = '123456789';"
            "update partner set isz = '6720', telepules = 'Szeged', cim = 'Fő út 1.' where partner_kod = 1;"
            "update telephely set telepules = 'Szeged' where telephely_kod = 1;"
            "update tulajdonos set isz = '1011', telepules = 'Budapest', cim = 'Orvos utca 2.', telefon = '1234567';"));
        // The four names are in alphabetical order, and the tests that expect lists by name rely
        // on that. Cecil's third argument is his empty status; Vilma's last two put her at
        // employer 1, site 3.
        anna = addEmployee(QStringLiteral("Kiss Anna"), QStringLiteral("111-222-333"));
        bela = addEmployee(QStringLiteral("Nagy Béla"));
        cecil = addEmployee(QStringLiteral("Tóth Cecil"), QString(), QString());
        other = addEmployee(QStringLiteral("Varga Vilma"), QString(), QStringLiteral("Munkában"), 1, 3);
        // Anna's row fills the fields that the data sheet prints. The citizenship is stored as the
        // code 5 and is expected on the sheet as the text "Egyéb (pl.: kettős állampolgárság)", so
        // the lookup is tested along with the layout.
        conn().exec(QStringLiteral("update dolgozo set datum_szuletes = '1980-06-15', szuletes_hely = 'Pécs', isz = '7621',"
                                   " telepules = 'Pécs', cim = 'Rét u. 3.', allampolgar = '5', anyn = 'Kovács Ilona',"
                                   " datum_belepdat = '2020-02-01' where dolgozo_kod = $1"),
                    {anna});
        // Bela has no postal code: his address keeps its other parts.
        conn().exec(QStringLiteral("update dolgozo set telepules = 'Szeged', cim = 'Kert u. 9.' where dolgozo_kod = $1"),
                    {bela});
        // Anna's higher code is inserted first, so a list that shows 2211 before 8212 has sorted
        // them. Bela and Cecil share 8211, which lets the single-code list show that Cecil is left
        // out for his missing status and not for his job.
        conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values"
                                   " ($1, '8212', 'Gépösszeszerelő'), ($1, '2211', 'Üzemi orvos'), ($2, '8211', 'Fémtermék-összeszerelő'),"
                                   " ($3, '8211', 'Fémtermék-összeszerelő')"),
                    {anna, bela, cecil});
    }

    // Inserts a base status and returns its generated key, which vaccinations refer to and the
    // master sheet's panel displays. The date is ISO text, cast in the statement. Partner and site
    // default to 1, so a status for Vilma has to pass site 3 itself.
    qint64 addStatus(qint64 dkod, const QString& date, const QString& kind, qint64 partner = 1, qint64 site = 1)
    {
        // The insert is run as a scalar query because its returning clause yields one row with one
        // value, the new key.
        return conn()
            .scalar(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod,"
                                   " datum_kelt, vizsgalatfajta) values ($1, $2, $3, cast($4 as date), $5)"
                                   " returning dolgozo_alap_kod"),
                    {partner, site, dkod, date, kind})
            .toLongLong();
    }

    // Shows the form and moves its employee query to the named person, who is then the current
    // employee for the printouts about one person. The name must match exactly.
    basedata::TFormDolgozok* openOn(const QString& name)
    {
        auto* form = showEmployees();
        // A non-fatal check is needed here: the fatal kind returns without a value, which a
        // function that returns a pointer does not allow.
        EXPECT_TRUE(form->ZQueryDolgozo().locate(QStringLiteral("nev"), name, db::LocateMode::Exact));
        return form;
    }

    // Runs a choice of the panel as the user does: F5, the choice, "Nyomtatás indítása".
    void run(basedata::TFormDolgozok* form, int choice)
    {
        // The panel has to be opened before the choice is set, since opening it is what prepares
        // the choices and options. The callers look at previews and messages right after the
        // click, so they count on the printout being finished when it returns.
        form->PrintKey();
        TEmployeePrintCentre& pc = *form->PrintCentre;
        EXPECT_TRUE(pc.PanelPrinterCenter->isVisible());
        pc.PanelPrinterCenter->SetChecked(choice);
        pc.PanelPrinterCenter->SpeedButtonStart->click();
    }

    // Gives an empty text when nothing was previewed, which satisfies every check for an absent
    // text. A test therefore also needs a text that must be present, or a check on the number of
    // previews.
    QString lastText() const
    {
        return previews.shown.empty() ? QString() : allText(*previews.shown.back());
    }

    // Keeps the documents that would have been shown to the user, in order. It is not emptied
    // between the cases of one test, so a loop has to compare the count before and after, or
    // expect texts that an earlier document lacks.
    testsupport::RecordingPreview previews;
    // Keys of the four people, filled by the set-up and used as statement parameters.
    qint64 anna = 0, bela = 0, cecil = 0, other = 0;
};

TEST_F(PrintoutsTest, PanelChoicesFollowTheMode)
{
    // The captions are compared in full and in the order of the choices, including the space at
    // the end of the third one. The last caption speaks of "Dolgozó" in both modes.
    struct Case {
        bool patient;
        QStringList captions;
        QString allBox;
        bool firstAidShown;
    } cases[] = {
        {false,
         {"Dolgozó adatainak nyomtatása", "Dolgozók rendezése és nyomtatása", "Dolgozók FEOR szám szerint nyomtatása ",
          "Elsősegély tanfolyami oklevél nyomtatása (utolsó)", "Elsősegély tanfolyamot végzettek nyomtatása",
          "Dolgozó vizsgálatainak nyomtatása", "Elvégzett vizsgálatok listázása, száma", "Dolgozó törzslapjának nyomtatása"},
         "Minden dolgozó listázása ABC sorrendben",
         true},
        {true,
         {"Páciens adatainak nyomtatása", "Páciensek rendezése és nyomtatása", "Páciensek FEOR szám szerint nyomtatása ",
          "Elsősegély tanfolyami oklevél nyomtatása (utolsó)", "Elsősegély tanfolyamot végzettek nyomtatása",
          "Páciens vizsgálatainak nyomtatása", "Elvégzett vizsgálatok listázása, száma", "Dolgozó törzslapjának nyomtatása"},
         "Minden páciens listázása ABC sorrendben",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patient ? "patients" : "employees");
        // The mode is set before the form is shown, so that the captions are built for it.
        app.PatientMode = c.patient;
        auto* form = showEmployees();
        employeetest::pressKey(form->DBGrid, Qt::Key_F5);
        TEmployeePrintCentre& pc = *form->PrintCentre;
        // A widget counts as visible only when its parents are shown too, so the later visibility
        // checks on single choices mean something only once the panel itself is up.
        ASSERT_TRUE(pc.PanelPrinterCenter->isVisible());
        EXPECT_EQ(pc.PanelPrinterCenter->LabelTitle->text(), QStringLiteral("Nyomtatási vezérlő"));
        QStringList captions;
        // Hidden choices are collected as well. That is why the patient case still lists the two
        // first aid captions, although their buttons are expected to be invisible.
        for (QAbstractButton* b : pc.PanelPrinterCenter->Choices)
            captions << b->text();
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(pc.CheckBoxAll->text(), c.allBox);
        // The enumerators serve as positions in the list of choices, so they must keep the order
        // of the captions above.
        EXPECT_EQ(pc.PanelPrinterCenter->Choices[TEmployeePrintCentre::Certificate]->isVisible(), c.firstAidShown);
        EXPECT_EQ(pc.PanelPrinterCenter->Choices[TEmployeePrintCentre::CourseList]->isVisible(), c.firstAidShown);
        form->close();
    }
}

TEST_F(PrintoutsTest, PanelOptions)
{
    auto* form = showEmployees();
    // The button is the other way to the panel beside F5, and it must lead to the same state, with
    // the first choice already selected.
    form->SpeedButtonPrint->click();
    TEmployeePrintCentre& pc = *form->PrintCentre;
    ASSERT_TRUE(pc.PanelPrinterCenter->isVisible());
    EXPECT_EQ(pc.PanelPrinterCenter->CheckedIndex(), int(TEmployeePrintCentre::EmployeeData));
    // The FEOR codes of the working employees of the site only (Cecil's status is empty).
    QStringList codes;
    for (int i = 0; i < pc.ComboBoxFeor->count(); ++i)
        codes << pc.ComboBoxFeor->itemText(i);
    // 8211 belongs to both Bela and Cecil but appears once, and the codes are ascending although
    // Anna's 8212 was stored first. Vilma has no job, so site 3 adds nothing.
    EXPECT_EQ(codes, (QStringList{"2211", "8211", "8212"}));
    // Years from this one down to 2005, the list starting on 2013.
    EXPECT_EQ(pc.ComboBoxEv->itemText(0), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(pc.ComboBoxEv->itemText(pc.ComboBoxEv->count() - 1), QStringLiteral("2005"));
    EXPECT_EQ(pc.ComboBoxEv->currentText(), QStringLiteral("2013"));
    EXPECT_EQ(pc.ComboBoxFajta->itemText(0), QStringLiteral("-"));
    // The count includes the leading "-", which stands for no restriction, so there are 24 kinds.
    // Adding or removing a kind means changing this number.
    EXPECT_EQ(pc.ComboBoxFajta->count(), 25);
    // Choosing an order selects its choice.
    pc.RadioButtonNev->click();
    EXPECT_EQ(pc.PanelPrinterCenter->CheckedIndex(), int(TEmployeePrintCentre::Sorted));
    // A picked year survives the next showing of the form.
    pc.ComboBoxEv->setCurrentText(QStringLiteral("2020"));
    form->close();
    // The form is fetched again and its print centre reached through the new pointer, because the
    // earlier one should not be relied on after closing. The chosen year is kept, but the panel
    // itself starts hidden.
    form = showEmployees();
    EXPECT_EQ(form->PrintCentre->ComboBoxEv->currentText(), QStringLiteral("2020"));
    EXPECT_FALSE(form->PrintCentre->PanelPrinterCenter->isVisible());
}

TEST_F(PrintoutsTest, EmployeeLists)
{
    // Two statuses for Anna, the later one being the one the sorted lists must show. "Előzetes
    // munkaköri" from 2023 appears among the absent texts to prove that the older one is not
    // printed as well.
    addStatus(anna, QStringLiteral("2023-01-10"), QStringLiteral("Előzetes munkaköri"));
    addStatus(anna, QStringLiteral("2024-03-05"), QStringLiteral("Időszakos munkaköri"));
    // Only Anna gets a course, so the course list has one person with a date and one, Bela, with
    // just a name.
    conn().exec(QStringLiteral("insert into dolgozo_tanfolyam (dolgozo_tanfolyam_pkod, dolgozo_tanfolyam_tkod,"
                               " dolgozo_tanfolyam_dkod, datum_kelt, ido, kelthely) values (1, 1, $1, '2022-05-06', '8', 'Szeged')"),
                {anna});
    struct Case {
        const char* what;
        int choice;
        // Sets the panel's options for the case and is left empty where the defaults will do, so
        // it has to be tested before it is called.
        std::function<void(TEmployeePrintCentre&)> options;
        QStringList inOrder;    // texts that must appear, in this order
        QStringList absent;
    } cases[] = {
        {"data sheet of the current employee", TEmployeePrintCentre::EmployeeData, {},
         {"Dolgozói adatok", "Dolgozó neve:", "Kiss Anna", "Kovács Ilona", "Pécs", "1980. 06. 15.", "7621, Pécs, Rét u. 3.",
          "Belépés időpontja:", "2020. 02. 01.", "111-222-333", "Egyéb (pl.: kettős állampolgárság)", "Partner:",
          "Gépgyár Zrt.", "6720, Szeged, Fő út 1.", "Telephely:", "Gépgyár székhely", "Szeged"},
         {"Nagy Béla"}},
        {"data sheets of the whole site, status or not", TEmployeePrintCentre::EmployeeData,
         [](TEmployeePrintCentre& pc) { pc.CheckBoxAll->setChecked(true); },
         {"Kiss Anna", "Nagy Béla", "Szeged, Kert u. 9.", "Tóth Cecil"},
         {"Varga Vilma"}},
        {"working employees by name with their jobs and newest status", TEmployeePrintCentre::Sorted,
         [](TEmployeePrintCentre& pc) { pc.RadioButtonNev->setChecked(true); },
         {"Dolgozók listázása", "Név szerinti sorbarendezés", "Partner:", "Kiss Anna", "2024. 03. 05.", "Időszakos munkaköri",
          "2211", "Üzemi orvos", "8212", "Gépösszeszerelő", "Nagy Béla", "8211"},
         {"Tóth Cecil", "Előzetes munkaköri"}},
        {"working employees' jobs by FEOR", TEmployeePrintCentre::Sorted,
         [](TEmployeePrintCentre& pc) { pc.RadioButtonFeor->setChecked(true); },
         {"FEOR szerinti sorbarendezés", "Kiss Anna", "2211", "Nagy Béla", "8211", "Kiss Anna", "8212", "2024. 03. 05."},
         {"Tóth Cecil"}},
        {"one FEOR code", TEmployeePrintCentre::OneFeor,
         [](TEmployeePrintCentre& pc) { pc.ComboBoxFeor->setCurrentText(QStringLiteral("8211")); },
         {"FEOR szerinti listázás", "FEOR szám:", "8211", "Nagy Béla"},
         {"Kiss Anna", "Tóth Cecil"}},
        {"course holders, those without a course by name only", TEmployeePrintCentre::CourseList, {},
         {"Elsősegély tanfolyamot végzettek listája", "Kiss Anna", "Tanfolyam elvégzésének dátuma:", "2022. 05. 06.",
          "Nagy Béla"},
         {"Tóth Cecil"}},
    };
    // Each case opens the form on Anna again, so that the sheet for one person does not depend on
    // where the previous printout left the query.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* form = openOn(QStringLiteral("Kiss Anna"));
        const size_t before = previews.shown.size();
        form->PrintKey();
        if (c.options)
            c.options(*form->PrintCentre);
        // The choice is set after the options because picking an option can itself select a
        // choice, as the radio buttons do when clicked. Set earlier, the case's own choice could
        // be replaced.
        form->PrintCentre->PanelPrinterCenter->SetChecked(c.choice);
        form->PrintCentre->PanelPrinterCenter->SpeedButtonStart->click();
        // Fatal on purpose: without a new preview, the last text would be that of the previous
        // case and the checks below would judge the wrong document. The collected messages tell
        // why a printout was refused.
        ASSERT_EQ(previews.shown.size(), before + 1) << messages().join(QLatin1Char('|')).toStdString();
        const QString text = lastText();
        // The search goes on one character after the start of the last match, so a repeated entry
        // needs a further occurrence. In the FEOR list, "Kiss Anna" must be found before 2211 and
        // again before 8212, with Bela's 8211 between them. After a miss the position stays, so
        // the remaining texts are still checked.
        int at = 0;
        for (const QString& t : c.inOrder) {
            const int found = text.indexOf(t, at);
            EXPECT_GE(found, 0) << "missing in order: " << t.toStdString() << "\n" << text.toStdString();
            if (found >= 0)
                at = found + 1;
        }
        for (const QString& t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
        form->close();
    }
    // The messages are not cleared between the cases, so this one check covers all of them: no
    // printout that succeeded also raised a message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(PrintoutsTest, DataSheetsFollowTheUsersOptionOnLeavers)
{
    // Kata is at the default site with the status for having left, so only the user's option
    // decides whether she is printed.
    addEmployee(QStringLiteral("Kilépett Kata"), QString(), QStringLiteral("Kilépett"));
    // The order matters for a stale result: if the second round printed nothing, the last text
    // would still be the first round's, which contains Kata, and the check for her absence would
    // fail.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        conn().exec(QStringLiteral("update zelvo_user set dolgozo_kilepett = $1"), {hide});
        app.dm()->ZQueryUser.close();   // the settings form reloads the user's row after a change
        auto* form = showEmployees();
        form->PrintKey();
        form->PrintCentre->CheckBoxAll->setChecked(true);
        form->PrintCentre->PanelPrinterCenter->SetChecked(TEmployeePrintCentre::EmployeeData);
        form->PrintCentre->PanelPrinterCenter->SpeedButtonStart->click();
        const QString text = lastText();
        // Cecil has no status at all and must stay in both rounds, since hiding leavers must not
        // hide people whose status is merely missing.
        EXPECT_TRUE(text.contains(QStringLiteral("Tóth Cecil")));
        EXPECT_EQ(text.contains(QStringLiteral("Kilépett Kata")), !hide);
        form->close();
    }
}

// The sorted list has to read the jobs of several people, while the form shows the jobs of its
// current employee through a query of its own. The printout must not move or refill that query.
TEST_F(PrintoutsTest, SortedListLeavesTheFormsJobsAlone)
{
    auto* form = openOn(QStringLiteral("Nagy Béla"));
    form->PrintKey();
    form->PrintCentre->RadioButtonNev->click();
    form->PrintCentre->PanelPrinterCenter->SpeedButtonStart->click();
    ASSERT_EQ(previews.shown.size(), 1u);
    // Had the printout left the form's query on Anna, the codes here would be 2211 and 8212
    // instead of Bela's single 8211.
    EXPECT_EQ(names(form->ZQueryDolgozo_Feor(), "feor"), QStringList{QStringLiteral("8211")});
}

TEST_F(PrintoutsTest, PatientCaptions)
{
    app.PatientMode = true;
    auto* form = showEmployees();
    // The form moved the user to the pseudo-employer: its patients are listed there.
    const qint64 p = addEmployee(QStringLiteral("Beteg Péter"), QString(), QStringLiteral("Munkában"),
                                 basedata::PatientPartnerKod, basedata::PatientTelephelyKod);
    // The entry date is filled so that the missing "Belépés időpontja:" line is due to patient
    // mode and not to an empty field.
    conn().exec(QStringLiteral("update dolgozo set datum_belepdat = '2020-02-01' where dolgozo_kod = $1"), {p});
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '9111', 'Takarító')"), {p});
    // The patient was added after the form had been shown, so the list must be read again before
    // she or he can be printed.
    form->ReopenEmployeeList(true);
    struct Case {
        // The form stays open for both cases, and each has a title the other lacks, so a document
        // left from the first case cannot pass for the second.
        int choice;
        bool byName;
        QStringList present, absent;
    } cases[] = {
        {TEmployeePrintCentre::EmployeeData, false, {"Páciens adatok", "Páciens neve:", "Beteg Péter"},
         {"Belépés időpontja:", "Partner:", "Telephely:"}},
        {TEmployeePrintCentre::Sorted, true, {"Páciensek listázása", "Páciens neve:", "Beteg Péter", "9111"},
         {"Dolgozó neve:", "Partner:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        form->PrintKey();
        form->PrintCentre->RadioButtonNev->setChecked(c.byName);
        form->PrintCentre->PanelPrinterCenter->SetChecked(c.choice);
        form->PrintCentre->PanelPrinterCenter->SpeedButtonStart->click();
        const QString text = lastText();
        for (const QString& t : c.present)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
    }
}

TEST_F(PrintoutsTest, Refusals)
{
    // The same two-line text is expected from different lists whenever their filter leaves no one,
    // so it is kept in one place.
    const QString nobody = QStringLiteral("Nincsen a keresési feltételnek megfelelő dolgozó!\n"
                                          "Gyakori hiba, hogy nincsen beállítva a dolgozó STÁTUSZA!");
    // Bela has a base status but no examination.
    addStatus(bela, QStringLiteral("2024-03-05"), QStringLiteral("Időszakos munkaköri"));
    // An empty caption means that the message box's title is not checked in that case.
    struct Case {
        const char* what;
        const char* employee;
        int choice;
        QString message;
        QString caption;
    } cases[] = {
        {"no FEOR code chosen", "Kiss Anna", TEmployeePrintCentre::OneFeor, QStringLiteral("Nincsen FEOR szám kiválasztva"), {}},
        {"no course", "Kiss Anna", TEmployeePrintCentre::Certificate,
         QStringLiteral("A dolgozó még nem végezte el a tanfolyamot!"), QStringLiteral("Figyelmeztetés a felhasználónak!")},
        {"no dated course at the site", "Kiss Anna", TEmployeePrintCentre::CourseList, nobody, {}},
        {"base status but no examination", "Nagy Béla", TEmployeePrintCentre::Examinations,
         QStringLiteral("A dolgozóhoz nem tartozik vizsgálat!"), {}},
        {"master sheet without examination", "Nagy Béla", TEmployeePrintCentre::MasterSheet,
         QStringLiteral("A dolgozóhoz nem tartozik vizsgálat!"), {}},
        {"nothing in the year", "Kiss Anna", TEmployeePrintCentre::YearList,
         QStringLiteral("Nincs a lekérdezési feltételnek megfelelő eredmény!"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the recorded messages for each case allows the check below to demand exactly
        // one message, the expected one.
        script.clear();
        // Names are held as plain UTF-8 bytes in the table and must be decoded as such, or the
        // exact search would not find "Nagy Béla".
        auto* form = openOn(QString::fromUtf8(c.employee));
        run(form, c.choice);
        // No case may preview anything, so the list must still be empty after each one, without
        // comparing counts. For the yearly list, this holds because the year box starts on 2013
        // while the only status is from 2024.
        EXPECT_TRUE(previews.shown.empty());
        ASSERT_EQ(messages(), QStringList{c.message});
        if (!c.caption.isEmpty())
            EXPECT_EQ(script.last()->caption, c.caption);
        // The master sheet must refuse before it offers statuses to pick from, so the selection
        // panel may not be left open behind the message.
        EXPECT_FALSE(form->PrintCentre->PanelVizsgalatok->isVisible());
        form->close();
    }
    // Nobody working at the site.
    script.clear();
    // Removing the status of everyone leaves the employees in place but none of them working,
    // which is what the sorted list filters on.
    conn().exec(QStringLiteral("update dolgozo set statusz = null"));
    auto* form = showEmployees();
    run(form, TEmployeePrintCentre::Sorted);
    EXPECT_EQ(messages(), QStringList{nobody});
}

TEST_F(PrintoutsTest, CertificateFromTheNewestCourse)
{
    // Place, hours and date differ in each row, so a mixture of two courses would show. The row
    // without a date is inserted last and must not count as the newest; the expected one is from
    // 2023-09-01, with 8 hours in Szeged.
    conn().exec(QStringLiteral("insert into dolgozo_tanfolyam (dolgozo_tanfolyam_pkod, dolgozo_tanfolyam_tkod,"
                               " dolgozo_tanfolyam_dkod, datum_kelt, ido, kelthely) values"
                               " (1, 1, $1, '2021-05-06', '4', 'Pécs'), (1, 1, $1, '2023-09-01', '8', 'Szeged'),"
                               " (1, 1, $1, null, '2', 'Győr')"),
                {anna});
    auto* form = openOn(QStringLiteral("Kiss Anna"));
    run(form, TEmployeePrintCentre::Certificate);
    ASSERT_EQ(previews.shown.size(), 1u);
    const QString text = lastText();
    // Each text is looked for anywhere on the certificate, since only the content and not the
    // sequence is tested here.
    for (const char* t : {"OKLEVÉL", "Kiss Anna", "a(z) Gépgyár Zrt. megbízásából szervezett",
                          "8 órás alapfokú elméleti és gyakorlati", "Szeged, 2023. 09. 01.", "Dr. Orvos Olga"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(PrintoutsTest, ExaminationsOfTheEmployee)
{
    // The key is kept because the vaccination below refers to the base status it was given under.
    const qint64 a = addStatus(anna, QStringLiteral("2024-03-05"), QStringLiteral("Időszakos munkaköri"));
    // The three records carry rising dates, March, April and May 2024, and the expected texts
    // below follow the same order: suitability, employability, vaccination.
    conn().exec(QStringLiteral("insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod,"
                               " datum_kelt, fajta, alkalmas, datum_ervenyes) values"
                               " (1, 1, $1, '2024-03-05', 'Időszakos', 'Alkalmas', '2025-03-05');"),
                {anna});
    conn().exec(QStringLiteral("insert into dolgozo_foglalkoz (dolgozo_foglalkoz_pkod, dolgozo_foglalkoz_tkod,"
                               " dolgozo_foglalkoz_dkod, datum_kelt, foglalkozhat, egfoglalkozhat) values"
                               " (1, 1, $1, '2024-04-01', true, true)"),
                {anna});
    conn().exec(QStringLiteral("insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod,"
                               " dolgozo_oltas_akod, datum_kelt) values (1, 1, $1, $2, '2024-05-01')"),
                {anna, a});
    auto* form = openOn(QStringLiteral("Kiss Anna"));
    run(form, TEmployeePrintCentre::Examinations);
    ASSERT_EQ(previews.shown.size(), 1u);
    // A value wider than its column wraps inside it: its lines read as one text.
    const QString text = lastText().replace(QLatin1Char('\n'), QLatin1Char(' '));
    int at = 0;
    // The address at the top is the owner's and the identifier is the user's, both from the
    // set-up. The lone "-" has to come after the vaccination's name and before the signer, and is
    // searched from there because hyphens also occur elsewhere.
    for (const char* t : {"Üzemorvosi Kft.", "1011, Budapest, Orvos utca 2.", "Kilencjegyű azonosító: 123456789",
                          "Elvégzett vizsgálatok listázása", "Kiss Anna", "Belépés időpontja:", "Vizsgálat időpontja",
                          "Érvényessége", "Időszakos", "Alkalmas", "2025. 03. 05.", "Foglalkoztathatóság",
                          "Megfelelő munkafeltételeklel foglalkoztatható", "Védőoltás felvétele", "-", "Dr. Orvos Olga",
                          "foglalkozás-egészségügyi szolgáltató orvosának", "Készült a Oremtalu segítségével - Lekérdezés időpontja:"}) {
        const int found = text.indexOf(QString::fromUtf8(t), at);
        EXPECT_GE(found, 0) << t << "\n" << text.toStdString();
        if (found >= 0)
            at = found + 1;
    }
    // The day of the query is printed in the program's own date format, so the expected text is
    // made with the same function rather than written out.
    EXPECT_TRUE(text.contains(core::DateToText(QDate::currentDate())));
}

TEST_F(PrintoutsTest, MasterSheet)
{
    // The findings are spread over the two statuses, the blood pressure and heart finding on the
    // older and the height on the newer, so the sheet shows which of them it has used.
    const qint64 older = addStatus(anna, QStringLiteral("2023-01-10"), QStringLiteral("Előzetes munkaköri"));
    const qint64 newer = addStatus(anna, QStringLiteral("2024-03-05"), QStringLiteral("Időszakos munkaköri"));
    // The noise flag is set on the older status only. It can reach the risk factors only if the
    // sheet reads them from that one.
    conn().exec(QStringLiteral("update dolgozo_alap set vernyomas = '120/80', pulzus = '72', sziv = 'Kóros zörej',"
                               " egyeb = 'Szemüveget visel', m_zaj = true where dolgozo_alap_kod = $1"),
                {older});
    conn().exec(QStringLiteral("update dolgozo_alap set magassag = '170' where dolgozo_alap_kod = $1"), {newer});
    // Only a vaccination: enough for the sheet.
    conn().exec(QStringLiteral("insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod,"
                               " dolgozo_oltas_akod, datum_kelt, b_tetanusz, s_tetanusz, r_tetanusz) values"
                               " (1, 1, $1, $2, '2024-05-01', true, 'Tetadif', 'T-55'),"
                               " (1, 1, $1, $3, '2024-06-01', false, 'Semmi', 'X-1')"),
                {anna, newer, older});
    conn().exec(QStringLiteral("insert into dolgozo_allergia (dolgozo_allergia_pkod, dolgozo_allergia_tkod,"
                               " dolgozo_allergia_dkod, datum_kelt, nev) values (1, 1, $1, '2019-01-01', 'Penicillin')"),
                {anna});
    // The family record feeds the history section: the father's heart flag leads to the disease
    // name under "Apa:", and the smoking entry is printed as stored.
    conn().exec(QStringLiteral("insert into dolgozo_csalad (dolgozo_csalad_pkod, dolgozo_csalad_tkod, dolgozo_csalad_dkod,"
                               " datum_kelt, apa_sziv, dohanyzas) values (1, 1, $1, '2023-01-10', true, 'leszokott')"),
                {anna});
    auto* form = openOn(QStringLiteral("Kiss Anna"));
    run(form, TEmployeePrintCentre::MasterSheet);
    TEmployeePrintCentre& pc = *form->PrintCentre;
    ASSERT_TRUE(pc.PanelVizsgalatok->isVisible());
    // Fatal because the next lines use items 0 and 1 without testing them.
    ASSERT_EQ(pc.CheckListBoxVizsgalatok->count(), 2);
    // The newest status comes first and is the only one ticked at the start. Its key opens the
    // line, and the date is written without spaces here, unlike "2024. 03. 05." on the sheet.
    EXPECT_EQ(pc.CheckListBoxVizsgalatok->item(0)->text(),
              QStringLiteral("%1. - 2024.03.05. - Időszakos munkaköri").arg(newer));
    EXPECT_EQ(pc.CheckListBoxVizsgalatok->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(pc.CheckListBoxVizsgalatok->item(1)->checkState(), Qt::Unchecked);

    // Nothing ticked: refused, the panel stays.
    pc.CheckListBoxVizsgalatok->item(0)->setCheckState(Qt::Unchecked);
    pc.SpeedButtonTovabb->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincs kiválasztott vizsgálat!")});
    EXPECT_TRUE(previews.shown.empty());
    EXPECT_TRUE(pc.PanelVizsgalatok->isVisible());

    pc.CheckListBoxVizsgalatok->item(0)->setCheckState(Qt::Checked);
    // Both are ticked so that the older status's findings are printed as well.
    pc.CheckListBoxVizsgalatok->item(1)->setCheckState(Qt::Checked);
    pc.SpeedButtonTovabb->click();
    EXPECT_FALSE(pc.PanelVizsgalatok->isVisible());
    ASSERT_EQ(previews.shown.size(), 1u);
    const QString text = testsupport::pdfText(*previews.shown.back(), false);
    int at = 0;
    // The statuses are printed newest first: 170 cm follows 2024. 03. 05., then 2023. 01. 10. is
    // followed by the older one's findings. Units such as "Hgmm" and "/min" are added by the
    // printout, since the stored values are bare.
    for (const char* t : {"A munkavállaló egészségügyi törzslapja", "Kiss Anna", "Vez. eng. szám.:", "Katonai szolgálat:",
                          "Anamnézis", "Apa:", "Szív - érrendszer", "leszokott", "Elvégzett vizsgálatok",
                          "Védőoltás felvétele", "Belszervi státus(ok)", "2024. 03. 05.", "170 cm", "2023. 01. 10.",
                          "Kóros zörej", "120/80 Hgmm", "72 /min", "Szemüveget visel", "Ismert allergiák", "Penicillin",
                          "Kapott oltások", "Tetadif", "T-55", "Kockázati tényezők", "P.H.", "aláírása, hiteles bélyegző"}) {
        const int found = text.indexOf(QString::fromUtf8(t), at);
        EXPECT_GE(found, 0) << t << "\n" << text.toStdString();
        if (found >= 0)
            at = found + 1;
    }
    // No medicines or surgeries: their sections are left out; an unflagged vaccination prints nothing.
    for (const char* t : {"Felírt és szedett(állandó) gyógyszerek", "Műtétek, betegségek", "Semmi"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << t;
    // The oldest chosen status gives the risk factors.
    const basedata::RiskBox* noise = basedata::RiskBoxOf(QStringLiteral("m_zaj"));
    // Checked fatally because the pointer is used on the next line. The caption is trimmed there
    // so that spaces at its ends do not matter.
    ASSERT_NE(noise, nullptr);
    EXPECT_TRUE(text.contains(noise->caption.trimmed()));
}

TEST_F(PrintoutsTest, YearList)
{
    // Bela's status at the site's other employer site counts; Vilma is at site 3 of the same employer.
    addStatus(anna, QStringLiteral("2024-03-05"), QStringLiteral("Időszakos munkaköri"));
    // Stored after the March status although it is earlier, so the January heading can come first
    // only if the list sorts by date.
    addStatus(anna, QStringLiteral("2024-01-20"), QStringLiteral("Előzetes munkaköri"));
    addStatus(bela, QStringLiteral("2024-03-01"), QStringLiteral("Időszakos munkaköri"));
    addStatus(other, QStringLiteral("2024-12-31"), QStringLiteral("Időszakos munkaköri"), 1, 3);
    // This and the next status lie one day outside 2024 on either side, and Vilma's of 2024-12-31
    // is on its last day, so both limits of the year are tested.
    addStatus(bela, QStringLiteral("2023-12-31"), QStringLiteral("Időszakos munkaköri"));
    addStatus(bela, QStringLiteral("2025-01-01"), QStringLiteral("Időszakos munkaköri"));
    // Within March, Anna comes before Bela although his date is the 1st and hers the 5th: people
    // are in name order inside a month. Months without an examination get no heading, hence no
    // "február" or "november".
    struct Case {
        QString kind;
        QStringList inOrder;
        QStringList absent;
    } cases[] = {
        {QStringLiteral("-"),
         {"Elvégzett vizsgálatok listázása", "2024", "január", "Kiss Anna", "Előzetes munkaköri", "március", "Kiss Anna",
          "Nagy Béla", "december", "Varga Vilma"},
         {"február", "november"}},
        {QStringLiteral("Előzetes munkaköri"), {"január", "Kiss Anna", "111-222-333"}, {"március", "Nagy Béla"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        auto* form = openOn(QStringLiteral("Kiss Anna"));
        form->PrintKey();
        // The year must be picked, because the box starts on 2013 and no status here is from that
        // year.
        form->PrintCentre->ComboBoxEv->setCurrentText(QStringLiteral("2024"));
        form->PrintCentre->ComboBoxFajta->setCurrentText(c.kind);
        form->PrintCentre->PanelPrinterCenter->SetChecked(TEmployeePrintCentre::YearList);
        form->PrintCentre->PanelPrinterCenter->SpeedButtonStart->click();
        const QString text = lastText();
        int at = 0;
        for (const QString& t : c.inOrder) {
            const int found = text.indexOf(t, at);
            EXPECT_GE(found, 0) << t.toStdString() << "\n" << text.toStdString();
            if (found >= 0)
                at = found + 1;
        }
        for (const QString& t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
        form->close();
    }
}

// The one query gives the rows the month-by-month reading gave, in its order.
TEST_F(PrintoutsTest, YearQueryMatchesMonthlyPasses)
{
    const char* kinds[] = {"Előzetes munkaköri", "Időszakos munkaköri"};
    // In name order, which the expected rows below also follow within each month. Cecil is
    // included although he has no status, so the query must not filter on it.
    const qint64 people[] = {anna, bela, cecil, other};
    int n = 0;
    // The month step depends on the key: an even key gives months 1, 3, 5, 7, 9 and 11, an odd one
    // 1, 4, 7 and 10. Statuses are stored person by person, so the order of storage differs from
    // the order by month.
    for (qint64 p : people)
        for (int m = 1; m <= 12; m += 2 + int(p % 2)) {
            // The day runs from 1 to 27 and so exists in every month: n = 0 gives 1, n = 3 gives
            // 22, and n = 4 gives 28 % 27 + 1 = 2. The kind alternates with n, and Vilma's
            // statuses go to her own site.
            addStatus(p, QDate(2024, m, 1 + (n * 7) % 27).toString(Qt::ISODate), QString::fromUtf8(kinds[n % 2]), 1,
                      p == other ? 3 : 1);
            ++n;
        }
    // Two statuses of one person on one day test the tie: the key decides, so the one stored first
    // stays first. No generated status falls in June, so these two are alone in that month.
    addStatus(anna, QStringLiteral("2024-06-10"), QStringLiteral("Időszakos munkaköri"));
    addStatus(anna, QStringLiteral("2024-06-10"), QStringLiteral("Előzetes munkaköri"));
    for (const QString kind : {QStringLiteral("-"), QStringLiteral("Időszakos munkaköri")}) {
        SCOPED_TRACE(kind.toStdString());
        // The expected rows are built with the month as the outer loop and the person as the inner
        // one, which gives the order by month, then person, then date and key.
        QStringList expected;
        for (int month = 1; month <= 12; ++month)
            for (qint64 p : {anna, bela, cecil, other}) {
                db::Query q(&conn());
                q.readOnly = true;
                // Only the person is filtered in the statement. Year, month and kind are tested in
                // the loop below, so the expected rows do not share the conditions of the query
                // under test.
                q.setSql(QStringLiteral("select datum_kelt, vizsgalatfajta from dolgozo_alap where dolgozo_alap_dkod = :d "
                                        "order by datum_kelt, dolgozo_alap_kod"));
                q.setParam(QStringLiteral("d"), p);
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    const QDate d = q.fieldByName(QStringLiteral("datum_kelt")).asDate();
                    const QString k = q.fieldByName(QStringLiteral("vizsgalatfajta")).asString();
                    // The kind "-" lets every examination through, as it does in the panel's box.
                    if (d.year() == 2024 && d.month() == month && (kind == QStringLiteral("-") || k == kind))
                        expected << QStringLiteral("%1 %2 %3").arg(month).arg(p).arg(k);
                }
            }
        QStringList got;
        // Month, person and kind are written in the same form as above, and the lists are compared
        // in sequence, so a right set of rows in the wrong order fails too. Vilma's rows show that
        // the one call also covers site 3.
        for (const basedata::YearExamination& e : basedata::CollectYearExaminations(conn(), 1, 2024, kind))
            got << QStringLiteral("%1 %2 %3").arg(e.month).arg(e.dolgozo_kod).arg(e.fajta);
        EXPECT_EQ(got, expected);
    }
}

// Needs no database, so it runs without the fixture.
TEST(EmployeePrintouts, AddressLine)
{
    // Empty parts are dropped together with their comma, and a part of spaces counts as empty:
    // "6720", "" and " " give just "6720". With nothing filled in, the line is empty.
    struct Case {
        const char *isz, *telepules, *cim, *expected;
    } cases[] = {
        {"7621", "Pécs", "Rét u. 3.", "7621, Pécs, Rét u. 3."},
        {"", "Szeged", "Kert u. 9.", "Szeged, Kert u. 9."},
        {"6720", "", " ", "6720"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(basedata::AddressLine(QString::fromUtf8(c.isz), QString::fromUtf8(c.telepules), QString::fromUtf8(c.cim)),
                  QString::fromUtf8(c.expected));
}

} // namespace
