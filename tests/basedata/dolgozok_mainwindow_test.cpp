// The employee form opened as the user opens it: from the main window's
// patients action and its quick-search jump, and the user's own employer
// coming back whatever happens.
#include "core/client_fixture.h"
#include "employee_fixture.h"

#include "core/employerswitch.h"
#include "platform/ui/action.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using basedata::TFormDolgozok;

// Runs the real main window on a small database: the admin works for employer 1, and a second
// employer has one employee to jump to. Tests compare the user's row before, during and after the
// employee form is shown, so the row must start at 1/1.
class EmployeeFromMainWindow : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // checked here before its results are used.
        if (HasFatalFailure())
            return;
        addUser(QStringLiteral("admin"), clienttest::AdminPassword, {}, true);
        // The codes are not inserted but come from the database's numbering: the sites and
        // employees refer to 1 and 2 in the order the partners are listed.
        conn().executeScript(QStringLiteral(
            "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');"
            "insert into partner (nev) values ('Saját Kft.'), ('Gépgyár Zrt.');"
            "insert into telephely (telephely_pkod, nev) values (1, 'Saját székhely'), (2, 'Gépgyár székhely');"
            "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, feosztaly, okmany) values "
            "  (1, 1, 'Bódi Bea', 'A', 'TAJ szám (xxx-xxx-xxx)'), (2, 2, 'Kiss Anna', 'B', 'TAJ szám (xxx-xxx-xxx)');"
            "update zelvo_user set partner_kod = 1, telephely_kod = 1;"));
        basedata::registerForms(app);
        // Queued before show(), because the main window logs in while it is being shown; the
        // assertion on LoginName below depends on it.
        logins.push_back({{{QStringLiteral("admin"), clienttest::AdminPassword}}});
        main = std::make_unique<core::TFormFomenu>(app);
        main->show();
        ASSERT_EQ(app.settings.LoginName, QStringLiteral("admin"));
        script.clear();
    }
    void TearDown() override
    {
        // The main window was built on app, so it goes before the base class takes the fixture
        // down.
        main.reset();
        ClientTest::TearDown();
    }
    qint64 userPartner() { return userColumn(QStringLiteral("admin"), "partner_kod").toLongLong(); }
    qint64 userSite() { return userColumn(QStringLiteral("admin"), "telephely_kod").toLongLong(); }
    // Counts the rows that keep a user's own employer aside; zero means no switch is pending.
    int keptRows() { return conn().scalar(QStringLiteral("select count(*) from zelvo_user_sajat")).toInt(); }

    // While the employee form is shown: what it lists and whom the user works for; then Escape in the list.
    struct Seen {
        QStringList names;
        qint64 partner = 0;
        bool single = false;
        int shown = 0;
    };
    // The handler keeps a reference to seen and runs later, when the form opens, so seen must
    // outlive every action that can open it. It records first and closes afterwards, since closing
    // puts the user's employer back.
    void watchEmployeeForm(Seen& seen)
    {
        otherModal = [this, &seen](QDialog* d) {
            auto* f = qobject_cast<TFormDolgozok*>(d);
            EXPECT_TRUE(f);
            // A lambda that returns a value cannot use ASSERT, hence the EXPECT followed by an
            // explicit return.
            if (!f)
                return 0;
            ++seen.shown;
            seen.names = employeetest::EmployeeTest::names(f->ZQueryDolgozo());
            seen.partner = userPartner();
            seen.single = app.SingleEmployeeMode;
            QApplication::setActiveWindow(f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            f->DBGrid->setFocus();
            QTest::keyClick(f->DBGrid, Qt::Key_Escape);
            EXPECT_FALSE(f->isVisible());
            return d->result();
        };
    }

    std::unique_ptr<core::TFormFomenu> main;
};

TEST_F(EmployeeFromMainWindow, PatientsActionAndQuickSearchJumpLeaveTheUserWithHisOwnEmployer)
{
    Seen seen;
    watchEmployeeForm(seen);
    main->ActionPaciensek->trigger();
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.partner, basedata::PatientPartnerKod);
    // Both employees in the test data belong to real employers, so the patient list is empty.
    EXPECT_TRUE(seen.names.isEmpty());
    EXPECT_EQ(userPartner(), 1);
    EXPECT_EQ(userSite(), 1);
    EXPECT_TRUE(main->PanelPartner->text().contains(QStringLiteral("Saját Kft."))) << qPrintable(main->PanelPartner->text());
    EXPECT_EQ(keptRows(), 0);

    // The jump lists the one employee found, at that employee's employer.
    main->EditFind->setText(QStringLiteral("Kiss"));
    main->DBGridFindDblClick();
    EXPECT_EQ(seen.shown, 2);
    EXPECT_EQ(seen.names, QStringList{QStringLiteral("Kiss Anna")});
    EXPECT_EQ(seen.partner, 2);
    // The mode is on while the form is shown and off again once the jump has returned.
    EXPECT_TRUE(seen.single);
    EXPECT_FALSE(app.SingleEmployeeMode);
    EXPECT_EQ(userPartner(), 1);
    EXPECT_EQ(keptRows(), 0);
}

TEST_F(EmployeeFromMainWindow, NextLoginPutsRightASwitchTheClientLeftBehind)
{
    // The client ended while the employee form held the user at another
    // employer: the user's row says so, and his own employer is kept aside.
    conn().executeScript(QStringLiteral(
        "update zelvo_user set partner_kod = 2, telephely_kod = 2 where felhasznalo = 'admin';"
        "insert into zelvo_user_sajat (user_kod, partner_kod, telephely_kod)"
        "  select user_kod, 1, 1 from zelvo_user where felhasznalo = 'admin';"));
    EXPECT_EQ(userPartner(), 2);
    EXPECT_EQ(keptRows(), 1);
    // Connecting again asks for a login, so the answer is queued first; that login turns 2/2 back
    // into 1/1 and removes the kept row.
    logins.push_back({{{QStringLiteral("admin"), clienttest::AdminPassword}}});
    main->ActionConnect->execute();
    EXPECT_EQ(userPartner(), 1);
    EXPECT_EQ(userSite(), 1);
    EXPECT_EQ(keptRows(), 0);
}

// The employer goes from 1 to the patients' pseudo-employer, to 2, back to the pseudo-employer and
// back to 1. Each Restore() undoes its own switch, so the inner one has to be restored first.
TEST_F(EmployeeFromMainWindow, NestedSwitchesRestoreStepByStep)
{
    core::EmployerSwitch outer(app);
    outer.SwitchTo(basedata::PatientPartnerKod, basedata::PatientTelephelyKod);
    {
        core::EmployerSwitch inner(app);
        inner.SwitchTo(2, 2);
        EXPECT_EQ(userPartner(), 2);
        inner.Restore();
        EXPECT_EQ(userPartner(), basedata::PatientPartnerKod);
        EXPECT_EQ(keptRows(), 1) << "the outer switch still keeps the user's own employer";
    }
    outer.Restore();
    EXPECT_EQ(userPartner(), 1);
    EXPECT_EQ(keptRows(), 0);
}

} // namespace
