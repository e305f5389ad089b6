/*
 * Runs the employer form: one dataset of employers and two detail datasets, sites and contacts,
 * that follow the current employer through master links. The constructor builds the widgets, hands
 * them to three record lists, then replaces some button handlers and hangs its rules on the
 * dataset events, in that order. A user action first passes EditGuard, then goes to a record list,
 * and the dataset events check again that no other row is being edited. The site with the lowest
 * key counts as the employer's seat: it is written when the employer is posted and is locked on
 * the site page. Short-lived flags keep the handlers from answering changes they made themselves.
 */
#include "basedata/partner.h"
#include "platform/ui/speed_button.h"

#include "basedata/partner_excel.h"
#include "basedata/partner_print.h"
#include "basedata/partnerlist.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/masked_edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace basedata {

namespace {

const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");
const QString GuardCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");
const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
const QString PhoneMask = QStringLiteral("(99)999-99-99");

// The position in this list is what gets stored, not the digit at the start of the text.
// Reordering the items or inserting one in the middle would change the meaning of the values
// already stored.
const QStringList LetszamKategoriak = {
    QStringLiteral("0 - Nincs munkavállaló"),        QStringLiteral("1 - 1-9 fő munkavállaló"),
    QStringLiteral("2 - 10-49 fő munkavállaló"),     QStringLiteral("3 - 50-249 fő munkavállaló"),
    QStringLiteral("4 - 250-499 fő munkavállaló"),   QStringLiteral("5 - 500 vagy több munkavállaló"),
    QStringLiteral("9 - A munkavállalók száma ismeretlen")};

// Creates an edit bound to one field. Both names go through QLatin1String, so they have to stay
// plain Latin-1 text.
ui::DbEdit* boundEdit(QWidget* parent, db::DataSource* source, const char* name, const char* field)
{
    return ui::bound<ui::DbEdit>(parent, QLatin1String(name), source, QLatin1String(field));
}

QToolButton* navButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    return ui::speedButton(parent, QLatin1String(name), caption, hint);
}

bool hasValue(const db::Field& f) { return !f.isNull(); }

} // namespace

TFormPartner::TFormPartner(core::App& app, QWidget* parent)
    : TFormSablon05(app, parent),
      ZQueryPartner(&dm().ZConnection),
      ZQueryTelephely(&dm().ZConnection),
      ZQueryKapcsolat(&dm().ZConnection),
      SiteList(app),
      ContactList(app)
{
    setObjectName(QStringLiteral("FormPartner"));
    setWindowTitle(QStringLiteral("Partner adatai"));
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    ZQueryPartner.updateTable = QStringLiteral("partner");
    ZQueryPartner.keyField = QStringLiteral("partner_kod");
    ZQueryTelephely.setObjectName(QStringLiteral("ZQueryTelephely"));
    // The parameter is filled from the current employer through the master link below. Ordering by
    // the key puts the seat, which has the lowest key, at the top of the grid.
    ZQueryTelephely.setSql(QStringLiteral("select *\nfrom telephely\nwhere telephely_pkod=:parampkod\n"
                                          "order by telephely_kod asc"));
    ZQueryTelephely.updateTable = QStringLiteral("telephely");
    ZQueryTelephely.keyField = QStringLiteral("telephely_kod");
    // Ties :parampkod to the employer's partner_kod, so nobody has to set it by hand; the contacts
    // are tied in the same way through :pkod.
    ZQueryTelephely.setMaster(&DataSourcePartner, {QStringLiteral("partner_kod")}, {QStringLiteral("parampkod")});
    ZQueryKapcsolat.setObjectName(QStringLiteral("ZQueryKapcsolat"));
    ZQueryKapcsolat.setSql(QStringLiteral("select *\nfrom partner_kapcsolat\nwhere partner_kapcsolat_pkod=:pkod\n"
                                          "order by nev"));
    ZQueryKapcsolat.updateTable = QStringLiteral("partner_kapcsolat");
    ZQueryKapcsolat.keyField = QStringLiteral("partner_kapcsolat_kod");
    ZQueryKapcsolat.setMaster(&DataSourcePartner, {QStringLiteral("partner_kod")}, {QStringLiteral("pkod")});

    SpeedButtonCancel->setText(QStringLiteral("Mégsem <Esc>"));
    SpeedButtonCheck = navButton(DBNavPanel, "SpeedButtonCheck", QStringLiteral("✓"), QStringLiteral("Feladatok ellenőrzése"));
    // Inserts the button before the last item of the bar, so that this item stays at the end.
    if (auto* bar = qobject_cast<QBoxLayout*>(DBNavPanel->layout()))
        bar->insertWidget(bar->count() - 1, SpeedButtonCheck);

    // The employer grid and its find panel stand beside the pages, so that
    // they stay in sight while a site or a contact is edited.
    auto* page = qobject_cast<QBoxLayout*>(TabSheetTorzs->layout());
    page->removeWidget(DBGrid);
    page->removeWidget(PanelFind);
    // The position is read before the removal, because the row built below has to go back to the
    // same place in the column.
    const int at = m_column->indexOf(PageControl);
    m_column->removeWidget(PageControl);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid, 1);
    left->addWidget(PanelFind);
    middle->addLayout(left, 2);
    middle->addWidget(PageControl, 5);
    // Has to run before the next line, which puts the panel it creates into the row. The panel
    // starts hidden, and a hidden widget takes no room in a Qt layout.
    buildHeadcountPanel();
    middle->addWidget(PanelLetszam, 2);
    m_column->insertLayout(at, middle, 1);
    PageControl->setTabText(0, QStringLiteral("Partner adatai <F9>"));
    DBGrid->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"));
    DBGrid->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"));
    ColorPartnerRows(DBGrid);

    // The three builders run before the lists are set up, because the lists take pointers to the
    // edits, grids and buttons created here. Their order is also the order of the tabs after the
    // first one, which the rest of the form addresses as index 0.
    buildEmployerPage();
    buildSitePages();
    buildContactPage();

    core::RecordList::Config employers;
    employers.query = &ZQueryPartner;
    employers.source = &DataSourcePartner;
    employers.searchField = QStringLiteral("nev");
    employers.findOnDigits = false;   // only letters open the quick find here
    employers.deleteWord = QStringLiteral("Partnerhez");
    employers.fields = EmployerRequiredFields();
    // Also puts handlers on the employer query and the buttons, which rewire and wireDatasets
    // later replace or wrap. It therefore has to come before both.
    SetUpList(employers, DBEditNev);
    List.showList = [this] { PageControl->setCurrentIndex(0); };

    // The sites and contacts: no grid keys, the employer as their owner.
    for (core::RecordList* detail : {&SiteList, &ContactList}) {
        detail->config.editable = false;
        detail->config.defaultEmployerAndSite = false;
        detail->config.defaultDatumKelt = false;
    }
    SiteList.grid = DBGridTelephely;
    SiteList.navPanel = TabSheetTelephely;
    // The buttons are matched by position: insert, post, delete, cancel, an empty slot, refresh.
    // The nullptr keeps the refresh button in its own place.
    SiteList.buttons = {SpeedButtonTelephely_Insert, SpeedButtonTelephely_Post, SpeedButtonTelephely_Delete,
                        SpeedButtonTelephely_Cancel, nullptr, SpeedButtonTelephely_Refresh};
    SiteList.config.query = &ZQueryTelephely;
    SiteList.config.source = &DataSourceTelephely;
    SiteList.config.deleteWord = QStringLiteral("Telephelyhez");
    SiteList.config.fields = {{QStringLiteral("nev"), QStringLiteral("Telephely neve")}};
    SiteList.firstEdit = DBEditTNev;
    // Nothing to set: the only parameter of the query comes from the master link.
    SiteList.setParams = [] {};
    SiteList.showList = [this] { PageControl->setCurrentWidget(TabSheetTelephely); };
    SiteList.bind();

    ContactList.grid = DBGridKapcsolat;
    ContactList.navPanel = TabSheetKapcsolat;
    ContactList.buttons = {SpeedButtonKapcsolat_Insert, SpeedButtonKapcsolat_Post, SpeedButtonKapcsolat_Delete,
                           SpeedButtonKapcsolat_Cancel, nullptr, SpeedButtonKapcsolat_Refresh};
    ContactList.config.query = &ZQueryKapcsolat;
    ContactList.config.source = &DataSourceKapcsolat;
    ContactList.config.fields = {{QStringLiteral("nev"), QStringLiteral("Név")}};
    ContactList.firstEdit = DBEditKNev;
    // Empty for the same reason as for the sites: the master link supplies :pkod.
    ContactList.setParams = [] {};
    ContactList.showList = [this] { PageControl->setCurrentWidget(TabSheetKapcsolat); };
    ContactList.bind();

    // The form's own handlers where the three datasets share one guard.
    rewire(SpeedButtonInsert, List, [this] { InsertPartner(); });
    rewire(SpeedButtonDelete, List, [this] { DeletePartner(); });
    rewire(SpeedButton_Refresh, List, [this] { SpeedButton_RefreshClick(); });
    rewire(SpeedButtonTelephely_Insert, SiteList, [this] { SpeedButtonTelephely_InsertClick(); });
    rewire(SpeedButtonTelephely_Delete, SiteList, [this] { SpeedButtonTelephely_DeleteClick(); });
    rewire(SpeedButtonTelephely_Cancel, SiteList, [this] { SpeedButtonTelephely_CancelClick(); });
    rewire(SpeedButtonTelephely_Refresh, SiteList, [this] { SpeedButton_RefreshClick(); });
    rewire(SpeedButtonKapcsolat_Insert, ContactList, [this] { SpeedButtonKapcsolat_InsertClick(); });
    rewire(SpeedButtonKapcsolat_Delete, ContactList, [this] { SpeedButtonKapcsolat_DeleteClick(); });
    rewire(SpeedButtonKapcsolat_Cancel, ContactList, [this] { SpeedButtonKapcsolat_CancelClick(); });
    rewire(SpeedButtonKapcsolat_Refresh, ContactList, [this] { SpeedButton_RefreshClick(); });
    // The handler already on the grid is kept and still gets every key that isn't handled here.
    // Without it the quick find and the other grid keys would stop working.
    const auto gridKeys = DBGrid->onKeyPress;
    DBGrid->onKeyPress = [this, gridKeys](QKeyEvent* e) {
        std::function<void()> handler;
        switch (e->key()) {
        case Qt::Key_Insert: handler = [this] { InsertPartner(); }; break;
        case Qt::Key_Delete: handler = [this] { DeletePartner(); }; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: handler = [this] { EditPartner(); }; break;
        // With no earlier handler the key is reported as not handled, so it goes on its normal
        // way.
        default: return gridKeys ? gridKeys(e) : false;
        }
        // The three form keys run under the guard wrapper and count as handled even when EditGuard
        // refuses the action.
        core::Guarded(handler);
        return true;
    };
    DBGrid->onDoubleClick = [this] { core::Guarded([this] { EditPartner(); }); };
    // Comes after SetUpList, since it wraps the afterPost handler that is on the employer query by
    // then.
    wireDatasets();

    Printing = new TPartnerPrint(*this);
    rewire(SpeedButtonPrint, List, [this] { Printing->Popup(); });
}

// Member datasets are destroyed right after this body, while child widgets are deleted later, in
// the QWidget destructor. Without the explicit deletes these two grids would outlive their
// queries.
TFormPartner::~TFormPartner()
{
    // The grids go before the datasets they show.
    delete DBGridTelephely;
    delete DBGridKapcsolat;
}

// Takes away every clicked connection between this button and the list, then connects the form's
// handler instead. It has to be called after the list was bound, or the list's own handler would
// come back and one click would run both. The post buttons are not rewired and keep the list's
// handler.
void TFormPartner::rewire(QAbstractButton* button, core::RecordList& list, std::function<void()> handler)
{
    disconnect(button, &QAbstractButton::clicked, &list, nullptr);
    connect(button, &QAbstractButton::clicked, this, [handler] { core::Guarded(handler); });
}

// --- layout --------------------------------------------------------------------

void TFormPartner::buildEmployerPage()
{
    // Two form columns side by side: a holds the name, address and company numbers, b the
    // contract, classification and import controls.
    auto* columns = new QHBoxLayout(PanelAlap);
    auto* a = new QFormLayout;
    auto* b = new QFormLayout;
    columns->addLayout(a, 1);
    columns->addLayout(b, 1);
    db::DataSource* src = &DataSourcePartner;
    // Packs an edit and its button into one widget, since a form row takes a single field. Adding
    // them to the inner layout makes the new row widget their parent.
    auto withButton = [this](QWidget* edit, QToolButton* button) {
        auto* row = new QWidget(PanelAlap);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(edit, 1);
        l->addWidget(button);
        return row;
    };
    DBEditNev = boundEdit(PanelAlap, src, "DBEditNev", "nev");
    DBEditIsz = boundEdit(PanelAlap, src, "DBEditIsz", "isz");
    DBEditTelepules = boundEdit(PanelAlap, src, "DBEditTelepules", "telepules");
    DBEditCim = boundEdit(PanelAlap, src, "DBEditCim", "cim");
    SpeedButtonUtca = navButton(PanelAlap, "SpeedButtonUtca", QStringLiteral("..."), QStringLiteral("Utcanév kiválasztása"));
    DBEditEmail = boundEdit(PanelAlap, src, "DBEditEmail", "email");
    SpeedButtonEmail = navButton(PanelAlap, "SpeedButtonEmail", QStringLiteral("E-mail küldése"));
    DBEditTelefon = boundEdit(PanelAlap, src, "DBEditTelefon", "telefon");
    DBEditFax = boundEdit(PanelAlap, src, "DBEditFax", "fax");
    DBEditVezeto = boundEdit(PanelAlap, src, "DBEditVezeto", "vezeto");
    core::CapitalizeOnExit(DBEditVezeto);
    DBComboBoxVezetomegsz = new ui::DbComboBox(PanelAlap);
    DBComboBoxVezetomegsz->setObjectName(QStringLiteral("DBComboBoxVezetomegsz"));
    DBComboBoxVezetomegsz->addItems({QStringLiteral("igazgató"), QStringLiteral("vezérigazgató"),
                                     QStringLiteral("ügyvezető igazgató"), QStringLiteral("ügyvezető"),
                                     QStringLiteral("elnök"), QStringLiteral("elnök vezérigazgató"),
                                     QStringLiteral("üzletvezető"), QStringLiteral("vállalkozás vezető"),
                                     QStringLiteral("egyéni vállalkozó")});
    DBComboBoxVezetomegsz->setDataSource(src);
    DBComboBoxVezetomegsz->setDataField(QStringLiteral("vezetomegsz"));
    DBEditKsh = boundEdit(PanelAlap, src, "DBEditKsh", "ksh");
    DBEditAdoszam = boundEdit(PanelAlap, src, "DBEditAdoszam", "adoszam");
    DBEditAdoazonosito = boundEdit(PanelAlap, src, "DBEditAdoazonosito", "adoazonosito");
    DBEditAdoazonosito->setToolTip(QStringLiteral("Csak magánszemély munkáltató esetén kell kitölteni!"));
    DBEditBankszamla = boundEdit(PanelAlap, src, "DBEditBankszamla", "bankszamla");
    ui::setEditMask(DBEditTelefon, PhoneMask);
    ui::setEditMask(DBEditFax, PhoneMask);
    ui::setEditMask(DBEditKsh, QStringLiteral("99999999-9999-999-99"));
    ui::setEditMask(DBEditAdoszam, QStringLiteral("99999999-9-99"));

    a->addRow(QStringLiteral("Partner neve:"), DBEditNev);
    a->addRow(QStringLiteral("Irányítószám:"), DBEditIsz);
    a->addRow(QStringLiteral("Település:"), DBEditTelepules);
    a->addRow(QStringLiteral("Cím:"), withButton(DBEditCim, SpeedButtonUtca));
    a->addRow(QStringLiteral("E-mail:"), withButton(DBEditEmail, SpeedButtonEmail));
    a->addRow(QStringLiteral("Telefon (xx)xxx-xx-xx:"), DBEditTelefon);
    a->addRow(QStringLiteral("Fax (xx)xxx-xx-xx:"), DBEditFax);
    a->addRow(QStringLiteral("Vezető:"), DBEditVezeto);
    a->addRow(QStringLiteral("Megszólítás:"), DBComboBoxVezetomegsz);
    a->addRow(QStringLiteral("KSH szám:"), DBEditKsh);
    a->addRow(QStringLiteral("Adószám:"), DBEditAdoszam);
    a->addRow(QStringLiteral("Adóazonosító:"), DBEditAdoazonosito);
    a->addRow(QStringLiteral("Bankszámla:"), DBEditBankszamla);

    DBCheckBoxSzerzodeses = new ui::DbCheckBox(QStringLiteral("Kiemelt / Szerződéses partner "), PanelAlap);
    DBCheckBoxSzerzodeses->setObjectName(QStringLiteral("DBCheckBoxSzerzodeses"));
    DBCheckBoxSzerzodeses->setDataSource(src);
    DBCheckBoxSzerzodeses->setDataField(QStringLiteral("szerzodeses"));
    auto dateEdit = [this, src](const char* name, const char* field) {
        auto* d = new ui::DbDateEdit(PanelAlap);
        d->setObjectName(QLatin1String(name));
        d->setDataSource(src);
        d->setDataField(QLatin1String(field));
        core::AttachDateEditHelpers(d);
        return d;
    };
    DBDateEditSzkezdete = dateEdit("DBDateEditSzkezdete", "datum_szkezdete");
    DBDateEditSzvege = dateEdit("DBDateEditSzvege", "datum_szvege");
    DBDateEditNyilvantartas = dateEdit("DBDateEditNyilvantartas", "datum_nyilvantartas");
    DBCheckBoxNaplo = new ui::DbCheckBox(QStringLiteral("A Forgalmi naplóban ne legyen"), PanelAlap);
    DBCheckBoxNaplo->setObjectName(QStringLiteral("DBCheckBoxNaplo"));
    DBCheckBoxNaplo->setDataSource(src);
    DBCheckBoxNaplo->setDataField(QStringLiteral("naplo"));
    DBComboBoxBesorolas = new ui::DbComboBox(PanelAlap);
    DBComboBoxBesorolas->setObjectName(QStringLiteral("DBComboBoxBesorolas"));
    DBComboBoxBesorolas->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    DBComboBoxBesorolas->setDataSource(src);
    DBComboBoxBesorolas->setDataField(QStringLiteral("besorolas"));
    SpeedButtonBesorolasHelp = navButton(PanelAlap, "SpeedButtonBesorolasHelp", QStringLiteral("?"));
    // A plain combo box, not a bound one, because the field holds the position of the item and not
    // its text. showLetszamKat and ComboBoxLetszamKatChange do by hand what a bound control would
    // do.
    ComboBoxLetszamKat = new QComboBox(PanelAlap);
    ComboBoxLetszamKat->setObjectName(QStringLiteral("ComboBoxLetszamKat"));
    ComboBoxLetszamKat->addItems(LetszamKategoriak);
    // No item selected, which is also how an unknown or missing category is shown.
    ComboBoxLetszamKat->setCurrentIndex(-1);
    DBEditTeaor = boundEdit(PanelAlap, src, "DBEditTeaor", "teaor");
    // Not typed by hand; the button beside it opens the picker, which is given the employer
    // dataset.
    DBEditTeaor->setReadOnly(true);
    SpeedButtonTeaor = navButton(PanelAlap, "SpeedButtonTeaor", QStringLiteral("TEÁOR"));
    DBEditTevekenyseg = boundEdit(PanelAlap, src, "DBEditTevekenyseg", "tevekenyseg");
    DBEditMunkavedelmis = boundEdit(PanelAlap, src, "DBEditMunkavedelmis", "munkavedelmis");
    SpeedButtonLetszam = navButton(PanelAlap, "SpeedButtonLetszam", QStringLiteral("Létszámadatok megtekintése"));

    b->addRow(DBCheckBoxSzerzodeses);
    b->addRow(QStringLiteral("Kezdete:"), DBDateEditSzkezdete);
    b->addRow(QStringLiteral("Vége:"), DBDateEditSzvege);
    b->addRow(DBCheckBoxNaplo);
    b->addRow(QStringLiteral("Besorolás:"), withButton(DBComboBoxBesorolas, SpeedButtonBesorolasHelp));
    b->addRow(QStringLiteral("Létszámkategória:"), ComboBoxLetszamKat);
    b->addRow(QStringLiteral("TEÁOR:"), withButton(DBEditTeaor, SpeedButtonTeaor));
    b->addRow(QStringLiteral("Partner tevékenyége:"), DBEditTevekenyseg);
    b->addRow(QStringLiteral("Munkavédelmis neve:"), DBEditMunkavedelmis);
    b->addRow(QStringLiteral("Partner nyilvántartásba vételének dátuma:"), DBDateEditNyilvantartas);
    b->addRow(SpeedButtonLetszam);
    BitBtn3 = navButton(PanelAlap, "BitBtn3", QStringLiteral("Partnerek importálása Excelből"));
    BitBtnMinta = navButton(PanelAlap, "BitBtnMinta", QStringLiteral("Minta"), QStringLiteral("Minta Excel tábla megnyitása"));
    auto* import = new QHBoxLayout;
    import->addWidget(BitBtn3);
    import->addWidget(BitBtnMinta);
    import->addStretch();
    b->addRow(import);
    connect(BitBtn3, &QToolButton::clicked, this, [this] { core::Guarded([this] { BitBtn3Click(); }); });
    connect(BitBtnMinta, &QToolButton::clicked, this, [this] { core::Guarded([this] { BitBtnMintaClick(); }); });

    // Created without a parent; addTab below makes it part of the tab control. The notes are bound
    // to the same data source as the first page, so both pages edit one employer row.
    TabSheetFeljegyzes = makePanel(nullptr, "TabSheetFeljegyzes");
    auto* notes = new QVBoxLayout(TabSheetFeljegyzes);
    DBMemoFeljegyzes = new ui::DbMemo(TabSheetFeljegyzes);
    DBMemoFeljegyzes->setObjectName(QStringLiteral("DBMemoFeljegyzes"));
    DBMemoFeljegyzes->setDataSource(src);
    DBMemoFeljegyzes->setDataField(QStringLiteral("feljegyzes"));
    notes->addWidget(DBMemoFeljegyzes);
    PageControl->addTab(TabSheetFeljegyzes, QStringLiteral("Feljegyzések <F9>"));

    connect(SpeedButtonUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUtcaClick(); }); });
    connect(SpeedButtonTeaor, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonTeaorClick(); }); });
    connect(SpeedButtonEmail, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonEmailClick(); }); });
    connect(SpeedButtonBesorolasHelp, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonBesorolasHelpClick(); }); });
    connect(SpeedButtonLetszam, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonLetszamClick(); }); });
    // The activated signal comes only when the user picks an item. Setting the index from code
    // doesn't raise it, so showing a stored category doesn't start an edit.
    connect(ComboBoxLetszamKat, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { core::Guarded([this, index] { ComboBoxLetszamKatChange(index); }); });
}

// Builds two tabs on the same data source: the site's grid with its fields, and its notes. Both
// edit the current site, which is why ActiveList answers with SiteList for either of them.
void TFormPartner::buildSitePages()
{
    TabSheetTelephely = makePanel(nullptr, "TabSheetTelephely");
    auto* page = new QVBoxLayout(TabSheetTelephely);
    DBGridTelephely = new ui::DbGrid(TabSheetTelephely);
    DBGridTelephely->setObjectName(QStringLiteral("DBGridTelephely"));
    DBGridTelephely->addColumn(QStringLiteral("nev"), QStringLiteral("Telephely neve"));
    ColorSiteRows(DBGridTelephely);
    page->addWidget(DBGridTelephely, 1);
    auto* form = new QFormLayout;
    db::DataSource* src = &DataSourceTelephely;
    DBEditTNev = boundEdit(TabSheetTelephely, src, "DBEditTNev", "nev");
    DBEditTIsz = boundEdit(TabSheetTelephely, src, "DBEditTIsz", "isz");
    DBEditTTelepules = boundEdit(TabSheetTelephely, src, "DBEditTTelepules", "telepules");
    DBEditTCim = boundEdit(TabSheetTelephely, src, "DBEditTCim", "cim");
    DBEditTTelefon = boundEdit(TabSheetTelephely, src, "DBEditTTelefon", "telefon");
    DBEditTFax = boundEdit(TabSheetTelephely, src, "DBEditTFax", "fax");
    DBEditTKapcsolat = boundEdit(TabSheetTelephely, src, "DBEditTKapcsolat", "kapcsolat");
    ui::setEditMask(DBEditTTelefon, PhoneMask);
    ui::setEditMask(DBEditTFax, PhoneMask);
    core::CapitalizeOnExit(DBEditTKapcsolat);
    DBCheckBox3 = new ui::DbCheckBox(QStringLiteral("Megszünt telephely"), TabSheetTelephely);
    DBCheckBox3->setObjectName(QStringLiteral("DBCheckBox3"));
    DBCheckBox3->setDataSource(src);
    DBCheckBox3->setDataField(QStringLiteral("megszunt"));
    DBDateEditMegszunt = new ui::DbDateEdit(TabSheetTelephely);
    DBDateEditMegszunt->setObjectName(QStringLiteral("DBDateEditMegszunt"));
    DBDateEditMegszunt->setDataSource(src);
    DBDateEditMegszunt->setDataField(QStringLiteral("datum_megszunt"));
    core::AttachDateEditHelpers(DBDateEditMegszunt);
    // Shown later by the handlers in wireDatasets, and only for a site ticked as closed.
    DBDateEditMegszunt->hide();
    form->addRow(QStringLiteral("Telephely neve:"), DBEditTNev);
    form->addRow(QStringLiteral("Irányítószám:"), DBEditTIsz);
    form->addRow(QStringLiteral("Település:"), DBEditTTelepules);
    form->addRow(QStringLiteral("Cím:"), DBEditTCim);
    form->addRow(QStringLiteral("Telefon (xx)xxx-xx-xx:"), DBEditTTelefon);
    form->addRow(QStringLiteral("Fax (xx)xxx-xx-xx:"), DBEditTFax);
    form->addRow(QStringLiteral("Kapcsolattartó:"), DBEditTKapcsolat);
    auto* closing = new QHBoxLayout;
    closing->addWidget(DBCheckBox3);
    closing->addWidget(DBDateEditMegszunt);
    closing->addStretch();
    form->addRow(closing);
    page->addLayout(form);
    auto* bar = new QHBoxLayout;
    SpeedButtonTelephely_Insert = navButton(TabSheetTelephely, "SpeedButtonTelephely_Insert", QStringLiteral("Új Telep"));
    SpeedButtonTelephely_Post = navButton(TabSheetTelephely, "SpeedButtonTelephely_Post", QStringLiteral("Rögzítés"));
    SpeedButtonTelephely_Delete = navButton(TabSheetTelephely, "SpeedButtonTelephely_Delete", QStringLiteral("Törlés"));
    SpeedButtonTelephely_Cancel = navButton(TabSheetTelephely, "SpeedButtonTelephely_Cancel", QStringLiteral("Mégsem"));
    SpeedButtonTelephely_Refresh = navButton(TabSheetTelephely, "SpeedButtonTelephely_Refresh",
                                             QStringLiteral("Tábla frissítése"));
    for (QToolButton* b : {SpeedButtonTelephely_Insert, SpeedButtonTelephely_Post, SpeedButtonTelephely_Delete,
                           SpeedButtonTelephely_Cancel, SpeedButtonTelephely_Refresh})
        bar->addWidget(b);
    bar->addStretch();
    page->addLayout(bar);
    PageControl->addTab(TabSheetTelephely, QStringLiteral("Telephely adatai <F9>"));

    // The memo has its own tab but no buttons of its own; F2 stores and Escape cancels a note
    // typed here, because both keys work on the site dataset.
    TabSheetTelephelyFeljegyzes = makePanel(nullptr, "TabSheetTelephelyFeljegyzes");
    auto* notes = new QVBoxLayout(TabSheetTelephelyFeljegyzes);
    DBMemoTFeljegyzes = new ui::DbMemo(TabSheetTelephelyFeljegyzes);
    DBMemoTFeljegyzes->setObjectName(QStringLiteral("DBMemoTFeljegyzes"));
    DBMemoTFeljegyzes->setDataSource(src);
    DBMemoTFeljegyzes->setDataField(QStringLiteral("feljegyzes"));
    notes->addWidget(DBMemoTFeljegyzes);
    PageControl->addTab(TabSheetTelephelyFeljegyzes, QStringLiteral("Telephelyhez feljegyzések <F9>"));
}

// Builds the contact tab: grid on top, the fields of the current contact below it and the button
// bar at the bottom. The buttons created here are handed to ContactList in the constructor.
void TFormPartner::buildContactPage()
{
    TabSheetKapcsolat = makePanel(nullptr, "TabSheetKapcsolat");
    auto* page = new QVBoxLayout(TabSheetKapcsolat);
    DBGridKapcsolat = new ui::DbGrid(TabSheetKapcsolat);
    DBGridKapcsolat->setObjectName(QStringLiteral("DBGridKapcsolat"));
    DBGridKapcsolat->addColumn(QStringLiteral("nev"), QStringLiteral("Név"));
    page->addWidget(DBGridKapcsolat, 1);
    db::DataSource* src = &DataSourceKapcsolat;
    auto* form = new QFormLayout;
    DBEditKNev = boundEdit(TabSheetKapcsolat, src, "DBEditKNev", "nev");
    core::CapitalizeOnExit(DBEditKNev);
    DBEditKBeosztas = boundEdit(TabSheetKapcsolat, src, "DBEditKBeosztas", "beosztas");
    DBEditKIsz = boundEdit(TabSheetKapcsolat, src, "DBEditKIsz", "isz");
    DBEditKTelepules = boundEdit(TabSheetKapcsolat, src, "DBEditKTelepules", "telepules");
    DBEditKCim = boundEdit(TabSheetKapcsolat, src, "DBEditKCim", "cim");
    SpeedButtonKUtca = navButton(TabSheetKapcsolat, "SpeedButtonKUtca", QStringLiteral("..."),
                                 QStringLiteral("Utcanév kiválasztása"));
    DBEditKTelefon = boundEdit(TabSheetKapcsolat, src, "DBEditKTelefon", "telefon");
    DBEditKFax = boundEdit(TabSheetKapcsolat, src, "DBEditKFax", "fax");
    DBEditKEmail = boundEdit(TabSheetKapcsolat, src, "DBEditKEmail", "email");
    DBMemoKMegjegyzes = new ui::DbMemo(TabSheetKapcsolat);
    DBMemoKMegjegyzes->setObjectName(QStringLiteral("DBMemoKMegjegyzes"));
    DBMemoKMegjegyzes->setDataSource(src);
    DBMemoKMegjegyzes->setDataField(QStringLiteral("megjegyzes"));
    DBMemoKMegjegyzes->setMaximumHeight(60);
    DBCheckBoxKfelelos = new ui::DbCheckBox(QStringLiteral("Kockázatértékelésnél felelős"), TabSheetKapcsolat);
    DBCheckBoxKfelelos->setObjectName(QStringLiteral("DBCheckBoxKfelelos"));
    DBCheckBoxKfelelos->setDataSource(src);
    DBCheckBoxKfelelos->setDataField(QStringLiteral("kfelelos"));
    DBCheckBoxKfelelos->hide();
    auto* street = new QHBoxLayout;
    street->addWidget(DBEditKCim, 1);
    street->addWidget(SpeedButtonKUtca);
    form->addRow(QStringLiteral("Név:"), DBEditKNev);
    form->addRow(QStringLiteral("Beosztás:"), DBEditKBeosztas);
    form->addRow(QStringLiteral("Irányítószám:"), DBEditKIsz);
    form->addRow(QStringLiteral("Település:"), DBEditKTelepules);
    form->addRow(QStringLiteral("Cím:"), street);
    form->addRow(QStringLiteral("Telefon:"), DBEditKTelefon);
    form->addRow(QStringLiteral("Fax:"), DBEditKFax);
    form->addRow(QStringLiteral("E-mail:"), DBEditKEmail);
    form->addRow(QStringLiteral("Megjegyzés:"), DBMemoKMegjegyzes);
    page->addLayout(form);
    auto* bar = new QHBoxLayout;
    SpeedButtonKapcsolat_Insert = navButton(TabSheetKapcsolat, "SpeedButtonKapcsolat_Insert", QStringLiteral("Új kapcs."));
    SpeedButtonKapcsolat_Post = navButton(TabSheetKapcsolat, "SpeedButtonKapcsolat_Post", QStringLiteral("Rögzítés"));
    SpeedButtonKapcsolat_Delete = navButton(TabSheetKapcsolat, "SpeedButtonKapcsolat_Delete", QStringLiteral("Törlés"));
    SpeedButtonKapcsolat_Cancel = navButton(TabSheetKapcsolat, "SpeedButtonKapcsolat_Cancel", QStringLiteral("Mégsem"));
    SpeedButtonKapcsolat_Refresh = navButton(TabSheetKapcsolat, "SpeedButtonKapcsolat_Refresh",
                                             QStringLiteral("Tábla frissítése"));
    for (QToolButton* b : {SpeedButtonKapcsolat_Insert, SpeedButtonKapcsolat_Post, SpeedButtonKapcsolat_Delete,
                           SpeedButtonKapcsolat_Cancel, SpeedButtonKapcsolat_Refresh})
        bar->addWidget(b);
    bar->addStretch();
    page->addLayout(bar);
    PageControl->addTab(TabSheetKapcsolat, QStringLiteral("Partner kapcsolatai <F9>"));
    connect(SpeedButtonKUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonKUtcaClick(); }); });
}

// Builds the table that showHeadcounts fills. Column 0 holds the captions, column 1 the current
// site and column 2 the whole employer; rows 2 to 5 are the classes, row 6 the total and row 7
// those who left.
void TFormPartner::buildHeadcountPanel()
{
    PanelLetszam = makePanel(PanelClient, "PanelLetszam");
    auto* grid = new QGridLayout(PanelLetszam);
    grid->addWidget(makeLabel(PanelLetszam, "LabelLetszamCim", QStringLiteral("Létszámadatok")), 0, 0, 1, 3);
    LabelTelephelyLetszam = makeLabel(PanelLetszam, "LabelTelephelyLetszam", QStringLiteral("Telephely létszám: "));
    LabelOsszesLetszam = makeLabel(PanelLetszam, "LabelOsszesLetszam", QStringLiteral("Összes létszám: "));
    grid->addWidget(LabelTelephelyLetszam, 1, 1);
    grid->addWidget(LabelOsszesLetszam, 1, 2);
    for (int i = 0; i < 4; ++i) {
        // The loop index gives both the letter and the row: 0 is class A in row 2, and 3 is class
        // D in row 5. CountHeadcounts uses the same index for its counters.
        grid->addWidget(new QLabel(QStringLiteral("%1 osztály").arg(QChar(u'A' + i)), PanelLetszam), 2 + i, 0);
        LabelSiteClass[i] = new QLabel(PanelLetszam);
        LabelPartnerClass[i] = new QLabel(PanelLetszam);
        grid->addWidget(LabelSiteClass[i], 2 + i, 1);
        grid->addWidget(LabelPartnerClass[i], 2 + i, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Összesen"), PanelLetszam), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("Kilépett"), PanelLetszam), 7, 0);
    LabelSiteTotal = new QLabel(PanelLetszam);
    LabelPartnerTotal = new QLabel(PanelLetszam);
    LabelSiteLeft = new QLabel(PanelLetszam);
    LabelPartnerLeft = new QLabel(PanelLetszam);
    grid->addWidget(LabelSiteTotal, 6, 1);
    grid->addWidget(LabelPartnerTotal, 6, 2);
    grid->addWidget(LabelSiteLeft, 7, 1);
    grid->addWidget(LabelPartnerLeft, 7, 2);
    SpeedButtonLetszamClose = navButton(PanelLetszam, "SpeedButtonLetszamClose", QStringLiteral("Ablak bezárása"));
    grid->addWidget(SpeedButtonLetszamClose, 8, 0, 1, 3);
    // The empty row 9 takes the spare height, so the numbers stay together at the top.
    grid->setRowStretch(9, 1);
    PanelLetszam->hide();
    // Closing only hides the panel. While it is hidden no counting is done, and opening it again
    // starts a fresh count.
    connect(SpeedButtonLetszamClose, &QToolButton::clicked, PanelLetszam, &QWidget::hide);
}

// --- dataset events --------------------------------------------------------------

void TFormPartner::refuseWhileOtherEditing(const db::DataSet& self)
{
    // Compares addresses, so a dataset is never stopped by its own edit, only by an open edit in
    // one of the other two.
    for (const db::DataSet* other : {static_cast<const db::DataSet*>(&ZQueryPartner),
                                     static_cast<const db::DataSet*>(&ZQueryTelephely),
                                     static_cast<const db::DataSet*>(&ZQueryKapcsolat)}) {
        if (other != &self && other->isEditing()) {
            ui::Dialogs::messageBox(GuardText, GuardCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            // Thrown from a beforeInsert or beforeEdit handler, this stops the operation before
            // the dataset changes its state.
            throw db::Abort();
        }
    }
}

// Hangs the form's rules on the datasets and on the hooks of the lists. They hold here for any
// control that starts an edit, not just for the buttons that ask EditGuard first.
void TFormPartner::wireDatasets()
{
    // Only one of the three rows is edited at a time, whichever control starts it.
    for (db::Query* q : {&ZQueryPartner, &ZQueryTelephely, &ZQueryKapcsolat}) {
        q->beforeInsert = [this](db::DataSet& ds) { refuseWhileOtherEditing(ds); };
        q->beforeEdit = [this](db::DataSet& ds) { refuseWhileOtherEditing(ds); };
    }
    // Replaces the handler the loop has just set, so it has to repeat the check on the other
    // datasets before its own check on the seat.
    ZQueryTelephely.beforeEdit = [this](db::DataSet& ds) {
        refuseWhileOtherEditing(ds);
        if (CurrentSiteIsSeat()) {
            ui::Dialogs::messageBox(QStringLiteral("A székhely csak a Partnernál módosítható!"), WarningCaption,
                                    ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            throw db::Abort();
        }
    };
    // The seat can't be deleted from the site page. SeatCheckBypass lifts this while DeletePartner
    // is running.
    ZQueryTelephely.beforeDelete = [this](db::DataSet&) {
        if (!SeatCheckBypass && CurrentSiteIsSeat()) {
            ui::Dialogs::messageBox(QStringLiteral("A székhely csak a Partnernál törölhető!"), WarningCaption,
                                    ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            throw db::Abort();
        }
    };
    // A move to another employer drops what was typed into a site or a contact.
    ZQueryPartner.beforeScroll = [this](db::DataSet&) {
        ZQueryTelephely.cancel();
        ZQueryKapcsolat.cancel();
    };
    // The employer delete takes its sites and contacts with it, in its transaction.
    ZQueryPartner.beforeDelete = [this](db::DataSet& ds) {
        // The key is read first and the dependent rows are deleted by statement, so the
        // beforeDelete handler of the site dataset is not involved. An exception from either
        // statement leaves this handler before the employer's own row is deleted.
        const QVariant kod = ds.fieldByName(QStringLiteral("partner_kod")).value();
        db::Connection& conn = dm().ZConnection;
        conn.exec(QStringLiteral("delete from telephely where telephely_pkod = $1"), {kod});
        conn.exec(QStringLiteral("delete from partner_kapcsolat where partner_kapcsolat_pkod = $1"), {kod});
    };
    // The seat is written in the employer's post transaction.
    const auto listAfterPost = ZQueryPartner.afterPost;
    // Wraps the handler found on the query instead of replacing it. The list does its own work
    // first, then the seat is written; an exception in either one goes on to the post.
    ZQueryPartner.afterPost = [this, listAfterPost](db::DataSet& ds) {
        if (listAfterPost)
            listAfterPost(ds);
        saveSeat();
    };
    // Runs before the site is stored, while the old values of its fields can still be compared
    // with the new ones.
    SiteList.beforePost = [this] { markSiteEmployees(); };
    // Gives the new site its owner. The query selects by telephely_pkod, so a row without it would
    // not be found among this employer's sites again.
    SiteList.insertDefaults = [this] {
        ZQueryTelephely.fieldByName(QStringLiteral("telephely_pkod")).setValue(ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value());
    };
    SiteList.afterPost = [this](bool) { ShowCurrentPartner(app(), true); };
    // The field is looked up in the opened dataset and gets its handler there. Ticking the closed
    // box then fills in the closing date at once.
    SiteList.afterOpen = [this] {
        dm().LinkPostalCodeAndTown(ZQueryTelephely);
        if (db::Field* f = ZQueryTelephely.findField(QStringLiteral("megszunt")))
            f->onChange = [this](db::Field&) { closeSiteIfTicked(); };
    };
    ContactList.insertDefaults = [this] {
        ZQueryKapcsolat.fieldByName(QStringLiteral("partner_kapcsolat_pkod"))
            .setValue(ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value());
    };
    ContactList.afterOpen = [this] { dm().LinkPostalCodeAndTown(ZQueryKapcsolat); };
    // Moving to a site that was stored ticked but without a date lets closeSiteIfTicked complete
    // it.
    ZQueryTelephely.afterScroll = [this](db::DataSet&) { core::Guarded([this] { closeSiteIfTicked(); }); };

    // The date edit is visible only when there is a current site and its tick is set. It is
    // connected to four signals because a move, a reload, a changed field and opening or closing
    // the dataset can each change the answer.
    auto closingDateVisibility = [this] {
        const db::Field* f = ZQueryTelephely.isActive() && !ZQueryTelephely.isEmpty()
            ? ZQueryTelephely.findField(QStringLiteral("megszunt")) : nullptr;
        DBDateEditMegszunt->setVisible(f && f->asBool());
    };
    connect(&DataSourceTelephely, &db::DataSource::scrolled, this, closingDateVisibility);
    connect(&DataSourceTelephely, &db::DataSource::dataChanged, this, closingDateVisibility);
    connect(&DataSourceTelephely, &db::DataSource::fieldChanged, this, closingDateVisibility);
    connect(&DataSourceTelephely, &db::DataSource::activeChanged, this, closingDateVisibility);

    // Keeps the unbound controls in step with the current employer. The headcount costs a query,
    // so it is run only while its panel can be seen.
    auto followEmployer = [this] {
        showLetszamKat();
        if (PanelLetszam->isVisible())
            core::Guarded([this] { CountHeadcounts(); });
    };
    connect(&DataSourcePartner, &db::DataSource::scrolled, this, followEmployer);
    connect(&DataSourcePartner, &db::DataSource::dataChanged, this, followEmployer);
    // The check button is off while the employer is being edited or inserted. Any other change of
    // state shows the category again, so after a cancel the combo box goes back to the stored
    // value.
    connect(&DataSourcePartner, &db::DataSource::stateChanged, this, [this](db::State state) {
        const bool editing = state == db::State::Edit || state == db::State::Insert;
        SpeedButtonCheck->setEnabled(!editing);
        if (state == db::State::Insert)
            ComboBoxLetszamKat->setCurrentIndex(-1);
        else
            showLetszamKat();
    });
    // The site column of the panel depends on the current site, so a move among the sites needs a
    // new count too.
    connect(&DataSourceTelephely, &db::DataSource::scrolled, this, [this] {
        if (PanelLetszam->isVisible())
            core::Guarded([this] { CountHeadcounts(); });
    });
}

// Tells whether the current site has the lowest key among the loaded ones: with keys 12, 15 and 20
// only 12 is the seat. A closed or empty dataset and a row being inserted give false.
bool TFormPartner::CurrentSiteIsSeat() const
{
    const db::Query& q = ZQueryTelephely;
    if (!q.isActive() || q.isEmpty() || q.state() == db::State::Insert)
        return false;
    const db::Field* key = q.findField(QStringLiteral("telephely_kod"));
    if (!key)
        return false;
    qlonglong smallest = key->asInteger();
    // Reads the rows by number and leaves the cursor where it is, so no scroll events are raised
    // and the method can be called from inside dataset events. Null keys are passed over, and the
    // order of the rows doesn't matter.
    for (int row = 0; row < q.recordCount(); ++row) {
        const QVariant v = q.valueAt(row, key->index());
        if (v.isValid() && !v.isNull())
            smallest = qMin(smallest, v.toLongLong());
    }
    return key->asInteger() == smallest;
}

void TFormPartner::saveSeat()
{
    // Inside the employer's post, in its transaction.
    const db::Query& p = ZQueryPartner;
    auto value = [&p](const char* name) { return p.fieldByName(QLatin1String(name)).value(); };
    // The six values are matched by position, so their order has to stay as it is: name, postal
    // code, town, address, telephone, fax.
    WriteSeat(dm().ZConnection, value("partner_kod").toLongLong(),
              {value("nev"), value("isz"), value("telepules"), value("cim"), value("telefon"), value("fax")},
              CurrentStamp(app()));
}

void TFormPartner::markSiteEmployees()
{
    // Inside the site's post: a site that is being closed takes its employees
    // with it, so that cancelling the site leaves them as they were.
    db::Query& s = ZQueryTelephely;
    // The old values of these two fields, taken before the post, show whether the closing is new.
    const db::Field& closed = s.fieldByName(QStringLiteral("megszunt"));
    const db::Field& date = s.fieldByName(QStringLiteral("datum_megszunt"));
    // Without both the tick and a date there is nothing to pass on to the employees.
    if (!closed.asBool() || !hasValue(date))
        return;
    // A closing is new for an inserted site, for one that was not ticked before and for one that
    // had no date yet. Posting an already closed site again, for instance after correcting its
    // telephone, leaves its employees alone.
    const bool newlyClosed = s.state() == db::State::Insert || !closed.oldValue().toBool()
        || !closed.oldValue().isValid() || !date.oldValue().isValid() || date.oldValue().isNull();
    if (!newlyClosed)
        return;
    const AuditStamp stamp = CurrentStamp(app());
    // Changes all employees of this site under this employer. Someone who had already left keeps
    // the earlier leaving date; the others, and those marked as left without a date, get the
    // site's closing date. The stamp is written to every row the statement touches.
    dm().ZConnection.exec(
        QStringLiteral("update dolgozo set statusz = 'Kilépett',"
                       " datum_kilepdat = case when statusz = 'Kilépett' and datum_kilepdat is not null"
                       " then datum_kilepdat else $3 end,"
                       " m_userid = $4, m_date = $5, m_time = $6"
                       " where dolgozo_pkod = $1 and dolgozo_tkod = $2"),
        {s.fieldByName(QStringLiteral("telephely_pkod")).value(), s.fieldByName(QStringLiteral("telephely_kod")).value(),
         date.value(), stamp.user, stamp.date, stamp.time});
}

// Supplies the missing closing date of a ticked site. It is called when the tick changes and after
// each move in the site dataset, so it has to return quickly when there is nothing to do.
void TFormPartner::closeSiteIfTicked()
{
    db::Query& s = ZQueryTelephely;
    // The flag stops a second entry: the edit and post below raise dataset events, and these can
    // lead back here.
    if (m_closingSite || !s.isActive() || s.isEmpty())
        return;
    const db::Field* closed = s.findField(QStringLiteral("megszunt"));
    db::Field* date = s.findField(QStringLiteral("datum_megszunt"));
    // A site that already has a date is left as it is, so a date typed by the user is not
    // overwritten with today's.
    if (!closed || !date || !closed->asBool() || hasValue(*date))
        return;
    m_closingSite = true;
    // Clears the flag on every way out, the early returns and exceptions included. A flag left set
    // would switch this method off for good.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_closingSite};
    if (s.isEditing()) {
        // Ticked by hand: the date waits with the tick for the user's post.
        date->setValue(QDate::currentDate());
        return;
    }
    // A site stored ticked but without a date is closed at once; the seat
    // is never closed here, and nothing runs inside another transaction.
    db::Connection& conn = dm().ZConnection;
    // Any of these conditions leaves the site for another time; the check runs again at the next
    // move. An open employer or contact edit would make the beforeEdit handler refuse the edit
    // below with a message.
    if (CurrentSiteIsSeat() || conn.inTransaction() || ZQueryPartner.isEditing() || ZQueryKapcsolat.isEditing())
        return;
    // The date is stored without the user asking for it, so a failure has to undo both sides: the
    // rollback for the database and the cancel for the row in the dataset. The exception then goes
    // on to the caller.
    try {
        conn.startTransaction();
        s.edit();
        date->setValue(QDate::currentDate());
        s.post();
        conn.commit();
    } catch (...) {
        conn.rollback();
        s.cancel();
        throw;
    }
}

// --- the list ----------------------------------------------------------------------

void TFormPartner::SetListParams()
{
    // Gathers what the employer list depends on before the SQL is built: the mode of the
    // application, a chosen employer and the user's own setting.
    PartnerListOptions options;
    options.singleEmployer = app().SingleEmployeeMode;
    options.selectedPartnerKod = SelectedPartnerKod;
    // In single-employer mode with no employer chosen here, the choice is taken from the employee
    // query form. The code first asks whether that form is there, and a null form leaves the key
    // at 0.
    if (options.singleEmployer && options.selectedPartnerKod == 0 && app().forms().has(QStringLiteral("TFormDolgozok_Lekerdezes")))
        if (QDialog* saved = app().forms().form(QStringLiteral("TFormDolgozok_Lekerdezes")))
            options.selectedPartnerKod = saved->property("SelectedPartnerKod").toLongLong();
    const db::DataSet* user = LoggedInUserRow(app());
    const db::Field* hide = user ? user->findField(QStringLiteral("partner_kilepett")) : nullptr;
    // Ended employers are hidden only if there is a logged-in user row, it has this column and the
    // column is set; otherwise they stay in the list.
    options.hideEnded = hide && hide->asBool();
    SetPartnerListSql(app(), ZQueryPartner, options);
}

// Runs after the list is opened, because both steps work on the fields of the opened employer
// dataset.
void TFormPartner::AfterOpenList()
{
    dm().LinkPostalCodeAndTown(ZQueryPartner);
    showLetszamKat();
}

// A new employer starts as a contracted one from today. The category is cleared by hand, since
// that combo box is not bound to the dataset.
void TFormPartner::SetInsertDefaults()
{
    ZQueryPartner.fieldByName(QStringLiteral("szerzodeses")).setValue(true);
    ZQueryPartner.fieldByName(QStringLiteral("datum_szkezdete")).setValue(QDate::currentDate());
    ComboBoxLetszamKat->setCurrentIndex(-1);
}

void TFormPartner::AfterPostRecord(bool)
{
    ShowCurrentPartner(app(), true);
}

// Maps the visible tab to the list it edits, and onKeyPress uses it to cancel the right row. Tabs
// not named here belong to the employer.
core::RecordList* TFormPartner::ActiveList()
{
    QWidget* page = PageControl->currentWidget();
    if (page == TabSheetTelephely || page == TabSheetTelephelyFeljegyzes)
        return &SiteList;
    if (page == TabSheetKapcsolat)
        return &ContactList;
    return &List;
}

// Resets the form for each showing. The base class goes first; the sites and contacts are then
// closed and opened again, because their parameters come from the current employer.
void TFormPartner::FormShow()
{
    SeatCheckBypass = false;
    PanelLetszam->hide();
    TFormSablon05::FormShow();
    colorGrid(DBGridTelephely);
    colorGrid(DBGridKapcsolat);
    for (db::Query* q : {&ZQueryTelephely, &ZQueryKapcsolat}) {
        q->close();
        q->open();
    }
    PageControl->setCurrentIndex(0);
    showLetszamKat();
    // Done at every showing and not just once in the constructor.
    Printing->RebuildYearLists();
    DBGrid->setFocus();
}

void TFormPartner::PrintKey()
{
    Printing->Run(TPartnerPrint::Sheet);
}

// First cancels all three edits, the details before the employer, so nothing half typed is left
// when the datasets close. The details are closed before the base class does its own closing.
void TFormPartner::FormClose()
{
    for (db::Query* q : {&ZQueryKapcsolat, &ZQueryTelephely, &ZQueryPartner})
        q->cancel();
    ZQueryKapcsolat.close();
    ZQueryTelephely.close();
    TFormSablon05::FormClose();
}

// Returns true when the caller has to stop. Unlike refuseWhileOtherEditing it counts an edit in
// any of the three datasets, the caller's own included, and it reports by its result instead of an
// exception.
bool TFormPartner::EditGuard()
{
    if (!ZQueryPartner.isEditing() && !ZQueryTelephely.isEditing() && !ZQueryKapcsolat.isEditing())
        return false;
    ui::Dialogs::messageBox(GuardText, GuardCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    return true;
}

void TFormPartner::InsertPartner()
{
    if (EditGuard())
        return;
    // Shows the first page before the insert starts, so that the new row's fields are in view.
    PageControl->setCurrentIndex(0);
    List.InsertRecord();
}

void TFormPartner::EditPartner()
{
    // An empty list has no row to edit, so Enter or a double click does nothing there.
    if (EditGuard() || !ZQueryPartner.isActive() || ZQueryPartner.isEmpty())
        return;
    PageControl->setCurrentIndex(0);
    List.EditRecord();
}

void TFormPartner::DeletePartner()
{
    if (EditGuard())
        return;
    // Set for the time of the delete only. Reset clears it even if the user backs out or an
    // exception is thrown, so the seat is protected again afterwards.
    SeatCheckBypass = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{SeatCheckBypass};
    List.DeleteRecord();
}

void TFormPartner::SpeedButton_RefreshClick()
{
    if (EditGuard() || !ZQueryPartner.isActive())
        return;
    // Returns an invalid value when there is no current row; the matching locate below is then
    // left out.
    auto keyOf = [](const db::Query& q, const char* name) {
        return q.isActive() && !q.isEmpty() ? q.fieldByName(QLatin1String(name)).value() : QVariant();
    };
    // The keys are saved before the refresh, because reloading the employers also reloads the
    // sites and contacts, and their positions would be lost.
    const QVariant site = keyOf(ZQueryTelephely, "telephely_kod");
    const QVariant contact = keyOf(ZQueryKapcsolat, "partner_kapcsolat_kod");
    List.RefreshClick();
    // If the row has been deleted in the meantime the key is simply not found. The dataset is
    // checked again because the refresh may have left it closed.
    if (site.isValid() && ZQueryTelephely.isActive())
        ZQueryTelephely.locate(QStringLiteral("telephely_kod"), site, db::LocateMode::Exact);
    if (contact.isValid() && ZQueryKapcsolat.isActive())
        ZQueryKapcsolat.locate(QStringLiteral("partner_kapcsolat_kod"), contact, db::LocateMode::Exact);
    ShowCurrentPartner(app(), true);
}

void TFormPartner::DBGridEnter()
{
    // A row being typed is left to the edit guard of the grid's click and keys.
    if (ZQueryPartner.isEditing() || ZQueryTelephely.isEditing() || ZQueryKapcsolat.isEditing())
        return;
    SpeedButton_RefreshClick();
}

bool TFormPartner::eventFilter(QObject* watched, QEvent* event)
{
    // The form sees every event of the application (its key preview); the
    // grid is entered when the user moves the focus into it.
    if (watched == DBGrid && event->type() == QEvent::FocusIn && isVisible()) {
        // Only focus moved by the user refreshes the list. Calls to setFocus() without a reason,
        // as in FormShow or after a cancel, arrive as OtherFocusReason and fall to the default, as
        // does the focus coming back with the window.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            core::Guarded([this] { DBGridEnter(); });
            break;
        default:
            break;
        }
    }
    // The event is passed on in every case, so the grid still gets its focus.
    return TFormSablon05::eventFilter(watched, event);
}

// --- buttons of the employer page ------------------------------------------------

void TFormPartner::pickStreet(db::Query& query, ui::DbEdit* edit)
{
    // An empty dataset is accepted only while it is being edited, which covers a first row that is
    // still being typed.
    if (!query.isActive() || (query.isEmpty() && !query.isEditing()))
        return;
    app().forms().open(QStringLiteral("TFormUtcanevek"), {{QStringLiteral("PickerMode"), true}});
    QDialog* picker = app().forms().form(QStringLiteral("TFormUtcanevek"));
    // Anything but a SelectResult of 0 leaves the row untouched, and the dataset is not put into
    // edit mode for nothing.
    if (!picker || picker->property("SelectResult").toInt() != 0)
        return;
    // The edit starts only after a street was chosen. It can be refused by the beforeEdit handler,
    // and then the address is not written.
    if (!query.isEditing())
        query.edit();
    query.fieldByName(QStringLiteral("cim")).setValue(picker->property("SelectedText"));
    edit->setFocus();
}

void TFormPartner::SpeedButtonUtcaClick() { pickStreet(ZQueryPartner, DBEditCim); }
void TFormPartner::SpeedButtonKUtcaClick() { pickStreet(ZQueryKapcsolat, DBEditKCim); }

void TFormPartner::SpeedButtonTeaorClick()
{
    // The picker gets the employer dataset itself, so there has to be a current row for it to work
    // on.
    if (!ZQueryPartner.isActive() || ZQueryPartner.isEmpty())
        return;
    app().forms().open(QStringLiteral("TFormTeaor"),
                       {{QStringLiteral("PickerMode"), true},
                        {QStringLiteral("TargetDataSet"), QVariant::fromValue<QObject*>(&ZQueryPartner)}});
}

void TFormPartner::SpeedButtonEmailClick()
{
    // Without a current employer the mail form still opens, with an empty recipient.
    const QString address = ZQueryPartner.isActive() && !ZQueryPartner.isEmpty()
        ? ZQueryPartner.fieldByName(QStringLiteral("email")).asString() : QString();
    app().forms().open(QStringLiteral("TFormEmail"),
                       {{QStringLiteral("Recipient"), address}, {QStringLiteral("AddressPreset"), true}});
}

void TFormPartner::SpeedButtonBesorolasHelpClick()
{
    app().forms().open(QStringLiteral("TFormHelp15"));
}

void TFormPartner::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 41}});
}

// Shows the stored category of the current employer. A stored "6" selects the last item, although
// its text starts with 9; an empty text, a word or "7" selects nothing.
void TFormPartner::showLetszamKat()
{
    // While this is set ComboBoxLetszamKatChange returns at once, so showing a value can't be
    // taken for a choice of the user.
    m_showingKat = true;
    int index = -1;
    if (ZQueryPartner.isActive() && !ZQueryPartner.isEmpty()) {
        bool ok = false;
        const int stored = ZQueryPartner.fieldByName(QStringLiteral("letszamkategoria")).asString().toInt(&ok);
        // The range check ties stored values to the list above; a number without an item must not
        // reach the combo box.
        if (ok && stored >= 0 && stored < LetszamKategoriak.size())
            index = stored;
    }
    ComboBoxLetszamKat->setCurrentIndex(index);
    m_showingKat = false;
}

void TFormPartner::ComboBoxLetszamKatChange(int index)
{
    if (m_showingKat || index < 0 || !ZQueryPartner.isActive() || (ZQueryPartner.isEmpty() && !ZQueryPartner.isEditing()))
        return;
    try {
        // Starting the edit can be refused when a site or a contact is open. The combo box already
        // shows the new choice by then, so the catch puts the stored one back before passing the
        // exception on.
        if (!ZQueryPartner.isEditing())
            ZQueryPartner.edit();
    } catch (...) {
        showLetszamKat();
        throw;
    }
    // The position of the item: "9 - ... ismeretlen" is stored as "6".
    ZQueryPartner.fieldByName(QStringLiteral("letszamkategoria")).setValue(QString::number(index));
    // Starting the edit raises stateChanged, whose handler shows the old stored category again.
    // This puts the user's choice back on the screen.
    ComboBoxLetszamKat->setCurrentIndex(index);
}

void TFormPartner::SpeedButtonLetszamClick()
{
    // The panel is made visible first; from then on the scroll handlers keep its numbers up to
    // date.
    PanelLetszam->show();
    PanelLetszam->raise();
    CountHeadcounts();
}

// Counts the employees of the current employer, once for the current site and once for all sites.
// Both results are cleared first, so with no employer the panel shows zeros.
void TFormPartner::CountHeadcounts()
{
    SiteHeadcount = {};
    PartnerHeadcount = {};
    if (ZQueryPartner.isActive() && !ZQueryPartner.isEmpty()) {
        const QVariant partner = ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value();
        // With no current site -1 stands in for the key, so the site column stays at zero while
        // the employer's is still counted.
        const QVariant site = ZQueryTelephely.isActive() && !ZQueryTelephely.isEmpty()
            ? ZQueryTelephely.fieldByName(QStringLiteral("telephely_kod")).value() : QVariant(-1);
        // One grouped statement for both columns; a null status counts nowhere.
        db::Query q(&dm().ZConnection);
        q.readOnly = true;
        q.setSql(QStringLiteral("select dolgozo_tkod = :tkod as helyben, statusz = 'Kilépett' as kilepett, feosztaly,"
                                " count(*) as db\nfrom dolgozo\nwhere dolgozo_pkod = :pkod and statusz is not null\n"
                                "group by 1, 2, 3"));
        q.setParam(QStringLiteral("tkod"), site);
        q.setParam(QStringLiteral("pkod"), partner);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int n = int(q.fieldByName(QStringLiteral("db")).asInteger());
            const bool here = q.fieldByName(QStringLiteral("helyben")).asBool();
            const bool left = q.fieldByName(QStringLiteral("kilepett")).asBool();
            const QString cls = q.fieldByName(QStringLiteral("feosztaly")).asString();
            // A group of the current site is added to both results, any other group to the
            // employer's only. Seven present people of class B at this site add 7 to both present
            // counts and to both classes[1].
            for (Headcount* h : {here ? &SiteHeadcount : nullptr, &PartnerHeadcount}) {
                if (!h)
                    continue;
                if (left) {
                    // Those who left are counted apart and appear neither in the present number
                    // nor in a class.
                    h->left += n;
                    continue;
                }
                h->present += n;
                // Turns the letter into an index: B is 66 - 65 = 1. An empty class, a longer text
                // or a letter outside A to D is counted as present but in no class.
                const int c = cls.size() == 1 ? cls.at(0).unicode() - u'A' : -1;
                if (c >= 0 && c < 4)
                    h->classes[c] += n;
            }
        }
    }
    showHeadcounts();
}

void TFormPartner::showHeadcounts()
{
    // The two headings show everyone present. The total row below takes classTotal() instead, so
    // it can differ from the heading when someone has no class from A to D.
    LabelTelephelyLetszam->setText(QStringLiteral("Telephely létszám: ") + QString::number(SiteHeadcount.present));
    LabelOsszesLetszam->setText(QStringLiteral("Összes létszám: ") + QString::number(PartnerHeadcount.present));
    for (int i = 0; i < 4; ++i) {
        LabelSiteClass[i]->setText(QString::number(SiteHeadcount.classes[i]));
        LabelPartnerClass[i]->setText(QString::number(PartnerHeadcount.classes[i]));
    }
    LabelSiteTotal->setText(QString::number(SiteHeadcount.classTotal()));
    LabelPartnerTotal->setText(QString::number(PartnerHeadcount.classTotal()));
    LabelSiteLeft->setText(QString::number(SiteHeadcount.left));
    LabelPartnerLeft->setText(QString::number(PartnerHeadcount.left));
}

// --- sites and contacts ------------------------------------------------------------

void TFormPartner::SpeedButtonTelephely_InsertClick()
{
    // A site needs an owner, so there has to be a current employer whose key insertDefaults can
    // copy.
    if (EditGuard() || !ZQueryPartner.isActive() || ZQueryPartner.isEmpty())
        return;
    PageControl->setCurrentWidget(TabSheetTelephely);
    SiteList.InsertRecord();
}

void TFormPartner::SpeedButtonTelephely_DeleteClick()
{
    // This only asks about open edits. That the seat can't be deleted is decided later, in the
    // beforeDelete handler.
    if (EditGuard())
        return;
    SiteList.DeleteRecord();
}

// Doesn't ask EditGuard, which would refuse exactly when there is something to cancel. Moving the
// focus to the employer grid from code doesn't refresh the list.
void TFormPartner::SpeedButtonTelephely_CancelClick()
{
    ZQueryTelephely.cancel();
    DBGrid->setFocus();
}

void TFormPartner::SpeedButtonKapcsolat_InsertClick()
{
    // As with the sites, the new contact takes its owner from the current employer.
    if (EditGuard() || !ZQueryPartner.isActive() || ZQueryPartner.isEmpty())
        return;
    PageControl->setCurrentWidget(TabSheetKapcsolat);
    ContactList.InsertRecord();
}

void TFormPartner::SpeedButtonKapcsolat_DeleteClick()
{
    if (EditGuard())
        return;
    ContactList.DeleteRecord();
}

// Works like the cancel of the sites: it drops the typed contact and goes back to the employer
// grid.
void TFormPartner::SpeedButtonKapcsolat_CancelClick()
{
    ZQueryKapcsolat.cancel();
    DBGrid->setFocus();
}

// --- keys --------------------------------------------------------------------------

bool TFormPartner::onKeyDown(QKeyEvent* event)
{
    // F2 and F6 work on any page of the form. F2 counts as handled even when no row is being
    // edited.
    if (event->key() == Qt::Key_F2) {
        // F2 stores the row being edited, on whichever page it is.
        for (core::RecordList* list : {&List, &SiteList, &ContactList})
            if (list->query()->isEditing()) {
                core::Guarded([list] { list->PostRecord(); });
                // One list is enough, because the dataset events let only one of the three rows be
                // edited at a time.
                break;
            }
        return true;
    }
    if (event->key() == Qt::Key_F6) {
        core::Guarded([this] { Printing->Run(TPartnerPrint::List); });
        return true;
    }
    return TFormSablon05::onKeyDown(event);
}

bool TFormPartner::onKeyPress(QKeyEvent* event)
{
    // Only Escape is handled here; false leaves the other keys to their normal handling.
    if (event->key() != Qt::Key_Escape)
        return false;
    core::Guarded([this] {
        // Escape works in two steps. Outside the employer grid it cancels the row of the visible
        // page and moves the focus to the grid; pressed again there, it goes to the list's own
        // cancel.
        if (DBGrid->hasFocus()) {
            List.CancelRecord();   // cancels and closes, the grid having the focus
            return;
        }
        ActiveList()->query()->cancel();
        DBGrid->setFocus();
    });
    return true;
}

} // namespace basedata
