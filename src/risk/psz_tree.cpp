/*
 * Keeps dotted-number point trees consistent in the database and shows them in a grid. One set of
 * SQL templates serves both trees, with table and column names filled in from a PointTree. A
 * change to a sample's tree runs in the caller's transaction: lock the sample, write the row,
 * renumber, then set the leaf flags, which rely on the new numbers. The grid part reads `melyseg`
 * for the colours and `szulo` for the jump to the parent.
 */
#include "risk/psz_tree.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_grid.h"

#include <QKeyEvent>
#include <QTime>

namespace risk {

namespace {

QString stampTime() { return QTime::currentTime().toString(QStringLiteral("H:mm:ss")); }

// Replaces the table and column names of a statement template.
QString forTree(QString sql, const PointTree& tree)
{
    // SQL parameters cannot stand for table or column names, so these go in as text; they must
    // come from a PointTree, not from input.
    sql.replace(QLatin1String("{T}"), tree.table);
    sql.replace(QLatin1String("{K}"), tree.keyColumn);
    sql.replace(QLatin1String("{P}"), tree.treeColumn);
    return sql;
}

} // namespace

const PointTree& PointTree::SamplePoints()
{
    static const PointTree t{QStringLiteral("kockazat_pszmintapont"), QStringLiteral("kockazat_pszmintapont_kod"),
                             QStringLiteral("kockazat_pszmintapont_tkod")};
    return t;
}

const PointTree& PointTree::ExaminationPoints()
{
    static const PointTree t{QStringLiteral("kockazat_pszelemzespont"), QStringLiteral("kockazat_pszelemzespont_kod"),
                             QStringLiteral("kockazat_pszelemzespont_tkod")};
    return t;
}

QString PadDottedSql(const QString& expr)
{
    // Zero-padding makes text order equal number order: "3.12.1" becomes "03.12.01.", which sorts
    // before "10.", while a plain "3" would sort after "10". For null or "" the aggregate has no
    // rows and gives null, so coalesce returns ".".
    return QStringLiteral("coalesce((select string_agg(case when length(part) = 1 then '0' || part else part end "
                          "|| '.', '' order by pos) from unnest(string_to_array(%1, '.')) with ordinality "
                          "as parts (part, pos)), '.')")
        .arg(expr);
}

void LockSample(db::Connection& connection, const QVariant& sampleKey)
{
    connection.exec(QStringLiteral("select 1 from kockazat_pszminta where kockazat_pszminta_kod = $1 for update"),
                    {sampleKey});
}

// `walk` goes down level by level. If "2" of three top-level points is deleted, "3" has place 2
// and becomes "2", and its child "3.1", found through the old number "3", becomes "2.1". An orphan
// with `szulo` "5" starts a walk of its own and becomes "5.1". The limit of 8 levels ends the
// recursion should old numbers lead back to themselves, and `chosen` keeps the shallowest row of a
// point reached twice. `is distinct from` also compares nulls, so a new point without a number is
// written.
QString RenumberSql(const PointTree& tree)
{
    // pts: each point with its place among its siblings. tree: the points
    // reached from the top (or from a parent that is missing), each with
    // its new number and its parent's new number; a child is found by its
    // parent's old number, so whole subtrees move with their parent.
    static const QString sql = QStringLiteral(
        "with recursive pts as (\n"
        "  select {K} as kod, nullif(szulo, '') as szulo, nullif(ertek, '') as ertek,\n"
        "         row_number() over (partition by coalesce(szulo, '') order by sorszam nulls last, {K}) as pos\n"
        "  from {T} where {P} = $1\n"
        "), walk as (\n"
        "  select p.kod, p.ertek as old, p.pos,\n"
        "         case when p.szulo is null then p.pos::text else p.szulo || '.' || p.pos end::text as new,\n"
        "         p.szulo::text as parent, 1 as lvl\n"
        "  from pts p\n"
        "  where p.szulo is null or not exists (select 1 from pts q where q.ertek = p.szulo)\n"
        "  union all\n"
        "  select c.kod, c.ertek, c.pos, (w.new || '.' || c.pos)::text, w.new, w.lvl + 1\n"
        "  from walk w join pts c on c.szulo = w.old\n"
        "  where w.lvl < 8\n"
        "), chosen as (\n"
        "  select distinct on (kod) kod, new, parent, pos from walk order by kod, lvl\n"
        "), target as (\n"
        "  select kod, new, parent, pos::smallint as sorszam,\n"
        "         array_length(string_to_array(new, '.'), 1)::smallint as melyseg,\n"
        "         %1 as sorszamszov, %2 as szuloszov\n"
        "  from chosen\n"
        ")\n"
        "update {T} u set ertek = t.new, szulo = t.parent, sorszam = t.sorszam, melyseg = t.melyseg,\n"
        "  sorszamszov = t.sorszamszov, szuloszov = t.szuloszov, m_userid = $2, m_date = current_date, m_time = $3\n"
        "from target t\n"
        "where u.{K} = t.kod and (u.ertek, u.szulo, u.sorszam, u.melyseg, u.sorszamszov, u.szuloszov)\n"
        "      is distinct from (t.new, t.parent, t.sorszam, t.melyseg, t.sorszamszov, t.szuloszov)")
        .arg(PadDottedSql(QStringLiteral("new")), PadDottedSql(QStringLiteral("parent")));
    return forTree(sql, tree);
}

int RenumberPoints(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& userId)
{
    return connection.exec(RenumberSql(tree), {treeKey, userId, stampTime()});
}

// A child is matched by `szulo` = `ertek`, so after an insert or delete this has to run after the
// renumbering. A point that loses its last child goes from "0" to "1".
QString LeafFlagsSql(const PointTree& tree)
{
    static const QString sql = QStringLiteral(
        "update {T} u set engedely = x.flag, m_userid = $2, m_date = current_date, m_time = $3\n"
        "from (select p.{K} as kod,\n"
        "             case when exists (select 1 from {T} c where c.{P} = p.{P} and c.szulo = p.ertek)\n"
        "                  then '0' else '1' end as flag\n"
        "      from {T} p where p.{P} = $1) x\n"
        "where u.{K} = x.kod and u.engedely is distinct from x.flag");
    return forTree(sql, tree);
}

int UpdateLeafFlags(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& userId)
{
    return connection.exec(LeafFlagsSql(tree), {treeKey, userId, stampTime()});
}

int ChildCount(db::Connection& connection, const PointTree& tree, const QVariant& treeKey, const QString& parent)
{
    static const QString sql = QStringLiteral(
        "select count(*) from {T} where {P} = $1 and coalesce(szulo, '') = $2");
    return connection.scalar(forTree(sql, tree), {treeKey, parent}).toInt();
}

QColor DepthColor(int depth)
{
    switch (depth) {
    case 1: return QColor(0xF1, 0x97, 0x3D);
    case 2: return QColor(0xF3, 0xC8, 0x76);
    case 3: return QColor(0xF7, 0xD9, 0xA8);
    case 4: return QColor(0xF9, 0xE8, 0xC5);
    default: return {};
    }
}

bool MoveToParent(db::DataSet& points)
{
    // With an edit open the cursor stays, so the row being edited remains current.
    if (!points.isActive() || points.isEmpty() || points.isEditing())
        return false;
    const db::Field* parent = points.findField(QStringLiteral("szulo"));
    if (!parent || parent->asString().isEmpty())
        return false;
    return points.locate(QStringLiteral("ertek"), parent->asString(), db::LocateMode::Exact);
}

void SetUpPointGrid(ui::DbGrid* grid, db::DataSet* points)
{
    // `row` counts from 0 and recNo() from 1, hence the -1 in the comparison below.
    grid->setCellColor([grid, points](int row, const QString&) -> std::optional<QColor> {
        if (!points->isActive())
            return std::nullopt;
        const db::Field* depth = points->findField(QStringLiteral("melyseg"));
        if (!depth)
            return std::nullopt;
        // The current row of the focused grid keeps the selection's colour.
        if (grid->hasFocus() && row == points->recNo() - 1)
            return std::nullopt;
        const QColor c = DepthColor(points->valueAt(row, depth->index()).toInt());
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    });
    // The present handler is kept and called from the new one, so the list's own handler must be
    // installed before this runs. Backspace counts as handled even on a top-level point, where
    // nothing moves.
    auto listKeys = grid->onKeyPress;
    grid->onKeyPress = [points, listKeys](QKeyEvent* e) {
        if (e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier) {
            MoveToParent(*points);
            return true;
        }
        return listKeys ? listKeys(e) : false;
    };
}

} // namespace risk
