#pragma once
#include "core/startupprogress.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {

// Brings the database schema up to date from the scripts installed beside
// the program: SQL/Create.ini lists "table:script" lines (a table's script
// runs when the table is missing from schema public), SQLUpdate/update.ini
// lists update scripts, each run once and recorded in verzio.
//
// Each script runs in its own transaction; an advisory lock keeps two
// workstations that start at once from running the scripts side by side.
class SchemaMaintenance {
public:
    SchemaMaintenance(db::Connection& connection, const QString& exePath,
                      StartupProgress* progress = nullptr);

    enum class Result { Done, MissingList, Failed, Skipped };

    // Creates the missing tables. Failed: a table script failed (rolled back);
    // the schema is incomplete and the program must not go on with it.
    Result CreateMissingTables();
    // Runs the update scripts not yet recorded when the owner row's version
    // differs from programVersion. Failed: a script failed (rolled back, not
    // recorded, retried at the next start); later scripts were not run.
    Result RunUpdateScripts(const QString& programVersion, const QString& userName);

    // Both steps under the advisory lock; the updates are skipped when a
    // table could not be created.
    struct RunResult { Result tables = Result::Skipped; Result updates = Result::Skipped; };
    RunResult run(const QString& programVersion, const QString& userName);

    bool TableExists(const QString& tableName);
    QSet<QString> existingTables();

    // Text of the last failure, for the message to the user.
    QString failedScript() const { return m_failedScript; }
    QString failureText() const { return m_failureText; }

private:
    QStringList readList(const QString& path, bool* opened) const;
    bool runScript(const QString& path, const std::function<void()>& alsoInTransaction = {});

    db::Connection& m_db;
    QString m_exePath;
    StartupProgress m_noProgress;
    StartupProgress* m_progress;
    QString m_failedScript, m_failureText;
};

// The text of an SQL script file, as the start-up and the SQL console both
// read it: UTF-8 (with or without a byte-order mark) or, when the bytes are
// not UTF-8, Windows-1250. Nothing, and *error set, when it cannot be read.
std::optional<QString> ReadSqlScript(const QString& path, QString* error = nullptr);

// The key of the advisory lock that the schema maintenance holds.
constexpr qint64 SchemaLockKey = 0x5A656C766F4E6574LL; // "ZelvoNet"

} // namespace core
