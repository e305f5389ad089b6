/*
 * Edits workplace surveys: a row of kockazat_felmero with its scrolling data page, its 9 by 6 risk
 * matrix and three attached lists (chemicals, protective equipment, psychosocial factors). Bound
 * controls work on the row directly, while the matrix lives in the cell labels and passes through
 * the tabla column: LoadMatrix reads it and StoreMatrix writes it just before a post. The lists
 * follow the current survey through m_shownKey, which ShowCurrentSurvey compares with surveyKey
 * before reopenLists reruns the queries. List changes are written at once by their own statements,
 * outside the survey's post.
 */
#include "risk/kockazat_zelvo.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/rowcopy.h"
#include "platform/db/connection.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "risk/kockazat_zelvo_data.h"
#include "risk/vegyi_minta.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace risk {

namespace {

const QString Table = QStringLiteral("kockazat_felmero");
const QString Key = QStringLiteral("kockazat_felmero_kod");
// The colours are kept as TColor numbers; ui::fromTColor converts them where they are painted.
constexpr int CellColor = 9555184;
constexpr int CellHoverColor = 6861042;
constexpr int HeadingColor = 4036593;
constexpr int SubHeadingColor = 7852283;
const QString AddHint = QStringLiteral("Ártalom felvétele az adott munkakörhöz");
const QString RemoveHint = QStringLiteral("Ártalom törlése az adott munkakörből");

// Gives "nincs" followed by one entry for each hour up to and including `last`: hours(12) has 13
// entries, from "nincs" to "12 óra". With 0 the list is just "nincs".
QStringList hours(int last)
{
    QStringList out{QStringLiteral("nincs")};
    for (int h = 1; h <= last; ++h)
        out << QStringLiteral("%1 óra").arg(h);
    return out;
}

// Label and control pairs in two columns of a section.
class SectionGrid {
public:
    // The grid has four columns, label, control, label, control; the stretch goes to columns 1 and
    // 3 so that the controls take the spare width and the labels stay narrow. The box becomes the
    // layout's owner.
    explicit SectionGrid(QWidget* box) : m_grid(new QGridLayout(box)) { m_grid->setColumnStretch(1, 1); m_grid->setColumnStretch(3, 1); }
    // m_col counts the pairs already on the line, and the line is broken only when a third pair
    // arrives. Starting on an empty line, the first two calls fill grid columns 0-1 and 2-3, and
    // the third moves to the next row. A half-filled line is therefore left open for whatever
    // comes next.
    void add(const QString& label, QWidget* w)
    {
        if (m_col == 2)
            newLine();
        auto* l = new QLabel(label, w->parentWidget());
        l->setBuddy(w);
        m_grid->addWidget(l, m_row, m_col * 2);
        m_grid->addWidget(w, m_row, m_col * 2 + 1);
        ++m_col;
    }
    // Takes a whole line for one control. A half-filled line is closed first, since the control
    // would otherwise overlap the pair already there; afterwards the position is at the start of a
    // fresh line.
    void wide(QWidget* w)
    {
        if (m_col != 0)
            newLine();
        m_grid->addWidget(w, m_row, 0, 1, 4);
        newLine();
    }
    // The same whole line with a label in column 0 and the control across the remaining three
    // columns, so that the label lines up with those of the pairs.
    void wide(const QString& label, QWidget* w)
    {
        if (m_col != 0)
            newLine();
        m_grid->addWidget(new QLabel(label, w->parentWidget()), m_row, 0);
        m_grid->addWidget(w, m_row, 1, 1, 3);
        newLine();
    }
    // For rows of several widgets. The layout passed in may be without a parent; adding it here
    // hands it over to the grid.
    void wideLayout(QLayout* l)
    {
        if (m_col != 0)
            newLine();
        m_grid->addLayout(l, m_row, 0, 1, 4);
        newLine();
    }
    void newLine() { ++m_row; m_col = 0; }

private:
    // Owned by the box, not by this helper. The helper holds just this pointer and a position, so
    // it can live on the stack or be returned by value, and the layout remains when it is gone.
    QGridLayout* m_grid;
    int m_row = 0, m_col = 0;
};

} // namespace

// --- the matrix cell ----------------------------------------------------------

TMatrixCell::TMatrixCell(int position, QWidget* parent) : QLabel(parent), m_position(position)
{
    // Positions count from 1, so the 54 cells are named Panel31 to Panel84.
    setObjectName(QStringLiteral("Panel%1").arg(30 + position));
    setAlignment(Qt::AlignCenter);
    // Without this the label would not fill itself with the palette's Window colour, and
    // paintState would have no visible effect.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setMinimumSize(40, 26);
    paintState();
}

void TMatrixCell::paintState()
{
    // Works on a copy of the palette and sets it back, because a widget takes notice of a changed
    // colour only through setPalette.
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::fromTColor(m_hovered ? CellHoverColor : CellColor));
    setPalette(p);
}

void TMatrixCell::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // Entering a cell also reports it as the current one. leaveEvent just drops the highlight and
    // reports nothing, so the form still knows the last cell while the pointer is on the popup
    // menu.
    m_hovered = true;
    paintState();
    if (onEnter)
        onEnter(this);
}

void TMatrixCell::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_hovered = false;
    paintState();
}

void TMatrixCell::mousePressEvent(QMouseEvent* event)
{
    // The cell is reported again before the menu is asked for, because the menu's choice acts on
    // the reported cell and a press need not follow a fresh enter event. The position is passed in
    // global coordinates, as QMenu::popup expects. A right press ends here; other buttons go on to
    // QLabel.
    if (event->button() == Qt::RightButton) {
        if (onEnter)
            onEnter(this);
        if (onRightClick)
            onRightClick(this, event->globalPosition().toPoint());
        return;
    }
    QLabel::mousePressEvent(event);
}

// --- texts --------------------------------------------------------------------

const QStringList& TFormKockazat_Zelvo::RowCaptions()
{
    // The order is that of the matrix rows: caption r belongs to cells r * 6 + 1 to r * 6 + 6, so
    // "Munkaklíma" (r = 2) heads positions 13 to 18. Moving a caption would give stored values a
    // different meaning. The list is built at the first call and the reference stays valid
    // afterwards.
    static const QStringList rows = {
        QStringLiteral("Munkakörnyezet"),  QStringLiteral("Pszichológiai"), QStringLiteral("Munkaklíma"),
        QStringLiteral("Vegyi expozíció"), QStringLiteral("Bológiai expozíció"), QStringLiteral("Por expozíció"),
        QStringLiteral("Zaj expozíció"),   QStringLiteral("Vibráció, rezgés"), QStringLiteral("Sugárzás")};
    return rows;
}

const QStringList& TFormKockazat_Zelvo::PrintedRowCaptions()
{
    // Has to keep the same nine rows in the same order as RowCaptions; only the wording differs.
    static const QStringList rows = {
        QStringLiteral("Munkavégzés, munkakörnye- zet"), QStringLiteral("Pszichológiai"), QStringLiteral("Munkaklíma"),
        QStringLiteral("Vegyi expozíció"), QStringLiteral("Biológiai expozíció"), QStringLiteral("Por expozíció"),
        QStringLiteral("Zaj expozíció"),   QStringLiteral("Vibráció, rezgés"), QStringLiteral("Sugárzás")};
    return rows;
}

const QStringList& TFormKockazat_Zelvo::ColumnCaptions()
{
    // One caption for each of the six matrix columns, from left to right. The matrix page has its
    // own copy with line breaks, so a change of wording or order has to be made in both places.
    static const QStringList columns = {
        QStringLiteral("Figyelmeztető esemény (pl. fokozott expozíció)"), QStringLiteral("Jelentéktelen sérülések"),
        QStringLiteral("Könnyű munkabaleset (8 napon túl gyógyuló)"),
        QStringLiteral("Súlyos, nem életveszélyes munkabaleset, foglalkozási megbetegedés"),
        QStringLiteral("Halálos kimenetelű munkabaleset, foglalkozási megbetegedés"),
        QStringLiteral("Tömeges halálos mérgezés, halálos baleset")};
    return columns;
}

const QStringList& TFormKockazat_Zelvo::ValueTexts()
{
    // Entry i describes the value i + 1. The popup menu and the legend show these texts, but a
    // cell holds just the digit, so the order here must follow the values.
    static const QStringList values = {QStringLiteral("1 - Lehetetlen"), QStringLiteral("2 - Nem valószínű, de lehetséges"),
                                       QStringLiteral("3 - Lehetséges"), QStringLiteral("4 - Elkerülhetetlen (időnként)")};
    return values;
}

// --- the form -----------------------------------------------------------------

TFormKockazat_Zelvo::TFormKockazat_Zelvo(core::App& app, QWidget* parent)
    : TFormSablon05(app, parent),
      ZQueryKockazat_Felmero(&dm().ZConnection),
      ZQueryVegyi(&dm().ZConnection),
      ZQueryEve(&dm().ZConnection),
      ZQueryPszicho(&dm().ZConnection),
      ZQueryEveAlap(&dm().ZConnection),
      ZQueryPszichoAlap(&dm().ZConnection),
      ZQueryPartner(&dm().ZConnection),
      ZQueryDuplicate(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormKockazat_Zelvo"));
    setWindowTitle(QStringLiteral("Foglalkozás-egészségügyi felmérés"));
    ClientFillsForm = true;
    PrintLayouts = 9;
    setMinimumSize(1000, 700);

    ZQueryKockazat_Felmero.setObjectName(QStringLiteral("ZQueryKockazat_Felmero"));
    ZQueryKockazat_Felmero.setSql(QStringLiteral("select * \nfrom kockazat_felmero\n"
                                                 "where (kockazat_felmero_pkod=:pkod) and (kockazat_felmero_tkod=:tkod)\n"
                                                 "order by technologia"));
    ZQueryKockazat_Felmero.updateTable = Table;
    ZQueryKockazat_Felmero.keyField = Key;
    // The three child lists differ only in table and first sort column, and the rest follows from
    // the naming pattern. For "kockazat_felmerovegyi" the filter is
    // kockazat_felmerovegyi_tkod=:tkod and the key kockazat_felmerovegyi_kod. The key is also the
    // second sort column, which keeps rows with equal names or codes in a fixed order across
    // reopenings.
    auto child = [](db::Query& q, const char* name, const char* table, const char* order) {
        q.setObjectName(QLatin1String(name));
        const QString t = QLatin1String(table);
        q.setSql(QStringLiteral("select * \nfrom %1\nwhere %1_tkod=:tkod\norder by %2, %1_kod").arg(t, QLatin1String(order)));
        q.updateTable = t;
        q.keyField = t + QStringLiteral("_kod");
        q.readOnly = true;   // the lists change through their own statements
    };
    child(ZQueryVegyi, "ZQueryVegyi", "kockazat_felmerovegyi", "nev");
    child(ZQueryEve, "ZQueryEve", "kockazat_felmeroeve", "szuloszov");
    child(ZQueryPszicho, "ZQueryPszicho", "kockazat_felmeropszicho", "szuloszov");
    ZQueryEveAlap.setObjectName(QStringLiteral("ZQueryEveAlap"));
    ZQueryEveAlap.setSql(QStringLiteral("select * \nfrom fixdata_egyenivedelem\norder by szuloszov"));
    ZQueryEveAlap.readOnly = true;
    ZQueryPszichoAlap.setObjectName(QStringLiteral("ZQueryPszichoAlap"));
    ZQueryPszichoAlap.setSql(QStringLiteral("select * \nfrom fixdata_pszichoalap\norder by szuloszov"));
    ZQueryPszichoAlap.readOnly = true;
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    ZQueryPartner.setSql(QStringLiteral("select partner_kod, nev, isz, telepules, cim \nfrom partner\nwhere partner_kod=:pkod"));
    ZQueryPartner.readOnly = true;
    // Unlike the survey list this one has no filter, so a survey of another partner or site can be
    // chosen as the source of a copy. CopySurvey opens it when needed and closes it again.
    ZQueryDuplicate.setObjectName(QStringLiteral("ZQueryDuplicate"));
    ZQueryDuplicate.setSql(QStringLiteral("select kockazat_felmero_kod, technologia \nfrom kockazat_felmero\norder by technologia"));
    ZQueryDuplicate.readOnly = true;

    DBSelectDataDuplicate.DialogCaption = QStringLiteral("Foglalkozásegészségügyi vizsgálat kiválasztása másolásra");
    DBSelectDataDuplicate.ListSource = &DataSourceDuplicate;
    DBSelectDataDuplicate.ListField = QStringLiteral("technologia");
    DBSelectDataDuplicate.KeyField = QStringLiteral("kockazat_felmero_kod");
    DBSelectDataDuplicate.FindOptions = core::TDBSelectData::PartialKey;

    DBGrid->addColumn(QStringLiteral("technologia"), QStringLiteral("Technológia neve"), 520);
    DBGrid->addColumn(QStringLiteral("datum_kelt"), QStringLiteral("Dátum"), 110);
    // The header comes before SetUpList because that call is handed DBEdit17, which is created
    // here. The tabs appear in the order they are added: survey data, matrix, then the written
    // evaluation.
    buildHeader(PanelAlap);
    buildSurveyPage();
    buildMatrixPage();
    TabSheetSzoveges = makePanel(nullptr, "TabSheetSzoveges");
    {
        auto* v = new QVBoxLayout(TabSheetSzoveges);
        DBMemoErtekeles = ui::bound<ui::DbMemo>(TabSheetSzoveges, QStringLiteral("DBMemoErtekeles"), &DataSourceKockazat_Felmero,
                                                QStringLiteral("ertekeles"));
        v->addWidget(DBMemoErtekeles);
    }
    PageControl->addTab(TabSheetSzoveges, QStringLiteral("Szöveges értékelés"));
    // Another page with an empty list goes back to the list.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back to page 0 raises this signal once more, but with index 0, which fails the
        // first test, so the handler does not loop.
        if (index != 0 && surveyListEmpty())
            PageControl->setCurrentIndex(0);
    });
    core::FirstPageOnGridEdit(DBGrid, PageControl);

    core::RecordList::Config list;
    list.query = &ZQueryKockazat_Felmero;
    list.source = &DataSourceKockazat_Felmero;
    list.searchField = QStringLiteral("technologia");
    list.findAsTyped = true;
    list.defaultEmployee = false;
    list.fields = {{QStringLiteral("kockazat_felmero_pkod"), QString(), true, false},
                   {QStringLiteral("kockazat_felmero_tkod"), QString(), true, false},
                   {QStringLiteral("technologia"), QStringLiteral("Technológia neve")},
                   {QStringLiteral("datum_kelt"), QStringLiteral("Dátum")}};
    SetUpList(list, DBEdit17);
    List.insertDefaults = [this] {
        // Without a user row the evaluator's name is simply left for the user to fill in.
        if (db::DataSet* user = List.UserRow())
            ZQueryKockazat_Felmero.fieldByName(QStringLiteral("nev")).setValue(user->fieldByName(QStringLiteral("alairas_nev")).value());
        // One character for each of the 9 x 6 = 54 cells, so a new survey starts with 1
        // throughout. It has to be set before ShowCurrentSurvey below, which reads the column back
        // into the cells.
        ZQueryKockazat_Felmero.fieldByName(QStringLiteral("tabla")).setValue(QString(54, QLatin1Char('1')));
        PageControl->setCurrentIndex(0);
        ShowCurrentSurvey();   // the matrix of the new row, empty lists
    };
    // The cells are copied into the row at the last moment before it is stored; until then a value
    // chosen from the menu exists only as the cell's text.
    List.beforePost = [this] { StoreMatrix(); };
    // The cells hold the matrix outside the row: a cancel shows the stored one again.
    List.afterCancel = [this] { LoadMatrix(); };
    List.afterPost = [this](bool) { resetCurrentSurvey(); };
    List.preview = [this] { PreviewReport(); };
    List.afterOpen = [this] { ShowCurrentSurvey(); };
    // While a row is being edited the handler stays out of the way: ShowCurrentSurvey reloads the
    // cells from the tabla column and would overwrite matrix values that have not been stored yet.
    connect(&DataSourceKockazat_Felmero, &db::DataSource::scrolled, this, [this] {
        if (!ZQueryKockazat_Felmero.isEditing())
            core::Guarded([this] { ShowCurrentSurvey(); });
    });
    // Back in browse state (a cancelled insert, a post) the lists follow the current survey.
    connect(&DataSourceKockazat_Felmero, &db::DataSource::stateChanged, this, [this](db::State state) {
        // During an insert the lists were opened for no survey, so after the return to browsing
        // the key usually differs from the one shown. If it is the same, the lists already match
        // and no query is run.
        if (state != db::State::Browse || surveyKey() == m_shownKey)
            return;
        core::Guarded([this] {
            // Must be updated before reopenLists, which takes its parameter from this field.
            m_shownKey = surveyKey();
            reopenLists();
        });
    });
    // The refresh button also reopens the lists of the survey it returns to.
    connect(SpeedButton_Refresh, &QToolButton::clicked, this, [this] { core::Guarded([this] { ShowCurrentSurvey(true); }); });
    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { PageControl->setCurrentIndex(0); });
    // The survey delete takes its lists with it.
    disconnect(SpeedButtonDelete, &QToolButton::clicked, &List, nullptr);
    // The list's own handler for this button was disconnected just before, so a click runs
    // DeleteRow alone and the question is asked once.
    connect(SpeedButtonDelete, &QToolButton::clicked, this, [this] { core::Guarded([this] { DeleteRow(); }); });
    // The handler already on the grid is kept and called for keys other than Delete. Delete is
    // reported as handled and does not reach it, so the key takes the same path as the button.
    // This has to come after the calls that set up the grid, or their handler would be missing
    // from the chain.
    const auto gridKeys = DBGrid->onKeyPress;
    DBGrid->onKeyPress = [this, gridKeys](QKeyEvent* e) {
        if (e->key() == Qt::Key_Delete) {
            core::Guarded([this] { DeleteRow(); });
            return true;
        }
        return gridKeys ? gridKeys(e) : false;
    };
}

TFormKockazat_Zelvo::~TFormKockazat_Zelvo()
{
    // The grids show queries that are members of this form. Members are destroyed before the
    // QWidget base deletes the child widgets, so grids left to the base would outlive their data
    // sources. Deleting them here reverses that order, and Qt takes each one out of its parent, so
    // none is deleted twice.
    for (ui::DbGrid* g : {DBGridVegyi, DBGridEve, DBGridEvealap, DBGridPszicho, DBGridPszichoAlap})
        delete g;
}

void TFormKockazat_Zelvo::buildHeader(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    // Bound to the partner query, not to the survey: it shows the partner chosen in FormShow and
    // stays the same while the user moves through the surveys.
    DBTextPartner = ui::bound<ui::DbText>(page, QStringLiteral("DBTextPartner"), &DataSourcePartner, QStringLiteral("nev"));
    DBTextPartner->setFrameShape(QFrame::Panel);
    DBTextPartner->setFrameShadow(QFrame::Sunken);
    DBEdit17 = ui::bound<ui::DbEdit>(page, QStringLiteral("DBEdit17"), &DataSourceKockazat_Felmero, QStringLiteral("technologia"));
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(page, QStringLiteral("DBDateEditKelt"), &DataSourceKockazat_Felmero,
                                               QStringLiteral("datum_kelt"));
    DBDateEditKelt->setMinimumWidth(120);
    // This column is the one that insertDefaults fills with the user's signature name; it can be
    // overwritten here. Like the supplier's edit it needs no member, since the page owns it.
    auto* evaluator = ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditNev"), &DataSourceKockazat_Felmero, QStringLiteral("nev"));
    auto* supplier = ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditAdatszolgaltato"), &DataSourceKockazat_Felmero,
                                           QStringLiteral("adatszolgaltato"));
    SpeedButton17 = makeButton(page, "SpeedButton17", QStringLiteral("Vizsgálat másolása"),
                               QStringLiteral("Egy már létező vizsgálat másolása"));
    grid->addWidget(new QLabel(QStringLiteral("Partner:"), page), 0, 0);
    grid->addWidget(DBTextPartner, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Technológia neve:"), page), 1, 0);
    grid->addWidget(DBEdit17, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kelt:"), page), 1, 2);
    grid->addWidget(DBDateEditKelt, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Értékelést végezte:"), page), 2, 0);
    grid->addWidget(evaluator, 2, 1);
    grid->addWidget(SpeedButton17, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Adatokat szolgáltatta:"), page), 3, 0);
    grid->addWidget(supplier, 3, 1);
    grid->setColumnStretch(1, 1);
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { core::Guarded([this] { CopySurvey(); }); });
}

void TFormKockazat_Zelvo::buildSurveyPage()
{
    // The page has a fixed strip of jump buttons on top and one long scrolling panel below it. The
    // lambdas that follow build the controls and bind them to the survey query, naming them after
    // their columns; the blocks after them fill the sections one by one.
    TabSheetFelmero = makePanel(nullptr, "TabSheetFelmero");
    auto* outer = new QVBoxLayout(TabSheetFelmero);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(1);
    outer->addLayout(strip);
    ScrollBoxData = new QScrollArea(TabSheetFelmero);
    ScrollBoxData->setObjectName(QStringLiteral("ScrollBoxData"));
    ScrollBoxData->setWidgetResizable(true);
    outer->addWidget(ScrollBoxData, 1);
    auto* data = new QWidget;
    data->setObjectName(QStringLiteral("PanelData"));
    auto* column = new QVBoxLayout(data);
    ScrollBoxData->setWidget(data);

    // Every helper below that binds a control uses this source, so whatever is typed on the page
    // goes into the survey row and is stored or dropped with it.
    db::DataSource* src = &DataSourceKockazat_Felmero;
    // The object name is derived from the column, for example "DBEdit_tev_nev". The lambdas
    // capture locals by reference, which is sound because they are called only while this method
    // runs.
    auto edit = [&](QWidget* p, const char* field) {
        return ui::bound<ui::DbEdit>(p, QStringLiteral("DBEdit_") + QLatin1String(field), src, QLatin1String(field));
    };
    auto number = [&](QWidget* p, const char* field) {
        auto* e = edit(p, field);
        // Accepts whole numbers from 0 to 999999. The edit is the validator's parent and deletes
        // it.
        e->setValidator(new QIntValidator(0, 999999, e));
        e->setMaximumWidth(70);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto percent = [&](QWidget* p, const char* field) {
        auto* e = edit(p, field);
        e->setMaximumWidth(40);
        return e;
    };
    // The items are suggestions: the box is editable, so a text that is not in the list can be
    // entered as well.
    auto combo = [&](QWidget* p, const char* field, const QStringList& items) {
        auto* c = ui::bound<ui::DbComboBox>(p, QStringLiteral("DBComboBox_") + QLatin1String(field), src, QLatin1String(field));
        c->setEditable(true);
        c->addItems(items);
        return c;
    };
    auto check = [&](QWidget* p, const char* field, const QString& caption) {
        auto* c = new ui::DbCheckBox(caption, p);
        c->setObjectName(QStringLiteral("DBCheckBox_") + QLatin1String(field));
        c->setDataSource(src);
        c->setDataField(QLatin1String(field));
        return c;
    };
    // Sections appear on the page in the order of these calls, whatever index they get in
    // `sections`.
    auto section = [&](const QString& title) {
        auto* box = new QGroupBox(title, data);
        column->addWidget(box);
        return box;
    };
    // A headcount table: one line per row label, the fields given per line.
    auto headcounts = [&](QWidget* p, const QStringList& columns, const QVector<std::pair<QString, QStringList>>& rows) {
        // The column captions take row 0 and the row captions column 0, so field c of line r sits
        // at (r + 1, c + 1). The layout has no parent yet; the caller passes it to wideLayout,
        // which attaches it.
        auto* g = new QGridLayout;
        for (int c = 0; c < columns.size(); ++c)
            g->addWidget(new QLabel(columns[c], p), 0, c + 1, Qt::AlignCenter);
        for (int r = 0; r < rows.size(); ++r) {
            g->addWidget(new QLabel(rows[r].first, p), r + 1, 0);
            for (int c = 0; c < rows[r].second.size(); ++c)
                g->addWidget(number(p, rows[r].second[c].toLatin1().constData()), r + 1, c + 1);
        }
        // The spare width goes to an empty column after the last field: with three captions that
        // is column 4. The number boxes thus stay together on the left.
        g->setColumnStretch(columns.size() + 1, 1);
        return g;
    };
    const QStringList nff = {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú")};
    // Builds the six column names from the prefix. With "veg_" the indirect line gets veg_kno,
    // veg_kferfi and veg_kfiatal, and the direct line veg_klno, veg_klferfi and veg_klfiatal. A
    // table using this helper has to follow that pattern.
    auto exposed = [&](QWidget* p, const QString& prefix) {
        return headcounts(p, nff, {{QStringLiteral("Közvetve:"), {prefix + "kno", prefix + "kferfi", prefix + "kfiatal"}},
                                   {QStringLiteral("Közvetlenül:"), {prefix + "klno", prefix + "klferfi", prefix + "klfiatal"}}});
    };
    const QStringList measured = {QStringLiteral("igen"), QStringLiteral("nem"), QStringLiteral("nem szükséges")};
    const QStringList fourHours = {QStringLiteral("nincs"), QStringLiteral("1 óra"), QStringLiteral("2 óra"), QStringLiteral("3 óra"),
                                   QStringLiteral("4 óra")};
    const QStringList facilities = {QStringLiteral("van"), QStringLiteral("nincs"), QStringLiteral("nem szükséges"),
                                    QStringLiteral("megfelelő"), QStringLiteral("nem megfelelő")};
    const QStringList shifts = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // Indexed in the order of the jump buttons, not in the order of building: psychology has index
    // 2 but is built last and stands at the bottom of the page. Each index has to match its entry
    // in `captions` at the end of this method, or a button would scroll to the wrong section.
    QWidget* sections[11] = {};

    // Activity.
    {
        QGroupBox* b = section(QStringLiteral("Tevékenység"));
        sections[0] = b;
        SectionGrid g(b);
        g.wide(QStringLiteral("Tevékenység meghatározása:"), edit(b, "tev_nev"));
        g.wideLayout(headcounts(b, nff, {{QStringLiteral("Fizikai munkakör:"), {"tev_fno", "tev_fferfi", "tev_ffiatal"}},
                                         {QStringLiteral("Szellemi munkakör:"), {"tev_sno", "tev_sferfi", "tev_sfiatal"}}}));
        g.add(QStringLiteral("Kézmosási lehetőség:"), combo(b, "tev_kezmosas", {QStringLiteral("hideg-meleg vizes"), QStringLiteral("hideg vizes"),
                                                                          QStringLiteral("tartályos"), QStringLiteral("nincs")}));
        g.add(QStringLiteral("Öltöző:"), combo(b, "tev_oltozo", {QStringLiteral("biztosítva"), QStringLiteral("szekrényes"), QStringLiteral("vállfás"),
                                                             QStringLiteral("férfi-női külön"), QStringLiteral("nincs"), QStringLiteral("nem szükséges")}));
        g.add(QStringLiteral("Fűtés:"), combo(b, "tev_futes", {QStringLiteral("központi radiátoros"), QStringLiteral("konvektoros"),
                                                           QStringLiteral("hősugárzó"), QStringLiteral("padlófűtés"), QStringLiteral("légbefúvásos"),
                                                           QStringLiteral("teljes klímatizált"), QStringLiteral("gáz infra"), QStringLiteral("egyéb")}));
        g.add(QStringLiteral("Mesterséges világítás:"), combo(b, "tev_vilagitas", {QStringLiteral("megfelelő"), QStringLiteral("nincs"),
                                                                              QStringLiteral("nem szükséges")}));
        g.add(QStringLiteral("Világításmérés:"), combo(b, "tev_vmeres", facilities));
        g.add(QStringLiteral("Mesterséges szellőzés:"), combo(b, "tev_mszellozes", facilities));
        g.add(QStringLiteral("Természetes szellőzés:"), combo(b, "tev_tszellozes", facilities));
        g.add(QStringLiteral("Munkaidő:"), edit(b, "tev_munkaido"));
        g.add(QStringLiteral("Műszakok száma:"), combo(b, "tev_muszak", shifts));
        auto* machines = ui::bound<ui::DbMemo>(b, QStringLiteral("DBMemoGepek"), src, QStringLiteral("tev_gepek"));
        // Three lines of the memo's own font; a longer text scrolls inside it.
        machines->setFixedHeight(ui::textLinesHeight(machines, 3));
        g.wide(QStringLiteral("Használt gépek:"), machines);
    }
    // Working environment.
    {
        QGroupBox* b = section(QStringLiteral("Munkavégzés, munkakörnyezet"));
        sections[1] = b;
        SectionGrid g(b);
        auto* pcts = new QHBoxLayout;
        // These labels are plain char literals holding accented letters, hence the conversion from
        // UTF-8 in the loop.
        const std::pair<const char*, const char*> parts[] = {{"Álló %:", "mk_allo"}, {"Járó %:", "mk_jaro"}, {"Térdelő %:", "mk_terdelo"},
                                                             {"Ülő %:", "mk_ulo"}, {"Egyéb %:", "mk_egyeb"}};
        for (const auto& [label, field] : parts) {
            pcts->addWidget(new QLabel(QString::fromUtf8(label), b));
            pcts->addWidget(percent(b, field));
        }
        pcts->addStretch();
        g.wideLayout(pcts);
        g.add(QString(), check(b, "mk_kenyszertest", QStringLiteral("Kényszertesthelyzet")));
        g.add(QString(), check(b, "mk_ismetlodo", QStringLiteral("Egyoldalú, ismétlődő mozgás")));
        g.add(QString(), check(b, "mk_pszicho", QStringLiteral("Pszichés terhelés")));
        g.add(QString(), check(b, "mk_infterh", QStringLiteral("Fokozott információs terhelés")));
        g.add(QStringLiteral("Kényszertesthelyzet naponta:"), combo(b, "mk_idotartam", {QStringLiteral("Nincs"), QStringLiteral("1 óra"),
                                                                                    QStringLiteral("2 óra"), QStringLiteral("3 óra"),
                                                                                    QStringLiteral("4 óra")}));
        // The duration box is the fifth pair and stands alone on its line. Closing the line here
        // means that `wide` finds an empty one and adds no further break, so no gap appears.
        g.newLine();
        g.wide(QStringLiteral("Munkakörnyezet jellemzése:"),
               combo(b, "mk_jellemzes", {QStringLiteral("száraz munkakörnyezet"), QStringLiteral("magas páratartalom, nedves, nyirkos munkakörnyezet"),
                                         QStringLiteral("normál páratartalmú munkakörnyezet"), QStringLiteral("lokális hideghatással járó munka"),
                                         QStringLiteral("vízben, folyadékban végzett munka")}));
    }
    // Climate.
    {
        QGroupBox* b = section(QStringLiteral("Munkaklíma"));
        // The climate section is built third but belongs to the fourth button, because index 2 is
        // kept for psychology.
        sections[3] = b;
        SectionGrid g(b);
        g.add(QStringLiteral("Munkaklíma:"), combo(b, "kli_munkakli", {QStringLiteral("normál hőmérsékletű"), QStringLiteral("közömbös"),
                                                                   QStringLiteral("időjárástól függő"), QStringLiteral("időjárástól függő szabadtéri"),
                                                                   QStringLiteral("hideg"), QStringLiteral("meleg"), QStringLiteral("különösen meleg"),
                                                                   QStringLiteral("klimatizált")}));
        g.add(QString(), check(b, "kli_meres", QStringLiteral("Klímaméréssel rendelkeznek")));
        g.add(QStringLiteral("Effektív hőmérséklet (°C):"), edit(b, "kli_effektiv"));
        g.add(QStringLiteral("Korrigált effektív hőm. (°C):"), edit(b, "kli_korrigalt"));
        g.add(QStringLiteral("Külső hőmérséklet (°C):"), edit(b, "kli_kulso"));
        g.add(QStringLiteral("Napi klímaterhelés:"), combo(b, "kli_napi", fourHours));
    }
    // Chemical exposure.
    {
        QGroupBox* b = section(QStringLiteral("Vegyi expozíció"));
        sections[4] = b;
        SectionGrid g(b);
        g.add(QStringLiteral("Vegyi expozíció:"), combo(b, "veg_expozicio", {QStringLiteral("nincs"), QStringLiteral("előfordulhat"), QStringLiteral("van")}));
        g.add(QString(), check(b, "veg_jelentes", QStringLiteral("Veszélyes anyag/tevékenység bejelentés megtörtént")));
        g.wideLayout(exposed(b, QStringLiteral("veg_")));
        g.wide(QStringLiteral("Tárolás:"),
               combo(b, "veg_raktar",
                     {QStringLiteral("zárt, fűtött raktár, eredeti csomagolás, polcon"), QStringLiteral("zárt, fűtött raktár,  eredeti csomagolás, raklapon"),
                      QStringLiteral("zárt, fűtött raktár, ömlesztve"), QStringLiteral("zárt, fűtetlen raktár, eredeti csomagolás, polcon"),
                      QStringLiteral("zárt, fűtetlen raktár, eredeti csomagolás, raklapon"), QStringLiteral("zárt, fűtetlen raktár, ömlesztve"),
                      QStringLiteral("fedett raktár, eredeti csomagolás, polcon"), QStringLiteral("fedett raktár,  eredeti csomagolás, raklapon"),
                      QStringLiteral("fedett raktár, ömlesztve"), QStringLiteral("szabadtér eredeti csomagolás"),
                      QStringLiteral("szabadtér eredeti csomagolás, raklapon"), QStringLiteral("szabadtér eredeti csomagolás, ömlesztve")}));
        g.add(QStringLiteral("Telephelyi szállítás:"), combo(b, "veg_szallitas", {QStringLiteral("kézi anyagmozgatás"), QStringLiteral("saját jármű"),
                                                                               QStringLiteral("gyártó, saját járművel"),
                                                                               QStringLiteral("forgalmazó, saját járművel")}));
        g.add(QStringLiteral("Légtérmérés:"), combo(b, "veg_legter", measured));
        g.add(QStringLiteral("Expozíciós munkaidő:"), combo(b, "veg_munkaido", fourHours));
        // Storage closed its own line, so transport and air measurement share the next one and the
        // working time stands alone on a third. That line is ended before the block of factors.
        g.newLine();
        // The chemical factors, three to a line.
        auto* factors = new QGroupBox(QStringLiteral("Kockázati tényezők"), b);
        auto* fg = new QGridLayout(factors);
        // Two parallel lists: name i and caption i describe the same check box, and the column is
        // "veg_k_" plus the name.
        const QStringList& names = survey::ChemicalFactorFields();
        const QStringList& captions = survey::ChemicalFactorCaptions();
        // Filled row by row: i = 0, 1, 2 go to row 0, and the last, i = 28, goes to row 9, column
        // 1. That is why the lines added by hand start at row 10. Both lists must hold at least 29
        // entries, and a 31st factor would run into row 10.
        for (int i = 0; i < 29; ++i)
            fg->addWidget(check(factors, ("veg_k_" + names[i]).toLatin1().constData(), captions[i]), i / 3, i % 3);
        fg->addWidget(check(factors, "veg_k_egyeb", QStringLiteral("Egyéb")), 10, 0);
        fg->addWidget(edit(factors, "veg_egyeb"), 10, 1, 1, 2);
        fg->addWidget(new QLabel(QStringLiteral("Növényvédőszerek:"), factors), 11, 0);
        fg->addWidget(edit(factors, "veg_novenyv"), 11, 1, 1, 2);
        g.wide(factors);
        DBGridVegyi = new ui::DbGrid(b);
        DBGridVegyi->setObjectName(QStringLiteral("DBGridVegyi"));
        DBGridVegyi->addColumn(QStringLiteral("nev"), QStringLiteral("Vegyianyag neve"), 300);
        DBGridVegyi->addColumn(QStringLiteral("veszely"), QStringLiteral("Veszély jel"), 160);
        DBGridVegyi->addColumn(QStringLiteral("r_mondat"), QStringLiteral("H-mondat"), 200);
        DBGridVegyi->addColumn(QStringLiteral("s_mondat"), QStringLiteral("P-mondat"), 200);
        // The grid shows the child query, which is read-only; rows are added and removed through
        // the two buttons below and reappear when the list is reopened.
        DBGridVegyi->setDataSource(&DataSourceVegyi);
        DBGridVegyi->setMinimumHeight(140);
        g.wide(DBGridVegyi);
        auto* buttons = new QHBoxLayout;
        ButtonVegyiUj = makeButton(b, "ButtonVegyiUj", QStringLiteral("Új anyag felvétele"));
        ButtonVegyiTorles = makeButton(b, "ButtonVegyiTorles", QStringLiteral("Anyagok törlése"));
        buttons->addWidget(ButtonVegyiUj);
        buttons->addWidget(ButtonVegyiTorles);
        buttons->addStretch();
        g.wideLayout(buttons);
        connect(ButtonVegyiUj, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddChemical(); }); });
        connect(ButtonVegyiTorles, &QToolButton::clicked, this, [this] { core::Guarded([this] { RemoveChemical(); }); });
    }
    // Biological exposure.
    {
        QGroupBox* b = section(QStringLiteral("Biológiai expozíció"));
        sections[5] = b;
        SectionGrid g(b);
        // The kind of agent is kept twice in this section, as one typed or chosen text in
        // bio_tipus and as four separate check boxes further down. Nothing on this page links the
        // two.
        g.add(QString(), check(b, "bio_expozicio", QStringLiteral("Biológiai expozíció")));
        g.add(QStringLiteral("Biológiai tényezők:"), combo(b, "bio_lehetoseg", {QStringLiteral("előfordulnak"), QStringLiteral("lehetnek")}));
        g.add(QStringLiteral("Típus:"), combo(b, "bio_tipus", {QStringLiteral("vírusok"), QStringLiteral("baktériumok"), QStringLiteral("gombák"),
                                                           QStringLiteral("paraziták")}));
        g.add(QStringLiteral("Expozíciós munkaidő:"), combo(b, "bio_munkaido", hours(12)));
        g.add(QStringLiteral("Műszakok száma:"), combo(b, "bio_muszak", shifts));
        auto* kinds = new QHBoxLayout;
        kinds->addWidget(check(b, "bio_virus", QStringLiteral("Vírusok")));
        kinds->addWidget(check(b, "bio_bakterium", QStringLiteral("Baktériumok")));
        kinds->addWidget(check(b, "bio_gomba", QStringLiteral("Gombák")));
        kinds->addWidget(check(b, "bio_parazita", QStringLiteral("Paraziták")));
        kinds->addStretch();
        g.wideLayout(kinds);
        g.wideLayout(exposed(b, QStringLiteral("bio_")));
    }
    // Dust, noise and vibration.
    auto exposure = [&](int index, const QString& title, const QString& prefix) {
        QGroupBox* b = section(title);
        sections[index] = b;
        SectionGrid g(b);
        g.add(QString(), check(b, (prefix + "expozicio").toLatin1().constData(), title));
        g.add(QStringLiteral("Mért eredmény:"), combo(b, (prefix + "mert").toLatin1().constData(), measured));
        g.add(QStringLiteral("Expozíciós munkaidő:"), combo(b, (prefix + "munkaido").toLatin1().constData(), fourHours));
        return std::make_pair(b, std::move(g));
    };
    {
        auto [b, g] = exposure(6, QStringLiteral("Por expozíció"), QStringLiteral("por_"));
        g.wideLayout(exposed(b, QStringLiteral("por_")));
        // The last box is paired with a free text that takes the rest of the line, hence its
        // stretch of 1.
        auto* f = new QHBoxLayout;
        f->addWidget(check(b, "por_azbeszt", QStringLiteral("Azbeszt")));
        f->addWidget(check(b, "por_ugyapot", QStringLiteral("Üveggyapot")));
        f->addWidget(check(b, "por_tudofibr", QStringLiteral("Tüdőfibrózist okozó porok")));
        f->addWidget(check(b, "por_egyeb", QStringLiteral("Egyéb:")));
        f->addWidget(edit(b, "por_k_egyeb"), 1);
        g.wideLayout(f);
    }
    {
        auto [b, g] = exposure(7, QStringLiteral("Zaj expozíció"), QStringLiteral("zaj_"));
        g.wideLayout(exposed(b, QStringLiteral("zaj_")));
    }
    {
        auto [b, g] = exposure(8, QStringLiteral("Vibráció, rezgés"), QStringLiteral("vib_"));
        // The shared part left three pairs, so its second line is half full and this box lands
        // beside the working time. In the dust and noise sections that half stays empty, because a
        // whole-line layout follows there.
        g.add(QStringLiteral("Vibráció fajtája:"), combo(b, "vib_fajta", {QStringLiteral("kéz, kar"), QStringLiteral("egésztest")}));
        g.wideLayout(exposed(b, QStringLiteral("vib_")));
    }
    // Radiation.
    {
        QGroupBox* b = section(QStringLiteral("Sugárzás"));
        sections[9] = b;
        SectionGrid g(b);
        g.add(QString(), check(b, "sug_expozicio", QStringLiteral("Sugárzás okozta ártalom")));
        g.add(QStringLiteral("Mért eredmény:"), combo(b, "sug_mert", measured));
        g.add(QStringLiteral("Expozíciós munkaidő:"), combo(b, "sug_munkaido", {QStringLiteral("nincs"), QStringLiteral("nem jellemző"),
                                                                             QStringLiteral("1 óra"), QStringLiteral("2 óra"),
                                                                             QStringLiteral("3 óra"), QStringLiteral("4 óra")}));
        auto* kinds = new QHBoxLayout;
        kinds->addWidget(check(b, "sug_ir", QStringLiteral("Infravörös")));
        kinds->addWidget(check(b, "sug_uv", QStringLiteral("Ultraibolya")));
        kinds->addWidget(check(b, "sug_xray", QStringLiteral("Röntgen")));
        kinds->addWidget(check(b, "sug_elektromos", QStringLiteral("Elektromágneses")));
        kinds->addStretch();
        g.wideLayout(kinds);
        g.wide(new QLabel(QStringLiteral("Sugárzásnak kitett dolgozói létszám:"), b));
        // Two tables of the same shape, told apart by the prefix: sug_e_ for those exposed to
        // radiation and sug_k_ for combined exposure. The first thus starts with sug_e_kno and the
        // second with sug_k_kno.
        g.wideLayout(exposed(b, QStringLiteral("sug_e_")));
        g.wide(new QLabel(QStringLiteral("Kombinált expozíciónak kitett dolgozói létszám:"), b));
        g.wideLayout(exposed(b, QStringLiteral("sug_k_")));
    }
    // A catalogue and the survey's list side by side, with the add and remove buttons between.
    auto pairOfGrids = [&](QGroupBox* b, ui::DbGrid*& catalogue, const char* catalogueName, ui::DbGrid*& list, const char* listName,
                           QToolButton*& add, const char* addName, QToolButton*& remove, const char* removeName) {
        // The grids and buttons are handed back through references to the form's pointers, so
        // those members can be used only after this call. That is why the columns and key handlers
        // are set up after wideLayout in both sections.
        auto* row = new QHBoxLayout;
        catalogue = new ui::DbGrid(b);
        catalogue->setObjectName(QLatin1String(catalogueName));
        list = new ui::DbGrid(b);
        list->setObjectName(QLatin1String(listName));
        for (ui::DbGrid* g : {catalogue, list})
            g->setMinimumHeight(220);
        add = makeButton(b, addName, QStringLiteral("►"), AddHint);
        remove = makeButton(b, removeName, QStringLiteral("◄"), RemoveHint);
        auto* mid = new QVBoxLayout;
        mid->addStretch();
        mid->addWidget(add);
        mid->addWidget(remove);
        mid->addStretch();
        // Equal stretch gives both grids the same share of the width; the button column keeps its
        // natural size, and the stretches inside it centre the two buttons vertically.
        row->addWidget(catalogue, 1);
        row->addLayout(mid);
        row->addWidget(list, 1);
        return row;
    };
    {
        QGroupBox* b = section(QStringLiteral("Egyéni védőeszközök"));
        sections[10] = b;
        SectionGrid g(b);
        g.wideLayout(pairOfGrids(b, DBGridEvealap, "DBGridEvealap", DBGridEve, "DBGridEve", ButtonEveAdd, "ButtonEveAdd", ButtonEveRemove,
                                 "ButtonEveRemove"));
        DBGridEvealap->addColumn(QStringLiteral("nev"), QStringLiteral("Egyéni védőeszközök"), 300);
        DBGridEvealap->addColumn(QStringLiteral("szabvany"), QStringLiteral("Szabvány"), 110);
        DBGridEvealap->setDataSource(&DataSourceEveAlap);
        DBGridEve->addColumn(QStringLiteral("nev"), QStringLiteral("A technológiában használt egyéni védőeszközök"), 300);
        DBGridEve->addColumn(QStringLiteral("szabvany"), QStringLiteral("Szabvány"), 110);
        DBGridEve->setDataSource(&DataSourceEve);
        // Both grids get the same rule, and each lambda captures its own grid by value, because
        // the loop variable is gone when a cell is painted. Here szulo is read as a yes or no,
        // unlike in the psychology section.
        for (ui::DbGrid* grid : {DBGridEvealap, DBGridEve})
            grid->setCellColor([grid](int row, const QString&) -> std::optional<QColor> {
                if (!grid->valueAt(row, QStringLiteral("szulo")).toBool())
                    return std::nullopt;
                if (grid->hasFocus() && grid->currentIndex().row() == row)
                    return std::nullopt;
                return ui::fromTColor(HeadingColor);
            });
        // Enter in the catalogue does the same as the add button. Returning true tells the grid
        // that the key has been dealt with; other keys go on as usual.
        DBGridEvealap->onKeyPress = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
                return false;
            core::Guarded([this] { AddEquipment(); });
            return true;
        };
        // Delete in the survey's own list removes the row from the survey. The handler is not on
        // the catalogue grid, whose rows belong to all surveys.
        DBGridEve->onKeyPress = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Delete)
                return false;
            core::Guarded([this] { RemoveEquipment(); });
            return true;
        };
        connect(ButtonEveAdd, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddEquipment(); }); });
        connect(ButtonEveRemove, &QToolButton::clicked, this, [this] { core::Guarded([this] { RemoveEquipment(); }); });
    }
    {
        QGroupBox* b = section(QStringLiteral("Pszichológiai kockázat"));
        sections[2] = b;
        SectionGrid g(b);
        g.wide(check(b, "psz_pszicho", QStringLiteral("Előfordul-e pszichoszociális kockázat a vizsgált területen?")));
        const QStringList nffi = {QStringLiteral("Nő"), QStringLiteral("Férfi"), QStringLiteral("Fiatalkorú"), QStringLiteral("Időskorú")};
        g.wideLayout(headcounts(b, nffi, {{QStringLiteral("Közvetve:"), {"psz_kno", "psz_kferfi", "psz_kfiatal", "psz_kidos"}},
                                          {QStringLiteral("Közvetlenül:"), {"psz_klno", "psz_klferfi", "psz_klfiatal", "psz_klidos"}}}));
        g.wideLayout(pairOfGrids(b, DBGridPszichoAlap, "DBGridPszichoAlap", DBGridPszicho, "DBGridPszicho", ButtonPszichoAdd,
                                 "ButtonPszichoAdd", ButtonPszichoRemove, "ButtonPszichoRemove"));
        DBGridPszichoAlap->addColumn(QStringLiteral("nev"), QStringLiteral("Pszichoszociális kockázati tényezők"), 400);
        DBGridPszichoAlap->setDataSource(&DataSourcePszichoAlap);
        DBGridPszicho->addColumn(QStringLiteral("nev"), QStringLiteral("A munkakör pszichoszociális kockázatai"), 400);
        DBGridPszicho->setDataSource(&DataSourcePszicho);
        for (ui::DbGrid* grid : {DBGridPszichoAlap, DBGridPszicho})
            grid->setCellColor([grid](int row, const QString&) -> std::optional<QColor> {
                // Here szulo has three cases, compared as text: "1" marks a main heading and "2" a
                // subheading, each with its own colour, and other values are ordinary rows. The
                // row the user is on in the focused grid is left uncoloured.
                const QString kind = grid->valueAt(row, QStringLiteral("szulo")).toString();
                if (kind != QLatin1String("1") && kind != QLatin1String("2"))
                    return std::nullopt;
                if (grid->hasFocus() && grid->currentIndex().row() == row)
                    return std::nullopt;
                return ui::fromTColor(kind == QLatin1String("1") ? HeadingColor : SubHeadingColor);
            });
        DBGridPszichoAlap->onKeyPress = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
                return false;
            core::Guarded([this] { AddFactor(); });
            return true;
        };
        connect(ButtonPszichoAdd, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddFactor(); }); });
        connect(ButtonPszichoRemove, &QToolButton::clicked, this, [this] { core::Guarded([this] { RemoveFactor(); }); });
    }
    // Takes up spare height below the last section, so that the boxes are not pulled apart in a
    // tall window.
    column->addStretch();

    // One caption for each entry of `sections`, in the same order.
    const QStringList captions = {QStringLiteral("Tevékenység"), QStringLiteral("Munkakörnyezet"), QStringLiteral("Pszichológiai"),
                                  QStringLiteral("Klíma"), QStringLiteral("Vegyi expozicíó"), QStringLiteral("Biológiai expozicíó"),
                                  QStringLiteral("Por expozicíó"), QStringLiteral("Zaj expozicíó"), QStringLiteral("Vibráció expozicíó"),
                                  QStringLiteral("Sugárzás"), QStringLiteral("Egyéni védőeszk.")};
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (int i = 0; i < 11; ++i) {
        // Created without a name because the name is numbered from 1: SpeedButtonScroll1 belongs
        // to section 0.
        auto* button = makeButton(TabSheetFelmero, "", captions[i]);
        button->setObjectName(QStringLiteral("SpeedButtonScroll%1").arg(i + 1));
        button->setFont(small);
        strip->addWidget(button);
        // The two lists grow together, so button i and section i belong to each other; the click
        // handler keeps its own copy of i.
        ScrollButtons << button;
        Sections << sections[i];
        connect(button, &QToolButton::clicked, this, [this, i] { ScrollToSection(i); });
    }
    strip->addStretch();
    PageControl->addTab(TabSheetFelmero, QStringLiteral("Felmérő adatok"));
}

void TFormKockazat_Zelvo::buildMatrixPage()
{
    TabSheetErtekelo = makePanel(nullptr, "TabSheetErtekelo");
    auto* v = new QVBoxLayout(TabSheetErtekelo);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    v->addLayout(grid);
    // The texts of ColumnCaptions with line breaks that keep the columns narrow. The headings
    // occupy row 0 and the row captions column 0, so the cell of row r and column c is placed at
    // (r + 1, c + 1).
    const QStringList columns = {QStringLiteral("Figyelmeztető\nesemény (pl.\nfokozott expozíció)"),
                                 QStringLiteral("Jelentéktelen\nsérülések"),
                                 QStringLiteral("Könnyű\nmunkabaleset\n(8 napon túl\ngyógyuló)"),
                                 QStringLiteral("Súlyos, nem\néletveszélyes\nmunkabaleset,\nfoglalkozási\nmegbetegedés"),
                                 QStringLiteral("Halálos\nkimenetelű\nmunkabaleset,\nfoglalkozási\nmegbetegedés"),
                                 QStringLiteral("Tömeges halálos\nmérgezés, halálos\nbaleset")};
    for (int c = 0; c < 6; ++c) {
        auto* l = new QLabel(columns[c], TabSheetErtekelo);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, c + 1);
    }
    // One menu serves all the cells. It does not know where it was opened; ChooseValue finds the
    // target in CurrentCell.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The value is captured by copy, so each entry passes on its own number: the entry "3 -
    // Lehetséges" calls ChooseValue(3).
    for (int value = 1; value <= 4; ++value) {
        QAction* a = PopupMenu1->addAction(ValueTexts()[value - 1]);
        connect(a, &QAction::triggered, this, [this, value] { core::Guarded([this, value] { ChooseValue(value); }); });
    }
    for (int r = 0; r < 9; ++r) {
        auto* caption = new QLabel(RowCaptions()[r], TabSheetErtekelo);
        grid->addWidget(caption, r + 1, 0);
        for (int c = 0; c < 6; ++c) {
            // Positions run along the rows from 1 to 54: row 2, column 3 gives 2 * 6 + 3 + 1 = 16.
            // Cells are appended in the same order, so position p is Cells[p - 1]. LoadMatrix and
            // StoreMatrix rely on this, because the stored text has no other mark of which value
            // belongs where.
            auto* cell = new TMatrixCell(r * 6 + c + 1, TabSheetErtekelo);
            cell->onEnter = [this](TMatrixCell* cell) { CurrentCell = cell; };
            // popup returns at once and does not wait for a choice, so the value arrives later
            // through the action's signal. CurrentCell has to hold the right cell until then.
            cell->onRightClick = [this](TMatrixCell*, const QPoint& at) { PopupMenu1->popup(at); };
            grid->addWidget(cell, r + 1, c + 1);
            Cells << cell;
        }
    }
    PanelJelmagyarazat = new QGroupBox(QStringLiteral("Jelmagyarázat"), TabSheetErtekelo);
    PanelJelmagyarazat->setObjectName(QStringLiteral("PanelJelmagyarazat"));
    PanelJelmagyarazat->setToolTip(QStringLiteral("Az egyes értékek megváltoztatásahoz kattintson jobb egérgombbal, "
                                                  "majd válassza ki a  megfelelő kockázati értéket!"));
    auto* legend = new QVBoxLayout(PanelJelmagyarazat);
    for (const QString& text : ValueTexts())
        legend->addWidget(new QLabel(text, PanelJelmagyarazat));
    auto* below = new QHBoxLayout;
    below->addWidget(PanelJelmagyarazat);
    below->addStretch();
    v->addLayout(below);
    v->addStretch();
    PageControl->addTab(TabSheetErtekelo, QStringLiteral("Értékelő lap"));
}

// --- show and close ---------------------------------------------------------------

void TFormKockazat_Zelvo::FormShow()
{
    // The remembered survey is dropped before the base class opens the list, so that the form does
    // not start from what an earlier showing left behind.
    resetCurrentSurvey();
    TFormSablon05::FormShow();   // opens the list on its first row (and its lists)
    // Closed before its parameter is set, so that the open below runs the query for the partner of
    // the user's row as it is now.
    ZQueryPartner.close();
    if (db::DataSet* user = List.UserRow())
        ZQueryPartner.setParam(QStringLiteral("pkod"), user->fieldByName(QStringLiteral("partner_kod")).value());
    ZQueryPartner.open();
    // Closed and opened again so that catalogue rows changed since the last showing are read
    // afresh.
    for (db::Query* q : {&ZQueryEveAlap, &ZQueryPszichoAlap}) {
        q->close();
        q->open();
    }
    for (ui::DbGrid* g : {DBGridVegyi, DBGridEve, DBGridEvealap, DBGridPszicho, DBGridPszichoAlap})
        colorGrid(g);
    PageControl->setCurrentIndex(0);
    ScrollBoxData->verticalScrollBar()->setValue(0);
    // Forced, because opening the list above may already have marked the first survey as shown;
    // the lists are then read once more with the form fully set up.
    ShowCurrentSurvey(true);
}

void TFormKockazat_Zelvo::FormClose()
{
    for (db::Query* q : {&ZQueryVegyi, &ZQueryEve, &ZQueryPszicho, &ZQueryEveAlap, &ZQueryPszichoAlap, &ZQueryPartner,
                         &ZQueryDuplicate})
        q->close();
    resetCurrentSurvey();
    TFormSablon05::FormClose();
}

bool TFormKockazat_Zelvo::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2)
        return true;   // posting is the post button's alone here
    return TFormSablon05::onKeyDown(event);
}

bool TFormKockazat_Zelvo::onKeyPress(QKeyEvent* event)
{
    // The base class goes first, since Esc may cancel an edit or close the form there. Its answer
    // is kept and returned unchanged; the page switch is just an addition.
    const bool handled = TFormSablon05::onKeyPress(event);
    // Esc brings the list's page back (unless it closed the form).
    if (event->key() == Qt::Key_Escape && isVisible())
        PageControl->setCurrentIndex(0);
    return handled;
}

void TFormKockazat_Zelvo::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 2670}});
}

// --- current survey ----------------------------------------------------------------

QVariant TFormKockazat_Zelvo::surveyKey() const
{
    // Gives the key of a stored survey, or an invalid QVariant when the list is closed or empty or
    // a new row has not been posted. Callers test isValid or, as reopenLists does, put 0 in its
    // place. The const reference picks the reading access to the query.
    const db::Query& q = ZQueryKockazat_Felmero;
    if (!q.isActive() || q.isEmpty() || q.state() == db::State::Insert)
        return QVariant();
    return q.fieldByName(Key).value();
}

bool TFormKockazat_Zelvo::surveyListEmpty() const
{
    // Tells whether there is a survey to work on. Unlike surveyKey it does not look at the state
    // of the row, which is why LoadMatrix checks for an insert separately.
    return !ZQueryKockazat_Felmero.isActive() || ZQueryKockazat_Felmero.isEmpty();
}

void TFormKockazat_Zelvo::ShowCurrentSurvey(bool force)
{
    if (!ZQueryKockazat_Felmero.isActive())
        return;
    // The cells are refreshed in every case, since they come from the row already in memory. The
    // three list queries are run only when the survey has changed, when the caller forces it, or
    // when the lists are closed. ZQueryVegyi answers for all three here, because reopenLists opens
    // them together.
    LoadMatrix();
    const QVariant key = surveyKey();
    if (!force && key == m_shownKey && ZQueryVegyi.isActive())
        return;
    m_shownKey = key;
    reopenLists();
}

void TFormKockazat_Zelvo::reopenLists()
{
    // A new survey (or none) has no rows: key 0 finds none.
    const QVariant key = m_shownKey.isValid() ? m_shownKey : QVariant(0);
    // A parameter takes effect when the query is run, so each list is closed, given the key and
    // opened again. The cursor's place in the list is lost by this; RemoveChemical puts it back
    // itself.
    for (db::Query* q : {&ZQueryVegyi, &ZQueryEve, &ZQueryPszicho}) {
        q->close();
        q->setParam(QStringLiteral("tkod"), key);
        q->open();
    }
}

void TFormKockazat_Zelvo::ScrollToSection(int index)
{
    // A wrong index or a missing section is ignored.
    if (index < 0 || index >= Sections.size() || !Sections[index])
        return;
    // The section is a direct child of the scrolled panel, so its y is already the distance from
    // the panel's top. The scroll bar limits the value to its range, so a section near the end may
    // come to rest below the top edge.
    ScrollBoxData->verticalScrollBar()->setValue(Sections[index]->y());
}

// --- the matrix ----------------------------------------------------------------

void TFormKockazat_Zelvo::LoadMatrix()
{
    if (surveyListEmpty() && ZQueryKockazat_Felmero.state() != db::State::Insert)
        return;   // no survey: the cells keep what they show
    // The stored text is split into one text for each cell, in the order of Cells. The list must
    // have at least 54 entries, because the loop reads that many without checking.
    const QStringList cells = survey::MatrixCells(ZQueryKockazat_Felmero.fieldByName(QStringLiteral("tabla")).asString());
    for (int k = 0; k < 54; ++k)
        Cells[k]->setText(cells[k]);
}

void TFormKockazat_Zelvo::StoreMatrix()
{
    // The reverse of LoadMatrix: the texts are collected in the order of Cells and joined into the
    // tabla column. It runs from beforePost, when the row is being edited and the column can be
    // set.
    QStringList cells;
    for (TMatrixCell* cell : std::as_const(Cells))
        cells << cell->text();
    ZQueryKockazat_Felmero.fieldByName(QStringLiteral("tabla")).setValue(survey::MatrixText(cells));
}

void TFormKockazat_Zelvo::ChooseValue(int value)
{
    // CurrentCell is null until the pointer has been over a cell. Without a survey there is no row
    // to put the value in.
    if (!CurrentCell || surveyListEmpty())
        return;
    CurrentCell->setText(QString::number(value));
    // Choosing a value counts as editing the survey, so the row is put into edit state if it is
    // not there yet. Only then can the user post, which stores the cells, or cancel, which reloads
    // them. A row that is already being edited or inserted is left as it is.
    if (!ZQueryKockazat_Felmero.isEditing())
        ZQueryKockazat_Felmero.edit();
}

// --- delete and copy --------------------------------------------------------------

void TFormKockazat_Zelvo::DeleteRow()
{
    // An unfinished edit is settled first; when EditGuard returns true neither the question nor
    // the delete follows.
    if (EditGuard())
        return;
    if (ui::Dialogs::messageBox(QStringLiteral("Végrehajtható a törlés?"), QStringLiteral("Figyelmeztetés a felhasználónak"),
                                ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    if (!surveyListEmpty()) {
        ui::WaitCursor wait;
        // A failed delete is reported but does not end the method: the list is read again either
        // way, so it shows what the database now holds. ShowCurrentSurvey then moves the matrix
        // and the lists to whichever survey has become current.
        try {
            survey::DeleteSurvey(dm().ZConnection, surveyKey());
        } catch (const db::Error& e) {
            ui::Dialogs::message(e.message());
        }
        List.RefreshList(false);
        ShowCurrentSurvey();
    }
    List.focusGrid();
}

void TFormKockazat_Zelvo::CopySurvey()
{
    if (EditGuard())
        return;
    // Reopened for each copy so that the choice includes surveys stored since the last time.
    ZQueryDuplicate.close();
    ZQueryDuplicate.open();
    if (ZQueryDuplicate.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincsen másolható jegyzőkönyv"));
        return;
    }
    if (!DBSelectDataDuplicate.Execute()) {
        ZQueryDuplicate.close();
        return;
    }
    // The chosen key has to be read before the query is closed, because its current row goes with
    // it.
    const QVariant source = ZQueryDuplicate.fieldByName(Key).value();
    ZQueryDuplicate.close();
    // The copy is filed under the partner and site of the user's row, not those of the source
    // survey. Without that row there is nowhere to put it, so nothing is copied.
    db::DataSet* user = List.UserRow();
    if (!user)
        return;
    QVariant newKey;
    {
        ui::WaitCursor wait;
        try {
            newKey = survey::CopySurvey(dm().ZConnection, source, user->fieldByName(QStringLiteral("partner_kod")).value(),
                                        user->fieldByName(QStringLiteral("telephely_kod")).value(), app().settings.LoginName);
        } catch (const std::exception& e) {
            // After a failure the form is left as it was: no refresh, and the cursor stays on the
            // same survey.
            core::ShowCopyFailure(e);
            return;
        }
    }
    // The list has to be read again before the search, because the open result does not contain
    // the new row yet. The copy then becomes the current survey, and its lists are opened.
    List.RefreshList(false);
    ZQueryKockazat_Felmero.locate(Key, newKey, db::LocateMode::Exact);
    ShowCurrentSurvey(true);
}

// --- the lists ----------------------------------------------------------------------

void TFormKockazat_Zelvo::AddChemical()
{
    if (surveyListEmpty() || EditGuard())
        return;
    // The key is taken before the picker opens, so the chemical goes to the survey that was
    // current when the button was pressed.
    const QVariant survey = surveyKey();
    auto* picker = app().forms().form<TFormVegyi_Minta>(QStringLiteral("TFormVegyi_Minta"));
    if (!picker || !survey.isValid())
        return;
    // Set just for this showing: the picker has to find the flag when it is shown, and it is
    // cleared afterwards so that an ordinary showing of the same form does not start as a picker.
    picker->PickerMode = true;
    picker->showModal();
    picker->PickerMode = false;
    // Two conditions for going on: the user confirmed a choice (result 0) and the choice has a key
    // other than 0.
    if (picker->SelectResult != 0 || picker->SelectedKod == 0)
        return;
    bool added = false;
    try {
        // The result tells whether a row was added; if not, the list on screen is still right and
        // is not read again.
        added = survey::AddChemical(dm().ZConnection, survey, picker->SelectedKod);
    } catch (const db::Error&) {
        // Nothing was added; the list shows as it stands.
    }
    if (added)
        reopenLists();
}

void TFormKockazat_Zelvo::RemoveChemical()
{
    if (!ZQueryVegyi.isActive() || ZQueryVegyi.isEmpty() || ZQueryVegyi.isEditing())
        return;
    dm().ZConnection.exec(QStringLiteral("delete from kockazat_felmerovegyi where kockazat_felmerovegyi_kod = $1"),
                          {ZQueryVegyi.fieldByName(QStringLiteral("kockazat_felmerovegyi_kod")).value()});
    // Read after the delete but before the reopening, while the query still holds the old rows, so
    // it is the place of the removed chemical. With five rows, removing the second leaves the
    // cursor on 2, now the next chemical; removing the fifth gives min(5, 4) = 4, the new last
    // row.
    const int at = ZQueryVegyi.recNo();
    reopenLists();
    if (!ZQueryVegyi.isEmpty())
        ZQueryVegyi.setRecNo(qMin(at, ZQueryVegyi.recordCount()));
}

void TFormKockazat_Zelvo::AddEquipment()
{
    if (EditGuard() || surveyListEmpty() || !ZQueryEveAlap.isActive() || ZQueryEveAlap.isEmpty())
        return;
    // The equipment is passed by its values (code, name, standard and heading mark), not by its
    // catalogue key. The list is reopened only if the call reports a change.
    const db::Query& c = ZQueryEveAlap;
    if (survey::AddEquipment(dm().ZConnection, surveyKey(), c.fieldByName(QStringLiteral("szuloszov")).asString(),
                             c.fieldByName(QStringLiteral("nev")).asString(), c.fieldByName(QStringLiteral("szabvany")).asString(),
                             c.fieldByName(QStringLiteral("szulo")).asBool()))
        reopenLists();
}

void TFormKockazat_Zelvo::RemoveEquipment()
{
    // Does nothing while the survey is being edited or when there is no row to remove. The checks
    // come before the key of the current list row is read.
    if (surveyListEmpty() || ZQueryKockazat_Felmero.isEditing() || !ZQueryEve.isActive() || ZQueryEve.isEmpty())
        return;
    if (survey::RemoveEquipment(dm().ZConnection, surveyKey(), ZQueryEve.fieldByName(QStringLiteral("kockazat_felmeroeve_kod")).value()))
        reopenLists();
}

void TFormKockazat_Zelvo::AddFactor()
{
    if (EditGuard() || surveyListEmpty() || !ZQueryPszichoAlap.isActive() || ZQueryPszichoAlap.isEmpty())
        return;
    // Unlike equipment, a factor is passed by its catalogue key. The result is not consulted, so
    // the lists are reopened after each call.
    survey::AddFactor(dm().ZConnection, surveyKey(), ZQueryPszichoAlap.fieldByName(QStringLiteral("fixdata_pszichoalap_kod")).value());
    reopenLists();
}

void TFormKockazat_Zelvo::RemoveFactor()
{
    if (surveyListEmpty() || ZQueryKockazat_Felmero.isEditing() || !ZQueryPszicho.isActive() || ZQueryPszicho.isEmpty())
        return;
    // The key is that of the survey's list row, not of the catalogue factor, and the survey's key
    // goes with it. As with equipment, the lists are read again only after a reported change.
    if (survey::RemoveFactor(dm().ZConnection, surveyKey(),
                             ZQueryPszicho.fieldByName(QStringLiteral("kockazat_felmeropszicho_kod")).value()))
        reopenLists();
}

} // namespace risk
