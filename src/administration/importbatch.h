#pragma once
// The rows of an import, sent to the server in blocks.
//
// A row is planned with the row it hangs on (its parent) and the columns
// that take the key of an earlier planned row; nothing is sent yet. When
// about a block of rows is waiting, they are sent parents first, one
// multi-row INSERT per table and block, with the keys taken beforehand from
// the tables' sequences (so a child is linked before its parent reaches the
// server). A block whose rows all give every column goes by one COPY. A
// block the server refuses for its data or a constraint (SQLSTATE
// classes 22 and 23) is halved under savepoints down to the single row,
// which is refused; the rows hanging on a refused row are dropped unsent.
// Any other error is thrown.
//
// Log lines given while rows wait are held and replayed in the order they
// were given once the rows are decided: a line that belongs to a row is shown
// only if that row was stored, and a refused row's own line appears where the
// row was planned. So the log reads the same whatever the block size.
//
// Keys are drawn from a sequence in the order the rows were planned and only
// for rows that are sent, so the stored keys do not depend on the block size
// either.
#include "core/tablecatalogue.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <deque>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace administration {

class ImportBatch {
public:
    using Values = QVector<std::optional<QVariant>>;   // per column of the table; none: the column's default
    // (column index, planned row whose key the column takes)
    using Links = QVector<QPair<int, int>>;

    static constexpr int kDefaultBlockSize = 2000;

    explicit ImportBatch(db::Connection& connection, int blockSize = kDefaultBlockSize);

    void setBlockSize(int rows) { m_blockSize = rows < 1 ? 1 : rows; }
    int blockSize() const { return m_blockSize; }

    // A shown log line.
    std::function<void(const QString&)> log;
    // A refused row: its table, old key and the server's text, in planning order.
    std::function<void(const core::TableInfo&, const QString& oldKey, const QString& message)> refused;
    // A block was stored in the table.
    std::function<void(const QString& table)> stored;
    // Values a column could not take, counted for the rows that were sent.
    std::function<void(int)> passedOver;

    // Plans a row; parent -1 when it hangs on no planned row. The row's id.
    int add(const core::TableInfo& table, Values values, const QString& oldKey, int parent = -1,
            Links links = {}, int passedOverValues = 0);
    // A log line that belongs to the row owner (-1: to none).
    void logLine(const QString& line, int owner = -1);
    // Sends every waiting row and replays the held log lines.
    void flush();
    // Forgets every row and held line (the transaction they were for ended).
    void reset();

    // After a flush: whether the row was stored, and its key.
    bool isStored(int row) const { return m_rows[row].state == State::Stored; }
    qint64 key(int row) const { return m_rows[row].key; }
    int waiting() const { return int(m_pending.size()); }

private:
    enum class State : unsigned char { Waiting, Stored, Refused, Dropped };
    struct RowState {
        int parent = -1;
        int depth = 0;
        qint64 key = 0;
        State state = State::Waiting;
    };
    struct Pending {
        int id;
        const core::TableInfo* table;
        Values values;
        QString oldKey;
        Links links;
        int passedOver;
    };
    struct Entry {
        QString text;
        int owner = -1;
        int refusalOf = -1;   // the entry stands for this row's refusal
    };

    void sendGroup(const core::TableInfo& t, const QVector<Pending*>& rows);
    void sendRange(const core::TableInfo& t, const QVector<Pending*>& rows, const QVector<int>& columns, int from, int to);
    // The whole block by one COPY; false when it cannot go so or the server
    // refused a row of it (nothing is stored then).
    bool copyBlock(const core::TableInfo& t, const QVector<Pending*>& block, const QVector<int>& columns);
    // The rows from..to reached the table: their state, what they passed over, the table's news.
    void markStored(const core::TableInfo& t, const QVector<Pending*>& rows, int from, int to);
    void replay();

    db::Connection& m_conn;
    int m_blockSize;
    std::deque<RowState> m_rows;   // every planned row of this batch, by id
    QVector<Pending> m_pending;
    QVector<Entry> m_entries;
    struct Refusal {
        const core::TableInfo* table;
        QString oldKey, message;
    };
    QHash<int, Refusal> m_refusals;
};

} // namespace administration
