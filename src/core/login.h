#pragma once
#include "platform/ui/form.h"

#include <QString>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Connection;
class DataSet;
}

namespace core {

class App;
class TDM;

// --- rights --------------------------------------------------------------

// One action of the main window that a user's rights switch: the action's
// object name and the zelvo_user column that enables it for a user who is
// not a superuser ("" = enabled for every logged-in user).
struct RightRule {
    const char* action;
    const char* right;
};
// Every rights-controlled action, in the order of the rights table.
const QVector<RightRule>& RightsTable();
// Whether the user row (superuser or the column) allows the rule's action.
bool RightAllows(const db::DataSet& userRow, const RightRule& rule);
// The right column of an action, nullptr when rights never switch it.
const RightRule* RightOf(const QString& actionName);

// --- accounts ------------------------------------------------------------

// Makes sure that the group "admin" and the superuser "admin" exist (the
// user with the installation's initial administrator password). On failure
// shows "Nem sikerült létrehozni az alap felhasználót! A program futása
// megszakad!", ends the program (App::terminate) and gives false. Safe when
// two workstations start at once: the second finds the rows the first made.
bool CreateDefaultAdmin(App& app);

// Checks a login: reads only the named user's key and hash (exact name).
// Gives the user_kod, or 0 when there is no such user or the password is
// wrong. A stored value that is not a current hash is replaced by one.
qint64 CheckLogin(db::Connection& connection, const QString& userName, const QString& password);

// Stores a new password (as a hash) for a user.
void SetUserPassword(db::Connection& connection, qint64 userKod, const QString& password);

// Locates the logged-in user's row (LoginName, case ignored) in the data
// module's ZQueryUser, opening it when closed. False when it is not there.
bool LocateLoggedInUser(App& app);

// The owner row (tulajdonos) has no name yet: missing or named "-".
bool OwnerMissing(TDM& dm);
// Stores the placeholder owner row ("-", journal counter 1, today) when the
// table is empty; two workstations at once store one row.
void StoreOwnerPlaceholder(App& app);

// --- the login dialog ------------------------------------------------------

class TFormConnect : public ui::Form {
    Q_OBJECT
public:
    explicit TFormConnect(App& app, QWidget* parent = nullptr);

    QLabel* Panel2;               // "Bejelentkezés a programba"
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QToolButton* SpeedButtonPost; // "Belépés"
    QToolButton* SpeedButton24;   // close
    QToolButton* SpeedButton1;    // help

    // Attempts left in this showing (3 at each show).
    int Attempts() const { return m_attempts; }
    // A login succeeded since the dialog was last shown.
    bool LoggedIn() const { return m_loggedIn; }

    void SpeedButtonPostClick();
    void SpeedButton24Click();
    void SpeedButton1Click();

    // The main window's part: before each attempt every rights-controlled
    // action is switched off; after a successful login the rights are applied.
    std::function<void()> onAttempt;
    std::function<void()> onLoggedIn;

    static constexpr int HeaderActiveColor = 16505933;

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void attempt();
    void loginSucceeded(qint64 userKod);
    void setHeaderActive(bool active);

    App& m_app;
    int m_attempts = 3;
    bool m_loggedIn = false;
    bool m_attempting = false;
};

} // namespace core
