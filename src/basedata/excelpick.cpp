/*
 * Lets the user pick rows from an in-memory staging table and store them. The base window owns the
 * table, the grid, the selection and the progress bar, but does not know how a row is saved: a
 * derived import declares the fields, opens the table, sets the columns and assigns StoreRows. A
 * copy then runs from the selected row numbers through StoreRows, which calls back after each row
 * to move the bar. StoredCount tells the caller afterwards whether anything was added.
 */
#include "basedata/excelpick.h"

#include "basedata/dolgozo_excel.h"
#include "core/app.h"
#include "core/dm.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace basedata {

// Builds the general window; the grid still has no columns and the table no fields, which the
// derived constructor adds afterwards. DataSourceExcel takes the address of ExcelMemoryTable, so
// the table must stay declared before it in the class.
TFormExcelPick::TFormExcelPick(core::App& app, const QString& objectName, const QString& caption,
                               const QString& heading, QWidget* parent)
    : ui::Form(parent), DataSourceExcel(&ExcelMemoryTable), m_app(app)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumSize(900, 560);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    PanelTitle = new QLabel(heading, this);
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    PanelTitle->setAlignment(Qt::AlignCenter);
    QFont f = PanelTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    PanelTitle->setFont(f);
    PanelTitle->setMinimumHeight(PanelTitle->sizeHint().height() + 12);
    column->addWidget(PanelTitle);

    DBGrid = new ui::DbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSource(&DataSourceExcel);
    // Rows are chosen several at a time.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(DBGrid, 1);

    PanelProgress = new QWidget(this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    auto* progress = new QHBoxLayout(PanelProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    ProgressBar = new QProgressBar(PanelProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    progress->addWidget(ProgressBar);
    // Hidden until CopySelected shows it; the layout gives a hidden panel no room, so the grid
    // uses that height meanwhile.
    PanelProgress->hide();
    column->addWidget(PanelProgress);

    auto* buttons = new QHBoxLayout;
    SpeedButtonCopy = ui::speedButton(this, QStringLiteral("SpeedButtonCopy"), QStringLiteral("Kijelölt tételek másolása"));
    SpeedButtonSelectAll = ui::speedButton(this, QStringLiteral("SpeedButtonSelectAll"), QStringLiteral("Mind kijelöl"));
    SpeedButtonUnselect =
        ui::speedButton(this, QStringLiteral("SpeedButtonUnselect"), QStringLiteral("Kijelölés visszavonása"));
    SpeedButtonClose = ui::speedButton(this, QStringLiteral("SpeedButtonClose"), QStringLiteral("Bezárás <Esc>"));
    for (QToolButton* b : {SpeedButtonCopy, SpeedButtonSelectAll, SpeedButtonUnselect})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(SpeedButtonClose);
    column->addLayout(buttons);

    connect(SpeedButtonCopy, &QToolButton::clicked, this, [this] { CopySelected(); });
    connect(SpeedButtonSelectAll, &QToolButton::clicked, this, [this] { SelectAll(); });
    connect(SpeedButtonUnselect, &QToolButton::clicked, this, [this] { ClearSelection(); });
    connect(SpeedButtonClose, &QToolButton::clicked, this, [this] { close(); });
}

// Replaces the whole column set, so a second call does not add to the first.
void TFormExcelPick::SetColumns(const QVector<Column>& columns)
{
    DBGrid->clearColumns();
    for (const Column& c : columns)
        DBGrid->addColumn(c.field, c.title, c.width);
}

// The position is the screen centre less half the form: on an available area of 1920 by 1040 at
// the origin, a 900 by 560 form goes to 510, 240. StoredCount starts again at each showing, so the
// caller must read it before the form is shown again.
void TFormExcelPick::onShow()
{
    // Centred on the screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    StoredCount = 0;
    PanelProgress->hide();
    DBGrid->setFocus();
}

bool TFormExcelPick::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// The selection model lists rows in no promised order, so they are sorted: picking row 5 and then
// row 2 gives 2, 5. Without a selection the result is empty.
QVector<int> TFormExcelPick::SelectedRows() const
{
    QVector<int> rows;
    if (QItemSelectionModel* sel = DBGrid->selectionModel())
        for (const QModelIndex& i : sel->selectedRows())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFormExcelPick::SelectAll()
{
    DBGrid->selectAll();
}

void TFormExcelPick::ClearSelection()
{
    DBGrid->clearSelection();
}

// Runs one import of the selection. It does nothing when no row is selected or when the derived
// form has assigned no StoreRows. A failure leaves done false, so the closing message appears only
// after StoreRows has returned normally.
void TFormExcelPick::CopySelected()
{
    const QVector<int> rows = SelectedRows();
    if (rows.isEmpty() || !StoreRows)
        return;
    bool done = false;
    {
        // The cursor object lives only in this block, so it is gone before DoneMessage is shown.
        ui::WaitCursor wait;
        // One step for each selected row: with 7 rows the bar runs from 0 to 7, one for each
        // advance call.
        ProgressBar->setRange(0, int(rows.size()));
        ProgressBar->setValue(0);
        PanelProgress->show();
        try {
            StoreRows(rows, [this] {
                ProgressBar->setValue(ProgressBar->value() + 1);
                // Lets the bar repaint during the loop. Clicks and keys are held back, so the user
                // can't start a second copy or close the form while rows are being stored.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
            // Reached only if StoreRows did not throw. The count adds up over one showing: copying
            // 3 rows and then 2 gives 5.
            StoredCount += int(rows.size());
            done = true;
        } catch (const ImportError& e) {
            PanelProgress->hide();
            ui::Dialogs::messageBox(e.message(), QStringLiteral("Figyelmeztetés a felhasználónak!"),
                                    ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Error);
        } catch (const std::exception& e) {
            PanelProgress->hide();
            ui::Dialogs::messageBox(QString::fromUtf8(e.what()), QStringLiteral("Figyelmeztetés a felhasználónak!"),
                                    ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Error);
        }
        PanelProgress->hide();
    }
    if (done)
        ui::Dialogs::message(DoneMessage);
}

// The order matters: the staging fields are declared first, then the table is opened, and the
// columns that refer to those fields come last. Columns without a number keep width 0.
TFormDolgozo_Excel::TFormDolgozo_Excel(core::App& app, QWidget* parent)
    : TFormExcelPick(app, QStringLiteral("FormDolgozo_Excel"), QStringLiteral("Dolgozók importálása"),
                     QStringLiteral("Dolgozók Excel táblából importálása"), parent)
{
    DeclareEmployeeStaging(ExcelMemoryTable);
    ExcelMemoryTable.open();
    SetColumns({{QStringLiteral("_kod"), QStringLiteral("Sorszám")},
                {QStringLiteral("_nev"), QStringLiteral("Név"), 160},
                {QStringLiteral("_szuletesinev"), QStringLiteral("Születési név"), 140},
                {QStringLiteral("_anyja"), QStringLiteral("Anyja neve"), 140},
                {QStringLiteral("_szul_hely"), QStringLiteral("Születési hely"), 110},
                {QStringLiteral("_szul_ido"), QStringLiteral("Születési idő"), 90},
                {QStringLiteral("_isz"), QStringLiteral("Irsz."), 50},
                {QStringLiteral("_telepules"), QStringLiteral("Település"), 110},
                {QStringLiteral("_cim"), QStringLiteral("Cím"), 150},
                {QStringLiteral("_telefon"), QStringLiteral("Telefon"), 100},
                {QStringLiteral("_taj"), QStringLiteral("TAJ szám"), 90},
                {QStringLiteral("_adoszam"), QStringLiteral("Adóazonosító jel"), 110}});
    // The employer and site are read when the user copies, not when the form is built, so a change
    // made in between counts. If ZQueryUser is not open, both stay empty variants, which
    // toLongLong turns into 0.
    StoreRows = [this](const QVector<int>& rows, const std::function<void()>& advance) {
        core::TDM& dm = *this->app().dm();
        const QVariant partner =
            dm.ZQueryUser.isActive() ? dm.ZQueryUser.fieldByName(QStringLiteral("partner_kod")).value() : QVariant();
        const QVariant site =
            dm.ZQueryUser.isActive() ? dm.ZQueryUser.fieldByName(QStringLiteral("telephely_kod")).value() : QVariant();
        StoreStagedEmployees(this->app(), ExcelMemoryTable, rows, partner.toLongLong(), site.toLongLong(), advance);
    };
}

} // namespace basedata
