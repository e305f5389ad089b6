/*
 * Runs the user form and the user group form against a test database and compares what they show
 * with what the tables hold. The tests act as a superuser, as a user manager without that right,
 * and with an empty user table, since the rights decide which edits are open and what a save may
 * store. logIn comes before showForm, so that the form opens for a known user. A question needs
 * its answer queued in script before the click that raises it. The group form is modal when opened
 * from the user form, so its steps then run inside otherModal.
 */
#include "client_fixture.h"

#include "core/coreforms.h"
#include "core/passwords.h"
#include "core/users.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

using clienttest::AdminPassword;

// Shown when Insert or Delete is pressed in the list while a row is still being edited.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");

class Users : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        admin = addUser(QStringLiteral("admin"), AdminPassword, {}, true);
        // The group name differs from the group given to new users, so a copy of the creator's
        // group would show. The 7 is looked for later to prove that the data module still stands
        // on this row.
        conn().exec(QStringLiteral("update zelvo_user set group_name = 'admin', partner_kod = 7, telephely_kod = 8 "
                                   "where user_kod = $1"), {admin});
        rendelo = conn().scalar(QStringLiteral("select user_gkod from zelvo_user where user_kod = $1"), {admin}).toLongLong();
        // A group without users, so it can be deleted until something refers to it.
        kozpont = addGroup(QStringLiteral("központ"));
        core::registerCoreForms(app);
    }
    void logIn(const QString& login)
    {
        // The login window is skipped. The name has to be set first, because the next call gets
        // nothing but the application to find the user by.
        app.settings.LoginName = login;
        ASSERT_TRUE(core::LocateLoggedInUser(app));
    }
    core::TFormUser* showForm()
    {
        auto* f = app.forms().form<core::TFormUser>(QStringLiteral("TFormUser"));
        f->ensureCreated();
        f->show();
        // Some tests check which control has the focus, and that needs an active window.
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    static void chooseGroup(core::TFormUser& f, const QString& name)
    {
        ui::DbLookupComboBox* combo = f.DBLookupComboBoxGroup;
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << qPrintable(name);
        combo->setCurrentIndex(i);
        // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit combo->activated(i);
    }
    static void type(QLineEdit* edit, const QString& text) { clienttest::typeInto(edit, text); }
    // Moves the form's own list to the user; edits and button clicks that follow act on that row.
    static bool locate(core::TFormUser& f, const QString& login)
    {
        return f.ZQueryUser.locate(QStringLiteral("felhasznalo"), login, db::LocateMode::Exact);
    }
    qint64 admin = 0, rendelo = 0, kozpont = 0;
};

TEST_F(Users, NewUserIsSavedWithItsGroupRightsAndHashedPassword)
{
    logIn(QStringLiteral("admin"));
    core::TFormUser* f = showForm();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Adminisztrátor - Felhasználók karbantartása"));
    EXPECT_FALSE(f->SpeedButtonPost->isEnabled());
    // The list never carries password hashes.
    EXPECT_EQ(f->ZQueryUser.findField(QStringLiteral("jelszo")), nullptr);

    f->SpeedButtonInsert->click();
    ASSERT_EQ(f->ZQueryUser.state(), db::State::Insert);
    EXPECT_TRUE(f->SpeedButtonPost->isEnabled());
    EXPECT_FALSE(f->SpeedButtonInsert->isEnabled());
    // The administrator already exists, so the new row gets no special rights.
    EXPECT_FALSE(f->FirstUser());
    // A right starts as a real false and not as null, hence the two checks.
    EXPECT_FALSE(f->ZQueryUser.fieldByName(QStringLiteral("u_partner")).asBool());
    EXPECT_FALSE(f->ZQueryUser.fieldByName(QStringLiteral("u_partner")).isNull());

    // A missing group is reported by its column name; then the password.
    type(f->DBEditNev, QStringLiteral("Kovács Júlia"));
    type(f->DBEditUser, QStringLiteral("julia"));
    script.clear();
    // Missing values are reported one at a time, the group before the password. The refused row
    // stays in insert, so the test goes on filling in the same one.
    f->SpeedButtonPost->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A(z) user_gkod nem maradhat üresen!")});
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    chooseGroup(*f, QStringLiteral("központ"));
    script.clear();
    f->SpeedButtonPost->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A(z) jelszo nem maradhat üresen!")});

    // The hash is not among the fields of the list, so the password has its own edit and is added
    // when the row is saved.
    type(f->EditPassword, QStringLiteral("Júlia-jelszava"));
    f->RightBoxes[1]->click();   // Dolgozó felvétele
    script.clear();
    f->SpeedButtonPost->click();
    EXPECT_TRUE(script.texts().isEmpty()) << qPrintable(script.texts().join(QLatin1Char('|')));
    EXPECT_FALSE(f->ZQueryUser.isEditing());
    // Emptied after the save; a password left here would be stored again with the next change.
    EXPECT_TRUE(f->EditPassword->text().isEmpty());

    // Reads from the table and not from the form, so it sees what was really saved.
    const auto julia = [this](const char* column) { return userColumn(QStringLiteral("julia"), column); };
    EXPECT_EQ(julia("nev").toString(), QStringLiteral("Kovács Júlia"));
    EXPECT_EQ(julia("group_name").toString(), QStringLiteral("központ")) << "the group chosen, not the creator's";
    EXPECT_EQ(julia("user_gkod").toLongLong(), kozpont);
    EXPECT_EQ(julia("datum").toDate(), QDate::currentDate());
    EXPECT_EQ(julia("c_userid").toString(), QStringLiteral("admin"));
    EXPECT_TRUE(julia("u_dolgozo").toBool());
    EXPECT_FALSE(julia("u_partner").toBool());
    EXPECT_FALSE(julia("superuser").toBool());
    EXPECT_FALSE(julia("login").toBool());
    const QString hash = julia("jelszo").toString();
    EXPECT_TRUE(core::IsPasswordHash(hash));
    EXPECT_TRUE(core::VerifyPassword(QStringLiteral("Júlia-jelszava"), hash));

    // Editing the name leaves the password alone; typing one replaces it.
    ASSERT_TRUE(locate(*f, QStringLiteral("julia")));
    type(f->DBEditNev, QStringLiteral("Kovács Júlia Anna"));
    f->SpeedButtonPost->click();
    EXPECT_EQ(julia("nev").toString(), QStringLiteral("Kovács Júlia Anna"));
    // An empty password edit means "keep the old one", so the stored hash must be the same to the
    // letter.
    EXPECT_EQ(julia("jelszo").toString(), hash);
    EXPECT_EQ(julia("m_userid").toString(), QStringLiteral("admin"));
    ASSERT_TRUE(locate(*f, QStringLiteral("julia")));
    type(f->EditPassword, QStringLiteral("új jelszó"));
    // The password edit is not tied to a field, so the form has to put the row into edit itself.
    // Otherwise the save button would stay disabled.
    EXPECT_TRUE(f->ZQueryUser.isEditing()) << "typing a password edits the row";
    f->SpeedButtonPost->click();
    EXPECT_TRUE(core::VerifyPassword(QStringLiteral("új jelszó"), julia("jelszo").toString()));
    // A correct password gives back the key of the user, so the new password also works for a
    // login.
    EXPECT_EQ(core::CheckLogin(app.dm()->ZConnection, QStringLiteral("julia"), QStringLiteral("új jelszó")),
              julia("user_kod").toLongLong());

    // The data module still stands on the logged-in user's row.
    EXPECT_EQ(app.dm()->ZQueryUser.fieldByName(QStringLiteral("felhasznalo")).asString(), QStringLiteral("admin"));
    // The form has its own query. Moving and saving there must not move the row from which the
    // data module reads the logged-in user; 7 is the value set in SetUp.
    EXPECT_EQ(app.dm()->ZQueryUser.fieldByName(QStringLiteral("partner_kod")).asInteger(), 7);
}

TEST_F(Users, SuperuserRowIsLockedForcedAndNeverDeleted)
{
    const qint64 b = addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_user")});
    logIn(QStringLiteral("admin"));
    core::TFormUser* f = showForm();

    // Ordinary users first, then superusers.
    f->ZQueryUser.first();
    // By name "admin" would come before "b", so finding "b" first shows that superusers are sorted
    // last.
    EXPECT_EQ(f->ZQueryUser.fieldByName(QStringLiteral("felhasznalo")).asString(), QStringLiteral("b"));
    for (ui::DbCheckBox* box : f->RightBoxes)
        EXPECT_TRUE(box->isEnabled());
    ASSERT_TRUE(locate(*f, QStringLiteral("admin")));
    // The rights of a superuser are not open to change, so the boxes are locked as soon as the
    // list stands on such a row.
    for (ui::DbCheckBox* box : f->RightBoxes)
        EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(f->DBEditUser->isEnabled());
    EXPECT_TRUE(f->DBEditNev->isEnabled()) << "a superuser edits another superuser's name";

    // Saving the administrator sets every right again, not its own options.
    conn().exec(QStringLiteral("update zelvo_user set u_backup = false, u_teszt = false, naptarki = false, "
                               "alairas_van = false where user_kod = $1"), {admin});
    // The update above went past the form, whose query still holds the old values; it has to read
    // them again.
    f->SpeedButton_Refresh->click();
    ASSERT_TRUE(locate(*f, QStringLiteral("admin")));
    // Any change will do here: it puts the row into edit, and the save then sets the rights.
    type(f->DBEditNev, QStringLiteral("Rendszergazda"));
    f->SpeedButtonPost->click();
    // u_backup and u_teszt were switched off just before, so finding them true shows that the save
    // set them again.
    for (const char* column : {"u_backup", "u_teszt", "u_partner", "u_feor", "u_alairas", "superuser"})
        EXPECT_TRUE(userColumn(QStringLiteral("admin"), column).toBool()) << column;
    // These columns are personal options and not rights. naptarki and alairas_van were set to
    // false above and must stay so.
    for (const char* column : {"naptarki", "alairas_van", "kelthely_van", "dolgozo_kilepett", "login"})
        EXPECT_FALSE(userColumn(QStringLiteral("admin"), column).toBool()) << column;

    // An ordinary row saved by a superuser stays ordinary.
    ASSERT_TRUE(locate(*f, QStringLiteral("b")));
    type(f->DBEditNev, QStringLiteral("Bé"));
    f->SpeedButtonPost->click();
    // The rights are forced by the kind of row that is saved, not by who saves it; otherwise "b"
    // would have become a superuser here.
    EXPECT_FALSE(userColumn(QStringLiteral("b"), "superuser").toBool());
    EXPECT_FALSE(userColumn(QStringLiteral("b"), "u_backup").toBool());

    // Deleting: asked first, then refused for the administrator.
    ASSERT_TRUE(locate(*f, QStringLiteral("admin")));
    script.clear();
    // Even after a Yes the delete is refused, so two texts are expected: the question and then the
    // refusal.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Végrehajtható a törlés?"), QStringLiteral("Az admint nem lehet törölni!")}));
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak!"));
    // userColumn gives an invalid value when there is no such row, so a valid key means that the
    // user still exists.
    EXPECT_TRUE(userColumn(QStringLiteral("admin"), "user_kod").isValid());
    // "No" keeps an ordinary user; "Yes" deletes it.
    ASSERT_TRUE(locate(*f, QStringLiteral("b")));
    script.answerNext(ui::Dialogs::No);
    f->SpeedButtonDelete->click();
    EXPECT_TRUE(userColumn(QStringLiteral("b"), "user_kod").isValid());
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_FALSE(userColumn(QStringLiteral("b"), "user_kod").isValid());
    Q_UNUSED(b);
}

TEST_F(Users, UserManagerWhoIsNotSuperuserCannotTouchTheAdministrator)
{
    // "b" may manage users through u_user but is not a superuser.
    addUser(QStringLiteral("b"), QStringLiteral("b-jelszo"), {QStringLiteral("u_user")});
    logIn(QStringLiteral("b"));
    core::TFormUser* f = showForm();
    // Kept to prove afterwards that the password was not replaced.
    const QString adminHash = userColumn(QStringLiteral("admin"), "jelszo").toString();
    ASSERT_TRUE(locate(*f, QStringLiteral("admin")));
    EXPECT_FALSE(f->DBEditNev->isEnabled());
    EXPECT_FALSE(f->EditPassword->isEnabled());
    EXPECT_FALSE(f->DBEditUser->isEnabled());

    // Even when the row is changed behind the locked edits, nothing is stored.
    f->ZQueryUser.edit();
    // Setting the field in code goes round the disabled edits, so this reaches the check made at
    // the save itself.
    f->ZQueryUser.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Betolakodó"));
    f->EditPassword->setText(QStringLiteral("átvett"));
    script.clear();
    f->SpeedButtonPost->click();
    // One message is required, but its wording is left open.
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_EQ(userColumn(QStringLiteral("admin"), "nev").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(userColumn(QStringLiteral("admin"), "jelszo").toString(), adminHash);
    // The refused save leaves the row in edit, so the change is dropped before the list moves on.
    f->ZQueryUser.cancel();

    // Own rows stay editable, and the group form is not offered.
    ASSERT_TRUE(locate(*f, QStringLiteral("b")));
    EXPECT_TRUE(f->EditPassword->isEnabled());
    // The same button opens the group form for a superuser; here no window may be recorded.
    f->SpeedButton13->click();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Users, FirstUserOfAnEmptyTableGetsEveryRight)
{
    conn().exec(QStringLiteral("delete from zelvo_user"));
    // No user has this name. logIn cannot be used, because it demands that the user is found.
    app.settings.LoginName = QStringLiteral("senki");
    core::TFormUser* f = showForm();
    ASSERT_TRUE(f->ZQueryUser.isEmpty());
    f->SpeedButtonInsert->click();
    // True while the first row is being entered and false again once it is saved, as the last
    // check shows.
    EXPECT_TRUE(f->FirstUser());
    type(f->DBEditNev, QStringLiteral("Első"));
    type(f->DBEditUser, QStringLiteral("elso"));
    type(f->EditPassword, QStringLiteral("első-jelszó"));
    chooseGroup(*f, QStringLiteral("központ"));
    f->SpeedButtonPost->click();
    // No box was ticked, so these rights come from being the first user.
    EXPECT_TRUE(userColumn(QStringLiteral("elso"), "superuser").toBool());
    EXPECT_TRUE(userColumn(QStringLiteral("elso"), "u_teszt").toBool());
    EXPECT_FALSE(f->FirstUser());
}

TEST_F(Users, EditGuardAndEscape)
{
    logIn(QStringLiteral("admin"));
    core::TFormUser* f = showForm();
    // Starts a new row, which brings the form into the state that the guard protects.
    f->SpeedButtonInsert->click();
    script.clear();
    // A disabled button ignores the click and gives no message. The two texts expected below
    // therefore come from the two keys, which reach the list without passing through a button.
    f->SpeedButtonInsert->click();   // disabled while editing: nothing happens
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    QTest::keyClick(f->DBGrid, Qt::Key_Delete);
    EXPECT_EQ(script.texts(), (QStringList{GuardText, GuardText}));
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak!"));
    // Escape in an edit drops the new row and goes to the list; again closes the form.
    QTest::keyClick(f->DBEditNev, Qt::Key_Escape);
    EXPECT_FALSE(f->ZQueryUser.isEditing());
    // The focus matters for the next step: the second Escape is sent to the list, where nothing is
    // left to discard, and so it closes the form.
    EXPECT_TRUE(f->DBGrid->hasFocus());
    QTest::keyClick(f->DBGrid, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Users, GroupsAreMadeByASuperuserAndKeptWhileInUse)
{
    logIn(QStringLiteral("admin"));
    core::TFormUser* f = showForm();
    // Fetched in advance so that the callback can reach its controls. The first check in the
    // callback confirms that the window opened is this same object.
    auto* groups = app.forms().form<core::TFormUser_Group>(QStringLiteral("TFormUser_Group"));
    // Runs while the click on the group button is still waiting for the modal form, so the whole
    // life of the groups is played through before that click returns.
    otherModal = [&](QDialog* d) -> int {
        EXPECT_EQ(d, groups);
        EXPECT_EQ(groups->windowTitle(), QStringLiteral("Felhasználói csoportok"));
        // A new group; an empty name is refused first.
        groups->SpeedButtonInsert->click();
        script.clear();
        groups->SpeedButtonPost->click();
        // The message gives the field a readable name, unlike the user form, which reports the
        // bare column user_gkod.
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A(z) Csoport név nem maradhat üresen!")});
        type(groups->DBEditUserGroup, QStringLiteral("labor"));
        groups->SpeedButtonPost->click();
        // After the save the list has to stand on the new group, because the renaming that follows
        // works on the current row.
        EXPECT_EQ(groups->ZQueryUser_Group.fieldByName(QStringLiteral("group_name")).asString(), QStringLiteral("labor"));
        // Renamed.
        QTest::keyClick(groups->DBGrid, Qt::Key_Return);
        type(groups->DBEditUserGroup, QStringLiteral("laboratórium"));
        groups->SpeedButtonPost->click();
        // A group with users stays; an unused one goes.
        groups->ZQueryUser_Group.locate(QStringLiteral("group_name"), QStringLiteral("rendelo"), db::LocateMode::Exact);
        script.clear();
        script.answerNext(ui::Dialogs::Yes);
        groups->SpeedButtonDelete->click();
        // The administrator belongs to "rendelo", so the Yes is followed by a refusal.
        EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Végrehajtható a törlés?"),
                                               QStringLiteral("Tartoznak még adatok a Csoporthoz!")}));
        groups->ZQueryUser_Group.locate(QStringLiteral("group_name"), QStringLiteral("központ"), db::LocateMode::Exact);
        // "központ" has no users in this test, so the same answer really deletes it.
        script.answerNext(ui::Dialogs::Yes);
        groups->SpeedButtonDelete->click();
        groups->setModalResult(ui::mrOk);
        return ui::mrOk;
    };
    // Returns only after the callback is done, so the tables can be checked right below.
    f->SpeedButton13->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("FormUser_Group")});
    // One count for each outcome: "laboratórium" was renamed and kept, "rendelo" was refused, and
    // "központ" is gone.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_group where group_name = 'laboratórium'")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_group where group_name = 'rendelo'")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_group where group_name = 'központ'")).toInt(), 0);
    EXPECT_FALSE(conn().scalar(QStringLiteral("select c_userid from zelvo_user_group where group_name = 'laboratórium'"))
                     .isValid()) << "groups are not stamped";
    // The users form's group choice knows the new group at once.
    EXPECT_GE(f->DBLookupComboBoxGroup->findText(QStringLiteral("laboratórium")), 0);
    // The choice has to drop the deleted group too, or a user could still be given a group that no
    // longer exists.
    EXPECT_LT(f->DBLookupComboBoxGroup->findText(QStringLiteral("központ")), 0);
}

TEST_F(Users, AnyRefusedGroupDeleteShowsTheGroupMessage)
{
    logIn(QStringLiteral("admin"));
    // A row of another table that refers to a group: the server refuses its delete.
    conn().executeScript(QStringLiteral("create table labor_minta (minta_gkod integer references zelvo_user_group);"));
    // The foreign key now protects "központ", although no user belongs to it.
    conn().exec(QStringLiteral("insert into labor_minta values ($1)"), {kozpont});
    auto* groups = app.forms().form<core::TFormUser_Group>(QStringLiteral("TFormUser_Group"));
    groups->ensureCreated();
    // Shown directly and not as a modal window, so the test works on it without a callback.
    groups->show();
    const struct {
        const char* group;
        const char* why;
    } cases[] = {{"rendelo", "users belong to it"}, {"központ", "another table refers to it"}};
    // The two groups are refused for different reasons, users in one case and a row of another
    // table in the other, and the user must read the same message for both.
    for (const auto& c : cases) {
        ASSERT_TRUE(groups->ZQueryUser_Group.locate(QStringLiteral("group_name"), QString::fromUtf8(c.group),
                                                    db::LocateMode::Exact));
        script.clear();
        // Queued anew for each group, since each delete asks its own question.
        script.answerNext(ui::Dialogs::Yes);
        groups->SpeedButtonDelete->click();
        EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Végrehajtható a törlés?"),
                                               QStringLiteral("Tartoznak még adatok a Csoporthoz!")}))
            << c.why;
        // The group must still be in the table, so the refusal is more than a message.
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_group where group_name = $1"),
                                {QString::fromUtf8(c.group)}).toInt(), 1) << c.why;
    }
    groups->close();
}

} // namespace
