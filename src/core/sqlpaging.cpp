#include "core/sqlpaging.h"

#include <QRegularExpression>
#include <QVector>

namespace core::sqlpaging {

namespace {

// What the clause tests need to know about one line of SQL text.
struct LineInfo {
    // As long as the line itself, so a column found here is the same column in the original text.
    QString masked;         // the line with everything inside parentheses, strings and comments blanked
    bool topStart = false;  // its first non-blank character is plain SQL outside any parenthesis
    int commentAt = -1;     // where a "--" comment starts, -1 when none
};

// Walks the text as the server would tokenise it, far enough to tell the
// top level (the query's own clauses) from subqueries, strings and comments.
QVector<LineInfo> scan(const QStringList& sql)
{
    // Opening tag of a dollar-quoted string, such as $$ or $body$.
    static const QRegularExpression dollarTag(QStringLiteral("^\\$[A-Za-z_][A-Za-z_0-9]*\\$|^\\$\\$"));
    QVector<LineInfo> infos;
    infos.reserve(sql.size());
    // These states outlive the line loop: a bracket, string or comment opened on one line still
    // holds on the following ones.
    int depth = 0, block = 0;
    bool single = false, dbl = false;
    QString dollar;
    for (const QString& line : sql) {
        LineInfo info;
        info.masked = QString(line.size(), QLatin1Char(' '));
        bool seenNonBlank = false;
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n;) {
            const QChar c = line[i];
            const QChar next = i + 1 < n ? line[i + 1] : QChar();
            const bool plain = !single && !dbl && block == 0 && dollar.isEmpty();
            if (!seenNonBlank && !c.isSpace()) {
                seenNonBlank = true;
                // Judged before the character takes effect: a line beginning with "(" at depth 0
                // counts as top level, one beginning with the ")" that closes a subquery does not.
                info.topStart = plain && depth == 0;
            }
            if (block > 0) {
                if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                    // Counted rather than flagged, because PostgreSQL lets block comments nest.
                    --block;
                    i += 2;
                } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                    ++block;
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            if (single || dbl) {
                if (c == (single ? QLatin1Char('\'') : QLatin1Char('"')))
                    single = dbl = false;   // a doubled quote reopens at once
                ++i;
                continue;
            }
            if (!dollar.isEmpty()) {
                // Only the same tag ends the string, so a $$ inside $body$ text is passed over.
                if (QStringView(line).mid(i).startsWith(dollar)) {
                    i += dollar.size();
                    dollar.clear();
                } else {
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                // Leaving the line here keeps quotes and brackets inside the comment from changing
                // the state of the lines below.
                info.commentAt = int(i);
                break;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                ++block;
                i += 2;
            } else if (c == QLatin1Char('\'')) {
                single = true;
                ++i;
            } else if (c == QLatin1Char('"')) {
                dbl = true;
                ++i;
            } else if (c == QLatin1Char('$') && (i == 0 || !(line[i - 1].isLetterOrNumber() || line[i - 1] == QLatin1Char('_')))) {
                // A $ directly after a letter, digit or underscore does not get here, as it
                // belongs to an identifier like a$b$. A parameter such as $1 fails the match and
                // stays ordinary text.
                const QRegularExpressionMatch m = dollarTag.match(line.mid(i));
                if (m.hasMatch()) {
                    dollar = m.captured();
                    i += dollar.size();
                } else {
                    if (depth == 0)
                        info.masked[i] = c;
                    ++i;
                }
            } else if (c == QLatin1Char('(')) {
                ++depth;
                ++i;
            } else if (c == QLatin1Char(')')) {
                // Held at zero so that a surplus ")" cannot push the depth negative, after which
                // later clauses would no longer be seen as top level.
                depth = qMax(0, depth - 1);
                ++i;
            } else {
                if (depth == 0)
                    info.masked[i] = c;
                ++i;
            }
        }
        infos.push_back(info);
    }
    return infos;
}

// The statement's text outside brackets and literals, line by line.
QString topLevelText(const QVector<LineInfo>& infos)
{
    // The newline after each line keeps neighbouring words apart and still lets a pattern such as
    // GROUP\s+BY match across two lines.
    QString text;
    for (const LineInfo& info : infos)
        text += info.masked + QLatin1Char('\n');
    return text;
}

// Compares a whole word, ignoring case: ORDER fits "order by name" but not "order_id".
bool startsWithWord(const QString& line, const char* word)
{
    const QString t = line.trimmed();
    const QLatin1String w(word);
    if (!t.startsWith(w, Qt::CaseInsensitive))
        return false;
    return t.size() == w.size() || !(t[w.size()].isLetterOrNumber() || t[w.size()] == QLatin1Char('_'));
}

bool isTopLevel(const QVector<LineInfo>& infos, int i, const char* word, const QStringList& sql)
{
    return infos[i].topStart && startsWithWord(sql[i], word);
}

bool endsOrderClause(const QVector<LineInfo>& infos, int i, const QStringList& sql)
{
    // A line with the exact prefix that LimitLine writes counts at any depth; the other forms must
    // stand at top level.
    return sql[i].startsWith(QLatin1String("  LIMIT")) || isTopLevel(infos, i, "LIMIT", sql)
        || isTopLevel(infos, i, "OFFSET", sql) || isTopLevel(infos, i, "FETCH", sql)
        || isTopLevel(infos, i, "FOR", sql);
}

int firstTopLevel(const QVector<LineInfo>& infos, const QStringList& sql, const char* word)
{
    for (int i = 1; i < sql.size(); ++i)
        if (isTopLevel(infos, i, word, sql))
            return i;
    return -1;
}

// Reduces an order item to its plain column name: t."Name" desc is cut at the blank to t."Name",
// then after the dot to "Name", and finally loses its quotes.
QString bareColumn(const QString& item)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QString t = item.trimmed();
    const qsizetype end = t.indexOf(blank);
    if (end >= 0)
        t.truncate(end);
    t = t.mid(t.lastIndexOf(QLatin1Char('.')) + 1);
    t.remove(QLatin1Char('"'));
    return t;
}

// The lines [first, last] of the top-level ORDER BY clause; false when there is none.
bool orderClause(const QVector<LineInfo>& infos, const QStringList& sql, int& first, int& last)
{
    first = firstTopLevel(infos, sql, "ORDER");
    if (first < 0)
        return false;
    last = first;
    // The end advances only over lines with top-level text, so blank and comment lines trailing
    // the clause stay outside it.
    for (int i = first + 1; i < sql.size() && !endsOrderClause(infos, i, sql); ++i)
        if (!infos[i].masked.trimmed().isEmpty())
            last = i;
    return true;
}

// The clause's text from "order by" on, without comments, and the same text
// with subqueries, strings and comments blanked (for finding the top-level
// commas and keywords).
void orderText(const QVector<LineInfo>& infos, const QStringList& sql, int first, int last, QString& text,
               QString& masked)
{
    // Both texts are cut at the same column and get the same newline, so one index addresses the
    // same character in either; the callers split on masked and copy from text.
    for (int i = first; i <= last; ++i) {
        const int end = infos[i].commentAt < 0 ? int(sql[i].size()) : infos[i].commentAt;
        text += sql[i].left(end) + QLatin1Char('\n');
        masked += infos[i].masked.left(end) + QLatin1Char('\n');
    }
}

// Gives the position just behind "order by" and one blank, which is 9 for "order by name", or -1
// when the text does not begin that way. The two words may stand on separate lines.
int afterOrderBy(const QString& masked)
{
    static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = orderBy.match(masked);
    return m.hasMatch() ? int(m.capturedEnd()) : -1;
}

// "select *" from one table (or one subquery): every result column is a
// column of that table under its own name, which the order items can name.
bool selectsAllOfOneTable(const QVector<LineInfo>& infos, const QStringList& sql)
{
    const int from = firstTopLevel(infos, sql, "FROM");
    if (from < 0)
        return false;
    QString selectList;
    for (int i = 0; i < from; ++i)
        selectList += sql[i] + QLatin1Char(' ');
    // simplified() evens out blanks and joined lines, so "select" and "*" may be on different
    // lines; "select t.*" or a named column is refused.
    if (selectList.simplified().compare(QLatin1String("select *"), Qt::CaseInsensitive) != 0)
        return false;
    static const QRegularExpression join(QStringLiteral("\\bjoin\\b|,"), QRegularExpression::CaseInsensitiveOption);
    for (int i = from; i < sql.size(); ++i) {
        if (i > from && (isTopLevel(infos, i, "WHERE", sql) || isTopLevel(infos, i, "GROUP", sql)
                         || isTopLevel(infos, i, "ORDER", sql) || endsOrderClause(infos, i, sql)))
            break;
        QString clause = infos[i].masked;
        static const QRegularExpression whereOn(QStringLiteral("\\bwhere\\b.*$"), QRegularExpression::CaseInsensitiveOption);
        // A where on the same line as the table is cut off, so commas behind it are not mistaken
        // for a second table. Commas inside a subquery are already blanked.
        clause.remove(whereOn);
        if (join.match(clause).hasMatch())
            return false;
    }
    return true;
}

bool isColumnName(const QString& expression)
{
    // Accepts name or table.name without quotes. Function calls, quoted names and positions such
    // as 1 are refused.
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return column.match(expression).hasMatch();
}

QString itemText(const OrderItem& item)
{
    // The place of the NULLs is always spelt out, since the server's default changes with the
    // direction: "name asc nulls last".
    return item.expression + (item.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"))
        + (item.nullsFirst ? QStringLiteral(" nulls first") : QStringLiteral(" nulls last"));
}

} // namespace

int EffectiveLimit(int limitNum)
{
    return limitNum > 0 ? limitNum : DefaultLimit;
}

QString LimitLine(int limit, int pageIndex, bool limitOff)
{
    if (limitOff)
        return {};
    // Pages count from 0: with a limit of 50, page 0 needs no offset and page 2 gives "  LIMIT 50
    // OFFSET 100". The two leading blanks and the capitals are what SetLimitLine looks for.
    if (pageIndex <= 0)
        return QStringLiteral("  LIMIT ") + QString::number(limit);
    // Multiplied in 64 bits, as a high page number times the limit can exceed an int.
    return QStringLiteral("  LIMIT %1 OFFSET %2").arg(limit).arg(qint64(pageIndex) * limit);
}

void SetLimitLine(QStringList& sql, const QString& line)
{
    // The last matching line wins, so a subquery's limit further up is left alone when the outer
    // query has its own.
    int found = -1;
    for (int i = 0; i < sql.size(); ++i)
        if (sql[i].left(7) == QLatin1String("  LIMIT"))
            found = i;
    if (found > 0)
        sql[found] = line;
    else
        sql.append(line);
}

// Makes the order decide between rows that are equal in the other columns; otherwise such rows
// could change places between two page queries. With key id, "order by name" becomes "order by
// name, id", while "order by id desc" stays as it is.
void EnsureKeyOrder(QStringList& sql, const QString& keyColumn)
{
    if (keyColumn.isEmpty() || sql.isEmpty())
        return;
    const QVector<LineInfo> infos = scan(sql);
    int order = -1, last = -1;
    if (!orderClause(infos, sql, order, last)) {
        // The new clause must stand before LIMIT, OFFSET, FETCH or FOR to be valid SQL; it goes to
        // the end if none of them is there.
        for (int i = 1; i < sql.size(); ++i) {
            if (endsOrderClause(infos, i, sql)) {
                sql.insert(i, QStringLiteral("order by ") + keyColumn);
                return;
            }
        }
        sql.append(QStringLiteral("order by ") + keyColumn);
        return;
    }

    // The items of the clause, split at its top-level commas.
    QString text, masked;
    orderText(infos, sql, order, last, text, masked);
    int from = qMax(0, afterOrderBy(masked));
    const QString key = bareColumn(keyColumn);
    // Runs one step past the text so that the last item, which no comma follows, is examined too.
    for (int i = from; i <= text.size(); ++i) {
        if (i == text.size() || masked[i] == QLatin1Char(',')) {
            if (bareColumn(text.mid(from, i - from)).compare(key, Qt::CaseInsensitive) == 0)
                return;   // the key already decides every tie
            from = i + 1;
        }
    }
    // Put in front of the "--", since text appended to the line would become part of the comment.
    if (infos[last].commentAt >= 0)
        sql[last].insert(infos[last].commentAt, QStringLiteral(", ") + keyColumn + QLatin1Char(' '));
    else
        sql[last] += QStringLiteral(", ") + keyColumn;
}

// Counts the rows the query would give without its limit. A plain query keeps its FROM and WHERE
// under "select COUNT(*)"; others are wrapped whole as a subquery.
QStringList RowCountSql(const QStringList& sql)
{
    if (sql.isEmpty())
        return sql;
    const QVector<LineInfo> infos = scan(sql);
    const QString topLevel = topLevelText(infos);
    static const QRegularExpression changesRows(
        QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|HAVING|UNION|INTERSECT|EXCEPT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Wrapping is needed where the result rows are not simply the rows of FROM, as with DISTINCT
    // or GROUP BY, and where the select list cannot be told apart from the rest by lines.
    const bool wrap = firstTopLevel(infos, sql, "FROM") < 0 || !startsWithWord(sql[0], "SELECT")
        || changesRows.match(topLevel).hasMatch();

    QStringList out = sql;
    bool keeping = wrap;
    bool ordering = false;
    for (int i = 1; i < out.size(); ++i) {
        if (!keeping && isTopLevel(infos, i, "FROM", sql))
            keeping = true;
        if (!keeping) {
            // Lines are blanked, not removed, so that out stays in step with the indexes of infos
            // and sql.
            out[i].clear();
            continue;
        }
        if (isTopLevel(infos, i, "ORDER", sql))
            ordering = true;
        // From ORDER on, everything is dropped. Without an ORDER line, limit and offset lines go
        // one by one, because they would cap the count.
        if (ordering || isTopLevel(infos, i, "LIMIT", sql) || isTopLevel(infos, i, "OFFSET", sql))
            out[i].clear();
    }
    if (wrap) {
        out.prepend(QStringLiteral("select COUNT(*) from ("));
        // On a line of its own, so a "--" comment in the query's last line does not swallow the
        // bracket.
        out.append(QStringLiteral(") GetSQLRowCountSQL"));
    } else {
        out[0] = QStringLiteral("select COUNT(*)");
    }
    return out;
}

// Splits the order clause into expression, direction and place of NULLs. "order by name desc, id"
// gives name descending with NULLs first and id ascending with NULLs last. An empty result means
// there is no clause or it cannot be taken apart, and callers then give up.
QVector<OrderItem> OrderItems(const QStringList& sql)
{
    const QVector<LineInfo> infos = scan(sql);
    int first = -1, last = -1;
    if (!orderClause(infos, sql, first, last))
        return {};
    QString text, masked;
    orderText(infos, sql, first, last, text, masked);
    int from = afterOrderBy(masked);
    if (from < 0)
        return {};
    static const QRegularExpression suffix(
        QStringLiteral("(?:\\s+(asc|desc))?(?:\\s+nulls\\s+(first|last))?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression using_(QStringLiteral("\\busing\\b"), QRegularExpression::CaseInsensitiveOption);
    QVector<OrderItem> items;
    for (int i = from; i <= text.size(); ++i) {
        if (i < text.size() && masked[i] != QLatin1Char(','))
            continue;
        QString itemMasked = masked.mid(from, i - from);
        if (using_.match(itemMasked).hasMatch())
            return {};   // an order by operator cannot be turned round here
        // What the mask blanked (parentheses, strings) is part of the expression, never of the suffix.
        for (int k = 0; k < itemMasked.size(); ++k)
            if (itemMasked[k].isSpace() && !text[from + k].isSpace())
                itemMasked[k] = QLatin1Char('x');
        // Each part of the suffix is optional, so this matches even without asc or desc. For
        // "lower(name) desc" the masked item reads "lowerxxxxxx desc", and the match start leaves
        // "lower(name)" as the expression.
        const QRegularExpressionMatch m = suffix.match(itemMasked);
        OrderItem item;
        item.expression = text.mid(from, m.capturedStart()).trimmed();
        if (item.expression.isEmpty())
            return {};
        item.descending = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        // The server's default: NULLs sort as larger than any value.
        item.nullsFirst = m.captured(2).isEmpty() ? item.descending
                                                  : m.captured(2).compare(QLatin1String("first"), Qt::CaseInsensitive) == 0;
        items.push_back(item);
        from = i + 1;
    }
    return items;
}

bool ReverseOrder(QStringList& sql)
{
    const QVector<OrderItem> items = OrderItems(sql);
    if (items.isEmpty())
        return false;
    QStringList reversed;
    for (OrderItem item : items) {
        item.descending = !item.descending;
        // NULLs must change ends together with the direction: the mirror of "name asc nulls last"
        // is "name desc nulls first".
        item.nullsFirst = !item.nullsFirst;
        reversed << itemText(item);
    }
    const QVector<LineInfo> infos = scan(sql);
    int first = -1, last = -1;
    // The result needs no test: OrderItems returned items, so the clause exists.
    orderClause(infos, sql, first, last);
    sql[first] = QStringLiteral("order by ") + reversed.join(QStringLiteral(", "));
    for (int i = first + 1; i <= last; ++i)
        sql[i].clear();
    return true;
}

// Restricts the query to rows on one side of a known row by comparing column tuples, with
// parameters named from the prefix and a running number. On false the lines are unchanged. The
// single operator suits only columns sorted in one direction, which KeyColumns checks.
bool AddKeyBound(QStringList& sql, const QStringList& columns, bool descending, KeyBound bound,
                 const QString& paramPrefix)
{
    if (sql.isEmpty() || columns.isEmpty())
        return false;
    const QVector<LineInfo> infos = scan(sql);
    const QString topLevel = topLevelText(infos);
    static const QRegularExpression changesRows(
        QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|HAVING|UNION|INTERSECT|EXCEPT|WINDOW)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereWord(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const int from = firstTopLevel(infos, sql, "FROM");
    // A condition added to such a query would act before the grouping or on one branch of a UNION
    // only, giving different rows.
    if (from < 0 || !startsWithWord(sql[0], "SELECT") || changesRows.match(topLevel).hasMatch())
        return false;
    // Where the rows of the query end: the order clause, or the limit line.
    int end = -1;
    for (int i = from + 1; i < sql.size() && end < 0; ++i)
        if (isTopLevel(infos, i, "ORDER", sql) || endsOrderClause(infos, i, sql))
            end = i;
    if (end < 0)
        end = int(sql.size());
    int where = -1;
    for (int i = from; i < end; ++i) {
        if (isTopLevel(infos, i, "WHERE", sql)) {
            where = i;
            break;
        }
        if (whereWord.match(infos[i].masked).hasMatch())
            return false;   // a where clause that does not begin its line
    }

    QStringList params;
    for (int i = 0; i < columns.size(); ++i)
        params << QLatin1Char(':') + paramPrefix + QString::number(i);
    const bool later = bound != KeyBound::Before;
    // In a descending order the later rows have the smaller keys. Before with descending therefore
    // gives ">", and From with ascending gives ">=".
    const bool greater = later != descending;
    const QString op = QLatin1String(greater ? ">" : "<") + QLatin1String(bound == KeyBound::From ? "=" : "");
    const QString condition = QStringLiteral("(%1) %2 (%3)")
                                  .arg(columns.join(QStringLiteral(", ")), op, params.join(QStringLiteral(", ")));
    if (where < 0) {
        sql.insert(end, QStringLiteral("where ") + condition);
        return true;
    }
    // The existing condition in parentheses of its own, so that an OR in it
    // does not swallow the bound.
    int lastLine = where;
    for (int i = where + 1; i < end; ++i)
        if (!sql[i].trimmed().isEmpty())
            lastLine = i;
    const qsizetype at = sql[where].indexOf(whereWord);
    // Skips the five letters of "where". The line "where a = 1 or b = 2" ends up as "where ( a = 1
    // or b = 2) and ((name, id) > (:k0, :k1))" for prefix k.
    sql[where].insert(at + 5, QLatin1String(" ("));
    const QString close = QStringLiteral(") and (") + condition + QStringLiteral(") ");
    // This column was measured before " (" went in, so on the where line it has moved by two
    // characters.
    const int comment = infos[lastLine].commentAt;
    if (comment >= 0)
        sql[lastLine].insert(comment + (lastLine == where ? 2 : 0), close);
    else
        sql[lastLine] += close;
    return true;
}

// Gives the columns to pass to AddKeyBound, or nothing when the query does not suit key bounds.
// "select *", "from t", "order by name, id" with key id gives name and id. The descending argument
// is set only on success.
QStringList KeyColumns(const QStringList& sql, const QString& keyColumn, bool& descending)
{
    // Every column of the table in the result under its own name: the order
    // columns' values can be read from the row by name.
    if (keyColumn.isEmpty() || !selectsAllOfOneTable(scan(sql), sql))
        return {};
    const QVector<OrderItem> items = OrderItems(sql);
    if (items.isEmpty() || items.size() > 2)
        return {};
    QStringList columns;
    for (const OrderItem& item : items) {
        // Mixed directions or a place of NULLs other than the default would not follow the order
        // of a tuple comparison.
        if (!isColumnName(item.expression) || item.descending != items.first().descending
            || item.nullsFirst != item.descending)
            return {};
        columns << item.expression;
    }
    // The key must come last so that it separates rows with the same value in the first column.
    if (bareColumn(columns.last()).compare(bareColumn(keyColumn), Qt::CaseInsensitive) != 0)
        return {};
    descending = items.first().descending;
    return columns;
}

// Fetches rows near the end without skipping all those before them: the inner query runs in
// reversed order with the given limit, and the outer one sorts the page back. The limit line must
// therefore count from the end, as ReversedLimitLine does.
bool ReadFromEnd(QStringList& sql, const QString& limitLine)
{
    if (!selectsAllOfOneTable(scan(sql), sql))
        return false;
    const QVector<OrderItem> items = OrderItems(sql);
    if (items.isEmpty())
        return false;
    QStringList outer;
    for (OrderItem item : items) {
        if (!isColumnName(item.expression))
            return false;
        // Outside the subquery its table names are unknown, so t.name has to become name.
        item.expression = bareColumn(item.expression);
        outer << itemText(item);
    }
    // Worked on as a copy, so sql is untouched if the order cannot be reversed.
    QStringList reversed = sql;
    if (!ReverseOrder(reversed))
        return false;
    SetLimitLine(reversed, limitLine);
    sql = QStringList{QStringLiteral("select * from (")} + reversed
        + QStringList{QStringLiteral(") zelvo_page"), QStringLiteral("order by ") + outer.join(QStringLiteral(", "))};
    return true;
}

// The offset is a number of rows skipped from the end, not a page number. Of 120 rows with a limit
// of 50, the second page from the front covers rows 51 to 100 and needs offset 20.
QString ReversedLimitLine(int limit, qint64 offset)
{
    if (offset <= 0)
        return QStringLiteral("  LIMIT ") + QString::number(limit);
    return QStringLiteral("  LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

} // namespace core::sqlpaging
