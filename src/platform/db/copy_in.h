#pragma once
#include "connection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace db {

// Writes many rows into one table with a single COPY ... FROM STDIN on the
// connection (inside the caller's transaction when one is open). Each row
// holds one value per column, in the order of `columns`; each value travels
// as the text it would have as a statement's parameter (a null or invalid
// QVariant is NULL, a QDate yyyy-MM-dd, a bool t/f, bytes as \x hex). Throws db::Error with the server's message when the
// server refuses a row (the COPY then stores nothing).
void copyIn(Connection& connection, const QString& table, const QStringList& columns,
            const std::vector<QVector<QVariant>>& rows);

// The same for rows already in COPY's text format: one row a line, values
// separated by tabs, \N for null, backslash, tab, newline and carriage return
// escaped. The table may be qualified by its schema. For bulk loads that
// build the text themselves, without a QVariant per value.
void copyInText(Connection& connection, const QString& table, const QStringList& columns, const QByteArray& rows,
                const QString& schema = {});

} // namespace db
