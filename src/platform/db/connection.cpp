/*
 * Wraps one libpq connection: it opens it with fixed session settings, controls transactions and
 * sends SQL. Statements with parameters go through pg::exec, while executeScript and ping call
 * PQexec directly because they carry none. Whether a transaction is open is not stored here but
 * asked of libpq each time, so a BEGIN sent through exec counts too. open has to come before any
 * statement; until then requireOpen throws instead of handing a null handle to libpq.
 */
#include "connection.h"
#include "pgvalue.h"

#include <libpq-fe.h>

namespace db {

namespace {
// Server notices (e.g. "table does not exist, skipping") are not errors.
void ignoreNotice(void*, const char*) {}
} // namespace

Connection::~Connection() { close(); }

void Connection::open(const ConnectionParams& params)
{
    // Dropping the earlier connection first means that a failed attempt leaves the object closed,
    // not still attached to the previous server.
    close();
    // These byte arrays need names of their own: values[] below holds bare pointers into them,
    // which must stay valid until PQconnectdbParams returns.
    const QByteArray host = params.host.toUtf8(), port = params.port.toUtf8(),
                     dbname = params.database.toUtf8(), user = params.user.toUtf8(),
                     password = params.password.toUtf8();
    // Session settings the dataset layer relies on: ISO dates in results, hex
    // bytea, shortest exact floats, read committed transactions.
    static const char* const options =
        "-c DateStyle=ISO,YMD -c bytea_output=hex -c extra_float_digits=1 "
        "-c default_transaction_isolation=read\\ committed";
    // keywords and values are read in parallel up to the null, so an entry added to one needs its
    // partner at the same place in the other.
    const char* keywords[] = {"host", "port", "dbname", "user", "password", "client_encoding",
                              "options", "connect_timeout", "fallback_application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), dbname.constData(), user.constData(),
                            password.constData(), "UTF8", options, "10", "ZelvoNet", nullptr};
    // The final 0 keeps libpq from expanding dbname, so a database name containing "=" is taken as
    // a name and not parsed as a connection string.
    PGconn* conn = PQconnectdbParams(keywords, values, 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString reason = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed()
                                    : QStringLiteral("nincs memória");
        // A failed attempt still yields a PGconn that has to be freed; its message was copied into
        // reason above because PQfinish destroys it.
        if (conn)
            PQfinish(conn);
        throw Error(QStringLiteral("Nem sikerült kapcsolódni az adatbázishoz (%1:%2/%3, felhasználó: %4): %5")
                        .arg(params.host, params.port, params.database, params.user, reason),
                    QStringLiteral("08001"));
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    // Both members are set only after success, so params() goes on describing the last connection
    // that did open.
    m_conn = conn;
    m_params = params;
}

void Connection::close()
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

// Reports the state libpq last noticed, without network traffic; ping is the call that asks the
// server.
bool Connection::isOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

static PGconn* requireOpen(PGconn* c)
{
    if (!c)
        throw Error(QStringLiteral("Nincs nyitott adatbázis-kapcsolat."));
    return c;
}

void Connection::startTransaction()
{
    // PostgreSQL answers a nested BEGIN with a mere warning, which ignoreNotice would swallow, and
    // the inner COMMIT would then end the outer transaction.
    if (inTransaction())
        throw Error(QStringLiteral("Már van nyitott tranzakció."));
    pg::exec(requireOpen(m_conn), QStringLiteral("BEGIN"), {});
}

void Connection::startReadOnlyTransaction()
{
    if (inTransaction())
        throw Error(QStringLiteral("Már van nyitott tranzakció."));
    pg::exec(requireOpen(m_conn), QStringLiteral("BEGIN READ ONLY"), {});
}

void Connection::commit()
{
    requireOpen(m_conn);
    // COMMIT of a failed transaction only rolls back; say so instead of pretending success.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        pg::exec(m_conn, QStringLiteral("ROLLBACK"), {});
        throw Error(QStringLiteral("A tranzakció egy korábbi hiba miatt nem véglegesíthető; visszagörgetve."),
                    QStringLiteral("25P02"));
    }
    pg::exec(m_conn, QStringLiteral("COMMIT"), {});
}

void Connection::rollback()
{
    if (!m_conn || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    pg::exec(m_conn, QStringLiteral("ROLLBACK"), {});
}

bool Connection::inTransaction() const
{
    if (!m_conn)
        return false;
    const PGTransactionStatusType st = PQtransactionStatus(m_conn);
    // A failed transaction still counts as open, since it needs a ROLLBACK before the connection
    // is usable again. A broken connection reports PQTRANS_UNKNOWN and gives false.
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Connection::executeScript(const QString& sql)
{
    requireOpen(m_conn);
    // PQexec returns the result of the last statement run and stops at the first error. Without
    // transaction commands of its own, the whole script takes effect or none of it does.
    pg::Result res(PQexec(m_conn, sql.toUtf8().constData()));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        throw pg::errorFrom(res.get(), m_conn);
}

int Connection::exec(const QString& sql, const QVector<QVariant>& params)
{
    pg::Result res = pg::exec(requireOpen(m_conn), sql, params);
    // PQcmdTuples gives an empty string for statements without a row count, such as CREATE TABLE,
    // and atoi turns that into 0.
    return atoi(PQcmdTuples(res.get()));
}

QVariant Connection::scalar(const QString& sql, const QVector<QVariant>& params)
{
    pg::Result res = pg::exec(requireOpen(m_conn), sql, params);
    if (PQntuples(res.get()) == 0 || PQnfields(res.get()) == 0 || PQgetisnull(res.get(), 0, 0))
        return {};
    const pg::ColumnType t = pg::columnType(PQftype(res.get(), 0), PQfmod(res.get(), 0));
    return pg::fromText(t, PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0));
}

bool Connection::ping()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return false;
    // A failed transaction refuses the query, yet the server did answer.
    pg::Result res(PQexec(m_conn, "SELECT 1"));
    return res && PQstatus(m_conn) == CONNECTION_OK;
}

int Connection::serverVersion() const { return m_conn ? PQserverVersion(m_conn) : 0; }

QString Connection::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // For example a"b becomes "a""b". Quoting also keeps upper and lower case, which PostgreSQL
    // would otherwise fold to lower case.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void Connection::underSavepoint(const std::function<void()>& work)
{
    // Outside a transaction the server refuses SAVEPOINT, so this throws before work has run.
    // Nested calls may share the name, because rollback and release act on the newest savepoint of
    // that name.
    exec(QStringLiteral("savepoint zelvo_step"));
    try {
        work();
    } catch (const Error&) {
        try {
            exec(QStringLiteral("rollback to savepoint zelvo_step"));
            // Rolling back to a savepoint leaves it defined, so it is released as well.
            exec(QStringLiteral("release savepoint zelvo_step"));
        } catch (const Error&) {
            // The connection itself failed: the first error is the one to tell.
        }
        throw;
    }
    exec(QStringLiteral("release savepoint zelvo_step"));
}

} // namespace db
