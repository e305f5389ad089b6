/*
 * Maintains the list of street names and, in picker mode, returns a chosen name joined with a
 * street type. The constructor binds the query to the list and the name field and builds the
 * selection bar; FormShow then decides from PickerMode which panels are visible. The up and down
 * buttons show and hide the editing panels while picking. The caller reads SelectResult and
 * SelectedText after the modal call.
 */
#include "basedata/utcanevek.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFormLayout>
#include <QRadioButton>
#include <QToolButton>

namespace basedata {

namespace {

struct StreetType {
    const char* caption;
    const char* appended;
};
// The order matters: StreetTypes holds the radio buttons in the same order, the constructor checks
// index 1 by default, and SpeedButtonSelectedClick stores the position plus one in
// settings.Street. A new entry in the middle would shift all three.
const StreetType StreetTypeTable[] = {{"út", " út "}, {"utca", " utca "}, {"tér", " tér "},
                                      {"dülő", " dülő "}, {"u.", " u. "}, {"(üres)", ""}};

} // namespace

TFormUtcanevek::TFormUtcanevek(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryUtcanevek(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormUtcanevek"));
    setWindowTitle(QStringLiteral("Közterület nevek felvétele"));
    ZQueryUtcanevek.setObjectName(QStringLiteral("ZQueryUtcanevek"));
    ZQueryUtcanevek.setSql(QStringLiteral("select *\nfrom fixdata_utcanevek\norder by nev"));
    ZQueryUtcanevek.updateTable = QStringLiteral("fixdata_utcanevek");
    ZQueryUtcanevek.keyField = QStringLiteral("fixdata_utcanevek_kod");

    // The selection bar above the list.
    PanelSelect = makePanel(PanelClient, "PanelSelect");
    auto* bar = new QHBoxLayout(PanelSelect);
    bar->setContentsMargins(2, 2, 2, 2);
    auto* group = new QButtonGroup(PanelSelect);
    for (const StreetType& t : StreetTypeTable) {
        auto* radio = new QRadioButton(QString::fromUtf8(t.caption), PanelSelect);
        radio->setFocusPolicy(Qt::NoFocus);
        group->addButton(radio);
        bar->addWidget(radio);
        StreetTypes << radio;
    }
    StreetTypes[1]->setChecked(true);   // "utca"
    bar->addStretch();
    SpeedButtonUpRoll = makeButton(PanelSelect, "SpeedButtonUpRoll", QStringLiteral("▲"), QStringLiteral("Adatok szerkesztése"));
    SpeedButtonDownroll = makeButton(PanelSelect, "SpeedButtonDownroll", QStringLiteral("▼"), QStringLiteral("Adatok kiválasztása"));
    SpeedButtonDownroll->hide();
    SpeedButtonSelected = makeButton(PanelSelect, "SpeedButtonSelected", QStringLiteral("Kiválasztás"));
    SpeedButtonSelectClose = makeButton(PanelSelect, "SpeedButtonSelectClose", QStringLiteral("Kilépés"));
    for (QToolButton* b : {SpeedButtonUpRoll, SpeedButtonDownroll, SpeedButtonSelected, SpeedButtonSelectClose})
        bar->addWidget(b);
    // Inserting at the index of PanelAlap puts the bar directly before that panel in the column.
    m_column->insertWidget(m_column->indexOf(PanelAlap), PanelSelect);

    auto* edits = new QFormLayout(PanelAlap);
    DBEditNev = new ui::DbEdit(PanelAlap);
    DBEditNev->setObjectName(QStringLiteral("DBEditNev"));
    DBEditNev->setDataSource(&DataSourceUtcanevek);
    DBEditNev->setDataField(QStringLiteral("nev"));
    edits->addRow(QStringLiteral("Közterület megnevezése (Max.: 60 karakter):"), DBEditNev);
    SpeedButtonPrint->hide();

    connect(SpeedButtonSelected, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonSelectedClick(); }); });
    connect(SpeedButtonSelectClose, &QToolButton::clicked, this, [this] { SpeedButtonSelectCloseClick(); });
    connect(SpeedButtonUpRoll, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUpRollClick(); }); });
    connect(SpeedButtonDownroll, &QToolButton::clicked, this, [this] { SpeedButtonDownrollClick(); });

    core::RecordList::Config list;
    list.query = &ZQueryUtcanevek;
    list.source = &DataSourceUtcanevek;
    list.searchField = QStringLiteral("nev");
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Utcanevek")}};
    SetUpList(list, DBEditNev);
}

void TFormUtcanevek::showEditing(bool on)
{
    PanelAlap->setVisible(on);
    DBNavPanel->setVisible(on);
}

// The base FormShow runs first, so the visibility set here has the last word. m_editingShown
// survives between showings: a picker left with its editing panels open comes back that way, and
// the up and down buttons still match because they change together with it. Outside picker mode
// the bar is hidden and the editing panels are shown.
void TFormUtcanevek::FormShow()
{
    TFormSablon02::FormShow();
    PanelSelect->hide();
    showEditing(false);
    core::LocateLoggedInUser(app());
    SelectResult = 1;
    if (PickerMode) {
        PanelSelect->show();
        showEditing(m_editingShown);
    } else {
        showEditing(true);
    }
    SpeedButtonPrint->hide();
}

// Joins the current name with the checked type: "Fő" with "utca" gives "Fő utca ", trailing blank
// included, and settings.Street becomes "2". The button group is exclusive, so the loop appends
// one type at most. With an empty list the result is the type's text alone.
void TFormUtcanevek::SpeedButtonSelectedClick()
{
    QString text;
    if (!ZQueryUtcanevek.isEmpty())
        text = ZQueryUtcanevek.fieldByName(QStringLiteral("nev")).asString();
    for (int i = 0; i < StreetTypes.size(); ++i) {
        if (StreetTypes[i]->isChecked()) {
            text += QString::fromUtf8(StreetTypeTable[i].appended);
            app().settings.Street = QString::number(i + 1);
        }
    }
    SelectedText = text;
    SelectResult = 0;
    setModalResult(ui::mrOk);
}

// SelectedText is not cleared here, so a caller must check SelectResult before using it.
void TFormUtcanevek::SpeedButtonSelectCloseClick()
{
    SelectResult = 1;
    setModalResult(ui::mrCancel);
}

// The user's row has to be located first, because both rights are read from the current row of
// ZQueryUser. If it is not found, or neither right is set, the click returns without a message and
// the panels stay as they are.
void TFormUtcanevek::SpeedButtonUpRollClick()
{
    if (!core::LocateLoggedInUser(app()))
        return;
    const db::DataSet& user = dm().ZQueryUser;
    // The right of the catalogue; a superuser has every right.
    if (!user.fieldByName(QStringLiteral("u_utcanev")).asBool() && !user.fieldByName(QStringLiteral("superuser")).asBool())
        return;
    m_editingShown = true;
    showEditing(true);
    SpeedButtonUpRoll->hide();
    SpeedButtonDownroll->show();
}

// Needs no check of rights, since it only hides the editing panels; m_editingShown is cleared so
// that the next picker showing starts with them hidden.
void TFormUtcanevek::SpeedButtonDownrollClick()
{
    m_editingShown = false;
    showEditing(false);
    SpeedButtonDownroll->hide();
    SpeedButtonUpRoll->show();
}

void TFormUtcanevek::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 46}});
}

} // namespace basedata
