#pragma once
// The old data folder as in-memory selections: each old table is read once
// per import (platform/legacy), and the rows that belong to one parent are
// found through an index on the link fields a copier filters on, built once
// per table and field list. The old version's "local SQL" queries of the form
// "SELECT * FROM t WHERE (a=:x)AND(b=:y)" become select("t", {"a","b"}, {x, y}):
// the rows in the table's own order, field names matched ignoring case, values
// compared as integers (a row whose link field is empty or not a whole number
// belongs to no parent).
#include "platform/legacy/paradox.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace administration {

class OldTable {
public:
    QString name;
    QString fileName;   // the file's own name ("dolgozoorvalk.db"), for messages
    QVector<legacy::FieldDef> fields;
    QVector<legacy::Row> rows;
    int fieldIndex(const QString& field) const;   // ignoring case; -1 when absent
    QVariant value(int row, const QString& field) const;
};

class OldData {
public:
    explicit OldData(QString folder);

    QString folder() const { return m_folder; }
    // A table's header: its file's own name, fields and row count.
    struct Header {
        QString fileName;
        QVector<legacy::FieldDef> fields;
        int rows = 0;
        int fieldIndex(const QString& field) const;   // ignoring case; -1 when absent
    };
    // Opens the table's header only: throws legacy::Error when it is missing
    // or not a Paradox table.
    Header header(const QString& table) const;
    // The whole table, read on first use and kept.
    const OldTable& table(const QString& name);
    // The rows (indices into table(name).rows) whose link fields hold the
    // given integers, in the table's order. A field the table lacks is a
    // legacy::Error naming the file and the field: an old query that cannot
    // run ends the import.
    const QVector<int>& select(const QString& table, const QStringList& fields, const QVector<qint64>& values);
    // Indices of every row, ordered by the field (stable; empty values first),
    // as "order by field" reads them; a missing field is a legacy::Error.
    QVector<int> orderedBy(const QString& table, const QString& field);
    // The reader's notes on the tables read so far (memo file missing...).
    QStringList notes() const { return m_notes; }

    // An integer read from an old value: whole numbers and digit strings; none otherwise.
    static std::optional<qint64> asInteger(const QVariant& v);

private:
    struct Index {
        QHash<QVector<qint64>, QVector<int>> groups;
    };
    QString m_folder;
    QHash<QString, std::shared_ptr<OldTable>> m_tables;   // by lower-case name
    QHash<QString, Index> m_indexes;                      // table|field|field...
    QStringList m_notes;
    const QVector<int> m_none;
};

} // namespace administration
