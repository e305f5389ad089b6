#pragma once
#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

namespace ui {

using CellColorFn = std::function<std::optional<QColor>(int row, const QString& fieldName)>;

// Table model over a dataset's rows. Rows are read only when the view asks
// for them, so a reset costs nothing however many rows the dataset holds.
class DbGridModel : public QAbstractTableModel {
public:
    struct Column {
        QString fieldName;
        QString title;      // empty: the field's display label
        int width = 0;      // pixels; 0: the field's display width
        int fieldIndex = -1;
    };

    explicit DbGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setDataSet(db::DataSet* dataSet) { m_dataSet = dataSet; }
    db::DataSet* dataSet() const { return m_dataSet; }
    // Explicit columns; with none, every visible field in field order.
    QVector<Column>& explicitColumns() { return m_explicit; }
    const QVector<Column>& columns() const { return m_columns; }
    // Re-reads the field list and the row count; true when the columns changed.
    bool reset();
    void rowChanged(int row);

    CellColorFn background, foreground;
    QColor titleColor;
    QStringList boldTitles;   // fields whose column title is bold

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<db::DataSet> m_dataSet;
    QVector<Column> m_explicit, m_columns;
};

// Read-only grid over a DataSource (Delphi's DBGrid): one row selected, and it
// is the dataset's current row both ways. The mouse wheel moves one row per
// notch. Colours are TColor values.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    db::DataSet* dataSet() const;
    DbGridModel* gridModel() const { return m_model; }

    void addColumn(const QString& fieldName, const QString& title = {}, int widthPixels = 0);
    void clearColumns();                       // back to every visible field
    QString columnField(int column) const;     // "" when out of range
    int columnOf(const QString& fieldName) const;  // -1 when not shown

    // Background and text colour of a cell; nullopt keeps the grid's colour.
    void setCellColor(CellColorFn fn);
    void setCellTextColor(CellColorFn fn);
    void setColor(int tcolor);                 // cell background
    void setTitleColor(int tcolor);            // title row background
    // A column title in bold (the column the list is sorted by).
    void setTitleBold(const QString& fieldName, bool bold);
    bool titleBold(const QString& fieldName) const;

    // A value of any row, for colour callbacks that look at other columns.
    QVariant valueAt(int row, const QString& fieldName) const;

    // Called before the grid handles a key; true swallows it.
    std::function<bool(QKeyEvent*)> onKeyPress;
    std::function<void()> onDoubleClick;
    std::function<void(int row, const QString& fieldName)> onCellClick;
    std::function<void(const QString& fieldName)> onTitleClick;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}   // no type-ahead through every row

private:
    void resetModel();
    void applyWidths();
    void syncCurrent();
    void moveDataSet();
    void runGuarded(const std::function<void(db::DataSet&)>& step);

    DbGridModel* m_model = nullptr;
    QPointer<db::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    bool m_syncing = false;
    int m_inInput = 0;       // inside a mouse or key event: move the dataset after it
    int m_pendingRow = -1;
};

} // namespace ui
