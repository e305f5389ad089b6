/*
 * Moves the public tables of the database to and from one workbook: a list sheet, then a sheet per
 * table with the column count in A1, the row count in A2, and names and values from column B on.
 * An export streams COPY output into the writer within one read-only snapshot. An import checks
 * the list, then empties and refills the tables in one transaction, parents first; for each table
 * one thread turns sheet rows into batches while the calling thread stores them. The two forms at
 * the end start these jobs and show their failures.
 */
#include "administration/wholedb.h"

#include "administration/console.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/pgvalue.h"
#include "platform/db/copy_in.h"
#include "platform/office/sheet_stream.h"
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
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace administration {

namespace {

// Written first by the export and opened first by the import. Its column A holds the table names,
// and each name is also the name of that table's sheet.
const QString TablesSheet = QStringLiteral("Táblák");

QString quoted(const QString& name) { return db::Connection::quoteIdentifier(name); }
// The schema is spelled out so that the search path has no say. The quotes matter for the casts to
// regclass too, which would fold an unquoted Dolgozo to dolgozo.
QString qualified(const QString& table) { return QStringLiteral("public.") + quoted(table); }

// "„name”", as the messages quote names.
QString q(const QString& s) { return QStringLiteral("„") + s + QStringLiteral("”"); }

// What the import may hold of a workbook besides the rows it streams: the
// shared texts of a workbook that a spreadsheet program saved again, which
// for a large practice run to hundreds of megabytes.
constexpr qint64 WorkbookHeldBudget = qint64(1) << 30;

// Both indexes count from 0 while a spreadsheet's rows count from 1: row 4, column 2 gives C5.
QString cellName(int row, int column) { return core::ExcelColumnName(column) + QString::number(row + 1); }

// One column as the catalogue describes it: type, notNull and textual steer the import, kind
// steers the export.
struct Column {
    QString name;
    QString type;       // the type without modifiers, for the cast of a text value
    bool notNull = false;
    bool textual = false;
    // How the export writes a value: a whole number or a truth value as a
    // typed cell (smaller, and what a spreadsheet shows as such), the rest as text.
    enum Kind { Other, WholeNumber, Truth } kind = Other;
};

// The columns in table order, which becomes the order of the exported sheet's columns. System
// columns have numbers below 1 and a dropped column keeps its catalogue entry, so the query
// filters out both.
QVector<Column> tableColumns(PGconn* pg, const QString& table)
{
    const db::pg::Result r = db::pg::exec(
        pg,
        QStringLiteral("select a.attname, format_type(a.atttypid, null), a.attnotnull, t.typcategory = 'S', "
                       "case when a.atttypid in ('int2'::regtype, 'int4'::regtype, 'int8'::regtype) then 1 "
                       "when a.atttypid = 'bool'::regtype then 2 else 0 end "
                       "from pg_attribute a join pg_type t on t.oid = a.atttypid "
                       "where a.attrelid = $1::regclass and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {qualified(table)});
    QVector<Column> columns;
    // The server sends a truth value as t or f, and the kind as one digit that follows the enum's
    // order: 1 is WholeNumber, 2 is Truth. Whoever reorders Kind must change the query's case
    // expression too.
    for (int i = 0; i < PQntuples(r.get()); ++i)
        columns.push_back({QString::fromUtf8(PQgetvalue(r.get(), i, 0)), QString::fromUtf8(PQgetvalue(r.get(), i, 1)),
                           *PQgetvalue(r.get(), i, 2) == 't', *PQgetvalue(r.get(), i, 3) == 't',
                           Column::Kind(*PQgetvalue(r.get(), i, 4) - '0')});
    return columns;
}

// Runs a statement of our own text; db::Error when refused.
void run(PGconn* pg, const QString& sql) { db::pg::exec(pg, sql, {}); }

// --- export ------------------------------------------------------------------

// A COPY ... TO STDOUT of our own text, read row by row. When it is left
// before its end (a value no cell can hold), the rest is drained so that the
// connection can go on.
class CopyOut {
public:
    // Starts the copy. Until its last row has been fetched, the connection takes no other
    // statement.
    CopyOut(PGconn* pg, const QString& sql) : m_pg(pg)
    {
        const db::pg::Result r(PQexec(pg, sql.toUtf8().constData()));
        if (PQresultStatus(r.get()) != PGRES_COPY_OUT)
            throw db::pg::errorFrom(r.get(), pg);
        m_open = true;
    }
    // m_open is still set here only when the caller left early, for example through an exception
    // in exportTable. Reading to the end lets the rollback in ExportDatabase go through. The catch
    // is needed because next can throw and a destructor must not.
    ~CopyOut()
    {
        if (m_open) {
            try {
                std::string_view line;
                while (next(line)) {
                }
            } catch (const db::Error&) {
                // The error that left the COPY is the one reported.
            }
        }
        if (m_buffer)
            PQfreemem(m_buffer);
    }
    // The next row without its line end; false after the last.
    bool next(std::string_view& line)
    {
        // The previous row's buffer goes here, so a line handed out earlier is valid only until
        // the next call.
        if (m_buffer)
            PQfreemem(m_buffer);
        m_buffer = nullptr;
        // With 0 as the last argument the call waits for a whole row. A positive result is its
        // length, -1 the end of the copy and -2 an error.
        const int n = PQgetCopyData(m_pg, &m_buffer, 0);
        if (n > 0) {
            line = std::string_view(m_buffer, size_t(n));
            if (!line.empty() && line.back() == '\n')
                line.remove_suffix(1);
            return true;
        }
        // Cleared before anything below can throw, so that the destructor does not drain a copy
        // that is already over.
        m_open = false;
        QString error = n == -2 ? QString::fromUtf8(PQerrorMessage(m_pg)) : QString();
        // The copy's final status comes as an ordinary result, and libpq takes the command for
        // finished only when PQgetResult returns null. The loop therefore runs on after an error,
        // and the first message is the one kept.
        while (PGresult* r = PQgetResult(m_pg)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
                error = db::pg::errorFrom(r, m_pg).message();
            PQclear(r);
        }
        if (!error.isEmpty())
            throw db::Error(error.trimmed());
        return false;
    }

private:
    PGconn* m_pg;
    char* m_buffer = nullptr;
    bool m_open = false;
};

// One value of a COPY text row, its escapes undone; false for a null.
bool copyValue(std::string_view field, std::string& out)
{
    // Compared before the escapes are undone: a text that really reads \N arrives as \\N and is
    // not mistaken for a null.
    if (field == "\\N")
        return false;
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        const char e = field[++i];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default:
            // Up to three octal digits make one byte: \101 is (1 * 8 + 0) * 8 + 1 = 65, the letter
            // A. Any other character ends the number early.
            if (e >= '0' && e <= '7') {   // \ooo
                int v = e - '0';
                for (int k = 0; k < 2 && i + 1 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7'; ++k)
                    v = v * 8 + (field[++i] - '0');
                out += char(v);
            } else {
                out += e;   // \\ and any other escaped character
            }
        }
    }
    return true;
}

// Characters of UTF-8 text as a workbook counts them (UTF-16 units).
qint64 cellLength(std::string_view s)
{
    // A byte that is not a continuation byte starts a character and counts one. A lead byte from
    // 0xF0 up counts one more, because such a character takes two UTF-16 units. So é (2 bytes)
    // gives 1 and a 4-byte emoji gives 2.
    qint64 n = 0;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        n += ((c & 0xc0) != 0x80) + (c >= 0xf0);
    }
    return n;
}

// A whole number a spreadsheet holds exactly: up to 15 digits.
bool fitsNumberCell(std::string_view v)
{
    // The sign is not a digit. A double is exact for whole numbers up to 2^53, about 9.007e15, so
    // 15 digits always fit and 16 may not. A longer value is written as text and loses nothing.
    if (!v.empty() && v.front() == '-')
        v.remove_prefix(1);
    return !v.empty() && v.size() <= 15;
}

// Writes one table as one sheet. The row count stands ahead of the rows, so it is taken first and
// relies on the caller's snapshot: the copy further down must see the same rows that count(*) saw.
void exportTable(PGconn* pg, office::StreamWorkbookWriter& book, const QString& table, const WholeDbProgress& progress)
{
    const QVector<Column> columns = tableColumns(pg, table);
    const db::pg::Result count = db::pg::exec(pg, QStringLiteral("select count(*) from ") + qualified(table), {});
    const qint64 rowCount = QByteArray(PQgetvalue(count.get(), 0, 0)).toLongLong();
    if (rowCount > MaxSheetDataRows)
        throw WholeDbError(QStringLiteral("A(z) %1 tábla %2 sora több, mint amennyit egy munkalap tárolhat (%3).")
                               .arg(q(table))
                               .arg(rowCount)
                               .arg(MaxSheetDataRows));
    // One more than the table's own columns, because column A is taken by the two counts.
    if (columns.size() + 1 > office::MaxSheetColumns)
        throw WholeDbError(QStringLiteral("A(z) %1 táblának több oszlopa van, mint amennyit egy munkalap tárolhat.")
                               .arg(q(table)));

    std::map<int, double> widths;
    QStringList names;
    for (int c = 0; c < columns.size(); ++c) {
        // The keys are sheet columns, shifted by one for column A. The width follows the heading
        // alone: a name of 12 characters gets 14, one of 3 gets the minimum of 8.43.
        widths[c + 1] = std::max(8.43, columns[c].name.size() + 2.0);
        names << quoted(columns[c].name);
    }
    book.startSheet(table, widths);
    book.startRow(0);
    book.number(0, qint64(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
        book.text(c + 1, columns[c].name.toStdString());
    // Sheet row 1 holds the row count in A and the table's first row from B on. It is opened here,
    // so the loop below opens a row only from the second table row: index 1 goes to sheet row 2.
    book.startRow(1);
    book.number(0, rowCount);
    if (progress.rows)
        progress.rows(0, rowCount);
    // An empty table still gets its sheet with the heading and a 0, because the import refuses a
    // workbook that lacks the sheet of a listed table.
    if (columns.isEmpty() || rowCount == 0)
        return;

    // The rows as the server's text, straight from COPY: never the whole
    // table in memory, and no value turned into an object on the way.
    CopyOut copy(pg, QStringLiteral("copy (select %1 from %2) to stdout").arg(names.join(QStringLiteral(", ")), qualified(table)));
    std::string_view line;
    std::string value;
    for (qint64 row = 0; copy.next(line); ++row) {
        if (row >= rowCount)
            continue;   // the snapshot counted them; nothing more can come
        if (row > 0)
            book.startRow(int(row + 1));
        size_t from = 0;
        for (int c = 0; c < columns.size(); ++c) {
            // COPY escapes a tab inside a value, so a raw tab is a field boundary. The last field
            // has none and runs to the end of the line.
            size_t tab = line.find('\t', from);
            if (tab == std::string_view::npos)
                tab = line.size();
            const std::string_view field = line.substr(from, tab - from);
            from = tab + 1;
            // A null writes no cell, and the import turns the absent cell back into a null.
            if (!copyValue(field, value))
                continue;
            const Column& column = columns[c];
            if (column.kind == Column::WholeNumber && fitsNumberCell(value)) {
                book.number(c + 1, value);
            } else if (column.kind == Column::Truth && (value == "t" || value == "f")) {
                book.boolean(c + 1, value == "t");
            } else {
                // Text never has more UTF-16 units than UTF-8 bytes, so the exact count is needed
                // only when the byte size is over the limit.
                if (qint64(value.size()) > office::MaxCellText && cellLength(value) > office::MaxCellText)
                    throw WholeDbError(QStringLiteral("A(z) %1 tábla %2 oszlopában %3 karakteres érték áll; egy cella "
                                                      "legfeljebb %4 karaktert tárolhat.")
                                           .arg(q(table), q(column.name))
                                           .arg(cellLength(value))
                                           .arg(office::MaxCellText));
                book.text(c + 1, value);
            }
        }
        if (progress.rows && (row + 1) % 1000 == 0)
            progress.rows(row + 1, rowCount);
    }
    if (progress.rows)
        progress.rows(rowCount, rowCount);
}

// --- import ------------------------------------------------------------------

// A1 and A2 of a table's sheet: a whole number, not negative.
qint64 wholeNumber(const office::StreamCell* cell, const QString& sheet, int row)
{
    bool ok = false;
    qint64 value = -1;
    // A number cell and a text cell with digits are both taken: 12, 12.0 or the text 12 give 12. A
    // number cell with 12.5 or -1 is refused, and a missing cell leaves ok false. The ceiling of
    // 1e15 keeps accepted numbers well inside qint64.
    if (cell && cell->type == office::Cell::Number) {
        const double d = QByteArray::fromRawData(cell->text.data(), qsizetype(cell->text.size())).toDouble(&ok);
        ok = ok && std::isfinite(d) && d >= 0 && d == std::floor(d) && d <= 1e15;
        value = qint64(d);
    } else if (cell && cell->type == office::Cell::Text) {
        value = QString::fromUtf8(cell->text.data(), qsizetype(cell->text.size())).trimmed().toLongLong(&ok);
        ok = ok && value >= 0;
    }
    if (!ok)
        throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellája nem egész szám.").arg(q(sheet), cellName(row, 0)));
    return value;
}

// A row holds just the cells found in the file, so a cell's place in the vector says nothing about
// its column and it has to be searched for. The pointer leads into the vector and is valid until
// that changes.
const office::StreamCell* cellAt(const std::vector<office::StreamCell>& cells, int column)
{
    for (const office::StreamCell& c : cells)
        if (c.column == column)
            return &c;
    return nullptr;
}

// An absent cell and an empty one both give an empty string. readHeader reports that as a wrong
// name, and readTableList takes it for the end of the list.
QString textOf(const office::StreamCell* cell)
{
    return cell ? QString::fromUtf8(cell->text.data(), qsizetype(cell->text.size())) : QString();
}

// The listed tables, parents before the tables whose foreign keys refer to
// them; otherwise in list order.
QStringList parentsFirst(PGconn* pg, const QStringList& tables)
{
    // Only keys between different tables count. A table that refers to itself would otherwise wait
    // for itself and never be placed.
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
        // A parent outside the list is never placed, so counting it would hold back its children
        // for good.
        if (listed.contains(child) && listed.contains(parent))
            parents[child].insert(parent);
    }
    QStringList ordered;
    QSet<QString> placed;
    QStringList left = tables;
    // Each pass places the first table whose parents are all placed, then starts again from the
    // front, which keeps the list order where the keys allow it. With a, b, c and a key from a to
    // c, the result is b, c, a.
    while (!left.isEmpty()) {
        bool progress = false;
        for (int i = 0; i < left.size(); ++i) {
            bool ready = true;
            for (const QString& p : parents.value(left[i]))
                ready = ready && placed.contains(p);
            if (ready) {
                placed.insert(left[i]);
                // takeAt shifts the rest of the list, so the inner loop is left at once.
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

// A batch of table rows in COPY's text format, with their sheet rows.
struct Batch {
    QByteArray text;
    std::vector<int> sheetRows;

    // Full at 8 MiB of text or 20000 rows, whichever comes first. The question is asked after a
    // row has gone in, so the text may pass the limit by part of one row; a row is never split
    // between batches.
    bool full() const { return text.size() >= (8 << 20) || sheetRows.size() >= 20000; }
};

// Batches from the thread that reads the sheet to the thread that stores
// them: at most `capacity` wait, so that the reader is never far ahead.
class BatchQueue {
public:
    // With the capacity of 2 that load uses, up to four batches exist at once: one being filled,
    // two waiting and one being stored.
    explicit BatchQueue(size_t capacity) : m_capacity(capacity) {}

    // Waits for room; false when the storing side has given up.
    bool push(Batch&& batch)
    {
        std::unique_lock lock(m_mutex);
        // Cancelling is part of the condition so that a reader blocked on a full queue wakes up.
        // Without it the join in load would wait forever.
        m_changed.wait(lock, [&] { return m_waiting.size() < m_capacity || m_cancelled; });
        if (m_cancelled)
            return false;
        m_waiting.push_back(std::move(batch));
        // Both sides wait on the same condition variable.
        m_changed.notify_all();
        return true;
    }
    // No more batches: the sheet's end, or the reader's failure.
    void close(std::exception_ptr failure = nullptr)
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_failure = failure;
        m_changed.notify_all();
    }
    // The next batch; false after the last. Throws the reader's failure.
    bool pop(Batch& batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_waiting.empty() || m_closed; });
        // Batches still waiting are handed out first; the end or the failure shows only once the
        // queue is empty. Rows read before a failure may thus still reach the server, and the
        // import's rollback takes them back.
        if (m_waiting.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return false;
        }
        batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_changed.notify_all();
        return true;
    }
    // The storing side gives up: the reader stops at its next batch.
    void cancel()
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }

private:
    const size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_waiting;
    bool m_closed = false, m_cancelled = false;
    std::exception_ptr m_failure;
};

// Loads one table's sheet: the rows go in by COPY, a batch at a time under a
// savepoint; a batch the server refuses is loaded again row by row, to name
// the row (and the cell, when it is one value) that it refuses. The sheet is
// read on a thread of its own, so that reading the next batch (inflating,
// scanning the XML, writing COPY's text) overlaps the server's storing of the
// one before it.
class TableLoader {
public:
    TableLoader(db::Connection& connection, const QString& table, office::SheetStream& book)
        : m_conn(connection), m_pg(connection.handle()), m_table(table), m_book(book)
    {
    }

    // Reads the two head rows on the calling thread, so that a bad heading fails before a second
    // thread exists, then starts the reader and stores what it delivers. An object serves one
    // call, because readHeader appends to m_columns and m_names without clearing them.
    qint64 load(const WholeDbProgress& progress)
    {
        try {
            m_book.select(m_table);
        } catch (const office::MissingSheetError&) {
            throw WholeDbError(QStringLiteral("A munkafüzetben nincs %1 munkalap.").arg(q(m_table)));
        }
        office::SheetStream* reader = &m_book;
        int row = -1;
        std::vector<office::StreamCell> cells;
        // The row number is checked as well: rows without cells are missing from the file, so the
        // first one delivered may be a later row.
        if (!reader->nextRow(row, cells) || row != 0)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A1 cellája nem egész szám.").arg(q(m_table)));
        const qint64 columnCount = wholeNumber(cellAt(cells, 0), m_table, 0);
        readHeader(cells, columnCount);
        if (!reader->nextRow(row, cells) || row != 1)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A2 cellája nem egész szám.").arg(q(m_table)));
        const qint64 rowCount = wholeNumber(cellAt(cells, 0), m_table, 1);
        if (rowCount > MaxSheetDataRows)
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A2 cellájában túl nagy szám áll.").arg(q(m_table)));
        // The heading has been checked by now, so a wrong column name is reported for an empty
        // table too.
        if (rowCount == 0 || m_columns.isEmpty())
            return 0;
        if (progress.rows)
            progress.rows(0, rowCount);

        BatchQueue queue(2);
        // Until the join, the sheet and m_slots belong to the reading thread and the connection to
        // this one; neither may touch the other's. m_columns is complete by now and is only read
        // by both. The row and its cells are handed over by value, because the reader goes on from
        // sheet row 1, which is already read.
        std::thread reading([&, row, cells = std::move(cells)]() mutable { readRows(row, cells, rowCount, queue); });
        try {
            Batch batch;
            qint64 stored = 0;
            // pop also rethrows what the reader failed with, so an unreadable sheet ends in the
            // same catch as a refused row.
            while (queue.pop(batch)) {
                store(batch);
                stored += qint64(batch.sheetRows.size());
                if (progress.rows)
                    progress.rows(stored, rowCount);
            }
        } catch (...) {
            // cancel has to come first: it releases a reader that waits for room, and only then
            // can join return. Leaving without the join would destroy a joinable std::thread,
            // which terminates the program.
            queue.cancel();
            reading.join();
            throw;
        }
        reading.join();
        // The statement's name belongs to the connection, not to this object, and the next table
        // may need it for a statement of its own.
        if (m_prepared)
            run(m_pg, QStringLiteral("deallocate wholedb_one"));
        if (progress.rows)
            progress.rows(rowCount, rowCount);
        // This equals the rows stored, because readRows delivers a row for each number up to
        // rowCount, even where the file has none.
        return rowCount;
    }

private:
    struct Target {
        int sheetColumn;
        Column column;
    };

    // Headings are matched by name, so the sheet's columns may stand in another order or be fewer
    // than the table's. A column that the sheet leaves out does not get into m_names or the
    // insert.
    void readHeader(const std::vector<office::StreamCell>& cells, qint64 columnCount)
    {
        const QVector<Column> columns = tableColumns(m_pg, m_table);
        if (columnCount > columns.size())
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A1 cellája szerint %2 oszlop van, a táblának csak %3.")
                                   .arg(q(m_table))
                                   .arg(columnCount)
                                   .arg(columns.size()));
        QSet<QString> seen;
        // From B on, up to the count in A1. Whatever stands further right is not looked at, here
        // or in addRow.
        for (int c = 1; c <= columnCount; ++c) {
            const QString name = textOf(cellAt(cells, c)).trimmed();
            // Case is ignored in the search, but the catalogue's spelling is what is kept, since
            // quoting a name in SQL makes its case count.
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
            m_names << it->name;
        }
        // Looked up by sheet column, with -1 where a cell fills no table column. For three
        // headings it becomes {-1, 0, 1, 2}, which is how the row count in A2 stays out of the
        // data.
        m_slotOfSheetColumn.assign(size_t(columnCount) + 1, -1);
        for (int i = 0; i < m_columns.size(); ++i)
            m_slotOfSheetColumn[size_t(m_columns[i].sheetColumn)] = i;
        m_slots.resize(size_t(m_columns.size()));
    }

    // The table rows of the sheet, from the first (sheet row 1, already
    // read: it holds the row count in A too) into batches for the queue; a
    // failure to read goes to the queue. A row of nulls has no cell at all and
    // so is missing from the file.
    void readRows(int row, std::vector<office::StreamCell>& cells, qint64 rowCount, BatchQueue& queue)
    {
        // An exception that left the thread's function would terminate the program. It travels
        // through the queue instead and comes out of pop on the storing side.
        try {
            Batch batch;
            bool have = true;
            const std::vector<office::StreamCell> none;
            // next is the sheet row counted from 0, which is also the table row counted from 1.
            // With a count of 3 and only rows 1 and 3 in the file, row 2 is added without cells.
            // Rows past the count are not stored.
            for (qint64 next = 1; next <= rowCount; ++next) {
                if (have && row == next) {
                    addRow(batch, int(row), cells);
                    have = m_book.nextRow(row, cells);
                } else {
                    addRow(batch, int(next), none);
                }
                if (batch.full()) {
                    // The storing side has given up and pops no more, so the queue need not be
                    // closed.
                    if (!queue.push(std::move(batch)))
                        return;
                    // What a moved-from batch still holds is not specified, so filling goes on
                    // with a fresh one.
                    batch = Batch();
                }
            }
            if (!batch.sheetRows.empty() && !queue.push(std::move(batch)))
                return;
            queue.close();
        } catch (...) {
            queue.close(std::current_exception());
        }
    }

    // One row in COPY's text format.
    void addRow(Batch& batch, int sheetRow, const std::vector<office::StreamCell>& cells)
    {
        // The slots point into this row's cells and mean nothing after the call. One that stays
        // null marks a column without a cell in this row.
        std::fill(m_slots.begin(), m_slots.end(), nullptr);
        for (const office::StreamCell& cell : cells)
            if (size_t(cell.column) < m_slotOfSheetColumn.size() && m_slotOfSheetColumn[size_t(cell.column)] >= 0)
                m_slots[size_t(m_slotOfSheetColumn[size_t(cell.column)])] = &cell;
        // The fields follow m_columns, and so m_names, whatever the order of the cells in the row.
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (i > 0)
                batch.text += '\t';
            if (!m_slots[i]) {
                // The workbook cannot tell an empty text from a null: a column
                // that takes no null gets the empty text.
                const Column& c = m_columns[int(i)].column;
                // Nothing between two tabs is an empty text to COPY. A column of another type that
                // takes no null still gets \N, and the server then refuses the row.
                if (!(c.notNull && c.textual))
                    batch.text += "\\N";
                continue;
            }
            const std::string_view text = m_slots[i]->text;
            // run marks the start of a stretch that needs no escape and is copied in one piece. A
            // tab, newline, carriage return or backslash becomes two characters. Escaping the
            // backslash also keeps a cell that reads \N from turning into a null.
            size_t run = 0;
            for (size_t k = 0; k < text.size(); ++k) {
                const char ch = text[k];
                const char* escape = ch == '\\' ? "\\\\" : ch == '\t' ? "\\t" : ch == '\n' ? "\\n" : ch == '\r' ? "\\r" : nullptr;
                if (!escape)
                    continue;
                batch.text.append(text.data() + run, qsizetype(k - run));
                batch.text += escape;
                run = k + 1;
            }
            batch.text.append(text.data() + run, qsizetype(text.size() - run));
        }
        batch.text += '\n';
        // One entry for each line of the text, in the same order. rowByRow relies on this to tell
        // which sheet row a line came from.
        batch.sheetRows.push_back(sheetRow);
    }

    void store(const Batch& batch)
    {
        // After a refused statement PostgreSQL takes nothing more in the transaction until a
        // rollback. The savepoint limits that rollback to this batch, so the earlier batches and
        // tables stay.
        run(m_pg, QStringLiteral("savepoint wholedb_rows"));
        try {
            db::copyInText(m_conn, m_table, m_names, batch.text, QStringLiteral("public"));
        } catch (const db::Error&) {
            // Undoes the batch but keeps the savepoint, which refused rolls back to again and the
            // release below still needs.
            run(m_pg, QStringLiteral("rollback to savepoint wholedb_rows"));
            // Returns only when each row went in by itself. The batch then counts as stored and
            // the load goes on.
            rowByRow(batch);
        }
        run(m_pg, QStringLiteral("release savepoint wholedb_rows"));
    }

    // The refused batch again, one row a statement, to find the row.
    void rowByRow(const Batch& batch)
    {
        if (!m_prepared)
            prepareOne();
        std::vector<std::optional<QByteArray>> values;
        qsizetype at = 0;
        for (const int sheetRow : batch.sheetRows) {
            // addRow escaped the breaks and tabs inside values, so a raw newline ends a row and a
            // raw tab ends a field.
            const qsizetype end = batch.text.indexOf('\n', at);
            const QByteArray line = batch.text.mid(at, end - at);
            at = end + 1;
            values.clear();
            for (const QByteArray& field : line.split('\t')) {
                std::string value;
                if (copyValue(std::string_view(field.constData(), size_t(field.size())), value))
                    values.push_back(QByteArray(value.data(), qsizetype(value.size())));
                else
                    values.push_back(std::nullopt);
            }
            // The pointers lead into values, which must not change until the call is over. A null
            // pointer stands for a null, while an empty text is a pointer to an empty string.
            std::vector<const char*> params;
            for (const auto& v : values)
                params.push_back(v ? v->constData() : nullptr);
            const db::pg::Result r(PQexecPrepared(m_pg, "wholedb_one", int(params.size()), params.data(), nullptr, nullptr, 0));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                refused(r.get(), sheetRow, values);
        }
    }

    void prepareOne()
    {
        // A failed import before this one leaves its statement prepared
        // (a rollback does not take it back).
        const db::pg::Result left = db::pg::exec(
            m_pg, QStringLiteral("select 1 from pg_prepared_statements where name = 'wholedb_one'"), {});
        if (PQntuples(left.get()) > 0)
            run(m_pg, QStringLiteral("deallocate wholedb_one"));
        QStringList names, marks;
        int n = 0;
        for (const Target& t : m_columns) {
            names << quoted(t.column.name);
            // The type has no length here. An explicit cast to varchar(5) would silently cut a
            // longer text, whereas a plain varchar value that is too long for its column is
            // refused by the server.
            marks << QStringLiteral("$%1::%2").arg(++n).arg(t.column.type);
        }
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(qualified(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // No parameter types are passed; the casts in the statement settle them.
        const db::pg::Result r(PQprepare(m_pg, "wholedb_one", sql.toUtf8().constData(), 0, nullptr));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw db::pg::errorFrom(r.get(), m_pg);
        m_prepared = true;
    }

    // Turns a refused insert into the most exact message it can. Each value is cast alone to its
    // column's type, and the first that fails is named by its cell; when all pass, the message
    // names the row and repeats the insert's error.
    [[noreturn]] void refused(const PGresult* result, int sheetRow, const std::vector<std::optional<QByteArray>>& values)
    {
        const db::Error error = db::pg::errorFrom(result, m_pg);
        // The insert's error is copied out before the connection is used again. Without this
        // rollback the server would refuse even a correct test cast, and the first value present
        // would get the blame.
        run(m_pg, QStringLiteral("rollback to savepoint wholedb_rows"));
        // The cell whose text its column's type does not take, when it is one.
        for (int c = 0; c < int(m_columns.size()) && size_t(c) < values.size(); ++c) {
            const auto& v = values[size_t(c)];
            if (!v)
                continue;
            const char* value = v->constData();
            // The cast tests the type alone. A varchar that is too long, a duplicate key or a
            // broken check passes it and is reported by its row.
            const QByteArray sql = QStringLiteral("select $1::%1").arg(m_columns[c].column.type).toUtf8();
            const db::pg::Result r(PQexecParams(m_pg, sql.constData(), 1, nullptr, &value, nullptr, nullptr, 0));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
                const db::Error cellError = db::pg::errorFrom(r.get(), m_pg);
                throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2 cellájának értéke nem tárolható a(z) %3 "
                                                  "oszlopban: %4")
                                       .arg(q(m_table), cellName(sheetRow, m_columns[c].sheetColumn),
                                            q(m_columns[c].column.name), cellError.message()));
            }
        }
        throw WholeDbError(QStringLiteral("A(z) %1 munkalap %2. sora nem tárolható: %3")
                               .arg(q(m_table))
                               .arg(sheetRow + 1)
                               .arg(error.message()));
    }

    db::Connection& m_conn;
    PGconn* m_pg;
    QString m_table;
    office::SheetStream& m_book;
    // Runs parallel to m_names and m_slots: the same index means the same column in all three.
    QVector<Target> m_columns;
    QStringList m_names;
    std::vector<int> m_slotOfSheetColumn;          // sheet column -> index in m_columns
    std::vector<const office::StreamCell*> m_slots;
    bool m_prepared = false;
};

// Rows stored with their keys given do not move the sequence behind the column. Left alone, it
// could hand out a key that the loaded rows already use.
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
        // With false as the last argument the next value is the very number set: a highest key of
        // 41 sets 42, and 42 is handed out. An empty table gives 0 + 1 = 1, and so does one with
        // only negative keys.
        db::pg::exec(pg,
                     QStringLiteral("select setval($1::regclass, greatest(coalesce(max(%1), 0), 0) + 1, false) from %2")
                         .arg(quoted(column), qualified(table)),
                     {sequence});
    }
}

} // namespace

// The sorting fixes the order of the sheets in an export. The import takes the same list as the
// set of names it accepts.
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

// Only reads from the database, so the transaction ends with a rollback after success as well. By
// then exportTable's CopyOut is gone and the connection is free for it.
void ExportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress)
{
    PGconn* pg = connection.handle();
    if (!pg)
        throw db::Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // One snapshot for the counts and the rows.
    connection.startReadOnlyTransaction();
    try {
        // PostgreSQL takes this only before the transaction's first query. At the default level
        // each statement sees its own state, and a row added between the count and the copy would
        // make the two disagree.
        run(pg, QStringLiteral("set transaction isolation level repeatable read"));
        const QStringList tables = PublicTables(connection);
        // All the names are checked before the writer is created, so a name that cannot be a
        // sheet's stops the export at the start.
        for (const QString& t : tables)
            if (t.size() > MaxSheetNameLength)
                throw WholeDbError(QStringLiteral("A(z) %1 tábla neve hosszabb %2 karakternél, nem lehet munkalap neve.")
                                       .arg(q(t))
                                       .arg(MaxSheetNameLength));
        office::StreamWorkbookWriter book(path);
        int longest = 0;
        for (const QString& t : tables)
            longest = std::max(longest, int(t.size()));
        book.startSheet(TablesSheet, {{0, std::max(8.43, longest * 0.8 + 2)}});
        for (int i = 0; i < tables.size(); ++i) {
            book.startRow(i);
            book.text(0, tables[i].toStdString(), office::StreamWorkbookWriter::Small);
        }
        if (progress.tables)
            progress.tables(0, int(tables.size()));
        for (int i = 0; i < tables.size(); ++i) {
            exportTable(pg, book, tables[i], progress);
            if (progress.tables)
                progress.tables(i + 1, int(tables.size()));
        }
        // Kept inside the try, so that a failure to write the file also ends the transaction.
        book.save();
    } catch (...) {
        connection.rollback();
        throw;
    }
    connection.rollback();
}

namespace {

// The workbook, open on its "Táblák" sheet.
std::unique_ptr<office::SheetStream> openExchangeBook(const QString& path)
{
    if (office::Workbook::detect(path) == office::Workbook::Format::Unknown)
        throw WholeDbError(QStringLiteral("A(z) %1 fájl nem olvasható munkafüzet.").arg(q(QFileInfo(path).fileName())));
    // A missing list sheet gets a message of its own; other reading errors share the general one.
    try {
        return std::make_unique<office::SheetStream>(path, TablesSheet, WorkbookHeldBudget);
    } catch (const office::MissingSheetError&) {
        throw WholeDbError(QStringLiteral("A munkafüzetben nincs %1 munkalap.").arg(q(TablesSheet)));
    } catch (const office::Error& e) {
        throw WholeDbError(QStringLiteral("A munkafüzet nem olvasható: ") + QString::fromUtf8(e.what()));
    }
}

QStringList readTableList(office::SheetStream& reader)
{
    QStringList names;
    try {
        int row = -1;
        std::vector<office::StreamCell> cells;
        while (reader.nextRow(row, cells)) {
            // Rows without cells are missing from the file, so a gap shows as a row number ahead
            // of the count. With names in A1, A2 and A4, the third row read has index 3 while two
            // names are held, and the list ends there.
            if (row != names.size())
                break;   // an empty row ends the list
            const QString name = textOf(cellAt(cells, 0)).trimmed();
            if (name.isEmpty())
                break;
            names << name;
        }
    } catch (const office::Error& e) {
        throw WholeDbError(QStringLiteral("A munkafüzet nem olvasható: ") + QString::fromUtf8(e.what()));
    }
    return names;
}

} // namespace

QStringList ReadTableList(const QString& path)
{
    return readTableList(*openExchangeBook(path));
}

// Replaces the rows of the listed tables with the workbook's. Everything before the transaction
// only reads, so an unreadable file or an unknown table name stops the import before any change.
// The result is the list as it stands in the workbook, repeats included.
QStringList ImportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress)
{
    PGconn* pg = connection.handle();
    if (!pg)
        throw db::Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // One open workbook for the list and every sheet: what it holds whole
    // (shared texts, styles) is read once.
    const std::unique_ptr<office::SheetStream> book = openExchangeBook(path);
    const QStringList listed = readTableList(*book);
    const QStringList known = PublicTables(connection);
    const QSet<QString> knownSet(known.begin(), known.end());
    QStringList tables;
    for (int i = 0; i < listed.size(); ++i) {
        // Checked for the whole list first; past this point a name is known to be a table of the
        // database when it enters the SQL.
        if (!knownSet.contains(listed[i]))
            throw WholeDbError(QStringLiteral("A(z) %1 munkalap A%2 cellájában álló %3 nem táblája az adatbázisnak.")
                                   .arg(q(TablesSheet))
                                   .arg(i + 1)
                                   .arg(q(listed[i])));
        // A name listed twice is loaded once, at its first place.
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
            // One stream serves all the tables in turn. load has joined its reading thread by the
            // time it returns or throws, so the next select has the stream to itself.
            TableLoader(connection, order[i], *book).load(progress);
            if (progress.tables)
                progress.tables(i + 1, int(order.size()));
        }
        // The highest keys are read from the tables, so the rows must be in first. PostgreSQL does
        // not take setval back on a rollback, which is another reason to run it after the last
        // load.
        for (const QString& t : order)
            setSequences(pg, t);
        connection.commit();
    } catch (const office::Error& e) {
        // A failure on the reading thread arrives here too, carried over by the queue.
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

// The program's own two error types carry their message as a QString. Any other exception offers
// only what(), which is read as UTF-8.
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
        // Qt shows a bar with the range 0 to 0 as busy; 0 to 1 shows it empty. The callbacks of
        // the export keep the maximum at 1 or more for the same reason.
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

// The export runs within the click. The form closes only after success; a failure is shown and
// leaves it open.
void TFormPostgresToExcel::SpeedButtonExportClick()
{
    QString path = ui::Dialogs::saveFileName(QStringLiteral("Adatbázis exportálása"), {},
                                             QStringLiteral("Excel munkafüzet (*.xlsx)|*.xlsx"));
    if (path.isEmpty())
        return;
    // A name without an extension gets one: mentes becomes mentes.xlsx.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    WholeDbProgress progress;
    progress.tables = [this](int done, int count) {
        ProgressBar1->setRange(0, std::max(1, count));
        ProgressBar1->setValue(done);
    };
    progress.rows = [this](qint64 done, qint64 count) {
        // The casts to int lose nothing, because exportTable refuses a table with more rows than a
        // sheet holds before it reports any.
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
    // The grid is a child widget and is deleted by the base class, after the form's own members
    // are gone. It must let go of DataSource1 while that still exists.
    DBGrid1->setDataSource(nullptr);
}

// Fills the grid from the workbook's list first and imports second, so the names stay on view even
// when the import fails.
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
        // Opens the workbook anew for itself. No progress is passed, so both callbacks are empty;
        // the import tests each before calling it.
        ImportDatabase(m_app.dm()->ZConnection, path);
    } catch (const std::exception& e) {
        // A failure between append and post leaves a row half entered, which is dropped before the
        // message is shown.
        if (RxMemoryData1.isEditing())
            RxMemoryData1.cancel();
        showFailure(e);
    }
}

// Sees to it that an admin account exists when the form is left, since an import may have replaced
// the users. lower() lets Admin count as well. The exit button, Escape and the close box all come
// through here, whether or not anything was imported.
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
    // Escape goes through the button's handler, so that leave runs on this way out too.
    SpeedButtonExitClick();
    return true;
}

bool TFormExcelToPostgres::onCloseBox()
{
    leave();
    return true;
}

} // namespace administration
