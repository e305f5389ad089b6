/*
 * Pairs the fields of a Paradox file with the columns of one database table and hands the pairs to
 * a loader. The vectors m_dest, m_sour and m_pairs hold the working state; the three memory tables
 * are display copies, rebuilt by showDest, showSour and showPairs after a change. openFile fills
 * the source list and ComboBoxTableChange the destination list, in either order, and both mark
 * again the names that existing pairs use. The arrow buttons edit the pairs through the grids'
 * current rows. BitBtnFeltoltesClick needs a pair, a target and an open source before it runs
 * SingleTableLoader.
 */
#include "administration/admin_import.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "core/tablecatalogue.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace administration {

namespace {

const QString kWarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
// These names tie three places together: the fields added in onCreate, the grid columns and the
// grey colouring's lookup. A change here carries through, but a literal written elsewhere would
// not follow.
const QString kName = QStringLiteral("nev");
const QString kRequired = QStringLiteral("kotelezo");
const QString kPaired = QStringLiteral("parositott");
const QString kDest = QStringLiteral("cel");
const QString kSource = QStringLiteral("forras");

// Replaces a table's rows and puts the cursor back on a 1-based record number. The number is
// clamped to the new list: record 5 asked of 3 rows gives record 3, and 0 gives record 1.
void reopen(db::MemTable& t, std::vector<db::Row> rows, int current)
{
    t.close();
    // The size is taken before the rows are moved away, since the vector's content cannot be
    // relied on afterwards.
    const int count = int(rows.size());
    t.setOpenRows(std::move(rows));
    t.open();
    // An empty list skips the cursor move; std::clamp with a range of 1 to 0 would be undefined.
    if (count > 0)
        t.setRecNo(std::clamp(current, 1, count));
}

} // namespace

// Sets only the name and title; the widget pointers stay null until onCreate builds the controls.
TFormAdminImport::TFormAdminImport(core::App& app, QWidget* parent)
    : ui::Form(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("FormAdminImport"));
    setWindowTitle(QStringLiteral("Adminisztrátor - Adatok importálása (egyszerű táblák esetén)"));
    m_app.progress()->StepWindowProgress();
}

TFormAdminImport::~TFormAdminImport() = default;

void TFormAdminImport::onCreate()
{
    // Rows are pushed by position, so the order of these fields must match the initialiser lists
    // in showDest, showSour and showPairs. The width of 40 equals the cut made with left(40) when
    // the names are read.
    TableDest.addField(kName, db::FieldType::Text, 40);
    TableDest.addField(kRequired, db::FieldType::Bool);
    TableDest.addField(kPaired, db::FieldType::Bool);
    // The source list has no required column, so its paired flag is the second value here and the
    // third in TableDest. The colouring finds it by name and therefore works for both.
    TableSour.addField(kName, db::FieldType::Text, 40);
    TableSour.addField(kPaired, db::FieldType::Bool);
    TableField.addField(kDest, db::FieldType::Text, 40);
    TableField.addField(kSource, db::FieldType::Text, 40);
    TableField.addField(kRequired, db::FieldType::Bool);
    DataSourceDest.setDataSet(&TableDest);
    DataSourceSour.setDataSet(&TableSour);
    DataSourceField.setDataSet(&TableField);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    outer->addWidget(PanelClient);
    auto* main = new QVBoxLayout(PanelClient);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Importálandó fájl:"), PanelClient));
    PanelPath = new QLabel(PanelClient);
    PanelPath->setObjectName(QStringLiteral("PanelPath"));
    PanelPath->setFrameShape(QFrame::Panel);
    PanelPath->setFrameShadow(QFrame::Sunken);
    PanelPath->setMinimumHeight(22);
    pathRow->addWidget(PanelPath, 1);
    SpeedButtonOpen = ui::speedButton(PanelClient, QStringLiteral("SpeedButtonOpen"), QStringLiteral("..."),
                                      QStringLiteral("Adat import fájl"));
    pathRow->addWidget(SpeedButtonOpen);
    main->addLayout(pathRow);

    auto makeGrid = [this](const QString& name, db::DataSource* src) {
        auto* g = new ui::DbGrid(PanelClient);
        g->setObjectName(name);
        g->setDataSource(src);
        g->setMinimumHeight(150);
        return g;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Belső adatbázis tábla mezőinek nevei:"), PanelClient), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Külső adatbázis tábla mezőinek nevei:"), PanelClient), 0, 2);
    DBGridDest = makeGrid(QStringLiteral("DBGridDest"), &DataSourceDest);
    DBGridDest->addColumn(kName, QStringLiteral("Mező neve"), 260);
    DBGridSour = makeGrid(QStringLiteral("DBGridSour"), &DataSourceSour);
    DBGridSour->addColumn(kName, QStringLiteral("Mező neve"), 260);
    // Paired fields in grey, except the current row of the grid in use.
    auto grey = [](db::MemTable& t, ui::DbGrid* g) {
        // The returned function keeps a reference to the table and a pointer to the grid, so both
        // must outlive it; here they are a member and a child widget of the form. Grid rows count
        // from 0 and records from 1: row 0 is compared with record number 1.
        return [&t, g](int row, const QString&) -> std::optional<QColor> {
            if (!t.isActive() || row < 0 || row >= t.recordCount())
                return std::nullopt;
            if (g->hasFocus() && row + 1 == t.recNo())
                return std::nullopt;
            if (t.valueAt(row, t.fieldByName(kPaired).index()).toBool())
                return QColor(Qt::lightGray);
            return std::nullopt;
        };
    };
    DBGridDest->setCellColor(grey(TableDest, DBGridDest));
    DBGridSour->setCellColor(grey(TableSour, DBGridSour));
    auto* buttons = new QVBoxLayout;
    SpeedButtonDeleteAllField = ui::speedButton(PanelClient, QStringLiteral("SpeedButtonDeleteAllField"), QStringLiteral("<<"),
                                                QStringLiteral("Minden összerendelt mező törlése"));
    SpeedButtonDeleteField = ui::speedButton(PanelClient, QStringLiteral("SpeedButtonDeleteField"), QStringLiteral("<"),
                                             QStringLiteral("Összerendelt mezők törlés"));
    SpeedButtonAddField = ui::speedButton(PanelClient, QStringLiteral("SpeedButtonAddField"), QStringLiteral(">"),
                                          QStringLiteral("Mezők összerendelése"));
    buttons->addStretch();
    buttons->addWidget(SpeedButtonDeleteAllField);
    buttons->addWidget(SpeedButtonDeleteField);
    buttons->addWidget(SpeedButtonAddField);
    buttons->addStretch();
    grid->addWidget(DBGridDest, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(DBGridSour, 1, 2);
    ComboBoxTable = new QComboBox(PanelClient);
    ComboBoxTable->setObjectName(QStringLiteral("ComboBoxTable"));
    // The user may type a table name as well as pick one. With NoInsert the typed text is not
    // added to the list, so the items stay in step with m_targets.
    ComboBoxTable->setEditable(true);
    ComboBoxTable->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(ComboBoxTable, 2, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    main->addLayout(grid, 2);

    DBGridField = makeGrid(QStringLiteral("DBGridField"), &DataSourceField);
    DBGridField->addColumn(kDest, QStringLiteral("Belső mező"), 260);
    DBGridField->addColumn(kSource, QStringLiteral("Külső mező"), 260);
    DBGridField->setMinimumHeight(110);
    main->addWidget(DBGridField, 1);
    ProgressBar1 = new QProgressBar(PanelClient);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    main->addWidget(ProgressBar1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BitBtnKilepes = new QPushButton(QStringLiteral("Kilépés <Esc>"), PanelClient);
    BitBtnKilepes->setObjectName(QStringLiteral("BitBtnKilepes"));
    BitBtnFeltoltes = new QPushButton(QStringLiteral("Adatok feltöltése"), PanelClient);
    BitBtnFeltoltes->setObjectName(QStringLiteral("BitBtnFeltoltes"));
    bottom->addWidget(BitBtnKilepes);
    bottom->addWidget(BitBtnFeltoltes);
    main->addLayout(bottom);

    connect(SpeedButtonOpen, &QToolButton::clicked, this, &TFormAdminImport::SpeedButtonOpenClick);
    connect(SpeedButtonAddField, &QToolButton::clicked, this, &TFormAdminImport::SpeedButtonAddFieldClick);
    connect(SpeedButtonDeleteField, &QToolButton::clicked, this, &TFormAdminImport::SpeedButtonDeleteFieldClick);
    connect(SpeedButtonDeleteAllField, &QToolButton::clicked, this, &TFormAdminImport::SpeedButtonDeleteAllFieldClick);
    connect(BitBtnFeltoltes, &QPushButton::clicked, this, &TFormAdminImport::BitBtnFeltoltesClick);
    connect(BitBtnKilepes, &QPushButton::clicked, this, &QWidget::close);
    // For an editable box this signal comes with each edit of the text too, so the slot must cope
    // with half-typed names.
    connect(ComboBoxTable, &QComboBox::currentTextChanged, this, &TFormAdminImport::ComboBoxTableChange);
    resize(760, 640);
}

// Starts from a blank state at each show: lists, source and target are dropped first, then the
// catalogue and the list of targets are read anew from the connection.
void TFormAdminImport::onShow()
{
    m_source.reset();
    m_target.reset();
    m_dest.clear();
    m_sour.clear();
    m_pairs.clear();
    showDest();
    showSour();
    showPairs();
    m_catalogue = std::make_unique<core::TableCatalogue>(m_app.dm()->ZConnection);
    m_targets = singleImportTargets(m_app.dm()->ZConnection);
    // Adding the first item to an empty box selects it, which would run ComboBoxTableChange and
    // choose a table nobody picked. Signals stay blocked until the function ends, past the reset
    // to index -1 and empty text.
    const QSignalBlocker block(ComboBoxTable);
    ComboBoxTable->clear();
    for (const ImportTarget& t : m_targets)
        ComboBoxTable->addItem(t.queryName);
    ComboBoxTable->setCurrentIndex(-1);
    ComboBoxTable->setEditText(QString());
    ProgressBar1->setValue(0);
}

// Lets go of the Paradox table as the window closes; the lists are left for the next onShow to
// clear.
bool TFormAdminImport::onClose()
{
    m_source.reset();
    return true;
}

bool TFormAdminImport::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// Rebuilds the whole table from m_dest in the same order, so record n is m_dest[n - 1]. The add
// and delete handlers rely on that match to turn a cursor position into an index.
void TFormAdminImport::showDest(int current)
{
    std::vector<db::Row> rows;
    for (const Entry& e : m_dest)
        rows.push_back({e.name, e.required, e.paired});
    reopen(TableDest, std::move(rows), current);
}

void TFormAdminImport::showSour(int current)
{
    std::vector<db::Row> rows;
    for (const Entry& e : m_sour)
        rows.push_back({e.name, e.paired});
    reopen(TableSour, std::move(rows), current);
}

// The pairs go in by the order they were made, which lets SpeedButtonAddFieldClick find the newest
// one at the end.
void TFormAdminImport::showPairs(int current)
{
    std::vector<db::Row> rows;
    for (const FieldPair& p : m_pairs)
        rows.push_back({p.dest, p.source, p.required});
    reopen(TableField, std::move(rows), current);
}

void TFormAdminImport::SpeedButtonOpenClick()
{
    const QString path = ui::Dialogs::openFileName(QStringLiteral("Adat import fájl"), QDir::currentPath(),
                                                   QStringLiteral("Paradox|*.db"));
    // An empty path means the dialog was cancelled, and the file opened before stays in use.
    if (!path.isEmpty())
        openFile(path);
}

// Opens a file as the new source. The old one is released first, so after a failure m_source is
// null and BitBtnFeltoltesClick answers with the same warning instead of loading.
void TFormAdminImport::openFile(const QString& path)
{
    PanelPath->setText(QDir::toNativeSeparators(path));
    m_source.reset();
    std::unique_ptr<legacy::ParadoxTable> table;
    try {
        // The table is built in a local pointer and reaches m_source only once its constructor has
        // returned without throwing.
        table = std::make_unique<legacy::ParadoxTable>(path);
    } catch (const legacy::Error&) {
        ui::Dialogs::messageBox(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!"), kWarningCaption,
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        return;
    }
    m_source = std::move(table);
    m_sour.clear();
    for (const legacy::FieldDef& f : m_source->fields())
        m_sour.push_back({f.name.left(40), false, false});
    // The pairs stay; a source name the new file has is paired again.
    for (const FieldPair& p : m_pairs)
        markPaired(m_sour, p.source, true);
    showSour();
}

// Takes the table whose queryName equals the text, ignoring case. Text that matches no target,
// such as a name still being typed, changes nothing: m_target and the field list stay on the last
// match.
void TFormAdminImport::ComboBoxTableChange(const QString& text)
{
    const ImportTarget* chosen = nullptr;
    for (const ImportTarget& t : m_targets)
        if (t.queryName.compare(text, Qt::CaseInsensitive) == 0)
            chosen = &t;
    if (!chosen || !m_catalogue)
        return;
    // The box shows queryName, but the catalogue is asked by the target's table name; a table it
    // does not know leaves the earlier choice in place.
    const core::TableInfo* info = m_catalogue->table(chosen->table);
    if (!info)
        return;
    m_target = *info;   // a copy: the catalogue's entry may move as it reads others
    m_dest.clear();
    for (const DestinationField& f : destinationFields(m_app.dm()->ZConnection, *m_target))
        m_dest.push_back({f.name.left(40), f.required, false});
    // Pairs are kept across a change of table, so the fresh entries, all created as unpaired, get
    // their marks back from the pair list.
    for (const FieldPair& p : m_pairs)
        markPaired(m_dest, p.dest, true);
    showDest();
}

// Sets the flag on entries with this name, ignoring case. A name not in the list is simply passed
// over, which the callers need because pairs may outlast the file or table they were made with.
void TFormAdminImport::markPaired(QVector<Entry>& list, const QString& name, bool paired)
{
    for (Entry& e : list)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            e.paired = paired;
}

void TFormAdminImport::SpeedButtonAddFieldClick()
{
    // Records count from 1 and the vectors from 0, so record 3 is index 2. The range check below
    // also covers lists with no current record.
    const int d = TableDest.recNo() - 1, s = TableSour.recNo() - 1;
    if (d < 0 || s < 0 || d >= m_dest.size() || s >= m_sour.size())
        return;
    // Either side being paired already refuses the new pair, so one field cannot be joined twice
    // from these lists.
    if (m_dest[d].paired || m_sour[s].paired)
        return;
    m_pairs.push_back({m_dest[d].name, m_sour[s].name, m_dest[d].required});
    m_dest[d].paired = true;
    m_sour[s].paired = true;
    // Both cursors return to the rows just paired, and the pair grid moves to the new last entry.
    showDest(d + 1);
    showSour(s + 1);
    showPairs(m_pairs.size());
}

void TFormAdminImport::SpeedButtonDeleteFieldClick()
{
    const int p = TableField.recNo() - 1;
    if (p < 0 || p >= m_pairs.size())
        return;
    // The marks are cleared before removeAt, because the names are read from the pair itself;
    // after the removal index p would mean the next pair or none.
    markPaired(m_dest, m_pairs[p].dest, false);
    markPaired(m_sour, m_pairs[p].source, false);
    m_pairs.removeAt(p);
    showDest(TableDest.recNo());
    showSour(TableSour.recNo());
    // The same record number now shows the pair that followed. Deleting the 3rd of 5 lands on the
    // former 4th; deleting the 3rd of 3 is clamped to the 2nd.
    showPairs(p + 1);
}

// Empties both field lists along with the pairs, while m_source and m_target remain set. With no
// pairs left, BitBtnFeltoltesClick returns at its first check.
void TFormAdminImport::SpeedButtonDeleteAllFieldClick()
{
    m_dest.clear();
    m_sour.clear();
    m_pairs.clear();
    showDest();
    showSour();
    showPairs();
}

// Runs the load and reports the result. Without pairs or a target it returns silently; a missing
// source gets a warning.
void TFormAdminImport::BitBtnFeltoltesClick()
{
    if (m_pairs.isEmpty() || !m_target)
        return;
    if (!m_source) {
        ui::Dialogs::messageBox(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!"), kWarningCaption,
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        return;
    }
    // The loader's progress callback processes events, so clicks could arrive in the middle of a
    // load. Disabling the panel that holds the grids and buttons stops a second load or a change
    // of the pairs.
    PanelClient->setEnabled(false);
    const bool emptyFirst = ui::Dialogs::messageBox(QStringLiteral("Törölhető minden adat az importálást megelőzően a táblából?"),
                                                    QStringLiteral("Betöltés előtti törlés"), ui::Dialogs::Buttons::YesNo,
                                                    ui::Dialogs::Icon::Question)
                            == ui::Dialogs::Yes;
    ImportUser user;
    user.login = m_app.settings.LoginName;
    core::TDM& dm = *m_app.dm();
    // The group name is read only if the user's row was found, because the query would otherwise
    // stand on some other row; if not found it stays empty.
    if (core::LocateLoggedInUser(m_app))
        user.groupName = dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).value().toString();
    SingleTableLoader loader(dm.ZConnection, *m_target, user);
    loader.range = [this](int n) {
        // A range of 0 to 0 turns a QProgressBar into a busy indicator, so an empty source gets 0
        // to 1 instead.
        ProgressBar1->setRange(0, std::max(n, 1));
        ProgressBar1->setValue(0);
    };
    loader.position = [this](int n) {
        ProgressBar1->setValue(n);
        // The load runs on the window's own thread; without this the bar would not be repainted
        // until the end.
        QCoreApplication::processEvents();
    };
    // Success is kept apart from the text, so a failure with an empty message is still not
    // reported as a finished load.
    bool done = false;
    QString failure;
    try {
        loader.load(*m_source, m_pairs, emptyFirst);
        done = true;
    } catch (const SingleLoadError& e) {
        failure = e.message();
    }
    PanelClient->setEnabled(true);
    ProgressBar1->setValue(0);
    if (done)
        ui::Dialogs::messageBox(QStringLiteral("A betöltés elkészült!"), QStringLiteral("Betöltés kész"),
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Information);
    else
        ui::Dialogs::messageBox(failure, kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
}

} // namespace administration
