/*
 * Edits the logged-in user's own record in data-bound controls, with a second query supplying town
 * names for the place of issue. The password takes a separate path: it sits in a plain edit
 * outside the dataset, so a change is pending when either the row is being edited or that edit
 * holds text. Saving writes both in one transaction and then refreshes the shared user query, from
 * which the rest of the program reads its options. Showing the form opens the queries and closing
 * it drops whatever was not saved.
 */
#include "basedata/mainuser.h"
#include "platform/ui/speed_button.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/login.h"
#include "core/recordlist.h"
#include "core/townlookup.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace basedata {

namespace {

QToolButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    return ui::speedButton(parent, QLatin1String(name), caption, hint);
}

} // namespace

TFormMainUser::TFormMainUser(core::App& app, QWidget* parent)
    : ui::Form(parent), ZQueryMainUser(&app.dm()->ZConnection), ZQueryHelyseg(&app.dm()->ZConnection), m_app(app)
{
    setObjectName(QStringLiteral("FormMainUser"));
    setWindowTitle(QStringLiteral("Felhasználó adatai"));
    // Through the view without the password hashes.
    ZQueryMainUser.setSql(QStringLiteral("SELECT *\nFROM zelvo_user_adat\nWHERE (felhasznalo=:fh)\norder by superuser, nev"));
    // Posts name the same view as the select and find the row by user_kod. As the view has no
    // password hashes, a new password can't travel with the row and is set separately on saving.
    ZQueryMainUser.updateTable = QStringLiteral("zelvo_user_adat");
    ZQueryMainUser.keyField = QStringLiteral("user_kod");
    // Runs before each post of this query, so the audit fields are filled however the post was
    // started.
    ZQueryMainUser.beforePost = [this](db::DataSet& ds) { m_app.dm()->SetAuditFields(ds); };
    ZQueryHelyseg.setSql(QStringLiteral("select distinct telepules\nfrom fixdata_helyseg\nwhere telepules is not null\n"
                                        "order by telepules"));
    ZQueryHelyseg.readOnly = true;

    auto* outer = new QVBoxLayout(this);
    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    outer->addWidget(PanelClient, 1);
    auto* form = new QFormLayout(PanelClient);
    // Creates the control in the member passed by reference and also returns it, so it can go
    // straight into addRow. The member is therefore set from that row onwards.
    auto bound = [this](ui::DbEdit*& edit, const char* name, const char* field) {
        edit = new ui::DbEdit(PanelClient);
        edit->setObjectName(QLatin1String(name));
        edit->setDataSource(&DataSourceMainUser);
        edit->setDataField(QLatin1String(field));
        return edit;
    };
    auto check = [this](ui::DbCheckBox*& box, const char* name, const QString& caption, const char* field) {
        box = new ui::DbCheckBox(caption, PanelClient);
        box->setObjectName(QLatin1String(name));
        box->setDataSource(&DataSourceMainUser);
        box->setDataField(QLatin1String(field));
        return box;
    };
    DBInfoLabelFelhasznalo = new core::TDBInfoLabel(PanelClient);
    DBInfoLabelFelhasznalo->setObjectName(QStringLiteral("DBInfoLabelFelhasznalo"));
    DBInfoLabelFelhasznalo->setDataSource(&DataSourceMainUser);
    DBInfoLabelFelhasznalo->setDataField(QStringLiteral("felhasznalo"));
    DBInfoLabelGroup = new core::TDBInfoLabel(PanelClient);
    DBInfoLabelGroup->setObjectName(QStringLiteral("DBInfoLabelGroup"));
    DBInfoLabelGroup->setDataSource(&DataSourceMainUser);
    DBInfoLabelGroup->setDataField(QStringLiteral("group_name"));
    form->addRow(QStringLiteral("Felhasználó:"), DBInfoLabelFelhasznalo);
    form->addRow(QStringLiteral("Csoport:"), DBInfoLabelGroup);
    form->addRow(QStringLiteral("Felhasználó neve:"), bound(DBEditNev, "DBEditNev", "nev"));
    form->addRow(QStringLiteral("Aláírás:"), bound(DBEditAlairas, "DBEditAlairas", "alairas_nev"));
    // Not bound to any field: its text reaches the database only through SpeedButtonPostClick.
    EditJelszo = new QLineEdit(PanelClient);
    EditJelszo->setObjectName(QStringLiteral("EditJelszo"));
    EditJelszo->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Jelszó:"), EditJelszo);
    form->addRow(QStringLiteral("Pecsétszám:"), bound(DBEditPecsetszam, "DBEditPecsetszam", "alairas_pecsetszam"));
    form->addRow(QStringLiteral("Beosztása:"), bound(DBEditBeosztas, "DBEditBeosztas", "alairas_beosztas"));
    form->addRow(QStringLiteral("Kilencjegyű azonosító:"), bound(DBEditAntsz, "DBEditAntsz", "alairas_antsz"));
    form->addRow(QStringLiteral("Kelt hely:"), bound(DBEditKelthely, "DBEditKelthely", "kelthely"));
    DBGridHelyseg = new ui::DbGrid(PanelClient);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->setDataSource(&DataSourceHelyseg);
    DBGridHelyseg->setMaximumHeight(140);
    form->addRow(QString(), DBGridHelyseg);
    // Takes the edit and the grid by pointer, so both must already have been created above.
    TownList = new core::TownLookup(DBEditKelthely, DBGridHelyseg, &ZQueryHelyseg, this);
    TownList->match = core::TownLookup::Match::AsTyped;   // case-sensitive, as typed
    form->addRow(check(DBCheckBoxKelthely, "DBCheckBoxKelthely", QStringLiteral("Kelthely alkalmazása"), "kelthely_van"));
    form->addRow(check(DBCheckBoxAlairas, "DBCheckBoxAlairas", QStringLiteral("Aláírás alkalmazása"), "alairas_van"));
    form->addRow(check(DBCheckBoxNaptar, "DBCheckBoxNaptar", QStringLiteral("Naptár kikapcsolása"), "naptarki"));
    form->addRow(check(DBCheckBoxDolgozo, "DBCheckBoxDolgozo", QStringLiteral("Kilépett dolgozók szűrése"), "dolgozo_kilepett"));
    form->addRow(check(DBCheckBoxPartner, "DBCheckBoxPartner", QStringLiteral("Kiléptetett partnerek szűrése"),
                       "partner_kilepett"));
    form->addRow(check(DBCheckBoxPecsetszam, "DBCheckBoxPecsetszam", QStringLiteral("Pecsétszám az aláírásoknál"),
                       "pecsetszam_van"));

    DBNavPanel = new QWidget(this);
    DBNavPanel->setObjectName(QStringLiteral("DBNavPanel"));
    auto* bar = new QHBoxLayout(DBNavPanel);
    SpeedButtonPost = button(DBNavPanel, "SpeedButtonPost", QStringLiteral("Rögzítés <F2>"));
    SpeedButtonCancel = button(DBNavPanel, "SpeedButtonCancel", QStringLiteral("Mégsem <Esc>"));
    SpeedButton_Refresh = button(DBNavPanel, "SpeedButton_Refresh", QString(), QStringLiteral("Tábla frissítése"));
    SpeedButton_Refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButtonHelp = button(DBNavPanel, "SpeedButtonHelp", QString(), QStringLiteral("Segítség a programhoz"));
    SpeedButtonHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    for (QToolButton* b : {SpeedButtonPost, SpeedButtonCancel, SpeedButton_Refresh, SpeedButtonHelp})
        bar->addWidget(b);
    bar->addStretch();
    outer->addWidget(DBNavPanel);

    connect(SpeedButtonPost, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonPostClick(); }); });
    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonCancelClick(); }); });
    connect(SpeedButton_Refresh, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButton_RefreshClick(); }); });
    // A pending change has two sources, the dataset state and the password text, so both signals
    // have to update the buttons.
    connect(&DataSourceMainUser, &db::DataSource::stateChanged, this, [this] { updateButtons(); });
    connect(EditJelszo, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    updateButtons();
}

// Left to Qt, child objects are deleted by the base class destructor, which runs after the members
// of this class, ZQueryHelyseg among them, are gone. TownList goes first because it works on the
// grid.
TFormMainUser::~TFormMainUser()
{
    // The look-up and the grid go before the dataset they show.
    delete TownList;
    delete DBGridHelyseg;
}

// The password text is not trimmed, so even a single blank counts as a change.
bool TFormMainUser::ChangePending() const
{
    return ZQueryMainUser.isEditing() || !EditJelszo->text().isEmpty();
}

// Saving needs a pending change and refreshing needs none, so exactly one of the two buttons is
// enabled at a time.
void TFormMainUser::updateButtons()
{
    const bool pending = ChangePending();
    SpeedButtonPost->setEnabled(pending);
    SpeedButton_Refresh->setEnabled(!pending);
}

// Reloads the row from the database and empties the password edit, so callers must first make sure
// that nothing typed is still wanted. If the user can't be located in the data module's query, the
// login name from the settings is used instead.
void TFormMainUser::openQuery()
{
    ZQueryMainUser.close();
    const db::DataSet* user = core::LocateLoggedInUser(m_app) ? &m_app.dm()->ZQueryUser : nullptr;
    // The stored spelling of the name: the login itself ignores case.
    ZQueryMainUser.setParam(QStringLiteral("fh"), user ? user->fieldByName(QStringLiteral("felhasznalo")).value()
                                                       : QVariant(m_app.settings.LoginName));
    ZQueryMainUser.open();
    // Done after each open, once the fields can be found. The required flag is what the check in
    // SpeedButtonPostClick looks for, and the label appears in its message: "A(z) Felhasználó neve
    // nem maradhat üresen!"
    if (db::Field* nev = ZQueryMainUser.findField(QStringLiteral("nev"))) {
        nev->setDisplayLabel(QStringLiteral("Felhasználó neve"));
        nev->setRequired(true);
    }
    EditJelszo->clear();
    updateButtons();
}

// Colours and data are taken afresh at each showing, so changed settings and towns appear without
// rebuilding the form. The focus ends on the name edit, which means that Esc pressed right away
// closes the form.
void TFormMainUser::onShow()
{
    const core::MainTableType& s = m_app.settings;
    ui::setBackground(this, s.ColorForm);
    ui::setBackground(PanelClient, s.ColorPanel);
    ui::setBackground(DBNavPanel, s.ColorDBNav);
    core::Guarded([this] {
        openQuery();
        ZQueryHelyseg.close();
        ZQueryHelyseg.open();
    });
    DBGridHelyseg->hide();
    DBEditNev->setFocus();
}

// Unsaved edits of the row are dropped without a question. Both queries stay closed until onShow
// opens them again.
bool TFormMainUser::onClose()
{
    ZQueryMainUser.cancel();
    ZQueryMainUser.close();
    ZQueryHelyseg.close();
    return true;
}

// Checks first and writes afterwards, so a refused row never starts a transaction. The order of
// the later steps matters too: the password edit is emptied only after the commit, so after a
// failure the typed password is still there for another try.
void TFormMainUser::SpeedButtonPostClick()
{
    DBEditNev->setFocus();
    if (!ZQueryMainUser.isActive() || ZQueryMainUser.isEmpty())
        return;
    ZQueryMainUser.updateRecord();
    // Stops at the first required field that is empty or holds only blanks, so "   " is refused as
    // a name. The check also runs when only a password was typed.
    for (int i = 0; i < ZQueryMainUser.fieldCount(); ++i) {
        const db::Field& f = ZQueryMainUser.field(i);
        if (f.required() && f.asString().trimmed().isEmpty()) {
            ui::Dialogs::messageBox(QStringLiteral("A(z) ") + f.displayLabel() + QStringLiteral(" nem maradhat üresen!"),
                                    QStringLiteral("Figyelmeztetés a felhasználónak"), ui::Dialogs::Buttons::Ok,
                                    ui::Dialogs::Icon::Warning);
            return;
        }
    }
    // F2 calls this method whether or not the button is enabled, so an unchanged form has to be
    // turned away here.
    if (!ChangePending())
        return;
    db::Connection& conn = m_app.dm()->ZConnection;
    const QString password = EditJelszo->text();
    const qint64 userKod = ZQueryMainUser.fieldByName(QStringLiteral("user_kod")).asInteger();
    try {
        conn.startTransaction();
        // With only a new password the dataset is not in edit mode and there is no row to post.
        if (ZQueryMainUser.isEditing())
            ZQueryMainUser.post();
        // An empty edit means that the stored password stays. The call uses the same connection as
        // the open transaction, so an exception here also undoes the row posted just before.
        if (!password.isEmpty())
            core::SetUserPassword(conn, userKod, password);
        conn.commit();
    } catch (const std::exception&) {
        conn.rollback();   // the row stays as typed, to be corrected or cancelled
        updateButtons();
        return;
    }
    EditJelszo->clear();
    // The whole program reads the user's options from the data module.
    db::Query& users = m_app.dm()->ZQueryUser;
    if (users.isActive())
        users.refresh();
    // The refresh reloads the rows of the shared query, so the logged-in user is looked up again
    // afterwards.
    core::LocateLoggedInUser(m_app);
    updateButtons();
    DBEditNev->setFocus();
}

// Works in two steps. Esc in the signature edit drops the changes, reloads the row and moves the
// focus to the name; a second Esc then finds the focus there and ends the form with mrCancel. From
// the name edit the first press ends it, even with changes pending.
void TFormMainUser::SpeedButtonCancelClick()
{
    if (DBEditNev->hasFocus()) {
        setModalResult(ui::mrCancel);
        return;
    }
    DBEditNev->setFocus();
    ZQueryMainUser.cancel();
    openQuery();
}

// The button is disabled while a change is pending; the test here keeps a direct call from
// discarding typed data as well.
void TFormMainUser::SpeedButton_RefreshClick()
{
    if (ChangePending())
        return;
    openQuery();
}

// Only F2 is taken here; for other keys false is returned, and Esc has its own handler in
// onKeyPress.
bool TFormMainUser::onKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        core::Guarded([this] { SpeedButtonPostClick(); });
        return true;
    default:
        return false;
    }
}

bool TFormMainUser::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    core::Guarded([this] { SpeedButtonCancelClick(); });
    return true;
}

} // namespace basedata
