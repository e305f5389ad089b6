#pragma once
// A client with its data module over the suite's database, an installation
// folder with a zelvonet.ini of its own, and a dialog script whose modal
// runner plays the user in the login dialog and records every other form.
#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/passwords.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "support/test_database.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace clienttest {

// Types into an edit as a user does (QTest's key clicks know only ASCII):
// the old text is selected first, so that the typed text replaces it.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

inline const QString AdminPassword = QStringLiteral("Kezdő-Jelszó-2024");

// A form of a later subsystem: records each showing and the properties the
// caller set before it.
class StubForm : public ui::Form {
public:
    explicit StubForm(const QString& name) { setObjectName(name); }
    int shown = 0;
    std::function<void()> whileShown;

protected:
    void onShow() override
    {
        ++shown;
        if (whileShown)
            whileShown();
    }
};

class ClientTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        conn().executeScript(QStringLiteral(
            "truncate dolgozo_alap, dolgozo_feor, dolgozo, naptar, partner_kapcsolat, telephely, partner, "
            "tulajdonos, zelvo_user, zelvo_user_group restart identity cascade;"));
        app.settings.ExePath = dir.path() + QLatin1Char('/');
        app.settings.Host = QStringLiteral("localhost");
        writeIni(QStringLiteral("[Install]\nAdminPassword=%1\n").arg(AdminPassword));
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database().params());
        app.setDataModule(std::move(dm));
        script.onModal([this](QDialog* d) { return runModal(d); });
    }

    void writeIni(const QString& text)
    {
        QFile f(app.settings.ExePath + QStringLiteral("zelvonet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // The answers typed into the login dialog, one per showing; an empty
    // name presses Escape instead. Each attempt is one (name, password).
    struct Typing {
        QVector<std::pair<QString, QString>> attempts;
        bool escape = false;
    };
    std::deque<Typing> logins;
    QStringList opened;   // object names of the other forms shown modally
    std::function<int(QDialog*)> otherModal;

    int runModal(QDialog* d)
    {
        if (auto* c = qobject_cast<core::TFormConnect*>(d)) {
            if (logins.empty()) {
                ADD_FAILURE() << "unexpected login dialog";
                c->SpeedButton24Click();
                return d->result();
            }
            const Typing t = logins.front();
            logins.pop_front();
            for (const auto& [name, password] : t.attempts) {
                if (!d->isVisible())
                    break;
                c->EditUser->setText(name);
                c->EditPassword->setText(password);
                c->SpeedButtonPostClick();
            }
            if (t.escape && d->isVisible())
                c->SpeedButton24Click();
            return d->result();
        }
        opened << d->objectName();
        return otherModal ? otherModal(d) : 0;
    }

    // A later subsystem's form registered under its name.
    StubForm* stub(const QString& name)
    {
        auto form = std::make_unique<StubForm>(name);
        StubForm* raw = form.get();
        auto holder = std::make_shared<std::unique_ptr<StubForm>>(std::move(form));
        app.forms().addForm(name, [holder]() -> std::unique_ptr<QDialog> { return std::move(*holder); });
        app.forms().form(name);
        return raw;
    }

    qint64 addGroup(const QString& name)
    {
        return conn().scalar(QStringLiteral("insert into zelvo_user_group (group_name) values ($1) returning user_group_kod"),
                             {name}).toLongLong();
    }
    // A user with the given rights (column names set true) and password.
    qint64 addUser(const QString& login, const QString& password, const QStringList& rights = {},
                   bool superuser = false)
    {
        qint64 group = conn().scalar(QStringLiteral("select user_group_kod from zelvo_user_group where group_name='rendelo'"))
                           .toLongLong();
        if (group == 0)
            group = addGroup(QStringLiteral("rendelo"));
        const qint64 kod = conn().scalar(QStringLiteral(
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser) "
            "values ($1, $2, $3, $4, 'rendelo', $5) returning user_kod"),
            {group, login, core::HashPassword(password), login.toUpper(), superuser}).toLongLong();
        for (const QString& r : rights)
            conn().exec(QStringLiteral("update zelvo_user set %1 = true where user_kod = $1").arg(r), {kod});
        return kod;
    }
    QVariant userColumn(const QString& login, const char* column)
    {
        return conn().scalar(QStringLiteral("select %1 from zelvo_user where felhasznalo = $1").arg(QLatin1String(column)),
                             {login});
    }

    QTemporaryDir dir;
    core::App app;
    ui::Script script;
    ui::ScriptScope scriptScope{script};
};

} // namespace clienttest
