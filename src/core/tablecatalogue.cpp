/*
 * Describes tables of the database by asking the PostgreSQL catalogue on the first request for a
 * name and serving later requests from a hash. A look-up lower-cases the name, tests that the
 * table exists, reads its columns and, when a single column is the primary key, asks for that
 * column's sequence. A missing table is remembered too, so one created later is found only after
 * clear(). The width helpers count code points, where QString counts UTF-16 units.
 */
#include "core/tablecatalogue.h"

#include "platform/db/query.h"

namespace core {

// A high surrogate followed by a low one counts once; a lone surrogate also counts as one.
int ColumnInfo::characters(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QString ColumnInfo::cut(const QString& text) const
{
    // A text never has fewer UTF-16 units than characters, so one whose size fits needs no
    // counting.
    if (maxLength < 0 || text.size() <= maxLength)
        return text;
    // Advances by whole characters so that the cut cannot split a surrogate pair: with maxLength
    // 2, a letter, a pair and a letter (4 units) move i to 1, then 3.
    qsizetype i = 0;
    for (int n = 0; n < maxLength && i < text.size(); ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    return text.left(i);
}

int TableInfo::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TableCatalogue::TableCatalogue(db::Connection& connection)
    : m_connection(connection)
{
}

// Expects the bare table name in any letter case; a schema-qualified name matches nothing.
bool TableCatalogue::isStamped(const QString& table)
{
    // The tables whose record forms stamp their rows before storing them.
    static const QStringList stamped = {
        QStringLiteral("tulajdonos"), QStringLiteral("zelvo_user"), QStringLiteral("partner"),
        QStringLiteral("telephely"), QStringLiteral("dolgozo"), QStringLiteral("dolgozo_feor"),
        QStringLiteral("dolgozo_alap"), QStringLiteral("dolgozo_orvalk"), QStringLiteral("kockazat_pszelemzes"),
        QStringLiteral("kockazat_pszelemzespont"), QStringLiteral("kockazat_pszminta"),
        QStringLiteral("kockazat_pszmintapont"), QStringLiteral("fixdata_utcanevek"),
        QStringLiteral("fixdata_vegyianyag"), QStringLiteral("fixdata_rendelok"),
    };
    return stamped.contains(table.toLower());
}

const TableInfo* TableCatalogue::table(const QString& name)
{
    const QString key = name.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        std::shared_ptr<TableInfo> info;
        // to_regclass gives NULL for an unknown name, where a cast to regclass would raise an
        // error.
        const QVariant oid = m_connection.scalar(QStringLiteral("select to_regclass($1)::oid::int8"), {key});
        if (oid.isValid() && !oid.isNull()) {
            TableInfo t;
            t.name = key;
            t.stamped = isStamped(key);
            db::Query cols(&m_connection);
            cols.readOnly = true;
            // varchar(30) has atttypmod 34, four above its width; an unbounded one has -1. Dropped
            // columns stay in pg_attribute and system columns have negative numbers, hence the two
            // filters. indnatts = 1 leaves the columns of a composite key unmarked.
            cols.setSql(QStringLiteral(
                "select a.attname::text as name, ty.typname::text as type, "
                "case when ty.typname in ('varchar', 'bpchar') and a.atttypmod > 4 then a.atttypmod - 4 else -1 end as len, "
                "a.attnotnull as notnull, "
                "coalesce((select true from pg_index i where i.indrelid = a.attrelid and i.indisprimary "
                "          and i.indnatts = 1 and i.indkey[0] = a.attnum), false) as iskey "
                "from pg_attribute a join pg_type ty on ty.oid = a.atttypid "
                "where a.attrelid = to_regclass(:tbl) and a.attnum > 0 and not a.attisdropped order by a.attnum"));
            cols.setParam(QStringLiteral("tbl"), key);
            cols.open();
            for (cols.first(); !cols.eof(); cols.next()) {
                ColumnInfo c;
                c.name = cols.fieldByName(QStringLiteral("name")).value().toString();
                c.type = cols.fieldByName(QStringLiteral("type")).value().toString();
                c.maxLength = cols.fieldByName(QStringLiteral("len")).value().toInt();
                c.notNull = cols.fieldByName(QStringLiteral("notnull")).value().toBool();
                if (cols.fieldByName(QStringLiteral("iskey")).value().toBool())
                    t.keyColumn = c.name;
                t.columns.push_back(c);
            }
            // The sequence is NULL for a key without one, which toString() turns into an empty
            // string.
            if (!t.keyColumn.isEmpty())
                t.sequence = m_connection.scalar(QStringLiteral("select pg_get_serial_sequence($1, $2)"),
                                                 {key, t.keyColumn}).toString();
            info = std::make_shared<TableInfo>(std::move(t));
        }
        it = m_tables.insert(key, info);
    }
    return it->get();
}

} // namespace core
