// What every database benchmark needs around its measured work: the server
// address from PGHOST/PGPORT/PGUSER/PGPASSWORD, a database of its own that
// is made fresh for the run and dropped at the end, and the client's tables
// built in it from the SQL folder installed beside the program.
#pragma once
#include "core/schema.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace bench {

inline db::ConnectionParams paramsFor(const QString& database)
{
    auto env = [](const char* name, const char* fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QString::fromUtf8(fallback) : v;
    };
    db::ConnectionParams p;
    p.host = env("PGHOST", "localhost");
    p.port = env("PGPORT", "5432");
    p.user = env("PGUSER", "postgres");
    p.password = qEnvironmentVariable("PGPASSWORD");
    p.database = database;
    return p;
}

// The folder SchemaMaintenance reads SQL/ and SQLUpdate/ from, as the client passes it.
inline QString scriptFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Throws unless a schema step finished; a missing list leaves no failure
// text behind, so that case names the folder it looked in.
inline void requireSchemaDone(const core::SchemaMaintenance& schema, core::SchemaMaintenance::Result result)
{
    using Result = core::SchemaMaintenance::Result;
    if (result == Result::Done)
        return;
    throw db::Error(result == Result::MissingList
                        ? QStringLiteral("schema: no SQL/Create.ini in ") + scriptFolder()
                        : QStringLiteral("schema: ") + schema.failureText());
}

// The client's tables from SQL/Create.ini, as a first start would make them.
inline void createClientTables(db::Connection& c)
{
    core::SchemaMaintenance schema(c, scriptFolder());
    requireSchemaDone(schema, schema.CreateMissingTables());
}

// A database named <prefix>_<pid>, so that runs side by side (or a run next to
// the tests) never share one. Dropping is explicit: by the time static
// destructors run, the benchmarks' own connections and Qt are gone.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* prefix)
        : m_name(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(qint64(::getpid())))
    {
    }

    const QString& name() const { return m_name; }
    db::ConnectionParams params() const { return paramsFor(m_name); }

    // Replaces a leftover of the same name, creates the database and hands
    // fill a connection to it. On failure reports why on stderr, drops what
    // was made and returns false.
    bool create(const std::function<void(db::Connection&)>& fill)
    {
        try {
            db::Connection admin;
            admin.open(paramsFor(QStringLiteral("postgres")));
            const QString quoted = db::Connection::quoteIdentifier(m_name);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoted));
            db::Connection c;
            c.open(params());
            fill(c);
            return true;
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s: cannot prepare the database: %s\n",
                         qPrintable(QCoreApplication::applicationName()), qPrintable(e.message()));
            drop();
            return false;
        }
    }

    // WITH (FORCE) so that a connection a benchmark left open does not keep it alive.
    void drop()
    {
        try {
            db::Connection admin;
            admin.open(paramsFor(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(db::Connection::quoteIdentifier(m_name)));
        } catch (const db::Error& e) {
            std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_name), qPrintable(e.message()));
        }
    }

private:
    QString m_name;
};

} // namespace bench
