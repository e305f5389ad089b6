/*
 * Tests logging in through the main window against a real database. Showing the window starts the
 * first login, which works through the attempts queued in logins, so users, stub forms and logins
 * have to be in place before start is called. Later logins go through ActionConnect. The outcome
 * is read from three sides: the settings and actions of the app, the messages and stub forms that
 * appeared, and the rows in the database. Where a test needs a second first login, it builds
 * another app on the same database.
 */
#include "client_fixture.h"

#include "core/passwords.h"
#include "platform/ui/action.h"

#include <QDate>
#include <QLabel>
#include <QTest>

namespace {

using clienttest::AdminPassword;

class Login : public clienttest::ClientTest {
protected:
    // Shows the main window with the given logins queued; the first showing logs in.
    std::unique_ptr<core::TFormFomenu> start()
    {
        // The login runs inside show, so by the time the window is returned the user is logged in
        // or the end of the program has been requested.
        auto main = std::make_unique<core::TFormFomenu>(app);
        main->show();
        return main;
    }
    // left is the number of attempts that remain after the failed one.
    QString failureText(int left)
    {
        return QStringLiteral("Hibás felhasználói név vagy jelszó! Még %1 próbálkozás lehet!").arg(left);
    }
};

TEST_F(Login, FirstStartOnAnEmptyDatabaseLogsInTheNewAdministrator)
{
    // The stub notes its opening in opened. It also gives the owner action a form to open, without
    // which the action would not be on.
    stub(QStringLiteral("TFormTulajdonos"));
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    auto main = start();

    // Everything below needs a finished login, so a failure stops here and prints the messages the
    // user would have seen.
    ASSERT_FALSE(app.terminateRequested()) << qPrintable(script.texts().join(QLatin1Char('|')));
    EXPECT_EQ(app.settings.LoginName, QStringLiteral("admin"));
    EXPECT_EQ(main->PanelUser->text(), QStringLiteral("admin"));
    EXPECT_EQ(main->PanelMsg->text(), QStringLiteral("localhost"));

    // The group and the administrator were made before the dialog.
    EXPECT_EQ(conn().scalar(QStringLiteral("select c_userid from zelvo_user_group where group_name = 'admin'")).toString(),
              QStringLiteral("superuser"));
    // Reads one column of the administrator's row from the database at each call.
    const auto admin = [this](const char* column) { return userColumn(QStringLiteral("admin"), column); };
    EXPECT_TRUE(admin("superuser").toBool());
    EXPECT_TRUE(admin("login").toBool());
    EXPECT_EQ(admin("nev").toString(), QStringLiteral("Admin"));
    EXPECT_EQ(admin("group_name").toString(), QStringLiteral("admin"));
    EXPECT_EQ(admin("datum").toDate(), QDate::currentDate());
    for (const char* right : {"u_partner", "u_dolgozo", "u_feor", "u_teaor", "u_rendelok", "u_tulajdonos", "u_import",
                              "u_zelvoimport", "u_backup"})
        EXPECT_TRUE(admin(right).toBool()) << right;
    // The one right in this test that the new administrator does not get.
    EXPECT_FALSE(admin("u_teszt").toBool());
    // The password is a salted slow hash, never the text itself.
    const QString stored = admin("jelszo").toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << qPrintable(stored);
    EXPECT_FALSE(stored.contains(AdminPassword));
    EXPECT_TRUE(core::VerifyPassword(AdminPassword, stored));

    // A superuser's first login stores the owner placeholder and opens the owner form.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from tulajdonos")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from tulajdonos")).toString(), QStringLiteral("-"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select naploszam from tulajdonos")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select naplodatum from tulajdonos")).toDate(), QDate::currentDate());
    EXPECT_EQ(opened, QStringList{QStringLiteral("TFormTulajdonos")});
    // Every right: the owner action (its form is there) is on.
    EXPECT_TRUE(main->ActionTulajdonos->isEnabled());
    EXPECT_TRUE(main->ActionConnect->isEnabled());
}

TEST_F(Login, OrdinaryUserDoesNotStoreTheOwnerPlaceholder)
{
    stub(QStringLiteral("TFormTulajdonos"));
    // The administrator exists already, so this start has none to make, and b is the ordinary user
    // who logs in.
    addUser(QStringLiteral("admin"), AdminPassword, {}, true);
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"));
    logins.push_back({{{QStringLiteral("b"), QStringLiteral("b-jelszo")}}});
    auto main = start();
    EXPECT_EQ(app.settings.LoginName, QStringLiteral("b"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from tulajdonos")).toInt(), 0);
    EXPECT_TRUE(opened.isEmpty());

    // A named owner row never opens the form, even for a superuser.
    conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Üzemorvosi Kft.')"));
    // The first app has already had its first login, so a fresh app with its own data module on
    // the same database goes through that step again.
    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    auto dm = std::make_unique<core::TDM>(second);
    dm->attach(database().params());
    // The app takes over the data module, so dm is empty afterwards. It has to be attached and
    // handed over before the main window is built and shown.
    second.setDataModule(std::move(dm));
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    core::TFormFomenu other(second);
    other.show();
    EXPECT_EQ(second.settings.LoginName, QStringLiteral("admin"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Login, ThreeFailedAttemptsEndTheProgram)
{
    addUser(QStringLiteral("admin"), AdminPassword, {}, true);
    // Three of the five attempts count: the wrong password leaves 2, the upper-case name leaves 1,
    // and the unknown name uses up the last. The two with an empty field cost nothing.
    logins.push_back({{{QStringLiteral("admin"), QStringLiteral("rossz")},
                       {QString(), QStringLiteral("rossz")},             // empty name: no attempt used
                       {QStringLiteral("admin"), QString()},             // empty password: no attempt used
                       {QStringLiteral("ADMIN"), AdminPassword},         // the name is compared exactly
                       {QStringLiteral("senki"), QStringLiteral("x")}}});
    auto main = start();

    EXPECT_TRUE(app.terminateRequested());
    // Two messages for three failures: the last one ends the program without announcing zero
    // attempts left.
    EXPECT_EQ(script.texts(), (QStringList{failureText(2), failureText(1)}));
    EXPECT_TRUE(app.settings.LoginName.isEmpty());
    EXPECT_FALSE(userColumn(QStringLiteral("admin"), "login").toBool());
    EXPECT_FALSE(main->ActionTulajdonos->isEnabled());
    // The program ended without its shutdown: no backup question.
    main.reset();
    EXPECT_FALSE(script.texts().contains(QStringLiteral("Legyen biztonsági mentés?")));
}

TEST_F(Login, EscapeEndsTheFirstLoginButKeepsTheUserAtARelogin)
{
    addUser(QStringLiteral("admin"), AdminPassword, {}, true);
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_partner")});
    stub(QStringLiteral("TFormPartner"));
    stub(QStringLiteral("TFormTulajdonos"));
    conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Üzemorvosi Kft.')"));

    {
        // No attempts, and true for pressing Escape. At a first login there is no user to fall
        // back on, so the program ends.
        logins.push_back({{}, true});
        auto main = start();
        EXPECT_TRUE(app.terminateRequested());
        EXPECT_TRUE(app.settings.LoginName.isEmpty());
    }

    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    auto dm = std::make_unique<core::TDM>(second);
    dm->attach(database().params());
    second.setDataModule(std::move(dm));
    // The stubs above were registered with the first app. Each app has its own registry, so the
    // partner form is added here again, or ActionPartner would stay off.
    second.forms().addForm(QStringLiteral("TFormPartner"), [] { return std::make_unique<clienttest::StubForm>(QStringLiteral("TFormPartner")); });
    logins.push_back({{{QStringLiteral("b"), QStringLiteral("b-jelszo")}}});
    core::TFormFomenu main(second);
    main.show();
    ASSERT_EQ(second.settings.LoginName, QStringLiteral("b"));
    // Needs both the right u_partner and the registered form, and is the action by which the steps
    // below see the rights come and go.
    ASSERT_TRUE(main.ActionPartner->isEnabled());

    // Escape at a re-login: same user, same rights.
    logins.push_back({{}, true});
    main.ActionConnect->execute();
    EXPECT_FALSE(second.terminateRequested());
    // Tells this login from the first one, and so decides whether Escape ends the program or keeps
    // the user.
    EXPECT_TRUE(second.settings.Relogin);
    EXPECT_EQ(second.settings.LoginName, QStringLiteral("b"));
    EXPECT_TRUE(main.ActionPartner->isEnabled());
    EXPECT_TRUE(userColumn(QStringLiteral("b"), "login").toBool());
    // The dialog offers the last name again.
    EXPECT_EQ(main.FormConnect()->EditUser->text(), QStringLiteral("b"));

    // A failed attempt switches the rights off until the next good login.
    logins.push_back({{{QStringLiteral("b"), QStringLiteral("rossz")}}, true});
    main.ActionConnect->execute();
    EXPECT_FALSE(second.terminateRequested());
    EXPECT_EQ(second.settings.LoginName, QStringLiteral("b"));
    EXPECT_FALSE(main.ActionPartner->isEnabled());
}

TEST_F(Login, ReloginSwitchesTheLoginFlagsAndTheRights)
{
    addUser(QStringLiteral("admin"), AdminPassword, {}, true);
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_partner")});
    // With a named owner the administrator's login does not open the owner form, for which this
    // test has no stub.
    conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Üzemorvosi Kft.')"));
    stub(QStringLiteral("TFormPartner"));
    stub(QStringLiteral("TFormBackup"));
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    auto main = start();
    ASSERT_EQ(app.settings.LoginName, QStringLiteral("admin"));
    // The administrator was added without a list of rights; being superuser is enough for the
    // backup action.
    EXPECT_TRUE(main->ActionAdmin_Backup->isEnabled());

    logins.push_back({{{QStringLiteral("b"), QStringLiteral("b-jelszo")}}});
    main->ActionConnect->execute();
    EXPECT_EQ(app.settings.LoginName, QStringLiteral("b"));
    EXPECT_EQ(main->PanelUser->text(), QStringLiteral("b"));
    // The flag moves with the user: it is cleared for the one leaving and set for the one coming
    // in.
    EXPECT_FALSE(userColumn(QStringLiteral("admin"), "login").toBool());
    EXPECT_TRUE(userColumn(QStringLiteral("b"), "login").toBool());
    EXPECT_TRUE(main->ActionPartner->isEnabled());
    EXPECT_FALSE(main->ActionAdmin_Backup->isEnabled());
    // The data module's user row is the new user's: the stamps name b.
    EXPECT_EQ(app.dm()->ZQueryUser.fieldByName(QStringLiteral("felhasznalo")).asString(), QStringLiteral("b"));
    // b's own row was last written under b's name, so the stamp already used the new user.
    EXPECT_EQ(userColumn(QStringLiteral("b"), "m_userid").toString(), QStringLiteral("b"));
}

TEST_F(Login, DefaultAdministratorIsMadeAgainAndNeedsTheInstallationPassword)
{
    // Another superuser exists but "admin" was deleted: it comes back.
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {}, true);
    conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Üzemorvosi Kft.')"));
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    {
        // The block ends the first main window before a second app works on the same database.
        auto main = start();
        EXPECT_EQ(app.settings.LoginName, QStringLiteral("admin"));
    }
    // Compares in lower case, so a second administrator spelled with other capitals would be
    // counted too.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user where lower(felhasznalo) = 'admin'")).toInt(), 1);

    // Without the installation's password no administrator can be made.
    conn().exec(QStringLiteral("delete from zelvo_user where felhasznalo = 'admin'"));
    // Replaces the ini file with one that has no administrator password. The second app uses the
    // same program path and so reads this one.
    writeIni(QStringLiteral("[Network]\nHost=localhost\n"));
    core::App second;
    second.settings.ExePath = app.settings.ExePath;
    auto dm = std::make_unique<core::TDM>(second);
    dm->attach(database().params());
    second.setDataModule(std::move(dm));
    // Forgets the first start, so the texts and the modal count below belong to the second app
    // alone.
    script.clear();
    core::TFormFomenu main(second);
    main.show();
    EXPECT_TRUE(second.terminateRequested());
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("Nem sikerült létrehozni az alap felhasználót! A program futása megszakad!")});
    EXPECT_EQ(script.modalCount(), 0) << "no login dialog after the failure";
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user where felhasznalo = 'admin'")).toInt(), 0);
}

TEST_F(Login, PasswordsAreStoredAsHashesOnly)
{
    addUser(QStringLiteral("admin"), AdminPassword, {}, true);
    // Gives the key of the new row, which is also what CheckLogin returns for a good login; 0
    // means refused.
    const qint64 c = addUser(QStringLiteral("c"), QStringLiteral("x"));
    // A row from before hashing (or typed into the table by hand) still logs
    // in once, and is then hashed.
    conn().exec(QStringLiteral("update zelvo_user set jelszo = 'régi-titok' where user_kod = $1"), {c});
    db::Connection& client = app.dm()->ZConnection;
    // The wrong text comes first, while the row still holds plain text, and must be refused there
    // as well.
    EXPECT_EQ(core::CheckLogin(client, QStringLiteral("c"), QStringLiteral("régi-titok2")), 0);
    // This good login has a side effect: it replaces the plain text in the row with a hash, which
    // is read back below.
    EXPECT_EQ(core::CheckLogin(client, QStringLiteral("c"), QStringLiteral("régi-titok")), c);
    const QString stored = userColumn(QStringLiteral("c"), "jelszo").toString();
    EXPECT_TRUE(core::IsPasswordHash(stored));
    // The same password again, now compared with the hash and no longer with the plain text.
    EXPECT_EQ(core::CheckLogin(client, QStringLiteral("c"), QStringLiteral("régi-titok")), c);
    EXPECT_EQ(userColumn(QStringLiteral("c"), "jelszo").toString(), stored) << "a good hash is kept";

    // Two hashes of one password differ (salted); an empty stored value never matches.
    EXPECT_NE(core::HashPassword(QStringLiteral("a")), core::HashPassword(QStringLiteral("a")));
    EXPECT_FALSE(core::VerifyPassword(QString(), QString()));
    // A value that is a hash already passes through unchanged, so storing it again does not hash
    // the hash; plain text is hashed.
    EXPECT_EQ(core::PasswordForStorage(stored), stored);
    EXPECT_TRUE(core::IsPasswordHash(core::PasswordForStorage(QStringLiteral("importált"))));

    // The users dataset of the client never holds a password column.
    app.dm()->ZQueryUser.open();
    // findField gives null for an unknown column, so this shows that the open dataset has no such
    // field.
    EXPECT_EQ(app.dm()->ZQueryUser.findField(QStringLiteral("jelszo")), nullptr);
}

} // namespace
