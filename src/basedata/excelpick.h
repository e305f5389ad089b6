#pragma once
#include "platform/db/memtable.h"
#include "platform/ui/form.h"

#include <QVector>

#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace core {
class App;
}
namespace ui {
class DbGrid;
}

namespace basedata {

// The second step of a workbook import: a frameless window over the rows read
// into its staging table, where the user selects rows ("Mind kijelöl",
// "Kijelölés visszavonása", or by hand) and stores them ("Kijelölt tételek
// másolása"), with a progress bar while storing; "Bezárás <Esc>" and Esc
// close it. Each import states its heading, its staging fields and grid
// columns and how the chosen rows are stored.
class TFormExcelPick : public ui::Form {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 0;   // pixels; 0: from the field
    };
    TFormExcelPick(core::App& app, const QString& objectName, const QString& caption, const QString& heading,
                   QWidget* parent = nullptr);

    db::MemTable ExcelMemoryTable;   // the staged rows
    db::DataSource DataSourceExcel;

    QLabel* PanelTitle = nullptr;
    ui::DbGrid* DBGrid = nullptr;
    QToolButton *SpeedButtonCopy = nullptr, *SpeedButtonSelectAll = nullptr, *SpeedButtonUnselect = nullptr,
                *SpeedButtonClose = nullptr;
    QWidget* PanelProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // The grid's columns (set once the staging fields are declared).
    void SetColumns(const QVector<Column>& columns);
    // Stores the given staging rows (0-based, in grid order); advance() after
    // each. Throws to refuse: the message is shown and nothing counts as done.
    std::function<void(const QVector<int>& rows, const std::function<void()>& advance)> StoreRows;
    // Shown after a successful store.
    QString DoneMessage = QStringLiteral("Másolási folyamat befejeződött!");
    // Rows stored by this showing (the caller refreshes its list when any).
    int StoredCount = 0;

    QVector<int> SelectedRows() const;
    void SelectAll();
    void ClearSelection();
    void CopySelected();

protected:
    core::App& app() const { return m_app; }
    void onShow() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    core::App& m_app;
};

// "Dolgozók Excel táblából importálása": the staged employees, stored at the
// user's current employer and site.
class TFormDolgozo_Excel : public TFormExcelPick {
    Q_OBJECT
public:
    explicit TFormDolgozo_Excel(core::App& app, QWidget* parent = nullptr);
};

} // namespace basedata
