#pragma once
#include "error.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

struct pg_conn;
typedef struct pg_conn PGconn;

namespace db {

struct ConnectionParams {
    QString host = QStringLiteral("localhost");
    QString port = QStringLiteral("5432");
    QString database;
    QString user;
    QString password;
};

// One libpq connection: UTF-8 client encoding, read committed.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionParams& params);  // throws db::Error (server down, login refused)
    void close();
    bool isOpen() const;
    const ConnectionParams& params() const { return m_params; }

    void startTransaction();
    // BEGIN READ ONLY: the server refuses every write inside it (tables,
    // sequences, locks for update); for statements whose text the program
    // does not write itself.
    void startReadOnlyTransaction();
    void commit();
    void rollback();                  // safe to call when no transaction is open
    bool inTransaction() const;

    // Runs a script of several statements (schema files) as one simple query.
    void executeScript(const QString& sql);
    // Runs `work` under a savepoint of the open transaction: released when it
    // succeeds; on a database error what it did is undone, the transaction
    // goes on, and the error reaches the caller.
    void underSavepoint(const std::function<void()>& work);
    // Runs one statement with positional parameters ($1...), returns rows affected.
    int exec(const QString& sql, const QVector<QVariant>& params = {});
    // First column of the first row (invalid QVariant when no row / null).
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});
    // True when the server answers a trivial query.
    bool ping();
    // Server version as libpq gives it (e.g. 150018).
    int serverVersion() const;

    PGconn* handle() const { return m_conn; }

    // "name" with embedded quotes doubled, for identifiers built at run time
    // (database names in CREATE DATABASE); values always travel as parameters.
    static QString quoteIdentifier(const QString& name);

private:
    PGconn* m_conn = nullptr;
    ConnectionParams m_params;
};

} // namespace db
