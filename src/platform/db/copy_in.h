#pragma once
#include "connection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace db {

// Writes many rows into one table with a single COPY ... FROM STDIN on the
// connection (inside the caller's transaction when one is open). Each row
// holds one value per column, in the order of `columns`; a null or invalid
// QVariant is NULL, a QDate travels as yyyy-MM-dd, a bool as t/f, anything
// else as its text. Throws db::Error with the server's message when the
// server refuses a row (the COPY then stores nothing).
void copyIn(Connection& connection, const QString& table, const QStringList& columns,
            const std::vector<QVector<QVariant>>& rows);

} // namespace db
