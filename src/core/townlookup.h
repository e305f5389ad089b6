#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

namespace db {
class DataSet;
}
namespace ui {
class DbEdit;
class DbGrid;
}

namespace core {

// The town look-up list under a data-aware edit (place of issue, birth place):
//
//   - every key released in the edit shows the list in front and moves it to
//     the first town (`telepules`) that begins with the edit's text: the text
//     trimmed with its first letter capitalised, or in AsTyped mode the text
//     as typed; a case-sensitive prefix match, no move when none matches;
//   - Enter in the edit while the list is shown, Enter in the list, or a
//     double click in the list writes the list's town into the edit's field
//     (the row goes into edit state first) and hides the list;
//   - leaving the edit hides the list unless the list took the focus, and
//     leaving the list hides it unless the edit took it; keys in the list
//     only move within it.
//
// The form places the grid under the edit and opens and closes the towns
// dataset; the list is shown only while the edit's dataset is open.
class TownLookup : public QObject {
public:
    enum class Match { CapitalizeFirst, AsTyped };

    TownLookup(ui::DbEdit* edit, ui::DbGrid* grid, db::DataSet* towns, QObject* parent = nullptr);
    ~TownLookup() override;

    Match match = Match::CapitalizeFirst;
    // Called after a town was written into the field (optional).
    std::function<void()> afterChoose;

    ui::DbEdit* edit() const { return m_edit; }
    ui::DbGrid* grid() const { return m_grid; }
    bool isShown() const;

    // A key released in the edit: show the list and locate the typed text.
    void Show();
    // The list's town into the edit's field; the list hides.
    void Choose();
    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ui::DbEdit> m_edit;
    QPointer<ui::DbGrid> m_grid;
    // The watched objects by identity: the filter still sees events while
    // they are destroyed, when they may no longer be read as edit or grid.
    const QObject* m_editObject;
    const QObject* m_gridObject;
    db::DataSet* m_towns;
};

} // namespace core
