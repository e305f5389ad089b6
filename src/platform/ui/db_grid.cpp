/*
 * Shows a dataset's records as a read-only table and keeps the selected row and the dataset's
 * current record in step. The model copies no record values: it maps columns to field indexes and
 * asks the dataset for each cell as it is painted. Control runs two ways: the source's signals
 * rebuild the model or reselect the row through syncCurrent, while a row picked by the user
 * travels from currentChanged through m_pendingRow to moveDataSet, which moves the dataset.
 * m_syncing keeps the first way from triggering the second, and m_inInput holds a move back until
 * the outermost input event is done. Grid rows count from 0 and record numbers from 1, so every
 * crossing adds or subtracts one.
 */
#include "db_grid.h"
#include "colors.h"
#include "dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace ui {

// --- DbGridModel --------------------------------------------------------------

bool DbGridModel::reset()
{
    beginResetModel();
    // Kept to compare with the new set at the end; the columns are replaced only between
    // beginResetModel and endResetModel, as views may not read them halfway.
    const QVector<Column> old = m_columns;
    m_columns.clear();
    const bool active = m_dataSet && m_dataSet->isActive();
    if (!m_explicit.isEmpty()) {
        // Each column is taken by value, so the configured list keeps its -1 and the field index
        // is looked up afresh on every reset. A column whose field is missing, or whose dataset is
        // closed, stays in place with index -1.
        for (Column c : std::as_const(m_explicit)) {
            const db::Field* f = active ? m_dataSet->findField(c.fieldName) : nullptr;
            c.fieldIndex = f ? f->index() : -1;
            m_columns << c;
        }
    } else if (active) {
        // Without configured columns each visible field becomes one, with no title and width 0,
        // which leaves the caption to headerData and the width to applyWidths.
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            if (m_dataSet->field(i).visible())
                m_columns << Column{m_dataSet->field(i).name(), {}, 0, i};
    }
    endResetModel();
    // Columns are compared as texts of name, title, width and field index, such as "NAME||0|2".
    // The result tells resetModel whether the widths must be worked out again; a refresh that
    // leaves the set alone returns false.
    auto key = [](const QVector<Column>& cols) {
        QStringList k;
        for (const Column& c : cols)
            k << c.fieldName + QLatin1Char('|') + c.title + QLatin1Char('|') + QString::number(c.width)
                    + QLatin1Char('|') + QString::number(c.fieldIndex);
        return k;
    };
    return key(old) != key(m_columns);
}

void DbGridModel::rowChanged(int row)
{
    // The source may have no current record, giving row -1, and without columns there is no last
    // cell to name; both cases emit nothing.
    if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int DbGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children, so it must report 0 rows.
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
}

int DbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataSet || !m_dataSet->isActive() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return m_dataSet->displayTextAt(index.row(), c.fieldIndex);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Both colour roles share this path. A missing callback, an empty result or an invalid
        // colour returns no brush, and the cell keeps its normal look.
        const CellColorFn& fn = role == Qt::BackgroundRole ? background : foreground;
        if (fn)
            if (const std::optional<QColor> color = fn(index.row(), c.fieldName); color && color->isValid())
                return QBrush(*color);
        return {};
    }
    case Qt::TextAlignmentRole: {
        if (c.fieldIndex < 0)
            return {};
        switch (m_dataSet->field(c.fieldIndex).type()) {
        case db::FieldType::Integer: case db::FieldType::Float: case db::FieldType::Numeric:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    default:
        return {};
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& c = m_columns[section];
    if (role == Qt::DisplayRole) {
        // The caption is the column's own title if given, else the field's display label, else the
        // bare field name when there is no field to ask.
        if (!c.title.isEmpty() || c.fieldIndex < 0 || !m_dataSet || c.fieldIndex >= m_dataSet->fieldCount())
            return c.title.isEmpty() ? c.fieldName : c.title;
        return m_dataSet->field(c.fieldIndex).displayLabel();
    }
    if (role == Qt::BackgroundRole && titleColor.isValid())
        return QBrush(titleColor);
    if (role == Qt::FontRole && boldTitles.contains(c.fieldName, Qt::CaseInsensitive))
        return boldTitleFont;
    return {};
}

// --- DbGrid -------------------------------------------------------------------

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new DbGridModel(this);   // in the body: its ChildAdded event reaches event() below
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    setColor(colorScheme().grid);
    setTitleColor(colorScheme().gridTitle);

    // The callback is looked up at the moment of the click, so a form can set or replace it at any
    // time after construction.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (onCellClick)
            onCellClick(index.row(), columnField(index.column()));
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (onTitleClick)
            onTitleClick(columnField(section));
    });
}

void DbGrid::setDataSource(db::DataSource* source)
{
    // The old source's connections go first; otherwise it would go on resetting this grid after
    // another source took its place.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        auto reset = [this] { resetModel(); };
        // The first three signals can change rows or columns and so rebuild everything. A scroll
        // only moves the selection, and a changed field repaints just the current record's row:
        // record 5 is row 4.
        m_connections << connect(source, &db::DataSource::dataSetChanged, this, reset)
                      << connect(source, &db::DataSource::activeChanged, this, reset)
                      << connect(source, &db::DataSource::dataChanged, this, reset)
                      << connect(source, &db::DataSource::scrolled, this, &DbGrid::syncCurrent)
                      << connect(source, &db::DataSource::fieldChanged, this, [this] {
                             if (db::DataSet* ds = dataSet())
                                 m_model->rowChanged(ds->recNo() - 1);
                         });
    }
    resetModel();
}

db::DataSet* DbGrid::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DbGrid::addColumn(const QString& fieldName, const QString& title, int widthPixels)
{
    // The -1 is a placeholder that the reset below replaces with the field's index when the
    // dataset is open and has the field. A width of 0 or less leaves the choice to applyWidths.
    m_model->explicitColumns() << DbGridModel::Column{fieldName, title, widthPixels, -1};
    resetModel();
}

void DbGrid::clearColumns()
{
    m_model->explicitColumns().clear();
    // With the configured list empty, the reset falls back to the dataset's visible fields.
    resetModel();
}

QString DbGrid::columnField(int column) const
{
    return column >= 0 && column < m_model->columns().size() ? m_model->columns()[column].fieldName : QString();
}

int DbGrid::columnOf(const QString& fieldName) const
{
    const auto& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DbGrid::setCellColor(CellColorFn fn)
{
    m_model->background = std::move(fn);
    // The model emits no change signal for a new callback, so the visible cells are repainted by
    // hand.
    viewport()->update();
}

void DbGrid::setCellTextColor(CellColorFn fn)
{
    m_model->foreground = std::move(fn);
    viewport()->update();
}

void DbGrid::setColor(int tcolor)
{
    setBackground(this, tcolor);
}

void DbGrid::setTitleColor(int tcolor)
{
    m_model->titleColor = fromTColor(tcolor);
    horizontalHeader()->viewport()->update();
}

void DbGrid::setTitleBold(const QString& fieldName, bool bold)
{
    QStringList& titles = m_model->boldTitles;
    titles.removeAll(fieldName);
    if (bold)
        titles << fieldName;
    m_model->boldTitleFont = horizontalHeader()->font();
    m_model->boldTitleFont.setBold(true);
    // The title is redrawn only if the column is shown now; the name stays in the list, so a
    // column added later under it comes up bold.
    const int column = columnOf(fieldName);
    if (column >= 0)
        emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

bool DbGrid::titleBold(const QString& fieldName) const
{
    return m_model->boldTitles.contains(fieldName, Qt::CaseInsensitive);
}

QVariant DbGrid::valueAt(int row, const QString& fieldName) const
{
    db::DataSet* ds = dataSet();
    // A closed dataset or an unknown field yields an invalid QVariant rather than an error.
    const db::Field* f = ds && ds->isActive() ? ds->findField(fieldName) : nullptr;
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

namespace {

// The margins the item delegate keeps on both sides of a cell's text.
int cellMargin(const QTableView* grid)
{
    // With a focus margin of 2 pixels this gives 2 * (2 + 1) + 2 = 8.
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
}

// A list's first column holds its names: without a width of the form's own
// it widens to show the names read whole, up to 40 average characters.
void fitFirstColumn(DbGrid* grid)
{
    const auto& cols = grid->gridModel()->columns();
    db::DataSet* ds = grid->dataSet();
    // Only a text column whose configured width is 0 or less is fitted; the index is checked
    // against the field count before the field is read.
    if (cols.isEmpty() || cols[0].width > 0 || !ds || !ds->isActive() || cols[0].fieldIndex < 0
        || cols[0].fieldIndex >= ds->fieldCount() || ds->field(cols[0].fieldIndex).type() != db::FieldType::Text)
        return;
    const QFontMetrics fm = grid->fontMetrics();
    const int cap = 40 * fm.averageCharWidth();
    const int margin = cellMargin(grid);
    int width = grid->columnWidth(0);
    // Starts from the present width, so the column can only grow, and looks at no more than 200
    // records to keep large lists quick. With an average character of 7 pixels the cap is 280: a
    // name of 200 pixels and a margin of 8 asks for 208, one of 400 is held at 280 and ends the
    // loop.
    const int rows = qMin(ds->recordCount(), 200);
    for (int r = 0; r < rows && width < cap; ++r)
        width = qMax(width, qMin(cap, fm.horizontalAdvance(ds->displayTextAt(r, cols[0].fieldIndex)) + margin));
    if (width != grid->columnWidth(0)) {
        grid->setColumnWidth(0, width);
        grid->updateGeometry();
    }
}

} // namespace

void DbGrid::resetModel()
{
    m_model->setDataSet(dataSet());
    // A waiting row number belongs to the rows before the reset and could point at another record
    // afterwards, so it is dropped.
    m_pendingRow = -1;
    if (m_model->reset())
        applyWidths();
    // Done even when the columns are unchanged, since new records may hold longer names. Selecting
    // comes last because a model reset clears the view's selection.
    fitFirstColumn(this);
    syncCurrent();
}

namespace {

// The widest text a date or time field shows (every digit an 8, which is as
// wide as any digit in the usual fonts); empty for other types.
QString widestValue(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Date:
        return db::Field::formatValue(type, QDate(2888, 8, 28));
    case db::FieldType::Time:
        return db::Field::formatValue(type, QTime(18, 58, 58));
    case db::FieldType::Timestamp:
        return db::Field::formatValue(type, QDateTime(QDate(2888, 8, 28), QTime(18, 58, 58)));
    default:
        return {};
    }
}

} // namespace

void DbGrid::applyWidths()
{
    const int charWidth = fontMetrics().averageCharWidth();
    const auto& cols = m_model->columns();
    db::DataSet* ds = dataSet();
    // A column is never narrower than its title: the header's margins on both sides of the text.
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 8;
    const int margin = cellMargin(this);
    for (int i = 0; i < cols.size(); ++i) {
        // For example, at 7 pixels a character a field with display width 50 is cut to 30 and gets
        // 210 pixels, and a column without a field counts as 10 characters and gets 70. The title
        // and the widest date may then only widen this.
        int width = cols[i].width;
        // Without a width of its own a column shows up to 30 characters of its field.
        if (width <= 0)
            width = qMin(ds && cols[i].fieldIndex >= 0 && cols[i].fieldIndex < ds->fieldCount()
                             ? ds->field(cols[i].fieldIndex).displayWidth() : 10, 30) * charWidth;
        // Asked from headerData so that the text measured is the caption really shown, whichever
        // rule it came from.
        const QString title = m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        width = qMax(width, titleMetrics.horizontalAdvance(title) + titleMargin);
        // A date or a time is read whole: its column holds the widest one in the grid's font.
        if (ds && cols[i].fieldIndex >= 0 && cols[i].fieldIndex < ds->fieldCount())
            if (const QString widest = widestValue(ds->field(cols[i].fieldIndex).type()); !widest.isEmpty())
                width = qMax(width, fontMetrics().horizontalAdvance(widest) + margin);
        setColumnWidth(i, width);
    }
    // The size hints depend on the column widths, so the layout has to ask for them again.
    updateGeometry();
}

int DbGrid::columnsWidth() const
{
    int total = 0;
    for (int i = 0; i < m_model->columnCount(); ++i)
        total += columnWidth(i);
    return total;
}

QSize DbGrid::minimumSizeHint() const
{
    // Never so narrow that the first column (a list's name) is cut.
    QSize hint = QTableView::minimumSizeHint();
    // Room for the frame on both sides and for the vertical scroll bar is counted whether or not
    // the bar is showing.
    if (m_model->columnCount() > 0)
        hint.setWidth(qMax(hint.width(), columnWidth(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
    return hint;
}

QSize DbGrid::sizeHint() const
{
    // As wide as the configured columns, so that a list pane shows them whole.
    QSize hint = QTableView::sizeHint();
    if (m_model->columnCount() > 0)
        hint.setWidth(qMax(hint.width(), columnsWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
    return hint;
}

void DbGrid::syncCurrent()
{
    db::DataSet* ds = dataSet();
    const int row = ds && ds->isActive() ? ds->recNo() - 1 : -1;
    // Selecting a row calls currentChanged, which would take it for the user's choice and move the
    // dataset; the flag makes it return early.
    m_syncing = true;
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        selectionModel()->clear();
    } else {
        // Keeps the column the user was in; with no current cell the column is -1 and becomes 0.
        const QModelIndex index = m_model->index(row, qMax(currentIndex().column(), 0));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void DbGrid::runGuarded(const std::function<void(db::DataSet&)>& step)
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    // Moving can run the dataset's own checks. An Abort ends the step without a message, any other
    // db::Error is shown to the user, and in both cases the selection is put back below.
    try {
        step(*ds);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        Dialogs::messageBox(e.message(), QGuiApplication::applicationDisplayName(), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Error);
    }
    syncCurrent();   // where the dataset ended up, also when the move was refused
}

void DbGrid::moveDataSet()
{
    const int row = m_pendingRow;
    // Cleared before the move, so that events handled while the dataset is moving do not find the
    // same row and start the move again.
    m_pendingRow = -1;
    if (row >= 0)
        runGuarded([row](db::DataSet& ds) {
            // Row 4 stands for record 5; when the dataset is already there, setRecNo is not
            // called.
            if (ds.recNo() != row + 1)
                ds.setRecNo(row + 1);
        });
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Skips changes made by syncCurrent, a cleared selection, and a step to another column of the
    // same row, none of which ask for another record.
    if (m_syncing || !current.isValid() || current.row() == previous.row())
        return;
    // Moving the dataset may post and reset this model: not while the
    // selection model is still busy with this change.
    m_pendingRow = current.row();
    // Outside event handling, as when code sets the current index directly, nothing later would
    // pick the row up, so the move happens at once.
    if (m_inInput == 0)
        moveDataSet();
}

bool DbGrid::event(QEvent* event)
{
    // A counter, not a flag, because events nest: only the outermost call comes back to 0 and
    // carries out the move. An arrow key from row 0 to row 1 is noted in currentChanged during the
    // base call, and the dataset goes to record 2 after it.
    ++m_inInput;
    const bool result = QTableView::event(event);
    --m_inInput;
    if (m_inInput == 0 && m_pendingRow >= 0)
        moveDataSet();
    return result;
}

bool DbGrid::viewportEvent(QEvent* event)
{
    // Mouse events reach the table through its viewport and not through event(), so the same
    // bracket is needed here.
    ++m_inInput;
    const bool result = QTableView::viewportEvent(event);
    --m_inInput;
    if (m_inInput == 0 && m_pendingRow >= 0)
        moveDataSet();
    return result;
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    // The form's handler sees the key first; when it returns true the table does not act on the
    // key at all.
    if (onKeyPress && onKeyPress(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::wheelEvent(QWheelEvent* event)
{
    const bool down = event->angleDelta().y() <= 0;
    // The wheel moves the current record instead of scrolling the view: one record for each wheel
    // event, however far it turned. The base class is not called, and the view follows through
    // syncCurrent.
    runGuarded([down](db::DataSet& ds) {
        if (down)
            ds.next();
        else
            ds.prior();
    });
    event->accept();
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The callback gets no cell and is not tied to one: a double click on the empty area below the
    // rows runs it too.
    QTableView::mouseDoubleClickEvent(event);
    if (onDoubleClick)
        onDoubleClick();
}

} // namespace ui
