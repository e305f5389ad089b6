/*
 * Drives the main window as a user would and checks which forms open, which messages appear and
 * what ends up in the database. A test adds its users and rows, logs in through a queued password,
 * registers stub forms, then triggers actions, keys or timer handlers. Results are read from state
 * shared with the fixture: `opened` lists form names, `script` records message texts, and
 * `otherModal` handles dialogs such as the first-use note. Rows written through `conn()` bypass
 * the window's own queries, so these must be refreshed or closed before the window can be expected
 * to see the change.
 */
#include "client_fixture.h"

#include "core/aboutwindows.h"
#include "core/serverdown.h"
#include "platform/ui/action.h"
#include "platform/ui/db_grid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using clienttest::AdminPassword;
using clienttest::StubForm;

// Both texts are compared whole, so a change of wording in the window has to be repeated here.
const QString PartnerNotSet = QStringLiteral("Nincsen beállítva a bejelentkezett felhasználóhoz Partner/Telephely páros!");
const QString NoPartner = QStringLiteral("Előbb fel kell venni a partner adatait!");

// Adds to the client fixture an administrator, a login that hands back a ready window, and helpers
// that write employers and sites directly to the database. The helpers also refresh the shared
// queries when these are open, so they can be called before or after login.
class MainWindow : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base setup would
        // return here and go on to use `conn()`. This check stops that.
        if (HasFatalFailure())
            return;
        addUser(QStringLiteral("admin"), AdminPassword, {}, true);
        conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Üzemorvosi Kft.')"));
    }
    // Logs in as the user and clears what the login showed.
    std::unique_ptr<core::TFormFomenu> loginAs(const QString& user, const QString& password)
    {
        // The credentials must be queued before the window exists, because the login runs while it
        // is being built and shown; by the next check the login name is already set.
        logins.push_back({{{user, password}}});
        auto main = std::make_unique<core::TFormFomenu>(app);
        main->show();
        // EXPECT and not ASSERT, since ASSERT needs a function returning void and this one returns
        // the window.
        EXPECT_EQ(app.settings.LoginName, user);
        // From here on both records hold just what the test itself causes. Timers started by the
        // login are left running, which the first test relies on.
        script.clear();
        opened.clear();
        return main;
    }
    // Registers a stub under every name the main window opens.
    QHash<QString, StubForm*> stubEverything(const core::TFormFomenu& main)
    {
        QHash<QString, StubForm*> stubs;
        for (const char* name : {"TFormTulajdonos", "TFormPartner", "TFormCsere", "TFormDolgozok",
                                    "TFormDolgozok_Lekerdezes", "TFormFixdata_BNO", "TFormJogszabaly", "TFormUtcanevek",
                                    "TFormFixdata_Rendelok", "TFormFixdata_Vegyianyagok", "TFormFixdata_Eve",
                                    "TFormKockazat_Zelvo", "TFormBioKockazat", "TFormFixdata_BioMinta",
                                    "TFormKockazat_PszMinta", "TFormKockazat_PszVizsgalat", "TFormVegyianyag_Kockazat",
                                    "TFormVegyi_Minta", "TFormNaplo_Statisztika", "TFormNaplo_Forgalmi", "TFormNaplo_Oltas",
                                    "TFormNaplo_Vizsgalatok", "TFormEgyeb_Szerzodes", "TFormEgyeb_Nyilatkozat",
                                    "TFormHelp10", "TFormEgyeb_Kerdoiv", "TFormNaptar", "TFormMainUser", "TFormOptions",
                                    "TFormUser", "TFormBackup", "TFormAdminImport", "TFormAdmin_Teszt",
                                    "TFormAdmin_Convert", "TFormHelpWin", "TFormVegyiminta_Export",
                                    "TFormVegyiminta_Import", "TFormEgyeb_Kerdoiv_2", "TFormAdminImport_Medikora",
                                    "TFormEmail"})
            stubs.insert(QLatin1String(name), stub(QLatin1String(name)));
        // Registered as a command and not as a stub form: running it does nothing and leaves no
        // entry for a form.
        app.forms().addCommand(QStringLiteral("UpdateCheck"), [] {});
        Q_UNUSED(main);
        return stubs;
    }
    // Writes the pair straight into the user's row. Callers pass 0 and 0 for a user without an
    // employer.
    void setUserPartner(const QString& user, qint64 partner, qint64 site)
    {
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $2, telephely_kod = $3 where felhasznalo = $1"),
                    {user, partner, site});
        // Before login the query is not open and there is nothing to refresh; after it, the window
        // would go on working with the old pair without this.
        if (app.dm()->ZQueryUser.isActive())
            app.dm()->ZQueryUser.refresh();
    }
    // Creates an employer together with one site, named after it: "Gépgyár Zrt." gets "Gépgyár
    // Zrt. székhely". Returns the key the database gave the employer.
    qint64 addPartner(const QString& name)
    {
        const qint64 p = conn().scalar(QStringLiteral("insert into partner (nev) values ($1) returning partner_kod"),
                                       {name}).toLongLong();
        conn().exec(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, $2)"),
                    {p, name + QStringLiteral(" székhely")});
        if (app.dm()->ZQueryPartner.isActive())
            app.dm()->ZQueryPartner.refresh();
        return p;
    }
    // Takes the lowest key, which for an employer made by `addPartner` is its single site.
    qint64 siteOf(qint64 partner)
    {
        return conn().scalar(QStringLiteral("select min(telephely_kod) from telephely where telephely_pkod = $1"), {partner})
            .toLongLong();
    }
    // The key goes to the search box, not to the window, so the tests also prove that function
    // keys work while the cursor is in that box.
    static void pressKey(core::TFormFomenu& main, Qt::Key key)
    {
        QTest::keyClick(main.EditFind, key);
    }
};

// Both login timers are pending, and the handler of one is called directly, so the result does not
// depend on timing. The note arrives through `otherModal` and the message through `script`; both
// append to one list, which gives their relative order.
TEST_F(MainWindow, FirstLoginShowsItsWindowsOneAfterAnother)
{
    auto main = loginAs(QStringLiteral("admin"), AdminPassword);
    ASSERT_TRUE(main->TimerReadMe->isActive()) << "no employer yet: the first-use note is due";
    ASSERT_TRUE(main->TimerAbout->isActive());
    // Looks through the application's top-level widgets because the about window does not pass
    // through either hook; it has to be found by its class and visibility.
    const auto aboutShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<core::TFormAbout*>(w) && w->isVisible())
                return true;
        return false;
    };
    QStringList order;
    otherModal = [&](QDialog* d) -> int {
        if (qobject_cast<core::TFormReadMe*>(d)) {
            order << QStringLiteral("note");
            EXPECT_FALSE(aboutShown()) << "the about window would cover the note";
        }
        // 0 is the value of QDialog::Rejected, so the note counts as closed without being
        // accepted.
        return 0;
    };
    script.onShown([&](const ui::Script::Shown& shown) {
        order << shown.text;
        EXPECT_FALSE(aboutShown()) << qPrintable(shown.text);
    });
    // Whichever timer fires first, the note comes first, then the missing
    // employer, then the about window.
    main->TimerAboutTimer();
    EXPECT_EQ(order, (QStringList{QStringLiteral("note"), PartnerNotSet}));
    EXPECT_TRUE(aboutShown());
    // Both timers must be stopped by the one call, otherwise the other would later start the same
    // sequence again.
    EXPECT_FALSE(main->TimerReadMe->isActive());
    EXPECT_FALSE(main->TimerAbout->isActive());
    // The hook refers to local variables, and `main`, declared before them, is destroyed after
    // them. Removing the hook keeps a late message from reaching variables that are gone.
    script.onShown({});
}

// An action needs its form in the registry as well as the right to use it. With no forms
// registered, the three actions the window serves by itself are the ones left enabled.
TEST_F(MainWindow, ActionsOfMissingFormsStayDisabledUntilRegistered)
{
    auto main = loginAs(QStringLiteral("admin"), AdminPassword);
    // Even a superuser cannot start a form that is not there.
    for (ui::Action* a : main->actions()) {
        const bool builtIn = a == main->ActionClose || a == main->ActionConnect || a == main->ActionAbout;
        EXPECT_EQ(a->isEnabled(), builtIn) << qPrintable(a->objectName());
    }
    // Triggering a disabled action does nothing, so no form name may be recorded.
    main->ActionPartner->trigger();
    EXPECT_TRUE(opened.isEmpty());

    StubForm* partner = stub(QStringLiteral("TFormPartner"));
    // Nobody calls `ApplyRights` here: registering the form must by itself enable the action, and
    // removing it below must disable it again.
    EXPECT_TRUE(main->ActionPartner->isEnabled());
    main->ActionPartner->trigger();
    EXPECT_EQ(partner->shown, 1);
    app.forms().remove(QStringLiteral("TFormPartner"));
    EXPECT_FALSE(main->ActionPartner->isEnabled());

    // The whole-database Excel exchange is in the menu, never enabled.
    stubEverything(*main);
    for (ui::Action* a : {main->ActionExcelExport, main->ActionExcelImport}) {
        EXPECT_FALSE(a->isEnabled());
        EXPECT_FALSE(main->menuBar()->findChildren<QAction*>().isEmpty());
    }
    EXPECT_EQ(main->ActionExcelExport->text(), QStringLiteral("Adatbázis exportálása Excelbe"));
    EXPECT_EQ(main->ActionExcelImport->text(), QStringLiteral("Adatbázis importálása Excelből"));
    // The counterpart to the two disabled Excel actions: this one is enabled, which shows that the
    // stubs did take effect.
    EXPECT_TRUE(main->ActionUsers->isEnabled());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Oremtalu - Hálózatos verzió ") + core::GetVersionText());
}

// Gives the user one right at a time and checks the whole rights table after each change. The
// forms are all stubbed beforehand, so an action of the table can be disabled only for want of its
// right.
TEST_F(MainWindow, EachRightSwitchesItsOwnActionsOnly)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    stubEverything(*main);
    // A set, because several actions may depend on the same right and one round per right is
    // enough. An empty name in the table means the action needs no right, so it adds no round.
    QSet<QString> rights;
    for (const core::RightRule& r : core::RightsTable())
        if (*r.right)
            rights.insert(QLatin1String(r.right));
    for (const QString& right : rights) {
        // Clears the rights left by the previous round. A tested column missing from this list
        // would stay true, and later rounds would run with two rights.
        conn().exec(QStringLiteral("update zelvo_user set u_partner=false, u_dolgozo=false, u_paciens=false, "
                                   "u_import=false, u_user=false, u_backup=false, u_teszt=false, u_zelvoimport=false, "
                                   "u_kockazat=false, u_statisztika=false, u_egyeb=false, u_naptar=false, "
                                   "u_rendelok=false, u_utcanev=false, u_vegyi=false, u_egyeniv=false, "
                                   "u_tulajdonos=false where felhasznalo='b'"));
        // A column name cannot be a bound parameter, so it is put into the text. It comes from the
        // program's own rights table.
        conn().exec(QStringLiteral("update zelvo_user set %1 = true where felhasznalo='b'").arg(right));
        // The order matters: the user's row is read again first, then the actions are set from it.
        app.dm()->ZQueryUser.refresh();
        main->ApplyRights();
        for (const core::RightRule& r : core::RightsTable()) {
            // With only `u_dolgozo` set, a rule for `u_dolgozo` expects an enabled action, a rule
            // for `u_partner` a disabled one, and a rule without a right is enabled in every
            // round.
            const bool expected = !*r.right || right == QLatin1String(r.right);
            EXPECT_EQ(main->action(QLatin1String(r.action))->isEnabled(), expected)
                << r.action << " with only " << qPrintable(right);
        }
        // Actions outside the rights table never depend on them.
        EXPECT_TRUE(main->ActionCsere->isEnabled());
        EXPECT_TRUE(main->ActionVegyi_Elemzes->isEnabled());
    }
}

TEST_F(MainWindow, FunctionKeysStartOnlyEnabledActionsOfThePage)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_dolgozo"), QStringLiteral("u_kockazat")});
    const qint64 p = addPartner(QStringLiteral("Gépgyár Zrt."));
    // The user needs an employer with a site, or the employer guard would answer F2 with a message
    // instead of the form.
    setUserPartner(QStringLiteral("b"), p, siteOf(p));
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    const auto stubs = stubEverything(*main);
    stubs[QStringLiteral("TFormFixdata_BNO")]->whileShown = [&] {
        EXPECT_EQ(stubs[QStringLiteral("TFormFixdata_BNO")]->property("PickerMode"), QVariant(false));
    };
    script.clear();

    // A key stands for a place on the page, not for the next enabled action: on page 0 the action
    // of F1 is disabled, yet F2 still starts TFormDolgozok and does not move up.
    const struct {
        int page;
        Qt::Key key;
        const char* form;   // nullptr: nothing opens
    } cases[] = {
        {0, Qt::Key_F1, nullptr},                    // Partnerek: no u_partner
        {0, Qt::Key_F2, "TFormDolgozok"},
        {0, Qt::Key_F3, "TFormDolgozok_Lekerdezes"},
        {0, Qt::Key_F4, nullptr},                    // Páciensek: no u_paciens
        {0, Qt::Key_F5, "TFormFixdata_BNO"},
        {0, Qt::Key_F6, "TFormJogszabaly"},
        {1, Qt::Key_F1, "TFormKockazat_Zelvo"},
        {1, Qt::Key_F6, nullptr},                    // no sixth action on this page
        {2, Qt::Key_F1, nullptr},                    // no u_statisztika
        {4, Qt::Key_F1, nullptr},                    // no u_naptar
        {5, Qt::Key_F1, nullptr},                    // no u_utcanev
    };
    for (const auto& c : cases) {
        main->PageControl->setCurrentIndex(c.page);
        opened.clear();
        pressKey(*main, c.key);
        EXPECT_EQ(opened, c.form ? QStringList{QLatin1String(c.form)} : QStringList())
            << "page " << c.page << " key F" << (c.key - Qt::Key_F1 + 1);
    }
    // A key without an enabled action must be ignored silently, with no message either.
    EXPECT_TRUE(script.texts().isEmpty());

    // F9 walks the pages and comes back to the first.
    main->PageControl->setCurrentIndex(0);
    // Six presses from page 0 give 1, 2, 3, 4, 5 and then 6 % 6 = 0, so the test also fixes the
    // number of pages at six.
    for (int i = 1; i <= 6; ++i) {
        pressKey(*main, Qt::Key_F9);
        EXPECT_EQ(main->PageControl->currentIndex(), i % 6);
    }
}

// The user lacks the rights for these actions and no forms are registered, so the hints are
// checked on disabled actions, where they must be present all the same.
TEST_F(MainWindow, SurveyAndRegisterButtonsCarryTheirHints)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_dolgozo")});
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    const struct {
        // A pointer to member, because the table is written without reference to a particular
        // window; `(*main).*c.action` then picks the action.
        ui::Action* core::TFormFomenu::*action;
        const char* hint;
    } cases[] = {
        {&core::TFormFomenu::ActionKockazat, "Foglalkozás-egészségügyi felmérés (F1)"},
        {&core::TFormFomenu::ActionBiologia, "Biológiai kockázat elemzés (F2)"},
        {&core::TFormFomenu::ActionBIOMinta, "Biológiai megbetegedések mintái (F3)"},
        {&core::TFormFomenu::ActionPszMinta, "Pszichoszociális minta készítése (F4)"},
        {&core::TFormFomenu::ActionPszVizsg, "Pszichoszociális vizsgálat készítése (F5)"},
        {&core::TFormFomenu::ActionStatisztika, "Statisztika (F1)"},
        {&core::TFormFomenu::ActionNaplo, "Forgalmi napló (F2)"},
        {&core::TFormFomenu::ActionOltas, "Oltási napló (F3)"},
    };
    for (const auto& c : cases) {
        ui::Action* a = (*main).*c.action;
        const QString hint = QString::fromUtf8(c.hint);
        EXPECT_EQ(a->toolTip(), hint);
        EXPECT_EQ(a->statusTip(), hint);
        // The button on the main window's page shows it when the pointer rests on it.
        bool onButton = false;
        // The button is found through its default action. If no button carries the action,
        // `onButton` stays false and the check fails, so a missing button is noticed too.
        for (QToolButton* b : main->findChildren<QToolButton*>())
            if (b->defaultAction() == a)
                onButton = b->toolTip() == hint;
        EXPECT_TRUE(onButton) << c.hint;
    }
    // An action without a hint keeps its caption as its tooltip.
    EXPECT_EQ(main->ActionVizsgalatok->toolTip(), QStringLiteral("Vizsgálatok"));
}

// Two conditions can stop an action: the user has no employer, or the employer list is empty. When
// both hold, as in the first row, the message about the user must win. ActionKockazat checks the
// first condition alone, ActionBNO neither.
TEST_F(MainWindow, EmployerGuardsRefuseInTheirOrder)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_dolgozo"), QStringLiteral("u_kockazat"),
                                                               QStringLiteral("u_statisztika")});
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    stubEverything(*main);
    const struct {
        bool userHasPartner;
        bool partnerExists;
        ui::Action* core::TFormFomenu::*action;
        const char* form;
        QString message;
    } cases[] = {
        {false, false, &core::TFormFomenu::ActionDolgozo, nullptr, PartnerNotSet},
        {true, false, &core::TFormFomenu::ActionDolgozo, nullptr, NoPartner},
        {true, true, &core::TFormFomenu::ActionDolgozo, "TFormDolgozok", QString()},
        {false, true, &core::TFormFomenu::ActionStatisztika, nullptr, PartnerNotSet},
        {true, false, &core::TFormFomenu::ActionStatisztika, nullptr, NoPartner},
        {true, false, &core::TFormFomenu::ActionKockazat, "TFormKockazat_Zelvo", QString()},   // P only
        {false, false, &core::TFormFomenu::ActionKockazat, nullptr, PartnerNotSet},
        {false, false, &core::TFormFomenu::ActionBNO, "TFormFixdata_BNO", QString()},         // no guard
    };
    for (const auto& c : cases) {
        // Each case starts with no employers at all; cascade also empties the tables that refer to
        // these two.
        conn().executeScript(QStringLiteral("truncate telephely, partner cascade;"));
        // A key that has no row in `partner`: the user has an employer set while the list is
        // empty, which is what the second guard is for.
        qint64 p = 4711;
        if (c.partnerExists)
            p = addPartner(QStringLiteral("Gépgyár Zrt."));
        // Closed so that the window cannot go by rows read in an earlier case and has to read the
        // table again.
        app.dm()->ZQueryPartner.close();
        setUserPartner(QStringLiteral("b"), c.userHasPartner ? p : 0, c.userHasPartner ? 1 : 0);
        script.clear();
        opened.clear();
        ((*main).*c.action)->trigger();
        const QString what = ((*main).*c.action)->objectName();
        EXPECT_EQ(opened, c.form ? QStringList{QLatin1String(c.form)} : QStringList()) << qPrintable(what);
        EXPECT_EQ(script.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << qPrintable(what);
    }
}

// Patients are kept under a reserved employer and site, both with key 999999999, which the window
// creates when needed. The test triggers the action with both rows missing, with the employer row
// present but unknown to the window's list, and with both present.
TEST_F(MainWindow, PatientsPseudoEmployerIsMadeOnce)
{
    auto main = loginAs(QStringLiteral("admin"), AdminPassword);
    stubEverything(*main);
    main->ActionPaciensek->trigger();
    EXPECT_TRUE(app.PatientMode);
    // Another workstation makes it while our list still lacks it.
    conn().executeScript(QStringLiteral("delete from telephely where telephely_kod = 999999999;"
                                        "delete from partner where partner_kod = 999999999;"));
    // The list is refreshed after the delete and not after the insert below, so the window
    // believes the employer is missing although its row exists. It must neither report an error
    // nor make a second one, and must still add the site.
    app.dm()->ZQueryPartner.refresh();
    conn().exec(QStringLiteral("insert into partner (partner_kod, nev) values (999999999, 'Páciensek')"));
    main->ActionPaciensek->trigger();
    main->ActionPaciensek->trigger();

    EXPECT_EQ(opened.count(QStringLiteral("TFormDolgozok")), 3);
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(QLatin1Char('|')));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from partner where partner_kod = 999999999")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from telephely where telephely_kod = 999999999 "
                                           "and telephely_pkod = 999999999 and nev = 'Páciensek' and cim = '-'")).toInt(), 1);
    // Stamped like a post.
    EXPECT_EQ(conn().scalar(QStringLiteral("select c_userid from telephely where telephely_kod = 999999999")).toString(),
              QStringLiteral("admin"));
    // A new employer still gets an ordinary key.
    EXPECT_LT(addPartner(QStringLiteral("Új Kft.")), 1000);
    // The employee action is back to employees.
    setUserPartner(QStringLiteral("admin"), 999999999, 999999999);
    main->ActionDolgozo->trigger();
    EXPECT_FALSE(app.PatientMode);
}

// The people searched for belong to another employer than the user's own, so a hit proves that the
// search is not limited to the user's employer. The names are chosen to catch mistakes: one holds
// `_` and `%`, one mother is called Kiss, and one person has left.
TEST_F(MainWindow, QuickSearchAsksTheServerAndJumpsToTheEmployee)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_dolgozo")});
    addUser(QStringLiteral("c"), QStringLiteral("c-jelszo"), {QStringLiteral("u_partner")});
    const qint64 home = addPartner(QStringLiteral("Saját Kft."));
    const qint64 other = addPartner(QStringLiteral("Gépgyár Zrt."));
    const qint64 otherSite = siteOf(other);
    conn().exec(QStringLiteral(
                    "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, taj, statusz) values "
                    "($1, $2, 'Kiss Anna', 'Tóth Éva', '111-111-110', 'Munkában'),"
                    "($1, $2, 'Kis Péter', 'Nagy Ilona', '123-456-789', 'Kilépett'),"
                    "($1, $2, 'Nagy Béla', 'Kiss Mária', '111-222-333', 'Munkában'),"
                    "($1, $2, 'Ki_s 100%', '', '', 'Munkában')"),
                {other, otherSite});
    setUserPartner(QStringLiteral("b"), home, siteOf(home));
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    StubForm* employees = stub(QStringLiteral("TFormDolgozok"));

    const auto names = [&] {
        QStringList out;
        db::Query& q = main->QuickSearch.query;
        // A closed query ends the loop at once and gives an empty list. The names are collected in
        // row order, so the comparisons below check the sorting as well.
        for (q.first(); q.isActive() && !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("nev")).asString();
        return out;
    };
    // `shown` is what the box holds after correction: leading blanks go, the first letter becomes
    // a capital, and a trailing blank stays. So "  kis " turns into "Kis " and finds Kis Péter but
    // not Kiss Anna.
    const struct {
        const char* typed;
        const char* shown;
        QStringList found;
    } byName[] = {
        {"ki", "Ki", {QStringLiteral("Ki_s 100%"), QStringLiteral("Kis Péter"), QStringLiteral("Kiss Anna")}},
        {"  kis ", "Kis ", {QStringLiteral("Kis Péter")}},   // a typed blank ends the word
        {"Kiss", "Kiss", {QStringLiteral("Kiss Anna")}},
        {"Ki_", "Ki_", {QStringLiteral("Ki_s 100%")}},       // no wildcards
        {"kiss anna", "Kiss anna", {}},                      // case-sensitive after the first letter
        {"tóth", "Tóth", {}},                                // the mother's name is not searched
    };
    for (const auto& c : byName) {
        main->EditFind->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(main->EditFind->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(names(), c.found) << c.typed;
        // The grid stays open for a search without hits too, as the last two rows show.
        EXPECT_FALSE(main->DBGridFind->isHidden());
    }
    main->SpeedButton1->click();
    EXPECT_TRUE(main->EditFind->text().isEmpty());
    EXPECT_TRUE(main->DBGridFind->isHidden());

    main->RadioButton2->setChecked(true);
    // The digits are typed without dashes: 1112 must find 111-222-333, while 111-111-110 starts
    // with 1111 and must not appear.
    QTest::keyClicks(main->EditFind, QStringLiteral("1112"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Nagy Béla")});
    main->SpeedButton1->click();
    // The clear button also puts the search back to names.
    EXPECT_TRUE(main->RadioButton1->isChecked());

    // The jump: the employee's employer becomes the user's while the
    // employee form shows that one employee, then the user's own comes back.
    main->EditFind->setText(QStringLiteral("Kiss"));
    // "Kiss" has a single hit, so the current row is Kiss Anna. Her key is read before the jump to
    // compare it while the form is open.
    const qint64 anna = main->QuickSearch.query.fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
    // These checks must run while the form is open, because the employer and the mode are put back
    // as soon as it closes.
    employees->whileShown = [&] {
        EXPECT_TRUE(app.SingleEmployeeMode);
        EXPECT_FALSE(app.PatientMode);
        EXPECT_EQ(app.SelectedDolgozoKod, anna);
        EXPECT_EQ(userColumn(QStringLiteral("b"), "partner_kod").toLongLong(), other);
        EXPECT_EQ(userColumn(QStringLiteral("b"), "telephely_kod").toLongLong(), otherSite);
        EXPECT_EQ(main->PanelPartner->text(), QStringLiteral("Gépgyár Zrt."));
        EXPECT_EQ(main->PanelTelephely->text(), QStringLiteral("Gépgyár Zrt. székhely"));
    };
    main->DBGridFindDblClick();
    EXPECT_EQ(employees->shown, 1);
    EXPECT_FALSE(app.SingleEmployeeMode);
    EXPECT_EQ(userColumn(QStringLiteral("b"), "partner_kod").toLongLong(), home);
    EXPECT_EQ(main->PanelPartner->text(), QStringLiteral("Saját Kft."));

    // A user without the employees' right cannot jump there.
    logins.push_back({{{QStringLiteral("c"), QStringLiteral("c-jelszo")}}});
    // The same window changes user here, taking the login queued just above.
    main->ActionConnect->execute();
    ASSERT_EQ(app.settings.LoginName, QStringLiteral("c"));
    main->EditFind->setText(QStringLiteral("Kiss"));
    main->DBGridFindDblClick();
    // The count is still 1 from the first jump, so the second double click opened nothing.
    EXPECT_EQ(employees->shown, 1);
}

TEST_F(MainWindow, CalendarShowsTheDiaryOfTheDay)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_naptar")});
    const qint64 b = userColumn(QStringLiteral("b"), "user_kod").toLongLong();
    const QDate today = QDate::currentDate();
    // Picks a neighbour in the same month: on the 1st the next day, otherwise the day before. Both
    // days therefore have their bit in the same month's mask.
    const QDate otherDay = today.day() == 1 ? today.addDays(1) : today.addDays(-1);
    // Hours are stored as text, and '07' must not appear in slot 7. The last row belongs to
    // another user, which is why slot 10 has to be empty.
    conn().exec(QStringLiteral(
                    "insert into naptar (naptar_userkod, datum_kelt, ido_ora, targy) values "
                    "($1, $2, '7', 'Megbeszélés'), ($1, $2, '7', 'Telefon a partnerrel'), ($1, $2, '07', 'Nem ide'),"
                    "($1, $2, '9', 'Rövid'), ($1, $2, '19', 'Este'), ($1, $3, '8', 'Másnap'),"
                    "($1 + 1, $2, '10', 'Másé')"),
                {b, today, otherDay});
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));

    // Entries of one hour are joined with a comma and cut: 18 characters of "Megbeszélés, Telefon
    // a partnerrel" remain, followed by three dots.
    EXPECT_EQ(main->HourSlotText(7), QStringLiteral("Megbeszélés, Telef..."));
    EXPECT_EQ(main->HourSlotText(9), QStringLiteral("Rövid"));
    EXPECT_TRUE(main->HourSlotText(10).isEmpty());
    EXPECT_TRUE(main->HourSlotText(8).isEmpty());
    // Day n uses bit n - 1: for the 5th and the 4th the mask is 16 | 8 = 24.
    const quint32 expected = (1u << (today.day() - 1)) | (1u << (otherDay.day() - 1));
    if (otherDay.month() == today.month())
        EXPECT_EQ(main->BoldMask(), expected);
    EXPECT_EQ(main->MonthCalendar->dateTextFormat(today).fontWeight(), QFont::Bold);

    // A slot with text opens the entry; a second click closes it.
    main->HourSlotClick(9);
    EXPECT_FALSE(main->PanelEvent->isHidden());
    EXPECT_EQ(main->ZQueryNaptar.fieldByName(QStringLiteral("targy")).asString(), QStringLiteral("Rövid"));
    main->HourSlotClick(9);
    EXPECT_TRUE(main->PanelEvent->isHidden());
    main->HourSlotClick(10);
    EXPECT_TRUE(main->PanelEvent->isHidden());

    // Clicking another day shows that day's slots.
    main->MonthCalendar->setSelectedDate(otherDay);
    // Setting the date in code does not send the calendar's clicked signal, so the handler is
    // called by hand after it.
    main->MonthCalendarClick(otherDay);
    EXPECT_EQ(main->HourSlotText(8), QStringLiteral("Másnap"));
    EXPECT_TRUE(main->HourSlotText(7).isEmpty());

    // The user's own option hides the calendar after the own-settings form.
    stub(QStringLiteral("TFormMainUser"));
    conn().exec(QStringLiteral("update zelvo_user set naptarki = true where user_kod = $1"), {b});
    app.dm()->ZQueryUser.refresh();
    main->ActionFelhasznalo->trigger();
    EXPECT_TRUE(main->PanelNaptar->isHidden());
}

// Cuts the client's connection from the server side and calls the timer's handler by hand. While
// the window is open, further ticks run inside its modal hook, as the real timer would, and go
// through reconnect, new failure and second reconnect.
TEST_F(MainWindow, HeartbeatShowsTheServerDownWindowOnceAndReconnects)
{
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    auto main = loginAs(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    db::Connection& client = app.dm()->ZConnection;
    const auto killClient = [&] {
        // The process number is asked over the client connection itself, so that must be open at
        // this moment. The kill goes over the fixture's connection and waits up to 5000 ms for the
        // process to end, so the next tick does not meet a connection still alive.
        conn().exec(QStringLiteral("select pg_terminate_backend($1, 5000)"), {client.scalar(QStringLiteral("select pg_backend_pid()"))});
    };
    main->TimerServerDownTimer();
    EXPECT_EQ(script.modalCount(), 0) << "a healthy tick shows nothing";

    int windows = 0;
    // Each flag starts with the opposite of the value expected later, so the checks fail if the
    // hook never runs.
    bool continueAtShow = true, continueAfterReconnect = false, openAfterFailure = true;
    otherModal = [&](QDialog* d) -> int {
        auto* down = qobject_cast<core::TFormServerDown*>(d);
        if (!down)
            return 0;
        ++windows;
        continueAtShow = down->ButtonContinue->isEnabled();
        main->TimerServerDownTimer();               // the server answers again: reconnected
        continueAfterReconnect = down->ButtonContinue->isEnabled();
        killClient();
        main->TimerServerDownTimer();               // down again: disconnects, no second window
        openAfterFailure = client.isOpen();
        // Reconnects once more. Without this tick the continue button would be disabled again and
        // the click below would have no effect.
        main->TimerServerDownTimer();
        down->ButtonContinue->click();
        return d->result();
    };
    killClient();
    // The server's end of the connection is gone; the tick fails.
    main->TimerServerDownTimer();
    // Four ticks ran, two of them on a dead connection, yet one window was shown.
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(continueAtShow);
    EXPECT_TRUE(continueAfterReconnect);
    EXPECT_FALSE(openAfterFailure);
    EXPECT_FALSE(app.terminateRequested());
    // The connection works again and the shared rows are there.
    EXPECT_TRUE(client.isOpen());
    EXPECT_TRUE(app.dm()->ZQueryUser.isActive());
    EXPECT_EQ(app.dm()->ZQueryUser.fieldByName(QStringLiteral("felhasznalo")).asString(), QStringLiteral("b"));
    EXPECT_EQ(client.scalar(QStringLiteral("select 1")).toInt(), 1);

    // Its close button ends the program.
    otherModal = [&](QDialog* d) -> int {
        if (auto* down = qobject_cast<core::TFormServerDown*>(d))
            down->ButtonClose->click();
        return d->result();
    };
    killClient();
    main->TimerServerDownTimer();
    EXPECT_TRUE(app.terminateRequested());
}

// Closing asks about a backup, runs it only on Yes, and in both cases clears the user's login mark
// and closes the client's connection.
TEST_F(MainWindow, KilepesAsksForTheBackupAndLogsOut)
{
    const struct {
        int answer;
        int backups;
    } cases[] = {{ui::Dialogs::No, 0}, {ui::Dialogs::Yes, 1}};
    for (const auto& c : cases) {
        auto main = loginAs(QStringLiteral("admin"), AdminPassword);
        int backups = 0;
        // Registered again in each round, because the command counts into that round's own
        // variable.
        app.forms().addCommand(QStringLiteral("RunBackup"), [&] { ++backups; });
        ASSERT_TRUE(userColumn(QStringLiteral("admin"), "login").toBool());
        // The answer has to be queued before the trigger, since the question is asked and answered
        // inside that call.
        script.answerNext(c.answer);
        main->ActionClose->trigger();
        // `value(0)` gives an empty string when no message was shown, so the check fails normally
        // instead of reading past the end of the list.
        EXPECT_EQ(script.texts().value(0), QStringLiteral("Legyen biztonsági mentés?"));
        EXPECT_EQ(backups, c.backups);
        EXPECT_FALSE(userColumn(QStringLiteral("admin"), "login").toBool());
        EXPECT_FALSE(app.dm()->ZConnection.isOpen());
        // Closing the window closed the client's connection; it is attached again so that the next
        // round can log in.
        app.dm()->attach(database().params());
    }
}

} // namespace
