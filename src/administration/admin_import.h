/*
 * Declares a form whose state is kept twice: private vectors that the handlers edit, and public
 * memory tables that mirror them for the grids. onShow clears both, opening a file and choosing a
 * table fill them, and the upload reads the pairs, m_source and m_target.
 */
#pragma once
// The single-table import window: a Paradox file's fields paired with the
// columns of a table of the database, then loaded (administration/singleimport.h).
#include "administration/singleimport.h"
#include "platform/db/memtable.h"
#include "platform/ui/form.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace core {
class App;
class TableCatalogue;
}
namespace ui {
class DbGrid;
}

namespace administration {

class TFormAdminImport : public ui::Form {
    Q_OBJECT
public:
    explicit TFormAdminImport(core::App& app, QWidget* parent = nullptr);
    // Defined in the source file, because the unique_ptr needs the full TableCatalogue type to
    // destroy it and only a forward declaration stands here.
    ~TFormAdminImport() override;

    // The three lists: destination fields, source fields, pairs.
    db::MemTable TableDest, TableSour, TableField;
    db::DataSource DataSourceDest, DataSourceSour, DataSourceField;

    // Created in onCreate and owned by their Qt parents; null before that.
    QWidget* PanelClient = nullptr;
    QLabel* PanelPath = nullptr;
    QToolButton* SpeedButtonOpen = nullptr;
    ui::DbGrid* DBGridDest = nullptr;
    ui::DbGrid* DBGridSour = nullptr;
    ui::DbGrid* DBGridField = nullptr;
    QComboBox* ComboBoxTable = nullptr;
    QToolButton* SpeedButtonDeleteAllField = nullptr;
    QToolButton* SpeedButtonDeleteField = nullptr;
    QToolButton* SpeedButtonAddField = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtnKilepes = nullptr;
    QPushButton* BitBtnFeltoltes = nullptr;

    // The file button's work after the choice.
    void openFile(const QString& path);
    void SpeedButtonOpenClick();
    void ComboBoxTableChange(const QString& text);
    void SpeedButtonAddFieldClick();
    void SpeedButtonDeleteFieldClick();
    void SpeedButtonDeleteAllFieldClick();
    void BitBtnFeltoltesClick();

    // The chosen target's table name; empty when none.
    QString targetTable() const { return m_target ? m_target->name : QString(); }

protected:
    void onCreate() override;
    void onShow() override;
    bool onClose() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    // One row of a field list. For source fields required is always false, as only destination
    // columns carry that rule.
    struct Entry {
        QString name;
        bool required = false;
        bool paired = false;
    };
    // The argument is a 1-based record number, limited to the rows present.
    void showDest(int current = 1);
    void showSour(int current = 1);
    void showPairs(int current = 1);
    void markPaired(QVector<Entry>& list, const QString& name, bool paired);

    core::App& m_app;
    std::unique_ptr<core::TableCatalogue> m_catalogue;
    std::unique_ptr<legacy::ParadoxTable> m_source;
    // Empty until a table is matched; the upload will not start without it.
    std::optional<core::TableInfo> m_target;
    QVector<ImportTarget> m_targets;
    QVector<Entry> m_dest, m_sour;
    // Pairs hold names, not positions, so they stay usable when either list is rebuilt.
    QVector<FieldPair> m_pairs;
};

} // namespace administration
