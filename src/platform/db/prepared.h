#pragma once
// A statement the server parses and plans once and runs many times: for the
// loops of imports that store one row a statement.
//
//   db::PreparedStatement insert(conn, QStringLiteral("insert into partner (nev) values ($1) returning partner_kod"));
//   for (...) key = insert.scalar({name});
//
// Prepared on first use; the parameters travel as the text Connection::exec
// gives them; a refusal is the same db::Error. The statement lives on the
// connection, outside transactions: a rollback leaves it prepared, and it is
// dropped with this object.
#include "connection.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

struct pg_result;

namespace db {

class PreparedStatement {
public:
    PreparedStatement(Connection& connection, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Rows affected.
    int exec(const QVector<QVariant>& params = {});
    // First column of the first row (invalid QVariant when no row / null).
    QVariant scalar(const QVector<QVariant>& params = {});

private:
    ::pg_result* run(const QVector<QVariant>& params);

    Connection& m_conn;
    QByteArray m_sql;
    QByteArray m_name;   // empty until prepared
};

} // namespace db
