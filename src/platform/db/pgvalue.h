#pragma once
// Internal to platform/db: conversions between QVariant and PostgreSQL's text
// format, and a few libpq helpers shared by Connection and Query.
#include "error.h"
#include "field.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db::pg {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// How a result column is read: its field type, and for timestamptz that the
// text carries an offset.
struct ColumnType {
    FieldType type = FieldType::Text;
    bool withZone = false;
    int size = 0;
};
ColumnType columnType(Oid oid, int typmod);

// Parses one value in text format. `len` is PQgetlength.
QVariant fromText(const ColumnType& t, const char* p, int len);
// The same value built in `slot`, which must be null (a bulk read of rows).
void fromTextInto(QVariant& slot, const ColumnType& t, const char* p, int len);

// Text form of a parameter; `isNull` set for a null/invalid value.
QByteArray toText(const QVariant& v, bool& isNull);

// db::Error from a failed result (SQLSTATE, primary message + detail, the
// table and constraint named by the diagnostic fields), or from the
// connection's message when there is no result.
Error errorFrom(const PGresult* res, PGconn* conn);

// Runs a statement with $n parameters in text format; throws db::Error unless
// the result is COMMAND_OK or TUPLES_OK.
Result exec(PGconn* conn, const QString& sql, const QVector<QVariant>& params);

} // namespace db::pg
