/*
 * Loads one Paradox table into one database table according to field pairs, in a single
 * transaction. The free functions list the possible target tables and their fields; load() turns
 * the pairs into a column plan, builds the rows from it and sends them in batches. When a batch is
 * refused, the work is rolled back and repeated up to that batch, whose rows are then inserted
 * singly to find the culprit. Database errors inside the transaction leave load() as
 * SingleLoadError, after a rollback.
 */
#include "administration/singleimport.h"

#include "platform/db/connection.h"
#include "platform/db/copy_in.h"
#include "platform/db/error.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <optional>

namespace administration {

namespace {

QString q(const QString& identifier) { return db::Connection::quoteIdentifier(identifier); }

} // namespace

QString queryNameOf(const QString& table)
{
    QString name = table;
    bool upper = true;
    // Each character decides whether the next one is raised, and the first one is raised because
    // upper starts as true: "dolgozo_adat" becomes "ZQueryDolgozo_Adat".
    for (QChar& c : name) {
        if (upper)
            c = c.toUpper();
        upper = c == QLatin1Char('_');
    }
    return QStringLiteral("ZQuery") + name;
}

QVector<ImportTarget> singleImportTargets(db::Connection& connection)
{
    // Only ordinary tables of the current schema are listed; views are left out by the table type.
    const QString list = connection.scalar(QStringLiteral(
        "select string_agg(table_name::text, ',' order by table_name) from information_schema.tables "
        "where table_schema = current_schema() and table_type = 'BASE TABLE'")).toString();
    QVector<ImportTarget> targets;
    for (const QString& t : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        targets.push_back({queryNameOf(t), t});
    // Sorts again without regard to case, so the order does not depend on the collation of the
    // database.
    std::sort(targets.begin(), targets.end(), [](const ImportTarget& a, const ImportTarget& b) {
        return a.queryName.compare(b.queryName, Qt::CaseInsensitive) < 0;
    });
    return targets;
}

QVector<DestinationField> destinationFields(db::Connection& connection, const core::TableInfo& table)
{
    // Names the columns the database can fill by itself, through a default or as an identity.
    // Positive attnum values leave out system columns, and dropped columns remain in the
    // catalogue, so they are excluded too.
    const QSet<QString> withDefault = [&] {
        const QString list = connection.scalar(QStringLiteral(
            "select string_agg(attname::text, ',') from pg_attribute where attrelid = to_regclass($1) "
            "and attnum > 0 and not attisdropped and (atthasdef or attidentity <> '')"), {table.name}).toString();
        const QStringList names = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        return QSet<QString>(names.begin(), names.end());
    }();
    QVector<DestinationField> fields;
    for (const core::ColumnInfo& c : table.columns) {
        // The password hash is set through the user form alone.
        if (table.name == QLatin1String("zelvo_user") && c.name == QLatin1String("jelszo"))
            continue;
        // The flag is set only for a NOT NULL column without a default, as the others can be left
        // unpaired.
        fields.push_back({c.name, c.notNull && !withDefault.contains(c.name)});
    }
    return fields;
}

SingleLoadError::SingleLoadError(int row_, QString field_, QString text_)
    : std::runtime_error(text_.toStdString())
    , row(row_)
    , field(std::move(field_))
    , text(std::move(text_))
{
}

QString SingleLoadError::message() const
{
    QString where;
    // Row numbers shown to the user start at 1; 0 marks a failure that belongs to no particular
    // row.
    if (row > 0)
        where = QStringLiteral("A(z) %1. sor betöltése nem sikerült").arg(row);
    else
        where = QStringLiteral("A betöltés nem sikerült");
    if (!field.isEmpty())
        where += QStringLiteral(" (mező: %1)").arg(field);
    return where + QStringLiteral(":\n") + text + QStringLiteral("\nA tábla tartalma nem változott.");
}

SingleTableLoader::SingleTableLoader(db::Connection& connection, core::TableInfo table, ImportUser user)
    : m_conn(connection)
    , m_table(std::move(table))
    , m_user(std::move(user))
{
}

// Returns the number of rows stored. Everything up to the reading of the source happens before the
// transaction starts, so an error there leaves the table untouched.
int SingleTableLoader::load(legacy::ParadoxTable& source, const QVector<FieldPair>& pairs, bool emptyFirst)
{
    // What each pair writes: a source field, or its name as a fixed text.
    struct Plan {
        int column;
        int sourceField;   // -1: the fixed text
        QString fixed;
        bool required;
    };
    QVector<Plan> plans;
    QVector<int> assigned;   // columns written, in first-assignment order
    // Maps a table column to its place in the row sent, -1 while unused. Pairs for columns 4, 2
    // and 4 give assigned {4, 2}, slot[4] = 0 and slot[2] = 1, so the two pairs for column 4 share
    // one place and the later one wins.
    QVector<int> slot(m_table.columns.size(), -1);
    auto slotOf = [&](int column) {
        if (slot[column] < 0) {
            slot[column] = assigned.size();
            assigned << column;
        }
        return slot[column];
    };
    for (const FieldPair& p : pairs) {
        if (p.source.isEmpty())
            continue;
        const int column = m_table.columnIndex(p.dest);
        if (column < 0)
            throw SingleLoadError(0, p.dest, QStringLiteral("A céltáblának nincs ilyen mezője."));
        slotOf(column);
        plans.push_back({column, source.fieldIndex(p.source), p.source, p.required});
    }
    // The audit stamp, as the record forms store it; an imported user keeps
    // the group the file gives him.
    const bool users = m_table.name == QLatin1String("zelvo_user");
    QVector<QPair<int, QVariant>> stamp;
    if (m_table.stamped) {
        const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
        const QVector<QPair<QString, QVariant>> values = {
            {QStringLiteral("c_userid"), m_user.login}, {QStringLiteral("c_date"), QDate::currentDate()},
            {QStringLiteral("c_time"), time}, {QStringLiteral("group_name"), m_user.groupName}};
        for (const auto& [name, value] : values) {
            const int column = m_table.columnIndex(name);
            // Goes through slotOf() as well, so a stamp column that is also paired is not listed
            // twice in the statement.
            if (column >= 0)
                stamp.push_back({slotOf(column), value});
        }
    }
    // Returns before the transaction, so the table is not emptied even when emptyFirst is set.
    if (assigned.isEmpty())
        return 0;

    auto cut = [this](int column, const QVariant& v) -> QVariant {
        const int width = m_table.columns[column].maxLength;
        // Only text is cut, and a width of zero or less means that the column has no limit.
        if (width > 0 && v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.size() > width)
                return s.left(width);
        }
        return v;
    };
    auto rowValues = [&](const legacy::Row& row) {
        QVector<QVariant> values(assigned.size());
        for (const Plan& p : plans) {
            QVariant v;
            if (p.sourceField < 0) {
                v = p.fixed;
            } else {
                v = row[p.sourceField];
                // A dash stands in for an empty value of a required field. A fixed text needs no
                // such test, because pairs with an empty source were skipped above.
                if (p.required && (v.isNull() || v.toString().isEmpty()))
                    v = QStringLiteral("-");
            }
            values[slot[p.column]] = cut(p.column, v);
        }
        // Runs after the plans, so the stamp replaces what the file gave for these columns. The
        // exception is the group of an imported user, which is kept unless it is null.
        for (const auto& [at, value] : stamp) {
            const QString column = m_table.columns[assigned[at]].name;
            if (users && column == QLatin1String("group_name") && !values[at].isNull())
                continue;
            values[at] = value;
        }
        return values;
    };

    QStringList columnNames;
    for (int c : assigned)
        columnNames << m_table.columns[c].name;
    // The single-row insert used by diagnose(). Its columns follow assigned, the same order in
    // which rowValues() fills its list, so values and placeholders match.
    const QString one = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(q(m_table.name), [&] {
                                QStringList quoted;
                                for (const QString& n : columnNames)
                                    quoted << q(n);
                                return quoted.join(QLatin1Char(','));
                            }(),
                                 [&] {
                                     QStringList marks;
                                     for (int c = 1; c <= assigned.size(); ++c)
                                         marks << QStringLiteral("$%1").arg(c);
                                     return marks.join(QLatin1Char(','));
                                 }());

    QVector<legacy::Row> rows;
    // The whole source is read before the transaction opens, so an unreadable file cannot leave
    // the table emptied.
    try {
        rows = source.readAll();
    } catch (const legacy::Error& e) {
        throw SingleLoadError(0, QString(), e.message());
    }
    if (range)
        range(rows.size());

    // Each batch is one COPY; a batch is large enough that the statement's
    // own cost vanishes and small enough that the progress bar moves.
    const int per = 5000;
    int stored = 0;
    auto batch = [&](int from) {
        // The last batch takes what is left: 12000 rows go as 5000, 5000 and 2000.
        const int n = std::min<int>(per, rows.size() - from);
        std::vector<QVector<QVariant>> values;
        values.reserve(size_t(n));
        for (int r = from; r < from + n; ++r)
            values.push_back(rowValues(rows[r]));
        db::copyIn(m_conn, m_table.name, columnNames, values);
        return n;
    };
    // The rows of the batch that failed, one at a time under a savepoint, to
    // find the row and the field the database refuses.
    auto diagnose = [&](int from, const QString& batchError) {
        const int n = std::min<int>(per, rows.size() - from);
        for (int r = from; r < from + n; ++r) {
            const QVector<QVariant> values = rowValues(rows[r]);
            try {
                // Accepted rows stay in place, so a key that occurs twice within the batch is
                // reported at its second row. The savepoint keeps the transaction usable after a
                // refusal for the casts that follow.
                m_conn.underSavepoint([&] { m_conn.exec(one, values); });
                continue;
            } catch (const db::Error& e) {
                QString field;
                for (int c = 0; c < assigned.size() && field.isEmpty(); ++c) {
                    const core::ColumnInfo& col = m_table.columns[assigned[c]];
                    try {
                        // Casts each value alone to its column's type; the first one refused names
                        // the field. This finds values of the wrong form, while a breach of a
                        // constraint passes all the casts and leaves the field empty.
                        m_conn.underSavepoint(
                            [&] { m_conn.scalar(QStringLiteral("select $1::%1").arg(q(col.type)), {values[c]}); });
                    } catch (const db::Error&) {
                        field = col.name;
                    }
                }
                // 23505 is PostgreSQL's code for a unique violation. The key column is named only
                // if this load writes it, which the slot test shows.
                if (field.isEmpty() && e.sqlState() == QLatin1String("23505") && !m_table.keyColumn.isEmpty()
                    && m_table.columnIndex(m_table.keyColumn) >= 0 && slot[m_table.columnIndex(m_table.keyColumn)] >= 0)
                    field = m_table.keyColumn;
                throw SingleLoadError(r + 1, field, e.message().trimmed());
            }
        }
        // Reached when the rows all pass singly; the batch's own message is then given without a
        // row. So diagnose() never returns normally.
        throw SingleLoadError(0, QString(), batchError);
    };
    m_conn.startTransaction();
    try {
        // The deletion belongs to the same transaction, so a later rollback brings the old rows
        // back.
        if (emptyFirst)
            m_conn.exec(QStringLiteral("delete from %1").arg(q(m_table.name)));
        // No savepoints here: thousands of subtransactions would slow every
        // later statement. A refused batch sends the load round again, up to
        // that batch, to say which row it was.
        int failedFrom = -1;
        QString batchError;
        for (int from = 0; from < rows.size() && failedFrom < 0; from += per) {
            try {
                const int n = batch(from);
                stored += n;
                if (position)
                    position(stored);
            } catch (const db::Error& e) {
                failedFrom = from;
                batchError = e.message().trimmed();
            }
        }
        if (failedFrom >= 0) {
            // After the error the transaction accepts no more statements, so it is begun anew and
            // the deletion repeated.
            m_conn.rollback();
            m_conn.startTransaction();
            if (emptyFirst)
                m_conn.exec(QStringLiteral("delete from %1").arg(q(m_table.name)));
            // The earlier batches must be in the table again, or a row that clashes with one of
            // them would now be accepted. Progress is not reported for this repeat.
            for (int from = 0; from < failedFrom; from += per)
                batch(from);
            diagnose(failedFrom, batchError);
        }
        // The next key the program gives lies beyond the loaded ones.
        if (!m_table.keyColumn.isEmpty() && !m_table.sequence.isEmpty()) {
            const QVariant max = m_conn.scalar(QStringLiteral("select max(%1)::int8 from %2").arg(q(m_table.keyColumn), q(m_table.name)));
            // The maximum of an empty table is null, and the sequence then stays as it is.
            if (max.isValid() && !max.isNull()) {
                // While is_called is false, last_value itself is the next number given. With
                // last_value 10 already used, next is 11: a highest key of 25 moves the sequence
                // so that 26 follows, and a highest key of 10 changes nothing.
                const qint64 next = m_conn.scalar(QStringLiteral("select case when is_called then last_value + 1 else last_value end from %1")
                                                      .arg(m_table.sequence)).toLongLong();
                // The sequence is only ever moved forward. A rollback does not undo setval, so it
                // comes last before the commit.
                if (max.toLongLong() >= next)
                    m_conn.scalar(QStringLiteral("select setval($1::regclass, $2)"), {m_table.sequence, max.toLongLong()});
            }
        }
        m_conn.commit();
    } catch (const SingleLoadError&) {
        // Caught apart from the other errors so that the row and field found by diagnose() reach
        // the caller unchanged.
        m_conn.rollback();
        throw;
    } catch (const db::Error& e) {
        m_conn.rollback();
        // Errors not tied to a row, such as a refused deletion or commit, are wrapped with row 0.
        throw SingleLoadError(0, QString(), e.message().trimmed());
    } catch (...) {
        // Covers other exceptions too, such as one thrown by a progress callback; they pass on
        // unchanged once the transaction is closed.
        m_conn.rollback();
        throw;
    }
    return stored;
}

} // namespace administration
