/*
 * Checks logins, switches the current user and tells which actions a user's row permits. In the
 * dialog, attempt() passes the typed name and password to CheckLogin, and a nonzero key goes on to
 * loginSucceeded, which moves the login flag, sets LoginName and leaves ZQueryUser on the new
 * user's row. LoginName and that cursor are shared state: LocateLoggedInUser finds the row again
 * from the name. The account and owner functions create the first rows a database needs, with
 * inserts that tolerate another workstation doing the same.
 */
#include "core/login.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/employerswitch.h"
#include "core/formregistry.h"
#include "core/passwords.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialogs.h"

#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

// --- rights --------------------------------------------------------------

const QVector<RightRule>& RightsTable()
{
    // Several actions may share one column: u_kockazat switches five of them. The column text has
    // to match a zelvo_user field, since RightAllows treats an unknown column as a refusal. The
    // table is built on the first call and lives until the program ends, so references to it and
    // RightOf's pointers stay valid.
    static const QVector<RightRule> table = {
        {"ActionOptions", ""},
        {"ActionFelhasznalo", ""},
        {"ActionTulajdonos", "u_tulajdonos"},
        {"ActionPartner", "u_partner"},
        {"ActionDolgozo", "u_dolgozo"},
        {"ActionPaciensek", "u_paciens"},
        {"ActionAdmin_SingleImport", "u_import"},
        {"ActionUsers", "u_user"},
        {"ActionAdmin_Backup", "u_backup"},
        {"ActionAdmin_Teszt", "u_teszt"},
        {"ActionAdmin_Convert", "u_zelvoimport"},
        {"ActionKockazat", "u_kockazat"},
        {"ActionBiologia", "u_kockazat"},
        {"ActionBIOMinta", "u_kockazat"},
        {"ActionPszVizsg", "u_kockazat"},
        {"ActionPszMinta", "u_kockazat"},
        {"ActionStatisztika", "u_statisztika"},
        {"ActionNaplo", "u_statisztika"},
        {"ActionOltas", "u_statisztika"},
        {"ActionSzerzodes", "u_egyeb"},
        {"ActionEUNyilatkozat", "u_egyeb"},
        {"ActionLetszam", "u_egyeb"},
        {"ActionNaptar", "u_naptar"},
        {"ActionRendelok", "u_rendelok"},
        {"ActionUtca", "u_utcanev"},
        {"ActionVegyi", "u_vegyi"},
        {"ActionEVEAlap", "u_egyeniv"},
    };
    return table;
}

bool RightAllows(const db::DataSet& userRow, const RightRule& rule)
{
    // Comes before the other tests so that without a user row even the actions with an empty right
    // are refused.
    if (!userRow.isActive() || userRow.isEmpty())
        return false;
    // A superuser passes before the column is looked up, so the individual u_ columns do not
    // matter for such a user.
    if (userRow.fieldByName(QStringLiteral("superuser")).asBool())
        return true;
    if (!*rule.right)
        return true;
    // A column absent from the query's result gives a refusal instead of an error.
    const db::Field* f = userRow.findField(QLatin1String(rule.right));
    return f && f->asBool();
}

const RightRule* RightOf(const QString& actionName)
{
    // The comparison is exact, case included, and the first match wins, so an action should stand
    // in the table once.
    for (const RightRule& r : RightsTable())
        if (actionName == QLatin1String(r.action))
            return &r;
    return nullptr;
}

// --- accounts ------------------------------------------------------------

namespace {

QString longTime()
{
    // The hour has no leading zero: five past nine in the morning gives "9:05:00".
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
}

QVariant textOrNull(const QString& s)
{
    // Lets an insert store a null instead of empty text, for example as c_userid while nobody has
    // logged in yet.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

bool CreateDefaultAdmin(App& app)
{
    TDM& dm = *app.dm();
    db::Connection& conn = dm.ZConnection;

    if (!dm.ZQueryUser_Group.isActive())
        dm.ZQueryUser_Group.open();
    if (!dm.ZQueryUser_Group.locate(QStringLiteral("group_name"), QStringLiteral("admin"), db::LocateMode::CaseInsensitive)) {
        try {
            conn.startTransaction();
            // The unique group name keeps a second workstation from adding it twice.
            conn.exec(QStringLiteral("INSERT INTO zelvo_user_group (group_name, c_userid, c_date, c_time) "
                                     "VALUES ('admin', 'superuser', current_date, $1) ON CONFLICT DO NOTHING"),
                      {longTime()});
            conn.commit();
        } catch (const db::Error&) {
            // The failure is not reported here. If the group is still missing, the second locate
            // below fails, `stored` stays false and the program ends there.
            conn.rollback();
        }
        // Reopened whether or not the insert added a row, so that a group made by another
        // workstation is seen too.
        dm.ZQueryUser_Group.close();
        dm.ZQueryUser_Group.open();
    }

    bool stored = false;
    // An empty password creates no account: `stored` stays false and the function takes the
    // failure path below.
    const QString password = InitialAdminPassword(app.settings);
    if (password.isEmpty()) {
        qWarning("No initial administrator password: set %s in section [%s] of zelvonet.ini",
                 AdminPasswordKey, AdminPasswordSection);
    } else if (dm.ZQueryUser_Group.locate(QStringLiteral("group_name"), QStringLiteral("admin"),
                                          db::LocateMode::CaseInsensitive)) {
        // Relies on the locate in the condition above having left the cursor on the admin group.
        const QVariant groupKod = dm.ZQueryUser_Group.fieldByName(QStringLiteral("user_group_kod")).value();
        try {
            conn.startTransaction();
            // One "admin" per database whatever its case (unique lower(felhasznalo)).
            conn.exec(QStringLiteral(
                          "INSERT INTO zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, datum, "
                          "u_partner, u_dolgozo, u_feor, u_teaor, u_rendelok, u_tulajdonos, u_import, "
                          "u_zelvoimport, u_backup, superuser, c_userid, c_date, c_time) "
                          "VALUES ($1, 'admin', $2, 'Admin', 'admin', current_date, "
                          "true, true, true, true, true, true, true, true, true, true, $3, current_date, $4) "
                          "ON CONFLICT DO NOTHING"),
                      {groupKod, HashPassword(password), textOrNull(app.settings.LoginName), longTime()});
            conn.commit();
            // True means that the statement ran, not that it added a row. When "admin" already
            // exists the conflict clause skips the insert, and that account keeps its own
            // password.
            stored = true;
        } catch (const db::Error&) {
            conn.rollback();
        }
    }
    if (!stored) {
        ui::Dialogs::message(QStringLiteral("Nem sikerült létrehozni az alap felhasználót! A program futása megszakad!"));
        app.terminate();
        return false;
    }
    // Brings the new account into the shared user list; a closed query reads it on opening.
    if (dm.ZQueryUser.isActive())
        dm.ZQueryUser.refresh();
    else
        dm.ZQueryUser.open();
    return true;
}

qint64 CheckLogin(db::Connection& connection, const QString& userName, const QString& password)
{
    qint64 userKod = 0;
    QString stored;
    {
        // The inner block ends the query before SetUserPassword may write through the same
        // connection.
        db::Query q(&connection);
        q.readOnly = true;
        q.setSql(QStringLiteral("select user_kod, jelszo from zelvo_user where felhasznalo = :felhasznalo"));
        q.setParam(QStringLiteral("felhasznalo"), userName);
        q.open();
        // An unknown name and a wrong password both give 0, so the caller cannot tell them apart
        // and shows one message for both.
        if (q.isEmpty())
            return 0;
        userKod = q.fieldByName(QStringLiteral("user_kod")).asInteger();
        stored = q.fieldByName(QStringLiteral("jelszo")).asString();
        q.close();
    }
    if (!VerifyPassword(password, stored))
        return 0;
    // The plain password is at hand only during a login, and it has just been verified, so this is
    // the moment to replace an outdated stored value without asking the user for anything.
    if (NeedsRehash(stored))
        SetUserPassword(connection, userKod, password);
    return userKod;
}

void SetUserPassword(db::Connection& connection, qint64 userKod, const QString& password)
{
    // The plain text is hashed here, so callers must pass the password itself; passing a hash
    // would store a hash of a hash.
    connection.exec(QStringLiteral("update zelvo_user set jelszo = $1 where user_kod = $2"),
                    {HashPassword(password), userKod});
}

bool LocateLoggedInUser(App& app)
{
    db::Query& users = app.dm()->ZQueryUser;
    if (!users.isActive())
        users.open();
    // On success the cursor stays on the user's row, and callers can read its fields directly.
    return users.locate(QStringLiteral("felhasznalo"), app.settings.LoginName, db::LocateMode::CaseInsensitive);
}

bool OwnerMissing(TDM& dm)
{
    db::Query& owner = dm.ZQueryTulajdonos;
    if (!owner.isActive())
        owner.open();
    if (owner.isEmpty())
        return true;
    // Only the first row is examined. The "-" is what StoreOwnerPlaceholder writes, so this goes
    // on returning true after that call until a real name is stored.
    owner.first();
    return owner.fieldByName(QStringLiteral("nev")).asString() == QLatin1String("-");
}

void StoreOwnerPlaceholder(App& app)
{
    TDM& dm = *app.dm();
    db::Connection& conn = dm.ZConnection;
    try {
        // The advisory lock below lasts until the transaction ends, so it must be taken inside
        // one. A second workstation waits at the lock, and its separate INSERT then finds the
        // first one's row and adds nothing.
        conn.startTransaction();
        // Two superusers logging in at once on an empty table store one row.
        conn.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext('tulajdonos'))"));
        conn.exec(QStringLiteral("INSERT INTO tulajdonos (nev, naploszam, naplodatum, c_userid, c_date, c_time, group_name) "
                                 "SELECT '-', 1, current_date, $1, current_date, $2, $3 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM tulajdonos)"),
                  {textOrNull(app.settings.LoginName), longTime(),
                   dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty()
                       ? dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).value() : QVariant()});
        conn.commit();
    } catch (const db::Error&) {
        // Unlike CreateDefaultAdmin, the error is passed on after the rollback, so callers must
        // expect db::Error; the reopening below is then skipped.
        conn.rollback();
        throw;
    }
    // Reopened so that the row appears in the shared query, whichever workstation stored it.
    dm.ZQueryTulajdonos.close();
    dm.ZQueryTulajdonos.open();
}

// --- the login dialog ------------------------------------------------------

TFormConnect::TFormConnect(App& app, QWidget* parent)
    : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormConnect"));
    setWindowTitle(QStringLiteral("Bejelentkezés"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // At least this size, grown to what the texts need in the font in use.
    setFixedSize(240, 128);
    // Each showing (the first login and every re-login) stands in the
    // middle of the screen, whatever the main window does.
    centredOnScreen = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    // The window has no frame, so this label and the two buttons beside it act as its title bar,
    // and setHeaderActive colours the label by activation.
    Panel2 = new QLabel(QStringLiteral("Bejelentkezés a programba"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    Panel2->setContentsMargins(6, 3, 6, 3);
    header->addWidget(Panel2, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Segítség"));
    SpeedButton24 = new QToolButton(this);
    SpeedButton24->setObjectName(QStringLiteral("SpeedButton24"));
    SpeedButton24->setText(QStringLiteral("X"));
    SpeedButton24->setToolTip(QStringLiteral("Ablak bezárása"));
    header->addWidget(SpeedButton1);
    header->addWidget(SpeedButton24);
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("Felhasználói név:"), this), 0, 0);
    grid->addWidget(EditUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Jelszó:"), this), 1, 0);
    grid->addWidget(EditPassword, 1, 1);
    layout->addLayout(grid);

    SpeedButtonPost = new QToolButton(this);
    SpeedButtonPost->setObjectName(QStringLiteral("SpeedButtonPost"));
    SpeedButtonPost->setText(QStringLiteral("Belépés"));
    layout->addWidget(SpeedButtonPost, 0, Qt::AlignRight);

    // Buttons take no focus, so clicking one does not leave the password edit.
    for (QToolButton* b : {SpeedButton1, SpeedButton24, SpeedButtonPost})
        b->setFocusPolicy(Qt::NoFocus);
    // The password comes first in the tab order: Enter there moves to the
    // name, and leaving the password edit is what logs in.
    setTabOrder(EditPassword, EditUser);
    // Without the filter eventFilter would not see the edit's FocusOut, and leaving the field
    // would not log in.
    EditPassword->installEventFilter(this);

    connect(SpeedButtonPost, &QToolButton::clicked, this, &TFormConnect::SpeedButtonPostClick);
    connect(SpeedButton24, &QToolButton::clicked, this, &TFormConnect::SpeedButton24Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormConnect::SpeedButton1Click);
    setHeaderActive(false);
}

void TFormConnect::setHeaderActive(bool active)
{
    ui::setBackground(Panel2, active ? HeaderActiveColor : ui::clWhite);
    ui::setTextColor(Panel2, active ? ui::clWhite : ui::clBlack);
}

void TFormConnect::changeEvent(QEvent* event)
{
    // The window is frameless, so nothing else shows whether the dialog is the active window.
    if (event->type() == QEvent::ActivationChange)
        setHeaderActive(isActiveWindow());
    ui::Form::changeEvent(event);
}

void TFormConnect::onShow()
{
    // The dialog is reused for re-logins. Each showing gets three fresh attempts, and m_loggedIn
    // must be cleared or attempt() would return at once.
    m_attempts = 3;
    m_loggedIn = false;
    TDM& dm = *m_app.dm();
    if (!dm.ZQueryUser.isActive())
        dm.ZQueryUser.open();
    EditPassword->clear();
    // A name left from an earlier showing is kept, so only the password has to be typed.
    if (!EditUser->text().isEmpty())
        EditPassword->setFocus();
    else
        EditUser->setFocus();
}

bool TFormConnect::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        SpeedButton24Click();
        return true;
    }
    return false;   // Enter moves on like Tab (the form does that)
}

bool TFormConnect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditPassword && event->type() == QEvent::FocusOut) {
        // Leaving the password edit logs in, as the button does; switching
        // to another program or a popup is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The visibility test keeps the focus change caused by hiding the dialog from starting a
        // login.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            attempt();
    }
    return ui::Form::eventFilter(watched, event);
}

void TFormConnect::SpeedButtonPostClick()
{
    // The button takes no focus, so the click does not also raise the password edit's FocusOut.
    attempt();
}

void TFormConnect::SpeedButton24Click()
{
    // A change of user can be given up; the first login cannot.
    setModalResult(ui::mrCancel);
    // During a re-login the earlier user simply stays logged in, so the program goes on.
    if (!m_app.settings.Relogin)
        m_app.terminate();
}

void TFormConnect::SpeedButton1Click()
{
    m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 36}});
}

void TFormConnect::attempt()
{
    // Message boxes and focus changes inside an attempt can raise FocusOut again; m_attempting
    // stops that nested call. m_loggedIn does the same while the dialog closes after a success.
    if (m_attempting || m_loggedIn)
        return;
    const QString name = EditUser->text();
    const QString password = EditPassword->text();
    // An unfinished form costs no attempt, so tabbing through empty fields is harmless.
    if (name.isEmpty() || password.isEmpty())
        return;
    m_attempting = true;
    try {
        // Runs before the check, so the actions are already off if the check fails or throws.
        if (onAttempt)
            onAttempt();
        // The counter is lowered only when this returns 0. Starting from 3, the first wrong try
        // reports 2 left, the second 1, and the third reaches 0 and ends the program without that
        // message. A db::Error thrown here uses up no attempt.
        const qint64 userKod = CheckLogin(m_app.dm()->ZConnection, name, password);
        if (userKod != 0) {
            loginSucceeded(userKod);
        } else if (--m_attempts > 0) {
            ui::Dialogs::message(QStringLiteral("Hibás felhasználói név vagy jelszó! Még %1 próbálkozás lehet!")
                                     .arg(m_attempts));
            EditPassword->clear();
            EditUser->setFocus();
        } else {
            // Closing the query leaves no active user row, and RightAllows refuses everything for
            // an inactive one.
            m_app.dm()->ZQueryUser.close();
            EditPassword->clear();
            setModalResult(ui::mrAbort);
            m_app.terminate();
        }
    } catch (const db::Error& e) {
        EditPassword->clear();
        ui::Dialogs::message(e.message());
    }
    m_attempting = false;
}

void TFormConnect::loginSucceeded(qint64 userKod)
{
    const QString name = EditUser->text();
    EditPassword->clear();
    MainTableType& s = m_app.settings;
    db::Query& users = m_app.dm()->ZQueryUser;
    // s.LoginName still names the previous user here, so the old login flag has to be cleared
    // before the name is overwritten below. Reopening first gives edit() current rows to work on.
    if (s.Relogin) {
        users.close();
        users.open();
        if (!s.LoginName.isEmpty()
            && users.locate(QStringLiteral("felhasznalo"), s.LoginName, db::LocateMode::CaseInsensitive)) {
            users.edit();
            users.fieldByName(QStringLiteral("login")).setValue(false);
            users.post();
        }
    }
    if (!users.isActive())
        users.open();
    // The open list may be older than the account that just logged in, since CheckLogin reads the
    // table itself; a miss therefore refreshes the list and searches again.
    if (!users.locate(QStringLiteral("user_kod"), userKod, db::LocateMode::Exact)) {
        users.refresh();
        users.locate(QStringLiteral("user_kod"), userKod, db::LocateMode::Exact);
    }
    // Set before onLoggedIn runs, because LocateLoggedInUser searches by this name.
    s.LoginName = name;
    users.edit();
    users.fieldByName(QStringLiteral("login")).setValue(true);
    users.post();
    // A client that ended while this user was switched to another employer
    // (patients, the quick-search jump) left the user's own one to put back.
    RestoreOwnEmployer(m_app);
    // Set before the callback, so that a focus change during it cannot start another attempt.
    m_loggedIn = true;
    if (onLoggedIn)
        onLoggedIn();
    // Comes last, so the rights are applied before the dialog reports success.
    setModalResult(ui::mrOk);
}

} // namespace core
