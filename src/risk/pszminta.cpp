/*
 * Runs the editor for samples of psychosocial assessment sheets: a list of samples, the numbered
 * point tree of the current one, copying a sample with its points and printing it. Numbers are not
 * typed in: a new point gets a parent and a depth, and the statements of psz_tree number the tree
 * in the transaction that stores or deletes a point. The point list hangs on the sample list
 * through the sample's key, so the handlers take that key from the current sample row. The report
 * is laid out once in the constructor and reads both queries when it is printed.
 */
#include "risk/pszminta.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/printing.h"
#include "core/rowcopy.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"
#include "risk/psz_print.h"
#include "risk/psz_tree.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTime>
#include <QToolButton>

namespace risk {

namespace {

const QString SampleTable = QStringLiteral("kockazat_pszminta");
const QString SampleKey = QStringLiteral("kockazat_pszminta_kod");
const QString PointTable = QStringLiteral("kockazat_pszmintapont");
const QString PointKey = QStringLiteral("kockazat_pszmintapont_kod");
const QString PointSample = QStringLiteral("kockazat_pszmintapont_tkod");
constexpr int HelpTopic = 2840;
constexpr int TextWidth = 255;

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");

} // namespace

TFormKockazat_PszMinta::TFormKockazat_PszMinta(core::App& app, QWidget* parent)
    : core::TFormSablon03(app, parent), ZQueryKockazat_PszMinta(&dm().ZConnection),
      ZQueryKockazat_PszMintaPont(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormKockazat_PszMinta"));
    setWindowTitle(QStringLiteral("Pszichoszociális kockázatok mintáinak szerkesztése"));
    PrintLayouts = 1;

    ZQueryKockazat_PszMinta.setObjectName(QStringLiteral("ZQueryKockazat_PszMinta"));
    ZQueryKockazat_PszMinta.setSql(QStringLiteral("select * \nfrom kockazat_pszminta\norder by nev"));
    ZQueryKockazat_PszMinta.updateTable = SampleTable;
    ZQueryKockazat_PszMinta.keyField = SampleKey;
    ZQueryKockazat_PszMintaPont.setObjectName(QStringLiteral("ZQueryKockazat_PszMintaPont"));
    // A point with children has `engedely` '0' and shows an empty cell; other values, null
    // included, show 'X'. The padded `sorszamszov` puts "10" after "9" and children right after
    // their parent; the key settles equal ones.
    ZQueryKockazat_PszMintaPont.setSql(
        QStringLiteral("select *, case when engedely = '0' then '' else 'X' end as vegpont \n"
                       "from kockazat_pszmintapont\n"
                       "where (kockazat_pszmintapont_tkod=:kockazat_pszmintapont_tkod) \n"
                       "order by sorszamszov, kockazat_pszmintapont_kod"));
    ZQueryKockazat_PszMintaPont.updateTable = PointTable;
    ZQueryKockazat_PszMintaPont.keyField = PointKey;

    DBGridTorzs->addColumn(SampleKey, QStringLiteral("Sorszám"), 70);
    DBGridTorzs->addColumn(QStringLiteral("nev"), QStringLiteral("Minta név"), 600);
    pointColumns();

    // Has to come before SetUpList, SetUpPoints and the connections, which use the edits and the
    // button created there.
    buildPanels();
    buildReport();

    // The sample list.
    core::RecordList::Config list;
    list.query = &ZQueryKockazat_PszMinta;
    list.source = &DataSourceKockazat_PszMinta;
    list.searchField = QStringLiteral("nev");
    list.findOnDigits = false;
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    list.fields = {{SampleKey, QStringLiteral("Sorszám")}, {QStringLiteral("nev"), QStringLiteral("Minta név")}};
    List.buttons.print = nullptr;   // the template's "Duplikálás <F4>" opens the duplicate panel
    SetUpList(list, DBEditNev);

    // The point list: a child of the sample list.
    ZQueryKockazat_PszMintaPont.beforeInsert = [this](db::DataSet& points) {
        // The new point goes under the current one.
        const bool any = points.isActive() && !points.isEmpty();
        // With "3.1" current at depth 2, the new point gets parent "3.1" and depth 3. In an empty
        // list it gets no parent and depth 1.
        const QString parent = any ? points.fieldByName(QStringLiteral("ertek")).asString() : QString();
        const int depth = any ? int(points.fieldByName(QStringLiteral("melyseg")).asInteger()) : 0;
        // `depth` is that of the future parent, so a current point at depth 4 would get a child at
        // 5. Throwing db::Abort stops the insert.
        if (depth >= MaxDepth) {
            DBGridPont->setFocus();
            ui::Dialogs::message(QStringLiteral("Csak 4-es mélységig vehet fel pontot!"));
            throw db::Abort();
        }
        // The sort keys hold two digits a level, so a parent that has 99 children takes no more.
        if (ChildCount(dm().ZConnection, PointTree::SamplePoints(), sampleKey(), parent) >= MaxChildren) {
            DBGridPont->setFocus();
            ui::Dialogs::message(QStringLiteral("Egy szinten legfeljebb 99 pont vehető fel!"));
            throw db::Abort();
        }
        // Kept in members because insertDefaults runs with the new record current, when the point
        // the insert started from can no longer be read from the query.
        m_newParent = parent;
        m_newDepth = depth + 1;
    };
    core::RecordList::Config points;
    points.query = &ZQueryKockazat_PszMintaPont;
    points.source = &DataSourceKockazat_PszMintaPont;
    points.findOnDigits = false;
    points.defaultEmployee = false;
    points.defaultEmployerAndSite = false;
    points.defaultBooleansFalse = true;
    points.defaultDatumKelt = false;
    points.fields = {{QStringLiteral("ertek"), QStringLiteral("Sorszám")},
                     {QStringLiteral("vegpont"), QStringLiteral("Végpont")},
                     {QStringLiteral("szoveg"), QStringLiteral("Vizsgálati szöveg")}};
    PointList.masterLink = {&List, {SampleKey}, {PointSample}, QStringLiteral("Nincsen felvéve mintajegyzőkönyv!")};
    PointList.setParams = [] {};
    PointList.buttons.remove = nullptr;   // DeletePoint: children check, renumbering
    PointList.buttons.print = nullptr;    // the sample sheet
    // Parent and depth suffice here: `ertek`, `sorszam` and the sort keys are filled by
    // RenumberPoints, which puts a point without `sorszam` last among its siblings. A missing
    // parent is stored as null, not "".
    PointList.insertDefaults = [this] {
        db::Query& q = ZQueryKockazat_PszMintaPont;
        q.fieldByName(QStringLiteral("melyseg")).setValue(m_newDepth);
        q.fieldByName(QStringLiteral("szulo")).setValue(m_newParent.isEmpty() ? QVariant() : QVariant(m_newParent));
    };
    // A stored point: the sample is locked before the row is written, and the
    // tree is renumbered, its leaves marked and the sample stamped before the commit.
    PointList.beforePost = [this] { LockSample(dm().ZConnection, sampleKey()); };
    // Storing a first child under the leaf "2" makes it "2.1" and then turns the flag of "2" from
    // "1" to "0". An error here must reach the caller, so that the row is not committed with an
    // unfinished tree.
    PointList.postedInTransaction = [this](bool) {
        db::Connection& conn = dm().ZConnection;
        const QString user = this->app().settings.LoginName;
        RenumberPoints(conn, PointTree::SamplePoints(), sampleKey(), user);
        UpdateLeafFlags(conn, PointTree::SamplePoints(), sampleKey(), user);
        conn.exec(QStringLiteral("update kockazat_pszminta set m_userid = $2, m_date = current_date, m_time = $3 "
                                 "where kockazat_pszminta_kod = $1"),
                  {sampleKey(), user, QTime::currentTime().toString(QStringLiteral("H:mm:ss"))});
    };
    SetUpPoints(points, DBEditSzoveg);
    // Handlers are wrapped from the inside out: the list's own, then Delete, then Backspace from
    // SetUpPointGrid. This has to stay after SetUpPoints, or the list's keys would drop out of the
    // chain.
    auto pointKeys = DBGridPont->onKeyPress;
    DBGridPont->onKeyPress = [this, pointKeys](QKeyEvent* e) {
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            core::Guarded([this] { DeletePoint(); });
            return true;
        }
        return pointKeys ? pointKeys(e) : false;
    };
    SetUpPointGrid(DBGridPont, &ZQueryKockazat_PszMintaPont);

    connect(SpeedButtonDelete_Pont, &QToolButton::clicked, this, [this] { core::Guarded([this] { DeletePoint(); }); });
    connect(SpeedButtonPrint_Pont, &QToolButton::clicked, this, [this] { core::Guarded([this] { PrintSheet(); }); });
    // The button named for printing opens the duplicate panel; SpeedButton10 then starts the copy
    // itself.
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { core::Guarded([this] { ShowDuplicatePanel(); }); });
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { core::Guarded([this] { DuplicateSample(); }); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { PanelAlap->show(); });
    connect(SpeedButtonDeep, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonDeepClick(); }); });

    // Button states of the point edits.
    connect(&ZQueryKockazat_PszMintaPont, &db::DataSet::stateChanged, this, [this](db::State state) {
        // A point can be lifted to the top level just while it is being inserted. Deleting and
        // printing wait until the edit is closed, since one renumbers stored rows and the other
        // moves through the list.
        const bool editing = state == db::State::Edit || state == db::State::Insert;
        SpeedButtonDeep->setEnabled(state == db::State::Insert);
        SpeedButtonDelete_Pont->setEnabled(!editing);
        SpeedButtonPrint_Pont->setEnabled(!editing);
    });
    connect(&ZQueryKockazat_PszMinta, &db::DataSet::stateChanged, this, [this](db::State state) {
        SpeedButtonPrint->setEnabled(state != db::State::Edit && state != db::State::Insert);
    });
    for (auto signal : {&db::DataSource::scrolled, &db::DataSource::dataChanged})
        connect(&DataSourceKockazat_PszMinta, signal, this, [this] { showSampleName(); });
    // No points page without a sample.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back to page 0 raises currentChanged again, this time with index 0, so the handler
        // does not repeat itself.
        if (index == 1 && (!ZQueryKockazat_PszMinta.isActive() || ZQueryKockazat_PszMinta.isEmpty()))
            PageControl->setCurrentIndex(0);
    });
}

TFormKockazat_PszMinta::~TFormKockazat_PszMinta() = default;

void TFormKockazat_PszMinta::buildPanels()
{
    auto* name = new QHBoxLayout(PanelAlap);
    name->addWidget(new QLabel(QStringLiteral("Pszichoszociális vizsgálati minta neve:"), PanelAlap));
    DBEditNev = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditNev"), &DataSourceKockazat_PszMinta,
                                      QStringLiteral("nev"));
    DBEditNev->setMaxLength(100);
    name->addWidget(DBEditNev, 1);

    DBInfoLabel4->setDataSource(&DataSourceKockazat_PszMinta);
    DBInfoLabel4->setDataField(SampleKey);
    DBInfoLabel5->setDataSource(&DataSourceKockazat_PszMinta);
    DBInfoLabel5->setDataField(QStringLiteral("nev"));

    auto* point = new QGridLayout(PanelPont);
    SpeedButtonDeep = makeButton(PanelPont, "SpeedButtonDeep", QStringLiteral("Fő pont"),
                                 QStringLiteral("Az új pont legfelső szintű pont lesz"));
    SpeedButtonDeep->setEnabled(false);
    point->addWidget(SpeedButtonDeep, 0, 0);
    point->addWidget(new QLabel(QStringLiteral("Címsor szövege (max. 255):"), PanelPont), 0, 1);
    LabelCounter = makeLabel(PanelPont, "LabelCounter", QString::number(TextWidth));
    LabelCounter->setMinimumWidth(LabelCounter->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    LabelCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    point->addWidget(LabelCounter, 0, 2);
    DBEditSzoveg = ui::bound<ui::DbEdit>(PanelPont, QStringLiteral("DBEditSzoveg"), &DataSourceKockazat_PszMintaPont,
                                         QStringLiteral("szoveg"));
    DBEditSzoveg->setMaxLength(TextWidth);
    point->addWidget(DBEditSzoveg, 1, 0, 1, 3);
    point->setColumnStretch(1, 1);
    // textChanged also fires when the program sets the text, so the counter follows a move to
    // another point as well as typing. A text of 40 characters leaves 215.
    connect(DBEditSzoveg, &QLineEdit::textChanged, this, [this] { updateCounter(); });
}

void TFormKockazat_PszMinta::updateCounter()
{
    LabelCounter->setText(QString::number(TextWidth - DBEditSzoveg->text().size()));
}

// Gives an invalid QVariant when there is no current sample; DuplicateSample stops on that. The
// handlers call it anew instead of keeping the key, so it follows the sample list.
QVariant TFormKockazat_PszMinta::sampleKey() const
{
    const db::Query& q = ZQueryKockazat_PszMinta;
    if (!q.isActive() || q.isEmpty())
        return {};
    return q.fieldByName(SampleKey).value();
}

void TFormKockazat_PszMinta::showSampleName()
{
    const db::Query& q = ZQueryKockazat_PszMinta;
    PanelTorzsNev->setText(q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("nev")).asString() : QString());
}

// The panels are reset first because the form may have been left with the duplicate panel open.
// The name is filled in last, from the row the sample list then stands on.
void TFormKockazat_PszMinta::FormShow()
{
    PanelDuplicate->hide();
    PanelAlap->show();
    TFormSablon03::FormShow();
    pointColumns();   // the template's show puts every field back into the grid
    showSampleName();
}

void TFormKockazat_PszMinta::pointColumns()
{
    // Runs from the constructor and again on show, so the old columns have to go first or they
    // would appear twice.
    DBGridPont->clearColumns();
    DBGridPont->addColumn(QStringLiteral("ertek"), QStringLiteral("Sorszám"), 80);
    DBGridPont->addColumn(QStringLiteral("vegpont"), QStringLiteral("Végpont"), 60);
    DBGridPont->addColumn(QStringLiteral("szoveg"), QStringLiteral("Vizsgálati szöveg"), 580);
    DBGridPont->setDataSource(&DataSourceKockazat_PszMintaPont);
}

bool TFormKockazat_PszMinta::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        core::Guarded([this] { ShowDuplicatePanel(); });
        return true;
    }
    return TFormSablon03::onKeyDown(event);
}

void TFormKockazat_PszMinta::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), HelpTopic}});
}

void TFormKockazat_PszMinta::SpeedButtonDeepClick()
{
    db::Query& q = ZQueryKockazat_PszMintaPont;
    if (q.state() != db::State::Insert)
        return;
    // Replaces the parent and depth set by insertDefaults. With five top-level points the new one
    // becomes "6" when stored, as it has no `sorszam` yet and is placed last.
    q.fieldByName(QStringLiteral("melyseg")).setValue(1);
    q.fieldByName(QStringLiteral("szulo")).setValue(QVariant());
    DBEditSzoveg->setFocus();
}

void TFormKockazat_PszMinta::NewPoint()
{
    PointList.InsertRecord();
}

// Checks for children, asks, then deletes, renumbers, flags and stamps in one transaction, so
// other workstations see either the old tree or the finished new one. A database error rolls all
// of it back, and the list is reloaded after that as well.
void TFormKockazat_PszMinta::DeletePoint()
{
    db::Query& q = ZQueryKockazat_PszMintaPont;
    if (PointList.EditGuard() || !q.isActive() || q.isEmpty())
        return;
    const QVariant sample = sampleKey();
    const QVariant point = q.fieldByName(PointKey).value();
    db::Connection& conn = dm().ZConnection;
    // An early answer that spares the user the question; the delete statement repeats the test
    // under the lock, where it counts.
    if (ChildCount(conn, PointTree::SamplePoints(), sample, q.fieldByName(QStringLiteral("ertek")).asString()) > 0) {
        ui::Dialogs::message(QStringLiteral("A szülőponthoz tartoznak gyermek pontok, így az nem törölhető!"));
        return;
    }
    if (ui::Dialogs::messageBox(QStringLiteral("Végrehajtható a törlés?"), WarningCaption, ui::Dialogs::Buttons::YesNo,
                                ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    PanelTorles->show();
    // The statements below block the event loop, so the panel would not be drawn without an
    // immediate repaint.
    PanelTorles->repaint();
    // The destructor hides the panel on each way out, the early return and exceptions included.
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{PanelTorles};
    const QString user = app().settings.LoginName;
    try {
        ui::WaitCursor wait;
        conn.startTransaction();
        // From here another workstation that locks this sample waits, so its new child cannot slip
        // in between the delete and the renumbering. The delete compares `szulo` with the number
        // stored now, since the one in the list may be out of date.
        LockSample(conn, sample);
        // A child added meanwhile by another workstation keeps its parent.
        const int gone = conn.exec(QStringLiteral("delete from kockazat_pszmintapont p where kockazat_pszmintapont_kod = $1 "
                                                  "and not exists (select 1 from kockazat_pszmintapont c "
                                                  "where c.kockazat_pszmintapont_tkod = p.kockazat_pszmintapont_tkod "
                                                  "and c.szulo = p.ertek)"),
                                   {point});
        // Nothing was deleted, so there is nothing to renumber. The rollback comes before the
        // message to free the lock while the dialog stands open; the reload then shows the tree as
        // stored.
        if (gone == 0) {
            conn.rollback();
            ui::Dialogs::message(QStringLiteral("A szülőponthoz tartoznak gyermek pontok, így az nem törölhető!"));
            PointList.RefreshList(false);
            return;
        }
        // Deleting "2" from "1", "2", "3" turns "3" into "2" and "3.1" into "2.1". If the deleted
        // point was an only child, its parent's flag then returns to "1".
        RenumberPoints(conn, PointTree::SamplePoints(), sample, user);
        UpdateLeafFlags(conn, PointTree::SamplePoints(), sample, user);
        conn.exec(QStringLiteral("update kockazat_pszminta set m_userid = $2, m_date = current_date, m_time = $3 "
                                 "where kockazat_pszminta_kod = $1"),
                  {sample, user, QTime::currentTime().toString(QStringLiteral("H:mm:ss"))});
        conn.commit();
    } catch (const db::Error& e) {
        conn.rollback();
        ui::Dialogs::message(QStringLiteral("A törlés nem hajtható végre!\r\r") + e.message());
    }
    // The list stands on the point before the deleted one.
    const int at = q.recNo();
    PointList.RefreshList(false);
    // `at` is the record number before the reload: after deleting record 5 the list stands on 4,
    // after deleting record 1 on the new 1. An emptied list has no record to stand on.
    if (!q.isEmpty())
        q.setRecNo(qMin(qMax(1, at - 1), q.recordCount()));
}

void TFormKockazat_PszMinta::ShowDuplicatePanel()
{
    if (EditGuard())
        return;
    PageControl->setCurrentIndex(0);
    PanelAlap->hide();
    PanelDuplicate->show();
}

void TFormKockazat_PszMinta::DuplicateSample()
{
    if (EditGuard())
        return;
    // Each way out after the edit check runs this, so the name panel returns and the bar is empty
    // for the next copy.
    auto closePanel = [this] {
        PanelDuplicate->hide();
        PanelAlap->show();
        ProgressBar2->setValue(0);
    };
    const QVariant source = sampleKey();
    if (!source.isValid()) {
        closePanel();
        return;
    }
    ui::WaitCursor wait;
    core::RowCopy copy;
    copy.table = SampleTable;
    copy.keyColumn = SampleKey;
    copy.nameColumn = QStringLiteral("nev");
    copy.nameSuffix = QStringLiteral(" - Duplikálva");
    copy.userId = app().settings.LoginName;
    copy.values = {{QStringLiteral("m_userid"), QVariant()}, {QStringLiteral("m_date"), QVariant()},
                   {QStringLiteral("m_time"), QVariant()}};
    copy.details = {{PointTable, {}, PointKey, PointSample, {}, {{QStringLiteral("masol"), false}}, true}};
    // Two positions are enough, since the copy is one call: the bar stands at 0 until it returns,
    // then at 1.
    ProgressBar2->setRange(0, 1);
    try {
        copy.copy(dm().ZConnection, source);
    } catch (const std::exception& e) {
        closePanel();
        core::ShowCopyFailure(e);
        return;
    }
    ProgressBar2->setValue(1);
    // The list stays on the source; the copy is listed under its own name.
    List.RefreshList(false);
    // The reload may leave the list on another row, so the source is looked up again by its key.
    ZQueryKockazat_PszMinta.locate(SampleKey, source, db::LocateMode::Exact);
    closePanel();
    List.focusGrid();
}

void TFormKockazat_PszMinta::PrintSheet()
{
    if (EditGuard() || !ZQueryKockazat_PszMinta.isActive() || ZQueryKockazat_PszMinta.isEmpty())
        return;
    // The document is prepared inside the callback, so each call builds it afresh from the
    // queries.
    core::printWithRetry([this] { report::preview(PrepareDocument()); });
    // Printing walks the same data set the grid shows, so its cursor has moved; the list starts
    // again at the top.
    if (ZQueryKockazat_PszMintaPont.isActive())
        ZQueryKockazat_PszMintaPont.first();
}

report::Document TFormKockazat_PszMinta::PrepareDocument()
{
    return QRCompositeReport1.prepare();
}

// Lays out the bands without data; the header and the point lines get their text from hooks while
// printing. Sizes are in mm.
void TFormKockazat_PszMinta::buildReport()
{
    using namespace report;
    // A4 is 210 mm wide; less the two margins of 10 this leaves 190.
    const double W = 190;
    const QColor shade(0xE0, 0xE0, 0xE0);
    QuickRep1.title = QStringLiteral("Felmérő adatlap");
    QuickRep1.page.paper = Paper::A4;
    QuickRep1.page.orientation = Orientation::Portrait;
    QuickRep1.page.left = QuickRep1.page.right = 10;
    QuickRep1.page.top = QuickRep1.page.bottom = 10;
    QuickRep1.setDataSet(&ZQueryKockazat_PszMintaPont);

    Band& header = QuickRep1.addBand(BandKind::PageHeader, 8);
    Element& sample = header.addText(QString(), {0, 1, W, 5}, arial(10, Bold));
    sample.name = QStringLiteral("Sample");
    header.addHLine(0, 7, W);
    header.beforePrint = [this](Band& b) {
        const db::Query& q = ZQueryKockazat_PszMinta;
        b.element(QStringLiteral("Sample"))->text = q.fieldByName(SampleKey).asString() + QStringLiteral(". ")
            + q.fieldByName(QStringLiteral("nev")).asString();
        return true;
    };

    Band& title = QuickRep1.addBand(BandKind::Title, 70);
    title.frame = AllSides;
    title.addText(QStringLiteral("Felmérő adatlap"), {0, 2, W, 9}, arial(18, Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    const QStringList entries = {QStringLiteral("Vizsgált cég neve:"), QStringLiteral("Címe:"),
                                 QStringLiteral("Munkavállaló neve:"), QStringLiteral("Munkakör/Tevékenység:"),
                                 QStringLiteral("Érintett személyek száma:"), QStringLiteral("Felmérést készítette:"),
                                 QStringLiteral("Felmérés időpontja:")};
    // Seven entries of 6.5 mm plus 2 make a box of 47.5 mm, from 13 to 60.5; the legal text
    // follows at 62.5. Box and text move along with the entry count, but the band's 70 mm is
    // fixed.
    const double boxTop = 13, lineH = 6.5;
    title.addRect({4, boxTop, W - 8, lineH * entries.size() + 2}, Pen{}, shade);
    for (int i = 0; i < entries.size(); ++i) {
        const double y = boxTop + 1 + i * lineH;
        title.addText(entries[i], {7, y, 50, lineH}, arial(10), Qt::AlignLeft | Qt::AlignVCenter);
        title.addHLine(58, y + lineH - 1, W - 66, pen(0.1, Qt::DotLine));
    }
    const double legalTop = boxTop + lineH * entries.size() + 4;
    title.addMemo(SampleSheetLegalText().join(QLatin1Char('\n')), {4, legalTop, W - 8, 4}, arial(7));
    Band& heading = title.addChild(10);
    heading.addText(QStringLiteral("Kockázatok azonosítása, értékelése"), {0, 2, W, 7}, arial(14, Bold),
                    Qt::AlignHCenter | Qt::AlignVCenter);

    Band& columns = QuickRep1.addBand(BandKind::ColumnHeader, 7);
    columns.addRect({0, 0, W, 7}, Pen{}, shade);
    columns.addText(QStringLiteral("Veszély azonosítása"), {2, 0.5, 150, 6}, arial(10, Bold), Qt::AlignLeft | Qt::AlignVCenter);
    // The point lines below end at 158, which leaves the part right of this line free for the
    // severity to be filled in.
    columns.addVLine(160, 0, 7);
    columns.addText(QStringLiteral("Súlyosság"), {161, 0.5, 28, 6}, arial(10, Bold), Qt::AlignHCenter | Qt::AlignVCenter);

    Band& detail = QuickRep1.addBand(BandKind::Detail, 6);
    AddPointLine(detail, ZQueryKockazat_PszMintaPont, 0.8, 158, arial(9));
    detail.frame = BottomSide;
    detail.framePen = pen(0.1, Qt::DotLine);

    Band& footer = QuickRep1.addBand(BandKind::PageFooter, 20);
    footer.addSysData(SysData::PageNumber, {W - 30, 0, 30, 4}, arial(8), Qt::AlignRight);
    const QStringList legend = {QStringLiteral("(1) Nincs ártalom"), QStringLiteral("(2) Nem befolyásoló tényező"),
                                QStringLiteral("(3) Kisebb ártalom"), QStringLiteral("(4) Enyhén befolyásoló tényező"),
                                QStringLiteral("(5) Időnként előforduló ártalom"), QStringLiteral("(6) Bizonytalan hatás"),
                                QStringLiteral("(7) Jelentős ártalom"), QStringLiteral("(8) Gyakori behatás"),
                                QStringLiteral("(9) Súlyos ártalom"), QStringLiteral("(10) Maradandó hatás"),
                                QStringLiteral("(-) Nem értelmezhető")};
    for (int i = 0; i < legend.size(); ++i) {
        // Four columns of 47.5 mm fill the 190; entry "(6)" has i = 5 and lands in column 1, row
        // 1. The eleven entries take three rows, which end at 14.8, clear of the line at 15.5.
        const int col = i % 4, row = i / 4;
        footer.addText(legend[i], {col * 47.5, 4 + row * 3.6, 47.5, 3.6}, arial(7));
    }
    footer.addHLine(0, 15.5, W);
    footer.addText(QStringLiteral("Készült: a Vardelo  rendszer alkalmazásával"), {0, 16, W, 3.6}, arial(7),
                   Qt::AlignHCenter);

    QRCompositeReport1.title = QuickRep1.title;
    QRCompositeReport1.onAddReports = [this](CompositeReport& c) {
        // The handler may run again for a later prepare, so the list is emptied first; otherwise
        // QuickRep1 would be added a second time.
        c.clear();
        c.add(QuickRep1);
    };
}

} // namespace risk
