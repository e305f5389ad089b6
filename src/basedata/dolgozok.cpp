/*
 * Runs the employee form: a list of one employer's and site's employees on the left, and tabs with
 * personal data, launchers and jobs on the right. The constructor builds queries and widgets once,
 * while FormShow prepares each showing: patient or employee mode, list SQL and catalogues. Each
 * scroll of m_dolgozo calls ShowEmployeeDetails, which brings the unbound combos, the exit date,
 * the newest base status and the jobs into line with the current row. Other forms are opened
 * through the form registry, which also decides which launcher buttons are enabled. FormClose
 * cancels open edits, gives the user's own employer back and closes the detail queries.
 */
#include "basedata/dolgozok.h"
#include "basedata/dolgozok_nyomtatas.h"
#include "platform/ui/speed_button.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/masked_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace basedata {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
const QString QuestionCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");
// Stored in okmany, offered by DBComboBoxOkmany and compared in ShowDocumentEdit. A changed
// wording would no longer match rows already stored, nor the ones the workbook import inserts with
// the same text.
const QString TajDocument = QStringLiteral("TAJ szám (xxx-xxx-xxx)");
const QString EuDocument = QStringLiteral("EU-s azonosító");
// listSql has this word as a literal in its SQL, so the two must be changed together.
const QString StatusLeft = QStringLiteral("Kilépett");
constexpr int LeftRowColor = 4036593;
constexpr int InfoLabelColor = 12253694;

// The launcher: tab, group, caption and the form each button opens.
struct LauncherDef {
    int tab;   // 2 or 3
    // Launchers with the same tab and group share one group box; an empty text gives a box without
    // a title.
    const char* group;
    const char* caption;
    // The name under which the form registry knows the form; a button whose form is not registered
    // is disabled.
    const char* form;
};
// The order here is the order on the page, three buttons to a row within a group. The object names
// are numbered in the same order, so a new entry in the middle renumbers the buttons after it.
const LauncherDef LauncherDefs[] = {
    {2, "", " Alapstátusz felvétele", "TFormDolgozo_Alapstatusz"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Műtétek, betegségek", "TFormDolgozok_Mutet"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", " Ismert allergiák", "TFormDolgozo_Allergia"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Spirometria", "TFormDolgozo_Spirometria"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Gyógyszerek", "TFormDolgozo_Gyogyszer"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Audiometria", "TFormDolgozo_Audio"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Panaszok", "TFormDolgozo_Panasz"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Családi anamnézis", "TFormDolgozo_Csalad"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Ellátás", "TFormDolgozo_Ellatas"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Labor", "TFormDolgozo_Labor"},
    {2, " Egyéb adatok felvétele (műtét, allergiák, ...) ", "Bakteriológia", "TFormDolgozo_Bakteriologia"},
    {2, " Orvosi alkalmassági vizsgálat ", "     Munkaköri/szakmai", "TFormDolgozo_OrvAlk"},
    {2, " Orvosi alkalmassági vizsgálat ", "      Gépjármű vezetői   ", "TFormDolgozo_GepAlk"},
    {2, " Orvosi alkalmassági vizsgálat ", "Lőfegyvertartási", "TFormDolgozo_LofAlk"},
    {2, " Orvosi alkalmassági vizsgálat ", "Foglalkoztathatóság", "TFormDolgozo_Foglalkoz"},
    {2, " Orvosi alkalmassági vizsgálat ", "              Belvízi hajós ", "TFormDolgozo_Hajos"},
    {2, " Orvosi alkalmassági vizsgálat ", "Gépkezelői", "TFormDolgozo_EgyebAlk"},
    {2, " Egyéb nyomtatványok ", "  Védőoltások felvétele", "TFormDolgozo_Oltas"},
    {2, " Egyéb nyomtatványok ", "Foglalkozási expozíció", "TFormDolgozo_Exp"},
    {2, " Egyéb nyomtatványok ", "Elsősegély tanfolyam", "TFormDolgozo_Tanfolyam"},
    {2, " Egyéb nyomtatványok ", "Beutalók", "TFormBeutalok"},
    {2, " Egyéb nyomtatványok ", "Egészségügyi nyilatkozat", "TFormEgyeb_Nyilatkozat"},
    {2, " Egyéb nyomtatványok ", "Baleseti nyilatkozat", "TFormMunkabaleset"},
    {3, " Egyéb nyomtatványok ", "  Képernyő előtti munka", "TFormDolgozo_Kepernyo"},
};

// Launchers hidden in patient mode.
bool employeeOnly(const QString& form)
{
    return form == QLatin1String("TFormDolgozo_Tanfolyam") || form == QLatin1String("TFormEgyeb_Nyilatkozat");
}

// Items of the four code combos; a row stores the chosen position plus one.
const QStringList CitizenshipItems = {
    QStringLiteral("0 - Ismeretlen állampolgárságú"), QStringLiteral("1 - Magyar állampolgár (belföldi)"),
    QStringLiteral("2 - Nem belföldi, de EU-tagállamból való"), QStringLiteral("3 - Nem belföldi, és EU-tagállamon kívüli"),
    QStringLiteral("9 - Egyéb (pl.: kettős állampolgárság)")};
// The digit in the text is not what gets stored: "0 - Ismeretlen" is the first item and is stored
// as 1, "9 - Egyéb" is the fourth and is stored as 4. Moving or inserting items would change the
// meaning of stored rows.
const QStringList EmploymentKindItems = {QStringLiteral("0 - Ismeretlen"), QStringLiteral("1 - Munkavállaló (vezető is)"),
                                         QStringLiteral("2 - Tanuló"), QStringLiteral("9 - Egyéb")};
// In this list and the next one the digit and the stored value agree: "2 - Idénymunka jellegű" is
// at position 1 and is stored as 2.
const QStringList RelationItems = {QStringLiteral("1 - Határozatlan, határozott időtartamra létrejött"),
                                   QStringLiteral("2 - Idénymunka jellegű")};
const QStringList WorkingTimeItems = {QStringLiteral("1 - Teljes munkaidő"), QStringLiteral("2 - Részmunkaidő")};

ui::DbEdit* dbEdit(QWidget* parent, db::DataSource* source, const char* field, const char* name)
{
    return ui::bound<ui::DbEdit>(parent, QLatin1String(name), source, QLatin1String(field));
}

// Date editors are made here rather than directly, so that none of the form's bound dates misses
// the shared helpers.
ui::DbDateEdit* dbDate(QWidget* parent, db::DataSource* source, const char* field, const char* name)
{
    auto* e = ui::bound<ui::DbDateEdit>(parent, QLatin1String(name), source, QLatin1String(field));
    core::AttachDateEditHelpers(e);
    return e;
}

ui::DbComboBox* dbCombo(QWidget* parent, db::DataSource* source, const char* field, const char* name,
                        const QStringList& items, bool editable = false)
{
    auto* c = new ui::DbComboBox(parent);
    c->setEditable(editable);
    c->addItems(items);
    c->setObjectName(QLatin1String(name));
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    return c;
}

// A plain combo without a data source. ShowEmployeeDetails fills it from the row and
// CodeComboChange writes the user's choice back.
QComboBox* codeCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    // A QComboBox selects its first item when items are added to an empty one; -1 takes that back,
    // so a missing value does not look like a chosen one.
    c->setCurrentIndex(-1);
    return c;
}

QToolButton* smallButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    return ui::speedButton(parent, QLatin1String(name), caption, hint);
}

} // namespace

// The order of the steps matters. PageControl has to exist before the tabs are built, the tabs
// before their editors and buttons are handed to the two record lists, and the signal handlers
// come last, so that building the page does not set them off.
TFormDolgozok::TFormDolgozok(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent),
      ZQueryTelephely(&dm().ZConnection),
      ZQueryUtolso(&dm().ZConnection),
      DataSourceUtolso(&ZQueryUtolso),
      ZQueryFixdata_Feor(&dm().ZConnection),
      DataSourceFixdata_Feor(&ZQueryFixdata_Feor),
      ZQueryHelyseg(&dm().ZConnection),
      DataSourceHelyseg(&ZQueryHelyseg),
      JobList(app),
      ZQueryCopyDolgozo(&dm().ZConnection),
      DataSourceCopyDolgozo(&ZQueryCopyDolgozo),
      ZQueryCopyPartner(&dm().ZConnection),
      DataSourceCopyPartner(&ZQueryCopyPartner),
      ZQueryCopyTelephely(&dm().ZConnection),
      DataSourceCopyTelephely(&ZQueryCopyTelephely),
      m_dolgozo(&dm().ZConnection),
      m_dolgozoSource(&m_dolgozo),
      m_feor(&dm().ZConnection),
      m_feorSource(&m_feor),
      m_partner(&dm().ZConnection),
      m_switch(app)
{
    setObjectName(QStringLiteral("FormDolgozok"));
    setWindowTitle(QStringLiteral("Dolgozók adatai"));
    setMinimumSize(1000, 700);
    ClientFillsForm = true;   // this form uses the whole window, not the centred column
    PrintLayouts = 7;

    m_dolgozo.setObjectName(QStringLiteral("ZQueryDolgozo"));
    // A first version of the SQL; FormShow builds it again for each showing, because the mode and
    // the user's settings may differ by then.
    m_dolgozo.setSql(listSql());
    m_dolgozo.updateTable = QStringLiteral("dolgozo");
    m_dolgozo.keyField = QStringLiteral("dolgozo_kod");
    m_feor.setObjectName(QStringLiteral("ZQueryDolgozo_Feor"));
    // ReopenJobList sets dkod to the current employee. The sort by feor is what showJobInOrder
    // relies on to put a new job in its place.
    m_feor.setSql(QStringLiteral("select * \nfrom dolgozo_feor\nwhere (dolgozo_feor_dkod=:dkod)\norder by feor"));
    m_feor.updateTable = QStringLiteral("dolgozo_feor");
    m_feor.keyField = QStringLiteral("dolgozo_feor_kod");
    m_partner.setObjectName(QStringLiteral("ZQueryPartner"));
    m_partner.setSql(QStringLiteral("select *\nfrom partner\nwhere (partner_kod=:pkod)"));
    m_partner.readOnly = true;
    ZQueryTelephely.setSql(QStringLiteral("select *\nfrom telephely\nwhere (telephely_kod=:tkod)"));
    ZQueryTelephely.readOnly = true;
    // Only the newest row is shown.
    ZQueryUtolso.setSql(QStringLiteral("select datum_kelt, vizsgalatfajta\nfrom dolgozo_alap\n"
                                       "where (dolgozo_alap_dkod=:dkod)\norder by datum_kelt desc\nlimit 1"));
    ZQueryUtolso.readOnly = true;
    ZQueryFixdata_Feor.setSql(QStringLiteral("select *\nfrom fixdata_feor\norder by szam"));
    ZQueryFixdata_Feor.readOnly = true;
    ZQueryHelyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryHelyseg.readOnly = true;

    // Grid on the left, the page control on the right.
    const int gridAt = m_column->indexOf(DBGrid);
    // The grid's position in the column was noted before it is taken out, so the new two-part body
    // can go in at the same place.
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // Moves the grid and the find panel together; the grid takes the spare height and the panel
    // keeps its own.
    for (QWidget* w : {static_cast<QWidget*>(DBGrid), PanelFind}) {
        m_column->removeWidget(w);
        left->addWidget(w, w == DBGrid ? 1 : 0);
    }
    body->addLayout(left, 2);
    PageControl = new core::TPageControl(PanelClient);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    body->addWidget(PageControl, 5);
    m_column->insertLayout(gridAt, body, 1);

    // Tabs are numbered in the order of these calls. The personal data must come first, since the
    // form returns to index 0 for inserting, checking and showing.
    buildFirstTab();
    buildLauncherTabs();
    buildJobsTab();

    // Copy and move of employees sit under the tabs; their panels lie over the form.
    auto* under = new QHBoxLayout(PanelAlap);
    under->setContentsMargins(2, 2, 2, 2);
    SpeedButtonMasolas = makeButton(PanelAlap, "SpeedButtonMasolas", QStringLiteral("Másolás"));
    SpeedButtonAthelyezes = makeButton(PanelAlap, "SpeedButtonAthelyezes", QStringLiteral("Áthelyezés"));
    SpeedButtonMasolas->setEnabled(false);
    SpeedButtonAthelyezes->setEnabled(false);
    under->addStretch();
    under->addWidget(SpeedButtonMasolas);
    under->addWidget(SpeedButtonAthelyezes);
    buildTransferPanels();

    DBGrid->addColumn(QStringLiteral("nev"));
    DBGrid->addColumn(QStringLiteral("anyn"));
    DBGrid->addColumn(QStringLiteral("datum_szuletes"));
    // The column is ignored, so the whole row takes the colour of its status. Other statuses, and
    // an empty one, keep the default.
    DBGrid->setCellColor([this](int row, const QString&) -> std::optional<QColor> {
        const QString status = DBGrid->valueAt(row, QStringLiteral("statusz")).toString();
        if (status == StatusLeft)
            return ui::fromTColor(LeftRowColor);
        if (status == QStringLiteral("Ideiglenesen távol"))
            return ui::fromTColor(ui::clYellow);
        return std::nullopt;
    });

    core::RecordList::Config list;
    list.query = &m_dolgozo;
    list.source = &m_dolgozoSource;
    list.searchField = QStringLiteral("nev");
    list.deleteWord = QStringLiteral("Dolgozóhoz");
    SetUpList(list, DBEditNev);
    // Keeps what is not bound to the row in step with it: code combos, exit date, newest base
    // status and jobs.
    m_dolgozo.afterScroll = [this](db::DataSet&) { core::Guarded([this] { ShowEmployeeDetails(); }); };
    core::FirstPageOnGridEdit(DBGrid, PageControl);
    // pressed is emitted before clicked, so the first tab is already in front when the handlers of
    // the click start to store the row.
    connect(SpeedButtonPost, &QToolButton::pressed, this, [this] { PageControl->setCurrentIndex(0); });

    // The jobs: their own guard and buttons; the employee's guard watches them.
    JobList.navPanel = PageControl;
    JobList.buttons.insert = SpeedButtonFEORInsert2;
    JobList.buttons.post = SpeedButtonFEORPost;
    JobList.buttons.cancel = SpeedButtonFEORCancel;
    JobList.config.query = &m_feor;
    JobList.config.source = &m_feorSource;
    JobList.config.fields = {{QStringLiteral("feor"), QStringLiteral("FEOR szám")},
                             {QStringLiteral("beosztas"), QStringLiteral("Megnevezés")}};
    JobList.config.defaultEmployerAndSite = false;
    JobList.config.defaultDatumKelt = false;
    JobList.firstEdit = DBEditBeosztas;
    JobList.bind();
    List.detail = &JobList;
    // Refuses a job without an employee. The exception ends the insert before a row is started,
    // after the user has seen the reason.
    m_feor.beforeInsert = [this](db::DataSet&) {
        if (!listEmpty())
            return;
        ui::Dialogs::messageBox(QStringLiteral("Amíg nincs felvéve Dolgozó, addig nem lehet a FEOR-t felvenni!"),
                                WarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        throw db::Abort();
    };

    PrintCentre = new TEmployeePrintCentre(*this);
    // Removes the connection from the button to List; otherwise one click would run List's
    // printing as well as PrintKey.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { core::Guarded([this] { PrintKey(); }); });

    // Connected after the tabs were added, because the first addTab already changes the current
    // index.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    // Forms can be registered after this one was built, so the buttons are brought up to date on
    // each change and once right here.
    connect(&app.forms(), &core::FormRegistry::changed, this, [this] { updateFormButtons(); });
    updateFormButtons();

    // Gives the rest of the program access to this form and its list; the destructor takes both
    // back.
    app.FormDolgozok = this;
    app.EmployeeList = &m_dolgozo;
}

TFormDolgozok::~TFormDolgozok()
{
    // Clears the pointer only while it still refers to this form, so that another instance which
    // has registered itself keeps its entry.
    if (app().FormDolgozok == this)
        app().FormDolgozok = nullptr;
    if (app().EmployeeList == &m_dolgozo)
        app().EmployeeList = nullptr;
    // The handlers capture this form. They are removed before the member queries are destroyed, so
    // that nothing they do on the way out can call back into it.
    m_dolgozo.afterScroll = nullptr;
    m_feor.beforeInsert = nullptr;
    // The grids are child widgets and are deleted by the QWidget base class, after the data
    // sources held as members are gone. They have to let go of those sources now.
    for (ui::DbGrid* g : {DBGridFEORDolgozo, DBGridFEOR, DBGridHelyseg, DBGridCopyDolgozo, DBGridCopyPartner,
                          DBGridCopyTelephely, DBGridMovePartner, DBGridMoveTelephely})
        g->setDataSource(nullptr);
}

QString TFormDolgozok::listSql() const
{
    QStringList lines = {QStringLiteral("select *"), QStringLiteral("from dolgozo"),
                         QStringLiteral("where (dolgozo_pkod=:pkod) and (dolgozo_tkod=:tkod) ")};
    // This line brings in the :dkod parameter. SetListParams sets it under the same condition, so
    // the two tests must stay alike.
    if (app().SingleEmployeeMode)
        lines << QStringLiteral("and (dolgozo_kod=:dkod) ");
    // Without a user row, or without this column in it, those who left stay in the list.
    const db::DataSet* user = List.UserRow();
    const db::Field* hideLeft = user ? user->findField(QStringLiteral("dolgozo_kilepett")) : nullptr;
    // The test for null is needed because "statusz <> 'Kilépett'" is not true for a null status,
    // and such rows would disappear as well.
    if (hideLeft && hideLeft->asBool())
        lines << QStringLiteral("and ((statusz<>'Kilépett') or (statusz is null))");
    lines << QStringLiteral("order by nev");
    return lines.join(QLatin1Char('\n'));
}

// --- layout --------------------------------------------------------------------

void TFormDolgozok::buildFirstTab()
{
    // The bound editors on this tab use the same source and so follow the row selected in the
    // list.
    db::DataSource* src = &m_dolgozoSource;
    TabSheet1 = makePanel(nullptr, "TabSheet1");
    auto* grid = new QGridLayout(TabSheet1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    // Places the label in column col and the widget next to it: col 2 means label in 2 and editor
    // in 3, and a span of 3 from col 0 covers columns 1 to 3. row is captured by reference, so
    // each ++row moves the following calls down.
    auto add = [&](QLabel* label, QWidget* w, int col, int span = 1) {
        if (label)
            grid->addWidget(label, row, col);
        grid->addWidget(w, row, col + 1, 1, span);
    };
    auto label = [this](const char* name, const QString& text) { return makeLabel(TabSheet1, name, text); };

    LabelNev = label("LabelNev", QStringLiteral("Dolgozó neve:"));
    DBEditNev = dbEdit(TabSheet1, src, "nev", "DBEditNev");
    add(LabelNev, DBEditNev, 0, 3);
    ++row;
    DBEditLeanykoriNev = dbEdit(TabSheet1, src, "leanykorinev", "DBEditLeanykoriNev");
    add(label("Label2", QStringLiteral("Születési név:")), DBEditLeanykoriNev, 0);
    DBEditAnyjaNeve = dbEdit(TabSheet1, src, "anyn", "DBEditAnyjaNeve");
    add(label("Label3", QStringLiteral("Anyja neve:")), DBEditAnyjaNeve, 2);
    for (ui::DbEdit* e : {DBEditNev, DBEditLeanykoriNev, DBEditAnyjaNeve})
        core::CapitalizeOnExit(e);
    ++row;
    DBEditSzuletesHely = dbEdit(TabSheet1, src, "szuletes_hely", "DBEditSzuletesHely");
    add(label("Label4", QStringLiteral("Születés helye:")), DBEditSzuletesHely, 0);
    DBDateEditSzuletes = dbDate(TabSheet1, src, "datum_szuletes", "DBDateEditSzuletes");
    add(label("Label5", QStringLiteral("Ideje:")), DBDateEditSzuletes, 2);
    ++row;
    // The town list opens under the birth place while it is typed.
    DBGridHelyseg = new ui::DbGrid(TabSheet1);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->setDataSource(&DataSourceHelyseg);
    DBGridHelyseg->setFixedHeight(120);
    // Has a layout row of its own. While the list is hidden, which is how FormShow and
    // ShowEmployeeDetails leave it, the row takes no height.
    grid->addWidget(DBGridHelyseg, row, 1);
    TownList = new core::TownLookup(DBEditSzuletesHely, DBGridHelyseg, &ZQueryHelyseg, this);
    ++row;
    DBComboBoxNeme = dbCombo(TabSheet1, src, "neme", "DBComboBoxNeme", {QStringLiteral("Férfi"), QStringLiteral("Nő")});
    add(label("Label6", QStringLiteral("Neme:")), DBComboBoxNeme, 0);
    DBEditTelefon = dbEdit(TabSheet1, src, "telefon", "DBEditTelefon");
    add(label("Label7", QStringLiteral("Telefon:")), DBEditTelefon, 2);
    ++row;
    auto* address = new QHBoxLayout;
    DBEditIsz = dbEdit(TabSheet1, src, "isz", "DBEditIsz");
    DBEditIsz->setMaximumWidth(60);
    DBEditTelepules = dbEdit(TabSheet1, src, "telepules", "DBEditTelepules");
    DBEditCim = dbEdit(TabSheet1, src, "cim", "DBEditCim");
    SpeedButtonUtca = smallButton(TabSheet1, "SpeedButtonUtca", QStringLiteral("..."), QStringLiteral("Utcanév kiválasztása"));
    address->addWidget(DBEditIsz);
    address->addWidget(DBEditTelepules, 1);
    address->addWidget(DBEditCim, 2);
    address->addWidget(SpeedButtonUtca);
    grid->addWidget(label("Label8", QStringLiteral("Lakcíme:")), row, 0);
    grid->addLayout(address, row, 1, 1, 3);
    ++row;
    DBComboBoxOkmany = dbCombo(TabSheet1, src, "okmany", "DBComboBoxOkmany", {TajDocument, EuDocument});
    // The TAJ number and the EU card share one place on the form; ShowDocumentEdit brings forward
    // the one that fits the chosen document.
    StackTaj = new QStackedWidget(TabSheet1);
    DBEditTaj = dbEdit(StackTaj, src, "taj", "DBEditTaj");
    DBEditTaj->setToolTip(QStringLiteral("TAJ szám (xxx-xxx-xxx):"));
    DBEditEUKartya = dbEdit(StackTaj, src, "eu_kartya", "DBEditEUKartya");
    StackTaj->addWidget(DBEditTaj);
    StackTaj->addWidget(DBEditEUKartya);
    auto* taj = new QHBoxLayout;
    SpeedButtonTaj = smallButton(TabSheet1, "SpeedButtonTaj", QStringLiteral("#"), QStringLiteral("TAJ szám javítása"));
    taj->addWidget(StackTaj, 1);
    taj->addWidget(SpeedButtonTaj);
    grid->addWidget(DBComboBoxOkmany, row, 0, 1, 2);
    grid->addLayout(taj, row, 2, 1, 2);
    ++row;
    DBEditAdoszam = dbEdit(TabSheet1, src, "adoszam", "DBEditAdoszam");
    add(label("Label9", QStringLiteral("Adóazonosító jel:")), DBEditAdoszam, 0);
    DBEditKarton = dbEdit(TabSheet1, src, "kartonszam", "DBEditKarton");
    add(label("Label10", QStringLiteral("Kartonszám:")), DBEditKarton, 2);
    ++row;
    LabelBelepes = label("LabelBelepes", QStringLiteral("Belépés:"));
    DBDateEditBelepes = dbDate(TabSheet1, src, "datum_belepdat", "DBDateEditBelepes");
    add(LabelBelepes, DBDateEditBelepes, 0);
    LabelKilepes = label("LabelKilepes", QStringLiteral("Kilépés:"));
    DBDateEditKilepes = dbDate(TabSheet1, src, "datum_kilepdat", "DBDateEditKilepes");
    add(LabelKilepes, DBDateEditKilepes, 2);
    ++row;
    LabelStatusz = label("LabelStatusz", QStringLiteral("Státusz:"));
    DBComboBoxStatusz = dbCombo(TabSheet1, src, "statusz", "DBComboBoxStatusz",
                                {QStringLiteral("Munkában"), StatusLeft, QStringLiteral("Ideiglenesen távol")});
    SpeedButtonStatuszHelp = smallButton(TabSheet1, "SpeedButtonStatuszHelp", QStringLiteral("?"), QStringLiteral("Státusz"));
    auto* status = new QHBoxLayout;
    status->addWidget(DBComboBoxStatusz, 1);
    status->addWidget(SpeedButtonStatuszHelp);
    grid->addWidget(LabelStatusz, row, 0);
    grid->addLayout(status, row, 1);
    LabelFeosztaly = label("LabelFeosztaly", QStringLiteral("Egészségügyi osztály:"));
    DBComboBoxFeosztaly = dbCombo(TabSheet1, src, "feosztaly", "DBComboBoxFeosztaly",
                                  {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    SpeedButtonFeosztalyHelp = smallButton(TabSheet1, "SpeedButtonFeosztalyHelp", QStringLiteral("?"),
                                           QStringLiteral("A tevékenységek foglalkozás-egészségi osztályba sorolása"));
    auto* health = new QHBoxLayout;
    health->addWidget(DBComboBoxFeosztaly, 1);
    health->addWidget(SpeedButtonFeosztalyHelp);
    grid->addWidget(LabelFeosztaly, row, 2);
    grid->addLayout(health, row, 3);
    ++row;
    // The four code combos are unbound: their texts are not what the row stores.
    AllampolgarsagComboBox = codeCombo(TabSheet1, "AllampolgarsagComboBox", CitizenshipItems);
    add(label("Label11", QStringLiteral("Állampolgársága:")), AllampolgarsagComboBox, 0);
    LabelFoglalkozjell = label("LabelFoglalkozjell", QStringLiteral("Foglalkoztatás jellege:"));
    FoglalkozjellComboBox = codeCombo(TabSheet1, "FoglalkozjellComboBox", EmploymentKindItems);
    add(LabelFoglalkozjell, FoglalkozjellComboBox, 2);
    ++row;
    LabelFogviszony = label("LabelFogviszony", QStringLiteral("Foglalkoztatási viszony:"));
    FogviszonyComboBox = codeCombo(TabSheet1, "FogviszonyComboBox", RelationItems);
    add(LabelFogviszony, FogviszonyComboBox, 0);
    LabelMunkaidomert = label("LabelMunkaidomert", QStringLiteral("Munkaidő mértéke:"));
    MunkaidomertComboBox = codeCombo(TabSheet1, "MunkaidomertComboBox", WorkingTimeItems);
    add(LabelMunkaidomert, MunkaidomertComboBox, 2);
    ++row;
    DBEditSzemig = dbEdit(TabSheet1, src, "szemigszam", "DBEditSzemig");
    add(label("Label12", QStringLiteral("Szem. ig. szám.:")), DBEditSzemig, 0);
    DBEditVezeng = dbEdit(TabSheet1, src, "vezengszam", "DBEditVezeng");
    add(label("Label13", QStringLiteral("Vez. eng. szám.:")), DBEditVezeng, 2);
    ++row;
    DBEditUtlevel = dbEdit(TabSheet1, src, "utlevel", "DBEditUtlevel");
    add(label("Label14", QStringLiteral("Útlevél száma:")), DBEditUtlevel, 0);
    DBEditHajo = dbEdit(TabSheet1, src, "hajo_szkonyvsz", "DBEditHajo");
    add(label("Label15", QStringLiteral("Hajós szolgálati könyv száma:")), DBEditHajo, 2);
    ++row;
    DBComboBoxKatona = dbCombo(TabSheet1, src, "katonaiszolgalat", "DBComboBoxKatona",
                               {QStringLiteral("Volt"), QStringLiteral("Nem volt")});
    add(label("Label16", QStringLiteral("Katonai szolgálat:")), DBComboBoxKatona, 0);
    DBComboBoxMunkarend = dbCombo(TabSheet1, src, "munkarend", "DBComboBoxMunkarend",
                                  {QStringLiteral("egy műszak"), QStringLiteral("több műszak")});
    add(label("Label17", QStringLiteral("Munkarend:")), DBComboBoxMunkarend, 2);
    ++row;
    // The empty last item lets the user take back a chosen education.
    DBComboBoxIskola = dbCombo(TabSheet1, src, "iskola", "DBComboBoxIskola",
                               {QStringLiteral("egyetem"), QStringLiteral("főiskola"), QStringLiteral("felsőfokú"),
                                QStringLiteral("technikusi"), QStringLiteral("érettségi"), QStringLiteral("szakmunkás"),
                                QString()});
    add(label("Label18", QStringLiteral("Legmagasabb iskolai végzettsége:")), DBComboBoxIskola, 0, 3);
    ++row;
    DBInfoLabelUtolsoDatum = new core::TDBInfoLabel(TabSheet1);
    DBInfoLabelUtolsoDatum->setObjectName(QStringLiteral("DBInfoLabelUtolsoDatum"));
    DBInfoLabelUtolsoFajta = new core::TDBInfoLabel(TabSheet1);
    DBInfoLabelUtolsoFajta->setObjectName(QStringLiteral("DBInfoLabelUtolsoFajta"));
    // Both labels read the same one-row query, so date and kind belong to the same examination.
    DBInfoLabelUtolsoDatum->setDataSource(&DataSourceUtolso);
    DBInfoLabelUtolsoDatum->setDataField(QStringLiteral("datum_kelt"));
    DBInfoLabelUtolsoFajta->setDataSource(&DataSourceUtolso);
    DBInfoLabelUtolsoFajta->setDataField(QStringLiteral("vizsgalatfajta"));
    for (core::TDBInfoLabel* l : {DBInfoLabelUtolsoDatum, DBInfoLabelUtolsoFajta})
        l->setColor(InfoLabelColor);
    grid->addWidget(label("Label19", QStringLiteral("Utolsó orvosi vizsgálat:")), row, 0);
    grid->addWidget(DBInfoLabelUtolsoDatum, row, 1);
    grid->addWidget(DBInfoLabelUtolsoFajta, row, 2, 1, 2);
    ++row;
    // The Excel exchange of employees comes with its own functions.
    auto* exchange = new QHBoxLayout;
    SpeedButtonImport = makeButton(TabSheet1, "SpeedButtonImport", QStringLiteral("Import"));
    SpeedButtonExport = makeButton(TabSheet1, "SpeedButtonExport", QStringLiteral("Export"));
    SpeedButtonMinta = makeButton(TabSheet1, "SpeedButtonMinta", QStringLiteral("Minta"));
    for (QToolButton* b : {SpeedButtonImport, SpeedButtonExport, SpeedButtonMinta}) {
        b->setEnabled(false);
        exchange->addWidget(b);
    }
    exchange->addStretch();
    grid->addLayout(exchange, row, 0, 1, 4);
    // The row below the last one takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    PageControl->addTab(TabSheet1, QStringLiteral("A dolgozó adatai <F9>"));

    ui::setEditMask(DBEditTelefon, QStringLiteral("(99)999-99-99"));
    // Same shape as the stored form "xxx-xxx-xxx" that the workbook import produces.
    ui::setEditMask(DBEditTaj, QStringLiteral("999-999-999"));

    connect(SpeedButtonUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUtcaClick(); }); });
    connect(SpeedButtonTaj, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonTajClick(); }); });
    connect(SpeedButtonStatuszHelp, &QToolButton::clicked, this, [this] { app().forms().open(QStringLiteral("TFormHelp16")); });
    connect(SpeedButtonFeosztalyHelp, &QToolButton::clicked, this,
            [this] { app().forms().open(QStringLiteral("TFormHelp15")); });
    DBComboBoxStatusz->onChange = [this] { core::Guarded([this] { StatusChange(); }); };
    DBComboBoxOkmany->onChange = [this] { ShowDocumentEdit(); };
    // ShowEmployeeDetails has the same pairs for the way from row to combo. A new code combo has
    // to be added in both places, and in SetInsertDefaults to be emptied for a new row.
    const std::pair<QComboBox*, const char*> codes[] = {{AllampolgarsagComboBox, "allampolgar"},
                                                        {FoglalkozjellComboBox, "foglaljell"},
                                                        {FogviszonyComboBox, "fogvisztart"},
                                                        {MunkaidomertComboBox, "munkaidomert"}};
    for (const auto& [combo, column] : codes) {
        const QString name = QLatin1String(column);
        // Copies for the lambda: the loop variables are gone by the time the signal arrives.
        QComboBox* c = combo;
        // activated is emitted for the user's choice only, so setting the index from code does not
        // write into the employee row.
        connect(c, &QComboBox::activated, this, [this, c, name] { core::Guarded([&] { CodeComboChange(c, name); }); });
    }
}

void TFormDolgozok::buildLauncherTabs()
{
    TabSheet2 = makePanel(nullptr, "TabSheet2");
    TabSheet3 = makePanel(nullptr, "TabSheet3");
    auto* page2 = new QVBoxLayout(TabSheet2);
    auto* page3 = new QVBoxLayout(TabSheet3);
    // Finds the group box again while the table is walked, so entries of one group need not follow
    // each other.
    QHash<QString, QGridLayout*> groups;
    int index = 0;
    for (const LauncherDef& d : LauncherDefs) {
        QWidget* page = d.tab == 2 ? TabSheet2 : TabSheet3;
        QVBoxLayout* pageLayout = d.tab == 2 ? page2 : page3;
        // The tab number is part of the key because the group " Egyéb nyomtatványok " occurs on
        // both pages; without it the button meant for tab 3 would land in the box on tab 2.
        const QString key = QString::number(d.tab) + QLatin1String(d.group);
        QGridLayout* group = groups.value(key);
        if (!group) {
            auto* box = new QGroupBox(QString::fromUtf8(d.group), page);
            group = new QGridLayout(box);
            groups.insert(key, group);
            pageLayout->addWidget(box);
        }
        auto* b = new QToolButton(page);
        b->setObjectName(QStringLiteral("SpeedButtonLauncher%1").arg(++index));
        b->setText(QString::fromUtf8(d.caption));
        // A click leaves the focus where it is, so pressing a launcher does not by itself make an
        // editor lose it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(200);
        // The count before adding gives the position: the fifth button has n = 4 and goes to row
        // 1, column 1, both counted from 0.
        const int n = group->count();
        group->addWidget(b, n / 3, n % 3);
        const QString form = QString::fromUtf8(d.form);
        connect(b, &QToolButton::clicked, this, [this, form] { core::Guarded([&] { LauncherClick(form); }); });
        // Kept for updateFormButtons and applyMode, which walk this list to enable or hide the
        // buttons.
        Launchers.push_back({b, form});
    }
    page2->addStretch();
    page3->addStretch();
    PageControl->addTab(TabSheet2, QStringLiteral("További adatok 1 <F9>"));
    PageControl->addTab(TabSheet3, QStringLiteral("További adatok 2 <F9>"));
}

QToolButton* TFormDolgozok::LauncherButton(const QString& form) const
{
    for (const Launcher& l : Launchers)
        if (l.form == form)
            return l.button;
    // A form without a launcher gives nullptr, so callers have to check the result.
    return nullptr;
}

void TFormDolgozok::updateFormButtons()
{
    const core::FormRegistry& forms = app().forms();
    // Registration alone decides here. Whether there is an employee to open the form for is tested
    // at the click, in LauncherClick.
    for (const Launcher& l : std::as_const(Launchers))
        l.button->setEnabled(forms.has(l.form));
    SpeedButtonStatuszHelp->setEnabled(forms.has(QStringLiteral("TFormHelp16")));
    SpeedButtonFeosztalyHelp->setEnabled(forms.has(QStringLiteral("TFormHelp15")));
    SpeedButtonUtca->setEnabled(forms.has(QStringLiteral("TFormUtcanevek")));
    SpeedButton32->setEnabled(forms.has(QStringLiteral("TFormFeor")));
    SpeedButton35->setEnabled(forms.has(QStringLiteral("TForm_Web_Feor")));
}

// --- modes -----------------------------------------------------------------------

void TFormDolgozok::applyMode()
{
    // Switches captions, visible fields and required fields between patients and employees. It
    // sets both states explicitly, because the form object is used again and may have been shown
    // in the other mode before.
    const bool patient = app().PatientMode;
    setWindowTitle(patient ? QStringLiteral("Páciensek adatai") : QStringLiteral("Dolgozók adatai"));
    PageControl->setTabText(0, patient ? QStringLiteral("A páciens adatai <F9>") : QStringLiteral("A dolgozó adatai <F9>"));
    LabelNev->setText(patient ? QStringLiteral("Páciens neve:") : QStringLiteral("Dolgozó neve:"));
    for (const Launcher& l : std::as_const(Launchers))
        if (employeeOnly(l.form))
            l.button->setVisible(!patient);
    // The exit date and its label are not in this list: their visibility depends on the status of
    // the current row and is set by ShowEmployeeDetails and StatusChange.
    for (QWidget* w : std::initializer_list<QWidget*>{LabelBelepes, DBDateEditBelepes, LabelStatusz, DBComboBoxStatusz,
                                                      SpeedButtonStatuszHelp, LabelFeosztaly, DBComboBoxFeosztaly,
                                                      SpeedButtonFeosztalyHelp, LabelFoglalkozjell, FoglalkozjellComboBox,
                                                      LabelFogviszony, FogviszonyComboBox, LabelMunkaidomert,
                                                      MunkaidomertComboBox})
        w->setVisible(!patient);
    // The health class is required of employees only.
    List.config.fields = {{QStringLiteral("nev"), QStringLiteral("Dolgozó neve"), true},
                          {QStringLiteral("anyn"), QStringLiteral("Anyja neve")},
                          {QStringLiteral("datum_szuletes"), QStringLiteral("Születési dátum")},
                          {QStringLiteral("feosztaly"), QStringLiteral("feü-osztály"), !patient}};
    PrintCentre->ApplyMode(patient);
}

void TFormDolgozok::openOwnRows()
{
    const db::DataSet* user = List.UserRow();
    // Without a user row both keys are null. A comparison with null matches nothing, so the two
    // queries then open empty.
    const QVariant partner = user ? user->fieldByName(QStringLiteral("partner_kod")).value() : QVariant();
    const QVariant site = user ? user->fieldByName(QStringLiteral("telephely_kod")).value() : QVariant();
    // Closed first, so that opening again reads the row for the new key. contractEnded relies on
    // this query.
    m_partner.close();
    m_partner.setParam(QStringLiteral("pkod"), partner);
    m_partner.open();
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("tkod"), site);
    ZQueryTelephely.open();
}

void TFormDolgozok::FormShow()
{
    // The user's row and the owner row.
    core::LocateLoggedInUser(app());
    if (!dm().ZQueryTulajdonos.isActive())
        dm().ZQueryTulajdonos.open();
    // Must come before openOwnRows and before the list is opened, since both take employer and
    // site from the user's row.
    if (app().PatientMode) {
        m_switch.SwitchTo(PatientPartnerKod, PatientTelephelyKod);
        if (app().FormFomenu)
            app().FormFomenu->ShowCurrentPartner();
    }
    applyMode();
    PrintCentre->HidePanels();
    PrintCentre->FillYears();
    openOwnRows();
    // Has to precede the base class's FormShow below, which opens the list with this SQL.
    m_dolgozo.setSql(listSql());
    CloseFeorFind(true);
    FeorSearchBy = FeorSearch::Text;
    ShowFeorSearchColumn();
    // Closing and opening reads the catalogue anew for each showing.
    ZQueryFixdata_Feor.close();
    ZQueryFixdata_Feor.open();
    ZQueryHelyseg.close();
    ZQueryHelyseg.open();
    DBGridHelyseg->hide();
    PageControl->setCurrentIndex(0);
    TFormSablon02::FormShow();   // colours, paging, the list on its first row
    if (m_dolgozo.isActive() && !m_dolgozo.isEmpty())
        m_dolgozo.first();
    // Called directly as well, because an empty list has no row to scroll to and the details would
    // otherwise keep an earlier state.
    ShowEmployeeDetails();
    PageControl->setCurrentIndex(0);
    List.focusGrid();
}

void TFormDolgozok::FormClose()
{
    // Unfinished edits are dropped first, so that closing the queries does not meet a row in edit
    // state.
    if (m_dolgozo.isEditing())
        m_dolgozo.cancel();
    if (m_feor.isEditing())
        m_feor.cancel();
    // The user's own employer and site come back however the form closes.
    if (m_switch.Switched()) {
        // Read before Restore, while the switch still holds the user's own employer.
        const QVariant own = m_switch.OwnPartnerKod();
        m_switch.Restore();
        if (core::TFormFomenu* main = app().FormFomenu) {
            // A user without an employer of their own has 0 here; the main form then shows the
            // bare captions instead of a name.
            if (own.toLongLong() != 0) {
                main->ShowCurrentPartner();
            } else {
                main->PanelPartner->setText(QStringLiteral("Partner: "));
                main->PanelTelephely->setText(QStringLiteral("Telephely: "));
            }
        }
    }
    for (QWidget* panel : std::initializer_list<QWidget*>{PanelCopyNotice, PanelMoveNotice, PanelCopy, PanelMove})
        panel->hide();
    PrintCentre->HidePanels();
    TFormSablon02::FormClose();
    // The detail queries go after the base class has closed the form's list, so a last scroll of
    // the list can still use them.
    for (db::Query* q : {&m_feor, &ZQueryUtolso, &ZQueryFixdata_Feor, &ZQueryHelyseg, &m_partner, &ZQueryTelephely,
                         &ZQueryCopyDolgozo, &ZQueryCopyPartner, &ZQueryCopyTelephely})
        q->close();
}

void TFormDolgozok::SetListParams()
{
    const db::DataSet* user = List.UserRow();
    auto userValue = [user](const char* name) {
        // findField instead of fieldByName: a missing user row or column yields a null value. With
        // a null employer or site the list's condition matches nothing, and the list stays empty.
        const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
        return f ? f->value() : QVariant();
    };
    m_dolgozo.setParam(QStringLiteral("pkod"), userValue("partner_kod"));
    m_dolgozo.setParam(QStringLiteral("tkod"), userValue("telephely_kod"));
    // The parameter exists only in the SQL that listSql builds for this mode.
    if (app().SingleEmployeeMode)
        m_dolgozo.setParam(QStringLiteral("dkod"), app().SelectedDolgozoKod);
}

void TFormDolgozok::AfterOpenList()
{
    // Postal code and town fill each other.
    dm().LinkPostalCodeAndTown(m_dolgozo);
}

void TFormDolgozok::PrintKey()
{
    PrintCentre->Show();
}

void TFormDolgozok::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), app().PatientMode ? 44 : 42}});
}

// --- the list --------------------------------------------------------------------

bool TFormDolgozok::listEmpty() const
{
    // A closed query counts as empty, so callers need not test for both.
    return !m_dolgozo.isActive() || m_dolgozo.isEmpty();
}

void TFormDolgozok::ReopenEmployeeList(bool pageReset)
{
    List.RefreshList(pageReset);
    // The reload may end on the same row or on none, so the details are refreshed here instead of
    // relying on a scroll.
    ShowEmployeeDetails();
}

void TFormDolgozok::ReopenJobList()
{
    // Reopening would throw away a job that is being typed; the list stays as it is until the edit
    // ends.
    if (m_feor.isEditing())
        return;
    m_feor.close();
    // With no current employee the key is null, which opens the job list empty instead of leaving
    // the previous employee's jobs on show.
    m_feor.setParam(QStringLiteral("dkod"), m_dolgozo.isActive() && !m_dolgozo.isEmpty()
                                                 ? m_dolgozo.fieldByName(QStringLiteral("dolgozo_kod")).value()
                                                 : QVariant());
    m_feor.open();
}

void TFormDolgozok::ShowEmployeeDetails()
{
    // The steps below may edit and post the row, and that can lead back here through afterScroll.
    // The flag turns such a nested call into nothing.
    if (m_showingDetails || !m_dolgozo.isActive())
        return;
    m_showingDetails = true;
    // Resets the flag when the method ends, even if a query throws; otherwise the details would
    // stay frozen from then on.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_showingDetails};

    const bool hasRow = !m_dolgozo.isEmpty();
    // Gives an empty text for an empty list or a missing column, which the steps below treat like
    // an empty field.
    auto text = [&](const char* name) {
        const db::Field* f = hasRow ? m_dolgozo.findField(QLatin1String(name)) : nullptr;
        return f ? f->asString() : QString();
    };
    // 1. The code combos show the stored position.
    const std::pair<QComboBox*, const char*> codes[] = {{AllampolgarsagComboBox, "allampolgar"},
                                                        {FoglalkozjellComboBox, "foglaljell"},
                                                        {FogviszonyComboBox, "fogvisztart"},
                                                        {MunkaidomertComboBox, "munkaidomert"}};
    for (const auto& [combo, column] : codes) {
        bool ok = false;
        const int stored = text(column).toInt(&ok);
        const QSignalBlocker block(combo);
        // The stored value counts from 1: "4" selects index 3. An empty text, "0", a word or a
        // number above the count, such as "9" for five items, selects nothing.
        combo->setCurrentIndex(ok && stored >= 1 && stored <= combo->count() ? stored - 1 : -1);
    }
    // 2. The exit date only for those who left.
    const bool left = DBComboBoxStatusz->currentText() == StatusLeft;
    // Decided by the text in the combo, the same test StatusChange uses, so scrolling and choosing
    // give the same picture.
    LabelKilepes->setVisible(left);
    DBDateEditKilepes->setVisible(left);
    // 3. The newest base status.
    ZQueryUtolso.close();
    // With no row the key is null and the two labels for the last examination become empty.
    ZQueryUtolso.setParam(QStringLiteral("dkod"),
                          hasRow ? m_dolgozo.fieldByName(QStringLiteral("dolgozo_kod")).value() : QVariant());
    ZQueryUtolso.open();
    // 4. The jobs of this employee.
    ReopenJobList();
    // 5.
    DBGridHelyseg->hide();
    // 6. Rows from before the document type existed get the TAJ number's.
    if (hasRow && m_dolgozo.state() == db::State::Browse && text("okmany").isEmpty()) {
        // Done only in browse state, so a row the user is editing or inserting is not posted
        // behind their back.
        m_dolgozo.edit();
        m_dolgozo.fieldByName(QStringLiteral("okmany")).setValue(TajDocument);
        m_dolgozo.post();   // a failure is shown; the row stays in edit
    }
    // 7.
    ShowDocumentEdit();
}

void TFormDolgozok::ShowDocumentEdit()
{
    // A text that is neither of the two documents, for example an empty one, leaves the editor
    // shown last in place.
    const QString document = DBComboBoxOkmany->currentText();
    if (document == TajDocument)
        StackTaj->setCurrentWidget(DBEditTaj);
    else if (document == EuDocument)
        StackTaj->setCurrentWidget(DBEditEUKartya);
}

void TFormDolgozok::StatusChange()
{
    // Runs on the user's choice, not on scrolling: showing a row must not change its exit date,
    // which is why ShowEmployeeDetails only sets the visibility.
    db::Field* exitDate = m_dolgozo.findField(QStringLiteral("datum_kilepdat"));
    if (!exitDate)
        return;
    if (DBComboBoxStatusz->currentText() == StatusLeft) {
        LabelKilepes->show();
        DBDateEditKilepes->show();
        DBDateEditKilepes->raise();
        // Proposes today when the status becomes "Kilépett"; the editor has just been shown, so
        // another date can be typed.
        exitDate->setValue(QDate::currentDate());
    } else {
        // Someone who did not leave has no exit date. The test avoids touching a field that is
        // null already.
        if (!exitDate->isNull())
            exitDate->clear();
        LabelKilepes->hide();
        DBDateEditKilepes->hide();
    }
}

void TFormDolgozok::CodeComboChange(QComboBox* combo, const QString& column)
{
    // A new row in a list without employees may still be edited, so an empty list is refused only
    // when no edit is under way.
    if (!m_dolgozo.isActive() || (m_dolgozo.isEmpty() && !m_dolgozo.isEditing()))
        return;
    // The combo is not bound, so the edit state a bound editor would start has to be started here.
    if (!m_dolgozo.isEditing())
        m_dolgozo.edit();
    const int index = combo->currentIndex();
    // Position 0 is stored as "1"; no selection is stored as an empty text. This is the
    // counterpart of the "- 1" in ShowEmployeeDetails.
    m_dolgozo.fieldByName(column).setValue(index >= 0 ? QString::number(index + 1) : QString());
}

void TFormDolgozok::SetInsertDefaults()
{
    PageControl->setCurrentIndex(0);
    // The same three starting values as in StoreStagedEmployees, so typed and imported employees
    // begin alike.
    m_dolgozo.fieldByName(QStringLiteral("statusz")).setValue(QStringLiteral("Munkában"));
    m_dolgozo.fieldByName(QStringLiteral("datum_belepdat")).setValue(QDate::currentDate());
    m_dolgozo.fieldByName(QStringLiteral("okmany")).setValue(TajDocument);
    // A new row has no codes yet; without this the combos would go on showing those of the
    // employee selected before.
    for (QComboBox* c : {AllampolgarsagComboBox, FoglalkozjellComboBox, FogviszonyComboBox, MunkaidomertComboBox}) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    // The new row has no jobs and no base status yet.
    ShowEmployeeDetails();
}

bool TFormDolgozok::CheckRecord()
{
    // The editors that get the focus below are on the first tab, so it has to be in front.
    PageControl->setCurrentIndex(0);
    const QString taj = m_dolgozo.fieldByName(QStringLiteral("taj")).asString();
    auto ask = [](const QString& text) {
        // Any answer other than yes counts as no.
        return ui::Dialogs::messageBox(text, QuestionCaption, ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
            == ui::Dialogs::Yes;
    };
    if (!taj.isEmpty()) {
        // The question appears only for a number that fails the check. A yes goes on to the search
        // for duplicates, a no returns to the field.
        if (!core::IsValidTaj(taj) && !ask(QStringLiteral("A TAJ szám nem megfelelő! Folytatja a rögzítést?"))) {
            DBEditTaj->setFocus();
            return false;
        }
        // Every other employee with this TAJ number, at any employer and site.
        db::Query same(&dm().ZConnection);
        same.readOnly = true;
        // The row's own key is excluded, so storing an existing employee again does not find
        // itself.
        same.setSql(QStringLiteral("select nev, taj, leanykorinev\nfrom dolgozo\n"
                                   "where (taj=:dtaj) and (dolgozo_kod<>:dkod)\norder by nev"));
        same.setParam(QStringLiteral("dtaj"), taj);
        same.setParam(QStringLiteral("dkod"), m_dolgozo.fieldByName(QStringLiteral("dolgozo_kod")).asInteger());
        same.open();
        const QString name = m_dolgozo.fieldByName(QStringLiteral("nev")).asString();
        const QString birthName = m_dolgozo.fieldByName(QStringLiteral("leanykorinev")).asString();
        bool other = false;
        // The same person may be listed at several employers, so a shared number alone is no
        // conflict. The same name with birth names B here and C there raises the question; with
        // the birth name empty here, an equal name is enough to pass. The loop ends at the first
        // difference.
        for (same.first(); !same.eof() && !other; same.next()) {
            if (same.fieldByName(QStringLiteral("nev")).asString() != name)
                other = true;
            else if (!birthName.isEmpty() && same.fieldByName(QStringLiteral("leanykorinev")).asString() != birthName)
                other = true;
        }
        if (other
            && !ask(QStringLiteral("Ilyen TAJ számmal már szerepel dolgozó az adatbázisban! Folytatja a rögzítést?"))) {
            DBEditTaj->setFocus();
            return false;
        }
    }
    // Needed although StatusChange fills the date: the user can empty the field again before
    // storing.
    if (m_dolgozo.fieldByName(QStringLiteral("statusz")).asString() == StatusLeft
        && m_dolgozo.fieldByName(QStringLiteral("datum_kilepdat")).isNull()) {
        ui::Dialogs::message(QStringLiteral("Mivel a státusz KILÉPETT, ezért a kilépés dátuma nem maradhat üres!"));
        return false;
    }
    return true;
}

// --- keys and tabs --------------------------------------------------------------

bool TFormDolgozok::NextPageKey()
{
    // The key does nothing while there is no employee whose further tabs could be shown.
    if (listEmpty())
        return true;
    // Marks the change as made by the key; tabChanged then leaves it alone.
    m_tabByKey = true;
    // The remainder wraps around: with four tabs, index 3 goes to (3 + 1) % 4 = 0.
    PageControl->setCurrentIndex((PageControl->currentIndex() + 1) % PageControl->count());
    m_tabByKey = false;
    return true;
}

bool TFormDolgozok::onKeyDown(QKeyEvent* event)
{
    // The first tab is brought forward before the base class handles the key, so its editors are
    // already visible by then.
    if (event->key() == Qt::Key_F2)
        PageControl->setCurrentIndex(0);
    return TFormSablon02::onKeyDown(event);
}

bool TFormDolgozok::contractEnded()
{
    // A filled end date counts as ended, without a comparison with today. If no employer row is
    // loaded, the contract does not count as ended.
    return m_partner.isActive() && !m_partner.isEmpty()
        && !m_partner.fieldByName(QStringLiteral("datum_szvege")).isNull();
}

void TFormDolgozok::tabChanged(int index)
{
    // Index 0 is open to everyone, and -1 means that no tab is current. The two flags let through
    // changes this class makes itself.
    if (m_tabByKey || m_revertingTab || index <= 0)
        return;
    // Only an employee of an employer under contract has further tabs.
    if (listEmpty() || contractEnded()) {
        // Going back emits currentChanged once more, and the flag keeps that second call from
        // being checked again.
        m_revertingTab = true;
        PageControl->setCurrentIndex(0);
        m_revertingTab = false;
    }
}

void TFormDolgozok::LauncherClick(const QString& form)
{
    // The forms behind the launchers work on the current employee, so without one nothing is
    // opened.
    if (listEmpty())
        return;
    if (form == QLatin1String("TFormDolgozo_OrvAlk"))
        ReopenJobList();   // the occupational fitness form copies the current jobs
    app().forms().open(form);
}

// --- address, birth place, TAJ ----------------------------------------------------

void TFormDolgozok::SpeedButtonUtcaClick()
{
    core::FormRegistry& forms = app().forms();
    QDialog* picker = forms.form(QStringLiteral("TFormUtcanevek"));
    if (!picker)
        return;
    forms.open(QStringLiteral("TFormUtcanevek"), {{QStringLiteral("PickerMode"), true}});
    const QVariant result = picker->property("SelectResult");
    // Only an explicit 0 counts as a choice. This is stricter than SpeedButton32Click, where a
    // text without a result is accepted too.
    if (!result.isValid() || result.toInt() != 0)
        return;
    // An employee being entered into an empty list may receive the street; without a row and
    // without an edit there is nothing to write to.
    if (!m_dolgozo.isEditing() && listEmpty())
        return;
    // The street goes into the row in edit state and is stored only when the user posts it.
    if (!m_dolgozo.isEditing())
        m_dolgozo.edit();
    m_dolgozo.fieldByName(QStringLiteral("cim")).setValue(picker->property("SelectedText").toString());
    DBEditCim->setFocus();
}

void TFormDolgozok::SpeedButtonTajClick()
{
    if (listEmpty())
        return;
    db::Field& taj = m_dolgozo.fieldByName(QStringLiteral("taj"));
    const QString stored = taj.asString();
    if (stored.isEmpty())
        return;
    QString repaired = stored;
    // A number with blanks, like "123 456 789", and one without separators, like "123456789", need
    // different patterns. One that has hyphens and no blanks is left unchanged.
    if (stored.contains(QLatin1Char(' ')))
        repaired = core::FormatTaj(QStringLiteral(" "), stored);
    else if (!stored.contains(QLatin1Char('-')))
        repaired = core::FormatTaj(QStringLiteral("*"), stored);
    // Writing only a real change keeps the row from being marked as edited for nothing.
    if (repaired != stored)
        taj.setValue(repaired);   // edit mode; the user stores it
}

bool TFormDolgozok::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the job list, or releasing a key in it, ends a job edit in progress, as a click on
    // one of its cells does.
    if (watched == DBGridFEORDolgozo && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyRelease)) {
        CancelJobEdit();
    } else if (watched == EditFEORFind && event->type() == QEvent::FocusOut) {
        // Switching to another window also takes the focus away, but the search should still be
        // open on return. Any other loss of focus closes it and gives the catalogue its height
        // back.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            CloseFeorFind(true);
    }
    // The transfer panels see the event whichever branch ran above, and the base class still
    // decides whether it is passed on.
    transferFilter(watched, event);
    return TFormSablon02::eventFilter(watched, event);
}

} // namespace basedata
