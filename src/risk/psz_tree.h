#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
class DataSet;
}
namespace ui {
class DbGrid;
}

namespace risk {

// The dotted-number trees of the psychosocial samples and examinations:
// points numbered "3", "3.1", "3.1.2", at most four levels, whose `szulo` is
// the parent's `ertek` (null for a top-level point), `sorszam` the place
// among the parent's children, `melyseg` the number of parts,
// `sorszamszov`/`szuloszov` the padded sort keys (PadDottedNumber) and
// `engedely` "1" for a leaf, "0" for a point with children.
struct PointTree {
    QString table;          // kockazat_pszmintapont, kockazat_pszelemzespont
    QString keyColumn;      // its key
    QString treeColumn;     // its link to the sample or examination (_tkod)

    static const PointTree& SamplePoints();
    static const PointTree& ExaminationPoints();
};

constexpr int MaxDepth = 4;
constexpr int MaxChildren = 99;   // two digits a level in the sort keys

// SQL expression giving PadDottedNumber of a text expression ("." for null or "").
QString PadDottedSql(const QString& expr);

// Locks the sample row until the end of the caller's transaction, so that
// two workstations change one sample's tree one after the other.
void LockSample(db::Connection& connection, const QVariant& sampleKey);

// Numbers the tree again: the children of each parent (and the top-level
// points) take 1, 2, 3, ... in the order of their old `sorszam` (a point
// without one, just inserted, comes last), every point takes its parent's
// new number before its own, and a renumbered point takes its whole subtree
// along. A point whose parent does not exist keeps that parent's number.
// One statement; only the rows whose values change are written and stamped
// with `userId`. Returns the rows written. Run it inside a transaction with
// the sample locked.
int RenumberPoints(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& userId);

// `engedely` := "1" for the points without children, "0" for the others;
// only the rows that change are written and stamped. Returns the rows written.
int UpdateLeafFlags(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& userId);

// The statements behind RenumberPoints and UpdateLeafFlags, with their
// parameters $1 the tree's key, $2 the user, $3 the time of the stamp.
QString RenumberSql(const PointTree& tree);
QString LeafFlagsSql(const PointTree& tree);

// Number of points whose parent is `parent` (null or "": the top-level points).
int ChildCount(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& parent);

// Background of a point's row by its depth (1 to 4); invalid for other depths.
QColor DepthColor(int depth);

// The point list's shape, shared by the sample and the examination forms:
// rows painted by depth and Backspace moving to the parent point. The grid's
// own key handler (the record list's) runs for every other key.
void SetUpPointGrid(ui::DbGrid* grid, db::DataSet* points);

// Moves the list to the current point's parent; a top-level point stays current.
bool MoveToParent(db::DataSet& points);

} // namespace risk
