/*
 * Drives the printing panel of the employer form against a seeded database and checks each
 * document through the text extracted from its PDF. The fixture lays down the employers and sites;
 * a test then adds the records it needs, shows the form through showPartner(), sets the panel's
 * controls and calls run(). That call captures the previewed document, returns its text and keeps
 * the document itself in last for checks on pages and items. Dates are counted from one fixed day,
 * which showPartner() puts in place of the form's clock before any choice is made.
 */
#include "employer_fixture.h"

#include "basedata/partner.h"
#include "basedata/partner_print.h"
#include "core/printpanel.h"
#include "platform/db/memtable.h"
#include "platform/ui/db_grid.h"
#include "support/preview_capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

using basedata::TFormPartner;
using basedata::TPartnerPrint;

// The date-dependent expectations count from this day: the year lists start at 2026, the list for
// due examinations at 2031, and the letter is dated 2026. 03. 10. Moving the day means moving
// those literals too.
const QDate Today(2026, 3, 10);

// Employers of two groups with sites and employees:
//   Alfa Kft.  (admin, under contract, two sites), employees Kiss Anna ...
//   Béta Bt.   (orvos, one site), Gamma Zrt. (orvos, under contract, one site, no employees)
//   the patients' pseudo-employer (admin).
class PartnerPrint : public employertest::EmployerTest {
protected:
    void SetUp() override
    {
        EmployerTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it is asked for here;
        // without the return the statements below would run on a fixture that was not completed.
        if (HasFatalFailure())
            return;
        // The pseudo-employer is put into the admin group on purpose: an admin would see it by
        // group alone, so its absence from the lists shows that something besides the group keeps
        // it out. The update has no condition, so each existing user gets the same place of issue
        // and signature data.
        conn().executeScript(QStringLiteral(
            "insert into tulajdonos (nev, isz, telepules, cim, telefon) values"
            "  ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '06-1-234-5678');"
            "update zelvo_user set kelthely = 'Szeged', alairas_nev = 'Dr. Orvos Olga', alairas_antsz = '123456789',"
            "  alairas_pecsetszam = 'P-77';"
            "insert into partner (partner_kod, nev, group_name) values (999999999, 'Páciensek', 'admin');"
            "insert into telephely (telephely_kod, telephely_pkod, nev) values (999999999, 999999999, 'Páciensek');"));
        app.dm()->ZQueryUser.close();   // the user rows read anew
        loginAs(QStringLiteral("admin"));
        alfa = addPartner(QStringLiteral("Alfa Kft."), QStringLiteral("admin"));
        beta = addPartner(QStringLiteral("Béta Bt."), QStringLiteral("orvos"));
        gamma = addPartner(QStringLiteral("Gamma Zrt."), QStringLiteral("orvos"));
        // Béta stays without a contract, which gives the orvos group one employer the contract box
        // has to drop and one it has to keep. The manager's name and title come back in the letter
        // to Gamma.
        conn().exec(QStringLiteral("update partner set szerzodeses = true, vezeto = 'Vezér Viktor', "
                                   "vezetomegsz = 'ügyvezető' where partner_kod in ($1, $2)"),
                    {alfa, gamma});
        alfaSeat = addSite(alfa, QStringLiteral("Alfa székhely"));
        alfaSite2 = addSite(alfa, QStringLiteral("Alfa raktár"));
        betaSeat = addSite(beta, QStringLiteral("Béta székhely"));
        gammaSeat = addSite(gamma, QStringLiteral("Gamma székhely"));
    }

    // Has to be called again after a change of login, since the form is meant to open under the
    // current user. The clock is replaced once the form exists, so the year lists are rebuilt
    // afterwards from the fixed day.
    TFormPartner* showPartner()
    {
        TFormPartner* f = showForm<TFormPartner>(QStringLiteral("TFormPartner"));
        f->Printing->Today = [] { return Today; };
        f->Printing->RebuildYearLists();
        return f;
    }
    void locate(TFormPartner* f, qint64 partner)
    {
        // A failed assertion returns from this helper only; the test goes on with the failure
        // recorded and the form on another row.
        ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), partner, db::LocateMode::Exact));
    }
    // Runs a choice; the text of the one document shown, "" when none was.
    QString run(TFormPartner* f, TPartnerPrint::Choice choice)
    {
        // The recorder lives for this one call, so documents of an earlier run are not counted.
        testsupport::RecordingPreview preview;
        f->Printing->Run(choice);
        // Two or more documents give an empty text as well, not just none. In both cases last is
        // left as it was and may still hold the document of an earlier run.
        if (preview.shown.size() != 1)
            return {};
        last = preview.shown.front();
        return testsupport::pdfText(*last);
    }
    // The casts let the dates come in as ISO text, and an empty QVariant stores a null, which is
    // how a record without validity is made.
    qint64 fitness(qint64 employee, qint64 partner, qint64 site, const QVariant& kelt, const QVariant& ervenyes,
                   const QString& fajta = QStringLiteral("időszakos"), const QString& beosztas = QStringLiteral("Lakatos"))
    {
        return value(QStringLiteral("insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, "
                                    "dolgozo_orvalk_dkod, datum_kelt, datum_ervenyes, fajta, feorszoveg) values "
                                    "($1, $2, $3, $4::date, $5::date, $6, $7) returning dolgozo_orvalk_kod"),
                     {partner, site, employee, kelt, ervenyes, fajta, beosztas})
            .toLongLong();
    }
    // Feeds the table behind the list of examinations done in a period (Choice Done); the fitness
    // reports read the records made by fitness() instead.
    void visit(qint64 employee, qint64 partner, qint64 site, const QString& date, const QString& kind)
    {
        conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "datum_kelt, vizsgalatfajta) values ($1, $2, $3, $4::date, $5)"),
                    {partner, site, employee, date, kind});
    }
    // Static, so that the lambdas in the refusal cases can call it without capturing the fixture.
    static void choose(QComboBox* c, const QString& text)
    {
        const int i = c->findText(text);
        // findText() gives -1 for a missing text, and setting that index would clear the box
        // without a word; the report would then run with no choice at all.
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }

    // Zero until SetUp has filled them with the keys the database gave out; expected codes are
    // built from these, not from literal numbers.
    qint64 alfa = 0, beta = 0, gamma = 0, alfaSeat = 0, alfaSite2 = 0, betaSeat = 0, gammaSeat = 0;
    // Shared ownership keeps the document alive after the recorder in run() is gone.
    std::shared_ptr<const report::Document> last;
};

// The three cases part the two filters: the admin gets all three employers, orvos1 only the two of
// the orvos group, and the contract box then drops Béta. The running number is part of the
// expected text, so Gamma has to be 3, 2 and 1 in turn, which shows that the numbers count the
// rows listed.
TEST_F(PartnerPrint, EmployerListFollowsTheUsersGroupAndTheContractBox)
{
    const struct {
        const char* login;
        bool contractOnly;
        QStringList listed, absent;
    } cases[] = {
        {"admin", false, {"1. Partner neve: Alfa Kft.", "2. Partner neve: Béta Bt.", "3. Partner neve: Gamma Zrt."},
         {"Páciensek"}},
        {"orvos1", false, {"1. Partner neve: Béta Bt.", "2. Partner neve: Gamma Zrt."}, {"Alfa Kft.", "Páciensek"}},
        {"orvos1", true, {"1. Partner neve: Gamma Zrt."}, {"Alfa Kft.", "Béta Bt.", "Páciensek"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + (c.contractOnly ? " contract" : ""));
        // The login comes before the form is shown and the form is closed at the end of the pass,
        // so that each case opens it under its own user.
        loginAs(QLatin1String(c.login));
        TFormPartner* f = showPartner();
        f->Printing->CheckBoxSzerzodeses->setChecked(c.contractOnly);
        QString text = run(f, TPartnerPrint::List).simplified();
        // Where the extracted text has a blank before a colon, label and value are brought to the
        // form used in the expectations.
        text.replace(QStringLiteral(" : "), QStringLiteral(": "));
        EXPECT_TRUE(text.contains(QStringLiteral("Partnerek listája")));
        for (const QString& s : c.listed)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        f->close();
    }
}

TEST_F(PartnerPrint, EmployerListGivesSitesInKeyOrderWithTheirCodesAndALineOnlyUnderSeveralSites)
{
    TFormPartner* f = showPartner();
    const QString text = run(f, TPartnerPrint::List);
    ASSERT_TRUE(last);
    // The printed code is the employer's key, a slash and the site's key: site 9 of employer 5
    // would read 5/9.
    const QString seat = QStringLiteral("%1/%2").arg(alfa).arg(alfaSeat);
    const QString store = QStringLiteral("%1/%2").arg(alfa).arg(alfaSite2);
    EXPECT_TRUE(text.contains(seat));
    // Positions in the extracted text stand for the order on paper; the seat was added first.
    EXPECT_LT(text.indexOf(QStringLiteral("Alfa székhely")), text.indexOf(QStringLiteral("Alfa raktár")));
    EXPECT_TRUE(text.contains(QStringLiteral("%1/%2").arg(gamma).arg(gammaSeat)));
    // A drawn line leaves nothing in the text, so it is counted by its item name in the document.
    // Two sites under Alfa give one line, the single sites of Béta and Gamma give none.
    int lines = 0;
    for (const report::Page& page : last->pages)
        for (const report::Item& it : page.items)
            lines += it.name == QLatin1String("LineSites") ? 1 : 0;
    EXPECT_EQ(lines, 1);   // Alfa only
}

TEST_F(PartnerPrint, FitnessVariantsPickTheirRecords)
{
    const qint64 anna = addEmployee(alfa, alfaSeat, QStringLiteral("Kiss Anna"), QStringLiteral("Munkában"));
    const qint64 bela = addEmployee(alfa, alfaSite2, QStringLiteral("Nagy Béla"), QStringLiteral("Kilépett"));
    // Validity ends in April 2026, in September 2026, in April 2025 and, for the employee who has
    // left, not at all. The third record shares the month of the first, so the month report has to
    // look at the year too.
    fitness(anna, alfa, alfaSeat, QStringLiteral("2025-04-15"), QStringLiteral("2026-04-15"), QStringLiteral("előzetes"));
    fitness(anna, alfa, alfaSeat, QStringLiteral("2025-09-01"), QStringLiteral("2026-09-01"));
    fitness(anna, alfa, alfaSeat, QStringLiteral("2024-04-15"), QStringLiteral("2025-04-15"));
    fitness(bela, alfa, alfaSite2, QStringLiteral("2025-01-20"), QVariant());

    TFormPartner* f = showPartner();
    locate(f, alfa);
    TPartnerPrint& p = *f->Printing;

    // The chosen month of the current year: exactly the one record.
    p.RadioButtonHonap->setChecked(true);
    choose(p.ComboBoxHonap, QStringLiteral("Április"));
    QString text = run(f, TPartnerPrint::Fitness);
    EXPECT_TRUE(text.contains(QStringLiteral("Április hónapra")));
    EXPECT_EQ(text.count(QStringLiteral("Kiss Anna")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026. 04. 15.")));
    EXPECT_TRUE(text.contains(QStringLiteral("előzetes")));
    // This day is the record date of the first record and the end of validity of the third. Its
    // absence shows both that the month report prints no record date and that last year's April is
    // left out.
    EXPECT_FALSE(text.contains(QStringLiteral("2025. 04. 15.")));

    // The current year: both of this year, April first; the record without
    // validity is reported once.
    script.clear();
    p.RadioButtonAktEv->setChecked(true);
    text = run(f, TPartnerPrint::Fitness);
    EXPECT_EQ(text.count(QStringLiteral("Kiss Anna")), 2);
    EXPECT_LT(text.indexOf(QStringLiteral("2026. 04. 15.")), text.indexOf(QStringLiteral("2026. 09. 01.")));
    EXPECT_EQ(script.texts().count(
                  QStringLiteral("Nagy Béla nevű dolgozónál nincsen beállítva a vizsgálat érvényességi dátuma!")),
              1);

    // The chosen year by the date of the record, under month headings.
    p.RadioButtonEv->setChecked(true);
    // Here the record date decides. The dates 2025-01-20, 2025-04-15 and 2025-09-01 give the three
    // month headings, while the record of 2024 falls out although it was valid into 2025.
    choose(p.ComboBoxEv, QStringLiteral("2025"));
    text = run(f, TPartnerPrint::Fitness);
    EXPECT_TRUE(text.contains(QStringLiteral("Elvégzett vizsgálatok listázása")));
    for (const char* month : {"Január", "Április", "Szeptember"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(month))) << month << text.toStdString();
    // The January record has no validity, so its place is found by the name; the other date is the
    // validity printed with the April record.
    EXPECT_LT(text.indexOf(QStringLiteral("Nagy Béla")), text.indexOf(QStringLiteral("2026. 04. 15.")));

    // Nothing in the period: the message and no document.
    script.clear();
    // The lists go back to 2005, so this year can be chosen, but no record bears it.
    choose(p.ComboBoxEv, QStringLiteral("2010"));
    EXPECT_TRUE(run(f, TPartnerPrint::Fitness).isEmpty());
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Nincs a lekérdezési feltételnek megfelelő eredmény!")));
}

TEST_F(PartnerPrint, PeriodListTakesTheWholeYearAndATypedKindLiterally)
{
    const qint64 anna = addEmployee(alfa, alfaSeat, QStringLiteral("Kiss Anna"), QStringLiteral("Munkában"), QStringLiteral("B"));
    const qint64 bela = addEmployee(beta, betaSeat, QStringLiteral("Nagy Béla"), QStringLiteral("Munkában"));
    // The visits sit on the edges of the year: the first and the last day of 2020 have to be
    // counted, the first day of 2021 must not be. The kind with an apostrophe would break a
    // statement that pasted it into the SQL text.
    visit(anna, alfa, alfaSeat, QStringLiteral("2020-01-01"), QStringLiteral("Előzetes"));
    visit(anna, alfa, alfaSeat, QStringLiteral("2020-12-31"), QStringLiteral("O'Neil próba"));
    visit(anna, alfa, alfaSeat, QStringLiteral("2021-01-01"), QStringLiteral("Előzetes"));
    visit(bela, beta, betaSeat, QStringLiteral("2020-06-01"), QStringLiteral("Időszakos"));

    // Alfa has two visits in 2020 and Béta one. That makes 2 for Alfa alone, 1 with the typed
    // kind, 3 over the admin's employers and 1 for orvos1, whose group has no Alfa. The employer
    // heading is expected when the report covers more than the current employer and must be absent
    // otherwise.
    const struct {
        const char* login;
        const char* kind;
        bool everyEmployer;
        const char* count;
        QStringList present, absent;
    } cases[] = {
        {"admin", "-", false, "2", {"Január", "December", "O'Neil próba", "Kiss Anna"}, {"Nagy Béla", "Munkáltató:"}},
        {"admin", "O'Neil próba", false, "1", {"December"}, {"Január"}},
        {"admin", "-", true, "3", {"Munkáltató:", "Béta Bt.", "Június"}, {}},
        {"orvos1", "-", true, "1", {"Nagy Béla"}, {"Kiss Anna"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.kind);
        loginAs(QLatin1String(c.login));
        TFormPartner* f = showPartner();
        // Alfa is not in the list of orvos1, so locating it there would fail; that case covers
        // every employer and needs no particular row.
        if (QLatin1String(c.login) == QLatin1String("admin"))
            locate(f, alfa);
        TPartnerPrint& p = *f->Printing;
        choose(p.ComboBoxElvEv, QStringLiteral("2020"));
        // The dash means no restriction, here on the month and in three of the cases on the kind.
        choose(p.ComboBoxElvHonap, QStringLiteral("-"));
        // The kind is typed and not picked, because choose() would fail on a text that is not
        // among the items.
        p.ComboBoxElvFajta->setEditText(QString::fromUtf8(c.kind));
        p.CheckBoxElvMinden->setChecked(c.everyEmployer);
        // Runs of blanks and line breaks become single blanks, so that a label and its number can
        // be matched as one string.
        const QString text = run(f, TPartnerPrint::Done).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Összes vizsgálat száma az adott évben: ") + QLatin1String(c.count)))
            << text.toStdString();
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        f->close();
    }
}

TEST_F(PartnerPrint, DueListHoldsWorkingEmployeesOnly)
{
    // The three differ in status alone and get the same fitness record, so nothing but the status
    // can keep two of them out. A null status counts as not working.
    const struct {
        const char* name;
        QVariant status;
    } employees[] = {{"Dolgozó Dóra", QStringLiteral("Munkában")}, {"Kilépett Kata", QStringLiteral("Kilépett")},
                     {"Üres Ödön", QVariant()}};
    for (const auto& e : employees) {
        const qint64 k = addEmployee(alfa, alfaSeat, QString::fromUtf8(e.name), e.status);
        fitness(k, alfa, alfaSeat, QStringLiteral("2026-01-05"), QStringLiteral("2027-02-10"), QStringLiteral("időszakos"));
    }
    TFormPartner* f = showPartner();
    locate(f, alfa);
    TPartnerPrint& p = *f->Printing;
    // The list for due examinations looks five years ahead of the fixed day: 2026 + 5 = 2031.
    EXPECT_EQ(p.ComboBoxKovEv->itemText(0), QStringLiteral("2031"));
    // The records are valid until 2027-02-10, so year, month and kind all match them.
    choose(p.ComboBoxKovEv, QStringLiteral("2027"));
    choose(p.ComboBoxKovHonap, QStringLiteral("Február"));
    choose(p.ComboBoxKovFajta, QStringLiteral("időszakos"));
    const QString text = run(f, TPartnerPrint::Due);
    EXPECT_TRUE(text.contains(QStringLiteral("Következő vizsgálatok listázása")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dolgozó Dóra")));
    EXPECT_TRUE(text.contains(QStringLiteral("Február")));
    EXPECT_FALSE(text.contains(QStringLiteral("Kilépett Kata")));
    EXPECT_FALSE(text.contains(QStringLiteral("Üres Ödön")));
}

TEST_F(PartnerPrint, HeadcountsCoverTheGroupsEmployersWithZerosAndSums)
{
    // Three of the five are working, with class A, class B and none, which gives 1, 1, 0, 0, 1 and
    // a total of 3. The one who left must not raise A to 2, and the one without a status must not
    // raise C to 1.
    const struct {
        QVariant status, cls;
    } staff[] = {{QStringLiteral("Munkában"), QStringLiteral("A")}, {QStringLiteral("Munkában"), QStringLiteral("B")},
                 {QStringLiteral("Munkában"), QVariant()},         {QStringLiteral("Kilépett"), QStringLiteral("A")},
                 {QVariant(), QStringLiteral("C")}};
    int n = 0;
    for (const auto& s : staff)
        addEmployee(beta, betaSeat, QStringLiteral("Dolgozó %1").arg(++n), s.status, s.cls);
    // Belongs to the admin group; if it were counted for orvos1, the sum under D would be 1 and
    // not 0.
    addEmployee(alfa, alfaSeat, QStringLiteral("Alfa dolgozó"), QStringLiteral("Munkában"), QStringLiteral("D"));

    loginAs(QStringLiteral("orvos1"));
    TFormPartner* f = showPartner();
    const QString text = run(f, TPartnerPrint::Headcounts);
    EXPECT_TRUE(text.contains(QStringLiteral("Partnerek foglalkozás-egészségügyi osztályba sorolt dolgozóinak száma")));
    EXPECT_FALSE(text.contains(QStringLiteral("Alfa Kft.")));
    // The figures are checked in the table the report is filled from, where each has a field name;
    // the sums exist in the text alone.
    db::MemTable& t = f->Printing->MemoryTableFEOsztaly;
    // Gamma has no employees but still gets a row, with zeros and not nulls.
    ASSERT_EQ(t.recordCount(), 2);
    const struct {
        const char* name;
        int a, b, c, d, ures, osszes;
    } expected[] = {{"Béta Bt.", 1, 1, 0, 0, 1, 3}, {"Gamma Zrt.", 0, 0, 0, 0, 0, 0}};
    // Goes back to the first row wherever the report left the cursor; next() at the end of each
    // pass keeps rows and expectations in step.
    t.first();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(t.fieldByName(QStringLiteral("partner_nev")).asString(), QString::fromUtf8(e.name));
        const int values[] = {e.a, e.b, e.c, e.d, e.ures, e.osszes};
        const char* fields[] = {"fe_a", "fe_b", "fe_c", "fe_d", "fe_ures", "fe_osszes"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(t.fieldByName(QLatin1String(fields[i])).asInteger(), values[i]) << fields[i];
        t.next();
    }
    // The closing row: 1 1 0 0 1 3 under the columns.
    const QStringList rows = text.split(QLatin1Char('\n'));
    // The anchors ask for a line with nothing but the six numbers. Béta's own row has the same
    // figures, since Gamma adds only zeros, but it also carries the name and so does not match.
    const QString sums = rows.filter(QRegularExpression(QStringLiteral("^\\s*1\\s+1\\s+0\\s+0\\s+1\\s+3\\s*$"))).join(QString());
    EXPECT_FALSE(sums.isEmpty()) << text.toStdString();
}

TEST_F(PartnerPrint, ClassCountsOfTheMonthOverBothFitnessTables)
{
    const qint64 a = addEmployee(alfa, alfaSeat, QStringLiteral("A dolgozó"), QStringLiteral("Munkában"), QStringLiteral("A"));
    const qint64 c = addEmployee(alfa, alfaSeat, QStringLiteral("C dolgozó"), QStringLiteral("Munkában"), QStringLiteral("C"));
    // Both days in May count, the last one included. The June record of the class C employee would
    // turn the expected 1 into 2 if the month ran a day too far.
    fitness(a, alfa, alfaSeat, QStringLiteral("2025-05-02"), QVariant());
    fitness(c, alfa, alfaSeat, QStringLiteral("2025-05-31"), QVariant());
    fitness(c, alfa, alfaSeat, QStringLiteral("2025-06-01"), QVariant());
    // The fitness records for driving have a table of their own, and the report gives them a
    // second row. One record of a class A employee makes it 1 0 0 0.
    conn().exec(QStringLiteral("insert into dolgozo_gepalk (dolgozo_gepalk_pkod, dolgozo_gepalk_tkod, dolgozo_gepalk_dkod, "
                               "datum_kelt) values ($1, $2, $3, '2025-05-10')"),
                {alfa, alfaSeat, a});
    TFormPartner* f = showPartner();
    locate(f, alfa);
    choose(f->Printing->ComboBoxAbcdEv, QStringLiteral("2025"));
    choose(f->Printing->ComboBoxAbcdHonap, QStringLiteral("Május"));
    const QString text = run(f, TPartnerPrint::ClassCounts).simplified();
    // The four numbers stand under the classes A, B, C and D.
    EXPECT_TRUE(text.contains(QStringLiteral("Orvosi alkalmassági vizsgálat 1 0 1 0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gépjármű vezetői alkalmassági vizsgálat 1 0 0 0")));
}

TEST_F(PartnerPrint, LetterForEveryEmployerStartsEachOnItsOwnPage)
{
    TFormPartner* f = showPartner();
    f->Printing->CheckBoxGdprMinden->setChecked(true);
    run(f, TPartnerPrint::Letter);
    ASSERT_TRUE(last);
    // The text is taken page by page, because a letter running over onto the next employer's page
    // would not show in the joined text.
    const QStringList pages = testsupport::pdfPages(*last);
    const QStringList names{QStringLiteral("Alfa Kft."), QStringLiteral("Béta Bt."), QStringLiteral("Gamma Zrt.")};
    QStringList starts;
    for (const QString& page : pages) {
        // Each page names exactly one employer: the one whose letter it holds.
        QStringList named;
        for (const QString& n : names)
            if (page.contains(n))
                named << n;
        // This also catches a letter to the pseudo-employer: its page would name none of the
        // three.
        ASSERT_EQ(named.size(), 1) << page.toStdString();
        // The salutation marks the first page of a letter. Follow-on pages add nothing, so starts
        // ends up with one name for each letter, in the order of the pages.
        if (page.contains(QStringLiteral("Tisztelt Szerződött Partner!")))
            starts << named.front();
        EXPECT_TRUE(page.contains(QStringLiteral("Kilencjegyű azonosító: 123456789")));
    }
    EXPECT_EQ(starts, names);
    const QString all = testsupport::pdfText(*last);
    // One such passage for each of the three letters.
    EXPECT_EQ(all.count(QStringLiteral("Anamnézis adatok")), 3);
    // The place comes from the user row changed in SetUp, the day from the fixed clock.
    EXPECT_TRUE(all.simplified().contains(QStringLiteral("Kelt: Szeged, 2026. 03. 10.")));
    EXPECT_TRUE(all.contains(QStringLiteral("13 ")));

    // One letter: the current employer's.
    locate(f, gamma);
    f->Printing->CheckBoxGdprMinden->setChecked(false);
    run(f, TPartnerPrint::Letter);
    ASSERT_TRUE(last);
    const QString one = testsupport::pdfText(*last);
    EXPECT_TRUE(one.contains(QStringLiteral("Gamma Zrt.")));
    EXPECT_TRUE(one.contains(QStringLiteral("Vezér Viktor ügyvezető")));
    // run() does not clear last, so this also fails if the second run showed nothing and the
    // document with the three letters were still there.
    EXPECT_FALSE(one.contains(QStringLiteral("Alfa Kft.")));
}

TEST_F(PartnerPrint, RefusalsLeaveNothingPrinted)
{
    TFormPartner* f = showPartner();
    TPartnerPrint& p = *f->Printing;
    // The cases share one form and run in this order. The first relies on the year boxes having no
    // selection after a showing, and the editing case stands last because it leaves the query in
    // edit state until the cancel() after the loop.
    const struct {
        const char* what;
        TPartnerPrint::Choice choice;
        std::function<void()> setUp;
        const char* message;
    } cases[] = {
        {"no year", TPartnerPrint::Done, [] {}, "Válasszon évet!"},
        {"no month", TPartnerPrint::ClassCounts, [&p] { choose(p.ComboBoxAbcdEv, QStringLiteral("2025")); },
         "Válasszon hónapot!"},
        {"no month of the month report", TPartnerPrint::Fitness, [&p] { p.RadioButtonHonap->setChecked(true); },
         "Válasszon hónapot!"},
        {"editing", TPartnerPrint::List, [f] { f->EditPartner(); }, "Az adatok még szerkesztés alatt vannak. Először rögzítsük!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a message from the case before could meet the expectation, as two cases
        // wait for the same text.
        script.clear();
        c.setUp();
        EXPECT_TRUE(run(f, c.choice).isEmpty());
        EXPECT_TRUE(script.texts().contains(QString::fromUtf8(c.message))) << script.texts().join(QLatin1Char('|')).toStdString();
    }
    // The edit opened by the last case has to be given up before the rows are deleted and the form
    // is refreshed.
    f->ZQueryPartner.cancel();

    // An empty employer list: nothing, not even the letter.
    conn().executeScript(QStringLiteral("delete from telephely where telephely_pkod <> 999999999;"
                                        "delete from partner where partner_kod <> 999999999;"));
    f->SpeedButton_RefreshClick();
    // The pseudo-employer is still in the table, so an empty query also shows that the form itself
    // leaves it out.
    ASSERT_TRUE(f->ZQueryPartner.isEmpty());
    for (auto choice : {TPartnerPrint::Sheet, TPartnerPrint::Letter})
        EXPECT_TRUE(run(f, choice).isEmpty());
}

TEST_F(PartnerPrint, PanelKeysAndYearListsOfEachShowing)
{
    TFormPartner* f = showPartner();
    // The second showing builds the lists once more; if items were added to the old ones, the
    // counts below would come out too high.
    f->close();
    f = showPartner();
    f->show();
    TPartnerPrint& p = *f->Printing;
    for (QComboBox* c : {p.ComboBoxEv, p.ComboBoxElvEv, p.ComboBoxAbcdEv}) {
        // From 2026 back to 2005 makes 22 years, the newest on top. Nothing is preselected, which
        // the refusal for a missing year depends on.
        EXPECT_EQ(c->count(), Today.year() - 2005 + 1);
        EXPECT_EQ(c->itemText(0), QStringLiteral("2026"));
        EXPECT_EQ(c->currentIndex(), -1);
    }
    // Five years more than the others: 27 items, with 2031 at the top.
    EXPECT_EQ(p.ComboBoxKovEv->count(), Today.year() - 2005 + 6);
    EXPECT_EQ(p.ComboBoxElvFajta->count(), 26);
    EXPECT_EQ(p.ComboBoxElvFajta->findText(QStringLiteral("Kedvtelési célú vízíjármű")), -1);

    // "Nyomtatás <F5>" shows the panel with its eight choices, the first ticked.
    f->SpeedButtonPrint->click();
    EXPECT_TRUE(p.PanelPrinterCenter->isVisible());
    EXPECT_EQ(p.PanelPrinterCenter->Choices.size(), 8);
    EXPECT_EQ(p.PanelPrinterCenter->CheckedIndex(), 0);
    p.PanelPrinterCenter->hide();

    // F5 the sheet, F6 the list, at once.
    locate(f, alfa);
    // The note is stored with markup, and the sheet has to print its words without the tags.
    conn().exec(QStringLiteral("update partner set feljegyzes = '<b>Fontos</b> megjegyzés' where partner_kod = $1"), {alfa});
    // The update went straight to the database, so the form's query has to read the row again.
    f->SpeedButton_RefreshClick();
    for (auto [key, title] : {std::pair{Qt::Key_F5, "Partner adatai"}, std::pair{Qt::Key_F6, "Partnerek listája"}}) {
        // A recorder for each key: one press has to bring exactly one document without going
        // through the panel.
        testsupport::RecordingPreview preview;
        QTest::keyClick(f->DBGrid, key);
        ASSERT_EQ(preview.shown.size(), 1u) << title;
        const QString text = testsupport::pdfText(*preview.shown.front());
        EXPECT_TRUE(text.contains(QString::fromUtf8(title)));
        if (key == Qt::Key_F5)
            EXPECT_TRUE(text.contains(QStringLiteral("Fontos megjegyzés")));
    }
}

} // namespace

namespace {

// Pictures for a look by eye: ZELVO_SHOTS=<folder> writes the panel and the reports.
TEST_F(PartnerPrint, Shots)
{
    const QString out = qEnvironmentVariable("ZELVO_SHOTS");
    // With the variable unset the test is reported as skipped, so an ordinary run writes no files.
    if (out.isEmpty())
        GTEST_SKIP();
    const qint64 anna = addEmployee(alfa, alfaSeat, QStringLiteral("Kiss Anna"), QStringLiteral("Munkában"), QStringLiteral("A"));
    fitness(anna, alfa, alfaSeat, QStringLiteral("2025-04-15"), QStringLiteral("2026-04-15"));
    visit(anna, alfa, alfaSeat, QStringLiteral("2025-04-15"), QStringLiteral("Időszakos"));
    TFormPartner* f = showPartner();
    f->resize(1280, 900);
    locate(f, alfa);
    f->SpeedButtonPrint->click();
    f->grab().save(out + QStringLiteral("/partner_panel.png"));
    f->Printing->PanelPrinterCenter->hide();
    f->Printing->RadioButtonAktEv->setChecked(true);
    // These choices get the reports past their refusals for a missing year or month and match the
    // dates of the records added above.
    choose(f->Printing->ComboBoxElvEv, QStringLiteral("2025"));
    choose(f->Printing->ComboBoxAbcdEv, QStringLiteral("2025"));
    choose(f->Printing->ComboBoxAbcdHonap, QStringLiteral("Április"));
    f->Printing->CheckBoxElvMinden->setChecked(true);
    // Indexed by the value of Choice, so the names have to stay in the order of that enumeration.
    const char* names[] = {"sheet", "list", "fitness", "done", "headcounts", "due", "classes", "letter"};
    for (int c = TPartnerPrint::Sheet; c <= TPartnerPrint::Letter; ++c) {
        // No year or month is set for this report above.
        if (c == TPartnerPrint::Due)
            continue;
        run(f, TPartnerPrint::Choice(c));
        if (last)
            last->writePdf(out + QStringLiteral("/partner_%1.pdf").arg(QLatin1String(names[c])));
        // run() leaves last alone when nothing is shown; without the reset the previous document
        // would be written again under the next name.
        last.reset();
    }
}

} // namespace
