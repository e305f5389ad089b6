#include "core/quicksearch.h"

namespace core {

namespace {

// Same rows for both searches; only the searched column differs. The rows
// come in the order of the column's prefix index (character code order,
// ties in index order), so the server reads the first rows off the index and
// stops, however many employees share the prefix.
QString searchSql(const char* column)
{
    return QStringLiteral("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, leanykorinev, anyn,\n"
                          "       szuletes_hely, datum_szuletes, taj, statusz\n"
                          "from dolgozo\n"
                          "where %1 like :prefix\n"
                          "order by %1 using ~<~\n"
                          "limit :sorok").arg(QLatin1String(column));
}

} // namespace

EmployeeQuickSearch::EmployeeQuickSearch(db::Connection* connection) : query(connection)
{
    query.setObjectName(QStringLiteral("ZQueryDolgozo"));
    query.readOnly = true;
    query.keyField = QStringLiteral("dolgozo_kod");
}

QString EmployeeQuickSearch::prefixOf(const QString& typed, By by)
{
    if (by == By::Name)
        return typed;
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit())
            digits += c;
    digits.truncate(9);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i == 3 || i == 6)
            out += QLatin1Char('-');
        out += digits[i];
    }
    return out;
}

QString EmployeeQuickSearch::likePrefix(const QString& prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 1);
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

int EmployeeQuickSearch::search(const QString& typed, By by)
{
    const QString prefix = prefixOf(typed, by);
    query.close();
    if (prefix.isEmpty())
        return 0;
    const QString sql = searchSql(by == By::Name ? "nev" : "taj");
    if (query.sqlText() != sql)
        query.setSql(sql);
    query.setParam(QStringLiteral("prefix"), likePrefix(prefix));
    query.setParam(QStringLiteral("sorok"), rowLimit);
    query.open();
    return query.recordCount();
}

} // namespace core
