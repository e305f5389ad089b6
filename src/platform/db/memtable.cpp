#include "memtable.h"

namespace db {

MemTable::MemTable(QObject* parent) : DataSet(parent) {}

void MemTable::addField(const QString& name, FieldType type, int size)
{
    if (isActive())
        throw Error(QStringLiteral("Mező csak zárt táblához adható: %1").arg(name));
    m_defs.append({name, type, size});
}

void MemTable::setKeyField(const QString& name)
{
    m_keyIndex = -1;
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            m_keyIndex = i;
}

void MemTable::doOpen()
{
    for (const Def& d : std::as_const(m_defs))
        defineField(d.name, d.type, d.size);
    setRows(std::vector<Row>(m_openRows));
}

void MemTable::doRefresh()
{
    // The rows live here; only the field list is kept as it is.
    for (const Def& d : std::as_const(m_defs))
        defineField(d.name, d.type, d.size);
    if (m_emptying)
        setRows({});
}

void MemTable::emptyTable()
{
    if (!isActive())
        return;
    cancel();
    // refresh() drops the rows (doRefresh), rebuilds the view and tells the controls.
    m_emptying = true;
    try {
        refresh();
    } catch (...) {
        m_emptying = false;
        throw;
    }
    m_emptying = false;
}

void MemTable::doPost(Row& row, const Row& oldRow, bool isNew)
{
    // The dataset keeps the posted row in its buffer; nothing else to store.
    Q_UNUSED(row);
    Q_UNUSED(oldRow);
    Q_UNUSED(isNew);
}

void MemTable::doDelete(const Row& row) { Q_UNUSED(row); }

} // namespace db
