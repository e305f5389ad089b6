/*
 * Collects rows planned one at a time, stores them in blocks, and reports refusals and log lines
 * in planning order. add queues a row and flushes once a block is full; flush groups the queue by
 * depth and table, and sendGroup fills in keys, then tries copyBlock before sendRange, which
 * narrows a failing INSERT down to single rows. Each row's state and key stay in m_rows under its
 * id across flushes, so a later child can still name an earlier parent, until reset. Rows short of
 * a full block wait until the caller calls flush.
 */
#include "administration/importbatch.h"

#include "platform/db/connection.h"
#include "platform/db/copy_in.h"
#include "platform/db/error.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace administration {

namespace {

// The server takes at most 65535 parameters in one statement.
constexpr int kMaxParameters = 65000;

// SQLSTATE class 22 is a data exception and class 23 a broken integrity constraint: the row's own
// values are at fault, so a smaller statement may still succeed. Other errors are thrown on to the
// caller.
bool isRefusal(const db::Error& e)
{
    return e.sqlState().startsWith(QLatin1String("22")) || e.sqlState().startsWith(QLatin1String("23"));
}

QString q(const QString& identifier) { return db::Connection::quoteIdentifier(identifier); }

} // namespace

// A block size of zero or less becomes 1, which makes add send each row at once.
ImportBatch::ImportBatch(db::Connection& connection, int blockSize)
    : m_conn(connection)
    , m_blockSize(std::max(1, blockSize))
{
}

int ImportBatch::add(const core::TableInfo& table, Values values, const QString& oldKey, int parent, Links links,
                     int passedOverValues)
{
    const int id = int(m_rows.size());
    RowState r;
    r.parent = parent;
    r.depth = parent < 0 ? 0 : m_rows[parent].depth + 1;
    m_rows.push_back(r);
    // Only the table's address is kept, so the TableInfo must outlive the flush that sends the
    // row.
    m_pending.push_back(Pending{id, &table, std::move(values), oldKey, std::move(links), passedOverValues});
    // This entry has no text and holds the row's place among the log lines, where replay reports a
    // refusal if there was one. It must go in before the flush below, which may already replay it.
    m_entries.push_back(Entry{QString(), id, id});
    if (int(m_pending.size()) >= m_blockSize)
        flush();
    return id;
}

void ImportBatch::logLine(const QString& line, int owner)
{
    // With nothing waiting, the owner's fate is settled and the line goes out at once, or is lost
    // if the owner was not stored. Otherwise even a line without an owner queues, so that it
    // cannot overtake earlier ones.
    if (m_pending.isEmpty() && m_entries.isEmpty()) {
        if (owner < 0 || m_rows[owner].state == State::Stored) {
            if (log)
                log(line);
        }
        return;
    }
    m_entries.push_back(Entry{line, owner, -1});
}

void ImportBatch::flush()
{
    if (!m_pending.isEmpty()) {
        // Parents before children: by depth, then table by table in the
        // order the tables first appear, each table's rows in planning order.
        QMap<int, QVector<QPair<const core::TableInfo*, QVector<Pending*>>>> groups;
        // The groups point into m_pending, so no row may be added, not even from a callback, until
        // it is cleared below.
        for (Pending& p : m_pending) {
            auto& atDepth = groups[m_rows[p.id].depth];
            auto it = std::find_if(atDepth.begin(), atDepth.end(), [&](const auto& g) { return g.first == p.table; });
            if (it == atDepth.end()) {
                atDepth.push_back({p.table, {}});
                // The push may have moved the elements, so the iterator is taken anew.
                it = atDepth.end() - 1;
            }
            it->second.push_back(&p);
        }
        for (auto& atDepth : groups)
            for (auto& [table, rows] : atDepth) {
                QVector<Pending*> live;
                for (Pending* p : rows) {
                    const int parent = m_rows[p->id].parent;
                    // A dropped row is not Stored either, so its own children, one depth further
                    // on, are dropped in turn. No refusal is recorded for them.
                    if (parent >= 0 && m_rows[parent].state != State::Stored)
                        m_rows[p->id].state = State::Dropped;
                    else
                        live.push_back(p);
                }
                if (!live.isEmpty())
                    sendGroup(*table, live);
            }
        m_pending.clear();
    }
    replay();
}

void ImportBatch::reset()
{
    // Ids start from 0 again, so ids handed out earlier must not be used any more; rows still
    // queued are discarded unsent.
    m_rows.clear();
    m_pending.clear();
    m_entries.clear();
    m_refusals.clear();
}

void ImportBatch::sendGroup(const core::TableInfo& t, const QVector<Pending*>& rows)
{
    const int keyIndex = t.keyColumn.isEmpty() ? -1 : t.columnIndex(t.keyColumn);
    // Links first, then the keys: the rows that bring no key of their own
    // take the next values of the sequence, in planning order.
    QVector<Pending*> needKeys;
    for (Pending* p : rows) {
        // The key is read only now, so the linked row must have got its own in an earlier group or
        // flush, as a parent has.
        for (const auto& [column, row] : p->links)
            p->values[column] = QVariant(m_rows[row].key);
        if (keyIndex < 0)
            continue;
        if (p->values[keyIndex])
            m_rows[p->id].key = p->values[keyIndex]->toLongLong();
        else if (!t.sequence.isEmpty())
            needKeys.push_back(p);
    }
    // One query draws all the keys: for three rows an answer of "41,42,43" gives 41 to the row
    // planned first. The keys are known before the insert, so children can link to them. Sequence
    // values are not rolled back, so a refused row leaves a gap.
    if (!needKeys.isEmpty()) {
        const QString keys = m_conn.scalar(QStringLiteral("select array_to_string(array(select nextval($1::regclass) "
                                                          "from generate_series(1, $2::int)), ',')"),
                                           {t.sequence, int(needKeys.size())}).toString();
        const QStringList list = keys.split(QLatin1Char(','));
        if (list.size() != needKeys.size())
            throw db::Error(QStringLiteral("A(z) %1 sorozat nem adott elég kulcsot").arg(t.sequence));
        for (int i = 0; i < needKeys.size(); ++i) {
            const qint64 k = list[i].toLongLong();
            m_rows[needKeys[i]->id].key = k;
            needKeys[i]->values[keyIndex] = QVariant(k);
        }
    }
    // A key without a sequence and not given by the row is known only
    // after the insert: such rows go one by one and return their key.
    if (keyIndex >= 0 && t.sequence.isEmpty()) {
        // Sending moves these rows out of Waiting, which keeps them out of the block below.
        for (Pending* p : rows)
            if (!p->values[keyIndex]) {
                QVector<int> columns;
                for (int c = 0; c < p->values.size(); ++c)
                    if (p->values[c])
                        columns << c;
                sendRange(t, {p}, columns, 0, 1);
            }
    }
    QVector<Pending*> block;
    for (Pending* p : rows)
        if (m_rows[p->id].state == State::Waiting)
            block.push_back(p);
    if (block.isEmpty())
        return;
    // One column list for the whole group: a row without a value for a
    // column gets the column's default, as a row sent alone would.
    QVector<bool> used(t.columns.size(), false);
    for (Pending* p : block)
        for (int c = 0; c < p->values.size(); ++c)
            used[c] = used[c] || p->values[c].has_value();
    QVector<int> columns;
    for (int c = 0; c < used.size(); ++c)
        if (used[c])
            columns << c;
    if (block.size() > 1 && !columns.isEmpty() && copyBlock(t, block, columns))
        return;
    // With 100 columns, 65000 / 100 allows 650 rows a statement; a smaller block size lowers that
    // further.
    const int perStatement = std::max(1, std::min(m_blockSize, kMaxParameters / std::max<int>(1, columns.size())));
    for (int from = 0; from < block.size(); from += perStatement)
        sendRange(t, block, columns, from, std::min<int>(block.size(), from + perStatement));
}

// Returns false with nothing stored when a value is missing or the server refuses the data, and
// the caller then falls back to INSERTs. COPY fails as a whole and does not single out the rows to
// keep.
bool ImportBatch::copyBlock(const core::TableInfo& t, const QVector<Pending*>& block, const QVector<int>& columns)
{
    // COPY has no per-row default: a block where some row leaves a column
    // to its default goes as INSERTs.
    std::vector<QVector<QVariant>> values;
    values.reserve(size_t(block.size()));
    for (Pending* p : block) {
        QVector<QVariant> row;
        row.reserve(columns.size());
        for (int c : columns) {
            if (!p->values[c])
                return false;
            row.push_back(*p->values[c]);
        }
        values.push_back(std::move(row));
    }
    QStringList names;
    for (int c : columns)
        names << t.columns[c].name;
    try {
        m_conn.underSavepoint([&] { db::copyIn(m_conn, t.name, names, values); });
    } catch (const db::Error& e) {
        if (!isRefusal(e))
            throw;
        // Nothing of the block was stored: the INSERTs find the refused rows.
        return false;
    }
    markStored(t, block, 0, int(block.size()));
    return true;
}

// Sends rows from up to, but not including, to, and halves the range on a refusal. If only row 5
// of 0 to 7 is bad, 0-3 are stored, 4-7 fail, 4-5 fail, 4 is stored, 5 is refused, and 6-7 are
// stored.
void ImportBatch::sendRange(const core::TableInfo& t, const QVector<Pending*>& rows, const QVector<int>& columns,
                            int from, int to)
{
    QStringList names;
    for (int c : columns)
        names << q(t.columns[c].name);
    QVector<QVariant> params;
    QString values;
    for (int i = from; i < to; ++i) {
        QStringList marks;
        for (int c : columns) {
            const auto& v = rows[i]->values[c];
            // A default takes no parameter, so the placeholder number follows params and not the
            // column's position.
            if (!v) {
                marks << QStringLiteral("default");
                continue;
            }
            params << *v;
            marks << QStringLiteral("$%1").arg(params.size());
        }
        if (i > from)
            values += QLatin1Char(',');
        values += QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const int keyIndex = t.keyColumn.isEmpty() ? -1 : t.columnIndex(t.keyColumn);
    // Only a single row can hand its key back here, since the scalar result carries one value.
    const bool returnKey = to - from == 1 && keyIndex >= 0 && !rows[from]->values[keyIndex];
    const QString sql = columns.isEmpty()
        ? QStringLiteral("insert into %1 default values").arg(q(t.name))
        : QStringLiteral("insert into %1 (%2) values %3").arg(q(t.name), names.join(QLatin1Char(',')), values);
    try {
        // In PostgreSQL a failed statement blocks the rest of its transaction; the savepoint keeps
        // what was stored before and lets the halves be tried.
        m_conn.underSavepoint([&] {
            if (returnKey)
                m_rows[rows[from]->id].key =
                    m_conn.scalar(sql + QStringLiteral(" returning ") + q(t.keyColumn), params).toLongLong();
            else
                m_conn.exec(sql, params);
        });
    } catch (const db::Error& e) {
        if (!isRefusal(e))
            throw;
        if (to - from == 1) {
            Pending* p = rows[from];
            m_rows[p->id].state = State::Refused;
            m_refusals.insert(p->id, Refusal{&t, p->oldKey, e.message().simplified()});
            // A refused row's passed-over values are still reported, here because it never reaches
            // markStored.
            if (passedOver && p->passedOver > 0)
                passedOver(p->passedOver);
            return;
        }
        // The earlier half first, so that of two rows clashing with each
        // other the one planned first is kept, as when sent one by one.
        const int mid = from + (to - from) / 2;
        sendRange(t, rows, columns, from, mid);
        sendRange(t, rows, columns, mid, to);
        return;
    }
    markStored(t, rows, from, to);
}

void ImportBatch::markStored(const core::TableInfo& t, const QVector<Pending*>& rows, int from, int to)
{
    int passed = 0;
    for (int i = from; i < to; ++i) {
        m_rows[rows[i]->id].state = State::Stored;
        passed += rows[i]->passedOver;
    }
    if (passedOver && passed > 0)
        passedOver(passed);
    // Called once for each successful statement or COPY, not once for each row.
    if (stored)
        stored(t.name);
}

void ImportBatch::replay()
{
    // The list is emptied before any callback runs, so a line logged from one goes straight out
    // instead of into the list being walked.
    const QVector<Entry> entries = std::exchange(m_entries, {});
    for (const Entry& e : entries) {
        if (e.refusalOf >= 0) {
            const auto it = m_refusals.constFind(e.refusalOf);
            if (it != m_refusals.constEnd()) {
                if (refused)
                    refused(*it->table, it->oldKey, it->message);
                m_refusals.erase(it);
            }
            continue;
        }
        // The owner's state is final by now, so lines about a refused or dropped row are left out.
        if (e.owner >= 0 && m_rows[e.owner].state != State::Stored)
            continue;
        if (log)
            log(e.text);
    }
}

} // namespace administration
