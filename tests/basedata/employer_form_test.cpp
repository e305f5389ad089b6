/*
 * Drives the employer form against a real database and checks both what the form shows and what
 * was stored. A test usually puts rows in by SQL, shows the form, changes its datasets or presses
 * its buttons, and reads the tables back by SQL. Employers, sites and contacts are posted through
 * List, SiteList and ContactList, so the form's rules run. Questions are answered through the
 * script, whose answers must be queued before the call that asks, and picker dialogs are played by
 * the otherModal callback. Rows written behind an open form show up there after it has reloaded.
 */
#include "employer_fixture.h"

#include "basedata/codetrees.h"
#include "basedata/partnerlist.h"
#include "basedata/partner.h"
#include "basedata/utcanevek.h"
#include "core/dm.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using basedata::TFormPartner;

class EmployerForm : public employertest::EmployerTest {
protected:
    TFormPartner* showPartner() { return showForm<TFormPartner>(QStringLiteral("TFormPartner")); }

    // Types a new employer's required fields and posts it.
    void insertEmployer(TFormPartner* f, const QString& name)
    {
        // Goes through the form so that its posting rules run, unlike addPartner. The town is left
        // out on purpose, to be filled from the postal code. The outcome of the post is not
        // checked here, because one caller expects it to fail.
        f->InsertPartner();
        ASSERT_EQ(f->ZQueryPartner.state(), db::State::Insert);
        auto set = [f](const char* field, const QVariant& v) { f->ZQueryPartner.fieldByName(QLatin1String(field)).setValue(v); };
        set("nev", name);
        set("isz", QStringLiteral("6720"));
        set("cim", QStringLiteral("Kárász utca 2."));
        set("telefon", QStringLiteral("(62)123-45-67"));
        f->List.PostRecord();
    }
    QString seatName(qint64 partner)
    {
        // The seat is the employer's site with the lowest key; no column marks it.
        return value(QStringLiteral("select nev from telephely where telephely_pkod = $1 order by telephely_kod limit 1"),
                     {partner}).toString();
    }
    qint64 currentKey(const db::Query& q, const char* key) { return q.fieldByName(QLatin1String(key)).asInteger(); }
};

TEST_F(EmployerForm, InsertWritesTheSeatAndANameChangeFollowsIt)
{
    TFormPartner* f = showPartner();
    insertEmployer(f, QStringLiteral("Alfa Kft."));
    // A dataset still in edit means the post was refused, so the messages shown to the user are
    // printed as the reason.
    ASSERT_FALSE(f->ZQueryPartner.isEditing()) << script.texts().join(QLatin1Char('|')).toStdString();
    const qint64 partner = value(QStringLiteral("select partner_kod from partner where nev = 'Alfa Kft.'")).toLongLong();
    // A missing row reads as null and converts to 0, which would make the later queries look for
    // an employer that does not exist.
    ASSERT_NE(partner, 0);
    // The town came from the postal code; the insert defaults and the stamps are there.
    EXPECT_EQ(value(QStringLiteral("select telepules from partner where partner_kod = $1"), {partner}).toString(),
              QStringLiteral("Szeged"));
    // insertEmployer sets neither the contract flag, its start date nor the group, so these values
    // come from the insert itself.
    EXPECT_TRUE(value(QStringLiteral("select szerzodeses from partner where partner_kod = $1"), {partner}).toBool());
    EXPECT_EQ(value(QStringLiteral("select datum_szkezdete from partner where partner_kod = $1"), {partner}).toDate(),
              QDate::currentDate());
    EXPECT_EQ(value(QStringLiteral("select group_name from partner where partner_kod = $1"), {partner}).toString(),
              QStringLiteral("admin"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely where telephely_pkod = $1"), {partner}).toInt(), 1);
    // The seat is a copy of the employer's name, address and telephone, including the town that
    // was looked up and not typed.
    EXPECT_EQ(value(QStringLiteral("select nev || '|' || isz || '|' || telepules || '|' || cim || '|' || telefon "
                                   "from telephely where telephely_pkod = $1"), {partner}).toString(),
              QStringLiteral("Alfa Kft.|6720|Szeged|Kárász utca 2.|(62)123-45-67"));
    EXPECT_EQ(f->ZQueryTelephely.recordCount(), 1);

    // A second site keeps its own name when the employer is renamed.
    addSite(partner, QStringLiteral("Raktár"));
    f->EditPartner();
    f->ZQueryPartner.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Alfa Zrt."));
    f->List.PostRecord();
    // 'Raktár' was added later and so has the higher key; the rename reaches the first site and
    // passes it by.
    EXPECT_EQ(seatName(partner), QStringLiteral("Alfa Zrt."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely where telephely_pkod = $1 and nev = 'Raktár'"),
                    {partner}).toInt(), 1);
    // The seat carries a user stamp too, although nobody edited it on the site page.
    EXPECT_FALSE(value(QStringLiteral("select m_userid from telephely where telephely_pkod = $1 order by telephely_kod "
                                      "limit 1"), {partner}).toString().isEmpty());
}

TEST_F(EmployerForm, AnEmployerWithoutSitesGetsItsSeatAtTheNextPost)
{
    // Written by SQL, so the employer exists without a seat, as data brought in from elsewhere
    // might.
    const qint64 partner = addPartner(QStringLiteral("Migrált Bt."), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), partner, db::LocateMode::Exact));
    f->EditPartner();
    // The address changes and the name does not, so the missing seat has to be created by the post
    // itself and not as part of a rename.
    f->ZQueryPartner.fieldByName(QStringLiteral("cim")).setValue(QStringLiteral("Új út 5."));
    f->List.PostRecord();
    EXPECT_EQ(value(QStringLiteral("select cim from telephely where telephely_pkod = $1"), {partner}).toString(),
              QStringLiteral("Új út 5."));
}

TEST_F(EmployerForm, AFailedSeatLeavesNoEmployerBehind)
{
    // The trigger makes every insert into telephely fail, so the employer's post breaks at the
    // point where its seat is written.
    conn().executeScript(QStringLiteral(
        "create function telephely_tilt() returns trigger language plpgsql as $$ begin "
        "raise exception 'no seat'; end $$;"
        "create trigger telephely_tilt before insert on telephely for each row execute function telephely_tilt();"));
    TFormPartner* f = showPartner();
    insertEmployer(f, QStringLiteral("Béta Kft."));
    // A trigger belongs to the schema and not to the data, so emptying the tables would not remove
    // it; it is dropped before the checks.
    conn().executeScript(QStringLiteral("drop trigger telephely_tilt on telephely; drop function telephely_tilt();"));
    // No employer remains although its own row was valid, which shows that employer and seat are
    // written together or not at all.
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner where nev = 'Béta Kft.'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely")).toInt(), 0);
}

TEST_F(EmployerForm, RequiredFieldsAreCheckedInFieldOrder)
{
    // The second case lacks both the postal code and the address, and just the postal code is
    // reported: the check stops at the first empty field. In the third, 9999 brings no town with
    // it, unlike 6720, so the town is what is missing.
    const struct {
        const char *nev, *isz, *telepules, *cim, *message;
    } cases[] = {
        {"", "6720", "Szeged", "Fő u.", "A(z) Partner neve nem maradhat üresen!"},
        {"Gamma", "", "Kisfalu", "", "A(z) isz nem maradhat üresen!"},
        {"Gamma", "9999", "", "Fő u.", "A(z) Település nem maradhat üresen!"},
        {"Gamma", "9999", "Falu", "", "A(z) cim nem maradhat üresen!"},
    };
    TFormPartner* f = showPartner();
    for (const auto& c : cases) {
        // Cleared for each case, so that last() cannot return the message of the case before.
        script.clear();
        f->InsertPartner();
        for (const char* field : {"nev", "isz", "telepules", "cim"}) {
            const char* v = QByteArray(field) == "nev" ? c.nev : QByteArray(field) == "isz" ? c.isz
                : QByteArray(field) == "telepules" ? c.telepules : c.cim;
            // An empty entry is skipped, which leaves the field as the insert set it up instead of
            // writing an empty text into it.
            if (*v)
                f->ZQueryPartner.fieldByName(QLatin1String(field)).setValue(QString::fromUtf8(v));
        }
        f->List.PostRecord();
        ASSERT_NE(script.last(), nullptr) << c.message;
        EXPECT_EQ(script.last()->text, QString::fromUtf8(c.message));
        EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
        // A refused post keeps the new row open for correction; the test has to cancel it before
        // the next case can start its own insert.
        EXPECT_EQ(f->ZQueryPartner.state(), db::State::Insert);
        f->ZQueryPartner.cancel();
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner")).toInt(), 0);
}

TEST_F(EmployerForm, TheListFollowsTheUsersGroupAndOptions)
{
    addPartner(QStringLiteral("Admin Kft."), QStringLiteral("admin"));
    const qint64 orvosPartner = addPartner(QStringLiteral("Orvos Bt."), QStringLiteral("orvos"));
    const qint64 ended = addPartner(QStringLiteral("Lejárt Zrt."), QStringLiteral("orvos"));
    // The end date lies 30 days ahead, and the employer is still expected to vanish when ended
    // ones are hidden: a date in the future is enough.
    conn().exec(QStringLiteral("update partner set datum_szvege = current_date + 30 where partner_kod = $1"), {ended});
    // The patients' pseudo-employer belongs to the admin group, yet it appears in none of the
    // expected lists.
    conn().exec(QStringLiteral("insert into partner (partner_kod, nev, isz, telepules, cim, group_name) "
                               "values (999999999, 'Páciensek', '-', '-', '-', 'admin')"));
    // The admin sees the employers of both groups, while orvos1 gets just those of his own. In
    // single mode the list holds the one selected employer, whoever is logged in. The names are
    // expected in alphabetical order, which differs from the order of insertion: 'Lejárt' was
    // added last but stands before 'Orvos'.
    const struct {
        const char* user;
        bool hideEnded;
        bool single;
        QStringList names;
    } cases[] = {
        {"admin", false, false, {QStringLiteral("Admin Kft."), QStringLiteral("Lejárt Zrt."), QStringLiteral("Orvos Bt.")}},
        {"orvos1", false, false, {QStringLiteral("Lejárt Zrt."), QStringLiteral("Orvos Bt.")}},
        {"orvos1", true, false, {QStringLiteral("Orvos Bt.")}},
        {"admin", false, true, {QStringLiteral("Orvos Bt.")}},
        {"admin", true, true, {QStringLiteral("Orvos Bt.")}},
    };
    for (const auto& c : cases) {
        conn().exec(QStringLiteral("update zelvo_user set partner_kilepett = $1 where felhasznalo = $2"),
                    {c.hideEnded, QString::fromUtf8(c.user)});
        // Closed so that the user row is read afresh; otherwise the option just written could be
        // hidden by the row loaded earlier.
        app.dm()->ZQueryUser.close();
        loginAs(QString::fromUtf8(c.user));
        app.SingleEmployeeMode = c.single;
        TFormPartner* f = app.forms().form<TFormPartner>(QStringLiteral("TFormPartner"));
        // Set before the form is shown, since the list is loaded for the selected employer at that
        // moment; 0 stands for no selection.
        f->SelectedPartnerKod = c.single ? orvosPartner : 0;
        // The form may still be open from the previous case, and closing it makes the next showing
        // load the list under the new user and options.
        f->close();
        showPartner();
        QStringList names;
        for (int row = 0; row < f->ZQueryPartner.recordCount(); ++row)
            names << f->ZQueryPartner.valueAt(row, f->ZQueryPartner.fieldByName(QStringLiteral("nev")).index()).toString();
        EXPECT_EQ(names, c.names) << c.user << c.hideEnded << c.single;
    }
    app.SingleEmployeeMode = false;
}

TEST_F(EmployerForm, EnteringTheGridShowsAnotherWorkstationsChanges)
{
    addPartner(QStringLiteral("Alfa Kft."), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    // Reads the rows by number and leaves the cursor alone, because the test also checks which
    // employer stays current.
    const auto names = [f] {
        QStringList list;
        for (int row = 0; row < f->ZQueryPartner.recordCount(); ++row)
            list << f->ZQueryPartner.valueAt(row, f->ZQueryPartner.fieldByName(QStringLiteral("nev")).index()).toString();
        return list;
    };
    ASSERT_EQ(names(), QStringList{QStringLiteral("Alfa Kft.")});
    // Another workstation adds an employer and renames this one.
    addPartner(QStringLiteral("Béta Bt."), QStringLiteral("admin"));
    conn().exec(QStringLiteral("update partner set nev = 'Alfa Zrt.' where nev = 'Alfa Kft.'"));
    // The focus is moved away first: a widget that already has it gets no focus event, and the
    // grid would not reload.
    f->DBEditNev->setFocus();
    f->DBGrid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alfa Zrt."), QStringLiteral("Béta Bt.")}));
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Alfa Zrt."))
        << "the employer that was current stays current";
    // A row being typed is not thrown away by entering the grid.
    f->DBEditNev->setFocus();
    // An edit is now open with an unsaved address. The rename that follows gives the grid
    // something to fetch, so a reload at this point would cost the user the typed text.
    f->ZQueryPartner.edit();
    f->ZQueryPartner.fieldByName(QStringLiteral("cim")).setValue(QStringLiteral("Új utca 1."));
    conn().exec(QStringLiteral("update partner set nev = 'Gamma Kft.' where nev = 'Béta Bt.'"));
    // Entered by mouse this time and by Tab before, so both ways into the grid are covered.
    f->DBGrid->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(f->ZQueryPartner.isEditing());
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("cim")).asString(), QStringLiteral("Új utca 1."));
    f->ZQueryPartner.cancel();
}

TEST_F(EmployerForm, RowsAreColouredByContract)
{
    // The leading letters fix the order in the list, so A, B and C are rows 0, 1 and 2 in the
    // colour checks.
    const qint64 contract = addPartner(QStringLiteral("A Szerződéses"), QStringLiteral("admin"));
    const qint64 ended = addPartner(QStringLiteral("B Lejárt"), QStringLiteral("admin"));
    addPartner(QStringLiteral("C Egyéb"), QStringLiteral("admin"));
    // The ended employer has a contract as well, so its row meets both conditions and shows which
    // colour takes precedence.
    conn().exec(QStringLiteral("update partner set szerzodeses = true where partner_kod in ($1, $2)"), {contract, ended});
    // An end date of today already turns the row red.
    conn().exec(QStringLiteral("update partner set datum_szvege = current_date where partner_kod = $1"), {ended});
    TFormPartner* f = showPartner();
    auto colour = [f](int row) {
        return f->DBGrid->gridModel()->data(f->DBGrid->gridModel()->index(row, 0), Qt::BackgroundRole);
    };
    EXPECT_EQ(colour(0).value<QColor>(), ui::fromTColor(basedata::ContractColor));
    EXPECT_EQ(colour(1).value<QColor>(), ui::fromTColor(ui::clRed));   // red wins over the contract colour
    // An invalid value means the model gives no background, so the grid keeps its ordinary one.
    EXPECT_FALSE(colour(2).isValid());
}

TEST_F(EmployerForm, DeleteTakesSitesAndContactsOrNothing)
{
    const qint64 free = addPartner(QStringLiteral("A Szabad"), QStringLiteral("admin"));
    addSite(free, QStringLiteral("A Szabad"));
    addSite(free, QStringLiteral("Telep 2"));
    conn().exec(QStringLiteral("insert into partner_kapcsolat (partner_kapcsolat_pkod, nev) values ($1, 'Kiss Anna')"), {free});
    const qint64 busy = addPartner(QStringLiteral("B Foglalt"), QStringLiteral("admin"));
    const qint64 busySeat = addSite(busy, QStringLiteral("B Foglalt"));
    const qint64 busySite = addSite(busy, QStringLiteral("Üzem"));
    conn().exec(QStringLiteral("insert into partner_kapcsolat (partner_kapcsolat_pkod, nev) values ($1, 'Nagy Béla')"), {busy});
    // The employee belongs to the second site, so nothing ties down the seat or the contact. If
    // they went before the refusal, the counts below would show it.
    addEmployee(busy, busySite, QStringLiteral("Dolgozó Dezső"), QStringLiteral("Aktív"));
    TFormPartner* f = showPartner();

    // The answer is queued beforehand, because the question is asked and answered inside
    // DeletePartner.
    script.answerNext(ui::Dialogs::Yes);
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), free, db::LocateMode::Exact));
    f->DeletePartner();
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner where partner_kod = $1"), {free}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely where telephely_pkod = $1"), {free}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner_kapcsolat where partner_kapcsolat_pkod = $1"), {free}).toInt(), 0);

    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), busy, db::LocateMode::Exact));
    f->DeletePartner();
    ASSERT_NE(script.last(), nullptr);
    // The refusal names the table that still holds rows, here the employees'.
    EXPECT_EQ(script.last()->text, QStringLiteral("Tartoznak még adatok a Partnerhez!\n\nA dolgozo táblában vannak adatok!"));
    // Nothing went: not the seat, not the contact.
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely where telephely_pkod = $1"), {busy}).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner_kapcsolat where partner_kapcsolat_pkod = $1"), {busy}).toInt(), 1);
    // Deleting an employer has to take its seat too, which the site page refuses. The flag must be
    // off again even after a failed delete, or the seat would lose that protection.
    EXPECT_FALSE(f->SeatCheckBypass);

    // The seat is protected again on the site page.
    script.clear();
    // The employer is located before the site, because the site dataset holds the sites of the
    // current employer.
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), busy, db::LocateMode::Exact));
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), busySeat, db::LocateMode::Exact));
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonTelephely_DeleteClick();
    ASSERT_EQ(script.texts().size(), 2);   // the question and the refusal, no database message
    EXPECT_EQ(script.texts().last(), QStringLiteral("A székhely csak a Partnernál törölhető!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from telephely where telephely_kod = $1"), {busySeat}).toInt(), 1);
}

TEST_F(EmployerForm, TheSeatCannotBeChangedOnTheSitePage)
{
    const qint64 partner = addPartner(QStringLiteral("Delta"), QStringLiteral("admin"));
    // The employer's first and sole site, so it is the seat and is current when the page opens.
    addSite(partner, QStringLiteral("Delta"));
    TFormPartner* f = showPartner();
    f->PageControl->setCurrentWidget(f->TabSheetTelephely);
    f->DBCheckBox3->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A székhely csak a Partnernál módosítható!")});
    EXPECT_FALSE(f->ZQueryTelephely.isEditing());
    // The click had already ticked the box on screen, so the refusal has to untick it as well as
    // leave the row out of edit.
    EXPECT_FALSE(f->DBCheckBox3->isChecked());
    EXPECT_FALSE(value(QStringLiteral("select megszunt from telephely where telephely_pkod = $1"), {partner}).toBool());
}

TEST_F(EmployerForm, ClosingASiteMarksItsEmployeesWithTheSitesPost)
{
    const qint64 partner = addPartner(QStringLiteral("Epszilon"), QStringLiteral("admin"));
    const qint64 seat = addSite(partner, QStringLiteral("Epszilon"));
    const qint64 site = addSite(partner, QStringLiteral("Bezáruló telep"));
    // Three employees cover the cases: one at the seat who must not be touched, one at the closing
    // site who must leave, and one there who left in 2020 and must keep his date.
    const qint64 stays = addEmployee(partner, seat, QStringLiteral("Marad Mária"), QStringLiteral("Aktív"));
    const qint64 goes = addEmployee(partner, site, QStringLiteral("Megy Miklós"), QStringLiteral("Aktív"));
    const qint64 gone = addEmployee(partner, site, QStringLiteral("Régen Rita"), QStringLiteral("Kilépett"), QVariant(),
                                    QDate(2020, 5, 1));
    TFormPartner* f = showPartner();
    auto status = [this](qint64 kod) {
        // Joining text with null gives null in SQL, hence the coalesce; 'Aktív|' reads as active
        // with no leaving date.
        return value(QStringLiteral("select coalesce(statusz, '') || '|' || coalesce(datum_kilepdat::text, '') "
                                    "from dolgozo where dolgozo_kod = $1"), {kod}).toString();
    };
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    // Ticked, then cancelled: nobody changes.
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), site, db::LocateMode::Exact));
    f->PageControl->setCurrentWidget(f->TabSheetTelephely);
    f->DBCheckBox3->click();
    // Ticking opens the edit and fills in today's date on the site, but the employees' rows wait
    // for the post.
    ASSERT_EQ(f->ZQueryTelephely.state(), db::State::Edit) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->ZQueryTelephely.fieldByName(QStringLiteral("datum_megszunt")).asDate(), QDate::currentDate());
    EXPECT_TRUE(f->DBDateEditMegszunt->isVisibleTo(f));
    EXPECT_EQ(status(goes), QStringLiteral("Aktív|"));
    f->SpeedButtonTelephely_CancelClick();
    EXPECT_EQ(status(goes), QStringLiteral("Aktív|"));

    // Ticked and posted: the site's employees leave on the closing date, in the same transaction.
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), site, db::LocateMode::Exact));
    f->DBCheckBox3->click();
    f->SiteList.PostRecord();
    EXPECT_FALSE(f->ZQueryTelephely.isEditing());
    EXPECT_EQ(value(QStringLiteral("select datum_megszunt from telephely where telephely_kod = $1"), {site}).toDate(),
              QDate::currentDate());
    // The leaving date is compared as text in ISO form, such as 2020-05-01, which is how the query
    // returns it.
    EXPECT_EQ(status(goes), QStringLiteral("Kilépett|") + today);
    EXPECT_EQ(status(gone), QStringLiteral("Kilépett|2020-05-01"));   // keeps the date he left on
    EXPECT_EQ(status(stays), QStringLiteral("Aktív|"));
    // The employees' rows carry the stamp of the logged-in user, though they were changed through
    // the site.
    EXPECT_EQ(value(QStringLiteral("select m_userid from dolgozo where dolgozo_kod = $1"), {goes}).toString(),
              QStringLiteral("admin"));
}

TEST_F(EmployerForm, ASiteStoredTickedWithoutADateClosesWhenReached)
{
    const qint64 partner = addPartner(QStringLiteral("Zéta"), QStringLiteral("admin"));
    // The seat comes first, so the ticked site is an ordinary one and may be closed.
    addSite(partner, QStringLiteral("Zéta"));
    const qint64 site = addSite(partner, QStringLiteral("Régi telep"));
    // Ticked by SQL without a date, a state the form itself does not leave behind, since it sets
    // the date together with the tick.
    conn().exec(QStringLiteral("update telephely set megszunt = true where telephely_kod = $1"), {site});
    const qint64 employee = addEmployee(partner, site, QStringLiteral("Régi Róbert"), QStringLiteral("Aktív"));
    TFormPartner* f = showPartner();
    // Moving to the site is all that happens here: the closing date and the employee's leaving are
    // written without a click or a post by the test.
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), site, db::LocateMode::Exact));
    EXPECT_EQ(value(QStringLiteral("select datum_megszunt from telephely where telephely_kod = $1"), {site}).toDate(),
              QDate::currentDate());
    EXPECT_EQ(value(QStringLiteral("select statusz from dolgozo where dolgozo_kod = $1"), {employee}).toString(),
              QStringLiteral("Kilépett"));
    // The row is stored by then, so the user does not find an edit open that he did not start.
    EXPECT_FALSE(f->ZQueryTelephely.isEditing());
}

TEST_F(EmployerForm, ContactsBelongToTheCurrentEmployer)
{
    // This employer sorts first and would be current on opening. Moving to the second one shows
    // that the contact takes the key of the current employer and not of the first row.
    addPartner(QStringLiteral("A Első"), QStringLiteral("admin"));
    const qint64 second = addPartner(QStringLiteral("B Második"), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), second, db::LocateMode::Exact));
    f->SpeedButtonKapcsolat_InsertClick();
    ASSERT_EQ(f->ZQueryKapcsolat.state(), db::State::Insert);
    f->ZQueryKapcsolat.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Kovács Kata"));
    // The town is not set; 9021 has to bring Győr with it, as checked after the post.
    f->ZQueryKapcsolat.fieldByName(QStringLiteral("isz")).setValue(QStringLiteral("9021"));
    // While the contact is edited the employer cannot be.
    f->EditPartner();
    EXPECT_EQ(script.texts().last(), QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!"));
    EXPECT_FALSE(f->ZQueryPartner.isEditing());
    f->ContactList.PostRecord();
    EXPECT_EQ(value(QStringLiteral("select partner_kapcsolat_pkod || '|' || telepules from partner_kapcsolat "
                                   "where nev = 'Kovács Kata'")).toString(),
              QString::number(second) + QStringLiteral("|Győr"));
    script.answerNext(ui::Dialogs::Yes);
    // The contact just posted is still the current one, so it is the row that the confirmed delete
    // removes.
    f->SpeedButtonKapcsolat_DeleteClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner_kapcsolat")).toInt(), 0);
}

TEST_F(EmployerForm, HeadcountsComeFromOneGroupedCount)
{
    const qint64 partner = addPartner(QStringLiteral("Éta"), QStringLiteral("admin"));
    const qint64 seat = addSite(partner, QStringLiteral("Éta"));
    const qint64 other = addSite(partner, QStringLiteral("Másik"));
    // At the seat A1, A2, C1 and X1 count, which makes 4; K1 has left and N1 has no status. D1 at
    // the other site brings the employer's total to 5.
    addEmployee(partner, seat, QStringLiteral("A1"), QStringLiteral("Aktív"), QStringLiteral("A"));
    addEmployee(partner, seat, QStringLiteral("A2"), QStringLiteral("Aktív"), QStringLiteral("A"));
    addEmployee(partner, seat, QStringLiteral("C1"), QStringLiteral("Passzív"), QStringLiteral("C"));
    addEmployee(partner, seat, QStringLiteral("X1"), QStringLiteral("Aktív"));                 // no class
    addEmployee(partner, seat, QStringLiteral("K1"), QStringLiteral("Kilépett"), QStringLiteral("A"));
    addEmployee(partner, seat, QStringLiteral("N1"), QVariant(), QStringLiteral("B"));         // no status: nowhere
    addEmployee(partner, other, QStringLiteral("D1"), QStringLiteral("Aktív"), QStringLiteral("D"));
    TFormPartner* f = showPartner();
    f->SpeedButtonLetszamClick();
    EXPECT_EQ(f->LabelTelephelyLetszam->text(), QStringLiteral("Telephely létszám: 4"));
    EXPECT_EQ(f->LabelOsszesLetszam->text(), QStringLiteral("Összes létszám: 5"));
    // The positions stand for classes A to D: the seat has two in A and one in C, and the employer
    // as a whole also has D1 in D.
    const int site[4] = {2, 0, 1, 0}, all[4] = {2, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f->SiteHeadcount.classes[i], site[i]) << i;
        EXPECT_EQ(f->PartnerHeadcount.classes[i], all[i]) << i;
    }
    EXPECT_EQ(f->LabelSiteTotal->text(), QStringLiteral("3"));   // less than the headcount: X1 has no class
    EXPECT_EQ(f->LabelPartnerTotal->text(), QStringLiteral("4"));
    // K1 is the one who left; he is counted here and in no class, although his row says A.
    EXPECT_EQ(f->LabelSiteLeft->text(), QStringLiteral("1"));
    // The other site's column follows the site grid.
    ASSERT_TRUE(f->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), other, db::LocateMode::Exact));
    EXPECT_EQ(f->LabelTelephelyLetszam->text(), QStringLiteral("Telephely létszám: 1"));
}

TEST_F(EmployerForm, HeadcountCategoryIsStoredByPosition)
{
    const qint64 partner = addPartner(QStringLiteral("Théta"), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    // No category is stored yet, and an empty field shows as no selection rather than as the first
    // entry.
    EXPECT_EQ(f->ComboBoxLetszamKat->currentIndex(), -1);
    f->ComboBoxLetszamKatChange(6);   // "9 - A munkavállalók száma ismeretlen"
    f->List.PostRecord();
    // The position 6 is stored, not the 9 that the entry's text begins with, so reordering the
    // list would change the meaning of stored rows.
    EXPECT_EQ(value(QStringLiteral("select letszamkategoria from partner where partner_kod = $1"), {partner}).toString(),
              QStringLiteral("6"));
    // Shown again so that the selection has to come from the stored position and not from what the
    // combo box still held.
    f->close();
    showPartner();
    EXPECT_EQ(f->ComboBoxLetszamKat->currentText(), QStringLiteral("9 - A munkavállalók száma ismeretlen"));
    f->InsertPartner();
    // A new employer starts without a category instead of inheriting the one shown for the
    // previous row.
    EXPECT_EQ(f->ComboBoxLetszamKat->currentIndex(), -1);
    f->ZQueryPartner.cancel();
}

TEST_F(EmployerForm, PickersWriteIntoTheCurrentEmployer)
{
    const qint64 partner = addPartner(QStringLiteral("Iota"), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    // The street picker: a name and the chosen street type.
    otherModal = [](QDialog* d) {
        auto* streets = qobject_cast<basedata::TFormUtcanevek*>(d);
        if (!streets)
            return 0;
        EXPECT_TRUE(streets->PanelSelect->isVisible());
        EXPECT_TRUE(streets->ZQueryUtcanevek.locate(QStringLiteral("nev"), QStringLiteral("Kossuth Lajos"),
                                                    db::LocateMode::Exact));
        streets->StreetTypes[1]->setChecked(true);   // "utca"
        streets->SpeedButtonSelected->click();
        return d->result();
    };
    f->SpeedButtonUtcaClick();
    // Choosing a street opens the edit by itself; the caller has not put the employer into edit.
    EXPECT_EQ(f->ZQueryPartner.state(), db::State::Edit);
    // Street and type replace the whole earlier address 'Fő utca 1.', and the text ends with a
    // space. That space is kept in the stored row, as the last check shows.
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("cim")).asString(), QStringLiteral("Kossuth Lajos utca "));
    // The chosen type is remembered counting from one: the button at index 1 is kept as "2".
    EXPECT_EQ(app.settings.Street, QStringLiteral("2"));
    f->List.PostRecord();

    // Left without a choice: nothing changes.
    otherModal = [](QDialog* d) {
        if (auto* streets = qobject_cast<basedata::TFormUtcanevek*>(d))
            streets->SpeedButtonSelectClose->click();
        return d->result();
    };
    f->SpeedButtonUtcaClick();
    // A picker closed without a choice must not open an edit, or the employer would look changed
    // for no reason.
    EXPECT_FALSE(f->ZQueryPartner.isEditing());

    // TEÁOR: a class (four characters) goes into the employer's teaor; a division does nothing.
    otherModal = [](QDialog* d) {
        auto* teaor = qobject_cast<basedata::TFormTeaor*>(d);
        if (!teaor)
            return 0;
        // The space after the number matters: "86 " finds the division itself, while "86" alone
        // would also fit the classes below it, such as 8621.
        teaor->TreeView1->setCurrentItem(teaor->NodeStartingWith(QStringLiteral("86 ")));
        teaor->Choose();
        // Choosing a division leaves the dialog open, so the same callback can go on to pick a
        // class in it.
        EXPECT_TRUE(teaor->isVisible());
        teaor->TreeView1->setCurrentItem(teaor->NodeStartingWith(QStringLiteral("8621 ")));
        teaor->Choose();
        return d->result();
    };
    f->SpeedButtonTeaorClick();
    EXPECT_EQ(f->ZQueryPartner.fieldByName(QStringLiteral("teaor")).asString(), QStringLiteral("8621"));
    f->List.PostRecord();
    // Reads both columns at once: the street from the first picker survived the cancelled one and
    // the later edit of the code.
    EXPECT_EQ(value(QStringLiteral("select cim || '|' || teaor from partner where partner_kod = $1"), {partner}).toString(),
              QStringLiteral("Kossuth Lajos utca |8621"));
}

TEST_F(EmployerForm, F9StepsThroughTheFivePagesOnlyWithEmployers)
{
    TFormPartner* f = showPartner();
    // With no employer in the list the key does nothing and the first page stays in front.
    QTest::keyClick(f->DBGrid, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->close();
    // Added while the form is closed, so the next showing loads it and the key starts to work.
    addPartner(QStringLiteral("Kappa"), QStringLiteral("admin"));
    showPartner();
    // Begins on page 0 and goes round: after the fifth page, index 4, the key returns to the
    // first.
    for (int expected : {1, 2, 3, 4, 0}) {
        QTest::keyClick(f->DBGrid, Qt::Key_F9);
        EXPECT_EQ(f->PageControl->currentIndex(), expected);
    }
    EXPECT_EQ(f->PageControl->count(), 5);
    EXPECT_EQ(f->PageControl->tabText(4), QStringLiteral("Partner kapcsolatai <F9>"));
}

// Only a character above code 64 opens the quick find in the employer grid;
// a digit does nothing there.
TEST_F(EmployerForm, OnlyLettersOpenTheQuickFind)
{
    // With an employer in the list, an empty grid cannot be the reason why the digit has no
    // effect.
    addPartner(QStringLiteral("Kappa"), QStringLiteral("admin"));
    TFormPartner* f = showPartner();
    // The digit 7 has code 55 and the letter K has 75, so the two keys fall on either side of the
    // limit of 64.
    QTest::keyClick(f->DBGrid, Qt::Key_7);
    EXPECT_FALSE(f->PanelFind->isVisibleTo(f));
    QTest::keyClick(f->DBGrid, Qt::Key_K);
    EXPECT_TRUE(f->PanelFind->isVisibleTo(f));
    // The letter that opened the panel is not lost: it is already in the search box, and selected.
    EXPECT_EQ(f->EditFind->selectedText(), QStringLiteral("K"));
}

} // namespace
