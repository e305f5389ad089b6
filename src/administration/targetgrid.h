#pragma once
// The import forms show the database's employers, sites and employees beside
// the old data; the lists below a target grid follow its current row however
// the user moves it: wheel, click, entering the grid or releasing a key.
#include <QObject>
#include <QString>

#include <functional>

namespace db {
class DataSet;
}
namespace ui {
class DbGrid;
}

namespace administration {

// The key column's value of the current row; 0 for a closed or empty set.
qint64 keyOf(const db::DataSet& ds, const QString& field);

// Calls `refresh` whenever the grid's current row may have been moved by the
// user: a wheel notch (one row, as the grid itself moves), a cell click,
// focus entering the grid and, when `onKeyRelease`, a released key.
void followTargetGrid(ui::DbGrid* grid, std::function<void()> refresh, bool onKeyRelease);

} // namespace administration
