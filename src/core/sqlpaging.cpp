#include "core/sqlpaging.h"

#include <QRegularExpression>
#include <QVector>

namespace core::sqlpaging {

namespace {

// What the clause tests need to know about one line of SQL text.
struct LineInfo {
    QString masked;         // the line with everything inside parentheses, strings and comments blanked
    bool topStart = false;  // its first non-blank character is plain SQL outside any parenthesis
    int commentAt = -1;     // where a "--" comment starts, -1 when none
};

// Walks the text as the server would tokenise it, far enough to tell the
// top level (the query's own clauses) from subqueries, strings and comments.
QVector<LineInfo> scan(const QStringList& sql)
{
    static const QRegularExpression dollarTag(QStringLiteral("^\\$[A-Za-z_][A-Za-z_0-9]*\\$|^\\$\\$"));
    QVector<LineInfo> infos;
    infos.reserve(sql.size());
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
                info.topStart = plain && depth == 0;
            }
            if (block > 0) {
                if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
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
                if (QStringView(line).mid(i).startsWith(dollar)) {
                    i += dollar.size();
                    dollar.clear();
                } else {
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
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

} // namespace

int EffectiveLimit(int limitNum)
{
    return limitNum > 0 ? limitNum : DefaultLimit;
}

QString LimitLine(int limit, int pageIndex, bool limitOff)
{
    if (limitOff)
        return {};
    if (pageIndex <= 0)
        return QStringLiteral("  LIMIT ") + QString::number(limit);
    return QStringLiteral("  LIMIT %1 OFFSET %2").arg(limit).arg(qint64(pageIndex) * limit);
}

void SetLimitLine(QStringList& sql, const QString& line)
{
    int found = -1;
    for (int i = 0; i < sql.size(); ++i)
        if (sql[i].left(7) == QLatin1String("  LIMIT"))
            found = i;
    if (found > 0)
        sql[found] = line;
    else
        sql.append(line);
}

void EnsureKeyOrder(QStringList& sql, const QString& keyColumn)
{
    if (keyColumn.isEmpty() || sql.isEmpty())
        return;
    const QVector<LineInfo> infos = scan(sql);
    const int order = firstTopLevel(infos, sql, "ORDER");
    if (order < 0) {
        for (int i = 1; i < sql.size(); ++i) {
            if (endsOrderClause(infos, i, sql)) {
                sql.insert(i, QStringLiteral("order by ") + keyColumn);
                return;
            }
        }
        sql.append(QStringLiteral("order by ") + keyColumn);
        return;
    }

    int last = order;
    for (int i = order + 1; i < sql.size() && !endsOrderClause(infos, i, sql); ++i)
        if (!infos[i].masked.trimmed().isEmpty())
            last = i;

    // The items of the clause, split at its top-level commas.
    QString text, masked;
    for (int i = order; i <= last; ++i) {
        const int end = infos[i].commentAt < 0 ? int(sql[i].size()) : infos[i].commentAt;
        text += sql[i].left(end) + QLatin1Char('\n');
        masked += infos[i].masked.left(end) + QLatin1Char('\n');
    }
    static const QRegularExpression orderBy(QStringLiteral("^\\s*order\\s+by\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = orderBy.match(masked);
    int from = m.hasMatch() ? int(m.capturedEnd()) : 0;
    const QString key = bareColumn(keyColumn);
    for (int i = from; i <= text.size(); ++i) {
        if (i == text.size() || masked[i] == QLatin1Char(',')) {
            if (bareColumn(text.mid(from, i - from)).compare(key, Qt::CaseInsensitive) == 0)
                return;   // the key already decides every tie
            from = i + 1;
        }
    }
    if (infos[last].commentAt >= 0)
        sql[last].insert(infos[last].commentAt, QStringLiteral(", ") + keyColumn + QLatin1Char(' '));
    else
        sql[last] += QStringLiteral(", ") + keyColumn;
}

QStringList RowCountSql(const QStringList& sql)
{
    if (sql.isEmpty())
        return sql;
    const QVector<LineInfo> infos = scan(sql);
    QString topLevel;
    for (const LineInfo& info : infos)
        topLevel += info.masked + QLatin1Char('\n');
    static const QRegularExpression changesRows(
        QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|HAVING|UNION|INTERSECT|EXCEPT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const bool wrap = firstTopLevel(infos, sql, "FROM") < 0 || !startsWithWord(sql[0], "SELECT")
        || changesRows.match(topLevel).hasMatch();

    QStringList out = sql;
    bool keeping = wrap;
    bool ordering = false;
    for (int i = 1; i < out.size(); ++i) {
        if (!keeping && isTopLevel(infos, i, "FROM", sql))
            keeping = true;
        if (!keeping) {
            out[i].clear();
            continue;
        }
        if (isTopLevel(infos, i, "ORDER", sql))
            ordering = true;
        if (ordering || isTopLevel(infos, i, "LIMIT", sql) || isTopLevel(infos, i, "OFFSET", sql))
            out[i].clear();
    }
    if (wrap) {
        out.prepend(QStringLiteral("select COUNT(*) from ("));
        out.append(QStringLiteral(") GetSQLRowCountSQL"));
    } else {
        out[0] = QStringLiteral("select COUNT(*)");
    }
    return out;
}

} // namespace core::sqlpaging
