/*
 * Shows and edits the rows of fixdata_vegyianyag in a form built on TFormRiskCatalogue. The
 * constructor ties one query, its data source, the grid and the bound edits together and passes
 * them to the base class through SetUpList. setOrder writes the query's SQL, so the sort column,
 * the bold title and the statement change together. When a row is picked, WriteChoice copies its
 * fields into the Selected strings, which ClearChoice empties.
 */
#include "risk/vegyianyagok.h"

#include "core/app.h"
#include "core/dm.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/pictograms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QToolButton>

namespace risk {

namespace {
// Both names serve the SQL, the grid columns, the title click and the list set-up. The name edit
// and WriteChoice spell "nev" out themselves, so a renamed column has to be changed there too.
const QString KeyField = QStringLiteral("vegyianyag_kod");
const QString NameField = QStringLiteral("nev");
} // namespace

TFormFixdata_Vegyianyagok::TFormFixdata_Vegyianyagok(core::App& app, QWidget* parent)
    : TFormRiskCatalogue(app, parent), ZQueryVegyianyag(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormFixdata_Vegyianyagok"));
    setWindowTitle(QStringLiteral("Vegyianyagok"));
    ZQueryVegyianyag.setObjectName(QStringLiteral("ZQueryVegyianyag"));
    ZQueryVegyianyag.updateTable = QStringLiteral("fixdata_vegyianyag");
    ZQueryVegyianyag.keyField = KeyField;
    // Table, key column and "_seq": PostgreSQL's default name for the sequence behind a serial
    // column.
    ZQueryVegyianyag.sequenceName = QStringLiteral("fixdata_vegyianyag_vegyianyag_kod_seq");
    setOrder(NameField);

    DBGrid->addColumn(KeyField, QStringLiteral("Sorszám"), 70);
    DBGrid->addColumn(NameField, QStringLiteral("Megnevezés"), 520);
    DBGrid->onTitleClick = [this](const QString& field) { core::Guarded([&] { DBGridTitleClick(field); }); };

    auto* form = new QFormLayout(PanelAlap);
    // The first argument is the widget's object name, the second the column. Every edit made here
    // hangs on the one data source and so belongs to the same current row.
    auto edit = [&](const char* name, const char* field) {
        return ui::bound<ui::DbEdit>(PanelAlap, QLatin1String(name), &DataSourceVegyianyag, QLatin1String(field));
    };
    DBEditNev = edit("DBEditNev", "nev");
    form->addRow(QStringLiteral("Biztonsági adatlap szerinti megnevezés:"), DBEditNev);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(edit("DBEditCas", "cas"));
    numbers->addWidget(new QLabel(QStringLiteral("EU-szám:"), PanelAlap));
    numbers->addWidget(edit("DBEditEuszam", "euszam"));
    form->addRow(QStringLiteral("CAS-szám:"), numbers);
    DBEditVeszely = edit("DBEditVeszely", "veszely");
    SpeedButtonVeszelyInfo = makeButton(PanelAlap, "SpeedButtonVeszelyInfo", QStringLiteral("i"), PictogramHint);
    auto* symbols = new QHBoxLayout;
    symbols->addWidget(DBEditVeszely);
    symbols->addWidget(SpeedButtonVeszelyInfo);
    form->addRow(QStringLiteral("Veszély jelölése:"), symbols);
    form->addRow(QStringLiteral("R mondat:"), edit("DBEditRMondat", "r_mondat"));
    form->addRow(QStringLiteral("S mondat:"), edit("DBEditSMondat", "s_mondat"));
    form->addRow(QStringLiteral("H mondat:"), edit("DBEditHMondat", "h_mondat"));
    form->addRow(QStringLiteral("P mondat:"), edit("DBEditPMondat", "p_mondat"));
    DBComboBoxJellege = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxJellege"), &DataSourceVegyianyag,
                                                  QStringLiteral("jellege"));
    DBComboBoxJellege->addItems({"nem veszélyes", "robbanó", "oxidáló", "gyúlékony", "sugárzó", "mérgező", "maró", "ingerlő",
                                 "szenzibilizáló", "fertőző", "rákkeltő", "teratogén", "utódkárosító", "ártalmas",
                                 "környezet károsító", "irritatív"});
    DBComboBoxHalmazallapot = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxHalmazallapot"),
                                                        &DataSourceVegyianyag, QStringLiteral("halmazallapot"));
    DBComboBoxHalmazallapot->addItems({"folyadék", "légnemű", "gáz", "szilárd", "por", "aeroszol", "krém (pépes)",
                                       "granulátum", "paszta"});
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(DBComboBoxJellege);
    kinds->addWidget(new QLabel(QStringLiteral("Halmazállapota:"), PanelAlap));
    kinds->addWidget(DBComboBoxHalmazallapot);
    form->addRow(QStringLiteral("Veszély jellege:"), kinds);
    connect(SpeedButtonVeszelyInfo, &QToolButton::clicked, this, [this] { SpeedButtonVeszelyInfoClick(); });

    // The parent is the form and not PanelAlap, because SpeedButtonVeszelyInfoClick places the
    // panel by the form's own width and height.
    PanelHelp = new TCodeTable(DangerAndGhsBlocks(), PictogramFooter, this);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    PanelHelp->bind(&ZQueryVegyianyag, QStringLiteral("veszely"));

    SpeedButtonPrint->hide();
    core::RecordList::Config list;
    list.query = &ZQueryVegyianyag;
    list.source = &DataSourceVegyianyag;
    list.searchField = NameField;
    list.findAsTyped = true;
    list.deleteShowsServerText = true;
    list.enterEdits = false;
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    list.fields = {{KeyField, QStringLiteral("Sorszám")}, {NameField, QStringLiteral("Megnevezés")}};
    // DBEditNev is null until the edits above are made, so this call has to come after them.
    SetUpList(list, DBEditNev);
}

// fieldName is appended to the SQL as it stands, so it must be a column name chosen by the code;
// the callers here pass KeyField or NameField. Rereading the rows is left to the caller.
void TFormFixdata_Vegyianyagok::setOrder(const QString& fieldName)
{
    m_sortField = fieldName;
    ZQueryVegyianyag.setSql(QStringLiteral("select *\nfrom fixdata_vegyianyag\norder by ") + fieldName);
    DBGrid->setTitleBold(KeyField, fieldName == KeyField);
    DBGrid->setTitleBold(NameField, fieldName == NameField);
}

void TFormFixdata_Vegyianyagok::DBGridTitleClick(const QString& fieldName)
{
    if (fieldName != KeyField && fieldName != NameField)
        return;
    // A true answer ends the click before the SQL or the bold title changes, so the title still
    // tells the order of the rows on show.
    if (EditGuard())
        return;
    setOrder(fieldName);
    // With the query closed, the new order simply waits for the next opening.
    if (ZQueryVegyianyag.isActive())
        List.RefreshList(true);
}

void TFormFixdata_Vegyianyagok::FormShow()
{
    // Every showing starts in name order.
    setOrder(NameField);
    // The order is set before this call, so whatever the base class does with the query at showing
    // already finds it in place.
    TFormRiskCatalogue::FormShow();
    PanelHelp->hide();
}

void TFormFixdata_Vegyianyagok::SpeedButtonVeszelyInfoClick()
{
    // Centres the panel: a form 800 wide and a panel 300 wide give x = 250.
    PanelHelp->toggleAt((width() - PanelHelp->width()) / 2, (height() - PanelHelp->height()) / 2);
}

void TFormFixdata_Vegyianyagok::ClearChoice()
{
    for (QString* s : {&SelectedNev, &SelectedEuszam, &SelectedCas, &SelectedVeszely, &SelectedRMondat, &SelectedSMondat})
        s->clear();
}

void TFormFixdata_Vegyianyagok::WriteChoice()
{
    // take skips null fields, so without this a null would leave the text of the row chosen
    // before.
    ClearChoice();
    auto take = [this](QString& target, const char* field) {
        const db::Field& f = ZQueryVegyianyag.fieldByName(QLatin1String(field));
        if (!f.isNull())
            target = f.asString();
    };
    take(SelectedNev, "nev");
    take(SelectedEuszam, "euszam");
    take(SelectedCas, "cas");
    take(SelectedVeszely, "veszely");
    take(SelectedRMondat, "r_mondat");
    take(SelectedSMondat, "s_mondat");
}

} // namespace risk
