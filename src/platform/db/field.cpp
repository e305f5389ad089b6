/*
 * Gives one column of a DataSet typed reads and checked writes. The value itself stays in the
 * owner's rows: a read asks the owner by column index, and the owner picks the row being filtered,
 * the edit buffer or the current row. The asX() readers answer unreadable text with zero, false or
 * an invalid date, while setValue() sends its input through convert(), which throws db::Error on a
 * mismatch. formatValue() and the parse helpers share their main date and time layouts, so
 * formatted text can be written back.
 */
#include "field.h"
#include "dataset.h"

#include <cmath>

namespace db {

namespace {

// Fills the last slot of convert()'s mismatch message; Float and Numeric read the same to the
// user.
QString typeName(FieldType t)
{
    switch (t) {
    case FieldType::Text: return QStringLiteral("szöveg");
    case FieldType::Integer: return QStringLiteral("egész szám");
    case FieldType::Float:
    case FieldType::Numeric: return QStringLiteral("szám");
    case FieldType::Bool: return QStringLiteral("logikai érték");
    case FieldType::Date: return QStringLiteral("dátum");
    case FieldType::Time: return QStringLiteral("idő");
    case FieldType::Timestamp: return QStringLiteral("időpont");
    case FieldType::Bytes: return QStringLiteral("bináris adat");
    }
    return {};
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Bool is not in the list, so convert() tests for it separately wherever a Bool is accepted.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Takes the first layout that fits the whole text; an invalid QDate means none did. "2024.3.5" has
// single digits and no closing point, so it passes only at the last entry. The text must arrive
// trimmed.
QDate parseDate(const QString& s)
{
    static const char* const formats[] = {"yyyy.MM.dd.", "yyyy.MM.dd", "yyyy-MM-dd", "yyyy.M.d.", "yyyy.M.d"};
    for (const char* f : formats) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime parseTime(const QString& s)
{
    static const char* const formats[] = {"hh:mm:ss", "hh:mm", "hh:mm:ss.zzz", "h:mm:ss", "h:mm"};
    for (const char* f : formats) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime parseTimestamp(const QString& s)
{
    static const char* const formats[] = {"yyyy.MM.dd. hh:mm:ss", "yyyy.MM.dd. hh:mm", "yyyy.MM.dd hh:mm:ss",
                                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss",
                                          "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss.zzz"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // A date without a time counts as the start of that day, so "2024.03.05." is accepted for a
    // timestamp too.
    const QDate d = parseDate(s);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

// Numbers typed by users come with a decimal comma as often as with a point.
bool parseDouble(QString s, double& out)
{
    // "1 234,5" becomes "1234.5" and parses. A point is not taken as a thousands mark: "1.234,5"
    // turns into "1.234.5" and fails.
    s = s.trimmed();
    s.remove(QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

} // namespace

// The dataset owns its Field objects, so `owner` is a plain back pointer and has to outlive the
// field.
Field::Field(DataSet* owner, int index, const QString& name, FieldType type, int size)
    : m_owner(owner), m_index(index), m_name(name), m_type(type), m_size(size)
{
}

int Field::displayWidth() const
{
    // A positive width set on the field wins over the defaults by type.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    // Size 12 gives 12, size 200 is capped at 60, and a column without a size gets 20.
    case FieldType::Text: return m_size > 0 ? qMin(m_size, 60) : 20;
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Numeric: return 10;
    case FieldType::Date: return 10;
    case FieldType::Time: return 8;
    case FieldType::Timestamp: return 19;
    case FieldType::Bool: return 5;
    case FieldType::Bytes: return 10;
    }
    return 10;
}

namespace {
// Returns a reference to one lasting object, so the conditional in the readers binds to the stored
// value directly. Returning by value would make that conditional copy the value on each read.
const QVariant& nullVariant()
{
    static const QVariant null;
    return null;
}
// The stored value has the field's own type almost always; read it in place.
template <typename T>
const T* stored(const QVariant& v, QMetaType::Type id)
{
    // The pointer aims inside `v`, so use it before the row changes. `id` must name exactly the
    // type T, because the cast checks nothing itself.
    return v.typeId() == id ? static_cast<const T*>(v.constData()) : nullptr;
}
} // namespace

bool Field::isNull() const
{
    // A negative index means the field has no column to read; it then counts as null and the owner
    // is not asked.
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    return isNullValue(v);
}

QVariant Field::value() const
{
    return m_index >= 0 ? m_owner->fieldValue(m_index) : QVariant();
}

QVariant Field::oldValue() const
{
    return m_index >= 0 ? m_owner->fieldOldValue(m_index) : QVariant();
}

QString Field::formatValue(FieldType type, const QVariant& v)
{
    if (isNullValue(v))
        return {};
    switch (type) {
    case FieldType::Text:
        return v.toString();
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::Numeric:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. Trailing zeros
        // are not kept, the decimal mark is a point, and a value such as 1e20 comes out with an
        // exponent.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy.MM.dd."));
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Timestamp:
        // Milliseconds are dropped here, although parseTimestamp() accepts them.
        return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd. hh:mm:ss"));
    case FieldType::Bytes:
        return QString::fromUtf8(v.toByteArray());
    }
    return v.toString();
}

QString Field::asString() const
{
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    // The string is handed out as it is only for a Text field; a string held in a column of
    // another type still goes through formatValue().
    if (const QString* s = stored<QString>(v, QMetaType::QString); s && m_type == FieldType::Text)
        return *s;
    return formatValue(m_type, v);
}

// Fractions are rounded, not cut: 2.6 gives 3. Text is parsed as a decimal number first, so "2,6"
// gives 3 as well, and text that is no number gives 0.
qlonglong Field::asInteger() const
{
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    if (const qlonglong* n = stored<qlonglong>(v, QMetaType::LongLong))
        return *n;
    if (isNullValue(v))
        return 0;
    if (m_type == FieldType::Float || m_type == FieldType::Numeric)
        return qRound64(v.toDouble());
    if (m_type == FieldType::Text) {
        double d = 0;
        return parseDouble(v.toString(), d) ? qRound64(d) : 0;
    }
    return v.toLongLong();
}

// NULL and unreadable text both give 0; a caller that must tell them from a real zero has to ask
// isNull() or look at the text.
double Field::asFloat() const
{
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    if (const double* d = stored<double>(v, QMetaType::Double))
        return *d;
    if (isNullValue(v))
        return 0;
    if (m_type == FieldType::Text) {
        double d = 0;
        return parseDouble(v.toString(), d) ? d : 0;
    }
    return v.toDouble();
}

bool Field::asBool() const
{
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    if (const bool* b = stored<bool>(v, QMetaType::Bool))
        return *b;
    if (isNullValue(v))
        return false;
    if (m_type == FieldType::Text) {
        const QString s = v.toString().trimmed().toLower();
        // Any other text reads as false without an error. convert() accepts fewer words for a Bool
        // column: "y" is true here but throws there.
        return s == u"true" || s == u"t" || s == u"1" || s == u"y" || s == u"i";
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant& v = m_index >= 0 ? m_owner->fieldValueRef(m_index) : nullVariant();
    if (const QDate* d = stored<QDate>(v, QMetaType::QDate))
        return *d;
    if (isNullValue(v))
        return {};
    if (m_type == FieldType::Text)
        return parseDate(v.toString().trimmed());
    // A timestamp gives its date part; the time of day is lost.
    return m_type == FieldType::Timestamp ? v.toDateTime().date() : v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (m_type == FieldType::Text)
        return parseTime(v.toString().trimmed());
    return m_type == FieldType::Timestamp ? v.toDateTime().time() : v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (m_type == FieldType::Text)
        return parseTimestamp(v.toString().trimmed());
    if (m_type == FieldType::Date)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (m_type == FieldType::Bytes)
        return v.toByteArray();
    // Other types give the UTF-8 bytes of their display text, so a date yields the bytes of
    // "2024.03.05.".
    return asString().toUtf8();
}

// Turns any input into the one type the column stores, so the asX() readers can usually take it in
// place. The result is a value of that type or a null variant; input that does not fit throws and
// nothing is stored.
QVariant Field::convert(const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    const bool fromString = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
    const QString text = fromString ? v.toString() : QString();
    // Blank input, such as an emptied edit box, means NULL for numbers, dates and Bool. Text and
    // Bytes keep it, since there blanks are data.
    if (fromString && m_type != FieldType::Text && m_type != FieldType::Bytes && text.trimmed().isEmpty())
        return {};

    // Builds the error but leaves the throw to the caller. The three texts go into a single arg()
    // call, so a "%2" inside the user's value is not replaced by the label.
    auto mismatch = [&]() {
        const QString shown = fromString ? text : v.toString();
        return Error(QStringLiteral("A(z) „%1” érték nem írható a(z) %2 mezőbe (%3 típusú).")
                         .arg(shown, displayLabel(), typeName(m_type)));
    };

    switch (m_type) {
    // Dates, times, Bool and floating-point values go through formatValue(), so they are stored in
    // the same form that asString() shows for a column of their own type.
    case FieldType::Text: {
        QString s;
        if (fromString)
            s = text;
        else if (v.typeId() == QMetaType::QDate)
            s = formatValue(FieldType::Date, v);
        else if (v.typeId() == QMetaType::QDateTime)
            s = formatValue(FieldType::Timestamp, v);
        else if (v.typeId() == QMetaType::QTime)
            s = formatValue(FieldType::Time, v);
        else if (v.typeId() == QMetaType::Bool)
            s = formatValue(FieldType::Bool, v);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            s = formatValue(FieldType::Float, v);
        else if (v.typeId() == QMetaType::QByteArray)
            s = QString::fromUtf8(v.toByteArray());
        else
            s = v.toString();
        // varchar(n): the column's width is the limit; longer text is cut to it.
        if (m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        // The cut applies to formatted values too: a date takes 11 characters, so a size of 10
        // loses the closing point. A size of 0 sets no limit.
        return s;
    }
    case FieldType::Integer: {
        if (fromString) {
            bool ok = false;
            // Text must be a plain whole number: "12" passes, while "12,5" and "1 234" throw. This
            // is stricter than asInteger(), which rounds text.
            const qlonglong n = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw mismatch();
            return n;
        }
        // The cast makes the variant hold a qlonglong rather than an int, which is the type
        // asInteger() reads in place.
        if (v.typeId() == QMetaType::Bool)
            return qlonglong(v.toBool() ? 1 : 0);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // NaN and infinity have no whole-number value, so they are refused before rounding;
            // 12.6 goes on and becomes 13.
            if (!std::isfinite(d))
                throw mismatch();
            return qlonglong(qRound64(d));
        }
        if (isNumberType(v))
            return v.toLongLong();
        throw mismatch();
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        if (fromString) {
            double d = 0;
            // Uses the same parser as asFloat(), so a comma or a point is accepted in both
            // directions. Numeric takes this path too and ends up as a double.
            if (!parseDouble(text, d))
                throw mismatch();
            return d;
        }
        if (isNumberType(v) || v.typeId() == QMetaType::Bool)
            return v.toDouble();
        throw mismatch();
    }
    case FieldType::Bool: {
        if (fromString) {
            const QString s = text.trimmed().toLower();
            if (s == u"true" || s == u"t" || s == u"1")
                return true;
            if (s == u"false" || s == u"f" || s == u"0")
                return false;
            throw mismatch();
        }
        // Any number other than zero counts as true.
        if (v.typeId() == QMetaType::Bool || isNumberType(v))
            return v.toBool();
        throw mismatch();
    }
    case FieldType::Date: {
        // An invalid date object becomes NULL, whereas date text that cannot be parsed throws.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().date()) : QVariant();
        if (fromString) {
            const QDate d = parseDate(text.trimmed());
            if (!d.isValid())
                throw mismatch();
            return d;
        }
        throw mismatch();
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QTime)
            return v.toTime().isValid() ? v : QVariant();
        // Only the time of day is kept from a date-time; a plain date carries none and falls
        // through to the mismatch.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().time()) : QVariant();
        if (fromString) {
            const QTime t = parseTime(text.trimmed());
            if (!t.isValid())
                throw mismatch();
            return t;
        }
        throw mismatch();
    }
    case FieldType::Timestamp: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        // A date is widened to the start of its day, as parseTimestamp() does for text. A bare
        // time has no day to belong to and throws below.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        if (fromString) {
            const QDateTime dt = parseTimestamp(text.trimmed());
            if (!dt.isValid())
                throw mismatch();
            return dt;
        }
        throw mismatch();
    }
    case FieldType::Bytes:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // UTF-8 matches formatValue(), which decodes the bytes the same way, so text written here
        // reads back unchanged.
        if (fromString)
            return text.toUtf8();
        throw mismatch();
    }
    // Every case above returns or throws, so this is reached only by a type value outside the
    // enumeration.
    throw mismatch();
}

void Field::setValue(const QVariant& v)
{
    // The index is tested first, so the owner is not touched when the field has no column.
    if (m_index < 0 || !m_owner->isActive())
        throw Error(QStringLiteral("A(z) %1 mező nem írható: az adathalmaz nincs megnyitva.").arg(displayLabel()));
    if (m_readOnly)
        throw Error(QStringLiteral("A(z) %1 mező csak olvasható.").arg(displayLabel()));
    // convert() runs before the owner is called, so a refused value leaves the row as it was.
    m_owner->setFieldValue(m_index, convert(v));
}

} // namespace db
