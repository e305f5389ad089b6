/*
 * Maintains the rows of fixdata_rendelok in a list with an editing panel, and serves as a picker
 * when PickerMode is set. The constructor builds the controls and the list configuration, while
 * FormShow applies the mode flags each time the form is shown. A picked row leaves through
 * SelectedKod and SelectResult, where 0 means chosen and 1 means not chosen. The tree picker at
 * the end works differently: it receives a dataset as its target and writes the chosen institution
 * straight into it, so its opener reads no result back.
 */
#include "basedata/rendelok.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/masked_edit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QToolButton>
#include <QTreeWidget>

namespace basedata {

namespace {

// Wraps the edit and its button in one widget, so that the pair fits into a single form layout
// row. The wrapper takes the edit's parent, and the layout then makes both controls children of
// the wrapper. The edit gets all the stretch and the button keeps its own width.
QWidget* withButton(QWidget* edit, QToolButton* button)
{
    auto* row = new QWidget(edit->parentWidget());
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit, 1);
    l->addWidget(button);
    return row;
}

} // namespace

TFormFixdata_Rendelok::TFormFixdata_Rendelok(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryRendelok(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormFixdata_Rendelok"));
    setWindowTitle(QStringLiteral("Rendelők"));
    ZQueryRendelok.setObjectName(QStringLiteral("ZQueryRendelok"));
    // This first statement reflects the flags as they stand during construction; FormShow sets it
    // again from their current values.
    ZQueryRendelok.setSql(ListSql());
    ZQueryRendelok.updateTable = QStringLiteral("fixdata_rendelok");
    ZQueryRendelok.keyField = QStringLiteral("fixdata_rendelok_kod");

    // The selection bar above the list (picker mode).
    PanelSelect = makePanel(PanelClient, "PanelSelect");
    auto* bar = new QHBoxLayout(PanelSelect);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addStretch();
    SpeedButtonUpRoll = makeButton(PanelSelect, "SpeedButtonUpRoll", QStringLiteral("▲"), QStringLiteral("Adatok szerkesztése"));
    SpeedButtonDownroll = makeButton(PanelSelect, "SpeedButtonDownroll", QStringLiteral("▼"), QStringLiteral("Adatok kiválasztása"));
    SpeedButtonDownroll->hide();
    SpeedButtonSelected = makeButton(PanelSelect, "SpeedButtonSelected", QStringLiteral("Kiválasztás"));
    SpeedButtonSelectClose = makeButton(PanelSelect, "SpeedButtonSelectClose", QStringLiteral("Kilépés"));
    for (QToolButton* b : {SpeedButtonUpRoll, SpeedButtonDownroll, SpeedButtonSelected, SpeedButtonSelectClose})
        bar->addWidget(b);
    // Inserting at the index of PanelAlap pushes that panel down one place, so the bar lands
    // directly before it in the column.
    m_column->insertWidget(m_column->indexOf(PanelAlap), PanelSelect);

    // The edits and check boxes are bound to the data source, not to the query; the list
    // configuration at the end of the constructor names the two together.
    db::DataSource* src = &DataSourceRendelok;
    auto* columns = new QHBoxLayout(PanelAlap);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    DBEditNev = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditNev"), src, QStringLiteral("nev"));
    DBEditIsz = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditIsz"), src, QStringLiteral("isz"));
    DBEditIsz->setMaximumWidth(60);
    DBEditTelepules = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditTelepules"), src, QStringLiteral("telepules"));
    DBEditCim = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditCim"), src, QStringLiteral("cim"));
    DBEditTelefon = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditTelefon"), src, QStringLiteral("telefon"));
    ui::setEditMask(DBEditTelefon, QStringLiteral("(99)999-99-99"));
    SpeedButtonUtca = makeButton(PanelAlap, "SpeedButtonUtca", QStringLiteral("..."), QStringLiteral("Utcanév kiválasztása"));
    SpeedButton1 = makeButton(PanelAlap, "SpeedButton1", QStringLiteral("..."), QStringLiteral("Intézménykód kiválasztása"));
    auto* address = new QHBoxLayout;
    address->addWidget(DBEditIsz);
    address->addWidget(DBEditTelepules, 1);
    left->addRow(QStringLiteral("Szakrendelő neve:"), DBEditNev);
    left->addRow(QStringLiteral("Címe:"), address);
    left->addRow(QString(), withButton(DBEditCim, SpeedButtonUtca));
    left->addRow(QStringLiteral("Telefon (xx)xxx-xx-xx:"), DBEditTelefon);
    DBCheckBoxPszicho = ui::bound<ui::DbCheckBox>(PanelAlap, QStringLiteral("DBCheckBoxPszicho"), src, QStringLiteral("pszicho"));
    DBCheckBoxPszicho->setText(QStringLiteral("Pszichológiai szakrendelés"));
    DBCheckBoxSzakrendelo =
        ui::bound<ui::DbCheckBox>(PanelAlap, QStringLiteral("DBCheckBoxSzakrendelo"), src, QStringLiteral("szakrendelo"));
    DBCheckBoxSzakrendelo->setText(QStringLiteral("Szakrendelő"));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(DBCheckBoxPszicho);
    kinds->addWidget(DBCheckBoxSzakrendelo);
    kinds->addStretch();
    left->addRow(QString(), kinds);
    right->addRow(QStringLiteral("Beutalás helye:"),
                  ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditTerulet"), src, QStringLiteral("terulet")));
    right->addRow(QStringLiteral("Intézménykód:"),
                  withButton(ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditIntezmenykod"), src,
                                                   QStringLiteral("intezmenykod")),
                             SpeedButton1));
    right->addRow(QStringLiteral("E-mail:"), ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditEmail"), src, QStringLiteral("email")));
    right->addRow(QStringLiteral("Megszólítás:"),
                  ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditMegszolitas"), src, QStringLiteral("megszolitas")));
    right->addRow(QStringLiteral("Egyéb megjegyzés:"),
                  ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditEgyeb"), src, QStringLiteral("egyeb")));
    SpeedButtonPrint->hide();

    connect(SpeedButtonSelected, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonSelectedClick(); }); });
    connect(SpeedButtonSelectClose, &QToolButton::clicked, this, [this] { SpeedButtonSelectCloseClick(); });
    connect(SpeedButtonUpRoll, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUpRollClick(); }); });
    connect(SpeedButtonDownroll, &QToolButton::clicked, this, [this] { SpeedButtonDownrollClick(); });
    connect(SpeedButtonUtca, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUtcaClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton1Click(); }); });
    // PickerMode is tested at each double click, not once here, because it can be set after
    // construction. Outside picker mode this handler does nothing.
    DBGrid->onDoubleClick = [this] {
        if (PickerMode)
            core::Guarded([this] { SpeedButtonSelectedClick(); });
    };

    core::RecordList::Config list;
    list.query = &ZQueryRendelok;
    list.source = &DataSourceRendelok;
    // The search field is the one ListSql sorts by, so the two should be changed together.
    list.searchField = QStringLiteral("nev");
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Rendelő neve"), true},
                   {QStringLiteral("telepules"), QStringLiteral("Település")},
                   {QStringLiteral("terulet"), QStringLiteral("Terület")},
                   {QStringLiteral("intezmenykod"), QStringLiteral("Intézménykód")}};
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    SetUpList(list, DBEditNev);
}

// Builds the list statement from the mode flags. The filters count in picker mode alone, and
// OnlyPszicho wins when both are set: the result then has where (pszicho=true) and no condition on
// szakrendelo. Each piece ends with a line break, so the order by clause can follow with or
// without a filter.
QString TFormFixdata_Rendelok::ListSql() const
{
    QString sql = QStringLiteral("select *\nfrom fixdata_rendelok\n");
    if (PickerMode && OnlyPszicho)
        sql += QStringLiteral("where (pszicho=true)\n");
    else if (PickerMode && OnlySzakrendelo)
        sql += QStringLiteral("where (szakrendelo=true)\n");
    return sql + QStringLiteral("order by nev");
}

// Switches the data panel and the navigator together. The two roll buttons are not touched here,
// so each caller has to set them to match.
void TFormFixdata_Rendelok::showEditing(bool on)
{
    PanelAlap->setVisible(on);
    DBNavPanel->setVisible(on);
}

void TFormFixdata_Rendelok::FormShow()
{
    // Preset to "not chosen", so a window closed without either selection button does not report
    // the previous choice.
    SelectResult = 1;
    // The query is closed and given its new statement before the base class runs, so the base
    // works with the filter of the current flags.
    ZQueryRendelok.close();
    ZQueryRendelok.setSql(ListSql());
    TFormSablon02::FormShow();
    // Hidden after the base call, so that this line has the last word on the button.
    SpeedButtonPrint->hide();
    // The result is not needed here: SpeedButtonUpRollClick locates the user again before it reads
    // any rights.
    core::LocateLoggedInUser(app());
    PanelSelect->setVisible(PickerMode);
    SpeedButtonDownroll->hide();
    SpeedButtonUpRoll->show();
    // As a picker the form starts with the list alone and editing has to be unrolled; as a
    // catalogue it shows the editing controls at once. The roll buttons sit on PanelSelect, so
    // they disappear with it outside picker mode.
    showEditing(!PickerMode);
}

void TFormFixdata_Rendelok::AfterOpenList()
{
    // Postal code and town fill each other.
    dm().LinkPostalCodeAndTown(ZQueryRendelok);
}

void TFormFixdata_Rendelok::SpeedButtonSelectedClick()
{
    // With no row to take, the form stays open and SelectResult keeps its 1.
    if (!ZQueryRendelok.isActive() || ZQueryRendelok.isEmpty())
        return;
    // The code and the result are stored before the modal result is set, so they are ready when
    // the opener continues.
    SelectedKod = ZQueryRendelok.fieldByName(QStringLiteral("fixdata_rendelok_kod")).asInteger();
    SelectResult = 0;
    setModalResult(ui::mrOk);
}

void TFormFixdata_Rendelok::SpeedButtonSelectCloseClick()
{
    SelectResult = 1;
    setModalResult(ui::mrCancel);
}

void TFormFixdata_Rendelok::SpeedButtonUpRollClick()
{
    // The rights below are read from the shared user dataset, so it must stand on the logged-in
    // user first. Without such a row, or without the right, the click has no effect and the panel
    // stays hidden.
    if (!core::LocateLoggedInUser(app()))
        return;
    const db::DataSet& user = dm().ZQueryUser;
    // The right of the catalogue; a superuser has every right.
    if (!user.fieldByName(QStringLiteral("u_rendelok")).asBool() && !user.fieldByName(QStringLiteral("superuser")).asBool())
        return;
    showEditing(true);
    SpeedButtonUpRoll->hide();
    SpeedButtonDownroll->show();
}

// Returns to the bare list. Nothing here posts or cancels, so an edit in progress stays pending in
// ZQueryRendelok.
void TFormFixdata_Rendelok::SpeedButtonDownrollClick()
{
    showEditing(false);
    SpeedButtonDownroll->hide();
    SpeedButtonUpRoll->show();
}

void TFormFixdata_Rendelok::SpeedButtonUtcaClick()
{
    // An empty list is refused unless a row is being entered: the first clinic, not yet posted,
    // can still receive a street.
    if (!ZQueryRendelok.isActive() || (ZQueryRendelok.isEmpty() && !ZQueryRendelok.isEditing()))
        return;
    // The result is read right after this call, so the code relies on open returning once the
    // picker has been closed.
    app().forms().open(QStringLiteral("TFormUtcanevek"), {{QStringLiteral("PickerMode"), true}});
    QDialog* picker = app().forms().form(QStringLiteral("TFormUtcanevek"));
    if (!picker || picker->property("SelectResult").toInt() != 0)
        return;
    // Edit mode starts after a street has been chosen, so leaving the picker without a choice does
    // not put the row into editing.
    if (!ZQueryRendelok.isEditing())
        ZQueryRendelok.edit();
    ZQueryRendelok.fieldByName(QStringLiteral("cim")).setValue(picker->property("SelectedText"));
    DBEditCim->setFocus();
}

void TFormFixdata_Rendelok::SpeedButton1Click()
{
    if (!ZQueryRendelok.isActive())
        return;
    // The picker gets a pointer to this form's own query, so the form must stay alive while the
    // picker can write. An empty list is not checked here because WriteChoice refuses it.
    app().forms().open(QStringLiteral("TFormFixdata_Beutalas"),
                       {{QStringLiteral("PickerMode"), true},
                        {QStringLiteral("TargetDataSet"), QVariant::fromValue<QObject*>(&ZQueryRendelok)}});
}

void TFormFixdata_Rendelok::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 49}});
}

// --- the institution picker ----------------------------------------------------------

namespace {

TFormTreePicker::Catalogue institutions()
{
    TFormTreePicker::Catalogue c;
    c.caption = QStringLiteral("Intézmény kódok");
    // Sorting by megye first keeps the rows of one group next to each other.
    c.sql = QStringLiteral("select megye, intezet, gyfkod, nev\nfrom fixdata_beutalas\n"
                           "order by megye, intezet, fixdata_beutalas_kod");
    c.groupField = QStringLiteral("megye");
    // WriteChoice takes the node's values by position, so a change in the order or number of these
    // fields has to be followed there.
    c.rowFields = {QStringLiteral("intezet"), QStringLiteral("gyfkod"), QStringLiteral("nev")};
    c.continuedSearch = true;
    c.scrollHitToTop = true;
    c.choiceNeedsPickerMode = true;
    return c;
}

} // namespace

TFormFixdata_Beutalas::TFormFixdata_Beutalas(core::App& app, QWidget* parent) : TFormTreePicker(app, institutions(), parent)
{
    setObjectName(QStringLiteral("FormFixdata_Beutalas"));
}

void TFormFixdata_Beutalas::WriteChoice(const QString& nodeText, const QString& code)
{
    // The text and code passed in do not cover the three fields to fill, so the values are taken
    // from the tree's current node instead.
    Q_UNUSED(nodeText);
    Q_UNUSED(code);
    db::DataSet* target = Target();
    const QStringList values = NodeValues(TreeView1->currentItem());
    // The size check protects the indexes 0 to 2 used below; a node with fewer values leaves the
    // target unchanged.
    if (!target || !target->isActive() || values.size() < 3)
        return;
    // A row already being edited or inserted is filled as it is, which also covers a first clinic
    // in an otherwise empty list.
    if (!target->isEditing()) {
        if (target->isEmpty())
            return;   // no clinic to fill
        target->edit();
    }
    // The names do not match one to one: the target's nev gets value 0, and value 2 goes to
    // terulet. Nothing is posted here, so the row stays in editing and the user can still save or
    // cancel it.
    target->fieldByName(QStringLiteral("nev")).setValue(values[0]);
    target->fieldByName(QStringLiteral("intezmenykod")).setValue(values[1]);
    target->fieldByName(QStringLiteral("terulet")).setValue(values[2]);
}

} // namespace basedata
