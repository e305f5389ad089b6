/*
 * Works the owner form as a user would, then reads the tulajdonos table directly to see what was
 * saved. Opening the form runs the otherModal callback in place of the user, so a test sets the
 * callback first, opens the form and checks the table once that call has returned. The callback
 * types, saves and closes the form itself. The cases cover the prompt at the first superuser
 * login, discarded changes, input masks, an empty table and masked fields that were emptied.
 */
#include "client_fixture.h"

#include "core/coreforms.h"
#include "core/tulajdonos.h"
#include "platform/ui/action.h"
#include "platform/ui/db_controls.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

using clienttest::AdminPassword;

class Owner : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        addUser(QStringLiteral("admin"), AdminPassword, {}, true);
        core::registerCoreForms(app);
    }
    core::TFormTulajdonos* ownerForm() { return app.forms().form<core::TFormTulajdonos>(QStringLiteral("TFormTulajdonos")); }
    static void type(QLineEdit* edit, const QString& text) { clienttest::typeInto(edit, text); }
    QVariant owner(const char* column)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text; the callers
        // pass literals. The lowest key picks the same row on each call.
        return conn().scalar(QStringLiteral("select %1 from tulajdonos order by tulajdonos_kod limit 1").arg(QLatin1String(column)));
    }
};

TEST_F(Owner, PlaceholderIsNamedAtTheFirstSuperuserLoginAndStopsTheAutoOpening)
{
    int shown = 0;
    // Other dialogs get 0 and are not counted. The callback stays set for the second login below,
    // where it would count the form again if it opened.
    otherModal = [&](QDialog* d) -> int {
        auto* f = qobject_cast<core::TFormTulajdonos*>(d);
        if (!f)
            return 0;
        ++shown;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Tulajdonos"));
        EXPECT_EQ(f->DBEditNev->text(), QStringLiteral("-"));
        EXPECT_EQ(f->PageControl->currentIndex(), 0);
        // Nothing is edited yet, so there is nothing to save; the first typed text enables the
        // button.
        EXPECT_FALSE(f->SpeedButtonPost->isEnabled());
        type(f->DBEditNev, QStringLiteral("Üzemorvosi Szolgálat Kft."));
        EXPECT_TRUE(f->SpeedButtonPost->isEnabled());
        auto* isz = f->findChild<ui::DbEdit*>(QStringLiteral("DBEdit_isz"));
        // Only the postal code is typed. The town checked later, Győr for 9021, has to come from
        // the form.
        type(isz, QStringLiteral("9021"));
        f->PageControl->setCurrentIndex(1);
        type(f->findChild<ui::DbEdit*>(QStringLiteral("DBEdit_alk_o_fo")), QStringLiteral("3"));
        // F2 saves from the second page, which shows that the key works away from the page with
        // the name.
        QTest::keyClick(f->findChild<ui::DbEdit*>(QStringLiteral("DBEdit_alk_o_fo")), Qt::Key_F2);
        EXPECT_EQ(f->PageControl->currentIndex(), 0) << "the post shows the first page";
        EXPECT_FALSE(f->SpeedButtonPost->isEnabled());
        // The save is done and the form is still open, so this click just closes it.
        f->SpeedButtonCancel->click();
        return d->result();
    };
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    {
        // The inner block destroys the first main window before a second application is set up on
        // the same database.
        core::TFormFomenu main(app);
        main.show();
        ASSERT_EQ(app.settings.LoginName, QStringLiteral("admin"));
    }
    EXPECT_EQ(shown, 1) << "first login";
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from tulajdonos")).toInt(), 1);
    EXPECT_EQ(owner("nev").toString(), QStringLiteral("Üzemorvosi Szolgálat Kft."));
    EXPECT_EQ(owner("telepules").toString(), QStringLiteral("Győr")) << "the postal code fills the town";
    EXPECT_EQ(owner("alk_o_fo").toString(), QStringLiteral("3"));
    EXPECT_EQ(owner("naploszam").toInt(), 1);
    EXPECT_EQ(owner("m_userid").toString(), QStringLiteral("admin"));
    // Every form reads the new name through the data module.
    EXPECT_EQ(app.dm()->ZQueryTulajdonos.fieldByName(QStringLiteral("nev")).asString(),
              QStringLiteral("Üzemorvosi Szolgálat Kft."));

    // The next superuser login leaves the named owner alone.
    core::App second;
    // Stands for a restart of the program: the same folder and database, but a new App with its
    // own data module, so nothing is carried over in memory.
    second.settings.ExePath = app.settings.ExePath;
    auto dm = std::make_unique<core::TDM>(second);
    dm->attach(database().params());
    second.setDataModule(std::move(dm));
    core::registerCoreForms(second);
    logins.push_back({{{QStringLiteral("admin"), AdminPassword}}});
    core::TFormFomenu main(second);
    main.show();
    EXPECT_EQ(second.settings.LoginName, QStringLiteral("admin"));
    EXPECT_EQ(shown, 1) << "second login";
    EXPECT_TRUE(main.ActionTulajdonos->isEnabled());
    EXPECT_TRUE(main.ActionUsers->isEnabled());
}

TEST_F(Owner, EscapeDiscardsTheChange)
{
    conn().exec(QStringLiteral("insert into tulajdonos (nev, telefon) values ('Rendelő', '(30)123-45-67')"));
    // The login window is skipped; the name is set directly.
    app.settings.LoginName = QStringLiteral("admin");
    core::TFormTulajdonos* f = ownerForm();
    otherModal = [&](QDialog*) -> int {
        type(f->DBEditNev, QStringLiteral("Más név"));
        // One Escape has to do three things, checked after open returns: drop the typed name,
        // close the form and close its query.
        QTest::keyClick(f->DBEditNev, Qt::Key_Escape);
        return f->result();
    };
    app.forms().open(QStringLiteral("TFormTulajdonos"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->ZQueryTulajdonos.isActive());
    EXPECT_EQ(owner("nev").toString(), QStringLiteral("Rendelő"));
}

TEST_F(Owner, PhoneMaskFollowsTheSettingAndTheTaxNumberAlwaysHasOne)
{
    conn().exec(QStringLiteral("insert into tulajdonos (nev) values ('Rendelő')"));
    app.settings.LoginName = QStringLiteral("admin");
    const struct {
        const char* phoneSetting;
        const char* typed;
        // With setting 0 the digits fall into the mask: 30 and 1234567 become (30)123-45-67, and
        // the x is not stored. With setting 1 the number is stored exactly as typed.
        const char* stored;
    } cases[] = {{"0", "30x1234567", "(30)123-45-67"}, {"1", "+36 30 123 4567", "+36 30 123 4567"}};
    for (const auto& c : cases) {
        // Set before the form opens, since the mask follows it. The second pass starts from the
        // row saved by the first, so its number has to replace (30)123-45-67.
        app.settings.Phone = QLatin1String(c.phoneSetting);
        core::TFormTulajdonos* f = ownerForm();
        otherModal = [&](QDialog*) -> int {
            // A masked edit fills its places from the cursor on, so typing starts at the first
            // one.
            f->DBEditTelefon->setCursorPosition(0);
            type(f->DBEditTelefon, QString::fromUtf8(c.typed));
            // The tax number keeps its mask under both settings: 12345678, 1 and 23 are joined by
            // hyphens.
            type(f->DBEditAdoszam, QStringLiteral("12345678x123"));
            f->SpeedButtonPost->click();
            f->SpeedButtonCancel->click();
            return f->result();
        };
        app.forms().open(QStringLiteral("TFormTulajdonos"));
        EXPECT_EQ(owner("telefon").toString(), QString::fromUtf8(c.stored)) << c.phoneSetting;
        EXPECT_EQ(owner("adoszam").toString(), QStringLiteral("12345678-1-23")) << c.phoneSetting;
    }
}

TEST_F(Owner, EmptyOwnerTableStartsANewRow)
{
    app.settings.LoginName = QStringLiteral("admin");
    core::TFormTulajdonos* f = ownerForm();
    otherModal = [&](QDialog*) -> int {
        // With no row to edit the form begins an insert by itself; no button is pressed for it.
        EXPECT_EQ(f->ZQueryTulajdonos.state(), db::State::Insert);
        type(f->DBEditNev, QStringLiteral("Új Rendelő"));
        QTest::keyClick(f->DBEditNev, Qt::Key_F2);
        f->SpeedButtonCancel->click();
        return f->result();
    };
    app.forms().open(QStringLiteral("TFormTulajdonos"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from tulajdonos")).toInt(), 1);
    EXPECT_EQ(owner("nev").toString(), QStringLiteral("Új Rendelő"));
    EXPECT_EQ(owner("c_userid").toString(), QStringLiteral("admin"));
}

TEST_F(Owner, MaskedEditsLeftWithoutDigitsStoreNull)
{
    // The three columns start filled, so a null found at the end can come only from this save.
    conn().exec(QStringLiteral("insert into tulajdonos (nev, telefon, fax, adoszam) "
                               "values ('Rendelő', '(30)123-45-67', '(1)234-56-78', '12345678-1-23')"));
    app.settings.LoginName = QStringLiteral("admin");
    // Setting 0 gives the phone edit its mask, without which the check for remaining separators
    // would fail.
    app.settings.Phone = QStringLiteral("0");
    core::TFormTulajdonos* f = ownerForm();
    otherModal = [&](QDialog*) -> int {
        // Every digit taken out, as a user empties a field: only the separators stay in the edit.
        for (QLineEdit* e : {static_cast<QLineEdit*>(f->DBEditTelefon), static_cast<QLineEdit*>(f->DBEditFax),
                             static_cast<QLineEdit*>(f->DBEditAdoszam)}) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            // The text is therefore no sign of an empty field. The save has to look for digits, or
            // the bare separators would be stored instead of null.
            EXPECT_FALSE(e->text().isEmpty()) << "the mask keeps its separators in the edit";
        }
        f->SpeedButtonPost->click();
        f->SpeedButtonCancel->click();
        return f->result();
    };
    app.forms().open(QStringLiteral("TFormTulajdonos"));
    for (const char* column : {"telefon", "fax", "adoszam"})
        EXPECT_TRUE(owner(column).isNull()) << column << ": " << owner(column).toString().toStdString();
    // The name shows that the row is still there and that the nulls were read from it, not from an
    // empty result.
    EXPECT_EQ(owner("nev").toString(), QStringLiteral("Rendelő"));
}

} // namespace
