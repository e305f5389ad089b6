#pragma once
// A client with its data module over the suite's database, a logged-in user
// whose current employer and site are set, the patients' pseudo-employer,
// and the employee form made through the form registry.
#include "basedata/basedata.h"
#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozok.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "support/test_database.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace employeetest {

// A stand-in for a form of another subsystem: it records its showings and
// the properties the caller set, and plays the user while it is shown.
class StandIn : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(int SelectResult MEMBER SelectResult)
    Q_PROPERTY(QString SelectedText MEMBER SelectedText)
    Q_PROPERTY(QString SelectedKod MEMBER SelectedKod)
public:
    explicit StandIn(const QString& name) { setObjectName(name); }
    bool PickerMode = false;
    int SelectResult = 1;
    QString SelectedText;
    QString SelectedKod;
    int shown = 0;
    bool pickerModeSeen = false;
    // Runs last in onShow, so what it sets overrides the values reset there; a test uses it to
    // choose a result and fill the selected text.
    std::function<void(StandIn&)> whileShown;

protected:
    void onShow() override
    {
        ++shown;
        // Copied at the moment of showing, so a test can still see the mode after the caller has
        // switched the property back.
        pickerModeSeen = PickerMode;
        // Reset before the callback runs, so a result left from an earlier showing does not count
        // as the answer to this one.
        SelectResult = 1;
        if (whileShown)
            whileShown(*this);
    }
};

class EmployeeTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so the base set-up can fail and
        // still return here; without this check the script would run on a missing connection.
        if (HasFatalFailure())
            return;
        // Restarting the identities makes the literal keys below valid: Gépgyár is partner 1 with
        // sites 1 and 3, Malom is partner 2 with site 2. Changing the order of these rows changes
        // the keys the tests use. The 999999999 rows name their key themselves and take none from
        // the sequence.
        conn().executeScript(QStringLiteral(
            "truncate dolgozo_alap, dolgozo_feor, dolgozo, telephely, partner, tulajdonos, fixdata_feor, "
            "fixdata_helyseg, zelvo_user, zelvo_user_group restart identity cascade;"
            "insert into zelvo_user_group (group_name) values ('rendelo');"
            "insert into partner (nev) values ('Gépgyár Zrt.'), ('Malom Kft.');"
            "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely'), (2, 'Malom székhely'),"
            "  (1, 'Gépgyár raktár');"
            "insert into partner (partner_kod, nev) values (999999999, 'Páciensek');"
            "insert into telephely (telephely_kod, telephely_pkod, nev) values (999999999, 999999999, 'Páciensek');"
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)"
            "  select user_group_kod, 'Teszt', 'x', 'Teszt Elek', 'rendelo', 1, 1 from zelvo_user_group;"
            "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');"
            "insert into fixdata_feor (szam, szoveg) values ('8', 'Gépkezelők'), ('82', 'Gépkezelők csoportja'),"
            "  ('821', 'Összeszerelők'), ('8211', 'Fémtermék-összeszerelő'), ('8212', 'Gépösszeszerelő'),"
            "  ('2211', 'Általános orvos');"
            "insert into fixdata_helyseg (isz, telepules) values ('1011', 'Budapest'), ('6720', 'Szeged'),"
            "  ('7621', 'Pécs'), ('2400', 'Dunaújváros'), ('2800', 'Tatabánya');"));
        // The row stores the login as 'Teszt', so the session runs with a name that differs from
        // it in case.
        app.settings.LoginName = QStringLiteral("teszt");
        app.settings.LimitNum = 50;
        app.settings.LimitOff = false;
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database().params());
        app.setDataModule(std::move(dm));
        basedata::registerForms(app);
        // The callback is looked up when a dialog opens, not here, so a test may set or replace it
        // at any time. With none set the dialog is answered with 0, but its name is still
        // recorded.
        script.onModal([this](QDialog* d) {
            opened << d->objectName();
            return otherModal ? otherModal(d) : 0;
        });
    }

    // An employee of employer 1, site 1 unless told otherwise.
    qint64 addEmployee(const QString& name, const QString& taj = QString(), const QString& status = QStringLiteral("Munkában"),
                       qint64 partner = 1, qint64 site = 1, const QString& birthName = QString())
    {
        // Empty TAJ, status and birth name become null through nullif, so leaving an argument out
        // stores a missing value and not an empty text.
        return conn()
            .scalar(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, statusz, feosztaly, okmany, "
                                   "leanykorinev) values ($1, $2, $3, nullif($4, ''), nullif($5, ''), 'A', "
                                   "'TAJ szám (xxx-xxx-xxx)', nullif($6, '')) returning dolgozo_kod"),
                    {partner, site, name, taj, status, birthName})
            .toLongLong();
    }

    // The employee form, shown (not modally) and active.
    basedata::TFormDolgozok* showEmployees()
    {
        auto* form = app.forms().form<basedata::TFormDolgozok>(QStringLiteral("TFormDolgozok"));
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form);
        // A window that does not become active is reported, yet the form is still returned, so the
        // test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    basedata::TFormDolgozo_Alapstatusz* showBaseStatus()
    {
        auto* form = app.forms().form<basedata::TFormDolgozo_Alapstatusz>(QStringLiteral("TFormDolgozo_Alapstatusz"));
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    StandIn* standIn(const QString& name)
    {
        auto form = std::make_unique<StandIn>(name);
        StandIn* raw = form.get();
        // A std::function must be copyable and a unique_ptr is not, so the form waits in a shared
        // holder. The factory can hand it over once; a second call would get an empty pointer.
        auto holder = std::make_shared<std::unique_ptr<StandIn>>(std::move(form));
        app.forms().addForm(name, [holder]() -> std::unique_ptr<QDialog> { return std::move(*holder); });
        app.forms().form(name);
        return raw;
    }

    QVariant userColumn(const char* column)
    {
        // A column name cannot be a bound parameter, so it is pasted into the statement; pass a
        // plain column name of the table.
        return conn().scalar(QStringLiteral("select %1 from zelvo_user where felhasznalo = 'Teszt'").arg(QLatin1String(column)));
    }
    QVariant employeeColumn(qint64 kod, const char* column)
    {
        return conn().scalar(QStringLiteral("select %1 from dolgozo where dolgozo_kod = $1").arg(QLatin1String(column)), {kod});
    }
public:
    // The values of one column of every row, the current row kept.
    static QStringList names(db::DataSet& ds, const char* field = "nev")
    {
        QStringList out;
        if (!ds.isActive())
            return out;
        // The walk moves the cursor, so the position is noted first and put back afterwards. An
        // inactive dataset gives an empty list.
        const int at = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QString::fromUtf8(field)).asString();
        if (at > 0)
            ds.setRecNo(at);
        return out;
    }

protected:
    QStringList messages() const { return script.texts(); }

    core::App app;
    ui::Script script;
    // Declared after the script it refers to, so it is destroyed before it; keep this order.
    ui::ScriptScope scriptScope{script};
    QStringList opened;
    std::function<int(QDialog*)> otherModal;
};

// Keys as the user types them, to the focused widget of the form.
inline void pressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, key, mods);
}

} // namespace employeetest
