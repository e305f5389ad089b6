#pragma once
#include "dataset.h"

namespace db {

// Rows held in memory with the same field and navigation interface as Query
// (staging of imported rows, sample lists). Fields are declared before open().
class MemTable : public DataSet {
    Q_OBJECT
public:
    explicit MemTable(QObject* parent = nullptr);

    void addField(const QString& name, FieldType type, int size = 0);
    // The rows the table holds each time it opens (fixed lists, samples,
    // search results); posted changes last until it is closed.
    void setOpenRows(std::vector<Row> rows) { m_openRows = std::move(rows); }
    void emptyTable();          // drop every row, stay open
    // Optional key used by refresh(); -1 for none.
    void setKeyField(const QString& name);

protected:
    void doOpen() override;
    void doRefresh() override;
    void doPost(Row& row, const Row& oldRow, bool isNew) override;
    void doDelete(const Row& row) override;
    int keyFieldIndex() const override { return m_keyIndex; }

private:
    struct Def { QString name; FieldType type; int size; };
    QVector<Def> m_defs;
    std::vector<Row> m_openRows;
    int m_keyIndex = -1;
    bool m_emptying = false;
};

} // namespace db
