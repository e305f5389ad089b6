/*
 * Runs one SQL text repeatedly under a server-side name that the first run creates. Both public
 * calls go through run(), which prepares when needed, sends the parameters as text and passes on a
 * checked result that its caller must clear. The connection is held by reference and has to
 * outlive the object, since the destructor still asks it for its handle.
 */
#include "prepared.h"
#include "pgvalue.h"

#include <atomic>
#include <vector>

namespace db {

PreparedStatement::PreparedStatement(Connection& connection, const QString& sql)
    : m_conn(connection)
    , m_sql(sql.toUtf8())
{
}

PreparedStatement::~PreparedStatement()
{
    PGconn* conn = m_conn.handle();
    // Inside a failed transaction the server takes no statement; the name is
    // never used again, and the statement goes with the session.
    if (m_name.isEmpty() || !conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) == PQTRANS_INERROR)
        return;
    // The outcome is not looked at: a refused deallocate must not throw out of a destructor.
    PQclear(PQexec(conn, ("deallocate " + m_name).constData()));
}

::pg_result* PreparedStatement::run(const QVector<QVariant>& params)
{
    PGconn* conn = m_conn.handle();
    if (!conn)
        throw Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    if (m_name.isEmpty()) {
        // Shared by all objects, so two statements on one connection get different names:
        // zelvo_prepared_1, zelvo_prepared_2.
        static std::atomic<unsigned> counter{0};
        const QByteArray name = "zelvo_prepared_" + QByteArray::number(++counter);
        pg::Result res(PQprepare(conn, name.constData(), m_sql.constData(), 0, nullptr));
        if (!res || PQresultStatus(res.get()) != PGRES_COMMAND_OK)
            throw pg::errorFrom(res.get(), conn);
        // Set only after the server accepted the statement; a refused prepare is tried again on
        // the next run.
        m_name = name;
    }
    const int n = int(params.size());
    // Owns the bytes that `values` points into, so it must live until the call returns.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char*> values(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        bool isNull = false;
        texts[size_t(i)] = pg::toText(params[i], isNull);
        values[size_t(i)] = isNull ? nullptr : texts[size_t(i)].constData();
    }
    pg::Result res(PQexecPrepared(conn, m_name.constData(), n, values.data(), nullptr, nullptr, 0));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw pg::errorFrom(res.get(), conn);
    return res.release();
}

int PreparedStatement::exec(const QVector<QVariant>& params)
{
    const pg::Result res(run(params));
    // The count is an empty string for statements that have none, which toInt turns into 0.
    return QByteArray(PQcmdTuples(res.get())).toInt();
}

QVariant PreparedStatement::scalar(const QVector<QVariant>& params)
{
    const pg::Result res(run(params));
    if (PQntuples(res.get()) == 0 || PQnfields(res.get()) == 0 || PQgetisnull(res.get(), 0, 0))
        return {};
    const pg::ColumnType t = pg::columnType(PQftype(res.get(), 0), PQfmod(res.get(), 0));
    return pg::fromText(t, PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0));
}

} // namespace db
