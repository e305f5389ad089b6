#include "pgvalue.h"

#include <charconv>
#include <cstring>

namespace db::pg {

namespace {

// Type OIDs of the built-in types (pg_type.dat); stable across server versions.
enum : Oid {
    BoolOid = 16, ByteaOid = 17, NameOid = 19, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23,
    TextOid = 25, OidOid = 26, Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042,
    VarcharOid = 1043, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114,
    TimestamptzOid = 1184, NumericOid = 1700
};

inline int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned d = unsigned(p[i] - '0');
        if (d > 9)
            return -1;
        v = v * 10 + int(d);
    }
    return v;
}

// "YYYY-MM-DD"; anything else (BC dates, infinity) goes through QDate's parser.
QDate parseDate(const char* p, int len)
{
    if (len == 10 && p[4] == '-' && p[7] == '-') {
        const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
}

// "HH:MM:SS[.ffffff]"; returns characters used, 0 on failure.
int parseTime(const char* p, int len, QTime& out)
{
    if (len < 8 || p[2] != ':' || p[5] != ':')
        return 0;
    const int h = digits(p, 2), m = digits(p + 3, 2), s = digits(p + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return 0;
    int used = 8, ms = 0;
    if (used < len && p[used] == '.') {
        ++used;
        int scale = 100;
        while (used < len && p[used] >= '0' && p[used] <= '9') {
            ms += (p[used] - '0') * scale;
            scale /= 10;
            ++used;
        }
    }
    out = h == 24 ? QTime(23, 59, 59, 999) : QTime(h, m, s, ms);
    return used;
}

QDateTime parseTimestamp(const char* p, int len, bool withZone)
{
    if (len >= 19 && p[10] == ' ') {
        const QDate d = parseDate(p, 10);
        QTime t;
        const int used = parseTime(p + 11, len - 11, t);
        if (d.isValid() && used > 0) {
            int rest = 11 + used;
            if (!withZone || rest >= len)
                return QDateTime(d, t);
            // Offset as the server prints it: +HH, +HH:MM or +HH:MM:SS.
            const int sign = p[rest] == '-' ? -1 : 1;
            ++rest;
            int offset = 0;
            for (int unit = 3600; unit >= 1 && rest + 2 <= len; unit /= 60) {
                const int v = digits(p + rest, 2);
                if (v < 0)
                    break;
                offset += v * unit;
                rest += 2;
                if (rest >= len || p[rest] != ':')
                    break;
                ++rest;
            }
            return QDateTime(d, t, Qt::OffsetFromUTC, sign * offset).toLocalTime();
        }
    }
    return QDateTime::fromString(QString::fromLatin1(p, len), Qt::ISODate);
}

} // namespace

ColumnType columnType(Oid oid, int typmod)
{
    switch (oid) {
    case TextOid:
    case NameOid:
        return {FieldType::Text, false, 0};
    case VarcharOid:
    case BpcharOid:
        return {FieldType::Text, false, typmod > 4 ? typmod - 4 : 0};
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return {FieldType::Integer, false, 0};
    case Float4Oid:
    case Float8Oid:
        return {FieldType::Float, false, 0};
    case NumericOid:
        return {FieldType::Numeric, false, 0};
    case BoolOid:
        return {FieldType::Bool, false, 0};
    case DateOid:
        return {FieldType::Date, false, 0};
    case TimeOid:
        return {FieldType::Time, false, 0};
    case TimestampOid:
        return {FieldType::Timestamp, false, 0};
    case TimestamptzOid:
        return {FieldType::Timestamp, true, 0};
    case ByteaOid:
        return {FieldType::Bytes, false, 0};
    default:
        return {FieldType::Text, false, 0};
    }
}

namespace {

// Parses one value in text format. `put` is handed a function that makes the
// value in the type its QVariant holds (QString, qlonglong, double, bool,
// QDate, QTime, QDateTime, QByteArray), so that each caller builds the
// QVariant where it keeps it and the value is made right there.
template <typename Put>
decltype(auto) readText(const ColumnType& t, const char* p, int len, Put&& put)
{
    switch (t.type) {
    case FieldType::Text:
        break;
    case FieldType::Integer:
        return put([p, len] {
            qlonglong v = 0;
            std::from_chars(p, p + len, v);
            return v;
        });
    case FieldType::Float:
    case FieldType::Numeric:
        return put([p, len] {
            double v = 0;
            // from_chars does not depend on the C locale (QApplication sets it from the environment).
            if (std::from_chars(p, p + len, v).ec != std::errc())
                v = QByteArray::fromRawData(p, len).toDouble();
            return v;
        });
    case FieldType::Bool:
        return put([p, len] { return len > 0 && p[0] == 't'; });
    case FieldType::Date:
        return put([p, len] { return parseDate(p, len); });
    case FieldType::Time:
        return put([p, len] {
            QTime tm;
            parseTime(p, len, tm);
            return tm;
        });
    case FieldType::Timestamp:
        return put([p, len, &t] { return parseTimestamp(p, len, t.withZone); });
    case FieldType::Bytes:
        return put([p, len] {
            if (len >= 2 && p[0] == '\\' && p[1] == 'x')
                return QByteArray::fromHex(QByteArray::fromRawData(p + 2, len - 2));
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
            QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            return out;
        });
    }
    return put([p, len] { return QString::fromUtf8(p, len); });
}

} // namespace

QVariant fromText(const ColumnType& t, const char* p, int len)
{
    return readText(t, p, len, [](auto&& make) { return QVariant(make()); });
}

void fromTextInto(QVariant& slot, const ColumnType& t, const char* p, int len)
{
    Q_ASSERT(!slot.isValid());
    readText(t, p, len, [&slot](auto&& make) {
        // Builds the QVariant where it lies (what QVariant::emplace does from
        // Qt 6.6 on): no out-of-line constructor, no temporary QVariant or
        // value copied into the row, no reference count touched for the text.
        // Every type read here fits in QVariant's own space. The type is set
        // once the value is there, so a throw leaves the slot null.
        using T = decltype(make());
        static_assert(QVariant::Private::CanUseInternalSpace<T>);
        QVariant::Private& d = slot.data_ptr();
        new (&d.data.data) T(make());
        d.is_null = false;
        d.packedType = quintptr(QMetaType::fromType<T>().iface()) >> 2;
    });
}

QByteArray toText(const QVariant& v, bool& isNull)
{
    isNull = !v.isValid() || v.isNull();
    if (isNull)
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Char: case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            isNull = true;
            return {};
        }
        return d.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) {
            isNull = true;
            return {};
        }
        return t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            isNull = true;
            return {};
        }
        // The offset makes timestamptz exact; timestamp columns ignore it.
        const int off = dt.offsetFromUtc();
        const QString zone = QStringLiteral("%1%2:%3")
                                 .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(qAbs(off) / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(qAbs(off) % 3600 / 60, 2, 10, QLatin1Char('0'));
        return (dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + zone).toLatin1();
    }
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    case QMetaType::QString:
        return v.toString().toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

Error errorFrom(const PGresult* res, PGconn* conn)
{
    if (!res)
        return Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    auto fieldOf = [res](int code) { return QString::fromUtf8(PQresultErrorField(res, code)); };
    const QString state = fieldOf(PG_DIAG_SQLSTATE);
    QString message = fieldOf(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    const QString detail = fieldOf(PG_DIAG_MESSAGE_DETAIL);
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    // For a foreign-key violation the server names the referencing table here,
    // both for a delete of a referenced row and for an insert of an orphan.
    const QString table = fieldOf(PG_DIAG_TABLE_NAME);
    return Error(message, state, state == QLatin1String("23503") ? table : QString(),
                 fieldOf(PG_DIAG_CONSTRAINT_NAME));
}

Result exec(PGconn* conn, const QString& sql, const QVector<QVariant>& params)
{
    if (!conn)
        throw Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    const int n = int(params.size());
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char*> values(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        bool isNull = false;
        texts[size_t(i)] = toText(params[i], isNull);
        values[size_t(i)] = isNull ? nullptr : texts[size_t(i)].constData();
    }
    Result res(PQexecParams(conn, sql.toUtf8().constData(), n, nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw errorFrom(res.get(), conn);
    return res;
}

} // namespace db::pg
