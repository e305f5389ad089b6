/*
 * Brings the database schema up to the program's version in two passes. The first runs the
 * creation script of each table that SQL/Create.ini names and the database lacks; the second runs
 * the scripts of SQLUpdate/update.ini that the verzio table does not record yet. Both pass their
 * scripts to runScript, which gives each one its own transaction, so work done before a failure
 * stays and the next start resumes after it. The order of lines in the two lists is the order of
 * execution. A failure leaves the script's name in m_failedScript and the reason in m_failureText.
 */
#include "core/schema.h"

#include "platform/os/windows1250.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

namespace core {

// exePath must end with a separator, since the list and script paths are appended to it directly.
// A null progress is replaced by m_noProgress, so the other methods call m_progress unchecked.
SchemaMaintenance::SchemaMaintenance(db::Connection& connection, const QString& exePath,
                                     StartupProgress* progress)
    : m_db(connection), m_exePath(exePath), m_progress(progress ? progress : &m_noProgress)
{
}

// `opened` tells a list that cannot be opened from an empty one, as both return no lines; it must
// not be null.
QStringList SchemaMaintenance::readList(const QString& path, bool* opened) const
{
    QFile f(path);
    *opened = f.open(QIODevice::ReadOnly);
    if (!*opened)
        return {};
    QString text = os::decodeUtf8OrWindows1250(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped so that it does not count as a
    // progress step. Blank lines elsewhere stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QSet<QString> SchemaMaintenance::existingTables()
{
    QSet<QString> names;
    // The names are joined into one text because a single value is fetched; coalesce turns the
    // null of a schema without tables into an empty text, hence an empty set.
    const QVariant list = m_db.scalar(QStringLiteral(
        "select coalesce(string_agg(table_name, chr(10)), '') from information_schema.tables "
        "where table_schema = 'public'"));
    for (const QString& n : list.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.insert(n);
    return names;
}

bool SchemaMaintenance::TableExists(const QString& tableName)
{
    return m_db.scalar(QStringLiteral("select 1 from information_schema.tables "
                                      "where table_name = $1 and table_schema = 'public'"),
                       {tableName}).isValid();
}

// An empty file gives an empty text, not nullopt. `error` may be null and is written only on
// failure.
std::optional<QString> ReadSqlScript(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("A fájl nem nyitható meg: ") + QDir::toNativeSeparators(path);
        return std::nullopt;
    }
    return os::decodeUtf8OrWindows1250(f.readAll());
}

// The file is read before the transaction starts, so an unreadable script leaves the database
// untouched. alsoInTransaction may be empty; a db::Error from it rolls the script back too.
bool SchemaMaintenance::runScript(const QString& path, const std::function<void()>& alsoInTransaction)
{
    const std::optional<QString> text = ReadSqlScript(path, &m_failureText);
    if (!text)
        return false;
    const QString& sql = *text;
    try {
        m_db.startTransaction();
        m_db.executeScript(sql);
        if (alsoInTransaction)
            alsoInTransaction();
        m_db.commit();
        return true;
    } catch (const db::Error& e) {
        m_db.rollback();
        m_failureText = e.message();
        return false;
    }
}

SchemaMaintenance::Result SchemaMaintenance::CreateMissingTables()
{
    bool opened = false;
    const QStringList lines = readList(m_exePath + QStringLiteral("SQL/Create.ini"), &opened);
    if (!opened)
        return Result::MissingList;

    m_progress->setDatabaseSteps(int(lines.size()) + 1);
    QSet<QString> present = existingTables();
    for (const QString& line : lines) {
        const bool comment = line.startsWith(QLatin1Char(';'));
        if (!comment && !line.trimmed().isEmpty()) {
            // "vevo:vevo.sql" gives table "vevo" and script "vevo.sql". Without a colon the table
            // stays empty, which ends the pass as Failed before any script is run.
            const int colon = int(line.indexOf(QLatin1Char(':')));
            const QString table = colon < 0 ? QString() : line.left(colon);
            const QString script = (colon < 0 ? line : line.mid(colon + 1)).left(999).trimmed();
            if (table.isEmpty() || !present.contains(table)) {
                if (table.isEmpty() || !runScript(m_exePath + QStringLiteral("SQL/") + script)) {
                    m_failedScript = script;
                    if (table.isEmpty())
                        m_failureText = QStringLiteral("A sorban nincs táblanév: ") + line;
                    return Result::Failed;
                }
                // Later lines for the same table are skipped; the set is not read again from the
                // database.
                present.insert(table);
            }
        }
        m_progress->stepDatabase();
    }
    return Result::Done;
}

SchemaMaintenance::Result SchemaMaintenance::RunUpdateScripts(const QString& programVersion,
                                                              const QString& userName)
{
    if (!TableExists(QStringLiteral("tulajdonos")))
        return Result::Done;
    const QVariant ownerKey = m_db.scalar(QStringLiteral(
        "select tulajdonos_kod from tulajdonos order by tulajdonos_kod limit 1"));
    if (!ownerKey.isValid())
        return Result::Done; // no owner row yet: the first login makes it
    const QVariant stored = m_db.scalar(
        QStringLiteral("select verzio from tulajdonos where tulajdonos_kod = $1"), {ownerKey});
    // Any difference counts, older or newer. While the versions match, update.ini is not even
    // opened, so a script added to it waits for a version change.
    if (stored.isValid() && stored.toString() == programVersion)
        return Result::Done;

    bool opened = false;
    const QStringList lines = readList(m_exePath + QStringLiteral("SQLUpdate/update.ini"), &opened);
    if (!opened)
        return Result::MissingList;

    QSet<QString> done;
    {
        const QVariant all = m_db.scalar(QStringLiteral(
            "select coalesce(string_agg(\"update\", chr(10)), '') from verzio"));
        for (const QString& n : all.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            done.insert(n);
    }

    m_progress->setUpdateSteps(int(lines.size()) + 1);
    Result result = Result::Done;
    int n = 0;
    for (const QString& raw : lines) {
        ++n;
        const QString name = raw.trimmed();
        // Skipped lines still advance the progress. A leading semicolon has no special meaning in
        // this list, unlike in Create.ini.
        if (name.isEmpty() || done.contains(name)) {
            m_progress->setUpdatePosition(n);
            continue;
        }
        m_progress->showUpdateScript(name);
        // The script and its record commit together: a script that fails is
        // not recorded and runs again at the next start.
        const bool ok = runScript(m_exePath + QStringLiteral("SQLUpdate/") + name, [&] {
            const QDateTime now = QDateTime::currentDateTime();
            m_db.exec(QStringLiteral("insert into verzio (\"update\", c_userid, c_date, c_time) "
                                     "values ($1, $2, $3, $4)"),
                      {name, userName, now.date(), now.time().toString(QStringLiteral("hh:mm:ss"))});
        });
        if (!ok) {
            m_failedScript = name;
            result = Result::Failed;
            // Later scripts must not overtake the failed one. Leaving the loop instead of
            // returning lets the shown script name be cleared below.
            break;
        }
        done.insert(name);
        m_progress->setUpdatePosition(n);
    }
    m_progress->showUpdateScript(QString());
    if (result != Result::Done)
        return result;

    // The version is stored only after the whole list went through; otherwise the next start would
    // take the schema as current and skip the remaining scripts.
    const QDateTime now = QDateTime::currentDateTime();
    m_db.exec(QStringLiteral("update tulajdonos set verzio = $1, nev = coalesce(nev, '-'), "
                             "m_userid = $2, m_date = $3, m_time = $4 where tulajdonos_kod = $5"),
              {programVersion, userName, now.date(), now.time().toString(QStringLiteral("hh:mm:ss")), ownerKey});
    return Result::Done;
}

SchemaMaintenance::RunResult SchemaMaintenance::run(const QString& programVersion, const QString& userName)
{
    // Session-level lock: a second workstation waits here, then finds the
    // work done.
    m_db.scalar(QStringLiteral("select pg_advisory_lock($1)"), {SchemaLockKey});
    RunResult r;
    try {
        r.tables = CreateMissingTables();
        // A missing Create.ini does not hold back the updates; only a failed creation script does.
        if (r.tables != Result::Failed)
            r.updates = RunUpdateScripts(programVersion, userName);
    } catch (...) {
        // A session-level lock outlives commit and rollback, so it must be released on this path
        // too, or other workstations would keep waiting while this connection lives.
        m_db.scalar(QStringLiteral("select pg_advisory_unlock($1)"), {SchemaLockKey});
        throw;
    }
    m_db.scalar(QStringLiteral("select pg_advisory_unlock($1)"), {SchemaLockKey});
    return r;
}

} // namespace core
