#pragma once
// What the bulk copies need to know of a table of the database: whether it
// exists, its columns with their types and widths, its key column, the key's
// sequence (as the server names it, pg_get_serial_sequence) and whether the
// program stamps the audit columns of its rows. Read from the server's
// catalogue once per table and kept.
//
//   core::TableCatalogue cat(dm.ZConnection);
//   if (const core::TableInfo* t = cat.table("dolgozo_alap")) ... t->keyColumn, t->sequence ...
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

namespace db {
class Connection;
}

namespace core {

struct ColumnInfo {
    QString name;
    QString type;        // the server's type name: int4, varchar, text, bool, date, numeric...
    int maxLength = -1;  // characters of a varchar/char column; -1 when unbounded
    bool notNull = false;

    // The text cut to the column's width, counted in characters as the
    // server counts them (a letter outside the basic plane is one, not two);
    // the text itself when it fits. Bulk copies store a text that is too long
    // this way rather than losing it.
    QString cut(const QString& text) const;
    // Characters of a text as the server counts them.
    static int characters(const QString& text);
};

struct TableInfo {
    QString name;
    QString keyColumn;   // the primary key's column (empty when none or composite)
    QString sequence;    // the key's sequence, schema-qualified as the server gives it; empty when none
    bool stamped = false;
    QVector<ColumnInfo> columns;

    // The column of that name ignoring letter case; -1 when none.
    int columnIndex(const QString& column) const;
};

class TableCatalogue {
public:
    explicit TableCatalogue(db::Connection& connection);

    // The table, or nullptr when the database has no such table.
    const TableInfo* table(const QString& name);
    // Forgets what was read (after a schema change); pointers handed out
    // before are no longer valid.
    void clear() { m_tables.clear(); }

    // Whether the program stamps creation and change columns (user, date,
    // time, group) on the rows of this table when it stores them.
    static bool isStamped(const QString& table);

private:
    db::Connection& m_connection;
    // Keyed by lower-case name; null when the database has no such table.
    // Entries live on the heap so that the pointers handed out stay valid
    // while later look-ups grow the hash.
    QHash<QString, std::shared_ptr<const TableInfo>> m_tables;
};

} // namespace core
