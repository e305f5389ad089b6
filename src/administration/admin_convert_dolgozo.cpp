/*
 * Copies chosen partners, sites and employees from an old data folder into the current database.
 * In-memory tables hold the old rows and read-only queries show the target rows; on both sides the
 * current partner decides which sites are listed, and the current site which employees. openFolder
 * has to succeed before a copy button does anything, because it creates the importer that feeds
 * the old lists and does the copying. A copy handler takes its keys from the current rows, passes
 * the work through runCopy for checks and messages, and then reopens the target queries so that
 * the result shows.
 */
#include "administration/admin_convert_dolgozo.h"

#include "administration/admin_convert.h"
#include "administration/targetgrid.h"

#include "administration/legacyimport.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directory_dialog.h"
#include "platform/ui/speed_button.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace administration {

namespace {

const QString kWarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");

// One column of an in-memory list. The name serves twice: defineFields creates the list's field
// with it, and rowsOf looks up the old table's column by it.
struct OldColumn {
    const char* name;
    db::FieldType type;
};

// The old fields each list holds (the shown ones and the keys).
const QVector<OldColumn> kPartnerFields = {{"PARTNER_KOD", db::FieldType::Integer}, {"PARTNER_NEV", db::FieldType::Text},
                                           {"PARTNER_ISZ", db::FieldType::Text}, {"PARTNER_TELEPULES", db::FieldType::Text},
                                           {"PARTNER_CIM", db::FieldType::Text}};
// The grid shows neither PTELEP_PKOD nor PTELEP_KOD, but fillOldEmployees and the copy handlers
// read both from the current row, so they have to stay in the list.
const QVector<OldColumn> kSiteFields = {{"PTELEP_PKOD", db::FieldType::Integer}, {"PTELEP_KOD", db::FieldType::Integer},
                                        {"PTELEP_NEV", db::FieldType::Text}, {"PTELEP_ISZ", db::FieldType::Text},
                                        {"PTELEP_TELEPULES", db::FieldType::Text}, {"PTELEP_CIM", db::FieldType::Text}};
// SpeedButton1Click reads DOLGOZO_KOD from the current row to say which employee to copy; it takes
// the site's keys from the site list, not from here.
const QVector<OldColumn> kEmployeeFields = {{"DOLGOZO_KOD", db::FieldType::Integer}, {"DOLGOZO_PKOD", db::FieldType::Integer},
                                            {"DOLGOZO_TKOD", db::FieldType::Integer}, {"DOLGOZO_NEV", db::FieldType::Text},
                                            {"DOLGOZO_LEANYKORINEV", db::FieldType::Text}, {"DOLGOZO_ANYN", db::FieldType::Text},
                                            {"DOLGOZO_SZHELY", db::FieldType::Text}, {"DOLGOZO_SZDAT", db::FieldType::Date}};

// Fields are added in the order of cols and rowsOf fills its rows by the same positions, so a
// table needs the same vector in both calls.
void defineFields(db::MemTable& t, const QVector<OldColumn>& cols)
{
    for (const OldColumn& c : cols)
        t.addField(QString::fromLatin1(c.name), c.type);
}

// The rows of an old table (indices given) in a list's fields.
std::vector<db::Row> rowsOf(const OldTable& old, const QVector<int>& indices, const QVector<OldColumn>& cols)
{
    // Column positions are looked up once, before the row loop. A negative position marks a column
    // that the old table does not have.
    QVector<int> at;
    for (const OldColumn& c : cols)
        at << old.fieldIndex(QString::fromLatin1(c.name));
    std::vector<db::Row> rows;
    rows.reserve(size_t(indices.size()));
    // The indices are row numbers in old.rows and are used without a range check, so they must
    // come from a select on this same table or a count over its rows.
    for (int r : indices) {
        db::Row row(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            // A missing column leaves its cell unset instead of refusing the whole table. If an
            // old site table has no PTELEP_ISZ, at[3] is negative and row[3] stays as created,
            // while the other cells are filled.
            if (at[i] < 0)
                continue;
            const QVariant& v = old.rows[r][at[i]];
            // An integer field takes a value only when asInteger can give one; otherwise the cell
            // stays unset. Text and date values pass through as they were read.
            if (cols[i].type == db::FieldType::Integer) {
                if (const auto n = OldData::asInteger(v))
                    row[i] = *n;
            } else {
                row[i] = v;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Replaces the content of a list. The table is closed while its rows are exchanged, and the rows
// are taken by value so that a temporary from rowsOf can be moved in without a copy.
void reopen(db::MemTable& t, std::vector<db::Row> rows)
{
    t.close();
    t.setOpenRows(std::move(rows));
    t.open();
}


} // namespace

// No controls are built here. They are created in onCreate, so the control pointers must not be
// used before that has run.
TFormAdmin_Convert_Dolgozo::TFormAdmin_Convert_Dolgozo(core::App& app, QWidget* parent)
    : ui::Form(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("FormAdmin_Convert_Dolgozo"));
    setWindowTitle(QStringLiteral("Dolgozói adatok importálása"));
    m_app.progress()->StepWindowProgress();
}

// Defined here because deleting m_importer needs the complete LegacyImporter type, which this
// source has through legacyimport.h.
TFormAdmin_Convert_Dolgozo::~TFormAdmin_Convert_Dolgozo() = default;

void TFormAdmin_Convert_Dolgozo::onCreate()
{
    // The fields are defined once for the life of the form; reopen later exchanges just the rows.
    defineFields(TableZELVOPartner, kPartnerFields);
    defineFields(TableZELVOTelephely, kSiteFields);
    defineFields(TableZELVODolgozo, kEmployeeFields);
    DataSourceZELVOPartner.setDataSet(&TableZELVOPartner);
    DataSourceZELVOTelephely.setDataSet(&TableZELVOTelephely);
    DataSourceZELVODolgozo.setDataSet(&TableZELVODolgozo);
    // The old lists follow one another.
    TableZELVOPartner.afterScroll = [this](db::DataSet&) { fillOldSites(); };
    // Nothing else calls the two fill methods, so without these handlers the site and employee
    // lists would stay empty. Opening or moving in one list refills the next: partner, then sites,
    // then employees.
    TableZELVOTelephely.afterScroll = [this](db::DataSet&) { fillOldEmployees(); };

    // The target queries share the connection that openFolder hands to the importer. They are
    // read-only because the grids just display; writing is left to the importer.
    db::Connection* conn = &m_app.dm()->ZConnection;
    for (db::Query* qy : {&ZQueryPartner, &ZQueryTelephely, &ZQueryDolgozo}) {
        qy->setConnection(conn);
        qy->readOnly = true;
    }
    // The queries are only prepared here. openFolder opens them for the first time, and the
    // Refresh methods supply parampkod, pkod and tkod from the current rows.
    ZQueryPartner.setSql(QStringLiteral("select * \nfrom partner\norder by nev"));
    ZQueryTelephely.setSql(QStringLiteral("select * \nfrom telephely\nwhere telephely_pkod=:parampkod\norder by nev"));
    ZQueryDolgozo.setSql(QStringLiteral("select * \nfrom dolgozo\nwhere (dolgozo_pkod=:pkod) and\n(dolgozo_tkod=:tkod)\norder by nev"));
    DataSourcePartner.setDataSet(&ZQueryPartner);
    DataSourceTelephely.setDataSet(&ZQueryTelephely);
    DataSourceDolgozo.setDataSet(&ZQueryDolgozo);

    auto* main = new QVBoxLayout(this);
    auto heading = [this, main](const QString& step, const QString& text) {
        auto* l = new QLabel(QStringLiteral("<b>%1</b>: %2").arg(step, text), this);
        main->addWidget(l);
    };
    heading(QStringLiteral("1. Lépés"), QStringLiteral("Ki kell választani az adatbázist tartalmazó könyvtárat"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Importálandó fájl:"), this));
    PanelPath = new QLabel(this);
    PanelPath->setObjectName(QStringLiteral("PanelPath"));
    PanelPath->setFrameShape(QFrame::Panel);
    PanelPath->setFrameShadow(QFrame::Sunken);
    pathRow->addWidget(PanelPath, 1);
    SpeedButton2 = ui::speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("..."), QStringLiteral("Könyvtár választás"));
    pathRow->addWidget(SpeedButton2);
    main->addLayout(pathRow);

    heading(QStringLiteral("2. Lépés"), QStringLiteral("Ki kell választani a Partnert - Telephelyet (Honan - Hová)"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("<b>Régi ZELVO adatai</b>"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>ZELVONET adatai</b>"), this), 0, 2);
    auto makeGrid = [this](const QString& name, db::DataSource* src) {
        auto* g = new ui::DbGrid(this);
        g->setObjectName(name);
        g->setDataSource(src);
        g->setMinimumHeight(72);
        return g;
    };
    // DBGridDest and DBGrid4 list the old data, the source of a copy. DBGridSour and DBGrid3 list
    // the target database.
    DBGridDest = makeGrid(QStringLiteral("DBGridDest"), &DataSourceZELVOPartner);
    DBGridDest->addColumn(QStringLiteral("PARTNER_NEV"), QStringLiteral("Partner neve"), 220);
    DBGridDest->addColumn(QStringLiteral("PARTNER_ISZ"), QStringLiteral("Isz"), 45);
    DBGridDest->addColumn(QStringLiteral("PARTNER_TELEPULES"), QStringLiteral("Település"), 120);
    DBGridDest->addColumn(QStringLiteral("PARTNER_CIM"), QStringLiteral("Cím"), 150);
    DBGrid4 = makeGrid(QStringLiteral("DBGrid4"), &DataSourceZELVOTelephely);
    DBGrid4->addColumn(QStringLiteral("PTELEP_NEV"), QStringLiteral("Telephely neve"), 220);
    DBGrid4->addColumn(QStringLiteral("PTELEP_ISZ"), QStringLiteral("Isz"), 45);
    DBGrid4->addColumn(QStringLiteral("PTELEP_TELEPULES"), QStringLiteral("Település"), 120);
    DBGrid4->addColumn(QStringLiteral("PTELEP_CIM"), QStringLiteral("Cím"), 150);
    DBGridSour = makeGrid(QStringLiteral("DBGridSour"), &DataSourcePartner);
    DBGridSour->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"), 220);
    DBGridSour->addColumn(QStringLiteral("isz"), QStringLiteral("Isz"), 45);
    DBGridSour->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"), 120);
    DBGridSour->addColumn(QStringLiteral("cim"), QStringLiteral("Cím"), 150);
    DBGridSour->addColumn(QStringLiteral("email"), QStringLiteral("E-mail"), 120);
    DBGridSour->addColumn(QStringLiteral("adoszam"), QStringLiteral("Adószám"), 100);
    DBGridSour->addColumn(QStringLiteral("teaor"), QStringLiteral("TEÁOR"), 60);
    DBGrid3 = makeGrid(QStringLiteral("DBGrid3"), &DataSourceTelephely);
    DBGrid3->addColumn(QStringLiteral("nev"), QStringLiteral("Telephely neve"), 220);
    DBGrid3->addColumn(QStringLiteral("isz"), QStringLiteral("Isz"), 45);
    DBGrid3->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"), 120);
    DBGrid3->addColumn(QStringLiteral("cim"), QStringLiteral("Cím"), 150);
    DBGrid3->addColumn(QStringLiteral("telefon"), QStringLiteral("Telefon"), 100);
    DBGrid3->addColumn(QStringLiteral("fax"), QStringLiteral("Fax"), 100);
    SpeedButtonPartnerCopyAll = ui::speedButton(this, QStringLiteral("SpeedButtonPartnerCopyAll"), QStringLiteral(">>"),
                                                QStringLiteral("Egy partner, minden telephely másolása"));
    SpeedButtonTelephelyCopy = ui::speedButton(this, QStringLiteral("SpeedButtonTelephelyCopy"), QStringLiteral(">"),
                                               QStringLiteral("Egy telephely másolása"));
    grid->addWidget(DBGridDest, 1, 0);
    grid->addWidget(SpeedButtonPartnerCopyAll, 1, 1);
    grid->addWidget(DBGridSour, 1, 2);
    grid->addWidget(DBGrid4, 2, 0);
    grid->addWidget(SpeedButtonTelephelyCopy, 2, 1);
    grid->addWidget(DBGrid3, 2, 2);
    // Columns 0 and 2 share the spare width equally; column 1 holds the copy buttons and keeps its
    // natural width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    main->addLayout(grid, 2);

    heading(QStringLiteral("3. Lépés"), QStringLiteral("Dolgozó kiválasztása és adatainak másolása"));
    auto* empRow = new QHBoxLayout;
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), &DataSourceZELVODolgozo);
    DBGrid1->addColumn(QStringLiteral("DOLGOZO_NEV"), QStringLiteral("Dolgozó neve"), 180);
    DBGrid1->addColumn(QStringLiteral("DOLGOZO_LEANYKORINEV"), QStringLiteral("Leánykori név"), 130);
    DBGrid1->addColumn(QStringLiteral("DOLGOZO_ANYN"), QStringLiteral("Anyja neve"), 130);
    DBGrid1->addColumn(QStringLiteral("DOLGOZO_SZHELY"), QStringLiteral("Születési hely"), 110);
    DBGrid1->addColumn(QStringLiteral("DOLGOZO_SZDAT"), QStringLiteral("Születési dátum"), 110);
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), &DataSourceDolgozo);
    DBGrid2->addColumn(QStringLiteral("nev"), QStringLiteral("Dolgozó neve"), 180);
    DBGrid2->addColumn(QStringLiteral("anyn"), QStringLiteral("Anyja neve"), 130);
    DBGrid2->addColumn(QStringLiteral("datum_szuletes"), QStringLiteral("Születési dátum"), 110);
    SpeedButton1 = ui::speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral(">"),
                                   QStringLiteral("Egy dolgozó és adatainak másolása"));
    empRow->addWidget(DBGrid1, 1);
    empRow->addWidget(SpeedButton1);
    empRow->addWidget(DBGrid2, 1);
    main->addLayout(empRow, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    main->addWidget(ProgressBar1);
    Panel6 = new QLabel(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFrameShadow(QFrame::Sunken);
    Panel6->setMinimumHeight(22);
    main->addWidget(Panel6);
    DirectoryDialog = new ui::TDirectoryDialog(this);
    DirectoryDialog->Caption = QStringLiteral("Könyvtár választás");

    connect(SpeedButton2, &QToolButton::clicked, this, &TFormAdmin_Convert_Dolgozo::SpeedButton2Click);
    connect(SpeedButtonPartnerCopyAll, &QToolButton::clicked, this, &TFormAdmin_Convert_Dolgozo::SpeedButtonPartnerCopyAllClick);
    connect(SpeedButtonTelephelyCopy, &QToolButton::clicked, this, &TFormAdmin_Convert_Dolgozo::SpeedButtonTelephelyCopyClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormAdmin_Convert_Dolgozo::SpeedButton1Click);
    // The target side has no afterScroll chain like the old lists. Following the partner grid
    // refreshes sites and employees, following the site grid refreshes employees alone.
    followTargetGrid(DBGridSour, [this] { RefreshTargetSites(); }, /*onKeyRelease=*/true);
    followTargetGrid(DBGrid3, [this] { RefreshTargetEmployees(); }, /*onKeyRelease=*/false);
    resize(1100, 760);
}

// Esc closes the window and is reported as handled; for other keys false leaves them to the
// caller.
bool TFormAdmin_Convert_Dolgozo::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// Reopens the target lists from the top down, since each query's parameters come from the current
// row of the one above it.
void TFormAdmin_Convert_Dolgozo::RefreshTargetSites()
{
    // The key has to be read before the close, because reopening loses the current row. A key of 0
    // is treated as no partner selected.
    const qint64 selected = keyOf(ZQueryPartner, QStringLiteral("partner_kod"));
    ZQueryPartner.close();
    ZQueryPartner.open();
    if (selected != 0)
        ZQueryPartner.locate(QStringLiteral("partner_kod"), selected, db::LocateMode::Exact);
    ZQueryTelephely.close();
    // The key is read again after the reopen instead of using selected: if the partner was not
    // found, the sites must belong to the row the query now stands on.
    ZQueryTelephely.setParam(QStringLiteral("parampkod"), keyOf(ZQueryPartner, QStringLiteral("partner_kod")));
    ZQueryTelephely.open();
    // Comes last because it reads the current site, which exists only once ZQueryTelephely is open
    // again.
    RefreshTargetEmployees();
}

// Lists the target employees of the current partner and site. With partner key 5 and site key 2,
// the rows shown have dolgozo_pkod 5 and dolgozo_tkod 2.
void TFormAdmin_Convert_Dolgozo::RefreshTargetEmployees()
{
    ZQueryDolgozo.close();
    ZQueryDolgozo.setParam(QStringLiteral("pkod"), keyOf(ZQueryPartner, QStringLiteral("partner_kod")));
    ZQueryDolgozo.setParam(QStringLiteral("tkod"), keyOf(ZQueryTelephely, QStringLiteral("telephely_kod")));
    ZQueryDolgozo.open();
}

// Refills the old site list for the current old partner. With partner key 7, select gives the
// numbers of the rows whose ptelep_pkod is 7, and rowsOf turns them into list rows. Without an
// importer there is no old data to read, so a scroll event then does nothing.
void TFormAdmin_Convert_Dolgozo::fillOldSites()
{
    if (!m_importer || !TableZELVOPartner.isActive())
        return;
    const qint64 pkod = keyOf(TableZELVOPartner, QStringLiteral("PARTNER_KOD"));
    OldData& old = m_importer->oldData();
    reopen(TableZELVOTelephely, rowsOf(old.table(QStringLiteral("ptelep")),
                                       old.select(QStringLiteral("ptelep"), {QStringLiteral("ptelep_pkod")}, {pkod}), kSiteFields));
}

// Refills the old employee list. Both keys come from the current site row, so the employees match
// the site shown even though the partner list is not consulted.
void TFormAdmin_Convert_Dolgozo::fillOldEmployees()
{
    if (!m_importer || !TableZELVOTelephely.isActive())
        return;
    const qint64 pkod = keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_PKOD"));
    const qint64 tkod = keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_KOD"));
    OldData& old = m_importer->oldData();
    reopen(TableZELVODolgozo,
           rowsOf(old.table(QStringLiteral("dolgozo")),
                  old.select(QStringLiteral("dolgozo"), {QStringLiteral("dolgozo_pkod"), QStringLiteral("dolgozo_tkod")}, {pkod, tkod}),
                  kEmployeeFields));
}

// The dialog starts from the folder shown in PanelPath. Cancelling it leaves the open importer and
// the lists as they were.
void TFormAdmin_Convert_Dolgozo::SpeedButton2Click()
{
    DirectoryDialog->StartDirectory = PanelPath->text();
    if (!DirectoryDialog->Execute())
        return;
    openFolder(DirectoryDialog->Directory);
}

// Opens an old data folder and fills the lists on both sides. On failure the old lists are closed
// and the importer is dropped, so ready() is false and the copy buttons do nothing until another
// folder opens.
void TFormAdmin_Convert_Dolgozo::openFolder(const QString& folder)
{
    PanelPath->setText(folder);
    // Runs before ZQueryUser is read below for the name and key of the importing user.
    core::LocateLoggedInUser(m_app);
    ZQueryPartner.close();
    ZQueryPartner.open();
    RefreshTargetSites();

    core::ImportDBType& s = m_app.ImportSettings;
    // Cleared here and set in the catch block, so after the call it tells whether this folder
    // could be opened.
    s.ImportFailed = false;
    core::TDM& dm = *m_app.dm();
    ImportUser user;
    user.login = m_app.settings.LoginName;
    // With the user query closed or empty, the importer gets the login name alone and the other
    // two members keep their initial values.
    if (dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty()) {
        user.groupName = dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).value().toString();
        user.userKod = dm.ZQueryUser.fieldByName(QStringLiteral("user_kod")).value().toLongLong();
    }
    // Replaces the importer of an earlier folder before the new one has been checked. No fallback
    // is kept: if the checks below throw, the earlier folder has to be chosen again.
    m_importer = std::make_unique<LegacyImporter>(dm.ZConnection, user, folder, m_app.settings.ExePath + QStringLiteral("Import"));
    try {
        OldData& old = m_importer->oldData();
        const OldTable& partners = old.table(QStringLiteral("partner"));
        // The results of these two calls are not used. They make an unreadable table fail here,
        // before the partner list is replaced, rather than later in a scroll handler.
        old.table(QStringLiteral("ptelep"));
        old.table(QStringLiteral("dolgozo"));
        // The lists below read the old tables by these links; a table
        // without them cannot be offered.
        old.select(QStringLiteral("ptelep"), {QStringLiteral("ptelep_pkod")}, {0});
        // The rows found for key 0 are discarded; what matters is whether the link fields can be
        // used. The keys stand in the order of the field names, one for each.
        old.select(QStringLiteral("dolgozo"), {QStringLiteral("dolgozo_pkod"), QStringLiteral("dolgozo_tkod")}, {0, 0});
        // rowsOf expects row numbers and partners are not filtered, so each row is listed: three
        // partners give 0, 1, 2.
        QVector<int> all(partners.rows.size());
        for (int i = 0; i < all.size(); ++i)
            all[i] = i;
        // Filling the partner list starts the chain to sites and employees. m_importer is already
        // set at this point; without it fillOldSites would return at once.
        reopen(TableZELVOPartner, rowsOf(partners, all, kPartnerFields));
        Panel6->setText(QStringLiteral("Csatlakozás az adatbázishoz - Rendben"));
    } catch (const legacy::Error& e) {
        // The importer goes first, so that a scroll event raised while the tables close finds none
        // and returns without reading old data.
        m_importer.reset();
        for (db::MemTable* t : {&TableZELVOPartner, &TableZELVOTelephely, &TableZELVODolgozo})
            t->close();
        Panel6->clear();
        s.ImportFailed = true;
        ui::Dialogs::messageBox(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!\n%1: %2").arg(e.fileName(), e.message()), kWarningCaption,
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    }
}

// True when an old folder is open for copying. It covers the partner list only; the site and
// employee handlers check their own tables as well.
bool TFormAdmin_Convert_Dolgozo::ready() const
{
    return m_importer && TableZELVOPartner.isActive();
}

// Runs one copy with the checks before it, the progress display during it and the messages after
// it. It uses m_importer without a test, so callers check ready() first. Reopening the target
// lists is left to them, since how much has to be refreshed depends on what was copied.
template <class F> void TFormAdmin_Convert_Dolgozo::runCopy(F&& copy)
{
    // Repeated before each copy, so that missing or unreadable files and fields are named before
    // copy() is called.
    const QStringList problems = m_importer->preflightSelective();
    if (!problems.isEmpty()) {
        ui::Dialogs::messageBox(QStringLiteral("A másolás nem indult el, mert az alábbi fájlok vagy mezők hiányoznak, "
                                               "illetve nem olvashatók:\n")
                                    + problems.join(QLatin1Char('\n')),
                                kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        return;
    }
    if (!ConfirmUnpairedMaps(m_importer->unpairedMaps()))
        return;
    // Set again on each run, because openFolder creates a new importer that does not have these
    // callbacks.
    m_importer->observer.caption = [this](const QString& c) { Panel6->setText(c); };
    // The upper end is kept at 1 or more because QProgressBar shows a busy animation for the range
    // 0 to 0. With n = 0 the bar runs from 0 to 1 and stands at 0.
    m_importer->observer.range = [this](int n) { ProgressBar1->setRange(0, std::max(n, 1)); ProgressBar1->setValue(0); };
    // QProgressBar ignores a value outside its range, so a larger position is cut to the maximum:
    // with a range of 10, position 12 shows as 10 and the bar still fills.
    m_importer->observer.position = [this](int n) { ProgressBar1->setValue(std::min(n, ProgressBar1->maximum())); };
    // Lets the caption and bar repaint during the copy. User input is held back, so a click cannot
    // start a second copy and Esc cannot close the form halfway.
    m_importer->observer.repaint = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    try {
        const LegacyImporter::Outcome outcome = copy();
        const LegacyImporter::Summary& sum = m_importer->summary();
        // NoParent is reported here for any kind of copy, while the partner and employee callbacks
        // show their own text for Exists.
        if (outcome == LegacyImporter::Outcome::NoParent)
            ui::Dialogs::message(QStringLiteral("A cél partner nem található, a másolás nem hajtható végre!"));
        // Refused rows do not turn the copy into a failure; they are listed afterwards so that the
        // user knows what was left out.
        if (!sum.refused.isEmpty())
            ui::Dialogs::message(QStringLiteral("Az adatbázis nem fogadta el az alábbi sorokat, ezek kimaradtak:\n")
                                 + sum.refused.join(QLatin1Char('\n')));
        // The counts are added to the caption already in Panel6, and both can follow it: 2 values
        // passed over and 1 text cut give two suffixes, in that order.
        if (sum.passedOver > 0)
            Panel6->setText(Panel6->text() + QStringLiteral(" - át nem vehető mezőértékek: %1").arg(sum.passedOver));
        if (sum.cutValues > 0)
            Panel6->setText(Panel6->text() + QStringLiteral(" - levágott szövegek: %1").arg(sum.cutValues));
        if (outcome == LegacyImporter::Outcome::Exists || outcome == LegacyImporter::Outcome::NoRow)
            return;
    } catch (const ImportError& e) {
        // The text tells the user that nothing was stored, so it relies on the importer having
        // undone its writes before it throws ImportError.
        ui::Dialogs::messageBox(QStringLiteral("A másolás nem sikerült, semmi nem került tárolásra. Az ok: ") + e.cause,
                                kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    }
}

// Copies the current old partner together with its sites. The target lists are refreshed even when
// the copy was declined or failed.
void TFormAdmin_Convert_Dolgozo::SpeedButtonPartnerCopyAllClick()
{
    if (!ready() || TableZELVOPartner.isEmpty())
        return;
    // Remembered so that the target selection survives the copy: the new partner appears in the
    // list, but the cursor stays on the one chosen before.
    const qint64 selected = keyOf(ZQueryPartner, QStringLiteral("partner_kod"));
    // Capturing by reference is fine here because runCopy calls the lambda before it returns.
    runCopy([&] {
        const auto outcome = m_importer->copyPartnerWithSites(keyOf(TableZELVOPartner, QStringLiteral("PARTNER_KOD")));
        if (outcome == LegacyImporter::Outcome::Exists)
            ui::Dialogs::message(QStringLiteral("A Partner-Telephely már létezik! A másolás nem hajtható végre!"));
        else if (outcome == LegacyImporter::Outcome::NoRow)
            ui::Dialogs::message(QStringLiteral("A tábla üres! A másolás nem hajtható végre!"));
        return outcome;
    });
    // Has to precede RefreshTargetSites, which takes the partner to return to from the query's
    // current row.
    if (selected != 0)
        ZQueryPartner.locate(QStringLiteral("partner_kod"), selected, db::LocateMode::Exact);
    RefreshTargetSites();
}

// Copies one old site under the current target partner. ready() says nothing about the site list,
// so that is checked separately for being open and not empty.
void TFormAdmin_Convert_Dolgozo::SpeedButtonTelephelyCopyClick()
{
    if (!ready() || !TableZELVOTelephely.isActive() || TableZELVOTelephely.isEmpty())
        return;
    runCopy([&] {
        // The first two keys name the old site by its partner and its own code; the third is the
        // target partner that receives it.
        return m_importer->copySite(keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_PKOD")),
                                    keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_KOD")),
                                    keyOf(ZQueryPartner, QStringLiteral("partner_kod")));
    });
    RefreshTargetSites();
}

// Copies the current old employee to the current target site and then reopens the employee list
// alone, so the chosen target partner and site stay selected.
void TFormAdmin_Convert_Dolgozo::SpeedButton1Click()
{
    if (!ready() || !TableZELVODolgozo.isActive() || TableZELVODolgozo.isEmpty())
        return;
    runCopy([&] {
        // The first three keys belong to the old side: employee, partner, site. The last two name
        // the target partner and site, both read from the site query so that they belong to the
        // same row. They are all plain integers, so the compiler would not notice a swapped order.
        const auto outcome = m_importer->copyEmployee(keyOf(TableZELVODolgozo, QStringLiteral("DOLGOZO_KOD")),
                                                      keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_PKOD")),
                                                      keyOf(TableZELVOTelephely, QStringLiteral("PTELEP_KOD")),
                                                      keyOf(ZQueryTelephely, QStringLiteral("telephely_pkod")),
                                                      keyOf(ZQueryTelephely, QStringLiteral("telephely_kod")));
        if (outcome == LegacyImporter::Outcome::Exists)
            ui::Dialogs::message(QStringLiteral("A Dolgozó már létezik! A másolás nem hajtható végre!"));
        return outcome;
    });
    RefreshTargetEmployees();
}

} // namespace administration
