#include "copy_in.h"

#include <QDate>
#include <QDateTime>
#include <libpq-fe.h>

namespace db {

namespace {

// One value in the text format of COPY: backslash, tab, newline and carriage
// return escaped, NULL as \N.
void appendValue(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    QByteArray text;
    switch (v.typeId()) {
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::Bool:
        text = v.toBool() ? "t" : "f";
        break;
    default:
        text = v.toString().toUtf8();
    }
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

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

void copyIn(Connection& connection, const QString& table, const QStringList& columns,
            const std::vector<QVector<QVariant>>& rows)
{
    PGconn* conn = connection.handle();
    if (!conn)
        throw Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    QStringList quoted;
    for (const QString& c : columns)
        quoted << Connection::quoteIdentifier(c);
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                               .arg(Connection::quoteIdentifier(table), quoted.join(QStringLiteral(", ")))
                               .toUtf8();
    PGresult* res = PQexec(conn, sql.constData());
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        const Error e(serverMessage(conn, res), sqlState(res));
        PQclear(res);
        throw e;
    }
    PQclear(res);

    // Rows go out in chunks of about 256 kB.
    QByteArray chunk;
    bool sent = true;
    auto flush = [&] {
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
    const QString clientError = sent ? QString() : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQputCopyEnd(conn, sent ? nullptr : "client failure");
    QString message, state;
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

} // namespace db
