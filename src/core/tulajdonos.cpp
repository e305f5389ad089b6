/*
 * Edits a single row of the table tulajdonos on two tab pages. The constructor hides the list
 * parts of the inherited form, binds edits to the form's own query by field name and hands that
 * query to the inherited record list; FormShow then sets the masks and starts a row if there is
 * none. Saving goes through List.PostRecord. The data module keeps a second query for the owner,
 * which is reopened after each post so that both show the same data.
 */
#include "core/tulajdonos.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/masked_edit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Nine digit places grouped 2-3-2-2, as in "(12)345-67-89"; the tax number below has eleven,
// grouped 8-1-2.
const QString PhoneMask = QStringLiteral("(99)999-99-99;_");
const QString TaxNumberMask = QStringLiteral("99999999-9-99;_");

} // namespace

TFormTulajdonos::TFormTulajdonos(App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    setObjectName(QStringLiteral("FormTulajdonos"));
    setWindowTitle(QStringLiteral("Tulajdonos"));

    // One row, no list: only the edit pages and the post, exit and help buttons.
    Panel_SzuresSav->hide();
    DBGrid->hide();
    for (QToolButton* b : {SpeedButtonPrint, SpeedButtonDelete, SpeedButtonInsert, SpeedButton_Refresh})
        b->hide();
    SpeedButtonCancel->setText(QStringLiteral("Kilépés <Esc>"));
    // With the grid hidden, the panel of the edit pages takes the spare height of the column.
    m_column->setStretchFactor(PanelAlap, 1);
    // The inherited list is cut off from the parts hidden above: no paging, grid or search, and
    // the post button is the only one it is given. This is done before SetUpList runs.
    List.paging = {};
    List.grid = nullptr;
    List.find = {};
    List.buttons = {nullptr, SpeedButtonPost, nullptr, nullptr, nullptr, nullptr};

    ZQueryTulajdonos.setObjectName(QStringLiteral("ZQueryTulajdonos"));
    // The order decides which row the form edits if the table holds several: the one with the
    // lowest tulajdonos_kod.
    ZQueryTulajdonos.setSql(QStringLiteral("SELECT *\nFROM tulajdonos\norder by tulajdonos_kod"));
    ZQueryTulajdonos.updateTable = QStringLiteral("tulajdonos");
    ZQueryTulajdonos.keyField = QStringLiteral("tulajdonos_kod");

    auto* layout = new QVBoxLayout(PanelAlap);
    PageControl = new TPageControl(PanelAlap);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // Makes an edit bound to one field and named after it, so "isz" gives "DBEdit_isz"; the edits
    // kept as members are renamed afterwards. A width of 0 sets no limit. The edit has no parent
    // yet: the layout it is added to gives it one.
    const auto edit = [this](const char* field, int width = 0) {
        auto* e = new ui::DbEdit;
        e->setObjectName(QStringLiteral("DBEdit_%1").arg(QLatin1String(field)));
        e->setDataSource(&DataSourceTulajdonos);
        e->setDataField(QLatin1String(field));
        if (width > 0)
            e->setMaximumWidth(width);
        return e;
    };

    auto* owner = new QWidget;
    auto* form = new QFormLayout(owner);
    DBEditNev = edit("nev");
    DBEditNev->setObjectName(QStringLiteral("DBEditNev"));
    form->addRow(QStringLiteral("Név:"), DBEditNev);
    auto* address = new QHBoxLayout;
    address->addWidget(edit("isz", 60));
    address->addWidget(edit("telepules", 180));
    // The stretch of 1 lets the street take the width that the postal code and town leave free.
    address->addWidget(edit("cim"), 1);
    form->addRow(QStringLiteral("Cím:"), address);
    DBEditTelefon = edit("telefon", 140);
    DBEditTelefon->setObjectName(QStringLiteral("DBEditTelefon"));
    DBEditFax = edit("fax", 140);
    DBEditFax->setObjectName(QStringLiteral("DBEditFax"));
    DBEditAdoszam = edit("adoszam", 140);
    DBEditAdoszam->setObjectName(QStringLiteral("DBEditAdoszam"));
    form->addRow(QStringLiteral("Telefon:"), DBEditTelefon);
    form->addRow(QStringLiteral("Fax:"), DBEditFax);
    form->addRow(QStringLiteral("Adószám:"), DBEditAdoszam);
    form->addRow(QStringLiteral("Email:"), edit("email"));
    form->addRow(QStringLiteral("Kapcsolattartó:"), edit("kapcsolat"));
    form->addRow(QStringLiteral("Bankszámlasz.:"), edit("bankszamla"));
    form->addRow(QStringLiteral("Cégjegyzékszám:"), edit("cegjegyzek"));
    form->addRow(QStringLiteral("ANTSZ engedély szám:"), edit("antszengedely"));
    PageControl->addTab(owner, QStringLiteral("Tulajdonos adatai"));

    auto* stats = new QWidget;
    auto* statsLayout = new QHBoxLayout(stats);
    // Adds one titled group with a row for each pair of caption and field name. It captures by
    // reference, which is enough because it is called only within this constructor.
    const auto box = [&](const QString& title, const QVector<std::pair<QString, const char*>>& fields) {
        auto* group = new QGroupBox(title, stats);
        auto* rows = new QFormLayout(group);
        for (const auto& [caption, field] : fields)
            rows->addRow(caption, edit(field, 60));
        statsLayout->addWidget(group);
    };
    box(QStringLiteral("Orvosok száma:"),
        {{QStringLiteral("Főállású:"), "alk_o_fo"},
         {QStringLiteral("Részállású:"), "alk_o_resz"},
         {QStringLiteral("Egyéb:"), "alk_o_egyeb"},
         {QStringLiteral("Kizárólag üzemorvosi tevékenységet folytató:"), "alk_o_kuzorv"},
         {QStringLiteral("Egyéb tevékenységet is folytató:"), "alk_o_etev"},
         {QStringLiteral("Üzemorvostan szakképesítéssel rendelkező:"), "alk_o_uszak"}});
    box(QStringLiteral("Egyéb személyek száma:"),
        {{QStringLiteral("Ápolók:"), "alk_e_apolo"},
         {QStringLiteral("Egyéb diplomás:"), "alk_e_diplomas"},
         {QStringLiteral("Alkalmazott egyéb személyek:"), "alk_e_egyeb"},
         {QStringLiteral("Szakképzett fogl-eü. ápoló:"), "alk_e_szakapolo"},
         {QStringLiteral("Egyéb szakdolgozó:"), "alk_e_egyebszak"}});
    PageControl->addTab(stats, QStringLiteral("Statisztikai adatok"));

    RecordList::Config list;
    list.query = &ZQueryTulajdonos;
    list.source = &DataSourceTulajdonos;
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    // Comes after the pages are built because it is given DBEditNev, which must exist by then.
    SetUpList(list, DBEditNev);
    // The list was given only the post button, so the exit button is connected here.
    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonCancelClick(); }); });
}

void TFormTulajdonos::FormShow()
{
    TFormSablon02::FormShow();
    db::Query& shared = dm().ZQueryTulajdonos;
    if (!shared.isActive())
        shared.open();
    // The form may have been left on the statistics page, so each showing starts again on the
    // first one.
    PageControl->setCurrentIndex(0);
    // A Phone setting of "1" lifts the mask from both phone and fax; any other value, an empty one
    // included, keeps it. The setting is read at each showing, so a change counts the next time
    // the form is shown.
    const bool freePhone = app().settings.Phone == QLatin1String("1");
    for (ui::DbEdit* e : {DBEditTelefon, DBEditFax})
        ui::setEditMask(e, freePhone ? QString() : PhoneMask);
    ui::setEditMask(DBEditAdoszam, TaxNumberMask);
    // Nothing stored yet: the form starts the owner row.
    if (ZQueryTulajdonos.isEmpty())
        List.InsertRecord();
    DBEditNev->setFocus();
}

// The link is made for the form's own query, the one its edits write to, and not for the shared
// query of the data module.
void TFormTulajdonos::AfterOpenList()
{
    dm().LinkPostalCodeAndTown(ZQueryTulajdonos);
}

// Accepts every record. The page is switched before the focus is set, because an edit on a hidden
// page cannot take it.
bool TFormTulajdonos::CheckRecord()
{
    PageControl->setCurrentIndex(0);
    DBEditNev->setFocus();
    return true;
}

void TFormTulajdonos::AfterPostRecord(bool inserted)
{
    Q_UNUSED(inserted);
    // Every form reads the owner through the data module.
    db::Query& shared = dm().ZQueryTulajdonos;
    // Closing and opening again makes the shared query read the stored row anew, after an insert
    // as well as after a change.
    shared.close();
    shared.open();
}

void TFormTulajdonos::SpeedButtonPostClick()
{
    List.PostRecord();
}

// Pending changes are dropped before the query closes, so leaving this way stores nothing; a query
// that is not open has nothing to cancel.
void TFormTulajdonos::SpeedButtonCancelClick()
{
    if (ZQueryTulajdonos.isActive())
        ZQueryTulajdonos.cancel();
    ZQueryTulajdonos.close();
    setModalResult(ui::mrCancel);
}

void TFormTulajdonos::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 31}});
}

// Escape takes the same path as the exit button and is consumed here, so the inherited handler
// does not see it as well.
bool TFormTulajdonos::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Guarded([this] { SpeedButtonCancelClick(); });
        return true;
    }
    return TFormSablon02::onKeyPress(event);
}

} // namespace core
