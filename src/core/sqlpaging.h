#pragma once
#include <QString>
#include <QStringList>

// The SQL text rewrites behind the data module's paging and counting of list
// queries (TDM::SetSQLLimit, TDM::GetSQLRowCount). List queries are written
// one clause per line: the select list on the first line(s), "from" starting
// a line, and the order and limit clauses each starting a line of their own.
namespace core::sqlpaging {

constexpr int DefaultLimit = 50;
// Rows per page: the setting, or the default when it is not positive.
int EffectiveLimit(int limitNum);

// "" with the limit off; "  LIMIT n" on the first page (index 0);
// "  LIMIT n OFFSET index*n" on the others.
QString LimitLine(int limit, int pageIndex, bool limitOff);
// Replaces the last line that begins with "  LIMIT" when that is not the
// first line, else appends the line.
void SetLimitLine(QStringList& sql, const QString& line);

// Makes the order of the rows total, so that OFFSET pages neither repeat nor
// skip rows: unless one of the top-level order items already is keyColumn
// (qualifier ignored), the key is appended to the order clause, or an
// "order by" line with the key alone is added before the limit line.
void EnsureKeyOrder(QStringList& sql, const QString& keyColumn);

// The lines of the query that counts the rows of `sql` without its order and
// limit: "select COUNT(*)" replaces the first line, the rest of the select
// list before the "from" line and the top-level order clause (with its
// continuation lines) and limit lines are emptied. A query this cannot count
// (no "from" line, or a top-level DISTINCT, GROUP BY, HAVING, UNION,
// INTERSECT or EXCEPT, which change what one row is) is counted as a subquery.
QStringList RowCountSql(const QStringList& sql);

} // namespace core::sqlpaging
