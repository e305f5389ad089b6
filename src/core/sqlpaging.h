#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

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

// One item of a top-level ORDER BY clause.
struct OrderItem {
    QString expression;      // as written, e.g. "nev" or "d.datum_kelt"
    bool descending = false;
    bool nullsFirst = false; // as the server sorts it (NULLs count as larger by default)
};

// The items of the top-level ORDER BY clause; empty when there is none or
// one cannot be read (an ORDER BY ... USING).
QVector<OrderItem> OrderItems(const QStringList& sql);

// Turns the top-level order round (each item's direction and NULL placement),
// so that a LIMIT reads the list from its end; false (nothing changed) when
// OrderItems cannot read the clause.
bool ReverseOrder(QStringList& sql);

// A key-set bound on the list's rows, by the order columns of a row of a
// neighbouring or the same page (parameters paramPrefix0, paramPrefix1, ...):
// After: the rows after it; From: it and the rows after it; Before: the rows
// before it (read with ReverseOrder). `descending` is the direction of every
// order item. The bound is a row comparison "(a, b) > (:p0, :p1)" that an
// index on the columns serves; a NULL never compares, so the caller keeps
// NULLs out of the values and checks what the page brought back. The bound is
// ANDed to the top-level WHERE (which must begin its line), or becomes the
// WHERE; false (nothing changed) for a query whose rows a bound cannot pick
// this way (DISTINCT, GROUP BY, HAVING, set operations, window clauses, no
// FROM line).
enum class KeyBound { After, From, Before };
bool AddKeyBound(QStringList& sql, const QStringList& columns, bool descending, KeyBound bound,
                 const QString& paramPrefix);

// The statement that reads a page from the list's end: the order turned
// round (ReverseOrder) with `limitLine`, inside a subquery whose rows are put
// back in the list's order by the order columns' names. Only for "select *"
// from one table ordered by columns (a name may be qualified); false (nothing
// changed) for any other list.
bool ReadFromEnd(QStringList& sql, const QString& limitLine);

// The order columns a list can be paged by key with: with "select *" from one table and an
// order of one column and then keyColumn (or keyColumn alone), all in one
// direction (returned in `descending`) with the server's NULL placement, the
// columns as written in the clause; else empty. The key column (unique, never
// NULL) makes the order total, so that a row's values tell its place.
QStringList KeyColumns(const QStringList& sql, const QString& keyColumn, bool& descending);

// The limit line of a reversed read: `limit` rows after `offset` rows from the list's end.
QString ReversedLimitLine(int limit, qint64 offset);

} // namespace core::sqlpaging
