/*
 * Prepares two users with different rights and lends the tests short ways to write rows and show
 * forms. Set-up runs from groups to users to login, because a user row needs its group's key and
 * the login needs the user row; the employer forms are registered last. The add helpers go
 * straight to SQL, so none of the forms' own rules run on those rows, and they return the new key
 * for use in later calls.
 */
#pragma once
// A client logged in as "admin" (group admin), with a second user "orvos1"
// of group "orvos", the forms of the employers registered, and helpers that
// put employers, sites and employees straight into the database.
#include "core/client_fixture.h"
#include "core/login.h"

#include <QApplication>
#include <QTest>

namespace basedata {
void registerEmployerForms(core::App& app);
}

namespace employertest {

class EmployerTest : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        adminGroup = addGroup(QStringLiteral("admin"));
        orvosGroup = addGroup(QStringLiteral("orvos"));
        addUserIn(QStringLiteral("admin"), adminGroup, QStringLiteral("admin"), true);
        addUserIn(QStringLiteral("orvos1"), orvosGroup, QStringLiteral("orvos"), false);
        app.settings.LimitNum = 50;
        app.settings.LimitOff = false;
        loginAs(QStringLiteral("admin"));
        basedata::registerEmployerForms(app);
    }

    void addUserIn(const QString& login, qint64 group, const QString& groupName, bool superuser)
    {
        // Both the group's key and its name are stored, so a caller has to pass a matching pair.
        // The password is 'jelszo' for every user made here, stored as its hash, and the display
        // name is the login in capitals.
        conn().exec(QStringLiteral("insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser) "
                                   "values ($1, $2, $3, $4, $5, $6)"),
                    {group, login, core::HashPassword(QStringLiteral("jelszo")), login.toUpper(), groupName, superuser});
    }
    void loginAs(const QString& login)
    {
        app.settings.LoginName = login;
        // This ends the helper but not the calling test, which carries on with the failure
        // recorded.
        ASSERT_TRUE(core::LocateLoggedInUser(app));
    }
    qint64 addPartner(const QString& name, const QString& group)
    {
        // Creates no site, so the employer has no seat until addSite or a post in the form makes
        // one. The contract flag is set to false here.
        return conn().scalar(QStringLiteral("insert into partner (nev, isz, telepules, cim, group_name, szerzodeses) "
                                            "values ($1, '6720', 'Szeged', 'Fő utca 1.', $2, false) returning partner_kod"),
                             {name, group}).toLongLong();
    }
    qint64 addSite(qint64 partner, const QString& name)
    {
        // The first site added for an employer gets the lowest key, and the tests count that one
        // as its seat.
        return conn().scalar(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, $2) returning telephely_kod"),
                             {partner, name}).toLongLong();
    }
    qint64 addEmployee(qint64 partner, qint64 site, const QString& name, const QVariant& statusz,
                       const QVariant& feosztaly = QVariant(), const QVariant& kilepdat = QVariant())
    {
        // A default QVariant is stored as null, so a test can leave out the class or the leaving
        // date, or pass an empty status on purpose.
        return conn().scalar(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly, "
                                            "datum_kilepdat) values ($1, $2, $3, $4, $5, $6) returning dolgozo_kod"),
                             {partner, site, name, statusz, feosztaly, kilepdat}).toLongLong();
    }
    QVariant value(const QString& sql, const QVector<QVariant>& params = {}) { return conn().scalar(sql, params); }

    template <class T> T* showForm(const QString& name)
    {
        // The registry gives the same form again for the same name, so a test can close it, call
        // this once more and keep using its old pointer.
        T* f = app.forms().form<T>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        if (!f)
            return nullptr;
        f->ensureCreated();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    qint64 adminGroup = 0, orvosGroup = 0;
};

} // namespace employertest
