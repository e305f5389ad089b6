/*
 * Keeps Paradox tables in memory and answers link lookups and sorted listings from them. select()
 * and orderedBy() both go through table(), whose first call for a name reads the file, and both
 * return row numbers instead of rows. Tables and indexes are not refreshed, so row numbers stay
 * valid while the object lives, but a later change to a file goes unnoticed.
 */
#include "administration/olddata.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace administration {

int OldTable::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant OldTable::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    // An unknown field reads as a null value, just like an empty one. The row number is not
    // checked and must lie within rows.
    return i < 0 ? QVariant() : rows[row][i];
}

OldData::OldData(QString folder)
    : m_folder(std::move(folder))
{
}

namespace {

int indexOf(const QVector<legacy::FieldDef>& fields, const QString& field)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

[[noreturn]] void missingField(const OldTable& t, const QString& field)
{
    throw legacy::Error(QStringLiteral("hiányzik a(z) „%1” mező").arg(field), t.fileName);
}

} // namespace

int OldData::Header::fieldIndex(const QString& field) const
{
    return indexOf(fields, field);
}

OldData::Header OldData::header(const QString& table) const
{
    // Bypasses the cache: each call opens the file again and leaves m_tables and m_notes alone.
    const auto px = legacy::ParadoxTable::open(m_folder, table);
    return Header{QFileInfo(px->path()).fileName(), px->fields(), px->recordCount()};
}

const OldTable& OldData::table(const QString& name)
{
    // Lower case makes "Dolgozo" and "dolgozo" share one entry.
    const QString key = name.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        auto px = legacy::ParadoxTable::open(m_folder, name);
        auto t = std::make_shared<OldTable>();
        t->name = name;
        t->fileName = QFileInfo(px->path()).fileName();
        t->fields = px->fields();
        t->rows = px->readAll();
        // Taken after readAll(), and only once per table, since later calls find the cached entry.
        m_notes << px->notes();
        // The hash holds shared pointers, so references returned earlier stay valid when it grows.
        it = m_tables.insert(key, t);
    }
    return **it;
}

std::optional<qint64> OldData::asInteger(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 12.0 gives 12, while 12.5 and NaN give nothing. The limit lies just below 2^53, up to
        // which a double holds whole numbers exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42; an empty text or "4a" gives nothing.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

const QVector<int>& OldData::select(const QString& tableName, const QStringList& fields, const QVector<qint64>& values)
{
    // The field order is part of the key, and values must follow the same order: {"a","b"} and
    // {"b","a"} build two indexes.
    const QString key = tableName.toLower() + QLatin1Char('|') + fields.join(QLatin1Char('|')).toLower();
    auto it = m_indexes.find(key);
    if (it == m_indexes.end()) {
        const OldTable& t = table(tableName);
        Index index;
        QVector<int> cols;
        for (const QString& f : fields) {
            cols.push_back(t.fieldIndex(f));
            if (cols.last() < 0)
                missingField(t, f);
        }
        {
            for (int r = 0; r < t.rows.size(); ++r) {
                QVector<qint64> k;
                k.reserve(cols.size());
                for (int c : cols) {
                    const auto n = asInteger(t.rows[r][c]);
                    // Stopping early leaves k shorter than cols, and the size test below then
                    // drops the row.
                    if (!n)
                        break;
                    k.push_back(*n);
                }
                if (k.size() == cols.size())
                    index.groups[k].push_back(r);
            }
        }
        it = m_indexes.insert(key, std::move(index));
    }
    const auto g = it->groups.constFind(values);
    // An unknown combination gets the shared empty list, so the returned reference does not point
    // to a temporary.
    return g == it->groups.constEnd() ? m_none : *g;
}

QVector<int> OldData::orderedBy(const QString& tableName, const QString& field)
{
    const OldTable& t = table(tableName);
    QVector<int> order(t.rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    const int c = t.fieldIndex(field);
    if (c < 0)
        missingField(t, field);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariant& va = t.rows[a][c];
        const QVariant& vb = t.rows[b][c];
        // True only when a alone is null. Two nulls must count as equal, or the comparison would
        // break the ordering that the sort relies on.
        if (va.isNull() || vb.isNull())
            return va.isNull() && !vb.isNull();
        return QVariant::compare(va, vb) == QPartialOrdering::Less;
    });
    return order;
}

} // namespace administration
