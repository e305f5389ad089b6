#pragma once
#include "connection.h"
#include "dataset.h"

#include <QStringList>

namespace db {

// A dataset over SQL text with :name parameters. Parameters always travel as
// libpq parameters ($1, $2, ...); a value never becomes part of the SQL text.
// The text is kept as lines so that callers can rewrite single lines (paging).
//
// Editing: with updateTable and keyField set, post() generates
//   INSERT ... RETURNING *    for a new row (key drawn from the sequence at insert())
//   UPDATE ... SET <changed columns only> WHERE key = $n
// and remove() generates DELETE ... WHERE key = $n.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* c) { m_connection = c; }

    // SQL text as lines; setSql splits on newlines. Parameter names are
    // re-parsed whenever the text changes; existing values are kept by name.
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    // Parameters in order of first appearance in the text.
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value); // throws when the text has no such parameter
    QVariant param(const QString& name) const;

    // The server's type (pg_type oid) of a column of the open result: tells
    // smallint, integer and bigint apart, which share FieldType::Integer.
    // 0 when the query is closed or the index is out of range.
    unsigned columnTypeOid(int fieldIndex) const;

    // Runs a statement that returns no rows; returns rows affected.
    int execSql();

    // Editing target. sequenceName defaults to the column's owned sequence
    // (pg_get_serial_sequence) or <table>_<key>_seq.
    QString updateTable;
    QString keyField;
    QString sequenceName;
    bool readOnly = false;

    // Master/detail: before each open the named parameters take the values of
    // the same-named fields of the master's current row (or masterFields[i]
    // for paramNames given in detailParams[i]); the query reopens when the
    // master scrolls or is refreshed.
    void setMaster(DataSource* master, const QStringList& masterFields,
                   const QStringList& detailParams = {});

protected:
    void doOpen() override;
    void doClose() override;
    void doInsertRow(Row& row) override;
    void doPost(Row& row, const Row& oldRow, bool isNew) override;
    void doDelete(const Row& row) override;
    int keyFieldIndex() const override;
    void doBeforeOpen() override;       // master/detail parameters
    bool canModify() const override { return !readOnly; }

private:
    // SQL text with :name turned into $n; names in order of first appearance.
    struct ParsedSql {
        QString source, text;
        QStringList names;
    };
    const ParsedSql& parsed() const;
    QVector<QVariant> paramValues(const ParsedSql& ps) const;
    PGconn* requireConnection() const;
    void requireUpdateTable() const;
    // Column of updateTable behind each field ("" for joined or computed columns).
    const QStringList& fieldColumns();
    QVariant nextKey();
    void applyMasterParams();
    // The master's current values of masterFields (nulls when it has no row).
    QVariantList masterValues() const;
    void masterChanged();
    void masterScrolled();

    Connection* m_connection;
    QStringList m_sql;
    QHash<QString, QVariant> m_params;   // keyed by lower-case name
    DataSource* m_master = nullptr;
    QStringList m_masterFields, m_detailParams;
    QVariantList m_appliedMasterValues;  // what the open rows were read with
    QList<QMetaObject::Connection> m_masterConnections;
    bool m_reopening = false;

    mutable ParsedSql m_parsed;
    struct TableInfo {
        QString table;
        unsigned oid = 0;
        QHash<int, QString> columns;     // attnum -> name
    } m_table;                           // catalog facts of updateTable, read once
    QString m_sequenceFor, m_sequence;   // resolved sequence for table + key
    std::vector<std::pair<unsigned, int>> m_origins; // PQftable/PQftablecol per column
    std::vector<unsigned> m_typeOids;                // PQftype per column
    QStringList m_fieldColumns;
    bool m_fieldColumnsValid = false;
};

} // namespace db
