#include "basedata/dolgozok_lekerdezes.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/os/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace basedata {

namespace {

// pg_type oids of the integer columns.
constexpr unsigned Int2Oid = 21;
constexpr unsigned Int4Oid = 23;

// Grid columns wider than this are narrowed to it.
constexpr int MaxColumnWidth = 200;

// The printout's layout figures are screen pixels; the report measures in millimetres.
constexpr double MmPerPixel = 25.4 / 96.0;
constexpr double RowPixels = 17;

const QString SearchSection = QStringLiteral("Search");

// Key columns (integer and serial) stay out of the grid and the printout.
bool hiddenColumn(unsigned oid) { return oid == Int4Oid; }
// Small integer, integer: the printout aligns them to the right (titles) and centres them (values).
bool numericColumn(unsigned oid) { return oid == Int2Oid || oid == Int4Oid; }

// The result column a Srch value names ("nev", "dolgozo.nev" -> "nev"), "" for any other value.
QString searchColumn(const QString& srch)
{
    const QString s = srch.trimmed().toLower();
    return s == QLatin1String("nev") || s == QLatin1String("dolgozo.nev") ? QStringLiteral("nev") : QString();
}

// The readable title a query gives its name column (select nev as "Név"); the find searches it as "nev".
const QString NameTitle = QStringLiteral("Név");

} // namespace

// --- query files -------------------------------------------------------------------

SavedQuery SavedQuery::read(const QString& fileName)
{
    const os::IniFile ini(fileName);
    SavedQuery q;
    q.file = fileName;
    q.name = QFileInfo(fileName).completeBaseName();
    q.info = ini.readString(SearchSection, QStringLiteral("Info")).trimmed();
    q.sql = ini.readString(SearchSection, QStringLiteral("SQL"));
    q.srch = ini.readString(SearchSection, QStringLiteral("Srch"));
    q.goTo = ini.readString(SearchSection, QStringLiteral("Goto")).trimmed();
    return q;
}

QList<SavedQuery> ListSavedQueries(const QString& folder)
{
    QList<SavedQuery> out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.sql")}, QDir::Files | QDir::Readable,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        out << SavedQuery::read(f.absoluteFilePath());
    return out;
}

QString SavedQueryStatement(const QString& sql, const QDate& today)
{
    QString text = sql;
    return text.replace(QStringLiteral("NOW"), QLatin1Char('\'') + today.toString(Qt::ISODate) + QLatin1Char('\''));
}

void SavedQueryResult::doOpen()
{
    // A file without a statement (the SQL key missing) gets a word instead of the server's empty reply.
    if (sqlText().trimmed().isEmpty())
        throw db::Error(QStringLiteral("A lekérdezésfájlban nincs SQL utasítás."));
    db::Connection* c = connection();
    if (!c || !c->isOpen()) {
        db::Query::doOpen();   // says that there is no connection
        return;
    }
    c->startReadOnlyTransaction();
    try {
        db::Query::doOpen();
    } catch (...) {
        c->rollback();
        throw;
    }
    c->rollback();
}

// --- the form ----------------------------------------------------------------------

TFormDolgozok_Lekerdezes::TFormDolgozok_Lekerdezes(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryDolgozo(&app.dm()->ZConnection), m_switch(app)
{
    setObjectName(QStringLiteral("FormDolgozok_Lekerdezes"));
    setWindowTitle(QStringLiteral("Lekérdezések"));
    ZQueryDolgozo.setObjectName(QStringLiteral("ZQueryDolgozo"));
    ZQueryDolgozo.readOnly = true;
    PrintLayouts = 1;

    // The query list, its hint and its two commands above the result grid.
    QWidget* queries = makePanel(PanelClient, "PanelLekerdezes");
    auto* column = new QVBoxLayout(queries);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    ListBox1 = new QListWidget(queries);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumHeight(110);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(ListBox1);
    auto* row = new QHBoxLayout;
    PanelHint = makeLabel(queries, "PanelHint", QStringLiteral("Lekérdezés indítása az egér bal gombjának 2x kattintásával!"));
    PanelHint->setFrameShape(QFrame::Panel);
    PanelHint->setFrameShadow(QFrame::Sunken);
    SpeedButton1 = makeButton(queries, "SpeedButton1", QStringLiteral("Lekérdezés indítása"));
    SpeedButton2 = makeButton(queries, "SpeedButton2", QStringLiteral("Ugrás a kijelölt sor adataihoz"));
    row->addWidget(PanelHint, 1);
    row->addWidget(SpeedButton1);
    row->addWidget(SpeedButton2);
    column->addLayout(row);
    m_column->insertWidget(0, queries);

    // No editing, no row limit, no paging: the row count stays in sight.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButtonInsert), static_cast<QWidget*>(SpeedButtonPost),
                       static_cast<QWidget*>(SpeedButtonDelete), static_cast<QWidget*>(SpeedButton_Refresh),
                       static_cast<QWidget*>(SpeedButtonLimitOff), static_cast<QWidget*>(SpeedButtonLimitOn),
                       static_cast<QWidget*>(Panel_offset)})
        w->hide();
    SpeedButtonCancel->setText(QStringLiteral("Kilépés <Esc>"));
    Label_maxlines->clear();

    List.paging = {};
    List.buttons = {};
    List.buttons.print = SpeedButtonPrint;
    core::RecordList::Config config;
    config.query = &ZQueryDolgozo;
    config.source = &DataSourceDolgozo;
    config.editable = false;
    config.stamped = false;
    config.defaultEmployee = config.defaultEmployerAndSite = config.defaultBooleansFalse = false;
    config.defaultDatumKelt = false;
    SetUpList(config);

    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton2Click(); }); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { core::Guarded([this] { SpeedButton1Click(); }); });
    connect(&DataSourceDolgozo, &db::DataSource::activeChanged, this, [this] { updateJumpButton(); });
    updateJumpButton();
}

TFormDolgozok_Lekerdezes::~TFormDolgozok_Lekerdezes()
{
    DBGrid->setDataSource(nullptr);
}

void TFormDolgozok_Lekerdezes::FormShow()
{
    ApplyColors();
    // The row limit is switched off for the rest of the run: a result is always whole.
    app().settings.LimitOff = true;
    Label_maxlines->clear();
    fillList();
    app().SingleEmployeeMode = true;
    m_open = true;
    updateJumpButton();
    ListBox1->setFocus();
}

void TFormDolgozok_Lekerdezes::fillList()
{
    ListBox1->clear();
    for (const SavedQuery& q : ListSavedQueries(app().settings.ExePath + QStringLiteral("Search"))) {
        auto* item = new QListWidgetItem(q.itemText(), ListBox1);
        item->setData(Qt::UserRole, q.file);
    }
}

void TFormDolgozok_Lekerdezes::hideEvent(QHideEvent* event)
{
    // A window hidden without closing (by its owner) still gives the user his own employer back.
    TFormSablon02::hideEvent(event);
    if (m_open && !event->spontaneous())
        core::Guarded([this] { FormClose(); });
}

void TFormDolgozok_Lekerdezes::FormClose()
{
    m_open = false;
    const bool switched = m_switch.Switched();
    try {
        m_switch.Restore();
    } catch (const db::Error& e) {
        // The kept row puts the user right at the next login.
        ui::Dialogs::message(e.message());
    }
    if (switched) {
        showPanels(m_switch.OwnPartnerKod(), m_switch.OwnTelephelyKod());
    } else if (core::LocateLoggedInUser(app())) {
        const db::Query& user = dm().ZQueryUser;
        showPanels(user.fieldByName(QStringLiteral("partner_kod")).value(),
                   user.fieldByName(QStringLiteral("telephely_kod")).value());
    }
    TFormSablon02::FormClose();
    app().SingleEmployeeMode = false;
}

void TFormDolgozok_Lekerdezes::showPanels(const QVariant& partnerKod, const QVariant& telephelyKod)
{
    if (core::TFormFomenu* main = app().FormFomenu)
        main->showPartnerNames(partnerKod, telephelyKod);
}

void TFormDolgozok_Lekerdezes::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 43}});
}

// --- running a query ------------------------------------------------------------------

void TFormDolgozok_Lekerdezes::SpeedButton1Click()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    RunQuery(SavedQuery::read(item->data(Qt::UserRole).toString()));
}

void TFormDolgozok_Lekerdezes::RunQuery(const SavedQuery& query)
{
    m_last = query;
    List.config.searchField = searchColumn(query.srch);
    if (PanelFind)
        PanelFind->hide();
    ZQueryDolgozo.close();
    Label_maxlines->clear();
    ZQueryDolgozo.setSql(SavedQueryStatement(query.sql, QDate::currentDate()));
    {
        ui::WaitCursor wait;
        ZQueryDolgozo.open();
    }
    List.focusGrid();
}

void TFormDolgozok_Lekerdezes::AfterOpenList()
{
    // Field objects are kept across runs by name: each run decides afresh.
    bool changed = false;
    for (int i = 0; i < ZQueryDolgozo.fieldCount(); ++i) {
        db::Field& f = ZQueryDolgozo.field(i);
        const bool visible = !hiddenColumn(ZQueryDolgozo.columnTypeOid(i));
        changed = changed || f.visible() != visible;
        f.setVisible(visible);
    }
    if (changed)
        DBGrid->setDataSource(&DataSourceDolgozo);
    for (int c = 0; c < DBGrid->model()->columnCount(); ++c)
        if (DBGrid->columnWidth(c) > MaxColumnWidth)
            DBGrid->setColumnWidth(c, MaxColumnWidth);
    const QString search = searchColumn(m_last.srch);
    List.config.searchField = search == QLatin1String("nev") && !ZQueryDolgozo.findField(search)
                                      && ZQueryDolgozo.findField(NameTitle)
                                  ? NameTitle
                                  : search;
    Label_maxlines->setText(QString::number(ZQueryDolgozo.recordCount()));
    updateJumpButton();
}

void TFormDolgozok_Lekerdezes::EditFindChange()
{
    // A find in a column the result lacks, or any failure of it, is ignored.
    const QString column = List.config.searchField;
    if (column.isEmpty() || !ZQueryDolgozo.isActive() || !ZQueryDolgozo.findField(column))
        return;
    try {
        List.QuickFind();
    } catch (const std::exception&) {
    }
}

bool TFormDolgozok_Lekerdezes::onKeyDown(QKeyEvent* event)
{
    // Nothing is stored here: F2 has no work (and must not reopen the result outside its transaction).
    if (event->key() == Qt::Key_F2)
        return true;
    return TFormSablon02::onKeyDown(event);
}

bool TFormDolgozok_Lekerdezes::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    setModalResult(ui::mrCancel);
    return true;
}

// --- the jump ------------------------------------------------------------------------

QString TFormDolgozok_Lekerdezes::JumpTarget()
{
    if (!ZQueryDolgozo.isActive() || ZQueryDolgozo.isEmpty())
        return {};
    const bool employeeKey = ZQueryDolgozo.findField(QStringLiteral("dolgozo_kod")) != nullptr;
    QString target, action;
    if (employeeKey && m_last.goTo == QLatin1String("dolgozo")) {
        target = QStringLiteral("TFormDolgozok");
        action = QStringLiteral("ActionDolgozo");
    } else if (!employeeKey && m_last.goTo == QLatin1String("partner")) {
        target = QStringLiteral("TFormPartner");
        action = QStringLiteral("ActionPartner");
    } else {
        return {};
    }
    // The jump opens only what the user may open from the main window.
    const db::Query& user = dm().ZQueryUser;
    const core::RightRule* rule = core::RightOf(action);
    if (!core::LocateLoggedInUser(app()) || !rule || !core::RightAllows(user, *rule) || !app().forms().has(target))
        return {};
    return target;
}

void TFormDolgozok_Lekerdezes::updateJumpButton()
{
    SpeedButton2->setEnabled(!JumpTarget().isEmpty());
}

void TFormDolgozok_Lekerdezes::SpeedButton2Click()
{
    const QString target = JumpTarget();
    if (target == QLatin1String("TFormDolgozok")) {
        // A result without the employee's employer and site says so, and nothing changes.
        const QVariant kod = ZQueryDolgozo.fieldByName(QStringLiteral("dolgozo_kod")).value();
        const QVariant partnerKod = ZQueryDolgozo.fieldByName(QStringLiteral("dolgozo_pkod")).value();
        const QVariant telephelyKod = ZQueryDolgozo.fieldByName(QStringLiteral("dolgozo_tkod")).value();
        m_switch.SwitchTo(partnerKod, telephelyKod);
        showPanels(partnerKod, telephelyKod);
        app().SelectedDolgozoKod = kod.toLongLong();
        app().PatientMode = false;
        app().forms().open(target);
    } else if (target == QLatin1String("TFormPartner")) {
        SelectedPartnerKod = ZQueryDolgozo.fieldByName(QStringLiteral("partner_kod")).asInteger();
        app().forms().open(target);
    }
}

// --- the printout --------------------------------------------------------------------

void TFormDolgozok_Lekerdezes::BuildReport()
{
    ui::WaitCursor wait;
    QuickRep1 = std::make_unique<report::Report>();
    report::Report& r = *QuickRep1;
    r.title = QStringLiteral("Lekérdezés");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Landscape;
    r.page.right = 10;
    r.setDataSet(&ZQueryDolgozo);
    const double width = r.page.bandWidth();
    const auto mm = [](double pixels) { return pixels * MmPerPixel; };

    report::Band& title = r.addBand(report::BandKind::Title, 24);
    title.addText(QStringLiteral("Lekérdezés"), {0, 0, width, 9}, report::arial(14, report::Bold), Qt::AlignHCenter);
    title.addText(QStringLiteral("Lekérdezés időpontja:"), {0, 11, 45, 5}, report::arial(10, report::Bold));
    title.addText(core::DateToText(QDate::currentDate()), {45, 11, width - 45, 5}, report::arial(10));
    title.addText(QStringLiteral("Lekérdezés típusa:"), {0, 17, 45, 5}, report::arial(10, report::Bold));
    title.addText(m_last.info, {45, 17, width - 45, 5}, report::arial(10));

    // The grid's columns left to right; one that would pass the band's
    // right edge starts a new line of 17 pixels in both bands.
    const double bandPixels = width / MmPerPixel;
    double x = 1, y = 1, height = RowPixels + 2;
    struct Placed {
        QString field;
        QString title;
        QRectF header, detail;
        bool numeric;
    };
    std::vector<Placed> placed;
    for (int c = 0; c < DBGrid->model()->columnCount(); ++c) {
        if (DBGrid->isColumnHidden(c))
            continue;
        const QString field = DBGrid->columnField(c);
        const db::Field* f = ZQueryDolgozo.findField(field);
        if (!f)
            continue;
        const double w = DBGrid->columnWidth(c);
        if (x + w + 5 > bandPixels - 5) {
            height += RowPixels;
            x = 10;
            y += RowPixels;
        }
        placed.push_back({field, DBGrid->model()->headerData(c, Qt::Horizontal).toString(),
                          QRectF(mm(x), mm(y), mm(w), mm(RowPixels - 2)),
                          QRectF(mm(x), mm(y), mm(w + 8), mm(RowPixels - 2)),
                          numericColumn(ZQueryDolgozo.columnTypeOid(f->index()))});
        x += w + 8;
    }
    report::Band& header = r.addBand(report::BandKind::ColumnHeader, mm(height));
    report::Band& detail = r.addBand(report::BandKind::Detail, mm(height));
    for (const Placed& p : placed) {
        // A title keeps to its grid column, as in the grid (the rows of titles are 17 pixels apart).
        header.addText(p.title, p.header, report::arial(8, report::Bold),
                       (p.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
            .overflow = report::Overflow::Clip;
        detail.addField(p.field, p.detail, report::arial(8),
                        (p.numeric ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    header.addHLine(0, mm(height) - 0.3, width, report::pen(0.3));
    detail.addHLine(0, mm(height) - 0.1, width, report::pen(0.1));
    report::Band& footer = r.addBand(report::BandKind::PageFooter, 8);
    footer.addHLine(0, 1, width, report::pen(0.3));
    footer.addSysData(report::SysData::PageNumber, {width - 40, 2, 40, 5}, report::arial(8), Qt::AlignRight,
                      QStringLiteral("Oldal: "));
}

void TFormDolgozok_Lekerdezes::PreviewReport()
{
    if (!ZQueryDolgozo.isActive() || ZQueryDolgozo.isEmpty())
        return;
    BuildReport();
    QuickRep1->preview();
}

} // namespace basedata
