/*
 * Builds and runs the main window: actions that open forms by name through the form registry, an
 * employee quick find, a small diary calendar, and a heartbeat that notices a lost server. An
 * action is usable when its form is registered and the logged-in user's rights allow it, and both
 * a login and a change in the registry recompute this. The first showing opens the shared
 * datasets, runs the login and starts two one-second timers that bring up the introductory
 * windows. Much of the code reads the current row of the data module's ZQueryUser, a shared
 * cursor, so it finds the logged-in user's row again before trusting it. Closing offers a backup,
 * saves the settings, clears the user's login flag and closes the connection.
 */
#include "core/fomenu.h"

#include "core/aboutwindows.h"
#include "core/app.h"
#include "core/diarydays.h"
#include "core/dm.h"
#include "core/employerswitch.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/preview.h"
#include "core/sablon.h"
#include "core/serverdown.h"
#include "core/texthelpers.h"
#include "core/update.h"
#include "platform/ui/action.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Fixed key of the patients' own employer. EnsurePatientPartner uses the same number for the
// partner row and for its single site, and the quick find compares dolgozo_pkod with it to tell a
// patient from an employee.
constexpr qint64 PatientKod = 999999999;
const QString PartnerNotSet = QStringLiteral("Nincsen beállítva a bejelentkezett felhasználóhoz Partner/Telephely páros!");
const QString NoPartner = QStringLiteral("Előbb fel kell venni a partner adatait!");
// Passed by the catalogue actions, so that a form that can also serve as a picker is opened with
// PickerMode false.
const QVariantMap AsCatalogue = {{QStringLiteral("PickerMode"), false}};

// F1..F6 of each tool page, by page index (empty: the key does nothing there).
const QVector<QStringList> PageKeys = {
    {"ActionPartner", "ActionDolgozo", "ActionDolgozo_Lekerdezes", "ActionPaciensek", "ActionBNO", "ActionJogszabaly"},
    {"ActionKockazat", "ActionBiologia", "ActionBIOMinta", "ActionPszMinta", "ActionPszVizsg"},
    {"ActionStatisztika", "ActionNaplo", "ActionOltas"},
    {"ActionSzerzodes", "ActionEUNyilatkozat", "ActionLetszam"},
    {"ActionNaptar"},
    {"ActionUtca", "ActionVegyi", "ActionEVEAlap", "ActionRendelok"},
};

// A menu entry with a caption of its own that runs an action and follows its
// enabled state.
QAction* menuItem(QMenu* menu, ui::Action* action, const QString& caption = {})
{
    // Without a caption of its own the shared action itself goes into the menu, so text and
    // enabled state need no copying.
    if (caption.isEmpty()) {
        menu->addAction(action);
        return action;
    }
    // A separate item is needed for a different caption, because changing the text of the shared
    // action would also change its tool button.
    auto* item = menu->addAction(caption);
    item->setEnabled(action->isEnabled());
    QObject::connect(item, &QAction::triggered, action, [action] { action->execute(); });
    // The item copies the enabled state once above and then on each change of the action, so
    // updateActionStates only has to deal with the actions. Using the action and the item as
    // context objects ends the connections when either is destroyed.
    QObject::connect(action, &QAction::changed, item, [item, action] { item->setEnabled(action->isEnabled()); });
    return item;
}

} // namespace

// The queries take the address of the data module's connection, so the data module must exist
// before this window and outlive it.
TFormFomenu::TFormFomenu(App& app, QWidget* parent)
    : QMainWindow(parent),
      QuickSearch(&app.dm()->ZConnection),
      ZQueryPartner(&app.dm()->ZConnection),
      ZQueryTelephely(&app.dm()->ZConnection),
      ZQueryNaptar(&app.dm()->ZConnection),
      ZQueryNaptar_Day(&app.dm()->ZConnection),
      DataSourceFind(&QuickSearch.query),
      DataSourceNaptar(&ZQueryNaptar),
      m_app(app)
{
    setObjectName(QStringLiteral("FormFomenu"));
    // Other code reaches this window through the App object. The destructor clears the pointer
    // again, but only while it still names this window.
    m_app.FormFomenu = this;
    m_app.progress()->StepWindowProgress();
    setWindowTitle(QStringLiteral("Oremtalu - Hálózatos verzió ") + GetVersionText());
    setMinimumSize(900, 700);
    // Every report of the program is previewed through this window's interface.
    m_previousPreview = report::previewInterface();
    // The report code gets a bare pointer while m_preview owns the object, so the destructor has
    // to put the previous interface back before the members are destroyed.
    m_preview = std::make_unique<TQRMDIPreviewInterface>(m_app.settings, this);
    report::setPreviewInterface(m_preview.get());
    // Every run starts with paged lists.
    m_app.settings.LimitOff = false;
    // A printer already chosen in the settings is kept; the current one only fills an empty
    // setting.
    if (m_app.settings.Printer.isEmpty())
        m_app.settings.Printer = currentPrinter();

    // These two queries belong to the window and serve showPartnerNames. The names of a
    // temporarily switched employer can thus be shown without moving the data module's partner and
    // site cursors.
    ZQueryPartner.setSql(QStringLiteral("select partner_kod, nev\nfrom partner\nwhere partner_kod = :pkod"));
    ZQueryPartner.readOnly = true;
    ZQueryTelephely.setSql(QStringLiteral("select telephely_kod, telephely_pkod, nev\nfrom telephely\n"
                                          "where telephely_pkod = :parampkod\norder by telephely_kod asc"));
    ZQueryTelephely.readOnly = true;
    // One user's entries of one day. RefreshNaptar fills both parameters before each opening.
    ZQueryNaptar.setSql(QStringLiteral("select *\nfrom naptar\nwhere (naptar_userkod=:ukod) and\n"
                                       "           (datum_kelt=:dk)\norder by datum_kelt desc"));
    ZQueryNaptar.readOnly = true;
    ZQueryNaptar_Day.readOnly = true;   // the month's bold days (MarkDiaryDays)

    // The order matters: the menus and tool pages take the action pointers made by buildActions,
    // and buildCentral places the PageControl made by buildToolPages.
    buildActions();
    buildMenus();
    buildToolPages();
    buildStatusBar();
    buildCentral();

    m_connect = std::make_unique<TFormConnect>(m_app);
    // A login attempt first switches off the actions that need a right, and only a successful
    // login brings them back through ApplyRights. A failed change of user therefore doesn't leave
    // the former user's rights in force.
    m_connect->onAttempt = [this] { DisableRightsActions(); };
    m_connect->onLoggedIn = [this] {
        PanelUser->setText(m_app.settings.LoginName);
        ApplyRights();
    };
    m_serverDown = std::make_unique<TFormServerDown>(m_app);
    m_about = std::make_unique<TFormAbout>();
    m_readMe = std::make_unique<TFormReadMe>();

    TimerServerDown = new QTimer(this);
    // The heartbeat runs every ten seconds from construction on, thus also while the login window
    // is open.
    TimerServerDown->setInterval(10000);
    connect(TimerServerDown, &QTimer::timeout, this, &TFormFomenu::TimerServerDownTimer);
    TimerServerDown->start();
    TimerAbout = new QTimer(this);
    // Only prepared here. FormShow starts this timer, and the one below only when there is no
    // partner yet; RunFirstShowWindows stops both, so each acts once.
    TimerAbout->setInterval(1000);
    connect(TimerAbout, &QTimer::timeout, this, &TFormFomenu::TimerAboutTimer);
    TimerReadMe = new QTimer(this);
    TimerReadMe->setInterval(1000);
    connect(TimerReadMe, &QTimer::timeout, this, &TFormFomenu::TimerReadMeTimer);

    // Availability depends on which forms are registered, so a change in the registry after
    // construction has to recompute the actions. The direct call below covers what was registered
    // before.
    connect(&m_app.forms(), &FormRegistry::changed, this, &TFormFomenu::updateActionStates);
    updateActionStates();
}

// takeCentralWidget hands ownership back to the caller, which is why the widget is deleted by
// hand. Left to the base class, it would go only after the member queries and data sources its
// grids point to.
TFormFomenu::~TFormFomenu()
{
    // The grids and views go before the datasets they show (members are
    // destroyed before the child widgets would be).
    delete takeCentralWidget();
    // Restored only while our interface is still the active one, so that an interface set later by
    // someone else is not overwritten.
    if (report::previewInterface() == m_preview.get())
        report::setPreviewInterface(m_previousPreview);
    if (m_app.FormFomenu == this)
        m_app.FormFomenu = nullptr;
}

// --- actions ----------------------------------------------------------------

ui::Action* TFormFomenu::makeAction(ui::Action*& member, const char* name, const QString& caption,
                                    const QString& target, std::function<void()> handler)
{
    // An action without a handler of its own opens its target. With neither handler nor target it
    // gets an empty handler, as the Excel and accident actions do.
    if (!handler && !target.isEmpty())
        handler = [this, target] { openForm(target); };
    member = new ui::Action(caption, this, std::move(handler));
    // The object name is a key, not decoration: action(), the PageKeys table and RightOf look the
    // action up by it, so renaming one means changing those tables too.
    member->setObjectName(QLatin1String(name));
    m_actions << member;
    // The target is kept even when a special handler opens the form, because updateActionStates
    // uses it to find out whether the form is registered.
    m_targets.insert(member, target);
    // Only actions with a right rule enter this map. For the rest updateActionStates assumes that
    // they are allowed.
    if (RightOf(QLatin1String(name)))
        m_rightAllowed.insert(member, false);   // nobody is logged in yet
    return member;
}

void TFormFomenu::buildActions()
{
    // Makes a handler that checks the employer first: p asks for one set for the user, e for at
    // least one partner row. The name is captured as a bare pointer, so it must be a string
    // literal, which lives as long as the program.
    const auto guarded = [this](const char* target, bool p, bool e) {
        return [this, target, p, e] { openGuarded(QLatin1String(target), p, e); };
    };
    const auto catalogue = [this](const char* target) {
        return [this, target] { openForm(QLatin1String(target), AsCatalogue); };
    };
    makeAction(ActionTulajdonos, "ActionTulajdonos", QStringLiteral("Tulajdonos"), QStringLiteral("TFormTulajdonos"));
    makeAction(ActionPartner, "ActionPartner", QStringLiteral("Partnerek"), QStringLiteral("TFormPartner"));
    makeAction(ActionCsere, "ActionCsere", QStringLiteral("Csere"), QStringLiteral("TFormCsere"));
    makeAction(ActionClose, "ActionClose", QStringLiteral("Kilépés"), {}, [this] { ActionCloseExecute(); });
    // The employee and the patient action open the same form. Their handlers set PatientMode
    // differently beforehand, which a plain target could not do.
    makeAction(ActionDolgozo, "ActionDolgozo", QStringLiteral("Dolgozók adatai"), QStringLiteral("TFormDolgozok"),
               [this] { ActionDolgozoExecute(); });
    makeAction(ActionPaciensek, "ActionPaciensek", QStringLiteral("Páciensek adatai"), QStringLiteral("TFormDolgozok"),
               [this] { ActionPaciensekExecute(); });
    makeAction(ActionDolgozo_Lekerdezes, "ActionDolgozo_Lekerdezes", QStringLiteral("Lekérdezés"),
               QStringLiteral("TFormDolgozok_Lekerdezes"), guarded("TFormDolgozok_Lekerdezes", true, true));
    makeAction(ActionBNO, "ActionBNO", QStringLiteral("BNO kódok"), QStringLiteral("TFormFixdata_BNO"),
               catalogue("TFormFixdata_BNO"));
    makeAction(ActionJogszabaly, "ActionJogszabaly", QStringLiteral("Jogszabályok"), QStringLiteral("TFormJogszabaly"));
    makeAction(ActionUtca, "ActionUtca", QStringLiteral("  Utcanév  "), QStringLiteral("TFormUtcanevek"),
               catalogue("TFormUtcanevek"));
    makeAction(ActionRendelok, "ActionRendelok", QStringLiteral("Rendelők felvétele"),
               QStringLiteral("TFormFixdata_Rendelok"), catalogue("TFormFixdata_Rendelok"));
    makeAction(ActionVegyi, "ActionVegyi", QStringLiteral("Vegyi anyagok"), QStringLiteral("TFormFixdata_Vegyianyagok"),
               catalogue("TFormFixdata_Vegyianyagok"));
    makeAction(ActionEVEAlap, "ActionEVEAlap", QStringLiteral("Egyéni védőeszközök"), QStringLiteral("TFormFixdata_Eve"));
    // Only the user's own employer is checked here, not the partner list; the psychosocial survey
    // below does the same.
    makeAction(ActionKockazat, "ActionKockazat", QStringLiteral("Kockázatelemzés"), QStringLiteral("TFormKockazat_Zelvo"),
               guarded("TFormKockazat_Zelvo", true, false));
    makeAction(ActionBiologia, "ActionBiologia", QStringLiteral("Biológiai kockázat"), QStringLiteral("TFormBioKockazat"),
               guarded("TFormBioKockazat", true, true));
    makeAction(ActionBIOMinta, "ActionBIOMinta", QStringLiteral("Biológiai kockázat minta"),
               QStringLiteral("TFormFixdata_BioMinta"));
    makeAction(ActionPszMinta, "ActionPszMinta", QStringLiteral("Psz. Minta"), QStringLiteral("TFormKockazat_PszMinta"));
    makeAction(ActionPszVizsg, "ActionPszVizsg", QStringLiteral("Psz. vizsg"), QStringLiteral("TFormKockazat_PszVizsgalat"),
               guarded("TFormKockazat_PszVizsgalat", true, false));
    makeAction(ActionVegyi_Elemzes, "ActionVegyi_Elemzes", QStringLiteral("Vegyi elemzés"),
               QStringLiteral("TFormVegyianyag_Kockazat"));
    makeAction(ActionVegyi_Minta, "ActionVegyi_Minta", QStringLiteral("Vegyi minta"), QStringLiteral("TFormVegyi_Minta"),
               catalogue("TFormVegyi_Minta"));
    makeAction(ActionStatisztika, "ActionStatisztika", QStringLiteral("Statisztika"),
               QStringLiteral("TFormNaplo_Statisztika"), guarded("TFormNaplo_Statisztika", true, true));
    makeAction(ActionNaplo, "ActionNaplo", QStringLiteral("Forgalmi napló"), QStringLiteral("TFormNaplo_Forgalmi"),
               guarded("TFormNaplo_Forgalmi", true, true));
    makeAction(ActionOltas, "ActionOltas", QStringLiteral("Oltási napló"), QStringLiteral("TFormNaplo_Oltas"),
               guarded("TFormNaplo_Oltas", true, true));
    makeAction(ActionVizsgalatok, "ActionVizsgalatok", QStringLiteral("Vizsgálatok"),
               QStringLiteral("TFormNaplo_Vizsgalatok"));
    makeAction(ActionSzerzodes, "ActionSzerzodes", QStringLiteral("Foglalkozás-egészségügyi szerződés"),
               QStringLiteral("TFormEgyeb_Szerzodes"), guarded("TFormEgyeb_Szerzodes", true, true));
    makeAction(ActionEUNyilatkozat, "ActionEUNyilatkozat", QStringLiteral("Egészségügyi nyilatkozat (járványügyi)"),
               QStringLiteral("TFormEgyeb_Nyilatkozat"), guarded("TFormEgyeb_Nyilatkozat", true, true));
    makeAction(ActionLetszam, "ActionLetszam", QStringLiteral("Jelentés az OMMF-nek"), QStringLiteral("TFormHelp10"));
    makeAction(ActionEgyeb_Kerdoivek, "ActionEgyeb_Kerdoivek", QStringLiteral("Kérdőívek"),
               QStringLiteral("TFormEgyeb_Kerdoiv"));
    makeAction(ActionNaptar, "ActionNaptar", QStringLiteral("Naptár"), QStringLiteral("TFormNaptar"),
               [this] { ActionNaptarExecute(); });
    makeAction(ActionFelhasznalo, "ActionFelhasznalo", QStringLiteral("Felhasználó"), QStringLiteral("TFormMainUser"),
               [this] { ActionFelhasznaloExecute(); });
    makeAction(ActionOptions, "ActionOptions", QStringLiteral("Beállítások"), QStringLiteral("TFormOptions"));
    makeAction(ActionUsers, "ActionUsers", QStringLiteral("Felhasználók karbantartása"), QStringLiteral("TFormUser"));
    makeAction(ActionAdmin_Backup, "ActionAdmin_Backup", QStringLiteral("Biztonsági mentés"), QStringLiteral("TFormBackup"));
    makeAction(ActionAdmin_SingleImport, "ActionAdmin_SingleImport", QStringLiteral("Egyszerű importálás"),
               QStringLiteral("TFormAdminImport"));
    makeAction(ActionAdmin_Teszt, "ActionAdmin_Teszt", QStringLiteral("Teszt labor"), QStringLiteral("TFormAdmin_Teszt"));
    makeAction(ActionAdmin_Convert, "ActionAdmin_Convert", QStringLiteral("ZELVO-ből adatbázis importálása"),
               QStringLiteral("TFormAdmin_Convert"));
    makeAction(ActionConnect, "ActionConnect", QStringLiteral("  Belépés  "), {}, [this] { ActionConnectExecute(); });
    // The target is a registry name like the others, though not a form class: the entry is run
    // through the same open call, as RunBackup is in FormClose.
    makeAction(ActionUpdate, "ActionUpdate", QStringLiteral("Frissítés letöltése"), QStringLiteral("UpdateCheck"));
    makeAction(ActionHelp, "ActionHelp", QStringLiteral("A program leírása"), QStringLiteral("TFormHelpWin"), [this] {
        m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 1}});
    });
    makeAction(ActionAbout, "ActionAbout", QStringLiteral("Névjegy"), {}, [this] { ActionAboutExecute(); });

    makeAction(ActionVegyiExport, "ActionVegyiExport", QStringLiteral("Vegyi export"),
               QStringLiteral("TFormVegyiminta_Export"));
    makeAction(ActionVegyiImport, "ActionVegyiImport", QStringLiteral("Vegyi import"),
               QStringLiteral("TFormVegyiminta_Import"));
    // Opens the same form as ActionEgyeb_Kerdoivek. It exists separately for the drop-down of the
    // questionnaire button, beside the PDF variant.
    makeAction(ActionKerdoivHagyomanyos, "ActionKerdoivHagyomanyos", QStringLiteral("Hagyományos"),
               QStringLiteral("TFormEgyeb_Kerdoiv"));
    makeAction(ActionKerdoivPdf, "ActionKerdoivPdf", QStringLiteral("PDF alapú"), QStringLiteral("TFormEgyeb_Kerdoiv_2"));
    makeAction(ActionMedikora, "ActionMedikora", QStringLiteral("MEDIKORA-ból importálása"),
               QStringLiteral("TFormAdminImport_Medikora"));
    // The whole-database Excel exchange is not offered; the accident item has no form.
    makeAction(ActionExcelExport, "ActionExcelExport", QStringLiteral("Adatbázis exportálása Excelbe"), {});
    makeAction(ActionExcelImport, "ActionExcelImport", QStringLiteral("Adatbázis importálása Excelből"), {});
    makeAction(ActionBaleset, "ActionBaleset", QStringLiteral("Baleset kivizsgálásában való részvétel"), {});
    // These three have an empty target, which updateActionStates would otherwise take for an
    // action that needs no form and enable. They stay visible but grey.
    m_neverEnabled = {ActionExcelExport, ActionExcelImport, ActionBaleset};

    // Hints of the survey and register actions, shown as tooltips and on the status bar.
    const std::pair<ui::Action*, const char*> hints[] = {
        {ActionKockazat, "Foglalkozás-egészségügyi felmérés (F1)"},
        {ActionBiologia, "Biológiai kockázat elemzés (F2)"},
        {ActionBIOMinta, "Biológiai megbetegedések mintái (F3)"},
        {ActionPszMinta, "Pszichoszociális minta készítése (F4)"},
        {ActionPszVizsg, "Pszichoszociális vizsgálat készítése (F5)"},
        {ActionStatisztika, "Statisztika (F1)"},
        {ActionNaplo, "Forgalmi napló (F2)"},
        {ActionOltas, "Oltási napló (F3)"},
    };
    // The key named in a hint must match the action's place in PageKeys. ActionOltas, for example,
    // is the third entry of its page and its hint says F3; moving it there means changing the text
    // here.
    for (const auto& [action, hint] : hints) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
    }
}

// Searches by object name and gives null for an unknown one, so callers must test the result
// before running it.
ui::Action* TFormFomenu::action(const QString& objectName) const
{
    for (ui::Action* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

// An action is enabled when three things hold: it is not in m_neverEnabled, its target is empty or
// registered, and its right is granted. An action without a rule has no entry in m_rightAllowed
// and counts as granted through the default true.
void TFormFomenu::updateActionStates()
{
    for (ui::Action* a : std::as_const(m_actions)) {
        const QString target = m_targets.value(a);
        const bool available = !m_neverEnabled.contains(a) && (target.isEmpty() || m_app.forms().has(target));
        a->setEnabled(available && m_rightAllowed.value(a, true));
    }
}

// Takes back the granted rights in the map and then recomputes. Actions without a rule, which are
// not in the map, keep their state.
void TFormFomenu::DisableRightsActions()
{
    for (auto it = m_rightAllowed.begin(); it != m_rightAllowed.end(); ++it)
        it.value() = false;
    updateActionStates();
}

// ZQueryUser must stand on the logged-in user's row when this runs, as the rights are taken from
// the query as it stands. The rule can be dereferenced without a test because makeAction adds an
// action to the map only when RightOf finds one.
void TFormFomenu::ApplyRights()
{
    db::Query& user = m_app.dm()->ZQueryUser;
    for (auto it = m_rightAllowed.begin(); it != m_rightAllowed.end(); ++it)
        it.value() = RightAllows(user, *RightOf(it.key()->objectName()));
    updateActionStates();
}

// DBGridFindDblClick puts the user's employer back right after this call, and other handlers
// refresh the calendar after it. They rely on it returning only when the form is finished.
void TFormFomenu::openForm(const QString& name, const QVariantMap& properties)
{
    m_app.forms().open(name, properties);
}

// Also fails, with the same message, when the logged-in user's row cannot be found. A partner_kod
// of 0 counts as not set.
bool TFormFomenu::GuardPartnerSet()
{
    if (userRowOk() && m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("partner_kod")).asInteger() != 0)
        return true;
    ui::Dialogs::message(PartnerNotSet);
    return false;
}

// Opens the shared partner query when it is closed and leaves it open for later users.
bool TFormFomenu::GuardPartnerExists()
{
    db::Query& partners = m_app.dm()->ZQueryPartner;
    if (!partners.isActive())
        partners.open();
    if (!partners.isEmpty())
        return true;
    ui::Dialogs::message(NoPartner);
    return false;
}

// The user's own employer is checked first and a failure ends the method, so at most one message
// appears. With both flags false this is a plain openForm.
void TFormFomenu::openGuarded(const QString& name, bool partnerSet, bool partnerExists)
{
    if (partnerSet && !GuardPartnerSet())
        return;
    if (partnerExists && !GuardPartnerExists())
        return;
    openForm(name);
}

// ZQueryUser is shared and its cursor may have been moved to another user. When the current row
// already carries the login name, ignoring case, nothing is searched; otherwise LocateLoggedInUser
// moves the cursor back. A closed or empty query gives false.
bool TFormFomenu::userRowOk()
{
    db::Query& user = m_app.dm()->ZQueryUser;
    if (!user.isActive() || user.isEmpty())
        return false;
    if (user.fieldByName(QStringLiteral("felhasznalo")).asString().compare(m_app.settings.LoginName, Qt::CaseInsensitive) == 0)
        return true;
    return LocateLoggedInUser(m_app);
}

// Gives 0 when the logged-in user's row cannot be found. The diary queries then run with user 0
// instead of with whichever user the cursor happened to stand on.
qint64 TFormFomenu::userKod()
{
    return userRowOk() ? m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("user_kod")).asInteger() : 0;
}

// Closing goes on through closeEvent to FormClose, so the farewell steps are the same as for the
// window's own close button.
void TFormFomenu::ActionCloseExecute()
{
    DBGridFind->hide();
    close();
}

// PatientMode is cleared before the checks, so it is off even when no form opens. Without an
// employer the method ends at once; with an empty partner list only the form is left out and the
// calendar is still refreshed.
void TFormFomenu::ActionDolgozoExecute()
{
    m_app.PatientMode = false;
    if (!GuardPartnerSet())
        return;
    if (GuardPartnerExists())
        openForm(QStringLiteral("TFormDolgozok"));
    RefreshNaptar();
    MonthBoldInfo();
}

// The employer row of the patients must exist before the form opens in patient mode. PatientMode
// is not reset here: ActionDolgozoExecute and DBGridFindDblClick clear it before they open the
// same form.
void TFormFomenu::ActionPaciensekExecute()
{
    EnsurePatientPartner();
    m_app.PatientMode = true;
    openForm(QStringLiteral("TFormDolgozok"));
}

void TFormFomenu::EnsurePatientPartner()
{
    TDM& dm = *m_app.dm();
    db::Query& partners = dm.ZQueryPartner;
    if (!partners.isActive())
        partners.open();
    // This looks only at the rows already loaded. A row added by another workstation since then is
    // missed, and the "on conflict do nothing" of the inserts covers that case.
    if (partners.locate(QStringLiteral("partner_kod"), PatientKod, db::LocateMode::Exact))
        return;
    // Stamped like a post of the data module's datasets; the keys are fixed,
    // so two workstations doing this at once leave one row each.
    const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    const QVariant user = m_app.settings.LoginName;
    // Without a user row the group is stored as null rather than stopping the insert.
    const QVariant group = userRowOk() ? dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).value() : QVariant();
    // The partner goes first because the site below refers to it through telephely_pkod. Both
    // statements run even if one row exists already, so a half-finished earlier attempt is
    // completed.
    dm.ZConnection.exec(QStringLiteral("insert into partner (partner_kod, nev, isz, telepules, cim, c_userid, c_date, "
                                       "c_time, group_name) values ($1, 'Páciensek', '-', '-', '-', $2, current_date, $3, $4) "
                                       "on conflict (partner_kod) do nothing"),
                        {PatientKod, user, time, group});
    // $1 is used twice: the site's own key and the key of its partner are the same number.
    dm.ZConnection.exec(QStringLiteral("insert into telephely (telephely_kod, telephely_pkod, nev, isz, telepules, cim, "
                                       "c_userid, c_date, c_time, group_name) values ($1, $1, 'Páciensek', '-', '-', '-', "
                                       "$2, current_date, $3, $4) on conflict (telephely_kod) do nothing"),
                        {PatientKod, user, time, group});
    // The inserts went past the datasets, so the partner list is read again to contain the new
    // row. The site query is only closed; ShowCurrentPartner sets its parameter and opens it
    // again.
    partners.refresh();
    dm.ZQueryTelephely.close();
}

// The diary may have been edited in the form, so the day's entries, the bold days and the hour
// slots are all read again afterwards.
void TFormFomenu::ActionNaptarExecute()
{
    openForm(QStringLiteral("TFormNaptar"));
    RefreshNaptar();
    MonthBoldInfo();
    FillHourSlots();
}

// The user may have changed naptarki in the form, so the calendar is shown or hidden anew.
void TFormFomenu::ActionFelhasznaloExecute()
{
    openForm(QStringLiteral("TFormMainUser"));
    applyCalendarVisibility();
}

// naptarki set to true hides the calendar, and the queries for the bold days and hour slots are
// then not run. If the user's row cannot be found, the calendar is shown.
void TFormFomenu::applyCalendarVisibility()
{
    if (userRowOk() && m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("naptarki")).asBool()) {
        PanelNaptar->hide();
        return;
    }
    PanelNaptar->show();
    MonthBoldInfo();
    FillHourSlots();
}

void TFormFomenu::ActionConnectExecute()
{
    // Tells this change of user from the login at program start, for which FormShow sets the flag
    // to false.
    m_app.settings.Relogin = true;
    m_connect->showModal();
    // The login window can end in a request to quit, in which case no more employer messages
    // should come up.
    if (m_app.terminateRequested())
        return;
    ShowCurrentPartner();
}

void TFormFomenu::ActionAboutExecute()
{
    // Centres the window over this one by moving its corner back by half its size. With our centre
    // at (500, 400) and a 300 by 200 window, rect().center() is (149, 99) and the corner goes to
    // (351, 301).
    m_about->move(geometry().center() - m_about->rect().center());
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

// --- menus, pages, status bar, central area -----------------------------------

void TFormFomenu::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Fájl"));
    file->setObjectName(QStringLiteral("MenuFajl"));
    menuItem(file, ActionTulajdonos, QStringLiteral("Tulajdonos adatai"));
    menuItem(file, ActionOptions);
    file->addSeparator();
    menuItem(file, ActionUpdate);
    file->addSeparator();
    QMenu* admin = file->addMenu(QStringLiteral("Adminisztráció"));
    menuItem(admin, ActionUsers);
    menuItem(admin, ActionFelhasznalo);
    admin->addSeparator();
    menuItem(admin, ActionAdmin_SingleImport);
    menuItem(admin, ActionAdmin_Backup);
    menuItem(admin, ActionExcelExport);
    menuItem(admin, ActionExcelImport);
    menuItem(admin, ActionAdmin_Teszt);
    admin->addSeparator();
    menuItem(admin, ActionAdmin_Convert);
    menuItem(admin, ActionMedikora);
    menuItem(file, ActionConnect, QStringLiteral("Bejelentkezés másik felhasználóval"));
    file->addSeparator();
    menuItem(file, ActionClose);
    // Opens the File menu from the keyboard, as if its title had been clicked; Ctrl+F does not
    // start the quick find.
    auto* fileKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(fileKey, &QShortcut::activated, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });

    QMenu* base = menuBar()->addMenu(QStringLiteral("Alapadatok"));
    for (ui::Action* a : {ActionPartner, ActionDolgozo, ActionDolgozo_Lekerdezes, ActionPaciensek, ActionBNO, ActionJogszabaly})
        menuItem(base, a);
    base->addSeparator();
    // A caption of its own, because the action's text is padded with blanks for the tool button.
    menuItem(base, ActionUtca, QStringLiteral("Utcanevek felvétele"));
    for (ui::Action* a : {ActionVegyi, ActionEVEAlap, ActionRendelok})
        menuItem(base, a);

    QMenu* tasks = menuBar()->addMenu(QStringLiteral("Feladatok"));
    QMenu* surveys = tasks->addMenu(QStringLiteral("Felmérések"));
    QMenu* risk = surveys->addMenu(QStringLiteral("Kockázatértékelés"));
    menuItem(risk, ActionKockazat);
    menuItem(risk, ActionBiologia);
    risk->addSeparator();
    menuItem(risk, ActionBIOMinta);
    QMenu* psycho = surveys->addMenu(QStringLiteral("Pszichoszociális felmérő"));
    menuItem(psycho, ActionPszMinta, QStringLiteral("Minták készítése"));
    menuItem(psycho, ActionPszVizsg, QStringLiteral("Kockázatértékelés"));
    QMenu* stats = tasks->addMenu(QStringLiteral("Statisztika"));
    for (ui::Action* a : {ActionStatisztika, ActionNaplo, ActionOltas})
        menuItem(stats, a);
    QMenu* printed = tasks->addMenu(QStringLiteral("Nyomtatványok"));
    for (ui::Action* a : {ActionSzerzodes, ActionEUNyilatkozat, ActionLetszam, ActionEgyeb_Kerdoivek, ActionBaleset})
        menuItem(printed, a);
    tasks->addSeparator();
    menuItem(tasks, ActionNaptar);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Segítség"));
    menuItem(help, ActionHelp);
    menuItem(help, ActionAbout);
}

void TFormFomenu::buildToolPages()
{
    // Tabs drawn as in the record forms.
    PageControl = new TPageControl;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Makes one tab per call, and the order of the calls gives the tab index that FormKeyDown uses
    // to look into PageKeys. A page inserted in between needs an entry at the same place there, or
    // the function keys run the actions of the wrong page.
    const auto page = [this](const QString& caption, const QList<ui::Action*>& buttons) {
        auto* bar = new QToolBar(caption);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (ui::Action* a : buttons)
            bar->addAction(a);
        PageControl->addTab(bar, caption);
        return bar;
    };
    page(QStringLiteral("Alapadatok"),
         {ActionPartner, ActionDolgozo, ActionDolgozo_Lekerdezes, ActionPaciensek, ActionBNO, ActionJogszabaly});
    // The function keys follow PageKeys, not the order of the buttons. ActionPszMinta is the sixth
    // button here but the fourth key, as the two chemical actions before it have no key.
    page(QStringLiteral("Felmérés"), {ActionKockazat, ActionBiologia, ActionBIOMinta, ActionVegyi_Elemzes, ActionVegyi_Minta,
                                      ActionPszMinta, ActionPszVizsg, ActionVegyiExport, ActionVegyiImport});
    page(QStringLiteral("Statisztika"), {ActionStatisztika, ActionNaplo, ActionOltas, ActionVizsgalatok});
    QToolBar* other = page(QStringLiteral("Egyéb"), {ActionSzerzodes, ActionEUNyilatkozat, ActionLetszam});
    auto* questionnaires = new QToolButton(other);
    questionnaires->setObjectName(QStringLiteral("ToolButtonKerdoiv"));
    // The button itself runs the default action, while the arrow beside it opens the menu with the
    // two kinds of questionnaire.
    questionnaires->setPopupMode(QToolButton::MenuButtonPopup);
    auto* dropDown = new QMenu(questionnaires);
    dropDown->addAction(ActionKerdoivHagyomanyos);
    dropDown->addAction(ActionKerdoivPdf);
    // setMenu does not take ownership of the menu, which is why the menu was created with the
    // button as its parent.
    questionnaires->setMenu(dropDown);
    questionnaires->setDefaultAction(ActionEgyeb_Kerdoivek);
    // Has to follow setDefaultAction, which copies the action's own text onto the button.
    questionnaires->setText(QStringLiteral("Kérdőívek "));
    other->addWidget(questionnaires);
    page(QStringLiteral("Naptár"), {ActionNaptar});
    page(QStringLiteral("Fix adatok"), {ActionUtca, ActionVegyi, ActionEVEAlap, ActionRendelok});

    SystemToolBar = new QToolBar(QStringLiteral("Rendszer"), this);
    SystemToolBar->setObjectName(QStringLiteral("SystemToolBar"));
    SystemToolBar->setMovable(false);
    SystemToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (ui::Action* a : {ActionFelhasznalo, ActionTulajdonos, ActionOptions, ActionAdmin_Backup, ActionCsere,
                          ActionConnect, ActionClose})
        SystemToolBar->addAction(a);
    addToolBar(Qt::TopToolBarArea, SystemToolBar);
}

void TFormFomenu::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("PanelStatus"));
    // The label has no parent at first; addWidget gives it to the status bar, which then destroys
    // it.
    const auto panel = [bar](const char* name, int width) {
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(width);
        bar->addWidget(label);
        return label;
    };
    PanelPartner = panel("PanelPartner", 250);
    PanelTelephely = panel("PanelTelephely", 250);
    PanelUser = panel("PanelUser", 120);
    PanelMsg = panel("PanelMsg", 100);
    ImageVerzio = new QToolButton;
    ImageVerzio->setObjectName(QStringLiteral("ImageVerzio"));
    ImageVerzio->setText(QStringLiteral("!"));
    ImageVerzio->setAutoRaise(true);
    // Stays hidden until ShowNewVersion has some news to offer.
    ImageVerzio->hide();
    Image1 = new QToolButton;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("@"));
    Image1->setAutoRaise(true);
    bar->addPermanentWidget(ImageVerzio);
    bar->addPermanentWidget(Image1);
    // Panel2 is created only later, in buildCentral. The lambda holds the window and reads the
    // member at the click, so the order does no harm.
    connect(ImageVerzio, &QToolButton::clicked, this, [this] { Panel2->show(); });
    connect(Image1, &QToolButton::clicked, this, [this] {
        openForm(QStringLiteral("TFormEmail"), {{QStringLiteral("AddressPreset"), false}});
    });
}

void TFormFomenu::buildCentral()
{
    // Has no parent until setCentralWidget at the end takes it over. Widgets put into its layout
    // become its children, the PageControl from buildToolPages included.
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("PanelClient"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    // Quick find.
    auto* findBar = new QFrame;
    findBar->setObjectName(QStringLiteral("Panel16"));
    auto* findLayout = new QHBoxLayout(findBar);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Dolgozó keresése:")));
    EditFind = new QLineEdit;
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMaximumWidth(220);
    findLayout->addWidget(EditFind);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton2 = new QToolButton;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    findLayout->addWidget(SpeedButton1);
    findLayout->addWidget(SpeedButton2);
    PanelOption = new QFrame;
    PanelOption->setObjectName(QStringLiteral("PanelOption"));
    auto* optionLayout = new QHBoxLayout(PanelOption);
    optionLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("Név szerinti keresés"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("TAJ-szám szerinti keresés"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Set before the toggled signals are connected, so the start state runs no handler. It agrees
    // with the edit field, which begins without an input mask.
    RadioButton1->setChecked(true);
    SpeedButton3 = new QToolButton;
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("X"));
    optionLayout->addWidget(RadioButton1);
    optionLayout->addWidget(RadioButton2);
    optionLayout->addWidget(SpeedButton3);
    PanelOption->hide();
    findLayout->addWidget(PanelOption);
    findLayout->addStretch(1);
    layout->addWidget(findBar);

    DBGridFind = new ui::DbGrid;
    DBGridFind->setObjectName(QStringLiteral("DBGridFind"));
    DBGridFind->setToolTip(QStringLiteral("Dupla kattintásra a dolgozó adataira ugrik"));
    DBGridFind->addColumn(QStringLiteral("nev"), QStringLiteral("Név"));
    DBGridFind->addColumn(QStringLiteral("leanykorinev"), QStringLiteral("Születési név"));
    DBGridFind->addColumn(QStringLiteral("anyn"), QStringLiteral("Anyja neve"));
    DBGridFind->addColumn(QStringLiteral("szuletes_hely"), QStringLiteral("Születési hely"));
    DBGridFind->addColumn(QStringLiteral("datum_szuletes"), QStringLiteral("Születési dátum"));
    DBGridFind->addColumn(QStringLiteral("taj"), QStringLiteral("TAJ"));
    DBGridFind->setDataSource(&DataSourceFind);
    // The colour depends on the row's statusz alone and the column name is ignored, so the whole
    // row is coloured. statusz needs no visible column, but the search query must deliver it. An
    // empty result keeps the grid's normal colour.
    DBGridFind->setCellColor([this](int row, const QString&) -> std::optional<QColor> {
        const QString status = DBGridFind->valueAt(row, QStringLiteral("statusz")).toString();
        if (status == QLatin1String("Kilépett"))
            return ui::fromTColor(4036593);
        if (status == QLatin1String("Ideiglenesen távol"))
            return ui::fromTColor(ui::clYellow);
        return std::nullopt;
    });
    DBGridFind->onDoubleClick = [this] { DBGridFindDblClick(); };
    DBGridFind->hide();
    DBGridFind->setMaximumHeight(220);
    layout->addWidget(DBGridFind);

    connect(SpeedButton2, &QToolButton::clicked, PanelOption, &QWidget::show);
    connect(SpeedButton3, &QToolButton::clicked, PanelOption, &QWidget::hide);
    // The order counts: going back to the search by name first removes the TAJ mask through the
    // toggled handler, so that clear() leaves a really empty field and the last search runs by
    // name.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        PanelOption->hide();
        RadioButton1->setChecked(true);
        EditFind->clear();
    });
    // A change of choice makes both radio buttons send toggled, one with false. Only the button
    // switched on sets the mask.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EditFind->setInputMask(QString());
    });
    // Lets in nine digits in groups of three, shows missing ones as underscores and puts in the
    // hyphens itself.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EditFind->setInputMask(QStringLiteral("999-999-999;_"));
    });
    connect(EditFind, &QLineEdit::textChanged, this, &TFormFomenu::EditFindChange);

    // Background and calendar side by side.
    auto* body = new QHBoxLayout;
    ImageBG = new QFrame;
    ImageBG->setObjectName(QStringLiteral("ImageBG"));
    ImageBG->setAutoFillBackground(true);
    // A ColorForm of 0 means that no colour was chosen, and the colour scheme's form colour is
    // used.
    ui::setBackground(ImageBG, m_app.settings.ColorForm ? m_app.settings.ColorForm : ui::colorScheme().form);
    ImageBG->setVisible(m_app.settings.Picture != QLatin1String("1"));
    body->addWidget(ImageBG, 1);
    // With the background hidden nothing else would fill the space, so a stretch keeps the
    // calendar at the right edge.
    if (!ImageBG->isVisibleTo(central))
        body->addStretch(1);

    PanelNaptar = new QFrame;
    PanelNaptar->setObjectName(QStringLiteral("PanelNaptar"));
    PanelNaptar->setFrameShape(QFrame::StyledPanel);
    auto* naptar = new QVBoxLayout(PanelNaptar);
    MonthCalendar = new QCalendarWidget;
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    MonthCalendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MonthCalendar->setGridVisible(true);
    naptar->addWidget(MonthCalendar, 0, Qt::AlignHCenter);
    auto* hourGrid = new QGridLayout;
    // Twelve slots for the hours 7 to 18, where the index in HourSlots is the hour minus 7.
    // eventFilter, HourSlotText and FillHourSlots count on this, so a changed range has to be
    // changed there too.
    for (int hour = 7; hour <= 18; ++hour) {
        hourGrid->addWidget(new QLabel(QStringLiteral("%1-%2").arg(hour).arg(hour + 1)), hour - 7, 0);
        auto* slot = new QLabel;
        slot->setObjectName(QStringLiteral("PanelT%1").arg(hour));
        slot->setFrameShape(QFrame::Panel);
        slot->setFrameShadow(QFrame::Sunken);
        slot->setMinimumWidth(170);
        // A QLabel has no clicked signal, so the window watches the mouse events of the slots in
        // eventFilter.
        slot->installEventFilter(this);
        hourGrid->addWidget(slot, hour - 7, 1);
        HourSlots << slot;
    }
    naptar->addLayout(hourGrid);

    PanelEvent = new QFrame;
    PanelEvent->setObjectName(QStringLiteral("PanelEvent"));
    auto* event = new QGridLayout(PanelEvent);
    DBGridNaptar = new ui::DbGrid;
    DBGridNaptar->setObjectName(QStringLiteral("DBGridNaptar"));
    DBGridNaptar->addColumn(QStringLiteral("ido_ora"), QStringLiteral("Óra"));
    DBGridNaptar->addColumn(QStringLiteral("ido_perc"), QStringLiteral("Perc"));
    DBGridNaptar->addColumn(QStringLiteral("targy"), QStringLiteral("Tárgy"));
    DBGridNaptar->setDataSource(&DataSourceNaptar);
    DBGridNaptar->setMaximumHeight(110);
    event->addWidget(DBGridNaptar, 0, 0, 1, 4);
    // Puts the label at the given column and the value in the next one, over span columns. The
    // hour takes columns 0 and 1 and the minute 2 and 3 of row 4; the other values span columns 1
    // to 3. The values follow the current row of ZQueryNaptar, which HourSlotClick moves.
    const auto view = [this, event](const QString& caption, const char* field, int row, int column, int span = 1) {
        event->addWidget(new QLabel(caption), row, column);
        auto* text = new ui::DbText;
        text->setObjectName(QStringLiteral("DBText_%1").arg(QLatin1String(field)));
        text->setDataSource(&DataSourceNaptar);
        text->setDataField(QLatin1String(field));
        text->setFrameShape(QFrame::Panel);
        text->setWordWrap(true);
        event->addWidget(text, row, column + 1, 1, span);
    };
    view(QStringLiteral("Bejegyzés célja:"), "targy", 1, 0, 3);
    view(QStringLiteral("Típus:"), "tipus", 2, 0, 3);
    view(QStringLiteral("Partner neve:"), "partner_nev", 3, 0, 3);
    view(QStringLiteral("Időpontja (óra):"), "ido_ora", 4, 0);
    view(QStringLiteral("(perc):"), "ido_perc", 4, 2);
    view(QStringLiteral("Megjegyzés:"), "megjegyzes", 5, 0, 3);
    // Shown by HourSlotClick for an hour with entries, and hidden again by the next click on a
    // slot or on a day.
    PanelEvent->hide();
    naptar->addWidget(PanelEvent);
    naptar->addStretch(1);
    body->addWidget(PanelNaptar);
    layout->addLayout(body, 1);

    // clicked comes only from the user, unlike selectionChanged, so the selections made by code in
    // FormShow and MonthBoldInfo do not run MonthCalendarClick.
    connect(MonthCalendar, &QCalendarWidget::clicked, this, &TFormFomenu::MonthCalendarClick);
    connect(MonthCalendar, &QCalendarWidget::currentPageChanged, this, [this] { MonthBoldInfo(); });

    // The news of a new version, over the page.
    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setAutoFillBackground(true);
    auto* news = new QVBoxLayout(Panel2);
    auto* newsHeader = new QHBoxLayout;
    newsHeader->addWidget(new QLabel(QStringLiteral("Új verzió információ")), 1);
    auto* closeNews = new QToolButton;
    closeNews->setObjectName(QStringLiteral("SpeedButtonSelectClose"));
    closeNews->setText(QStringLiteral("X"));
    newsHeader->addWidget(closeNews);
    news->addLayout(newsHeader);
    MemoInfo = new QPlainTextEdit;
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    MemoInfo->setReadOnly(true);
    news->addWidget(MemoInfo);
    // The panel is a child of the central widget but in no layout, so it floats at a fixed place.
    // It was created after the other widgets and therefore lies above them.
    Panel2->setGeometry(200, 120, 420, 260);
    Panel2->hide();
    connect(closeNews, &QToolButton::clicked, Panel2, &QWidget::hide);

    // The window owns the central widget from here on; the destructor takes it back to delete it
    // early.
    setCentralWidget(central);
}

void TFormFomenu::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The message panel gets the width left over, less 80 pixels and never under 100. In a window
    // of 900 with panels of 250, 250 and 120 that is 900 - 620 - 80 = 200.
    const int others = PanelPartner->width() + PanelTelephely->width() + PanelUser->width();
    PanelMsg->setMinimumWidth(qMax(100, width() - others - 80));
}

// --- showing, closing, keys -------------------------------------------------------

void TFormFomenu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Events from the window system, such as restoring a minimised window, are no new showing and
    // must not repeat the start or the employer message.
    if (event->spontaneous())
        return;
    // The flag is set before FormShow, because FormShow opens modal windows and another show event
    // could arrive while they run. Later showings only refresh the employer, and only when
    // somebody is logged in.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    } else if (!m_app.settings.LoginName.isEmpty()) {
        ShowCurrentPartner();
    }
}

void TFormFomenu::FormShow()
{
    TDM& dm = *m_app.dm();
    MainTableType& s = m_app.settings;
    // A database error anywhere in the start is shown and ends the program with exit code 1, as
    // the window is of no use without its datasets.
    try {
        for (db::Query* q : {&dm.ZQueryTulajdonos, &dm.ZQueryPartner, &dm.ZQueryUser, &dm.ZQueryUser_Group})
            if (!q->isActive())
                q->open();

        // A deleted administrator comes back at the next start.
        if (!dm.ZQueryUser.locate(QStringLiteral("felhasznalo"), QStringLiteral("admin"), db::LocateMode::CaseInsensitive)
            && !CreateDefaultAdmin(m_app))
            return;

        if (!dm.ZQueryUser.isEmpty()) {
            // Marks this as the login at program start; ActionConnectExecute sets the flag to true
            // for a change of user.
            s.Relogin = false;
            if (!s.LastUser.isEmpty())
                m_connect->EditUser->setText(s.LastUser);
            m_connect->showModal();
            // The login window's own way of quitting has already asked for the end of the program.
            // The next test catches the case where the window was closed without either a login or
            // such a request.
            if (m_app.terminateRequested())
                return;
            if (!m_connect->LoggedIn()) {
                // Closed without logging in (not by its own buttons): as Escape.
                m_app.terminate();
                return;
            }
            // The superuser test below reads the current row, so the cursor must be on the user
            // who has just logged in.
            LocateLoggedInUser(m_app);
        }

        // Only a superuser is asked for the missing owner data; for another user the start goes on
        // without it. The placeholder is stored before the form opens, so the form finds a row to
        // edit.
        if (OwnerMissing(dm) && dm.ZQueryUser.fieldByName(QStringLiteral("superuser")).asBool()) {
            StoreOwnerPlaceholder(m_app);
            openForm(QStringLiteral("TFormTulajdonos"));
        }

        PanelUser->setText(s.LoginName);
        // Needed a second time, because the owner form may have run in between and ZQueryUser is
        // shared.
        LocateLoggedInUser(m_app);
        if (dm.ZQueryPartner.isEmpty())
            TimerReadMe->start();
        PageControl->setCurrentIndex(0);
        // On the first showing m_started is still false, so the employer and a possible message
        // about it wait for RunFirstShowWindows.
        if (m_started)
            ShowCurrentPartner();
        // Both dates are the starting point for later comparisons: m_firstShown in MonthBoldInfo,
        // m_lastEvaluated in MonthCalendarClick. They are set before the calendar is touched,
        // since turning its page calls MonthBoldInfo.
        m_firstShown = QDate::currentDate();
        m_lastEvaluated = m_firstShown;
        MonthCalendar->setSelectedDate(m_firstShown);
        MonthCalendar->setCurrentPage(m_firstShown.year(), m_firstShown.month());
        RefreshNaptar();
        applyCalendarVisibility();
        // Started near the end, so that the about window and the employer message come only after
        // the login and the filling of the window.
        TimerAbout->start();
        PanelMsg->setText(s.Host);
    } catch (const db::Error& e) {
        ui::Dialogs::message(e.message());
        m_app.terminate(1);
    }
}

void TFormFomenu::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; the question in FormClose is only about the backup and cannot
    // keep the window open.
    FormClose();
    event->accept();
}

void TFormFomenu::FormClose()
{
    // Guards against a second close event, which would ask about the backup again and work on a
    // closed connection.
    if (m_closed)
        return;
    m_closed = true;
    // The timers stop before the question, because a modal dialog goes on handling events and a
    // tick could otherwise open a window over it.
    TimerServerDown->stop();
    TimerAbout->stop();
    TimerReadMe->stop();
    // The backup runs before the database part below, while the connection is still open.
    if (ui::Dialogs::confirm(QStringLiteral("Legyen biztonsági mentés?"), QStringLiteral("Figyelmeztetés a felhasználónak")))
        m_app.forms().open(QStringLiteral("RunBackup"));
    // Saved before the database is touched, so a lost server cannot cost the user the settings.
    WriteSettings(m_app.settings);

    TDM* dm = m_app.dm();
    if (!dm)
        return;
    try {
        if (dm->ZConnection.isOpen() && !m_app.settings.LoginName.isEmpty()) {
            // Closing and opening reads the users afresh, so the login flag is written to the row
            // as it is now and not to one loaded at the start. The reload also loses the position,
            // hence the search by login name.
            dm->ZQueryUser.close();
            dm->ZQueryUser.open();
            if (dm->ZQueryUser.locate(QStringLiteral("felhasznalo"), m_app.settings.LoginName,
                                      db::LocateMode::CaseInsensitive)) {
                dm->ZQueryUser.edit();
                dm->ZQueryUser.fieldByName(QStringLiteral("login")).setValue(false);
                dm->ZQueryUser.post();
            }
            dm->ZQueryUser.close();
        }
    } catch (const db::Error&) {
        // The server may be gone at exit; nothing more to do then.
    }
    ZQueryNaptar.close();
    dm->ZConnection.close();
}

void TFormFomenu::keyPressEvent(QKeyEvent* event)
{
    // Only keys without a modifier are tried, so Shift+F1 or Ctrl+F9 goes to the normal handling.
    if (event->modifiers() == Qt::NoModifier && FormKeyDown(event->key())) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFormFomenu::FormKeyDown(int key)
{
    if (key == Qt::Key_F9) {
        // F9 walks through the tabs and from the last one back to the first: from index 5 of six
        // pages next is 6, which is not below the count, so page 0 is chosen.
        const int next = PageControl->currentIndex() + 1;
        PageControl->setCurrentIndex(next < PageControl->count() ? next : 0);
        return true;
    }
    if (key < Qt::Key_F1 || key > Qt::Key_F6)
        return false;
    // value() gives an empty list for an index outside the table, so a page without an entry
    // simply has no keys.
    const QStringList& keys = PageKeys.value(PageControl->currentIndex());
    // Qt numbers the function keys in sequence, so F3 gives index 2, which on the statistics page
    // is ActionOltas. On the calendar page, with a single entry, F2 gives index 1 and runs
    // nothing.
    const int index = key - Qt::Key_F1;
    if (index < keys.size())
        if (ui::Action* a = action(keys[index]))
            a->execute();   // a disabled action does nothing
    // F1 to F6 count as handled even when nothing ran, so they are not passed on to the base
    // class.
    return true;
}

bool TFormFomenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // For a watched object that is not a label the cast gives null, which is not in HourSlots,
        // so the index is -1. The event is passed on in any case.
        const int index = HourSlots.indexOf(qobject_cast<QLabel*>(watched));
        if (index >= 0)
            HourSlotClick(index + 7);
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- status panels ---------------------------------------------------------------

void TFormFomenu::ShowCurrentPartner()
{
    TDM& dm = *m_app.dm();
    if (!LocateLoggedInUser(m_app))
        return;
    // With no employer set the user gets a message, and the panels keep their former text.
    const qint64 partnerKod = dm.ZQueryUser.fieldByName(QStringLiteral("partner_kod")).asInteger();
    if (partnerKod == 0) {
        ui::Dialogs::message(PartnerNotSet);
        return;
    }
    if (!dm.ZQueryPartner.isActive())
        dm.ZQueryPartner.open();
    dm.ZQueryPartner.locate(QStringLiteral("partner_kod"), partnerKod, db::LocateMode::Exact);
    // The sites depend on the partner, so the query is closed, given the new key and opened again
    // before the user's own site is looked up in it.
    dm.ZQueryTelephely.close();
    dm.ZQueryTelephely.setParam(QStringLiteral("parampkod"), partnerKod);
    dm.ZQueryTelephely.open();
    dm.ZQueryTelephely.locate(QStringLiteral("telephely_kod"),
                              dm.ZQueryUser.fieldByName(QStringLiteral("telephely_kod")).asInteger(), db::LocateMode::Exact);
    // A field cannot be read from a result without rows, so an empty query gives an empty name.
    const auto nameOf = [](db::Query& q) { return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("nev")).asString(); };
    PanelPartner->setText(QStringLiteral("Partner: ") + nameOf(dm.ZQueryPartner));
    PanelTelephely->setText(QStringLiteral("Telephely: ") + nameOf(dm.ZQueryTelephely));
}

void TFormFomenu::showPartnerNames(const QVariant& partnerKod, const QVariant& telephelyKod)
{
    // Shows the names of any employer and site, not necessarily those of the user's row, through
    // the window's own queries. DBGridFindDblClick calls it once for the employee's employer and
    // once for the user's own; the names appear without the prefixes ShowCurrentPartner adds.
    ZQueryPartner.close();
    ZQueryPartner.setParam(QStringLiteral("pkod"), partnerKod);
    ZQueryPartner.open();
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("parampkod"), partnerKod);
    ZQueryTelephely.open();
    ZQueryTelephely.locate(QStringLiteral("telephely_kod"), telephelyKod, db::LocateMode::Exact);
    PanelPartner->setText(ZQueryPartner.isEmpty() ? QString() : ZQueryPartner.fieldByName(QStringLiteral("nev")).asString());
    PanelTelephely->setText(ZQueryTelephely.isEmpty() ? QString()
                                                      : ZQueryTelephely.fieldByName(QStringLiteral("nev")).asString());
}

// --- quick find -------------------------------------------------------------------

void TFormFomenu::EditFindChange()
{
    const QString text = EditFind->text();
    const bool byName = RadioButton1->isChecked();
    QString searched = text;
    if (byName) {
        // Capital first letter; a blank typed after a word is kept, so that
        // "Kis " can be told from "Kiss".
        qsizetype end = text.size();
        // Finds the end of the text without trailing blanks. For "kis " it stops at 3, so tail is
        // one blank, put back behind the capitalised head. A text of blanks alone stops at 0, and
        // the empty head then empties the search and the field.
        while (end > 0 && text[end - 1] == QLatin1Char(' '))
            --end;
        const QString tail = text.mid(end);
        const QString head = CapitalizeFirst(text);
        searched = head.isEmpty() ? QString() : head + tail;
        if (searched != text) {
            // Without the blocker setText would send textChanged and call this method again from
            // within itself. The field is only written when the text really changed, so the cursor
            // jumps to the end only then.
            const QSignalBlocker block(EditFind);
            EditFind->setText(searched);
            EditFind->setCursorPosition(int(searched.size()));
        }
    }
    const EmployeeQuickSearch::By by = byName ? EmployeeQuickSearch::By::Name : EmployeeQuickSearch::By::Taj;
    // The emptiness is judged by the search prefix and not by the text, since a masked TAJ field
    // still returns its hyphens when no digit has been typed.
    const bool empty = EmployeeQuickSearch::prefixOf(searched, by).isEmpty();
    DBGridFind->setVisible(!empty);
    try {
        // The search also runs for an empty prefix; only the grid is hidden then.
        QuickSearch.search(searched, by);
    } catch (const db::Error& e) {
        ui::Dialogs::message(e.message());
    }
}

void TFormFomenu::DBGridFindDblClick()
{
    db::Query& found = QuickSearch.query;
    // Needs a found employee and the row of the logged-in user, because the rights checked below
    // are read from that row.
    if (!found.isActive() || found.isEmpty() || !userRowOk())
        return;
    TDM& dm = *m_app.dm();
    db::Query& user = dm.ZQueryUser;
    const qint64 employerKod = found.fieldByName(QStringLiteral("dolgozo_pkod")).asInteger();
    // The jump opens the list the user may open from the menu.
    const bool patient = employerKod == PatientKod;
    // The same right that guards the menu entry is checked again here, as the double click goes
    // past the action and its enabled state.
    const RightRule rule = {patient ? "ActionPaciensek" : "ActionDolgozo", patient ? "u_paciens" : "u_dolgozo"};
    if (!RightAllows(user, rule) || !m_app.forms().has(QStringLiteral("TFormDolgozok")))
        return;

    // Tells the form to work on the single employee in SelectedDolgozoKod. It is cleared after the
    // try block, so a database error clears it as well.
    m_app.SingleEmployeeMode = true;
    // Off even for a patient found by the search; here the patient's employer only decides which
    // right was checked.
    m_app.PatientMode = false;
    const QVariant siteKod = found.fieldByName(QStringLiteral("dolgozo_tkod")).value();
    try {
        // The user's own employer comes back afterwards, also after a failure
        // (the switch's destructor) or at the next login after a crash.
        EmployerSwitch toEmployee(m_app);
        // The form works on the employer in the user's row, so the switch has to come before it
        // opens. SelectedDolgozoKod must be set by then too.
        toEmployee.SwitchTo(employerKod, siteKod);
        showPartnerNames(employerKod, siteKod);
        m_app.SelectedDolgozoKod = found.fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
        openForm(QStringLiteral("TFormDolgozok"));
        // Called outright rather than left to the destructor, so that an error while restoring
        // reaches the handler below and the panels change only after the row is back. The
        // remembered keys are read after this call, so Restore must not clear them.
        toEmployee.Restore();
        showPartnerNames(toEmployee.OwnPartnerKod(), toEmployee.OwnTelephelyKod());
    } catch (const db::Error& e) {
        ui::Dialogs::message(e.message());
    }
    m_app.SingleEmployeeMode = false;
}

// --- calendar ---------------------------------------------------------------------

void TFormFomenu::RefreshNaptar()
{
    // Reads the entries of the day selected in the calendar. The query stays open, since the event
    // grid and the detail texts show its current row.
    ZQueryNaptar.close();
    ZQueryNaptar.setParam(QStringLiteral("ukod"), userKod());
    ZQueryNaptar.setParam(QStringLiteral("dk"), MonthCalendar->selectedDate());
    ZQueryNaptar.open();
}

void TFormFomenu::MonthBoldInfo()
{
    const QDate first(MonthCalendar->yearShown(), MonthCalendar->monthShown(), 1);
    // Marks the days of the shown month that have entries and keeps the result in m_boldMask.
    m_boldMask = MarkDiaryDays(MonthCalendar, ZQueryNaptar_Day, userKod());
    if (m_firstShown.isValid() && first.month() == m_firstShown.month()
        && MonthCalendar->selectedDate() != QDate::currentDate()) {
        // Selecting today may turn the page, which sends currentPageChanged and would call this
        // method again; the blocker prevents that.
        const QSignalBlocker block(MonthCalendar);
        MonthCalendar->setSelectedDate(QDate::currentDate());
    }
}

QString TFormFomenu::HourSlotText(int hour) const
{
    // The range test keeps the index inside the twelve slots: hour 19 would be index 12, one past
    // the end.
    return hour >= 7 && hour <= 18 ? HourSlots[hour - 7]->text() : QString();
}

void TFormFomenu::FillHourSlots()
{
    // Cleared before the query, so a database error leaves empty slots and not the entries of
    // another day.
    for (QLabel* slot : std::as_const(HourSlots))
        slot->clear();
    RefreshNaptar();
    QVector<QString> texts(12);
    for (ZQueryNaptar.first(); !ZQueryNaptar.eof(); ZQueryNaptar.next()) {
        bool ok = false;
        const QString hourText = ZQueryNaptar.fieldByName(QStringLiteral("ido_ora")).asString();
        const int hour = hourText.toInt(&ok);
        // Takes only hours from 7 to 18 written without padding. "07" converts to 7 but differs
        // from "7" and is skipped, which fits HourSlotClick: it looks for the plain number and
        // would not find "07".
        if (!ok || hour < 7 || hour > 18 || hourText != QString::number(hour))
            continue;
        QString& slot = texts[hour - 7];
        if (!slot.isEmpty())
            slot += QStringLiteral(", ");
        slot += ZQueryNaptar.fieldByName(QStringLiteral("targy")).asString();
        // Several subjects of one hour are joined with commas, and more than 22 characters are cut
        // to 18 plus three dots. Subjects of 15 and 10 characters give 27, cut to 21. A further
        // subject makes it too long again, and the cut gives the same 21 characters.
        if (slot.size() > 22)
            slot = slot.left(18) + QStringLiteral("...");
    }
    for (int i = 0; i < 12; ++i)
        HourSlots[i]->setText(texts[i]);
    // The loop ends behind the last row; going back to the first gives the event grid and the
    // detail texts a row to show.
    ZQueryNaptar.first();
}

void TFormFomenu::MonthCalendarClick(const QDate& date)
{
    PanelEvent->hide();
    // The bold days are worked out again only when the click lands in another month or year than
    // the last one evaluated. This comes before FillHourSlots because MonthBoldInfo may move the
    // selection to today, and the slots must show the day that is selected in the end.
    if (date.month() != m_lastEvaluated.month() || date.year() != m_lastEvaluated.year()) {
        m_lastEvaluated = date;
        MonthBoldInfo();
    }
    FillHourSlots();
}

void TFormFomenu::HourSlotClick(int hour)
{
    // While details are open, a click on any slot only closes them; a second click is needed for
    // another hour.
    if (PanelEvent->isVisible()) {
        PanelEvent->hide();
        return;
    }
    if (HourSlotText(hour).isEmpty())
        return;
    PanelEvent->show();
    // Moves the query to the first entry of that hour, and the detail texts follow through their
    // data source. Further entries of the hour can be chosen in the grid above them.
    ZQueryNaptar.locate(QStringLiteral("ido_ora"), QString::number(hour), db::LocateMode::Exact);
}

// --- timers -----------------------------------------------------------------------

void TFormFomenu::TimerServerDownTimer()
{
    // Ticks go on while the server-down window is open (they bring the
    // connection back); no other window of a tick is interrupted by one.
    if (m_inHeartbeat && !m_serverDownShowing)
        return;
    // Remembered so that a tick running inside the server-down window puts the flag back to true
    // at its end and does not clear it for the outer tick still waiting there.
    const bool nested = m_inHeartbeat;
    m_inHeartbeat = true;
    TDM& dm = *m_app.dm();
    bool ok = true;
    try {
        // The connection is closed after a failed tick, so this branch is the attempt to
        // reconnect. The shared queries are reopened on the new connection, which loses their
        // position; ShowCurrentPartner then finds the user, partner and site again.
        if (!dm.ZConnection.isOpen()) {
            dm.ZConnection.open(dm.ZConnection.params());
            for (db::Query* q : {&dm.ZQueryTulajdonos, &dm.ZQueryPartner, &dm.ZQueryUser}) {
                q->close();
                q->open();
            }
            if (!m_app.settings.LoginName.isEmpty())
                ShowCurrentPartner();
        }
        // Opening this query is the actual test of the server: if it fails, the db::Error leads to
        // the handling below.
        dm.ZQueryServer_Down.close();
        dm.ZQueryServer_Down.open();
        if (m_serverDownShowing)
            m_serverDown->EnableContinue();
    } catch (const db::Error&) {
        ok = false;
    }
    if (!ok) {
        if (!m_serverDownShowing) {
            m_serverDownShowing = true;
            // The modal window handles events while it is open, so the timer goes on and nested
            // ticks try to reconnect. They see m_serverDownShowing and do not open a second
            // window; the first to succeed enables the continue button.
            m_serverDown->showModal();
            m_serverDownShowing = false;
            // Continuing is possible only once a tick got through; otherwise
            // the next tick starts over with a fresh connection.
            if (!m_app.terminateRequested() && !m_serverDown->ButtonContinue->isEnabled())
                dm.ZConnection.close();
        } else {
            // A nested tick that fails closes the connection, so the next one starts with a new
            // attempt to open it and does not query the dead one again.
            dm.ZConnection.close();
        }
    }
    m_inHeartbeat = nested;
}

// The first showing's windows come one after another, never stacked: the
// first-use note (modal), then the current employer with its message when
// none is set, then the about window, which closes as soon as it loses the
// focus and so comes last. Whichever of the two timers fires first runs the
// part of the other that is due.
void TFormFomenu::TimerAboutTimer()
{
    // This timer has fired, so its own part is due; the note is added only if its timer is still
    // waiting.
    RunFirstShowWindows(TimerReadMe->isActive(), true);
}

void TFormFomenu::TimerReadMeTimer()
{
    RunFirstShowWindows(true, TimerAbout->isActive());
}

void TFormFomenu::RunFirstShowWindows(bool readMe, bool about)
{
    // Both timers stop before the first window opens, because the modal note handles events and
    // the other timer could fire during it. The callers read isActive() beforehand, so what is
    // still due has already been passed in.
    TimerAbout->stop();
    TimerReadMe->stop();
    if (readMe)
        m_readMe->showModal();
    if (!about)
        return;
    ShowCurrentPartner();
    ActionAboutExecute();
    // Set only after the about part has run; FormShow reads it to decide whether it may show the
    // employer itself.
    m_started = true;
}

void TFormFomenu::ShowNewVersion(const QString& info)
{
    // Only fills in the text and shows the button in the status bar. The panel with the news opens
    // when the user clicks that button, so work is not interrupted.
    MemoInfo->setPlainText(info);
    ImageVerzio->show();
}

bool TFormFomenu::CheckForUpdate()
{
    return update::CheckForUpdate(m_app);
}

} // namespace core
