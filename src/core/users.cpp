/*
 * Maintains the users with their group and rights and, in a second form, the user groups. Each
 * constructor builds the bound controls, hands its query to the template through SetUpList and
 * then hangs its own handlers on that query, in this order. When a user row is saved, CheckRecord
 * validates it and derives the rights, BeforePostRecord copies the typed password, and the query's
 * afterPost stores it under the row's key. The data module has queries of the same names: the
 * logged-in user is looked up there, and they are refreshed after a post. SuperuserLock keeps the
 * controls in step with the current row.
 */
#include "core/users.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// The two captions differ only in the closing exclamation mark: this one heads the warning about
// an empty field, GuardCaption the messages that protect a superuser's row.
const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
const QString GuardCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");

// One entry drives a check box, its binding to the column and the grant that a superuser's row
// gets in CheckRecord. A new right therefore needs only a new entry, provided ZQueryUser's result
// has the column.
struct RightBox {
    const char* column;
    const char* caption;
    bool security;   // in the box " Biztonsági elemek elérése "
};
const RightBox RightColumns[] = {
    {"u_partner", "Partner felvétele", false},
    {"u_dolgozo", "Dolgozó felvétele", false},
    {"u_paciens", "Páciensek felvétele", false},
    {"u_kockazat", "Felmérések felvétele", false},
    {"u_vegyi", "Vegyianyagok felvétele", false},
    {"u_egyeniv", "Egyénivédőeszközök felvétele", false},
    {"u_rendelok", "Rendelők felvétele", false},
    {"u_utcanev", "Utcanevek felvétele", false},
    {"u_tulajdonos", "Tulajdonos adatainak felvétele", false},
    {"u_naptar", "Naptár használata", false},
    {"u_statisztika", "Statisztikai adatok gyüjtése", false},
    {"u_egyeb", "Egyéb adatok felvétele", false},
    {"u_import", "Adatok importálása", true},
    {"u_zelvoimport", "ZELVO adatbázis importálása", true},
    {"u_backup", "Biztonsági mentés végzése", true},
    {"u_user", "Felhasználók karbantartása", true},
    {"u_teszt", "Tesztlabor használata", true},
};

// The template's list without its paging bar and print button: these forms
// list a handful of rows.
void makeUnpaged(TFormSablon02& form)
{
    // Both constructors call this before SetUpList, so the list is set up with its paging already
    // reset.
    form.List.paging = {};
    form.Panel_SzuresSav->hide();
    form.SpeedButtonPrint->hide();
}

void warn(const QString& text, const QString& caption)
{
    ui::Dialogs::messageBox(text, caption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
}

} // namespace

// --- TFormUser -------------------------------------------------------------------

TFormUser::TFormUser(App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    setObjectName(QStringLiteral("FormUser"));
    setWindowTitle(QStringLiteral("Adminisztrátor - Felhasználók karbantartása"));
    makeUnpaged(*this);
    SpeedButtonDelete->setText(QStringLiteral("Törlés <Del>"));
    SpeedButtonInsert->setText(QStringLiteral("Új <Ins>"));
    SpeedButtonCancel->setText(QStringLiteral("Mégsem <Esc>"));

    ZQueryUser.setObjectName(QStringLiteral("ZQueryUser"));
    ZQueryUser.setSql(QStringLiteral("SELECT *\nFROM zelvo_user_adat\norder by superuser, nev"));
    ZQueryUser.updateTable = QStringLiteral("zelvo_user_adat");
    // The afterPost handler reads user_kod from the posted row to know whose password to store, so
    // the key of a new row has to be in the row by then.
    ZQueryUser.keyField = QStringLiteral("user_kod");
    ZQueryUser.sequenceName = QStringLiteral("zelvo_user_user_kod_seq");
    ZQueryUser_Group.setObjectName(QStringLiteral("ZQueryUser_Group"));
    ZQueryUser_Group.setSql(QStringLiteral("SELECT *\nFROM zelvo_user_group\norder by group_name"));
    // The groups only feed the look-up here; they are changed in TFormUser_Group, which has an
    // updatable query of its own.
    ZQueryUser_Group.readOnly = true;

    DBGrid->addColumn(QStringLiteral("nev"), QStringLiteral("Felhasználó neve"));
    DBGrid->addColumn(QStringLiteral("group_name"), QStringLiteral("Csoport"));

    auto* columns = new QHBoxLayout(PanelAlap);
    auto* left = new QGridLayout;
    columns->addLayout(left, 1);
    auto* info1 = new QLabel(QStringLiteral("Felhasználók létrehozása a hálózaton belül történő azonosítás végett"), PanelAlap);
    info1->setObjectName(QStringLiteral("PanelInfo1"));
    info1->setWordWrap(true);
    left->addWidget(info1, 0, 0, 1, 3);
    DBEditNev = new ui::DbEdit(PanelAlap);
    DBEditNev->setObjectName(QStringLiteral("DBEditNev"));
    DBEditNev->setDataSource(&DataSourceUser);
    DBEditNev->setDataField(QStringLiteral("nev"));
    DBEditUser = new ui::DbEdit(PanelAlap);
    DBEditUser->setObjectName(QStringLiteral("DBEditUser"));
    DBEditUser->setDataSource(&DataSourceUser);
    DBEditUser->setDataField(QStringLiteral("felhasznalo"));
    // A plain line edit, bound to no column: its text reaches the database only through
    // BeforePostRecord and the afterPost handler.
    EditPassword = new QLineEdit(PanelAlap);
    EditPassword->setObjectName(QStringLiteral("DBEditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setMaxLength(128);
    // The placeholder says "unchanged": an empty box on an existing row keeps the stored password,
    // while CheckRecord demands a text for a new user.
    EditPassword->setPlaceholderText(QStringLiteral("(változatlan)"));
    DBLookupComboBoxGroup = new ui::DbLookupComboBox(PanelAlap);
    DBLookupComboBoxGroup->setObjectName(QStringLiteral("DBLookupComboBoxGroup"));
    DBLookupComboBoxGroup->setDataSource(&DataSourceUser);
    DBLookupComboBoxGroup->setDataField(QStringLiteral("group_name"));
    DBLookupComboBoxGroup->setListSource(&DataSourceUser_Group);
    // Key and list field are both the group's name, so the combo box itself deals only with
    // group_name. The matching user_gkod is written by the activated handler further down.
    DBLookupComboBoxGroup->setKeyField(QStringLiteral("group_name"));
    DBLookupComboBoxGroup->setListField(QStringLiteral("group_name"));
    SpeedButton13 = makeButton(PanelAlap, "SpeedButton13", QStringLiteral("+"),
                               QStringLiteral("Felhasználói csoport felvétele"));
    const auto row = [&](int r, const QString& caption, QWidget* edit) {
        left->addWidget(new QLabel(caption, PanelAlap), r, 0);
        left->addWidget(edit, r, 1);
    };
    row(1, QStringLiteral("Felhasználó neve:"), DBEditNev);
    row(2, QStringLiteral("Bejelentkezési név:"), DBEditUser);
    row(3, QStringLiteral("Jelszó:"), EditPassword);
    row(4, QStringLiteral("Csoport:"), DBLookupComboBoxGroup);
    left->addWidget(SpeedButton13, 4, 2);
    auto* info2 = new QLabel(QStringLiteral("Kötelezően meg kell adni a felhasználó nevét, bejelentkezési nevét és jelszavát!"),
                             PanelAlap);
    info2->setObjectName(QStringLiteral("PanelInfo2"));
    info2->setWordWrap(true);
    left->addWidget(info2, 5, 0, 1, 3);
    left->setRowStretch(6, 1);

    auto* rights = new QGridLayout;
    columns->addLayout(rights, 2);
    GroupBoxBiztonsag = new QGroupBox(QStringLiteral(" Biztonsági elemek elérése "), PanelAlap);
    GroupBoxBiztonsag->setObjectName(QStringLiteral("GroupBoxBiztonsag"));
    auto* security = new QVBoxLayout(GroupBoxBiztonsag);
    // Counts only the boxes outside the security group, so the grid has no gaps wherever the
    // security entries stand in the table.
    int plain = 0;
    for (const RightBox& r : RightColumns) {
        // The parent has to agree with the layout chosen below: a security box is a child of the
        // group box, the others of PanelAlap.
        auto* box = new ui::DbCheckBox(QString::fromUtf8(r.caption), r.security ? static_cast<QWidget*>(GroupBoxBiztonsag)
                                                                                   : PanelAlap);
        box->setObjectName(QStringLiteral("DBCheckBox_%1").arg(QLatin1String(r.column)));
        box->setDataSource(&DataSourceUser);
        box->setDataField(QLatin1String(r.column));
        if (r.security) {
            security->addWidget(box);
        } else {
            // Fills column by column, six rows each: the eighth plain box has plain = 7 and lands
            // in row 1, column 1. The twelve plain entries fill columns 0 and 1 exactly; a
            // thirteenth would get row 0, column 2, where the security group box sits.
            rights->addWidget(box, plain % 6, plain / 6);
            ++plain;
        }
        RightBoxes << box;
    }
    rights->addWidget(GroupBoxBiztonsag, 0, 2, 6, 1);

    RecordList::Config list;
    list.query = &ZQueryUser;
    list.source = &DataSourceUser;
    list.searchField = QStringLiteral("nev");
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Felhasználó neve")},
                   {QStringLiteral("group_name"), QStringLiteral("Csoport")}};
    list.deleteInTransaction = false;   // a user's delete has no transaction of its own
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    // This has to run before the handlers below are set: the handler found in afterPost is
    // captured and called from the new one. In the reverse order the capture would miss whatever
    // SetUpList puts there.
    SetUpList(list, DBEditNev);

    // The typed password is stored inside the transaction of the row's post.
    auto listAfterPost = ZQueryUser.afterPost;
    ZQueryUser.afterPost = [this, listAfterPost](db::DataSet& ds) {
        // An empty copy means that nothing was typed, and the stored password is left alone. If
        // storing throws, the steps after it, the list's own one included, do not run.
        if (!m_passwordToStore.isEmpty())
            SetUserPassword(dm().ZConnection, ds.fieldByName(QStringLiteral("user_kod")).asInteger(), m_passwordToStore);
        m_passwordToStore.clear();
        if (listAfterPost)
            listAfterPost(ds);
    };
    ZQueryUser.beforeDelete = [](db::DataSet& ds) {
        // The test looks at the row alone, so a superuser cannot delete a superuser's row either.
        if (ds.fieldByName(QStringLiteral("superuser")).asBool()) {
            warn(QStringLiteral("Az admint nem lehet törölni!"), GuardCaption);
            throw db::Abort();
        }
    };
    // The lock depends on the current row and its values, so it is worked out again on a scroll,
    // on a change of state and on a change of data.
    connect(&DataSourceUser, &db::DataSource::scrolled, this, [this] { SuperuserLock(); });
    connect(&DataSourceUser, &db::DataSource::stateChanged, this, [this](db::State state) {
        // Post and cancel both leave the editing states, so a password typed for one row is not
        // still in the box when the next row is edited.
        if (state != db::State::Edit && state != db::State::Insert)
            EditPassword->clear();
        SuperuserLock();
    });
    connect(&DataSourceUser, &db::DataSource::dataChanged, this, [this] { SuperuserLock(); });
    // Typing a new password edits the row like typing into its fields.
    connect(EditPassword, &QLineEdit::textEdited, this, [this] {
        // Qt emits textEdited for the user's typing only, not for clear(), so emptying the box
        // from code does not put a row into edit. With a closed or empty list there is no row to
        // edit.
        if (ZQueryUser.isActive() && !ZQueryUser.isEmpty() && !ZQueryUser.isEditing())
            Guarded([this] { ZQueryUser.edit(); });
    });
    // Qt emits activated only when the user picks an entry, so moving through the users does not
    // write user_gkod.
    connect(DBLookupComboBoxGroup, &QComboBox::activated, this, [this] {
        // The look-up moved the group list onto the chosen group.
        if (ZQueryUser.isEditing() && ZQueryUser_Group.isActive() && !ZQueryUser_Group.isEmpty())
            ZQueryUser.fieldByName(QStringLiteral("user_gkod"))
                .setValue(ZQueryUser_Group.fieldByName(QStringLiteral("user_group_kod")).value());
    });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton13Click(); }); });
}

// Reads the flag in the data module's ZQueryUser, not in the form's query of the same name, so the
// test does not move the list's current row. If the logged-in user is not found the answer is
// false, which is the stricter case.
bool TFormUser::loggedInSuperuser() const
{
    db::Query& user = dm().ZQueryUser;
    if (!LocateLoggedInUser(app()))
        return false;
    return user.fieldByName(QStringLiteral("superuser")).asBool();
}

bool TFormUser::rowIsSuperuser() const
{
    // The order of the tests matters: the field is read only when the query is open and has a row.
    // Without a row the answer is false and SuperuserLock leaves the controls enabled.
    return ZQueryUser.isActive() && !ZQueryUser.isEmpty()
        && ZQueryUser.fieldByName(QStringLiteral("superuser")).asBool();
}

// Derives every state afresh from the current row, so it can be called at any time and repeatedly.
// On a superuser's row a logged-in superuser can reach the name and the password but not the login
// name or the rights; anyone else can reach none of them. On other rows all are enabled.
void TFormUser::SuperuserLock()
{
    const bool superuserRow = rowIsSuperuser();
    for (ui::DbCheckBox* box : std::as_const(RightBoxes))
        box->setEnabled(!superuserRow);
    DBEditUser->setEnabled(!superuserRow);
    // Only a superuser changes a superuser's name and password.
    const bool locked = superuserRow && !loggedInSuperuser();
    DBEditNev->setEnabled(!locked);
    EditPassword->setEnabled(!locked);
}

void TFormUser::FormShow()
{
    TFormSablon02::FormShow();
    // Closing first makes the open read the groups again, so that changes made since the form was
    // last shown appear in the look-up.
    ZQueryUser_Group.close();
    ZQueryUser_Group.open();
    m_firstUser = false;
    m_passwordToStore.clear();
    EditPassword->clear();
    SuperuserLock();
}

// Notes for CheckRecord whether this will be the first user, who becomes a superuser with every
// right. The password box is emptied so that a text left in it does not become the new user's
// password.
void TFormUser::SetInsertDefaults()
{
    // The list holds the new row already; the table tells whether it was empty.
    m_firstUser = dm().ZConnection.scalar(QStringLiteral("select count(*) from zelvo_user")).toInt() == 0;
    EditPassword->clear();
}

// Returns false, after a warning, to refuse the row. The guard on a superuser's data comes first,
// then the rights are derived, and the required fields are tested last, when superuser already has
// its value.
bool TFormUser::CheckRecord()
{
    db::Query& q = ZQueryUser;
    if (!q.isEditing())
        return true;
    const auto field = [&q](const char* name) -> db::Field& { return q.fieldByName(QLatin1String(name)); };
    const bool inserting = q.state() == db::State::Insert;
    const QString typedPassword = EditPassword->text();

    // Compares the values themselves, independently of the disabled controls. Someone who is not a
    // superuser may still change only the group on a superuser's row; a different nev or
    // felhasznalo, or any typed password, is refused.
    if (!loggedInSuperuser() && field("superuser").asBool()
        && (field("nev").value() != field("nev").oldValue() || field("felhasznalo").value() != field("felhasznalo").oldValue()
            || !typedPassword.isEmpty())) {
        warn(QStringLiteral("A rendszergazda nevét és jelszavát csak rendszergazda módosíthatja!"), GuardCaption);
        return false;
    }
    if (m_firstUser || field("superuser").asBool()) {
        // Every right, not the user's own options: those stay as they are.
        field("superuser").setValue(true);
        for (const RightBox& r : RightColumns)
            field(r.column).setValue(true);
        // These three have no check box on this form. They are granted by name to a superuser and
        // left untouched for other users.
        for (const char* r : {"u_feor", "u_teaor", "u_alairas"})
            field(r).setValue(true);
    } else {
        field("superuser").setValue(false);
    }
    m_firstUser = false;
    // Set on insert only, so a later edit keeps the date on which the user was entered.
    if (inserting)
        field("datum").setValue(QDate::currentDate());

    // Required, in column order; the password only for a new user (an old
    // one keeps the stored password unless a new one is typed).
    const struct {
        const char* column;
        QString label;
    } required[] = {{"user_gkod", QStringLiteral("user_gkod")}, {"felhasznalo", QStringLiteral("felhasznalo")},
                    {"jelszo", QStringLiteral("jelszo")},       {"nev", QStringLiteral("Felhasználó neve")},
                    {"group_name", QStringLiteral("Csoport")},  {"superuser", QStringLiteral("superuser")}};
    // Stops at the first empty column. If both the group and the login name are missing, only
    // user_gkod is reported, and felhasznalo comes up at the next attempt.
    for (const auto& r : required) {
        // The password is judged by the typed text, since it is not edited as a field of the row.
        // The other values are trimmed first, so a name of blanks counts as empty.
        const bool empty = qstrcmp(r.column, "jelszo") == 0 ? inserting && typedPassword.isEmpty()
                                                            : field(r.column).asString().trimmed().isEmpty();
        if (empty) {
            warn(QStringLiteral("A(z) ") + r.label + QStringLiteral(" nem maradhat üresen!"), WarningCaption);
            return false;
        }
    }
    return true;
}

void TFormUser::BeforePostRecord()
{
    // A copy is taken because the stateChanged handler empties the box when the row leaves edit;
    // the storing step must not depend on which comes first.
    m_passwordToStore = EditPassword->text();
}

void TFormUser::AfterPostRecord(bool inserted)
{
    Q_UNUSED(inserted);
    // The program goes on with the logged-in user's row (employer, site, rights).
    db::Query& users = dm().ZQueryUser;
    // The saved row may be that of the logged-in user, so the data module's copy is read again.
    // The user is located after the refresh, not before, so that the position holds for the fresh
    // rows.
    if (users.isActive())
        users.refresh();
    LocateLoggedInUser(app());
}

void TFormUser::SpeedButton13Click()
{
    // For anyone but a superuser the click does nothing and shows no message.
    if (!loggedInSuperuser())
        return;
    app().forms().open(QStringLiteral("TFormUser_Group"));
    // Brings groups added in the other form into the look-up without closing this one.
    if (ZQueryUser_Group.isActive())
        ZQueryUser_Group.refresh();
}

void TFormUser::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 352}});
}

// --- TFormUser_Group ---------------------------------------------------------------

TFormUser_Group::TFormUser_Group(App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    setObjectName(QStringLiteral("FormUser_Group"));
    setWindowTitle(QStringLiteral("Felhasználói csoportok"));
    makeUnpaged(*this);

    ZQueryUser_Group.setObjectName(QStringLiteral("ZQueryUser_Group"));
    ZQueryUser_Group.setSql(QStringLiteral("SELECT *\nFROM zelvo_user_group\norder by group_name"));
    ZQueryUser_Group.updateTable = QStringLiteral("zelvo_user_group");
    ZQueryUser_Group.keyField = QStringLiteral("user_group_kod");
    DBGrid->addColumn(QStringLiteral("group_name"), QStringLiteral("Csoport név"));

    auto* layout = new QGridLayout(PanelAlap);
    DBEditUserGroup = new ui::DbEdit(PanelAlap);
    DBEditUserGroup->setObjectName(QStringLiteral("DBEditUserGroup"));
    DBEditUserGroup->setDataSource(&DataSourceUser_Group);
    DBEditUserGroup->setDataField(QStringLiteral("group_name"));
    layout->addWidget(new QLabel(QStringLiteral("Felhasználói csoport:"), PanelAlap), 0, 0);
    layout->addWidget(DBEditUserGroup, 0, 1);
    auto* info = new QLabel(QStringLiteral("A felhasználói csoport dönti el, hogy a nem rendszergazda felhasználók "
                                           "mely partnereket látják, és mely csoporttal jelölődnek az általuk "
                                           "rögzített adatok."),
                            PanelAlap);
    info->setWordWrap(true);
    layout->addWidget(info, 1, 0, 1, 2);

    RecordList::Config list;
    list.query = &ZQueryUser_Group;
    list.source = &DataSourceUser_Group;
    list.searchField = QStringLiteral("group_name");
    list.fields = {{QStringLiteral("group_name"), QStringLiteral("Csoport név"), true}};
    list.stamped = false;   // group rows are not stamped
    list.deleteRefused = QStringLiteral("Tartoznak még adatok a Csoporthoz!");   // whatever the server's reason
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    SetUpList(list, DBEditUserGroup);

    // One member is enough to refuse, hence "limit 1": a valid result means that some user has
    // this group, and an invalid one lets the delete go on. The text is the same as deleteRefused,
    // so the user sees one wording whether this test or the server refuses.
    ZQueryUser_Group.beforeDelete = [this](db::DataSet& ds) {
        // A group that users still belong to stays.
        if (dm().ZConnection.scalar(QStringLiteral("select 1 from zelvo_user where user_gkod = $1 limit 1"),
                                    {ds.fieldByName(QStringLiteral("user_group_kod")).value()}).isValid()) {
            ui::Dialogs::message(QStringLiteral("Tartoznak még adatok a Csoporthoz!"));
            throw db::Abort();
        }
    };
}

void TFormUser_Group::AfterPostRecord(bool inserted)
{
    Q_UNUSED(inserted);
    // The data module's query is a separate one from the form's, so it has to be refreshed by
    // itself to show a new or renamed group.
    db::Query& groups = dm().ZQueryUser_Group;
    if (groups.isActive())
        groups.refresh();
}

} // namespace core
