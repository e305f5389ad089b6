/*
 * Runs the form for a site's biological risk assessments. The assessments are the master list and
 * their agents the child list, spread over a header page, a page of sixteen factors and a page
 * where agents are copied in from a catalogue. The constructor prepares the queries, builds the
 * pages and only then binds the two lists, because binding needs the finished controls. Each
 * assessment links to a survey row, and SyncCurrent reads that row again whenever the current
 * assessment or its link changes. Agents can be edited, added or removed only while the header is
 * not being edited.
 */
#include "risk/biokockazat.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/rowcopy.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "risk/biominta.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace risk {

namespace {

const QString Table = QStringLiteral("biokockazat");
const QString Key = QStringLiteral("biokockazat_kod");
// The column of an assessment that holds the key of its survey row; insertDefaults fills it and
// SyncCurrent follows it to the headcounts.
const QString SurveyLink = QStringLiteral("biokockazat_felm_kod");
const QString PointTable = QStringLiteral("biokockazat_pont");
const QString PointKey = QStringLiteral("biokockazat_pont_kod");
const QString CatalogueKey = QStringLiteral("fixdata_biominta_kod");
const QString SurveyKey = QStringLiteral("kockazat_felmero_kod");

} // namespace

// The position in this table is the identity of a factor: FactorBoxes and FactorCombos are indexed
// by it, and the order array in buildFactorPage refers to it. A row added, moved or removed here
// means changing that array and the fixed size of 16 as well. Each entry pairs a caption with the
// column for the check box and the column for the drop-down.
const QVector<TFormBioKockazat::Factor>& TFormBioKockazat::Factors()
{
    static const QVector<Factor> factors = {
        {QStringLiteral("Baktériumok hatásai"), QStringLiteral("e_bakterium"), QStringLiteral("k_bakterium")},
        {QStringLiteral("Vírusok hatásai"), QStringLiteral("e_virus"), QStringLiteral("k_virus")},
        {QStringLiteral("Gombák hatásai"), QStringLiteral("e_gomba"), QStringLiteral("k_gomba")},
        {QStringLiteral("Makro organizmusok (növény, állat)"), QStringLiteral("e_makroorg"), QStringLiteral("k_makroorg")},
        {QStringLiteral("Rágcsálók"), QStringLiteral("e_ragcsalo"), QStringLiteral("k_ragcsalo")},
        {QStringLiteral("Házi egér"), QStringLiteral("e_eger"), QStringLiteral("k_eger")},
        {QStringLiteral("Házi patkány"), QStringLiteral("e_patkany"), QStringLiteral("k_patkany")},
        {QStringLiteral("Ízeltlábúak (rovarok)"), QStringLiteral("e_rovar"), QStringLiteral("k_rovar")},
        {QStringLiteral("Atkák"), QStringLiteral("e_atka"), QStringLiteral("k_atka")},
        {QStringLiteral("Bogarak (pl.: csótányok)"), QStringLiteral("e_bogar"), QStringLiteral("k_bogar")},
        {QStringLiteral("Molyok"), QStringLiteral("e_moly"), QStringLiteral("k_moly")},
        {QStringLiteral("Férgek"), QStringLiteral("e_fereg"), QStringLiteral("k_fereg")},
        {QStringLiteral("Galandféreg"), QStringLiteral("e_galandfereg"), QStringLiteral("k_galandfereg")},
        {QStringLiteral("Orsóféreg"), QStringLiteral("e_orsosfereg"), QStringLiteral("k_orsosfereg")},
        {QStringLiteral("Trichina"), QStringLiteral("e_trichina"), QStringLiteral("k_trichina")},
        {QStringLiteral("Egyéb zoonózisok"), QStringLiteral("e_egyeb"), QStringLiteral("k_egyeb")},
    };
    return factors;
}

// These are suggestions only. The drop-downs that use them are editable, so the column can also
// hold other text.
const QStringList& TFormBioKockazat::FactorLikelihoods()
{
    static const QStringList items = {QStringLiteral("lehetséges"), QStringLiteral("nem lehetséges"), QStringLiteral("van"),
                                      QStringLiteral("nincs"), QStringLiteral("előfordulhat"), QStringLiteral("nem fordulhat elő"),
                                      QStringLiteral("megjelenése kizárt")};
    return items;
}

TFormBioKockazat::TFormBioKockazat(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent),
      ZQueryBioKockazat(&dm().ZConnection),
      ZQueryBioKockazat_Pont(&dm().ZConnection),
      ZQueryBioMinta(&dm().ZConnection),
      ZQueryKockazat_Felmero(&dm().ZConnection),
      ZQueryFelmeroSor(&dm().ZConnection),
      ZQueryHelyseg(&dm().ZConnection),
      ZQueryTelephely(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormBioKockazat"));
    setWindowTitle(QStringLiteral("Biológiai kockázatok"));
    ClientFillsForm = true;
    PrintLayouts = 5;
    setMinimumSize(1000, 760);

    ZQueryBioKockazat.setObjectName(QStringLiteral("ZQueryBioKockazat"));
    ZQueryBioKockazat.setSql(QStringLiteral("select * \nfrom biokockazat\nwhere (biokockazat_pkod=:pkod) and\n"
                                            "(biokockazat_tkod=:tkod)\norder by technologia"));
    ZQueryBioKockazat.updateTable = Table;
    ZQueryBioKockazat.keyField = Key;
    ZQueryBioKockazat_Pont.setObjectName(QStringLiteral("ZQueryBioKockazat_Pont"));
    // The key as second sort column gives agents with equal names a fixed order from one read to
    // the next.
    ZQueryBioKockazat_Pont.setSql(QStringLiteral("select * \nfrom biokockazat_pont\n"
                                                 "where (biokockazat_pont_bkod=:biokockazat_pont_bkod)\norder by nev, biokockazat_pont_kod"));
    ZQueryBioKockazat_Pont.updateTable = PointTable;
    ZQueryBioKockazat_Pont.keyField = PointKey;
    ZQueryBioMinta.setObjectName(QStringLiteral("ZQueryBioMinta"));
    ZQueryBioMinta.setSql(QStringLiteral("select * \nfrom fixdata_biominta\norder by nev"));
    ZQueryBioMinta.readOnly = true;
    ZQueryKockazat_Felmero.setObjectName(QStringLiteral("ZQueryKockazat_Felmero"));
    ZQueryKockazat_Felmero.setSql(QStringLiteral("select kockazat_felmero_kod, technologia, datum_kelt \nfrom kockazat_felmero\n"
                                                 "where (kockazat_felmero_pkod=:pkod) and (kockazat_felmero_tkod=:tkod)\n"
                                                 "order by technologia"));
    ZQueryKockazat_Felmero.readOnly = true;
    ZQueryFelmeroSor.setObjectName(QStringLiteral("ZQueryFelmeroSor"));
    // A query of its own for the one linked survey row. ZQueryKockazat_Felmero serves the choice
    // of a technology and is closed again right after it, while this one has to stay open for the
    // headcounts to show.
    ZQueryFelmeroSor.setSql(QStringLiteral("select kockazat_felmero_kod, technologia, datum_kelt, bio_kno, bio_kferfi, bio_kfiatal, "
                                           "bio_klno, bio_klferfi, bio_klfiatal, bio_munkaido, bio_muszak \n"
                                           "from kockazat_felmero\nwhere kockazat_felmero_kod = :kod"));
    ZQueryFelmeroSor.readOnly = true;
    ZQueryHelyseg.setObjectName(QStringLiteral("ZQueryHelyseg"));
    ZQueryHelyseg.setSql(QStringLiteral("select * \nfrom fixdata_helyseg\norder by telepules"));
    ZQueryHelyseg.readOnly = true;
    ZQueryTelephely.setObjectName(QStringLiteral("ZQueryTelephely"));
    ZQueryTelephely.setSql(QStringLiteral("select telephely_kod, nev, isz, telepules, cim \nfrom telephely\n"
                                          "where telephely_pkod = :pkod and telephely_kod = :tkod"));
    ZQueryTelephely.readOnly = true;

    DBSelectData1.setObjectName(QStringLiteral("DBSelectData1"));
    DBSelectData1.DialogCaption = QStringLiteral("Technológia kiválasztása");
    DBSelectData1.ListSource = &DataSourceKockazat_Felmero;
    DBSelectData1.ListField = QStringLiteral("technologia");
    DBSelectData1.KeyField = SurveyKey;
    DBSelectData1.FindOptions = core::TDBSelectData::CaseInsensitive;

    DBGrid->addColumn(QStringLiteral("technologia"), QStringLiteral("Technológia"), 600);
    DBGrid->setMinimumHeight(120);

    // The page control takes the edit panel's place; the header edits are its first page.
    PageControl1 = new core::TPageControl(PanelClient);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The position is taken before the panel is removed. Afterwards indexOf would return -1, and
    // insertWidget with -1 would put the page control at the end of the column.
    const int at = m_column->indexOf(PanelAlap);
    m_column->removeWidget(PanelAlap);
    TabSheet1 = makePanel(nullptr, "TabSheet1");
    auto* first = new QVBoxLayout(TabSheet1);
    first->setContentsMargins(0, 0, 0, 0);
    first->addWidget(PanelAlap);
    first->addStretch();
    PageControl1->addTab(TabSheet1, QStringLiteral("Törzsadatok <F9>"));
    m_column->insertWidget(at, PageControl1, 2);
    buildHeaderPage();
    buildFactorPage();
    buildAgentPage();
    // A button emits pressed before clicked, so the header page is already in front when any
    // clicked handler of this button runs.
    connect(SpeedButtonInsert, &QToolButton::pressed, this, [this] { PageControl1->setCurrentIndex(0); });

    // Has the technology chosen before the new row exists. The choice waits in m_pickedSurvey and
    // m_pickedTechnology until insertDefaults writes it into the row. Both are cleared first, so a
    // cancelled choice cannot leave the values of an earlier one behind.
    ZQueryBioKockazat.beforeInsert = [this](db::DataSet&) {
        // A new assessment starts from a survey row of the site, its technology.
        m_pickedSurvey = QVariant();
        m_pickedTechnology.clear();
        ZQueryKockazat_Felmero.close();
        if (const db::DataSet* user = List.UserRow()) {
            ZQueryKockazat_Felmero.setParam(QStringLiteral("pkod"), user->fieldByName(QStringLiteral("partner_kod")).value());
            ZQueryKockazat_Felmero.setParam(QStringLiteral("tkod"), user->fieldByName(QStringLiteral("telephely_kod")).value());
        }
        ZQueryKockazat_Felmero.open();
        ZQueryKockazat_Felmero.fieldByName(SurveyKey).setVisible(false);
        ZQueryKockazat_Felmero.fieldByName(QStringLiteral("technologia")).setDisplayLabel(QStringLiteral("Technológia neve"));
        ZQueryKockazat_Felmero.fieldByName(QStringLiteral("datum_kelt")).setDisplayLabel(QStringLiteral("Dátum"));
        // The dialog can be confirmed with nothing to choose from, so an empty survey list counts
        // as no choice.
        const bool chosen = DBSelectData1.Execute() && !ZQueryKockazat_Felmero.isEmpty();
        if (chosen) {
            // Both values are copied out before the query is closed below, since a closed query
            // has no current row to read.
            m_pickedSurvey = ZQueryKockazat_Felmero.fieldByName(SurveyKey).value();
            m_pickedTechnology = ZQueryKockazat_Felmero.fieldByName(QStringLiteral("technologia")).asString();
        }
        ZQueryKockazat_Felmero.close();
        // Thrown only after the query has been closed, so a cancelled choice leaves nothing open.
        if (!chosen)
            throw db::Abort();
    };

    core::RecordList::Config list;
    list.query = &ZQueryBioKockazat;
    list.source = &DataSourceBioKockazat;
    list.searchField = QStringLiteral("technologia");
    list.deleteWord = QStringLiteral("Dolgozóhoz");
    list.defaultEmployee = false;
    list.defaultPlaceOfIssue = true;
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("biokockazat_pkod"), QStringLiteral("Partner"), true, false},
                   {QStringLiteral("biokockazat_tkod"), QStringLiteral("Telephely"), true, false},
                   {QStringLiteral("technologia"), QStringLiteral("Technológia")}};
    SetUpList(list, DBEditTechnologia);
    // Completes a new row with the results of beforeInsert. The technology is stored as text
    // beside the survey link, so the assessment has its own copy of the name. SyncCurrent comes
    // last because it reads the link that has just been set; the headcounts then appear before the
    // row is posted.
    List.insertDefaults = [this] {
        db::Query& q = ZQueryBioKockazat;
        if (const db::DataSet* user = List.UserRow())
            q.fieldByName(QStringLiteral("ertekelte")).setValue(user->fieldByName(QStringLiteral("nev")).value());
        q.fieldByName(SurveyLink).setValue(m_pickedSurvey);
        q.fieldByName(QStringLiteral("technologia")).setValue(m_pickedTechnology);
        PageControl1->setCurrentIndex(0);
        SyncCurrent();
    };
    // After SetUpList: the list's own grid keys come after the page change.
    core::FirstPageOnGridEdit(DBGrid, PageControl1);
    List.afterOpen = [this] { SyncCurrent(); };
    List.preview = [this] { PreviewReport(); };
    // One user action may both scroll and change the state. SyncCurrent compares with what is
    // already shown, so a repeated call costs no further query.
    connect(&DataSourceBioKockazat, &db::DataSource::scrolled, this, [this] { core::Guarded([this] { SyncCurrent(); }); });
    connect(&DataSourceBioKockazat, &db::DataSource::stateChanged, this, [this] { core::Guarded([this] { SyncCurrent(); }); });

    // The agents: a child list of the assessments, edited only in its two drop-downs.
    ZQueryBioKockazat_Pont.beforeEdit = [this](db::DataSet&) {
        // Refuses an agent's edit while the header is being edited. The result of EditGuard is not
        // used, because Abort follows whatever it returns.
        if (ZQueryBioKockazat.isEditing()) {
            List.EditGuard();
            throw db::Abort();
        }
    };
    PointList.setObjectName(QStringLiteral("PointList"));
    PointList.config.query = &ZQueryBioKockazat_Pont;
    PointList.config.source = &DataSourceBioKockazat_Pont;
    PointList.config.editable = false;
    PointList.config.enterEdits = false;
    PointList.config.deleteAsks = false;
    PointList.config.defaultEmployee = false;
    PointList.config.defaultEmployerAndSite = false;
    PointList.config.defaultBooleansFalse = false;
    PointList.config.defaultDatumKelt = false;
    PointList.config.escapeNeedsEnabledGrid = false;
    PointList.config.fields = {{QStringLiteral("nev"), QStringLiteral("Megnevezés")}};
    PointList.grid = DBGridBIO;
    PointList.firstEdit = DBComboBoxKovetkezmeny;
    // The parent is PanelPont, the panel with the two drop-downs and the post button. The button
    // must exist by now, so buildAgentPage has to run before this.
    PointList.navPanel = SpeedButtonMintaPost->parentWidget();
    PointList.buttons.post = SpeedButtonMintaPost;
    // The two column lists belong together by position: assessment key to biokockazat_pont_bkod,
    // then partner, then site. A change to one list needs the same change in the other. AddAgent
    // fills the same three columns by hand, because it writes its row without going through this
    // list.
    PointList.masterLink = {&List, {Key, QStringLiteral("biokockazat_pkod"), QStringLiteral("biokockazat_tkod")},
                            {QStringLiteral("biokockazat_pont_bkod"), QStringLiteral("biokockazat_pont_pkod"),
                             QStringLiteral("biokockazat_pont_tkod")},
                            QString()};
    PointList.setParams = [] {};
    // Esc on the agents' page drops the agent's edit; it does not close the form.
    PointList.closeForm = [] {};
    // Comes after the settings, controls and callbacks above, so that the list is complete when it
    // is bound, and before the disconnect, which would find no connection to cut any earlier.
    PointList.bind();
    // The post button is the F3 routine's (bind wired the list's post to it).
    disconnect(SpeedButtonMintaPost, &QToolButton::clicked, &PointList, nullptr);
    connect(SpeedButtonMintaPost, &QToolButton::clicked, this, [this] { core::Guarded([this] { PostAgent(); }); });

    buildReports();
}

// The queries are members and are destroyed as soon as this body ends, while child widgets live on
// until the QWidget base destructor deletes them. Detaching the grids here, while both sides still
// exist, keeps them from reaching for a destroyed data source.
TFormBioKockazat::~TFormBioKockazat()
{
    // The grids on pages other than the first may be kept by the page control after the queries are gone.
    for (ui::DbGrid* g : {DBGridBIO, DBGridBIOMinta, DBGridHelyseg})
        if (g)
            g->setDataSource(nullptr);
}

// The left half edits the assessment itself through DataSourceBioKockazat. The headcount box on
// the right shows columns of the linked survey row through DataSourceFelmeroSor, so its figures
// change when readSurveyRow opens another row, not when the header is edited.
void TFormBioKockazat::buildHeaderPage()
{
    auto* row = new QHBoxLayout(PanelAlap);
    row->setContentsMargins(4, 4, 4, 4);
    auto* form = new QFormLayout;
    auto edit = [&](const char* name, const char* field) {
        return ui::bound<ui::DbEdit>(PanelAlap, QLatin1String(name), &DataSourceBioKockazat, QLatin1String(field));
    };
    DBEditTechnologia = edit("DBEditTechnologia", "technologia");
    form->addRow(QStringLiteral("A technológia megnevezése:"), DBEditTechnologia);
    form->addRow(QStringLiteral("Értékelendő tevékenység, munka:"), edit("DBEditTevekenyseg", "tevekenyeg"));
    form->addRow(QStringLiteral("Értékelést végezte:"), edit("DBEditErtekelte", "ertekelte"));
    form->addRow(QStringLiteral("Adatokat szolgáltatta:"), edit("DBEditAdatszolgaltato", "adatszolgaltato"));
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(PanelAlap, QStringLiteral("DBDateEditKelt"), &DataSourceBioKockazat,
                                               QStringLiteral("datum_kelt"));
    DBDateEditKelt->setMaximumWidth(140);
    core::AttachDateEditHelpers(DBDateEditKelt);
    form->addRow(QStringLiteral("Értékelés időpontja:"), DBDateEditKelt);
    DBEditKeltHely = edit("DBEditKeltHely", "kelthely");
    form->addRow(QStringLiteral("Hely:"), DBEditKeltHely);
    DBGridHelyseg = new ui::DbGrid(PanelAlap);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"), 220);
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryHelyseg, this));
    DBGridHelyseg->setMaximumHeight(140);
    form->addRow(QString(), DBGridHelyseg);
    TownList = new core::TownLookup(DBEditKeltHely, DBGridHelyseg, &ZQueryHelyseg, this);
    auto* nyszam = edit("DBEditNyszam", "nyszam");
    nyszam->setMaximumWidth(140);
    form->addRow(QStringLiteral("Nyilvántartási szám:"), nyszam);
    row->addLayout(form, 3);

    auto* counts = new QGroupBox(QStringLiteral(" Expozicíóban foglalkoztatott dolgozók száma "), PanelAlap);
    counts->setObjectName(QStringLiteral("GroupBoxLetszam"));
    auto* grid = new QGridLayout(counts);
    const QStringList columns = {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú")};
    for (int c = 0; c < 3; ++c) {
        auto* l = new QLabel(columns[c], counts);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, c + 1);
    }
    // Makes one sunken display cell and records it in Headcounts. The height is taken from
    // DBEditTechnologia, so that edit has to be created before the first call.
    auto cell = [&](const QString& field) {
        auto* t = ui::bound<ui::DbText>(counts, QStringLiteral("DBText_") + field, &DataSourceFelmeroSor, field);
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumSize(60, DBEditTechnologia->sizeHint().height());
        Headcounts << t;
        return t;
    };
    const QStringList rowsCaptions = {QStringLiteral("Közvetve:"), QStringLiteral("Közvetlenül:")};
    const QStringList fields = {QStringLiteral("bio_kno"), QStringLiteral("bio_kferfi"), QStringLiteral("bio_kfiatal"),
                                QStringLiteral("bio_klno"), QStringLiteral("bio_klferfi"), QStringLiteral("bio_klfiatal")};
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(new QLabel(rowsCaptions[r], counts), r + 1, 0);
        // The six names are stored row by row, three to a row: r = 1 and c = 2 gives index 5,
        // bio_klfiatal. The grid position is one higher both ways because row 0 and column 0 hold
        // the captions.
        for (int c = 0; c < 3; ++c)
            grid->addWidget(cell(fields[r * 3 + c]), r + 1, c + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Műszakszám:"), counts), 3, 0);
    grid->addWidget(cell(QStringLiteral("bio_muszak")), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Munkaidő:"), counts), 4, 0);
    grid->addWidget(cell(QStringLiteral("bio_munkaido")), 4, 1, 1, 2);
    grid->setRowStretch(5, 1);
    row->addWidget(counts, 2, Qt::AlignTop);
}

// Places the factors by slot but stores their controls by factor index, so code that uses
// FactorBoxes or FactorCombos need not know the layout.
void TFormBioKockazat::buildFactorPage()
{
    TabSheet2 = makePanel(nullptr, "TabSheet2");
    auto* outer = new QVBoxLayout(TabSheet2);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    outer->addStretch();
    // Two columns of eight; in the left one the insects stand above the house rat.
    const int order[16] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Sized in advance because the slots do not fill the vectors in order: slot 6 writes index 7
    // before slot 7 writes index 6. Appending would swap those two factors.
    FactorBoxes.resize(16);
    FactorCombos.resize(16);
    for (int slot = 0; slot < 16; ++slot) {
        const int i = order[slot];
        const Factor& f = Factors()[i];
        auto* box = new ui::DbCheckBox(f.caption, TabSheet2);
        box->setObjectName(QStringLiteral("DBCheckBox_") + f.presence);
        box->setDataSource(&DataSourceBioKockazat);
        box->setDataField(f.presence);
        auto* combo = ui::bound<ui::DbComboBox>(TabSheet2, QStringLiteral("DBComboBox_") + f.likelihood, &DataSourceBioKockazat,
                                                f.likelihood);
        combo->setEditable(true);
        combo->addItems(FactorLikelihoods());
        combo->setMinimumWidth(170);
        FactorBoxes[i] = box;
        FactorCombos[i] = combo;
        // Slots run down the first column of eight and then down the second. Slot 9 gives r = 1
        // and c = 1, so its box goes to grid column 3 and its drop-down to column 4; column 2 is
        // the gap between the halves.
        const int r = slot % 8, c = slot / 8;
        grid->addWidget(box, r, c * 3);
        grid->addWidget(combo, r, c * 3 + 1);
    }
    grid->setColumnMinimumWidth(2, 30);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("Kockázati tényezők <F9>"));
}

// Sets the agents of the assessment on the left against the catalogue on the right, with the two
// transfer buttons between them. DBGridBIO gets no data source here: the constructor hands it to
// PointList together with the agents' source. The catalogue grid belongs to no list and is bound
// directly.
void TFormBioKockazat::buildAgentPage()
{
    TabSheet3 = makePanel(nullptr, "TabSheet3");
    auto* row = new QHBoxLayout(TabSheet3);
    auto* left = new QVBoxLayout;
    DBGridBIO = new ui::DbGrid(TabSheet3);
    DBGridBIO->setObjectName(QStringLiteral("DBGridBIO"));
    DBGridBIO->addColumn(QStringLiteral("nev"), QStringLiteral("Megnevezés"), 380);
    DBGridBIO->setMinimumHeight(160);
    left->addWidget(DBGridBIO, 1);
    auto* agent = makePanel(TabSheet3, "PanelPont");
    auto* form = new QFormLayout(agent);
    form->setContentsMargins(0, 0, 0, 0);
    auto combo = [&](const char* name, const char* field, const QStringList& items) {
        auto* c = ui::bound<ui::DbComboBox>(agent, QLatin1String(name), &DataSourceBioKockazat_Pont, QLatin1String(field));
        c->setEditable(true);
        c->addItems(items);
        c->setMinimumWidth(300);
        return c;
    };
    DBComboBoxKovetkezmeny = combo("DBComboBoxKovetkezmeny", "kovetkezmeny", bio::Consequences());
    form->addRow(QStringLiteral("Következmény:"), DBComboBoxKovetkezmeny);
    DBComboBoxValoszinuseg = combo("DBComboBoxValoszinuseg", "valoszinuseg", bio::Likelihoods());
    form->addRow(QStringLiteral("Valószínűség:"), DBComboBoxValoszinuseg);
    SpeedButtonMintaPost = makeButton(agent, "SpeedButtonMintaPost", QStringLiteral("Rögzítés <F3>"));
    // Starts disabled, since no agent can be in edit yet. The constructor later gives the button
    // to PointList as its post button.
    SpeedButtonMintaPost->setEnabled(false);
    form->addRow(QString(), SpeedButtonMintaPost);
    left->addWidget(agent);
    row->addLayout(left, 1);

    auto* mid = new QVBoxLayout;
    SpeedButton1 = makeButton(TabSheet3, "SpeedButton1", QStringLiteral("◄"), QStringLiteral("Ártalom felvétele az adott munkakörhöz"));
    SpeedButton2 = makeButton(TabSheet3, "SpeedButton2", QStringLiteral("►"), QStringLiteral("Ártalom törlése az adott munkakörből"));
    mid->addStretch();
    mid->addWidget(SpeedButton1);
    mid->addWidget(SpeedButton2);
    mid->addStretch();
    row->addLayout(mid);

    DBGridBIOMinta = new ui::DbGrid(TabSheet3);
    DBGridBIOMinta->setObjectName(QStringLiteral("DBGridBIOMinta"));
    DBGridBIOMinta->addColumn(QStringLiteral("nev"), QStringLiteral("Megnevezés"), 380);
    DBGridBIOMinta->setDataSource(&DataSourceBioMinta);
    row->addWidget(DBGridBIOMinta, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddAgent(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { core::Guarded([this] { RemoveAgent(); }); });
    PageControl1->addTab(TabSheet3, QStringLiteral("Biológiai  kockázatok <F9>"));
}

// --- show and close ---------------------------------------------------------------

void TFormBioKockazat::FormShow()
{
    core::LocateLoggedInUser(app());
    // Makes the next SyncCurrent read the survey row even when the same assessment is current as
    // at the last showing, because the survey may have changed in the meantime.
    m_synced = false;
    // Closed first so that the opens below fetch fresh rows, and so that the site query takes its
    // new parameters while it is not active.
    for (db::Query* q : {&ZQueryBioMinta, &ZQueryHelyseg, &ZQueryTelephely})
        q->close();
    ZQueryBioMinta.open();
    ZQueryHelyseg.open();
    if (const db::DataSet* user = List.UserRow()) {
        ZQueryTelephely.setParam(QStringLiteral("pkod"), user->fieldByName(QStringLiteral("partner_kod")).value());
        ZQueryTelephely.setParam(QStringLiteral("tkod"), user->fieldByName(QStringLiteral("telephely_kod")).value());
    }
    ZQueryTelephely.open();
    TFormSablon02::FormShow();   // the assessments with their agents, then the survey row
    for (ui::DbGrid* g : {DBGridBIO, DBGridBIOMinta, DBGridHelyseg})
        colorGrid(g);
    // Returns at once when afterOpen has already read the survey row of the current assessment.
    SyncCurrent();
    PageControl1->setCurrentIndex(0);
    List.focusGrid();
}

void TFormBioKockazat::FormClose()
{
    TFormSablon02::FormClose();
    for (db::Query* q : {&ZQueryBioMinta, &ZQueryHelyseg, &ZQueryTelephely, &ZQueryFelmeroSor, &ZQueryKockazat_Felmero})
        q->close();
    // Reset after the closing, because a state change on the way could still run SyncCurrent and
    // set the flag again.
    m_synced = false;
}

void TFormBioKockazat::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 512}});
}

// The modulo leads from the last page back to the first: with three pages, (2 + 1) % 3 is 0. The
// constructor has added its pages before a key can arrive, so the count is not zero.
bool TFormBioKockazat::NextPageKey()
{
    // Also with an empty list.
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + 1) % PageControl1->count());
    return true;
}

// F2 posts the header and F3 the agent, whichever page is in front. Both keys count as handled
// even if there was nothing to post, so the base form does not see them.
bool TFormBioKockazat::onKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        // The page changes before the post, so the header fields are in view if the record is
        // refused.
        PageControl1->setCurrentIndex(0);
        core::Guarded([this] { List.PostRecord(); });
        return true;
    case Qt::Key_F3:
        core::Guarded([this] { PostAgent(); });
        return true;
    case Qt::Key_Escape:
        // On the agents' page Esc drops the agent's pending edit first.
        if (ZQueryBioKockazat_Pont.isEditing()) {
            core::Guarded([this] { PointList.CancelRecord(); });
            return true;
        }
        // With no agent in edit, Esc has the meaning the base form gives it.
        return TFormSablon02::onKeyDown(event);
    default:
        return TFormSablon02::onKeyDown(event);
    }
}

// --- the current assessment ---------------------------------------------------------

QVariant TFormBioKockazat::currentKey() const
{
    const db::Query& q = ZQueryBioKockazat;
    // A row still being inserted is treated as having no key, just like a closed or empty query.
    // SyncCurrent therefore cannot rely on the key alone and also looks at the survey link.
    if (!q.isActive() || q.isEmpty() || q.state() == db::State::Insert)
        return QVariant();
    return q.fieldByName(Key).value();
}

// Brings the survey row in line with the current assessment and does nothing if it already is. Key
// and link are both compared because the key stays null during an insert: when insertDefaults sets
// the link from null to, say, 17, only the link shows that another row must be read.
void TFormBioKockazat::SyncCurrent()
{
    const db::Query& q = ZQueryBioKockazat;
    if (!q.isActive())
        return;
    const QVariant key = currentKey();
    // The Insert state is tested as well, so that the first record of an empty list has its link
    // read before it is posted.
    const bool hasRow = !q.isEmpty() || q.state() == db::State::Insert;
    const QVariant survey = hasRow ? q.fieldByName(SurveyLink).value() : QVariant();
    if (m_synced && key == m_shownKey && survey == m_shownSurvey && ZQueryFelmeroSor.isActive())
        return;
    // Noted before the read. Should the read fail and leave ZQueryFelmeroSor closed, the isActive
    // test above lets the next call try again.
    m_synced = true;
    m_shownKey = key;
    m_shownSurvey = survey;
    readSurveyRow(survey);
}

void TFormBioKockazat::readSurveyRow(const QVariant& surveyKey)
{
    // By the assessment's own link: a survey row deleted since shows nothing.
    ZQueryFelmeroSor.close();
    // A missing link becomes -1, a key meant to match no survey row. The query still opens, with
    // an empty result, and the headcounts go blank instead of keeping the previous figures.
    ZQueryFelmeroSor.setParam(QStringLiteral("kod"), surveyKey.isNull() ? QVariant(-1) : surveyKey);
    ZQueryFelmeroSor.open();
    // Counts completed reads only; an open that throws does not get this far.
    ++m_surveyReads;
}

// --- the agents -----------------------------------------------------------------------

void TFormBioKockazat::AddAgent()
{
    // Copies the selected catalogue agent into the current assessment. The early returns leave
    // everything untouched; after them the checks and the copy run in one transaction, and the
    // list is read again only once that is committed.
    db::Query& h = ZQueryBioKockazat;
    if (!h.isActive() || h.isEmpty())
        return;
    // Passes only when EditGuard returns false. The copy takes its link values from the header
    // row, which should therefore be a stored one.
    if (EditGuard())
        return;
    if (!ZQueryBioMinta.isActive() || ZQueryBioMinta.isEmpty())
        return;
    // This key comes from the grid, whose rows may have been read some time ago. That is why the
    // name is fetched again inside the transaction.
    const QVariant agent = ZQueryBioMinta.fieldByName(CatalogueKey).value();
    const QVariant header = h.fieldByName(Key).value();
    db::Connection& c = dm().ZConnection;
    QVariant newKey;
    try {
        c.startTransaction();
        // The catalogue row as it stands now: another workstation may have renamed or deleted it.
        const QVariant name = c.scalar(QStringLiteral("select coalesce(nev, '') from fixdata_biominta where fixdata_biominta_kod = $1"),
                                       {agent});
        // Nothing when an agent of the assessment already begins with the catalogue agent's name.
        const bool present = name.isValid()
            && c.scalar(QStringLiteral("select exists (select 1 from biokockazat_pont where biokockazat_pont_bkod = $1 "
                                       "and starts_with(nev, $2::text))"),
                        {header, name})
                   .toBool();
        // No valid name means the catalogue row is gone. The name test works in one direction: an
        // agent "Virus A, modified" blocks the catalogue entry "Virus A", but an agent "Virus"
        // does not. Either case ends the transaction without a message.
        if (!name.isValid() || present) {
            c.rollback();
            return;
        }
        core::RowCopy copy;
        copy.table = PointTable;
        copy.sourceTable = QStringLiteral("fixdata_biominta");
        copy.keyColumn = PointKey;
        copy.sourceKeyColumn = CatalogueKey;
        // These values tie the copy to the assessment and must name the same columns as
        // PointList.masterLink; the agents' query finds the new row by the first of them.
        copy.values = {{QStringLiteral("biokockazat_pont_bkod"), header},
                       {QStringLiteral("biokockazat_pont_pkod"), h.fieldByName(QStringLiteral("biokockazat_pkod")).value()},
                       {QStringLiteral("biokockazat_pont_tkod"), h.fieldByName(QStringLiteral("biokockazat_tkod")).value()}};
        copy.keepNulls = true;   // an answer never given stays unanswered in the copy
        copy.userId = app().settings.LoginName;
        newKey = copy.copy(c, agent);
        c.commit();
    } catch (const std::exception& e) {
        // The exception may come from startTransaction itself, when there is nothing to roll back
        // yet.
        if (c.inTransaction())
            c.rollback();
        core::ShowCopyFailure(e);
        return;
    }
    // The row was written past the agents' query, so the list has to be read again before locate
    // can find the new key.
    PointList.RefreshList(false);
    ZQueryBioKockazat_Pont.locate(PointKey, newKey, db::LocateMode::Exact);
}

// Deletes the current agent of the assessment, the row selected in the left grid; the catalogue
// entry it was copied from is not touched.
void TFormBioKockazat::RemoveAgent()
{
    db::Query& p = ZQueryBioKockazat_Pont;
    if (!p.isActive() || p.isEmpty())
        return;
    // The beforeEdit hook of the agents' query answers edits, not deletions, so the test for an
    // unfinished header is made here as well.
    if (ZQueryBioKockazat.isEditing()) {
        ui::Dialogs::messageBox(QStringLiteral("A törzsadatok még szerkesztés alatt vannak. Először rögzítsük!"),
                                QStringLiteral("Figyelmeztetés a felhasználónak!"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        return;
    }
    PointList.DeleteRecord();
}

// Shared by F3 and the post button. F3 arrives from every page, so the routine returns quietly
// when no agent is being edited.
void TFormBioKockazat::PostAgent()
{
    if (!ZQueryBioKockazat_Pont.isActive() || !ZQueryBioKockazat_Pont.isEditing())
        return;
    PointList.PostRecord();
}

} // namespace risk
