#include "administration/wholedb.h"

#include "administration/console.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/pgvalue.h"
#include "platform/office/workbook.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QToolButton>

#include <cmath>

namespace administration {

namespace {

const QString TablesSheet = QStringLiteral("Táblák");

QString quoted(const QString& name) { return db::Connection::quoteIdentifier(name); }
QString qualified(const QString& table) { return QStringLiteral("public.") + quoted(table); }

// "„name”", as the messages quote names.
QString q(const QString& s) { return QStringLiteral("„") + s + QStringLiteral("”"); }

QString cellName(int row, int column) { return core::ExcelColumnName(column) + QString::number(row + 1); }

struct Column {
    QString name;
    QString type;       // the type without modifiers, for the cast of a text value
    bool notNull = false;
    bool textual = false;
};

QVector<Column> tableColumns(PGconn* pg, const QString& table)
{
    const db::pg::Result r = db::pg::exec(
        pg,
        QStringLiteral("select a.attname, format_type(a.atttypid, null), a.attnotnull, t.typcategory = 'S' "
                       "from pg_attribute a join pg_type t on t.oid = a.atttypid "
                       "where a.attrelid = $1::regclass and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {qualified(table)});
    QVector<Column> columns;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        columns.push_back({QString::fromUtf8(PQgetvalue(r.get(), i, 0)), QString::fromUtf8(PQgetvalue(r.get(), i, 1)),
                           *PQgetvalue(r.get(), i, 2) == 't', *PQgetvalue(r.get(), i, 3) == 't'});
    return columns;
}

// Runs a statement of our own text; db::Error when refused.
void run(PGconn* pg, const QString& sql) { db::pg::exec(pg, sql, {}); }

// --- export ------------------------------------------------------------------

void exportTable(PGconn* pg, office::WorkbookWriter& book, const QString& table, const WholeDbProgress& progress)
{
    const QVector<Column> columns = tableColumns(pg, table);
    const db::pg::Result count = db::pg::exec(pg, QStringLiteral("select count(*) from ") + qualified(table), {});
    const qint64 rowCount = QByteArray(PQgetvalue(count.get(), 0, 0)).toLongLong();
    if (rowCount > MaxSheetDataRows)
        throw WholeDbError(QStringLiteral("A(z) %1 tábla %2 sora több, mint amennyit egy munkalap tárolhat (%3).")
                               .arg(q(table))
                               .arg(rowCount)
                               .arg(MaxSheetDataRows));
    if (columns.size() + 1 > 16384)
        throw WholeDbError(QStringLiteral("A(z) %1 táblának több oszlopa van, mint amennyit egy munkalap tárolhat.")
                               .arg(q(table)));

    book.addSheet(table);
    book.write(0, 0, int(columns.size()));
    QStringList names;
    for (int c = 0; c < columns.size(); ++c) {
        book.write(0, c + 1, columns[c].name);
        book.setColumnWidth(c + 1, std::max(8.43, columns[c].name.size() + 2.0));
        names << quoted(columns[c].name);
    }
    book.write(1, 0, rowCount);
    if (progress.rows)
        progress.rows(0, rowCount);
    if (columns.isEmpty() || rowCount == 0)
        return;

    // Never the whole table in memory: a cursor read a slice at a time.
    run(pg, QStringLiteral("declare wholedb_export no scroll cursor for select %1 from %2")
                .arg(names.join(QStringLiteral(", ")), qualified(table)));
    qint64 row = 0;
    for (;;) {
        const db::pg::Result slice = db::pg::exec(pg, QStringLiteral("fetch 2000 from wholedb_export"), {});
        const int n = PQntuples(slice.get());
        if (n == 0)
            break;
        for (int i = 0; i < n; ++i, ++row) {
            if (row >= rowCount)
                break;   // the snapshot counted them; nothing more can come
            for (int c = 0; c < columns.size(); ++c) {
                if (PQgetisnull(slice.get(), i, c))
                    continue;
                const QString text = QString::fromUtf8(PQgetvalue(slice.get(), i, c), PQgetlength(slice.get(), i, c));
                if (text.size() > office::MaxCellText)
                    throw WholeDbError(QStringLiteral("A(z) %1 tábla %2 oszlopában %3 karakteres érték áll; egy cella "
                                                      "legfeljebb %4 karaktert tárolhat.")
                                           .arg(q(table), q(columns[c].name))
                                           .arg(text.size())
                                           .arg(office::MaxCellText));
                book.write(int(row + 1), c + 1, text);
            }
            if (progress.rows && (row + 1) % 1000 == 0)
                progress.rows(row + 1, rowCount);
        }
    }
    run(pg, QStringLiteral("close wholedb_export"));
    if (progress.rows)
        progress.rows(rowCount, rowCount);
}

// --- import ------------------------------------------------------------------

// A1 and A2 of a table's sheet: a whole number, not negative.
qint64 wholeNumber(const office::Cell& cell, const QString& sheet, int row)
{
    bool ok = false;
    qint64 value = -1;
    if (cell.type == office::Cell::Number) {
        const double d = cell.value.toDouble();
        ok = std::isfinite(d) && d >= 0 && d == std::floor(d) && d <= 1e15;
        value = qint64(d);
    } else if (cell.type == office::Cell::Text) {
        value = cell.value.toString().trimmed().toLongLong(&ok);
        ok = ok && value >= 0;
    }
    if (!ok)
        throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellája nem egész szám.").arg(q(sheet), cellName(row, 0)));
    return value;
}

// The listed tables, parents before the tables whose foreign keys refer to
// them; otherwise in list order.
QStringList parentsFirst(PGconn* pg, const QStringList& tables)
{
    const db::pg::Result r = db::pg::exec(
        pg,
        QStringLiteral("select distinct c.relname, p.relname from pg_constraint k "
                       "join pg_class c on c.oid = k.conrelid join pg_class p on p.oid = k.confrelid "
                       "join pg_namespace n on n.oid = c.relnamespace "
                       "where k.contype = 'f' and n.nspname = 'public' and k.conrelid <> k.confrelid"),
        {});
    const QSet<QString> listed(tables.begin(), tables.end());
    QHash<QString, QSet<QString>> parents;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const QString child = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        const QString parent = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
        if (listed.contains(child) && listed.contains(parent))
            parents[child].insert(parent);
    }
    QStringList ordered;
    QSet<QString> placed;
    QStringList left = tables;
    while (!left.isEmpty()) {
        bool progress = false;
        for (int i = 0; i < left.size(); ++i) {
            bool ready = true;
            for (const QString& p : parents.value(left[i]))
                ready = ready && placed.contains(p);
            if (ready) {
                placed.insert(left[i]);
                ordered << left.takeAt(i);
                progress = true;
                break;
            }
        }
        if (!progress) {   // a cycle: the rest as listed, the server judges
            ordered += left;
            break;
        }
    }
    return ordered;
}

class TableLoader {
public:
    TableLoader(PGconn* pg, const QString& table, const QString& path) : m_pg(pg), m_table(table), m_path(path) {}

    qint64 load(const WholeDbProgress& progress)
    {
        std::unique_ptr<office::SheetReader> reader;
        try {
            reader = std::make_unique<office::SheetReader>(m_path, m_table);
        } catch (const office::Error&) {
            throw WholeDbError(QStringLiteral("A munkafüzetben nincs %1 munkalap.").arg(q(m_table)));
        }
        int row = -1;
        QVector<office::Cell> cells;
        if (!reader->nextRow(row, cells) || row != 0)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A1 cellája nem egész szám.").arg(q(m_table)));
        const qint64 columnCount = wholeNumber(cells.value(0), m_table, 0);
        readHeader(cells, columnCount);
        if (!reader->nextRow(row, cells) || row != 1)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A2 cellája nem egész szám.").arg(q(m_table)));
        const qint64 rowCount = wholeNumber(cells.value(0), m_table, 1);
        if (rowCount > MaxSheetDataRows)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A2 cellájában túl nagy szám áll.").arg(q(m_table)));
        if (rowCount == 0 || m_columns.isEmpty())
            return 0;
        prepare();
        if (progress.rows)
            progress.rows(0, rowCount);

        // Row 1 of the sheet is the first table row; a row of nulls has no
        // cell at all and so is missing from the file.
        qint64 next = 1;
        bool have = true;
        while (next <= rowCount) {
            if (have && row == next) {
                addRow(int(row), cells);
                have = reader->nextRow(row, cells);
            } else {
                addRow(int(next), {});
            }
            ++next;
            if (progress.rows && next % 1000 == 0)
                progress.rows(next - 1, rowCount);
        }
        flush();
        run(m_pg, QStringLiteral("deallocate wholedb_batch"));
        run(m_pg, QStringLiteral("deallocate wholedb_one"));
        if (progress.rows)
            progress.rows(rowCount, rowCount);
        return rowCount;
    }

private:
    struct Target {
        int sheetColumn;
        Column column;
    };

    void readHeader(const QVector<office::Cell>& cells, qint64 columnCount)
    {
        const QVector<Column> columns = tableColumns(m_pg, m_table);
        if (columnCount > columns.size())
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A1 cellája szerint %2 oszlop van, a táblának csak %3.")
                                   .arg(q(m_table))
                                   .arg(columnCount)
                                   .arg(columns.size()));
        QSet<QString> seen;
        for (int c = 1; c <= columnCount; ++c) {
            const QString name = cells.value(c).text().trimmed();
            auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& col) {
                return col.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (name.isEmpty() || it == columns.end())
                throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellájában álló %3 nem oszlopa a táblának.")
                                       .arg(q(m_table), cellName(0, c), q(name)));
            if (seen.contains(it->name))
                throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellájában a(z) %3 oszlop másodszor szerepel.")
                                       .arg(q(m_table), cellName(0, c), q(it->name)));
            seen.insert(it->name);
            m_columns.push_back({c, *it});
        }
    }

    QString valuesOf(int rows) const
    {
        QStringList tuples;
        int n = 0;
        for (int r = 0; r < rows; ++r) {
            QStringList values;
            for (const Target& t : m_columns)
                values << QStringLiteral("$%1::%2").arg(++n).arg(t.column.type);
            tuples << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return tuples.join(QStringLiteral(", "));
    }

    void prepareOne(const char* name, int rows)
    {
        // A failed import before this one leaves its statements prepared
        // (a rollback does not take them back).
        const db::pg::Result left = db::pg::exec(
            m_pg, QStringLiteral("select 1 from pg_prepared_statements where name = $1"), {QString::fromLatin1(name)});
        if (PQntuples(left.get()) > 0)
            run(m_pg, QStringLiteral("deallocate ") + QString::fromLatin1(name));
        QStringList names;
        for (const Target& t : m_columns)
            names << quoted(t.column.name);
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(qualified(m_table), names.join(QStringLiteral(", ")), valuesOf(rows));
        const db::pg::Result r(PQprepare(m_pg, name, sql.toUtf8().constData(), 0, nullptr));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw db::pg::errorFrom(r.get(), m_pg);
    }

    void prepare()
    {
        // The server takes at most 65535 parameters in one statement.
        m_batchRows = std::max(1, std::min(200, int(60000 / m_columns.size())));
        prepareOne("wholedb_batch", m_batchRows);
        prepareOne("wholedb_one", 1);
    }

    void addRow(int sheetRow, const QVector<office::Cell>& cells)
    {
        PendingRow row{sheetRow, {}};
        row.values.reserve(m_columns.size());
        for (const Target& t : m_columns) {
            const office::Cell cell = cells.value(t.sheetColumn);
            if (cell.isEmpty())
                // The workbook cannot tell an empty text from a null: a column
                // that takes no null gets the empty text.
                row.values.push_back(t.column.notNull && t.column.textual ? std::optional<QByteArray>(QByteArray(""))
                                                                         : std::nullopt);
            else
                row.values.push_back(cell.text().toUtf8());
        }
        m_pending.push_back(std::move(row));
        if (int(m_pending.size()) == m_batchRows)
            flush();
    }

    struct PendingRow {
        int sheetRow;
        std::vector<std::optional<QByteArray>> values;
    };

    PGresult* execute(const char* statement, const std::vector<PendingRow>& rows, size_t from, size_t count)
    {
        std::vector<const char*> params;
        params.reserve(count * m_columns.size());
        for (size_t r = from; r < from + count; ++r)
            for (const auto& v : rows[r].values)
                params.push_back(v ? v->constData() : nullptr);
        return PQexecPrepared(m_pg, statement, int(params.size()), params.data(), nullptr, nullptr, 0);
    }

    void flush()
    {
        if (m_pending.empty())
            return;
        const bool whole = int(m_pending.size()) == m_batchRows;
        if (whole) {
            run(m_pg, QStringLiteral("savepoint wholedb_rows"));
            const db::pg::Result r(execute("wholedb_batch", m_pending, 0, m_pending.size()));
            if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) {
                run(m_pg, QStringLiteral("release savepoint wholedb_rows"));
                m_pending.clear();
                return;
            }
            // Row by row, to name the row the server refuses.
            run(m_pg, QStringLiteral("rollback to savepoint wholedb_rows"));
        } else {
            run(m_pg, QStringLiteral("savepoint wholedb_rows"));
        }
        for (size_t i = 0; i < m_pending.size(); ++i) {
            const db::pg::Result r(execute("wholedb_one", m_pending, i, 1));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                refused(r.get(), m_pending[i]);
        }
        run(m_pg, QStringLiteral("release savepoint wholedb_rows"));
        m_pending.clear();
    }

    [[noreturn]] void refused(const PGresult* result, const PendingRow& row)
    {
        const db::Error error = db::pg::errorFrom(result, m_pg);
        run(m_pg, QStringLiteral("rollback to savepoint wholedb_rows"));
        // The cell whose text its column's type does not take, when it is one.
        for (int c = 0; c < int(m_columns.size()); ++c) {
            const auto& v = row.values[size_t(c)];
            if (!v)
                continue;
            const char* value = v->constData();
            const QByteArray sql = QStringLiteral("select $1::%1").arg(m_columns[c].column.type).toUtf8();
            const db::pg::Result r(PQexecParams(m_pg, sql.constData(), 1, nullptr, &value, nullptr, nullptr, 0));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
                const db::Error cellError = db::pg::errorFrom(r.get(), m_pg);
                throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellájának értéke nem tárolható a(z) %3 "
                                                  "oszlopban: %4")
                                       .arg(q(m_table), cellName(row.sheetRow, m_columns[c].sheetColumn),
                                            q(m_columns[c].column.name), cellError.message()));
            }
        }
        throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2. sora nem tárolható: %3")
                               .arg(q(m_table))
                               .arg(row.sheetRow + 1)
                               .arg(error.message()));
    }

    PGconn* m_pg;
    QString m_table, m_path;
    QVector<Target> m_columns;
    int m_batchRows = 1;
    std::vector<PendingRow> m_pending;
};

void setSequences(PGconn* pg, const QString& table)
{
    const db::pg::Result r = db::pg::exec(
        pg,
        QStringLiteral("select a.attname, pg_get_serial_sequence($1, a.attname) from pg_attribute a "
                       "where a.attrelid = $1::regclass and a.attnum > 0 and not a.attisdropped "
                       "and pg_get_serial_sequence($1, a.attname) is not null"),
        {qualified(table)});
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const QString column = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        const QString sequence = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
        db::pg::exec(pg,
                     QStringLiteral("select setval($1::regclass, greatest(coalesce(max(%1), 0), 0) + 1, false) from %2")
                         .arg(quoted(column), qualified(table)),
                     {sequence});
    }
}

} // namespace

QStringList PublicTables(db::Connection& connection)
{
    const db::pg::Result r = db::pg::exec(
        connection.handle(),
        QStringLiteral("SELECT tablename FROM pg_tables where schemaname = 'public' and (tablename not like 'pg_%') "
                       "and (tablename not like 'sql_%') order by tablename"),
        {});
    QStringList tables;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        tables << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    return tables;
}

void ExportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress)
{
    PGconn* pg = connection.handle();
    if (!pg)
        throw db::Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // One snapshot for the counts and the rows.
    connection.startReadOnlyTransaction();
    try {
        run(pg, QStringLiteral("set transaction isolation level repeatable read"));
        const QStringList tables = PublicTables(connection);
        for (const QString& t : tables)
            if (t.size() > MaxSheetNameLength)
                throw WholeDbError(QStringLiteral("A(z) %1 tábla neve hosszabb %2 karakternél, nem lehet munkalap neve.")
                                       .arg(q(t))
                                       .arg(MaxSheetNameLength));
        office::WorkbookWriter book(path, TablesSheet, true);
        int longest = 0;
        office::CellFormat small;
        small.fontSize = 8;
        for (int i = 0; i < tables.size(); ++i) {
            book.write(i, 0, tables[i], small);
            longest = std::max(longest, int(tables[i].size()));
        }
        book.setColumnWidth(0, std::max(8.43, longest * 0.8 + 2));
        if (progress.tables)
            progress.tables(0, int(tables.size()));
        for (int i = 0; i < tables.size(); ++i) {
            exportTable(pg, book, tables[i], progress);
            if (progress.tables)
                progress.tables(i + 1, int(tables.size()));
        }
        book.save();
    } catch (...) {
        connection.rollback();
        throw;
    }
    connection.rollback();
}

QStringList ReadTableList(const QString& path)
{
    if (office::Workbook::detect(path) == office::Workbook::Format::Unknown)
        throw WholeDbError(QStringLiteral("A(z) %1 fájl nem olvasható munkafüzet.").arg(q(QFileInfo(path).fileName())));
    std::unique_ptr<office::SheetReader> reader;
    try {
        reader = std::make_unique<office::SheetReader>(path, TablesSheet);
    } catch (const office::Error&) {
        throw WholeDbError(QStringLiteral("A munkafüzetben nincs %1 munkalap.").arg(q(TablesSheet)));
    }
    QStringList names;
    int row = -1;
    QVector<office::Cell> cells;
    while (reader->nextRow(row, cells)) {
        if (row != names.size())
            break;   // an empty row ends the list
        const QString name = cells.value(0).text().trimmed();
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

QStringList ImportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress)
{
    PGconn* pg = connection.handle();
    if (!pg)
        throw db::Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    const QStringList listed = ReadTableList(path);
    const QStringList known = PublicTables(connection);
    const QSet<QString> knownSet(known.begin(), known.end());
    QStringList tables;
    for (int i = 0; i < listed.size(); ++i) {
        if (!knownSet.contains(listed[i]))
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A%2 cellájában álló %3 nem táblája az adatbázisnak.")
                                   .arg(q(TablesSheet))
                                   .arg(i + 1)
                                   .arg(q(listed[i])));
        if (!tables.contains(listed[i]))
            tables << listed[i];
    }
    const QStringList order = parentsFirst(pg, tables);

    connection.startTransaction();
    try {
        EmptyDatabase(connection);
        // What the emptying does not reach (the catalogues) goes too, children first.
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            run(pg, QStringLiteral("delete from ") + qualified(*it));
        if (progress.tables)
            progress.tables(0, int(order.size()));
        for (int i = 0; i < order.size(); ++i) {
            TableLoader(pg, order[i], path).load(progress);
            if (progress.tables)
                progress.tables(i + 1, int(order.size()));
        }
        for (const QString& t : order)
            setSequences(pg, t);
        connection.commit();
    } catch (const office::Error& e) {
        connection.rollback();
        throw WholeDbError(QStringLiteral("A munkafüzet nem olvasható: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        connection.rollback();
        throw;
    }
    return listed;
}

// --- the forms ---------------------------------------------------------------

namespace {

QLabel* titleLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    label->setFont(f);
    return label;
}

void showFailure(const std::exception& e)
{
    if (const auto* w = dynamic_cast<const WholeDbError*>(&e))
        ui::Dialogs::message(w->message());
    else if (const auto* d = dynamic_cast<const db::Error*>(&e))
        ui::Dialogs::message(d->message());
    else
        ui::Dialogs::message(QString::fromUtf8(e.what()));
}

} // namespace

TFormPostgresToExcel::TFormPostgresToExcel(core::App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormPostgresToExcel"));
    setWindowTitle(QStringLiteral("ZelvoNet adatbázis exportálása Excelbe"));
    auto* column = new QVBoxLayout(this);
    Label1 = titleLabel(this, "Label1", QStringLiteral("ZelvoNet adatbázis exportálása Excelbe"));
    Label2 = new QLabel(QStringLiteral("Az adatbázisban található táblák exportálása Excelbe."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Adatok:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2}) {
        bar->setRange(0, 1);
        bar->setValue(0);
        bar->setMinimumWidth(380);
    }
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addSpacing(8);
    column->addWidget(Label3);
    column->addWidget(ProgressBar1);
    column->addWidget(ProgressBar2);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButtonExport = ui::speedButton(this, QStringLiteral("SpeedButtonExport"), QStringLiteral("Exportálás"));
    SpeedButtonExit = ui::speedButton(this, QStringLiteral("SpeedButtonExit"), QStringLiteral("Kilépés <Esc>"));
    buttons->addWidget(SpeedButtonExport);
    buttons->addWidget(SpeedButtonExit);
    column->addLayout(buttons);
    connect(SpeedButtonExport, &QToolButton::clicked, this, [this] { SpeedButtonExportClick(); });
    connect(SpeedButtonExit, &QToolButton::clicked, this, [this] { setModalResult(ui::mrCancel); close(); });
}

bool TFormPostgresToExcel::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    setModalResult(ui::mrCancel);
    close();
    return true;
}

void TFormPostgresToExcel::SpeedButtonExportClick()
{
    QString path = ui::Dialogs::saveFileName(QStringLiteral("Adatbázis exportálása"), {},
                                             QStringLiteral("Excel munkafüzet (*.xlsx)|*.xlsx"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    WholeDbProgress progress;
    progress.tables = [this](int done, int count) {
        ProgressBar1->setRange(0, std::max(1, count));
        ProgressBar1->setValue(done);
    };
    progress.rows = [this](qint64 done, qint64 count) {
        ProgressBar2->setRange(0, int(std::max<qint64>(1, count)));
        ProgressBar2->setValue(int(done));
    };
    try {
        ui::WaitCursor wait;
        ExportDatabase(m_app.dm()->ZConnection, path, progress);
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    ui::Dialogs::message(QStringLiteral("Az exportálásnak vége!"));
    setModalResult(ui::mrOk);
    close();
}

TFormExcelToPostgres::TFormExcelToPostgres(core::App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormExcelToPostgres"));
    setWindowTitle(QStringLiteral("ZelvoNet adatbázis importálása Excelből"));
    RxMemoryData1.setObjectName(QStringLiteral("RxMemoryData1"));
    RxMemoryData1.addField(QStringLiteral("tabla"), db::FieldType::Text, 50);
    RxMemoryData1.open();
    RxMemoryData1.fieldByName(QStringLiteral("tabla")).setDisplayLabel(QStringLiteral("Tábla"));
    auto* column = new QVBoxLayout(this);
    Label1 = titleLabel(this, "Label1", QStringLiteral("ZelvoNet adatbázis importálása Excelből"));
    Label3 = new QLabel(QStringLiteral("Adatok:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DataSource1);
    DBGrid1->setMinimumSize(380, 260);
    column->addWidget(Label1);
    column->addSpacing(8);
    column->addWidget(Label3);
    column->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButtonImport = ui::speedButton(this, QStringLiteral("SpeedButtonImport"), QStringLiteral("Importálás"));
    SpeedButtonExit = ui::speedButton(this, QStringLiteral("SpeedButtonExit"), QStringLiteral("Kilépés <Esc>"));
    buttons->addWidget(SpeedButtonImport);
    buttons->addWidget(SpeedButtonExit);
    column->addLayout(buttons);
    connect(SpeedButtonImport, &QToolButton::clicked, this, [this] { SpeedButtonImportClick(); });
    connect(SpeedButtonExit, &QToolButton::clicked, this, [this] { SpeedButtonExitClick(); });
}

TFormExcelToPostgres::~TFormExcelToPostgres()
{
    DBGrid1->setDataSource(nullptr);
}

void TFormExcelToPostgres::SpeedButtonImportClick()
{
    const QString path = ui::Dialogs::openFileName(QStringLiteral("Adatbázis importálása"), {},
                                                   QStringLiteral("Excel munkafüzet (*.xlsx;*.xls)|*.xlsx;*.xls"));
    if (path.isEmpty())
        return;
    RxMemoryData1.emptyTable();
    try {
        ui::WaitCursor wait;
        const QStringList listed = ReadTableList(path);
        for (const QString& name : listed) {
            RxMemoryData1.append();
            RxMemoryData1.fieldByName(QStringLiteral("tabla")).setValue(name);
            RxMemoryData1.post();
        }
        RxMemoryData1.first();
        ImportDatabase(m_app.dm()->ZConnection, path);
    } catch (const std::exception& e) {
        if (RxMemoryData1.isEditing())
            RxMemoryData1.cancel();
        showFailure(e);
    }
}

void TFormExcelToPostgres::leave()
{
    core::Guarded([this] {
        const QVariant admins = m_app.dm()->ZConnection.scalar(
            QStringLiteral("select count(*) from zelvo_user where lower(felhasznalo) = 'admin'"));
        if (admins.toLongLong() == 0)
            core::CreateDefaultAdmin(m_app);
    });
}

void TFormExcelToPostgres::SpeedButtonExitClick()
{
    leave();
    setModalResult(ui::mrCancel);
    close();
}

bool TFormExcelToPostgres::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    SpeedButtonExitClick();
    return true;
}

bool TFormExcelToPostgres::onCloseBox()
{
    leave();
    return true;
}

} // namespace administration
