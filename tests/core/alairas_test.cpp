/*
 * Drives the signatory form against a real database table, both as a picker that returns a chosen
 * row and as an editable catalogue. Each test starts from the same three rows, logged in as a user
 * without the u_alairas right, and calls the form's handlers directly or sends it keys. Results
 * are read from the form's fields, from its query's current row, or by separate SQL that shows
 * what was really stored. Dialog answers are queued in the script before the call that asks for
 * them.
 */
#include "client_fixture.h"

#include "core/alairas.h"
#include "core/coreforms.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QLineEdit>
#include <QTest>

namespace {

using clienttest::ClientTest;

class AlairasTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        // The row counts expected below, 3 before a delete and 2 after it, rely on the table being
        // empty here.
        conn().exec(QStringLiteral("truncate alairas restart identity"));
        addUser(QStringLiteral("orvos"), QStringLiteral("jelszo"));
        addUser(QStringLiteral("adminisztrator"), QStringLiteral("jelszo"), {QStringLiteral("u_alairas")});
        // The names are not inserted in the order the form lists them: Nagy goes in first, yet the
        // picker test expects Kovács on the first row. The lower-case "dr. kis anna" lets the find
        // test tell whether case counts.
        for (const auto& [name, number] : {std::pair{"Dr. Nagy Éva", "12345"}, std::pair{"Dr. Kovács Péter", "67890"},
                                           std::pair{"dr. kis anna", "11111"}})
            conn().exec(QStringLiteral("insert into alairas (nev, beosztas) values ($1, $2)"),
                        {QString::fromUtf8(name), QLatin1String(number)});
        app.settings.LimitNum = 50;
        // Tests begin without the editing right; the one that needs it logs in again as
        // "adminisztrator".
        loginAs(QStringLiteral("orvos"));
        core::registerCoreForms(app);
        form = app.forms().form<core::TFormAlairas>(QStringLiteral("TFormAlairas"));
        ASSERT_NE(form, nullptr);
        form->ensureCreated();
    }
    void loginAs(const QString& login)
    {
        app.settings.LoginName = login;
        ASSERT_TRUE(core::LocateLoggedInUser(app));
    }

    core::TFormAlairas* form = nullptr;
};

TEST_F(AlairasTest, PickerGivesTheChosenSignatory)
{
    form->PickerMode = true;
    form->show();
    EXPECT_TRUE(form->PanelSelect->isVisible());
    EXPECT_FALSE(form->PanelAlap->isVisible());
    EXPECT_FALSE(form->DBNavPanel->isVisible());
    // Listed by name, from the first row.
    EXPECT_EQ(form->ZQueryAlairas.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Dr. Kovács Péter"));
    // Moves off the first row, so that the values returned must come from the current row and not
    // from the top of the list.
    ASSERT_TRUE(form->ZQueryAlairas.locate(QStringLiteral("nev"), QStringLiteral("Dr. Nagy Éva"), db::LocateMode::Exact));
    form->SpeedButtonSelectedClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Cancelled);
    EXPECT_EQ(form->SelectedNev, QStringLiteral("Dr. Nagy Éva"));
    EXPECT_EQ(form->SelectedBeosztas, QStringLiteral("12345"));

    // The earlier choice left Cancelled false. Showing the form must set it back to true, so that
    // closing without a choice is not taken for a selection.
    form->show();
    EXPECT_TRUE(form->Cancelled);
    form->SpeedButtonSelectCloseClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Cancelled);
}

TEST_F(AlairasTest, EditingPanelsNeedTheRight)
{
    form->PickerMode = true;
    form->show();
    // Without the right the call is harmless: the panel stays hidden and no message is expected.
    form->SpeedButtonUpRollClick();
    EXPECT_FALSE(form->PanelAlap->isVisible());
    form->close();

    // The user changes while the form is closed, and the same form object must follow the new
    // user's right when it is shown again.
    loginAs(QStringLiteral("adminisztrator"));
    form->show();
    form->SpeedButtonUpRollClick();
    EXPECT_TRUE(form->PanelAlap->isVisible());
    EXPECT_TRUE(form->DBNavPanel->isVisible());
    EXPECT_TRUE(form->SpeedButtonDownroll->isVisible());
    form->SpeedButtonDownrollClick();
    EXPECT_FALSE(form->PanelAlap->isVisible());
    form->close();

    // As a catalogue the editing panels show and the selection bar does not.
    form->PickerMode = false;
    form->show();
    EXPECT_FALSE(form->PanelSelect->isVisible());
    EXPECT_TRUE(form->PanelAlap->isVisible());
    form->close();
}

TEST_F(AlairasTest, InsertPostAndFind)
{
    form->show();
    form->InsertRecord();
    clienttest::typeInto(form->DBEditNev, QStringLiteral("Dr. Szabó Ottó"));
    clienttest::typeInto(form->DBEditBeosztas, QStringLiteral("55555"));
    form->PostRecord();
    // Asks the database itself, so a value that only sits in the form's edit buffer would not
    // pass.
    EXPECT_EQ(conn().scalar(QStringLiteral("select beosztas from alairas where nev = 'Dr. Szabó Ottó'")).toString(),
              QStringLiteral("55555"));

    // The quick find takes the typed text as it is.
    form->EditFind->setText(QStringLiteral("dr. k"));
    // Setting the text is enough to move the row. If case were ignored, "dr. k" would also fit
    // "Dr. Kovács Péter", which stands first in the list.
    EXPECT_EQ(form->ZQueryAlairas.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("dr. kis anna"));
    form->EditFind->setText(QStringLiteral("Dr. N"));
    EXPECT_EQ(form->ZQueryAlairas.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Dr. Nagy Éva"));
    form->close();
}

TEST_F(AlairasTest, FailedDeleteIsShown)
{
    // The trigger makes the server refuse each delete, which forces the error path after the user
    // has said yes.
    conn().executeScript(QStringLiteral(
        "create function alairas_no_delete() returns trigger language plpgsql as $$ "
        "begin raise exception 'nem törölhető'; end $$;"
        "create trigger alairas_no_delete before delete on alairas for each row execute function alairas_no_delete();"));
    form->show();
    script.answerNext(ui::Dialogs::Yes);
    form->DeleteRecord();
    // Two texts in this order: the question answered by the queued Yes, then the error message.
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("Végrehajtható a törlés?"),
                                           QStringLiteral("A törlés nem hajtható végre!")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from alairas")).toInt(), 3);
    form->close();
    // The trigger goes first because PostgreSQL will not drop a function that a trigger still
    // uses. With both gone, the same steps delete one row and leave 2 of 3.
    conn().executeScript(QStringLiteral("drop trigger alairas_no_delete on alairas; drop function alairas_no_delete();"));

    form->show();
    script.answerNext(ui::Dialogs::Yes);
    form->DeleteRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from alairas")).toInt(), 2);
    form->close();
}

TEST_F(AlairasTest, EscapeGoesToTheGridThenCloses)
{
    form->show();
    // Keyboard focus is only reported inside the active window, so the hasFocus check below
    // depends on this.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->ZQueryAlairas.locate(QStringLiteral("nev"), QStringLiteral("Dr. Nagy Éva"), db::LocateMode::Exact));
    form->EditRecord();
    clienttest::typeInto(form->DBEditNev, QStringLiteral("Dr. Nagy Éva Mária"));
    QTest::keyClick(form->DBEditNev, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ZQueryAlairas.isEditing());   // the change is not thrown away
    EXPECT_TRUE(form->DBGrid->hasFocus());
    // Posting after the first Escape proves that the typed name survived it. It also ends the
    // edit, so the second Escape, sent to the grid, closes a form with nothing pending.
    form->PostRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from alairas where nev = 'Dr. Nagy Éva Mária'")).toInt(), 1);
    QTest::keyClick(form->DBGrid, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
