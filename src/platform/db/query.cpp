/*
 * Turns SQL with :name placeholders into positional statements, reads the whole result into the
 * dataset's rows and writes edited rows back to one table. Opening binds the stored parameters,
 * defines a field per result column and notes which table column each came from; posting and
 * deleting use those origins to decide what is written. The parsed SQL, the table's columns and
 * the sequence name are cached, each with the text it was derived from, so a change of that text
 * renews it. A query can also follow a master, whose signals reopen it with values from the
 * master's current row.
 */
#include "query.h"
#include "pgvalue.h"

#include <QDebug>
#include <QSet>

namespace db {

namespace {

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Finds :name placeholders outside string literals, quoted identifiers,
// dollar-quoted bodies and comments; `::` casts stay as they are.
void parseSql(const QString& s, QString& out, QStringList& names)
{
    // Runs parallel to `names` in lower case, so spellings that differ only in case share one
    // number: ":Id, :x, :ID" becomes "$1, $2, $1" with the names Id and x.
    QStringList lowerNames;
    out.clear();
    out.reserve(s.size() + 16);
    const int n = int(s.size());
    int i = 0;
    // Copies the text from i up to `end` unchanged and moves i there. `end` must lie beyond i, or
    // the main loop would not advance.
    auto copyUntil = [&](int end) {
        out += QStringView(s).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        // The e counts as a prefix only when it stands alone. At the end of a longer word it
        // belongs to that word, and backslashes in the literal stay plain characters.
        if (c == QLatin1Char('\'')) {
            // E'...' strings take backslash escapes.
            const bool escapes = i > 0 && (s[i - 1] == QLatin1Char('e') || s[i - 1] == QLatin1Char('E'))
                && (i < 2 || !identChar(s[i - 2]));
            int j = i + 1;
            while (j < n) {
                if (escapes && s[j] == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (s[j] == QLatin1Char('\'')) {
                    // A doubled quote is part of the literal, so 'it''s :x' is copied whole and :x
                    // is not taken for a placeholder.
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated literal leaves j at n, or one past it after a trailing backslash;
            // the bound keeps the copy within the text.
            copyUntil(qMin(j + 1, n));
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == QLatin1Char('"')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            copyUntil(qMin(j + 1, n));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The line break itself is left for the next round; without one the comment runs to
            // the end of the text.
            int j = int(s.indexOf(QLatin1Char('\n'), i));
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // PostgreSQL block comments nest, so the first closing mark need not end the outer
            // comment.
            int depth = 1, j = i + 2;
            while (j < n && depth > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            copyUntil(j);
        } else if (c == QLatin1Char('$') && (i == 0 || !identChar(s[i - 1]))) {
            // $tag$ ... $tag$ (also $$ ... $$); $1 is a positional parameter.
            int j = i + 1;
            // A digit may not come first in a tag. For $1 the scan therefore stops at once, and
            // only the dollar sign is copied below.
            while (j < n && (identStart(s[j]) || (j > i + 1 && s[j].isDigit())))
                ++j;
            if (j < n && s[j] == QLatin1Char('$')) {
                // The tag includes both dollar signs, so $$ searches for the next $$ and $body$
                // passes over any $$ inside it. A body that is never closed takes the rest of the
                // text.
                const QString tag = s.mid(i, j - i + 1);
                const int close = int(s.indexOf(tag, j + 1));
                copyUntil(close < 0 ? n : close + int(tag.size()));
            } else {
                copyUntil(i + 1);
            }
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons go together; otherwise the second one in x::int would start a
            // placeholder named int.
            copyUntil(i + 2);
        } else if (c == QLatin1Char(':') && identStart(next)) {
            // A colon before a digit, as in the slice [1:2], does not get here and is copied as
            // plain text.
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            int pos = int(lowerNames.indexOf(name.toLower()));
            if (pos < 0) {
                pos = int(lowerNames.size());
                lowerNames << name.toLower();
                names << name;
            }
            // The number is the name's position in `names` plus one, the same order in which
            // paramValues() lists the values.
            out += QLatin1Char('$') + QString::number(pos + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

} // namespace

Query::Query(Connection* connection, QObject* parent) : DataSet(parent), m_connection(connection) {}

// Nothing is parsed here; the next parsed() call notices the new text. Parameter values already
// set are kept by name.
void Query::setSql(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    m_sql = t.split(QLatin1Char('\n'));
}

// The returned reference points into the cache, so its contents change when a later call finds a
// different text.
const Query::ParsedSql& Query::parsed() const
{
    // sql() hands out the lines for rewriting, so the cache is checked against the text.
    const QString text = sqlText();
    // QString treats null and empty as equal, so the second test is what lets an empty, non-null
    // text replace a null source.
    if (text != m_parsed.source || (m_parsed.source.isNull() && !text.isNull())) {
        m_parsed.source = text;
        m_parsed.names.clear();
        parseSql(text, m_parsed.text, m_parsed.names);
    }
    return m_parsed;
}

QStringList Query::paramNames() const { return parsed().names; }

// The name is checked against the current SQL, so the text must be set before its parameters.
// Values are stored under the lower-case name, which makes every lookup case-insensitive.
void Query::setParam(const QString& name, const QVariant& value)
{
    const ParsedSql& ps = parsed();
    if (!ps.names.contains(name, Qt::CaseInsensitive))
        throw Error(QStringLiteral("Nincs ilyen paraméter: %1 (%2)").arg(name, objectName()));
    m_params.insert(name.toLower(), value);
}

QVariant Query::param(const QString& name) const { return m_params.value(name.toLower()); }

// Lists the values in $n order. A placeholder that was never given a value yields an invalid
// QVariant, which is sent as null.
QVector<QVariant> Query::paramValues(const ParsedSql& ps) const
{
    QVector<QVariant> values;
    values.reserve(ps.names.size());
    for (const QString& name : ps.names)
        values << m_params.value(name.toLower());
    return values;
}

PGconn* Query::requireConnection() const
{
    if (!m_connection || !m_connection->handle())
        throw Error(QStringLiteral("A lekérdezéshez (%1) nincs nyitott adatbázis-kapcsolat.").arg(objectName()));
    return m_connection->handle();
}

// Leaves the dataset's rows and state alone. Statements without a row count, such as CREATE TABLE,
// give 0.
int Query::execSql()
{
    const ParsedSql& ps = parsed();
    pg::Result res = pg::exec(requireConnection(), ps.text, paramValues(ps));
    return atoi(PQcmdTuples(res.get()));
}

void Query::doOpen()
{
    const ParsedSql& ps = parsed();
    pg::Result res = pg::exec(requireConnection(), ps.text, paramValues(ps));
    PGresult* r = res.get();
    // pg::exec also accepts commands that return no rows, so they are refused here; by then such a
    // statement has already run on the server.
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        throw Error(QStringLiteral("A lekérdezés (%1) nem ad vissza sorokat.").arg(objectName()));

    const int nf = PQnfields(r), nt = PQntuples(r);
    std::vector<pg::ColumnType> types(static_cast<size_t>(nf));
    m_origins.assign(size_t(nf), {0u, 0});
    m_typeOids.assign(size_t(nf), 0u);
    for (int c = 0; c < nf; ++c) {
        m_typeOids[size_t(c)] = unsigned(PQftype(r, c));
        types[size_t(c)] = pg::columnType(PQftype(r, c), PQfmod(r, c));
        defineField(QString::fromUtf8(PQfname(r, c)), types[size_t(c)].type, types[size_t(c)].size);
        // The origin is the table's OID and the column number in it; a computed column has 0 for
        // the table. fieldColumns() relies on this to tell writable columns apart.
        m_origins[size_t(c)] = {unsigned(PQftable(r, c)), PQftablecol(r, c)};
    }
    // The mapping to table columns belongs to the previous result and has to be worked out again
    // before the next write.
    m_fieldColumnsValid = false;

    std::vector<Row> rows;
    rows.reserve(size_t(nt));
    for (int i = 0; i < nt; ++i) {
        // One allocation per row, made of nulls; each value is built in its slot.
        QVariant* values = rows.emplace_back(nf).data();
        for (int c = 0; c < nf; ++c) {
            // Null values need no work because the slot is already null, which fromTextInto also
            // requires of the slots it fills.
            if (!PQgetisnull(r, i, c))
                pg::fromTextInto(values[c], types[size_t(c)], PQgetvalue(r, i, c), PQgetlength(r, i, c));
        }
    }
    setRows(std::move(rows));
}

// Returns 0 when the query is closed or the index is out of range.
unsigned Query::columnTypeOid(int fieldIndex) const
{
    return isActive() && fieldIndex >= 0 && size_t(fieldIndex) < m_typeOids.size() ? m_typeOids[size_t(fieldIndex)] : 0u;
}

// Drops what describes the closed result. The table's column list stays, as it depends only on
// updateTable.
void Query::doClose()
{
    m_origins.clear();
    m_typeOids.clear();
    m_fieldColumnsValid = false;
}

// Looked up by name on each call. With -1, doInsertRow() supplies no key, while updates and
// deletes are refused.
int Query::keyFieldIndex() const
{
    if (keyField.isEmpty())
        return -1;
    const Field* f = findField(keyField);
    return f ? f->index() : -1;
}

void Query::requireUpdateTable() const
{
    if (updateTable.isEmpty())
        throw Error(QStringLiteral("A lekérdezés (%1) nem módosítható: nincs megadva a módosítandó tábla.")
                        .arg(objectName()));
}

// Gives one entry per field: the table column it is written to, or an empty string for a field
// that is not written. For "select p.id, p.nev, v.nev from p join v ..." with updateTable p, the
// entries are id, nev and empty.
const QStringList& Query::fieldColumns()
{
    // The catalogue is read once per table name. An unknown table makes the regclass cast fail, so
    // pg::exec throws and the earlier cache stays as it was.
    if (m_table.table != updateTable || m_table.oid == 0) {
        pg::Result res = pg::exec(requireConnection(),
                                  QStringLiteral("select c.oid, a.attnum, a.attname from pg_class c "
                                                 "left join pg_attribute a on a.attrelid = c.oid "
                                                 "and a.attnum > 0 and not a.attisdropped "
                                                 "where c.oid = $1::regclass"),
                                  {updateTable});
        TableInfo info;
        info.table = updateTable;
        for (int i = 0; i < PQntuples(res.get()); ++i) {
            info.oid = QByteArray(PQgetvalue(res.get(), i, 0)).toUInt();
            // The left join returns a table without columns as one row with a null attnum, so its
            // OID is still learnt.
            if (!PQgetisnull(res.get(), i, 1))
                info.columns.insert(atoi(PQgetvalue(res.get(), i, 1)), QString::fromUtf8(PQgetvalue(res.get(), i, 2)));
        }
        m_table = info;
        m_fieldColumnsValid = false;
    }
    if (!m_fieldColumnsValid) {
        // The server tells where each result column comes from; a column of
        // another (joined) table or a computed one is never written back.
        // Only when the server knows no origin at all (a UNION, say) are
        // columns matched by name.
        m_fieldColumns.clear();
        bool anyOrigin = false;
        for (const auto& origin : m_origins)
            anyOrigin = anyOrigin || origin.first == m_table.oid;
        const QList<QString> tableColumns = m_table.columns.values();
        QSet<QString> used;
        for (int i = 0; i < fieldCount(); ++i) {
            QString column;
            const auto origin = size_t(i) < m_origins.size() ? m_origins[size_t(i)] : std::pair<unsigned, int>{0u, 0};
            if (origin.first == m_table.oid)
                column = m_table.columns.value(origin.second);
            else if (!anyOrigin && origin.first == 0 && tableColumns.contains(field(i).name()))
                column = field(i).name();
            // A column selected twice is written through its first field only, since one statement
            // may not assign the same column twice.
            if (!column.isEmpty() && used.contains(column))
                column.clear();
            used.insert(column);
            m_fieldColumns << column;
        }
        m_fieldColumnsValid = true;
    }
    return m_fieldColumns;
}

// Takes the sequence from sequenceName if set, then the one the server ties to the key column,
// then one named by convention: table partner with key partner_kod gives partner_partner_kod_seq.
// Each call draws a number, and PostgreSQL does not take it back on rollback, so gaps are normal.
QVariant Query::nextKey()
{
    QString sequence = sequenceName;
    if (sequence.isEmpty()) {
        const QString cacheKey = updateTable + QLatin1Char('\n') + keyField;
        // The line break between the two names keeps pairs such as "ab", "c" and "a", "bc" apart.
        // An empty outcome is cached too, so a table without a sequence is asked about once.
        if (m_sequenceFor != cacheKey) {
            const QVariant found = m_connection->scalar(
                QStringLiteral("select coalesce(pg_get_serial_sequence($1, $2), "
                               "case when to_regclass($3) is not null then $3 end)"),
                {updateTable, keyField, updateTable + QLatin1Char('_') + keyField + QLatin1String("_seq")});
            m_sequence = found.toString();
            m_sequenceFor = cacheKey;
        }
        sequence = m_sequence;
    }
    if (sequence.isEmpty())
        return {}; // no sequence: the form or a column default supplies the key
    return m_connection->scalar(QStringLiteral("select nextval($1)"), {sequence});
}

// Gives a new row its key. If none is found the field stays as it is, and when it is null doPost()
// omits the column, so a default fills it and RETURNING brings it back.
void Query::doInsertRow(Row& row)
{
    if (updateTable.isEmpty() || keyField.isEmpty())
        return;
    // Called for its exception: nextKey() uses m_connection without checking it.
    requireConnection();
    const int k = keyFieldIndex();
    if (k < 0)
        return;
    const QVariant key = nextKey();
    // nextval yields an integer, while the key field may have another type, such as text.
    if (key.isValid())
        row[k] = field(k).convert(key);
}

// Stores one row and then reloads it from what the server returned. `row` is assigned only at the
// very end, so an exception leaves the caller's row unchanged.
void Query::doPost(Row& row, const Row& oldRow, bool isNew)
{
    requireUpdateTable();
    PGconn* conn = requireConnection();
    const QStringList& columns = fieldColumns();
    QStringList assignments;
    QVector<QVariant> values;
    QString sql;
    if (isNew) {
        QStringList names, placeholders;
        for (int i = 0; i < fieldCount(); ++i) {
            // Nulls are left out so that column defaults apply; an insert therefore never sends an
            // explicit null.
            if (columns[i].isEmpty() || isNull(row[i]))
                continue;
            names << Connection::quoteIdentifier(columns[i]);
            values << row[i];
            // Numbered by the values collected so far, not by field index: with the second of
            // three fields null, the others get $1 and $2.
            placeholders << QLatin1Char('$') + QString::number(values.size());
        }
        // An empty column list is not valid SQL, hence DEFAULT VALUES. The table name goes in as
        // written, so it may carry a schema.
        sql = QStringLiteral("INSERT INTO ") + updateTable
            + (names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                               : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')),
                                                                         placeholders.join(QLatin1Char(','))))
            + QStringLiteral(" RETURNING *");
    } else {
        const int k = keyFieldIndex();
        if (k < 0)
            throw Error(QStringLiteral("A lekérdezés (%1) nem módosítható: a kulcsmező (%2) nincs az eredményben.")
                            .arg(objectName(), keyField));
        // Only the columns this form changed: another form may have written the others.
        for (int i = 0; i < fieldCount(); ++i) {
            if (columns[i].isEmpty() || row[i] == oldRow[i])
                continue;
            values << row[i];
            assignments << Connection::quoteIdentifier(columns[i]) + QStringLiteral("=$")
                    + QString::number(values.size());
        }
        // Nothing writable has changed, so no statement is sent and the row stays as edited.
        if (assignments.isEmpty())
            return;
        // The old key finds the record even when the key itself was edited. Changing id 5 to 7
        // along with nev gives "SET id=$1,nev=$2 WHERE id=$3" with 5 as the last value.
        values << oldRow[k];
        const QString keyColumn = columns[k].isEmpty() ? keyField : Connection::quoteIdentifier(columns[k]);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=$%4 RETURNING *")
                  .arg(updateTable, assignments.join(QLatin1Char(',')), keyColumn, QString::number(values.size()));
    }

    pg::Result res = pg::exec(conn, sql, values);
    PGresult* r = res.get();
    // RETURNING gives a row for each record written, so no row means that the key matched nothing,
    // or that a trigger suppressed the write.
    if (PQntuples(r) == 0)
        throw Error(QStringLiteral("A módosítandó rekord már nincs meg a(z) %1 táblában.").arg(updateTable));
    // Values the server returned (defaults, triggers) replace the row.
    Row result = row;
    for (int c = 0; c < PQnfields(r); ++c) {
        const QString name = QString::fromUtf8(PQfname(r, c));
        const pg::ColumnType type = pg::columnType(PQftype(r, c), PQfmod(r, c));
        const QVariant v = PQgetisnull(r, 0, c) ? QVariant()
                                                : pg::fromText(type, PQgetvalue(r, 0, c), PQgetlength(r, 0, c));
        for (int i = 0; i < fieldCount(); ++i) {
            // Compared by table column, not by field name, so a field selected under an alias is
            // refreshed as well. Fields with an empty entry keep their values.
            if (columns[i] != name)
                continue;
            // A null suits every field type. Types can differ when columns were matched by name,
            // as for a UNION; the value is then converted, and one that does not fit leaves the
            // row's own value in place.
            if (type.type == field(i).type() || isNull(v)) {
                result[i] = v;
            } else {
                try {
                    result[i] = field(i).convert(v);
                } catch (const Error&) {
                }
            }
        }
    }
    row = result;
}

// Deletes by the key the row holds. The number of affected rows is not examined, so a record that
// is already gone raises no error.
void Query::doDelete(const Row& row)
{
    requireUpdateTable();
    PGconn* conn = requireConnection();
    const int k = keyFieldIndex();
    if (k < 0)
        throw Error(QStringLiteral("A rekord nem törölhető: a kulcsmező (%1) nincs az eredményben.").arg(keyField));
    const QStringList& columns = fieldColumns();
    const QString keyColumn = columns[k].isEmpty() ? keyField : Connection::quoteIdentifier(columns[k]);
    pg::exec(conn, QStringLiteral("DELETE FROM %1 WHERE %2=$1").arg(updateTable, keyColumn), {row[k]});
}

// --- master/detail ------------------------------------------------------------

void Query::setMaster(DataSource* master, const QStringList& masterFields, const QStringList& detailParams)
{
    // Connections to the previous master go first, so the method can be called again with another
    // master, or with null to detach. It does not reopen the query; the new values take effect at
    // the next open.
    for (const auto& c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    m_masterFields = masterFields;
    m_detailParams = detailParams;
    if (!master)
        return;
    // Rows replaced in the master (open, refresh, post) are read again; a
    // move reads again only when it reaches other master values, so that an
    // open, which also moves to the first row, reads the detail once.
    m_masterConnections << connect(master, &DataSource::scrolled, this, &Query::masterScrolled);
    m_masterConnections << connect(master, &DataSource::dataChanged, this, &Query::masterChanged);
    m_masterConnections << connect(master, &DataSource::dataSetChanged, this, &Query::masterChanged);
    // Without this m_master would point to a destroyed object, which masterValues() would then
    // read.
    m_masterConnections << connect(master, &QObject::destroyed, this, [this] {
        m_master = nullptr;
        m_masterConnections.clear();
    });
}

// Returns one value per master field, null where there is no master row or no such field. A detail
// filtered by "= :id" then compares with null and comes back empty.
QVariantList Query::masterValues() const
{
    QVariantList values;
    const DataSet* master = m_master ? m_master->dataSet() : nullptr;
    const bool hasRow = master && master->isActive() && !master->isEmpty();
    for (const QString& name : m_masterFields) {
        const Field* f = hasRow ? master->findField(name) : nullptr;
        values << (f ? f->value() : QVariant());
    }
    return values;
}

void Query::applyMasterParams()
{
    if (!m_master)
        return;
    // Remembered so that masterScrolled() can tell whether a move reached different values.
    m_appliedMasterValues = masterValues();
    const ParsedSql& ps = parsed();
    for (int i = 0; i < m_masterFields.size(); ++i) {
        // Parameters pair with master fields by position, and a missing or empty one takes the
        // master field's name: fields id, ev with the parameter list "partner" set partner and ev.
        const QString name = i < m_detailParams.size() && !m_detailParams[i].isEmpty() ? m_detailParams[i]
                                                                                        : m_masterFields[i];
        // Unlike in setParam(), a name the SQL does not use is skipped without an error.
        if (ps.names.contains(name, Qt::CaseInsensitive))
            m_params.insert(name.toLower(), m_appliedMasterValues[i]);
    }
}

// Reads the master's values just before opening, replacing any that setParam() stored under the
// same names.
void Query::doBeforeOpen() { applyMasterParams(); }

// Two master rows with equal linked values share one detail result, so moving between them costs
// no query.
void Query::masterScrolled()
{
    if (isActive() && masterValues() == m_appliedMasterValues)
        return;
    masterChanged();
}

void Query::masterChanged()
{
    // A closed detail is not opened by its master. The flag stops a signal that arrives during the
    // close and open below from starting a second reopen.
    if (!isActive() || m_reopening)
        return;
    m_reopening = true;
    // Runs inside the master's signal: an error here cannot travel back to
    // whoever moved the master, so it is logged and the detail stays closed.
    try {
        checkBrowseMode();
        close();
        open();
    } catch (const Error& e) {
        qWarning().noquote() << "detail" << objectName() << "could not follow its master:" << e.message();
    } catch (const std::exception& e) {
        qWarning().noquote() << "detail" << objectName() << "could not follow its master:" << e.what();
    }
    // Reached after either handler as well, so a failed reopen does not stop the detail from
    // following its master once it is opened again.
    m_reopening = false;
}

} // namespace db
