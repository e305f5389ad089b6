/*
 * Drives the risk survey form and the survey functions beneath it against a live PostgreSQL
 * database, then checks the form's datasets, its controls, the printed document and the tables
 * themselves. The fixture creates two employers with a site apiece and ties the signed-in user to
 * the first, which is where new and copied surveys must land. Tests put rows in by SQL, open the
 * form, click its buttons and read the result back with separate queries. Dialogs are answered
 * from code: replies are queued in the script before the click, and other modal windows go to a
 * hook the test sets. Surveys, chemicals, equipment and factors sit in separate tables joined by
 * the survey's key, so many checks count rows per key.
 */
#include "risk_fixture.h"

#include "../platform/report/report_test_util.h"
#include "core/dbselectdata.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/kockazat_zelvo.h"
#include "risk/kockazat_zelvo_data.h"
#include "risk/vegyi_minta.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <thread>

namespace {

using risk::TFormKockazat_Zelvo;
namespace survey = risk::survey;

// Holds the keys of both employers and their sites, plus helpers that write and read rows
// directly. The second employer exists so that a test can have a survey which does not belong to
// the signed-in user.
class Survey : public risktest::RiskTest {
protected:
    // The order matters: the employers must exist before the user row can point at them, and the
    // cached user query is closed before the login so that the login works with the new values.
    void SetUp() override
    {
        RiskTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // checked here before the database is used.
        if (HasFatalFailure())
            return;
        // The site keys are looked up by employer, which gives one answer because addEmployer has
        // just created a single site for each.
        employer = addEmployer(QStringLiteral("Acél Kft."), QStringLiteral("Győr"));
        site = value(QStringLiteral("select telephely_kod from telephely where telephely_pkod = $1"), {employer}).toLongLong();
        other = addEmployer(QStringLiteral("Másik Bt."), QStringLiteral("Pécs"));
        otherSite = value(QStringLiteral("select telephely_kod from telephely where telephely_pkod = $1"), {other}).toLongLong();
        // With no where clause this changes all user rows, whichever of them signs in. The
        // signature name differs from the one addSurvey writes, so a test can tell whether a name
        // came from the user or from the survey.
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2, alairas_nev = 'Dr. Kiss Anna', "
                                   "kelthely = 'Győr'"),
                    {employer, site});
        app.dm()->ZQueryUser.close();   // read the user's new employer and site
        loginAs(QStringLiteral("admin"));
    }
    // Returns the new employer's key and also gives it one site. Postcode and street are the same
    // for all employers made here and only the town varies; the printout test expects them joined
    // as "9021, Győr, Fő utca 1.".
    qint64 addEmployer(const QString& name, const QString& town)
    {
        const qint64 p = value(QStringLiteral("insert into partner (nev, isz, telepules, cim) values ($1, '9021', $2, 'Fő utca 1.') "
                                              "returning partner_kod"),
                               {name, town}).toLongLong();
        conn().exec(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Központ')"), {p});
        return p;
    }
    // Writes a survey straight into the table, bypassing the form and its insert defaults. The
    // matrix is one string with a character per cell, 54 in all, and is filled with "1" unless the
    // test passes its own.
    qint64 addSurvey(qint64 p, qint64 t, const QString& name, const QString& tabla = QString(54, QLatin1Char('1')))
    {
        return value(QStringLiteral("insert into kockazat_felmero (kockazat_felmero_pkod, kockazat_felmero_tkod, technologia, tabla, "
                                    "datum_kelt, nev) values ($1, $2, $3, $4, '2026-03-02', 'Dr. Nagy Péter') returning kockazat_felmero_kod"),
                     {p, t, name, tabla})
            .toLongLong();
    }
    // Finds a catalogue row's key by its dotted code. The table name is put in by arg(), which
    // replaces %1 in both places and leaves the $1 parameter alone; names cannot be bound as
    // parameters.
    qint64 catalogue(const char* table, const QString& code)
    {
        return value(QStringLiteral("select %1_kod from %1 where szuloszov = $1").arg(QLatin1String(table)), {code}).toLongLong();
    }
    // Reads one survey's list as "code name" strings in code order, with the row key settling
    // equal codes. A heading added twice would therefore show up as two neighbouring entries, and
    // comparing whole lists catches missing, extra and misplaced rows at once.
    QStringList listOf(const char* table, qint64 survey)
    {
        QStringList out;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select szuloszov, nev from %1 where %1_tkod = :t order by szuloszov, %1_kod").arg(QLatin1String(table)));
        q.setParam(QStringLiteral("t"), survey);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("szuloszov")).asString() + QLatin1Char(' ') + q.fieldByName(QStringLiteral("nev")).asString();
        return out;
    }
    // The rows a test wants to see at opening must be in the database before this call; later
    // changes made by SQL need the form's refresh button.
    TFormKockazat_Zelvo* open() { return showForm<TFormKockazat_Zelvo>(QStringLiteral("TFormKockazat_Zelvo")); }
    int count(const QString& sql, const QVector<QVariant>& params = {}) { return value(sql, params).toInt(); }

    qint64 employer = 0, site = 0, other = 0, otherSite = 0;
};

// Follows a new survey from an empty list to the stored row: the defaults on insert, the post by
// button, and paging, which works only once there is a row.
TEST_F(Survey, InsertDefaultsAndThePostButton)
{
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DBTextPartner->text(), QStringLiteral("Acél Kft."));
    EXPECT_EQ(f->PageControl->count(), 4);
    // An empty list keeps the first page.
    f->PageControl->setCurrentIndex(2);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);

    f->SpeedButtonInsert->click();
    db::Query& q = f->ZQueryKockazat_Felmero;
    ASSERT_EQ(q.state(), db::State::Insert);
    // Employer, site and signature come from the user row prepared in SetUp, the date from today.
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_felmero_pkod")).asInteger(), employer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_felmero_tkod")).asInteger(), site);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Dr. Kiss Anna"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    // Null and false are checked apart because they are different answers on the printout: the
    // printout test sets two of these fields to null and expects "Hiányzó adat" to appear.
    for (const char* b : {"mk_kenyszertest", "psz_pszicho", "veg_k_mangan", "jeloles", "bio_expozicio"}) {
        EXPECT_FALSE(q.fieldByName(QLatin1String(b)).isNull()) << b;
        EXPECT_FALSE(q.fieldByName(QLatin1String(b)).asBool()) << b;
    }
    for (risk::TMatrixCell* c : f->Cells)
        EXPECT_EQ(c->text(), QStringLiteral("1"));
    q.fieldByName(QStringLiteral("technologia")).setValue(QStringLiteral("Hegesztés"));
    // F2 is not bound here; the post button posts.
    QTest::keyClick(f, Qt::Key_F2);
    EXPECT_EQ(q.state(), db::State::Insert);
    f->SpeedButtonPost->click();
    EXPECT_EQ(q.state(), db::State::Browse);
    // Reads the table rather than the form, which proves that the untouched matrix was written out
    // in full, 54 characters long.
    EXPECT_EQ(value(QStringLiteral("select tabla from kockazat_felmero where technologia = 'Hegesztés'")).toString(),
              QString(54, QLatin1Char('1')));
    // With a row, F9 cycles the pages.
    f->PageControl->setCurrentIndex(0);
    // Four pages, starting from index 0: the fourth key press has to wrap from 3 back to 0.
    for (int expected : {1, 2, 3, 0}) {
        QTest::keyClick(f, Qt::Key_F9);
        EXPECT_EQ(f->PageControl->currentIndex(), expected);
    }
}

// The two surveys have one and two chemicals, so the record count alone tells whose list is being
// shown.
TEST_F(Survey, ListsFollowTheCurrentSurvey)
{
    const qint64 a = addSurvey(employer, site, QStringLiteral("A"));
    const qint64 b = addSurvey(employer, site, QStringLiteral("B"));
    conn().exec(QStringLiteral("insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev) values ($1, 'Ón'), ($2, 'Réz'), ($2, 'Cink')"),
                {a, b});
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ZQueryVegyi.recordCount(), 1);
    f->ZQueryKockazat_Felmero.next();
    EXPECT_EQ(f->ZQueryVegyi.recordCount(), 2);
    // A new survey has none; cancelling it brings back the current one's.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(f->ZQueryVegyi.recordCount(), 0);
    f->SpeedButtonCancel->click();
    EXPECT_EQ(f->ZQueryKockazat_Felmero.state(), db::State::Browse);
    // The test leaves open which survey is current after the cancel. The expected count is worked
    // out from the row the form stands on, and the check is that the list matches that row.
    EXPECT_EQ(f->ZQueryVegyi.recordCount(),
              f->ZQueryKockazat_Felmero.fieldByName(QStringLiteral("kockazat_felmero_kod")).asInteger() == a ? 1 : 2);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
}

// Runs adding and removing of protective equipment as a sequence on one survey. A heading row is
// kept by the functions themselves: it appears with a group's first item and goes with its last.
TEST_F(Survey, EquipmentRules)
{
    const qint64 s = addSurvey(employer, site, QStringLiteral("Lakatos"));
    // Receives nothing during the test; it is there to show that the changes stay within the
    // survey whose key was passed.
    const qint64 s2 = addSurvey(employer, site, QStringLiteral("Festés"));
    // Group 9 gets a catalogue heading for this test, whereas group 0 has none, so the steps below
    // can compare a heading taken from the catalogue with the fallback "Egyéb".
    conn().exec(QStringLiteral("insert into fixdata_egyenivedelem (szuloszov, nev, szulo) values ('9.', 'Egyéb védelem', true)"));
    // The last argument of AddEquipment tells whether the row is itself a catalogue heading. It is
    // false here; the step that offers a heading calls the function directly with true.
    auto item = [&](const QString& code, const QString& name) {
        return survey::AddEquipment(conn(), s, code, name, QStringLiteral("MSZ EN 1"), false);
    };
    // Called inside the steps, not before them, because the row being removed does not exist until
    // an earlier step has added it.
    auto rowKey = [&](const QString& code) {
        return value(QStringLiteral("select kockazat_felmeroeve_kod from kockazat_felmeroeve where kockazat_felmeroeve_tkod = $1 "
                                    "and szuloszov = $2"),
                     {s, code});
    };
    // The steps depend on each other: each starts from the list the previous one left, so they
    // cannot be reordered or dropped singly. For example, "Ipari" under the new code 1.03. is
    // refused because "Ipari védősisak" is in the list, while "Ipari védőkötény" under 9.01. is
    // accepted and brings its own heading.
    const struct {
        const char* step;
        std::function<bool()> act;
        bool changed;
        QStringList after;
    } steps[] = {
        {"first item of group 1 adds the heading", [&] { return item("1.01.", "Ipari védősisak"); }, true,
         {"1. Fejvédelem", "1.01. Ipari védősisak"}},
        {"a second item adds no second heading", [&] { return item("1.02.", "Ütközés elleni sapka"); }, true,
         {"1. Fejvédelem", "1.01. Ipari védősisak", "1.02. Ütközés elleni sapka"}},
        {"a name that begins another row's name adds nothing", [&] { return item("1.03.", "Ipari"); }, false,
         {"1. Fejvédelem", "1.01. Ipari védősisak", "1.02. Ütközés elleni sapka"}},
        {"a catalogue heading adds nothing",
         [&] { return survey::AddEquipment(conn(), s, QStringLiteral("2."), QStringLiteral("Szem"), QString(), true); }, false,
         {"1. Fejvédelem", "1.01. Ipari védősisak", "1.02. Ütközés elleni sapka"}},
        {"removing one of several keeps the heading", [&] { return survey::RemoveEquipment(conn(), s, rowKey("1.01.")); }, true,
         {"1. Fejvédelem", "1.02. Ütközés elleni sapka"}},
        {"a heading cannot be removed", [&] { return survey::RemoveEquipment(conn(), s, rowKey("1.")); }, false,
         {"1. Fejvédelem", "1.02. Ütközés elleni sapka"}},
        {"a group outside 1-8 takes the catalogue's heading", [&] { return item("9.01.", "Ipari védőkötény"); }, true,
         {"1. Fejvédelem", "1.02. Ütközés elleni sapka", "9. Egyéb védelem", "9.01. Ipari védőkötény"}},
        {"an unknown group is headed Egyéb", [&] { return item("0.01.", "Mentőmellény"); }, true,
         {"0. Egyéb", "0.01. Mentőmellény", "1. Fejvédelem", "1.02. Ütközés elleni sapka", "9. Egyéb védelem", "9.01. Ipari védőkötény"}},
        {"removing the last item removes its heading only", [&] { return survey::RemoveEquipment(conn(), s, rowKey("1.02.")); }, true,
         {"0. Egyéb", "0.01. Mentőmellény", "9. Egyéb védelem", "9.01. Ipari védőkötény"}},
    };
    // The step has to run before the list is read, and its return value must say whether anything
    // changed. Expectations rather than assertions let the remaining steps run after a failure,
    // with the step's text naming the one that broke.
    for (const auto& st : steps) {
        EXPECT_EQ(st.act(), st.changed) << st.step;
        EXPECT_EQ(listOf("kockazat_felmeroeve", s), st.after) << st.step;
    }
    EXPECT_TRUE(listOf("kockazat_felmeroeve", s2).isEmpty());
    // Takes the extra heading out of the catalogue again, since it was added for this test and
    // does not go away with the survey.
    conn().exec(QStringLiteral("delete from fixdata_egyenivedelem where szuloszov = '9.'"));
}

// The same kind of sequence for psychosocial factors, whose codes have three levels: "01" is a
// group heading, "01.1" a sub-heading and "01.1.01" a factor. Only the top level is treated as a
// heading that the functions manage; a sub-heading can be added like a factor.
TEST_F(Survey, FactorRules)
{
    const qint64 s = addSurvey(employer, site, QStringLiteral("Irodai munka"));
    const qint64 heading = catalogue("fixdata_pszichoalap", QStringLiteral("01"));
    const qint64 subHeading = catalogue("fixdata_pszichoalap", QStringLiteral("01.1"));
    const qint64 factor = catalogue("fixdata_pszichoalap", QStringLiteral("01.1.01"));
    const qint64 factor2 = catalogue("fixdata_pszichoalap", QStringLiteral("01.1.02"));
    const qint64 otherGroup = catalogue("fixdata_pszichoalap", QStringLiteral("02.01"));
    // A missing catalogue row would give the key 0 and make the steps below fail for a reason that
    // has nothing to do with the rules, so the test stops here instead.
    ASSERT_TRUE(heading && subHeading && factor && factor2 && otherGroup);
    // Gives the key of the survey's own row. Adding takes a catalogue key but removing takes this
    // one, and the two must not be mixed up.
    auto rowKey = [&](const QString& code) {
        return value(QStringLiteral("select kockazat_felmeropszicho_kod from kockazat_felmeropszicho "
                                    "where kockazat_felmeropszicho_tkod = $1 and szuloszov = $2"),
                     {s, code});
    };
    // The first additions show when a heading arrives: "01.1" goes in alone, then "01.1.01" brings
    // "01" with it. Removal works the other way: "02" goes together with "02.01", its only row,
    // but "01" stays when "01.1.01" goes because "01.1" and "01.1.02" are still there.
    const struct {
        const char* step;
        std::function<bool()> act;
        bool changed;
        QStringList codes;
    } steps[] = {
        {"a heading adds nothing", [&] { return survey::AddFactor(conn(), s, heading); }, false, {}},
        {"a sub-heading adds no group heading", [&] { return survey::AddFactor(conn(), s, subHeading); }, true, {"01.1"}},
        {"a factor adds its group heading", [&] { return survey::AddFactor(conn(), s, factor); }, true, {"01", "01.1", "01.1.01"}},
        {"the same factor again adds nothing", [&] { return survey::AddFactor(conn(), s, factor); }, false, {"01", "01.1", "01.1.01"}},
        {"a second factor", [&] { return survey::AddFactor(conn(), s, factor2); }, true, {"01", "01.1", "01.1.01", "01.1.02"}},
        {"another group", [&] { return survey::AddFactor(conn(), s, otherGroup); }, true,
         {"01", "01.1", "01.1.01", "01.1.02", "02", "02.01"}},
        {"a heading cannot be removed", [&] { return survey::RemoveFactor(conn(), s, rowKey("02")); }, false,
         {"01", "01.1", "01.1.01", "01.1.02", "02", "02.01"}},
        {"the group's last factor takes the heading", [&] { return survey::RemoveFactor(conn(), s, rowKey("02.01")); }, true,
         {"01", "01.1", "01.1.01", "01.1.02"}},
        {"other rows keep the heading", [&] { return survey::RemoveFactor(conn(), s, rowKey("01.1.01")); }, true,
         {"01", "01.1", "01.1.02"}},
    };
    for (const auto& st : steps) {
        EXPECT_EQ(st.act(), st.changed) << st.step;
        QStringList codes;
        // Keeps the part before the first space, so "01.1.01 name" becomes "01.1.01" and the check
        // does not depend on the catalogue's wording.
        for (const QString& r : listOf("kockazat_felmeropszicho", s))
            codes << r.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(codes, st.codes) << st.step;
    }
}

// Two connections add different items of the same group at the same time. If both found the
// heading missing and inserted it, the survey would end with two headings and four rows instead of
// one and three.
TEST_F(Survey, TwoWorkstationsAddingOneGroupLeaveOneHeading)
{
    // Whether the threads really overlap is a matter of timing, so the race is run five times,
    // each on a fresh survey that has no heading yet.
    for (int round = 0; round < 5; ++round) {
        const qint64 s = addSurvey(employer, site, QStringLiteral("Kör %1").arg(round));
        // Opens its own connection inside the thread. Sharing the fixture's connection would put
        // both additions into one session, and there would be no two workstations to compete.
        auto worker = [&](const QString& code, const QString& name, bool* ok) {
            db::Connection c;
            c.open(database().params());
            *ok = survey::AddEquipment(c, s, code, name, QString(), false);
        };
        // Each thread writes its own flag, and the flags are read only after both joins.
        bool a = false, b = false;
        std::thread t1(worker, QStringLiteral("3.01."), QStringLiteral("Teljes álarc"), &a);
        std::thread t2(worker, QStringLiteral("3.02."), QStringLiteral("Félálarc"), &b);
        t1.join();
        t2.join();
        EXPECT_TRUE(a && b);
        // In this table szulo marks a heading row, so the first count is headings and the second
        // is headings plus items: 1 + 2 = 3.
        EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmeroeve where kockazat_felmeroeve_tkod = $1 and szulo"), {s}), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmeroeve where kockazat_felmeroeve_tkod = $1"), {s}), 3);
    }
}

// Adds a chemical through the picker and checks how a sample's columns land in the survey's list:
// h_mondat goes to r_mondat and p_mondat to s_mondat.
TEST_F(Survey, ChemicalAddPairsTheStatementsAndCutsToTheListWidths)
{
    const qint64 s = addSurvey(employer, site, QStringLiteral("Tisztítás"));
    // 255 characters fit the sample table but not the survey's list, which is expected to keep the
    // first 100 of them.
    const QString longText = QString(255, QLatin1Char('x'));
    const qint64 sample = value(QStringLiteral("insert into fixdata_vegyianyag_minta (nev, veszely, h_mondat, p_mondat) "
                                               "values ('Aceton', $1, $2, 'P210') returning fixdata_vegyianyag_minta_kod"),
                                {longText, QStringLiteral("H225 H319")})
                              .toLongLong();
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    f->ZQueryKockazat_Felmero.locate(QStringLiteral("kockazat_felmero_kod"), s, db::LocateMode::Exact);
    // The picker: the user chooses the sample, then cancels another time.
    bool choose = true;
    // Plays the user in the picker by calling its handlers in the order a real showing would:
    // create, show, choose or close, hide. It returns 0 on both paths, so the result code does not
    // tell a choice from a cancel. The flag is captured by reference, which lets the second click
    // reuse the same hook.
    otherModal = [&](QDialog* d) {
        auto* picker = qobject_cast<risk::TFormVegyi_Minta*>(d);
        EXPECT_TRUE(picker);
        if (!picker)
            return 0;
        picker->ensureCreated();
        picker->FormShow();
        if (choose) {
            picker->ZQueryMinta.locate(QStringLiteral("fixdata_vegyianyag_minta_kod"), sample, db::LocateMode::Exact);
            picker->SpeedButtonSelectedClick();
        } else {
            picker->SpeedButtonSelectCloseClick();
        }
        picker->FormClose();
        return 0;
    };
    f->ButtonVegyiUj->click();
    choose = false;
    f->ButtonVegyiUj->click();
    // Two clicks but one row: the cancelled picker must not add the sample again.
    ASSERT_EQ(count(QStringLiteral("select count(*) from kockazat_felmerovegyi where kockazat_felmerovegyi_tkod = $1"), {s}), 1);
    db::Query& v = f->ZQueryVegyi;
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Aceton"));
    EXPECT_EQ(v.fieldByName(QStringLiteral("veszely")).asString(), QString(100, QLatin1Char('x')));
    EXPECT_EQ(v.fieldByName(QStringLiteral("r_mondat")).asString(), QStringLiteral("H225 H319"));
    EXPECT_EQ(v.fieldByName(QStringLiteral("s_mondat")).asString(), QStringLiteral("P210"));
    // The sample was inserted without these two columns, and they are expected to arrive as empty
    // text.
    EXPECT_EQ(v.fieldByName(QStringLiteral("cas")).asString(), QString());
    EXPECT_EQ(v.fieldByName(QStringLiteral("euszam")).asString(), QString());
    // A sample deleted meanwhile adds nothing.
    conn().exec(QStringLiteral("delete from fixdata_vegyianyag_minta"));
    EXPECT_FALSE(survey::AddChemical(conn(), s, sample));
    // "Anyagok törlése" deletes at once.
    f->ButtonVegyiTorles->click();
    EXPECT_TRUE(f->ZQueryVegyi.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Copies a survey of the other employer into the signed-in user's employer and site, with its
// matrix and all three lists, and checks that the source stays as it was.
TEST_F(Survey, CopyOfAnotherEmployersSurvey)
{
    // 13 times "1234" is 52 characters, and "12" makes it 54. The repeating digits show a shifted
    // copy at once: cell index 1 must read 2 and index 3 must read 4.
    const qint64 source = addSurvey(other, otherSite, QStringLiteral("Forrasztás"), QStringLiteral("1234").repeated(13) + QStringLiteral("12"));
    conn().exec(QStringLiteral("update kockazat_felmero set veg_expozicio = 'van', zaj_kno = 7, ertekeles = 'Rendben' "
                               "where kockazat_felmero_kod = $1"),
                {source});
    // The row carries a user id and date of its own, so the check below can tell a list row copied
    // as it stands from one stamped anew by the person copying.
    conn().exec(QStringLiteral("insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev, c_userid, c_date) "
                               "values ($1, 'Ón', 'tegnap', '2025-01-02')"),
                {source});
    ASSERT_TRUE(survey::AddEquipment(conn(), source, QStringLiteral("4.01."), QStringLiteral("Fültok"), QString(), false));
    ASSERT_TRUE(survey::AddFactor(conn(), source, catalogue("fixdata_pszichoalap", QStringLiteral("02.01"))));

    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    // Picks the source by key in the selection window and accepts it. Here the window's own result
    // is returned, unlike in the chemical picker's hook.
    otherModal = [&](QDialog* d) {
        auto* w = qobject_cast<core::TFormSelectData*>(d);
        EXPECT_TRUE(w);
        if (!w)
            return 0;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Foglalkozásegészségügyi vizsgálat kiválasztása másolásra"));
        w->ListSource->dataSet()->locate(QStringLiteral("kockazat_felmero_kod"), source, db::LocateMode::Exact);
        w->SpeedButtonOkClick();
        return w->result();
    };
    f->SpeedButton17->click();
    db::Query& q = f->ZQueryKockazat_Felmero;
    // The source belongs to another employer and is not in the form's list, so the single record
    // must be the copy.
    ASSERT_EQ(q.recordCount(), 1);
    const qint64 copy = q.fieldByName(QStringLiteral("kockazat_felmero_kod")).asInteger();
    EXPECT_NE(copy, source);
    EXPECT_EQ(q.fieldByName(QStringLiteral("technologia")).asString(), QStringLiteral("Forrasztás - Duplikálva"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_felmero_pkod")).asInteger(), employer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("kockazat_felmero_tkod")).asInteger(), site);
    EXPECT_EQ(q.fieldByName(QStringLiteral("zaj_kno")).asInteger(), 7);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ertekeles")).asString(), QStringLiteral("Rendben"));
    EXPECT_EQ(f->Cells[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(f->Cells[3]->text(), QStringLiteral("4"));
    // Comparing the whole lists covers the heading rows too, which AddEquipment and AddFactor had
    // added to the source.
    EXPECT_EQ(listOf("kockazat_felmeroeve", copy), listOf("kockazat_felmeroeve", source));
    EXPECT_EQ(listOf("kockazat_felmeropszicho", copy), listOf("kockazat_felmeropszicho", source));
    EXPECT_EQ(f->ZQueryVegyi.recordCount(), 1);
    EXPECT_EQ(f->ZQueryVegyi.fieldByName(QStringLiteral("c_userid")).asString(), QStringLiteral("tegnap"));
    EXPECT_EQ(value(QStringLiteral("select technologia from kockazat_felmero where kockazat_felmero_kod = $1"), {source}).toString(),
              QStringLiteral("Forrasztás"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmerovegyi where kockazat_felmerovegyi_tkod = $1"), {source}), 1);

    // A copy that fails in its last list leaves nothing behind.
    conn().executeScript(QStringLiteral(
        "create function eve_refuse() returns trigger language plpgsql as $$ begin raise exception 'tiltva'; end $$;\n"
        "create trigger eve_refuse before insert on kockazat_felmeroeve for each row execute function eve_refuse();"));
    // Only the number of surveys is taken beforehand; the list counts below are known. Source and
    // first copy have one chemical each, making 2, and one factor plus its heading each, making 4.
    // Anything above that would be left over from the failed copy.
    const int surveys = count(QStringLiteral("select count(*) from kockazat_felmero"));
    script.clear();
    f->SpeedButton17->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmero")), surveys);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmeropszicho")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmerovegyi")), 2);
    EXPECT_FALSE(messages().isEmpty());
    // The trigger belongs to the table, not to this test's rows, and would go on refusing
    // equipment inserts if it stayed.
    conn().executeScript(QStringLiteral("drop trigger eve_refuse on kockazat_felmeroeve; drop function eve_refuse();"));
}

// With nothing to copy the user gets a message, and no selection window may open.
TEST_F(Survey, CopyWithNoSurveyAnywhere)
{
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    f->SpeedButton17->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincsen másolható jegyzőkönyv")});
    EXPECT_TRUE(opened.isEmpty());
}

// Deletes one survey with all its lists, then makes the deletion of the other fail halfway and
// checks that it is still whole.
TEST_F(Survey, DeleteTakesTheListsOrNothing)
{
    const qint64 a = addSurvey(employer, site, QStringLiteral("A"));
    const qint64 b = addSurvey(employer, site, QStringLiteral("B"));
    for (qint64 s : {a, b}) {
        conn().exec(QStringLiteral("insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev) values ($1, 'Ón')"), {s});
        survey::AddEquipment(conn(), s, QStringLiteral("4.01."), QStringLiteral("Fültok"), QString(), false);
        survey::AddFactor(conn(), s, catalogue("fixdata_pszichoalap", QStringLiteral("02.01")));
    }
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    // The rest of the test counts on the first survey being current, because the delete button
    // takes the row the form stands on.
    ASSERT_EQ(f->ZQueryKockazat_Felmero.fieldByName(QStringLiteral("kockazat_felmero_kod")).asInteger(), a);
    // The answer has to be queued before the click, since the question comes up while the click is
    // being handled.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    for (const char* t : {"kockazat_felmerovegyi", "kockazat_felmeroeve", "kockazat_felmeropszicho"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %1_tkod = $1").arg(QLatin1String(t)), {a}), 0) << t;
    EXPECT_EQ(f->ZQueryKockazat_Felmero.recordCount(), 1);

    // A refused child delete keeps the survey and every list.
    conn().executeScript(QStringLiteral(
        "create function keep_eve() returns trigger language plpgsql as $$ begin raise exception 'nem törölhető'; end $$;\n"
        "create trigger keep_eve before delete on kockazat_felmeroeve for each row execute function keep_eve();"));
    // Drops the dialogs recorded by the first deletion, so that the count of messages below covers
    // the second one alone.
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmero where kockazat_felmero_kod = $1"), {b}), 1);
    // Two rows stand for one added factor: AddFactor also wrote the group heading "02" next to
    // "02.01".
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmeropszicho where kockazat_felmeropszicho_tkod = $1"), {b}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from kockazat_felmerovegyi where kockazat_felmerovegyi_tkod = $1"), {b}), 1);
    ASSERT_EQ(messages().size(), 2);
    // The database's own error text has to reach the user, here the words raised by the trigger.
    EXPECT_TRUE(messages().last().contains(QStringLiteral("nem törölhető")));
    conn().executeScript(QStringLiteral("drop trigger keep_eve on kockazat_felmeroeve; drop function keep_eve();"));
}

// Follows one matrix choice from the menu to the stored string and on to the printed page, where
// it is checked by position and not just by text.
TEST_F(Survey, MatrixChoiceStoresAndPrintsInItsPlace)
{
    addSurvey(employer, site, QStringLiteral("Kertészet"));
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    // Row 5 (biological), column 2: position 26.
    f->CurrentCell = f->Cells[25];
    EXPECT_EQ(f->Cells[25]->objectName(), QStringLiteral("Panel56"));
    QAction* choice = nullptr;
    for (QAction* a : f->PopupMenu1->actions())
        if (a->text() == QStringLiteral("3 - Lehetséges"))
            choice = a;
    ASSERT_TRUE(choice);
    choice->trigger();
    EXPECT_EQ(f->ZQueryKockazat_Felmero.state(), db::State::Edit);
    f->SpeedButtonPost->click();
    const QString tabla = value(QStringLiteral("select tabla from kockazat_felmero")).toString();
    ASSERT_EQ(tabla.size(), 54);
    // 25 untouched cells, the choice, then 28 more: 54 characters, with the digit in position 26.
    EXPECT_EQ(tabla, QString(25, QLatin1Char('1')) + QLatin1Char('3') + QString(28, QLatin1Char('1')));

    // The item pointers taken below point into this document, so it must stay alive until the last
    // check.
    const report::Document doc = f->PrepareReports().prepare();
    const auto rows = doc.find(QStringLiteral("Biológiai expozíció"));
    ASSERT_FALSE(rows.empty());
    const report::Item* row = rows.back().item;   // the matrix row (the last page)
    const report::Page& page = doc.pages[size_t(rows.back().page)];
    const report::Item* three = nullptr;
    const report::Item* column = nullptr;
    // Printed cells are named from 1, so Cell26 is the form's Cells[25]. The text is compared as
    // well, so a cell with the right name but the old value is not accepted.
    for (const report::Item& it : page.items) {
        if (it.text == QStringLiteral("3") && it.name == QStringLiteral("Cell26"))
            three = &it;
        if (it.name == QStringLiteral("Column2"))
            column = &it;
    }
    ASSERT_TRUE(three);
    ASSERT_TRUE(column);
    // The printed heading is broken into lines; the breaks are replaced in a copy because the item
    // is read-only.
    EXPECT_EQ(QString(column->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), QStringLiteral("Jelentéktelen sérülések"));
    // The digit must stand level with its row's label and between the edges of its column. The
    // small allowances absorb rounding in the layout.
    EXPECT_NEAR(three->rect.center().y(), row->rect.center().y(), 5);
    EXPECT_GE(three->rect.center().x(), column->rect.left() - 1);
    EXPECT_LE(three->rect.center().x(), column->rect.right() + 1);
    // On paper the biological row stands above the chemical row.
    const auto chemical = doc.find(QStringLiteral("Vegyi expozíció"));
    EXPECT_LT(row->rect.top(), chemical.back().item->rect.top());
}

// Goes through real key and mouse events, so the right click itself must choose the cell and open
// the menu. After a cancel both the shown matrix and the one used by the next post must be the
// stored one.
TEST_F(Survey, VisszavonasShowsTheStoredMatrixAgain)
{
    addSurvey(employer, site, QStringLiteral("Kertészet"));
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f);
    // Key presses go to the focused widget, so the window has to be active before F9 and the later
    // typing can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // To the evaluation page, a right click on the first cell, 4 from its menu.
    QTest::keyClick(f, Qt::Key_F9);
    QTest::keyClick(f, Qt::Key_F9);
    ASSERT_EQ(f->PageControl->currentWidget(), f->TabSheetErtekelo);
    QTest::mouseClick(f->Cells[0], Qt::RightButton);
    ASSERT_TRUE(f->PopupMenu1->isVisible());
    QAction* four = nullptr;
    for (QAction* a : f->PopupMenu1->actions())
        if (a->text() == QStringLiteral("4 - Elkerülhetetlen (időnként)"))
            four = a;
    ASSERT_TRUE(four);
    // Clicks the entry at its place in the open menu instead of triggering the action, so the menu
    // takes the click as it would from a user.
    QTest::mouseClick(f->PopupMenu1, Qt::LeftButton, {}, f->PopupMenu1->actionGeometry(four).center());
    ASSERT_EQ(f->Cells[0]->text(), QStringLiteral("4"));
    ASSERT_EQ(f->ZQueryKockazat_Felmero.state(), db::State::Edit);
    QTest::mouseClick(f->SpeedButtonCancel, Qt::LeftButton);
    EXPECT_EQ(f->ZQueryKockazat_Felmero.state(), db::State::Browse);
    EXPECT_EQ(f->Cells[0]->text(), QStringLiteral("1"));

    // The next post of another field stores the matrix as stored, not the cancelled choice.
    f->DBEdit17->setFocus();
    // Selecting everything makes the typed text replace the stored name instead of adding to it.
    f->DBEdit17->selectAll();
    QTest::keyClicks(f->DBEdit17, QStringLiteral("Kerteszet ujra"));
    QTest::mouseClick(f->SpeedButtonPost, Qt::LeftButton);   // F2 posts nothing on this form
    EXPECT_EQ(f->ZQueryKockazat_Felmero.state(), db::State::Browse);
    // Name and matrix are read as one string: the new name proves that the post went through, and
    // the 54 ones prove that the cancelled 4 did not come back with it.
    EXPECT_EQ(value(QStringLiteral("select technologia || ' ' || tabla from kockazat_felmero")).toString(),
              QStringLiteral("Kerteszet ujra ") + QString(54, QLatin1Char('1')));
}

// A stored matrix may be shorter than 54 characters. Missing cells show as empty, and on saving
// they become spaces so that later digits keep their positions.
TEST_F(Survey, ShortMatrixKeepsEveryDigitInItsPlace)
{
    const qint64 s = addSurvey(employer, site, QStringLiteral("Régi"), QStringLiteral("4321"));
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Cells[0]->text(), QStringLiteral("4"));
    EXPECT_EQ(f->Cells[3]->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Cells[4]->text(), QString());
    f->CurrentCell = f->Cells[6];
    f->ChooseValue(2);
    f->SpeedButtonPost->click();
    // "4321" fills indexes 0 to 3, two spaces hold 4 and 5, the new 2 stands at index 6 and 47
    // spaces follow: 4 + 2 + 1 + 47 = 54. Without the spaces the 2 would be read back as cell 4.
    EXPECT_EQ(value(QStringLiteral("select tabla from kockazat_felmero where kockazat_felmero_kod = $1"), {s}).toString(),
              QStringLiteral("4321  2") + QString(47, QLatin1Char(' ')));
    EXPECT_EQ(survey::MatrixCells(QString()), QStringList(54, QString()));
}

// Checks which parts of the printout appear for given answers. The same survey is changed by SQL
// and printed again several times, so each part builds on the values set before it.
TEST_F(Survey, PrintoutEdgeCases)
{
    const qint64 s = addSurvey(employer, site, QStringLiteral("Galvanizálás"));
    // Chemicals are answered with "van" but none are listed, so the section's title is expected
    // without its table. The biological answer is no, and two other answers are left null to bring
    // out the missing-data text.
    conn().exec(QStringLiteral("update kockazat_felmero set veg_expozicio = 'van', bio_expozicio = false, psz_pszicho = null, "
                               "mk_kenyszertest = null, mk_ismetlodo = true, sug_expozicio = true, sug_uv = true, sug_xray = true "
                               "where kockazat_felmero_kod = $1"),
                {s});
    TFormKockazat_Zelvo* f = open();
    ASSERT_TRUE(f);
    // Prepares the report anew on each call and gathers the texts of all its pages, so it prints
    // whatever row the form holds at that moment.
    auto texts = [&] {
        const report::Document doc = f->PrepareReports().prepare();
        QStringList all;
        for (const report::Page& p : doc.pages)
            all << p.texts();
        return all;
    };
    QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Felhasznált, alkalmazott vegyi anyagok/készítmények")));
    EXPECT_FALSE(t.contains(QStringLiteral("Sorszám")));   // no chemicals, no table
    EXPECT_FALSE(t.contains(QStringLiteral("Kockázati tényezők")));
    EXPECT_TRUE(t.contains(QStringLiteral("A vizsgált területen nincs biológiai kockázat, mert nem fordulnak elő kockázati tényezők.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Hiányzó adat")));
    EXPECT_FALSE(t.contains(QStringLiteral("Pszichoszociális kockázatok:")));
    EXPECT_TRUE(t.contains(QStringLiteral("ultraibolya, röntgen")));
    // Searching the list matches an item's whole text. Joining it first finds a piece inside a
    // longer text, which is what this code needs.
    EXPECT_TRUE(t.join('\n').contains(QStringLiteral("GHS08")));
    int pictures = 0;
    for (const report::Page& p : f->PrepareReports().prepare().pages)
        pictures += int(reporttest::itemsOf(p, report::ItemKind::Image).size());
    EXPECT_EQ(pictures, 9);
    // This is the name stored in the survey, not the signature of the signed-in user.
    EXPECT_TRUE(t.contains(QStringLiteral("Dr. Nagy Péter")));
    EXPECT_TRUE(t.contains(QStringLiteral("9021, Győr, Fő utca 1.")));

    // "nincs" hides the chemical bands, but a ticked factor still prints.
    conn().exec(QStringLiteral("update kockazat_felmero set veg_expozicio = 'nincs', veg_k_mangan = true, psz_pszicho = true, "
                               "bio_expozicio = true, bio_virus = true, bio_gomba = true"));
    conn().exec(QStringLiteral("insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev) values ($1, 'Nikkel-szulfát'), "
                               "($1, 'Krómsav')"),
                {s});
    survey::AddFactor(conn(), s, catalogue("fixdata_pszichoalap", QStringLiteral("02.01")));
    // The form still holds the row as it was opened; without the refresh the next printout would
    // show the earlier answers.
    f->SpeedButton_Refresh->click();
    t = texts();
    EXPECT_FALSE(t.contains(QStringLiteral("Felhasznált, alkalmazott vegyi anyagok/készítmények")));
    EXPECT_TRUE(t.contains(QStringLiteral("Kockázati tényezők")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mangán")));
    EXPECT_TRUE(t.contains(QStringLiteral("Toluol ")));
    // The ticked biological factors are listed by name with commas between them, here two of them.
    EXPECT_TRUE(t.contains(QStringLiteral("A vizsgált területen van biológiai kockázat, mert ... vírusok, gombák.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Pszichoszociális kockázatok:")));
    EXPECT_TRUE(t.join('\n').contains(QStringLiteral("    -Váltott műszak")));

    // The chemicals' numbers start again with each printout.
    conn().exec(QStringLiteral("update kockazat_felmero set veg_expozicio = 'előfordulhat'"));
    f->SpeedButton_Refresh->click();
    // The form stays the same for both rounds. If numbering went on from the first printout, the
    // two chemicals would be numbered 3 and 4 in the second.
    for (int round = 0; round < 2; ++round) {
        t = texts();
        EXPECT_TRUE(t.contains(QStringLiteral("Sorszám")));
        EXPECT_EQ(t.count(QStringLiteral("1")) > 0 && t.contains(QStringLiteral("2")), true);
        // A "3" counts as a mistake only when it comes before the last chemical's name, because
        // the same text may properly stand elsewhere in the document.
        EXPECT_FALSE(t.contains(QStringLiteral("3")) && t.contains(QStringLiteral("Krómsav")) && t.indexOf(QStringLiteral("3")) < t.indexOf(QStringLiteral("Krómsav")));
    }

    const report::Document doc = f->PrepareReports().prepare();
    EXPECT_GE(doc.pageCount(), 9);
    const QString pdf = dir.path() + QStringLiteral("/felmeres.pdf");
    // Stops the test on failure, since the checks below read the text back from this file. They
    // show that accented titles and names survive the export as searchable text.
    ASSERT_TRUE(doc.writePdf(pdf));
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("FOGLALKOZÁS-EGÉSZSÉGÜGYI FELMÉRÉS")));
    EXPECT_TRUE(text.contains(QStringLiteral("ÉRTÉKELŐ LAP")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nikkel-szulfát")));
}

} // namespace
