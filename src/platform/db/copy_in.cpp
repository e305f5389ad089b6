/*
 * Streams rows into a PostgreSQL table with COPY ... FROM STDIN. Both entry points take the same
 * path: startCopy puts the connection into copy mode, PQputCopyData sends the data, and endCopy
 * leaves copy mode and turns a refusal into db::Error. Until endCopy has run, the connection
 * accepts no other statement, so it is called even after sending has failed. copyIn builds the
 * text from QVariants, whereas copyInText sends its bytes unchanged.
 */
#include "copy_in.h"
#include "pgvalue.h"

#include <libpq-fe.h>

namespace db {

namespace {

// One value in the text format of COPY: the text a parameter would carry
// (so that COPY and INSERT store the same), with backslash, tab, newline and
// carriage return escaped; NULL as \N.
void appendValue(QByteArray& out, const QVariant& v)
{
    bool isNull = false;
    const QByteArray text = pg::toText(v, isNull);
    if (isNull) {
        out += "\\N";
        return;
    }
    // run is the start of the bytes not yet copied. For a, tab, b the tab at i = 1 appends "a" and
    // the escape, run becomes 2, and the tail "b" follows after the loop.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* escape = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (!escape)
            continue;
        out.append(text.constData() + run, i - run);
        out += escape;
        run = i + 1;
    }
    out.append(text.constData() + run, text.size() - run);
}

// Falls back to the connection's message when there is no result or it carries no text, as after a
// lost connection.
QString serverMessage(PGconn* conn, PGresult* res)
{
    const char* msg = res ? PQresultErrorMessage(res) : nullptr;
    if (!msg || !*msg)
        msg = PQerrorMessage(conn);
    return QString::fromUtf8(msg).trimmed();
}

QString sqlState(PGresult* res)
{
    const char* s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

} // namespace

namespace {

// Starts COPY ... FROM STDIN; db::Error when the server refuses the statement.
PGconn* startCopy(Connection& connection, const QString& table, const QStringList& columns, const QString& schema)
{
    PGconn* conn = connection.handle();
    if (!conn)
        throw Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    QStringList quoted;
    for (const QString& c : columns)
        quoted << Connection::quoteIdentifier(c);
    QString target = Connection::quoteIdentifier(table);
    if (!schema.isEmpty())
        target = Connection::quoteIdentifier(schema) + QLatin1Char('.') + target;
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(target, quoted.join(QStringLiteral(", "))).toUtf8();
    PGresult* res = PQexec(conn, sql.constData());
    // PQresultStatus reports a null result as a fatal error, so that case ends up here too.
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        // The error is built before PQclear, which frees the strings it is made from.
        const Error e(serverMessage(conn, res), sqlState(res));
        PQclear(res);
        throw e;
    }
    PQclear(res);
    return conn;
}

// Ends the COPY (aborting it when sending failed) and reports the outcome.
void endCopy(PGconn* conn, bool sent)
{
    // Read before PQputCopyEnd, which may replace the connection's message.
    const QString clientError = sent ? QString() : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // A non-null text makes the server fail the COPY, so the rows already sent are not kept.
    PQputCopyEnd(conn, sent ? nullptr : "client failure");
    QString message, state;
    PGresult* res;
    // libpq needs PQgetResult called until it returns null before the connection takes a new
    // command; the first failure is the one remembered.
    while ((res = PQgetResult(conn)) != nullptr) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && message.isEmpty()) {
            message = serverMessage(conn, res);
            state = sqlState(res);
        }
        PQclear(res);
    }
    if (!sent)
        throw Error(clientError.isEmpty() ? message : clientError, state);
    if (!message.isEmpty())
        throw Error(message, state);
}

} // namespace

void copyIn(Connection& connection, const QString& table, const QStringList& columns,
            const std::vector<QVector<QVariant>>& rows)
{
    PGconn* conn = startCopy(connection, table, columns, {});
    // Rows go out in chunks of about 256 kB.
    QByteArray chunk;
    bool sent = true;
    auto flush = [&] {
        // Once a send fails, sent stays false and later chunks are discarded, leaving the report
        // to endCopy.
        if (!chunk.isEmpty() && sent)
            sent = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
        chunk.clear();
    };
    for (const QVector<QVariant>& row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                chunk += '\t';
            appendValue(chunk, row[i]);
        }
        chunk += '\n';
        if (chunk.size() > 256 * 1024)
            flush();
    }
    flush();
    endCopy(conn, sent);
}

void copyInText(Connection& connection, const QString& table, const QStringList& columns, const QByteArray& rows,
                const QString& schema)
{
    PGconn* conn = startCopy(connection, table, columns, schema);
    bool sent = true;
    // Pieces of 1 MiB keep the length within int: 2,621,440 bytes go out as 1,048,576, 1,048,576
    // and 524,288. A cut may fall inside a row, as COPY reads the pieces as one stream.
    for (qsizetype at = 0; at < rows.size() && sent; at += 1 << 20) {
        const int n = int(std::min<qsizetype>(1 << 20, rows.size() - at));
        sent = PQputCopyData(conn, rows.constData() + at, n) == 1;
    }
    endCopy(conn, sent);
}

} // namespace db
