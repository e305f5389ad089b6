/*
 * Copies one row, and the detail rows linked to it, with INSERT … SELECT statements put together
 * from PostgreSQL's catalogue. RowCopy::copy opens a transaction unless one is running, lets build
 * choose a value for the target's columns, runs the master statement and passes the key it returns
 * to the detail statements. Values travel as numbered parameters, so the order in which they are
 * pushed decides the numbers in the SQL text. Column lists come from a process-wide cache, guarded
 * by a mutex and tied to one session; a failed copy empties it before the exception goes on.
 */
#include "core/rowcopy.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QTime>

#include <libpq-fe.h>

namespace core {

namespace {

struct Column {
    QString name;
    QString type;       // as format_type writes it: "character varying(200)", "boolean"
    int width = 0;      // characters of a varchar/char column, 0 otherwise
    QString defaultExpr;
    bool isBool = false;
    bool isText = false;
};

// The column lists read so far, for one database session (a reconnect or
// another connection starts afresh). The forms copy the same few tables
// again and again, and the catalogue changes only with the schema: the
// start-up's updates run before any copy, and what changes it later (the
// SQL console, update scripts) calls ForgetTableColumns; a failed copy
// forgets them too.
struct ColumnCache {
    // Guards the fields below. It is not held while the catalogue is being read.
    QMutex mutex;
    // Only compared, never used to reach the connection. An address can be reused after a
    // reconnect, so the backend's process id is compared with it.
    const PGconn* handle = nullptr;
    int backendPid = 0;
    QHash<QString, QVector<Column>> tables;
};

ColumnCache& columnCache()
{
    static ColumnCache cache;
    return cache;
}

QVector<Column> readColumns(db::Connection& connection, const QString& table);

// The columns of a table in their order, from the cache or the catalogue.
QVector<Column> columnsOf(db::Connection& connection, const QString& table)
{
    ColumnCache& cache = columnCache();
    const PGconn* handle = connection.handle();
    const int pid = handle ? PQbackendPID(handle) : 0;
    {
        QMutexLocker lock(&cache.mutex);
        if (cache.handle != handle || cache.backendPid != pid) {
            cache.tables.clear();
            cache.handle = handle;
            cache.backendPid = pid;
        }
        // The key is the name as the caller spells it, so two spellings of one table have two
        // entries.
        if (const auto it = cache.tables.constFind(table); it != cache.tables.constEnd())
            return *it;
    }
    // The lock is released during the query: two threads may read the same table at once, and the
    // later insert simply replaces the earlier one.
    QVector<Column> columns = readColumns(connection, table);
    QMutexLocker lock(&cache.mutex);
    // Another thread may have moved the cache to another session meanwhile; then the list is
    // returned but not stored.
    if (cache.handle == handle && cache.backendPid == pid)
        cache.tables.insert(table, columns);
    return columns;
}

QVector<Column> readColumns(db::Connection& connection, const QString& table)
{
    db::Query q(&connection);
    // For char(n) and varchar(n) atttypmod holds the length plus 4: varchar(200) has 204 and gives
    // width 200, while a varchar without a length has -1 and gives 0.
    q.setSql(QStringLiteral(
        "select a.attname::text as name, format_type(a.atttypid, a.atttypmod) as type,\n"
        "  case when a.atttypid in (1042, 1043) and a.atttypmod > 4 then a.atttypmod - 4 else 0 end as width,\n"
        "  pg_get_expr(d.adbin, d.adrelid) as def, a.atttypid = 16 as isbool,\n"
        "  a.atttypid in (25, 1042, 1043) as istext\n"
        "from pg_attribute a left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum\n"
        "where a.attrelid = to_regclass(:tbl) and a.attnum > 0 and not a.attisdropped\n"
        "order by a.attnum"));
    q.readOnly = true;
    q.setParam(QStringLiteral("tbl"), table);
    q.open();
    QVector<Column> out;
    // The fields are read by position, so the select list and the members of Column must keep the
    // same order.
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field(0).asString(), q.field(1).asString(), int(q.field(2).asInteger()), q.field(3).asString(),
                       q.field(4).asBool(), q.field(5).asBool()});
    // to_regclass gives null for an unknown name, which matches no row. Throwing here also keeps
    // an empty list out of the cache.
    if (out.isEmpty())
        throw db::Error(QStringLiteral("Nincs ilyen tábla: ") + table);
    return out;
}

QString ident(const QString& name) { return db::Connection::quoteIdentifier(name); }

// One INSERT … SELECT for a table: target columns, the select list and the
// parameters in order.
struct Statement {
    QStringList targets, exprs;
    QVector<QVariant> params;

    // The placeholder's number is the list's size after the push, so the first value for a
    // varchar(200) column becomes $1::character varying(200).
    QString param(const QVariant& v, const Column& c)
    {
        params.push_back(v);
        return QStringLiteral("$%1::%2").arg(params.size()).arg(c.type);
    }
};

// A value as the target column takes it: cast when needed, cut to its width.
QString fitted(const QString& expr, const Column& target, const Column* source)
{
    QString e = expr;
    // The type texts include the length, so going from varchar(50) to varchar(20) counts as a
    // change and gives left((s."x")::character varying(20), 20).
    if (!source || source->type != target.type)
        e = QStringLiteral("(%1)::%2").arg(e, target.type);
    if (target.width > 0)
        e = QStringLiteral("left(%1, %2)").arg(e).arg(target.width);
    return e;
}

// The first match wins for a column: a given value, the renewed stamp, then the source column of
// the same name. The caller may append parameters of its own only after this returns, because the
// expressions already contain their numbers.
Statement build(db::Connection& connection, const QString& table, const QString& sourceTable,
                const QString& keyColumn, const QMap<QString, QVariant>& values, bool renewStamp,
                const RowCopy* master)
{
    const QVector<Column> target = columnsOf(connection, table);
    const QVector<Column> source = sourceTable.compare(table, Qt::CaseInsensitive) == 0 ? target
                                                                                        : columnsOf(connection, sourceTable);
    auto sourceColumn = [&source](const QString& name) -> const Column* {
        for (const Column& c : source)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    // Scans the map because its own lookup is case-sensitive. A null value that was given still
    // counts as given and is written.
    auto given = [&values](const QString& name) {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it;
        return values.end();
    };
    const QString now = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    const QString user = master ? master->userId : QString();

    Statement st;
    for (const Column& c : target) {
        // Tested before the given values, so a key named in values is left to its default too.
        if (c.name.compare(keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        QString expr;
        if (auto it = given(c.name); it != values.end()) {
            // Passing the column as its own source avoids a second cast, since param has already
            // written one; only the cut to the width is added.
            expr = fitted(st.param(it.value(), c), c, &c);
        } else if (renewStamp && c.name == QLatin1String("c_userid")) {
            expr = fitted(st.param(user, c), c, &c);
        } else if (renewStamp && c.name == QLatin1String("c_date")) {
            expr = st.param(QDate::currentDate(), c);
        } else if (renewStamp && c.name == QLatin1String("c_time")) {
            expr = fitted(st.param(now, c), c, &c);
        } else if (renewStamp && master && !master->groupName.isEmpty() && c.name == QLatin1String("group_name")) {
            // With an empty groupName this branch is passed over and the column is copied like an
            // ordinary one.
            expr = fitted(st.param(master->groupName, c), c, &c);
        } else if (const Column* s = sourceColumn(c.name)) {
            QString value = QStringLiteral("s.") + ident(s->name);
            if (master && !master->nameColumn.isEmpty() && c.name.compare(master->nameColumn, Qt::CaseInsensitive) == 0
                && (!master->namePrefix.isEmpty() || !master->nameSuffix.isEmpty())) {
                // In SQL null || text is null, so without the coalesce a null name would lose its
                // prefix and suffix.
                const QString text = QStringLiteral("coalesce((%1)::text, '')").arg(value);
                QString joined = text;
                if (!master->namePrefix.isEmpty()) {
                    st.params.push_back(master->namePrefix);
                    joined = QStringLiteral("$%1::text || %2").arg(st.params.size()).arg(joined);
                }
                if (!master->nameSuffix.isEmpty()) {
                    st.params.push_back(master->nameSuffix);
                    joined = QStringLiteral("%1 || $%2::text").arg(joined).arg(st.params.size());
                }
                // Cast back from text, then cut at the right: with width 10, "_Imp_" before
                // "Alapadat" gives "_Imp_Alapa".
                expr = fitted(joined, c, nullptr);
            } else {
                expr = fitted(value, c, s);
                // A null leaves what an insert would have put there.
                const QString fallback = !c.defaultExpr.isEmpty() ? c.defaultExpr
                                         : c.isBool               ? QStringLiteral("false")
                                                                  : QString();
                // The default is SQL text from the catalogue, so it goes in as an expression and
                // not as a parameter.
                if (!fallback.isEmpty() && !(master && master->keepNulls))
                    expr = QStringLiteral("coalesce(%1, %2)").arg(expr, fallback);
            }
        } else {
            continue;   // not in the source: the insert default
        }
        // Both lists grow together: the nth expression belongs to the nth column.
        st.targets << ident(c.name);
        st.exprs << expr;
    }
    return st;
}

// Runs an INSERT … SELECT and returns the first new key (invalid when no row was copied).
QVariant run(db::Connection& connection, const QString& sql, const QVector<QVariant>& params, bool wantKey)
{
    if (!wantKey) {
        connection.exec(sql, params);
        return {};
    }
    return connection.scalar(sql, params);
}

} // namespace

QVariant RowCopy::copy(db::Connection& connection, const QVariant& sourceKey) const
{
    const QString src = sourceTable.isEmpty() ? table : sourceTable;
    const QString srcKey = sourceKeyColumn.isEmpty() ? keyColumn : sourceKeyColumn;
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.startTransaction();
    try {
        Statement st = build(connection, table, src, keyColumn, values, renewStamp, this);
        // The source key comes last: after three parameters from build it is $4, the number that
        // params.size() gives below.
        st.params.push_back(sourceKey);
        // The alias s is the one that build writes before the source columns.
        const QString sql = QStringLiteral("insert into %1 (%2)\nselect %3\nfrom %4 s\nwhere s.%5 = $%6\nreturning %7")
                                .arg(ident(table), st.targets.join(QStringLiteral(", ")),
                                     st.exprs.join(QStringLiteral(", ")), ident(src), ident(srcKey))
                                .arg(st.params.size())
                                .arg(ident(keyColumn));
        const QVariant newKey = run(connection, sql, st.params, true);
        // No key means that the where clause found no row; throwing stops the copy before the
        // details.
        if (!newKey.isValid())
            throw db::Error(QStringLiteral("A másolandó sor nem található."));
        for (const Detail& d : details) {
            const QString dsrc = d.sourceTable.isEmpty() ? d.table : d.sourceTable;
            const QString dlink = d.sourceParentColumn.isEmpty() ? d.parentColumn : d.sourceParentColumn;
            QMap<QString, QVariant> dvalues = d.values;
            // Set after the detail's own values were taken over, so the new key replaces an entry
            // for the link column.
            dvalues.insert(d.parentColumn, newKey);
            // Its name fields stay empty, so detail rows get no prefix or suffix.
            RowCopy stampOnly;   // the detail's stamp is the master's user and group
            stampOnly.userId = userId;
            stampOnly.groupName = groupName;
            Statement ds = build(connection, d.table, dsrc, d.keyColumn, dvalues, d.renewStamp, &stampOnly);
            ds.params.push_back(sourceKey);
            // Same table: the copies keep the order of their sources.
            const QString order = dsrc.compare(d.table, Qt::CaseInsensitive) == 0
                ? QStringLiteral("\norder by s.") + ident(d.keyColumn) : QString();
            const QString dsql = QStringLiteral("insert into %1 (%2)\nselect %3\nfrom %4 s\nwhere s.%5 = $%6")
                                     .arg(ident(d.table), ds.targets.join(QStringLiteral(", ")),
                                          ds.exprs.join(QStringLiteral(", ")), ident(dsrc), ident(dlink))
                                     .arg(ds.params.size())
                                 + order;
            // A master without detail rows inserts nothing here, which is no error.
            run(connection, dsql, ds.params, false);
        }
        if (ownTransaction)
            connection.commit();
        return newKey;
    } catch (...) {
        // In a caller's transaction PostgreSQL refuses further statements after an SQL error until
        // the caller rolls back.
        if (ownTransaction)
            connection.rollback();
        ForgetTableColumns();   // a column list may have gone out of date
        throw;
    }
}

void ForgetTableColumns()
{
    ColumnCache& cache = columnCache();
    QMutexLocker lock(&cache.mutex);
    // The session's marks stay, so the next copy only reads the lists again.
    cache.tables.clear();
}

void ShowCopyFailure(const std::exception& e)
{
    // db::Error brings its message as a QString; other exceptions offer bytes, which are read as
    // UTF-8.
    const auto* dbe = dynamic_cast<const db::Error*>(&e);
    const QString text = dbe ? dbe->message() : QString::fromUtf8(e.what());
    ui::Dialogs::messageBox(QStringLiteral("A másolás nem sikerült!\r\r") + text, QStringLiteral("Figyelmeztetés a felhasználónak"),
                            ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
}

} // namespace core
