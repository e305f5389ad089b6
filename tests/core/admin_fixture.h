/*
 * Builds the starting state for tests that need a superuser and a library's own forms. The
 * function passed as template argument is called at the end of SetUp, after the users exist and
 * the login has succeeded or failed, so a test can go straight to showForm. Calling loginAs again
 * switches the user of the same app object.
 */
#pragma once
// A client logged in as the superuser "admin", with a plain user "orvos1",
// and the forms of one library registered (Register is its registerForms).
#include "core/client_fixture.h"
#include "core/login.h"

#include <QApplication>
#include <QTest>

namespace clienttest {

template <void (*Register)(core::App&)>
class AdminClientTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the database is used.
        if (HasFatalFailure())
            return;
        const qint64 admin = addGroup(QStringLiteral("admin"));
        addUserIn(QStringLiteral("admin"), admin, true);
        addUserIn(QStringLiteral("orvos1"), admin, false);
        app.settings.LimitNum = 50;
        app.settings.LimitOff = false;
        loginAs(QStringLiteral("admin"));
        Register(app);
    }

    // Both users get the group_name 'admin' and differ only in the superuser flag. The nev column
    // is the login in capitals: "orvos1" gives "ORVOS1".
    void addUserIn(const QString& login, qint64 group, bool superuser)
    {
        conn().exec(QStringLiteral("insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser) "
                                   "values ($1, $2, $3, $4, 'admin', $5)"),
                    {group, login, core::HashPassword(QStringLiteral("jelszo")), login.toUpper(), superuser});
    }
    void loginAs(const QString& login)
    {
        app.settings.LoginName = login;
        ASSERT_TRUE(core::LocateLoggedInUser(app));
    }
    QVariant value(const QString& sql, const QVector<QVariant>& params = {}) { return conn().scalar(sql, params); }

    template <class T> T* showForm(const QString& name)
    {
        T* f = app.forms().form<T>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        // EXPECT_NE records the failure but goes on, and ASSERT cannot be used in a function that
        // returns a value, so the null is returned by hand.
        if (!f)
            return nullptr;
        f->ensureCreated();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Messages shown since the last clear.
    QStringList messages() const { return script.texts(); }
};

} // namespace clienttest
