/*
 * Copies the rows of an old file-based database into the server's tables, either all of them in
 * one run or one employer, site or employee at a time. Field map files say which old field feeds
 * which new column; a row is mapped, given its links and stamp, and then planned in the shared
 * batch or inserted at once when its key is needed straight away. Trees of copiers follow each
 * parent row down to its records, carrying the old keys that find the rows and the new keys that
 * link them. A run is one transaction: a refused row is noted and the run goes on, while other
 * errors undo the whole run and come out as an ImportError where their type is known. The
 * preflight methods use the same maps and trees to name missing files, fields and columns
 * beforehand. Sequences are set from the rows already sent, so the batch has to be flushed before
 * their highest key is read.
 */
#include "administration/legacyimport.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace administration {

// The text is kept twice: as a std::string for what(), and as the QString in cause, so a caller
// can show the accented letters without converting back.
ImportError::ImportError(const QString& c)
    : std::runtime_error(c.toStdString())
    , cause(c)
{
}

namespace {

// How often (in rows) the window is given a chance to repaint.
constexpr int kRepaintEvery = 250;

// These are the short type names of PostgreSQL's own catalogue, so "integer" or "bigint" would not
// match. A type that none of the tests in convert knows makes the value one that cannot be taken
// over.
bool isIntegerType(const QString& t) { return t == QLatin1String("int2") || t == QLatin1String("int4") || t == QLatin1String("int8"); }
// The numeric type is handled with the floats, so its values travel as a double and carry about 15
// significant digits.
bool isFloatType(const QString& t) { return t == QLatin1String("numeric") || t == QLatin1String("float4") || t == QLatin1String("float8"); }
bool isTextType(const QString& t) { return t == QLatin1String("varchar") || t == QLatin1String("bpchar") || t == QLatin1String("text"); }

// The calendar day in a value, from a date, a date with time (the time is dropped) or a text.
// Other types leave d invalid and give none, as does a year outside the accepted range.
std::optional<QDate> dateOf(const QVariant& v)
{
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // The formats are tried in order until one fits the whole text, so the closing dot needs
        // forms of its own. "2004.3.7." is read by the last one, with single-digit month and day.
        for (const char* f : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyy.MM.dd.", "yyyy.M.d", "yyyy.M.d."}) {
            d = QDate::fromString(s, QLatin1String(f));
            if (d.isValid())
                break;
        }
    }
    // The server takes years 1 to 9999 in the text form dates travel in.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return std::nullopt;
    return d;
}

// The old value in the column's type, or none when the column cannot take
// it. A text longer than the column is cut to it; *cutFrom then holds the
// text's own length.
std::optional<QVariant> convert(const QVariant& v, const core::ColumnInfo& c, int* cutFrom)
{
    // The type of the column picks the branch, and within it the type of the old value picks the
    // conversion. None means that the value is lost and mapRow notes it; *cutFrom is written only
    // in the text branch, so the caller has to set it to 0 first.
    const QString& t = c.type;
    if (isTextType(t)) {
        QString s;
        switch (v.typeId()) {
        case QMetaType::QString: s = v.toString(); break;
        case QMetaType::LongLong: case QMetaType::Int: s = QString::number(v.toLongLong()); break;
        // Fifteen significant digits keep the binary tail of a double out of the text: 0.1 becomes
        // "0.1" and not a long row of digits.
        case QMetaType::Double: s = QString::number(v.toDouble(), 'g', 15); break;
        case QMetaType::Bool: s = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        case QMetaType::QDate: s = v.toDate().toString(QStringLiteral("yyyy.MM.dd")); break;
        case QMetaType::QTime: s = v.toTime().toString(QStringLiteral("HH:mm:ss")); break;
        case QMetaType::QDateTime: s = v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")); break;
        // Binary data and other types have no text form here and are reported rather than stored
        // as an empty text.
        default: return std::nullopt;
        }
        // A difference in size is the sign that something was cut. The length reported is counted
        // by characters(), not by size(), which counts UTF-16 units and would count some
        // characters twice.
        const QString fitted = c.cut(s);
        if (fitted.size() != s.size())
            *cutFrom = core::ColumnInfo::characters(s);
        return QVariant(fitted);
    }
    if (isIntegerType(t)) {
        // A logical value is turned into 0 or 1 first; the rest is left to asInteger, and what it
        // does not accept is not taken over.
        const auto n = OldData::asInteger(v.typeId() == QMetaType::Bool ? QVariant(qint64(v.toBool())) : v);
        if (!n)
            return std::nullopt;
        // Only the upper limit is kept, as the lower one is always one further from zero: for int2
        // that is 32767 and -32768, so 32768 is refused here and -32768 passes. For int8 the
        // expression -limit - 1 is exactly the smallest qint64 and does not overflow.
        const qint64 limit = t == QLatin1String("int2") ? 32767 : t == QLatin1String("int4") ? 2147483647LL
                                                                                              : std::numeric_limits<qint64>::max();
        if (*n > limit || *n < -limit - 1)
            return std::nullopt;
        return QVariant(*n);
    }
    if (isFloatType(t)) {
        // The flag starts as false, so a type that neither branch below handles, such as a date,
        // falls out at the check. A text may use a decimal comma: "3,5" is read as 3.5.
        bool ok = false;
        double d = 0;
        if (v.typeId() == QMetaType::QString)
            d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return QVariant(d);
    }
    if (t == QLatin1String("bool")) {
        if (v.typeId() == QMetaType::Bool)
            return v;
        // Numbers count as true unless they are 0. Texts are kept out of this test and go to the
        // word lists, so the number 2 is true while the text "2" is not taken over.
        if (const auto n = OldData::asInteger(v); n && v.typeId() != QMetaType::QString)
            return QVariant(*n != 0);
        const QString s = v.toString().trimmed().toLower();
        // The words are compared after trimming and lowering, in Hungarian and English. A text in
        // neither list gives none instead of passing for false.
        static const QStringList yes = {QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("igen"),
                                        QStringLiteral("i"), QStringLiteral("1"), QStringLiteral("y"), QStringLiteral("yes")};
        static const QStringList no = {QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("nem"),
                                       QStringLiteral("n"), QStringLiteral("0"), QStringLiteral("no")};
        if (yes.contains(s))
            return QVariant(true);
        if (no.contains(s))
            return QVariant(false);
        return std::nullopt;
    }
    if (t == QLatin1String("date")) {
        const auto d = dateOf(v);
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    if (t == QLatin1String("timestamp") || t == QLatin1String("timestamptz")) {
        // A real date with time is passed on with its time, but under the same limit of years as
        // dateOf. An invalid one ends here and is not tried as a plain date.
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999)
                return v;
            return std::nullopt;
        }
        const auto d = dateOf(v);
        // A value that holds only a day becomes midnight of that day.
        return d ? std::optional<QVariant>(QVariant(QDateTime(*d, QTime(0, 0)))) : std::nullopt;
    }
    if (t == QLatin1String("time")) {
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        // A single H accepts hours with or without a leading zero, so "8:05:00" is read. The
        // seconds have to be there.
        const QTime tm = QTime::fromString(v.toString().trimmed(), QStringLiteral("H:mm:ss"));
        return tm.isValid() ? std::optional<QVariant>(QVariant(tm)) : std::nullopt;
    }
    if (t == QLatin1String("bytea"))
        return v.typeId() == QMetaType::QByteArray ? std::optional<QVariant>(v) : std::nullopt;
    return std::nullopt;
}

// A row the database refuses for its data (class 22) or a constraint (class 23).
bool isRefusal(const db::Error& e)
{
    return e.sqlState().startsWith(QLatin1String("22")) || e.sqlState().startsWith(QLatin1String("23"));
}

QString q(const QString& identifier) { return db::Connection::quoteIdentifier(identifier); }

// The beginnings of the lines that name one value each; the summary counts
// the lines shown, so a value of a row that was not stored is not counted.
const QString kCutLine = QStringLiteral("Levágott szöveg: ");
const QString kPassedOverLine = QStringLiteral("Át nem vehető érték: ");

} // namespace

// Builds the closing text from the counters that are not zero. With 3 cut values and 1 refused row
// it ends in "levágott szöveg: 3, elutasított sor: 1"; the "Rendben" text comes only when nothing
// at all was left behind.
QString LegacyImporter::Summary::closingLine() const
{
    QStringList gaps;
    if (cutValues > 0)
        gaps << QStringLiteral("levágott szöveg: %1").arg(cutValues);
    if (passedOver > 0)
        gaps << QStringLiteral("át nem vehető érték: %1").arg(passedOver);
    if (!refused.isEmpty())
        gaps << QStringLiteral("elutasított sor: %1").arg(refused.size());
    if (skippedEmployees > 0)
        gaps << QStringLiteral("kihagyott dolgozó: %1").arg(skippedEmployees);
    if (rowsWithoutMap > 0)
        gaps << QStringLiteral("mezőpárosítás nélküli, át nem vett sor: %1").arg(rowsWithoutMap);
    if (!skippedCopiers.isEmpty())
        gaps << QStringLiteral("kihagyott tábla: %1").arg(skippedCopiers.size());
    if (gaps.isEmpty())
        return QStringLiteral("Az importálás befejeződött - Rendben");
    return QStringLiteral("Az importálás befejeződött, de nem került át minden adat - ") + gaps.join(QStringLiteral(", "));
}

// The batch reports back through lambdas that hold this, so the importer must stay at one address
// while the batch lives. Its passedOver callback is left unset, because showLine counts those
// values from their log lines.
LegacyImporter::LegacyImporter(db::Connection& connection, ImportUser user, QString oldFolder, QString importFolder)
    : m_conn(connection)
    , m_user(std::move(user))
    , m_importFolder(std::move(importFolder))
    , m_old(std::move(oldFolder))
    , m_catalogue(connection)
    , m_batch(connection)
{
    m_batch.log = [this](const QString& l) { showLine(l); };
    m_batch.refused = [this](const core::TableInfo& t, const QString& oldKey, const QString& message) {
        refuse(t, oldKey, message);
    };
    // The set of touched tables tells copyEmployee whose sequences to look at once the records are
    // stored.
    m_batch.stored = [this](const QString& table) { m_touched.insert(table); };
}

// Records a refusal in the summary and shows it at once, without going through the batch's held
// lines. It is called by the batch, which has already put the refusal in its place among the
// lines, and by insert, which has flushed the batch before.
void LegacyImporter::refuse(const core::TableInfo& t, const QString& oldKey, const QString& message)
{
    // An employee refused is one more skipped.
    if (t.name == QLatin1String("dolgozo"))
        ++m_summary.skippedEmployees;
    m_summary.refused << QStringLiteral("%1, régi kulcs: %2 - %3").arg(t.name, oldKey, message);
    showLine(QStringLiteral("Elutasított sor: ") + m_summary.refused.last());
}

// Hands a mapped row to the batch and returns its id there; nothing is known yet about its key or
// whether the server takes it. It has to follow the mapRow of the same row, since m_notes holds
// the notes of the last mapped row only.
int LegacyImporter::plan(const core::TableInfo& t, Values v, const QString& oldKey, int parent, ImportBatch::Links links)
{
    // The row is added before its notes are logged, as they need its id as owner. The exchange
    // empties m_notes, so no later row can log the same notes again.
    const int id = m_batch.add(t, std::move(v), oldKey, parent, std::move(links));
    // The lines of its cut and passed-over values show once the row is stored.
    for (const QString& note : std::exchange(m_notes, {}))
        m_batch.logLine(note, id);
    return id;
}

void LegacyImporter::caption(const QString& c)
{
    if (observer.caption && !c.isEmpty())
        observer.caption(c);
}

// Goes through the batch and not straight to the observer, so that a line given while rows wait
// keeps its place among theirs. With an owner it is shown only if that row is stored.
void LegacyImporter::logLine(const QString& l, int owner)
{
    m_batch.logLine(l, owner);
}

// The last step of a line on its way to the observer, and the place where cut and passed-over
// values are counted. Counting in mapRow instead would include values of rows that are refused or
// dropped later.
void LegacyImporter::showLine(const QString& l)
{
    if (l.startsWith(kCutLine))
        ++m_summary.cutValues;
    else if (l.startsWith(kPassedOverLine))
        ++m_summary.passedOver;
    if (observer.log)
        observer.log(l);
}

// Called once for each old row before it is mapped. The position starts again with each table,
// whereas m_ticks runs on across tables, so many small tables together still bring a repaint at
// every 250th row.
void LegacyImporter::tick()
{
    ++m_position;
    if (observer.position)
        observer.position(m_position);
    if (++m_ticks % kRepaintEvery == 0 && observer.repaint)
        observer.repaint();
}

// The new table by name, or null when this database does not have it; callers then leave that part
// out. The name is noted once only, although a copier in a tree asks again for each parent row.
const core::TableInfo* LegacyImporter::target(const QString& table)
{
    const core::TableInfo* t = m_catalogue.table(table);
    if (!t && !m_summary.skippedCopiers.contains(table))
        m_summary.skippedCopiers << table;
    return t;
}

// Reads a map file on its first use and keeps it by file name; a file that cannot be read throws
// before anything is kept. The list is returned by value, which lets copySite remove lines from
// its own without changing the kept one.
QVector<MapLine> LegacyImporter::map(const QString& file)
{
    auto it = m_maps.find(file);
    if (it == m_maps.end())
        it = m_maps.insert(file, readFieldMap(QDir(m_importFolder).filePath(file)));
    return *it;
}

// Resolves the names in the map to field and column numbers once per table, so that mapRow only
// has to index. The result holds pointers to both tables and must not outlive them. The pairs keep
// the order of the map, which decides between two lines for one column.
LegacyImporter::Prepared LegacyImporter::prepare(const OldTable& old, const core::TableInfo& table,
                                                 const QVector<MapLine>& lines)
{
    Prepared p;
    p.table = &table;
    p.old = &old;
    // The preflight refuses such maps; an old table changed since then ends
    // the run here rather than losing the field's values.
    for (const MapLine& l : lines) {
        const int from = old.fieldIndex(l.oldField);
        if (from < 0)
            throw ImportError(QStringLiteral("%1: hiányzik a(z) „%2” mező").arg(old.fileName, l.oldField));
        const int to = table.columnIndex(l.newColumn);
        if (to < 0)
            throw ImportError(QStringLiteral("A(z) %1 táblának nincs „%2” oszlopa").arg(table.name, l.newColumn));
        p.pairs.push_back({from, to});
    }
    return p;
}

// Turns one old row into column values and leaves its notes in m_notes for plan, insert or the
// owner update to pick up. A row that is mapped and then skipped needs no clean-up, since the next
// call clears the notes.
LegacyImporter::Values LegacyImporter::mapRow(const Prepared& p, const legacy::Row& row, const QString& oldKey)
{
    // All columns start without a value, which means the default of the column and not NULL.
    Values v(p.table->columns.size());
    m_notes.clear();
    for (const auto& [from, to] : p.pairs) {
        // An empty old field is skipped, so it neither replaces the column's default nor wipes out
        // what an earlier map line put there.
        const QVariant& value = row[from];
        if (value.isNull())
            continue;
        const core::ColumnInfo& column = p.table->columns[to];
        // Built only for the rare value that needs a line.
        auto where = [&] {
            return QStringLiteral("%1, régi kulcs: %2, mező: %3 (%4)").arg(p.table->name, oldKey, p.old->fields[from].name, column.name);
        };
        int cutFrom = 0;
        if (auto c = convert(value, column, &cutFrom)) {
            // When two map lines feed the same column, the later value that converts wins.
            v[to] = std::move(*c);
            if (cutFrom > 0)
                m_notes << kCutLine + where()
                               + QStringLiteral(", %1 karakterből az első %2 maradt").arg(cutFrom).arg(column.maxLength);
        } else {
            // A later line into the same column may still fill it; the value
            // of this one is lost all the same.
            m_notes << kPassedOverLine + where();
        }
    }
    return v;
}

// True when the map pairs nothing, in which case the caller has to leave the table out. The rows
// are added at each call but the line is logged once per map: a child copier reached from three
// parents with 2 old rows each adds 6 to the sum and logs one line.
bool LegacyImporter::unpaired(const QString& mapFile, const QVector<MapLine>& lines, int rows)
{
    if (!lines.isEmpty())
        return false;
    m_summary.rowsWithoutMap += rows;
    if (rows > 0 && !m_unpairedLogged.contains(mapFile)) {
        m_unpairedLogged.insert(mapFile);
        logLine(QStringLiteral("Kihagyva: a(z) %1 nem tartalmaz mezőpárosítást, ezért a tábla sorai nem kerültek át").arg(mapFile));
    }
    return true;
}

// Overwrites whatever the map gave the column. A table without such a column is left as it is, so
// callers need not check first.
void LegacyImporter::setColumn(const core::TableInfo& t, Values& v, const QString& column, const QVariant& value)
{
    const int i = t.columnIndex(column);
    if (i >= 0)
        v[i] = value;
}

// Writes who stored the row and when over any mapped values; a new row gets the c_ columns and the
// group, an edited one the m_ columns. Code that wants another value in one of these columns has
// to set it after this call.
void LegacyImporter::stamp(const core::TableInfo& t, Values& v, bool insert)
{
    if (!t.stamped)
        return;
    // The column numbers are looked up once per table and kept by its name. A missing column is
    // kept as -1, which set() passes over; the second group has -1 for the group because an edit
    // does not change it.
    auto columns = m_stampColumns.constFind(t.name);
    if (columns == m_stampColumns.constEnd()) {
        auto index = [&](const char* name) { return t.columnIndex(QLatin1String(name)); };
        columns = m_stampColumns.insert(
            t.name, {{index("c_userid"), index("c_date"), index("c_time"), index("group_name")},
                     {index("m_userid"), index("m_date"), index("m_time"), -1}});
    }
    // The clock is read again only when the last reading is more than a second old, so rows mapped
    // within the same second share one reading instead of formatting the time for each.
    if (!m_stampAge.isValid() || m_stampAge.hasExpired(1000)) {
        m_stampDate = QDate::currentDate();
        m_stampTime = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
        m_stampAge.start();
    }
    const StampColumns& c = insert ? columns->first : columns->second;
    auto set = [&v](int i, const QVariant& value) {
        if (i >= 0)
            v[i] = value;
    };
    set(c.userId, m_user.login);
    set(c.date, m_stampDate);
    set(c.time, m_stampTime);
    if (insert)
        set(c.group, m_user.groupName);
}

// Stores one row right away, for callers that need its key before going on. None means that the
// server refused it, which is already in the summary and the log; a table without a key column
// gives 0 for a stored row.
std::optional<qint64> LegacyImporter::insert(const core::TableInfo& t, const Values& v, const QString& oldKey)
{
    QStringList cols, marks;
    QVector<QVariant> params;
    // Columns without a value are left out so that the server fills in their defaults. The marks
    // are numbered by the parameters collected so far and not by column: with only the first and
    // third column set they are $1 and $2.
    for (int i = 0; i < v.size(); ++i) {
        if (!v[i])
            continue;
        cols << q(t.columns[i].name);
        params << *v[i];
        marks << QStringLiteral("$%1").arg(params.size());
    }
    // What waits goes first, so that the log and the keys keep their order.
    const QStringList notes = std::exchange(m_notes, {});
    m_batch.flush();
    const QString returning = t.keyColumn.isEmpty() ? QStringLiteral("") : QStringLiteral(" returning ") + q(t.keyColumn);
    // SQL does not allow an empty column list, so a row without a single value needs the "default
    // values" form.
    const QString sql = cols.isEmpty()
        ? QStringLiteral("insert into %1 default values%2").arg(q(t.name), returning)
        : QStringLiteral("insert into %1 (%2) values (%3)%4").arg(q(t.name), cols.join(QLatin1Char(',')),
                                                                  marks.join(QLatin1Char(',')), returning);
    try {
        QVariant key;
        // In PostgreSQL a failed statement makes the rest of the transaction unusable. The
        // savepoint limits this to the one insert, so the import can go on after a refusal.
        m_conn.underSavepoint([&] { key = m_conn.scalar(sql, params); });
        m_touched.insert(t.name);
        for (const QString& note : notes)
            showLine(note);
        return key.toLongLong();
    } catch (const db::Error& e) {
        // Only trouble with the row's own data is turned into a result. A lost connection or a
        // wrong statement travels on and ends the run in inTransaction.
        if (!isRefusal(e))
            throw;
        refuse(t, oldKey, e.message().simplified());
        return std::nullopt;
    }
}

// Runs sibling copiers one after another with the same keys. Together with runCopier, which calls
// it for the children of each row, it walks the tree depth first.
void LegacyImporter::runTree(const QVector<CopierSpec>& tree, const Keys& keys, bool log)
{
    for (const CopierSpec& spec : tree)
        runCopier(spec, keys, log);
}

// Copies the old rows that belong to one parent, then the children of each of them. The spec's
// filter finds the rows by old keys, and its sets fill the link columns with new keys.
void LegacyImporter::runCopier(const CopierSpec& spec, const Keys& keys, bool log)
{
    const core::TableInfo* t = target(spec.table);
    if (!t)
        return;
    caption(spec.caption);
    const QVector<MapLine> lines = map(spec.mapFile);
    QStringList fields;
    QVector<qint64> values;
    // Fields and values are built side by side, so the field at one place is compared with the old
    // key at the same place.
    for (const KeyLink& f : spec.filter) {
        fields << f.name;
        values << keys.oldKey.value(f.key);
    }
    const QVector<int> rows = m_old.select(spec.oldTable, fields, values);
    // With no old rows a copier below the first level still logs its closing line, while one on
    // the first level stays silent. The line is tied to the parent row and is not shown if that
    // row is not stored.
    if (rows.isEmpty()) {
        if (!spec.firstLevel() && log && !spec.logLine.isEmpty())
            logLine(spec.logLine, keys.row);
        return;
    }
    if (unpaired(spec.mapFile, lines, rows.size()))
        return;
    if (observer.range)
        observer.range(rows.size());
    m_position = 0;
    const OldTable& old = m_old.table(spec.oldTable);
    const Prepared p = prepare(old, *t, lines);
    // Without a named key field the first field of the old row counts as its key. A named field
    // that is missing gives -1 and leaves the key empty, which the check on the next use of the
    // number allows for.
    const int oldKeyIndex = spec.oldKeyField.isEmpty() ? 0 : old.fieldIndex(spec.oldKeyField);
    for (int r : rows) {
        tick();
        const legacy::Row& row = old.rows[r];
        const QVariant oldKey = oldKeyIndex >= 0 && oldKeyIndex < row.size() ? row[oldKeyIndex] : QVariant();
        Values v = mapRow(p, row, oldKey.toString());
        ImportBatch::Links links;
        for (const KeyLink& s : spec.sets) {
            // A key letter found in newRow belongs to a row that is only planned, so the column
            // gets a link and the batch fills in the key later. Otherwise the number is already
            // known: in a full run 'P' and 'T' are numbers and 'D' is a link, while copyEmployee
            // has a number for 'D' too.
            const auto waiting = keys.newRow.constFind(s.key);
            if (waiting == keys.newRow.constEnd()) {
                setColumn(*t, v, s.name, keys.newKey.value(s.key));
            } else if (const int column = t->columnIndex(s.name); column >= 0) {
                // The map may have put the old key into this column; it is cleared so that only
                // the link decides the value.
                v[column].reset();
                links.push_back({column, *waiting});
            }
        }
        stamp(*t, v, true);
        // The row hangs on keys.row, so the batch drops it unsent if that row is refused.
        const int id = plan(*t, std::move(v), oldKey.toString(), keys.row, std::move(links));
        if (spec.children.isEmpty())
            continue;
        const auto oldChildKey = OldData::asInteger(oldKey);
        if (!oldChildKey)
            continue;   // an old row without its key has no children to find
        // Each row gives its children a copy of the keys, so that siblings cannot see each
        // other's. The row's letter is moved from newKey to newRow, because its key is not drawn
        // before the batch is sent.
        Keys child = keys;
        child.oldKey[spec.childKey] = *oldChildKey;
        child.newKey.remove(spec.childKey);
        child.newRow[spec.childKey] = id;
        child.row = id;
        runTree(spec.children, child, log);
        // The children have put up their own captions, so this table's is shown again before the
        // next row.
        caption(spec.caption);
    }
    if (log && !spec.logLine.isEmpty())
        logLine(spec.logLine, keys.row);
}

void LegacyImporter::restartAt(const core::TableInfo& t, qint64 value)
{
    if (t.sequence.isEmpty())
        return;
    // ALTER SEQUENCE is undone with the transaction that ran it (setval is not).
    m_conn.exec(QStringLiteral("alter sequence %1 restart with %2").arg(t.sequence).arg(value));
}

// Sets the sequence right behind the highest stored key, even if it stood further on: a maximum of
// 41 makes 42 the next key. An empty table leaves it alone. Rows still waiting in the batch are
// not seen by max(), so they have to be flushed first.
void LegacyImporter::restartAfterMax(const core::TableInfo& t)
{
    if (t.keyColumn.isEmpty())
        return;
    const QVariant max = m_conn.scalar(QStringLiteral("select max(%1) from %2").arg(q(t.keyColumn), q(t.name)));
    if (max.isValid() && !max.isNull())
        restartAt(t, max.toLongLong() + 1);
}

// Moves the sequence forward only, never back. The selective copies use it because they work in a
// database in use, where keys already handed out should not come again.
void LegacyImporter::raiseAboveMax(const core::TableInfo& t)
{
    if (t.keyColumn.isEmpty() || t.sequence.isEmpty())
        return;
    const QVariant max = m_conn.scalar(QStringLiteral("select max(%1) from %2").arg(q(t.keyColumn), q(t.name)));
    if (!max.isValid() || max.isNull())
        return;
    // The last_value of a sequence has been handed out only if is_called is true. With 41 and true
    // the next key is 42; right after a restart with 1 it is false and the next key is 1.
    const qint64 next = m_conn.scalar(QStringLiteral("select case when is_called then last_value + 1 else last_value end from %1")
                                          .arg(t.sequence)).toLongLong();
    if (max.toLongLong() + 1 > next)
        restartAt(t, max.toLongLong() + 1);
}

// Differs from restartAfterMax for an empty table, where it sets the sequence to 1 instead of
// leaving it where it stood.
void LegacyImporter::restartAtFirstFree(const core::TableInfo& t)
{
    if (t.keyColumn.isEmpty())
        return;
    // Rows may be there already (diary entries of a database without
    // employers): the sequence must not hand out their keys again.
    const QVariant max = m_conn.scalar(QStringLiteral("select max(%1) from %2").arg(q(t.keyColumn), q(t.name)));
    restartAt(t, max.isValid() && !max.isNull() ? max.toLongLong() + 1 : 1);
}

// The keys stored in a table at this moment, empty if the database lacks the table. Waiting rows
// are missing from it, so the batch has to be flushed before; rows that were there before the
// import are included.
QSet<qint64> LegacyImporter::keysOf(const QString& table)
{
    QSet<qint64> keys;
    const core::TableInfo* t = m_catalogue.table(table);
    if (!t)
        return keys;
    db::Query query(&m_conn);
    query.readOnly = true;
    query.setSql(QStringLiteral("select %1 from %2").arg(q(t->keyColumn), q(t->name)));
    query.open();
    for (query.first(); !query.eof(); query.next())
        keys.insert(query.field(0).value().toLongLong());
    return keys;
}

// Runs a whole import as one transaction. A body that returns early is not a failure: what it did
// up to then is flushed and committed. On an exception everything is rolled back and the batch
// forgets its rows, since their keys and states belonged to the lost transaction.
template <class F> void LegacyImporter::inTransaction(F&& body)
{
    m_batch.reset();
    m_conn.startTransaction();
    try {
        body();
        // Rows and log lines may still be waiting when the body ends. They have to go before the
        // commit, and inside the try, so that an error in sending them still undoes the run.
        m_batch.flush();
        m_conn.commit();
    } catch (const ImportError&) {
        m_conn.rollback();
        m_batch.reset();
        throw;
    } catch (const db::Error& e) {
        m_conn.rollback();
        m_batch.reset();
        // Server, old file and map file errors all become an ImportError, so a caller has one type
        // to handle. An unknown exception is passed on as it is after the rollback.
        throw ImportError(e.message());
    } catch (const legacy::Error& e) {
        m_conn.rollback();
        m_batch.reset();
        throw ImportError(QStringLiteral("%1: %2").arg(e.fileName(), e.message()));
    } catch (const MapFileError& e) {
        m_conn.rollback();
        m_batch.reset();
        throw ImportError(QString::fromStdString(e.what()));
    } catch (...) {
        m_conn.rollback();
        m_batch.reset();
        throw;
    }
}

// Adds what the copiers of a tree need from the old files: the table, its map and the fields used
// to find rows or name their key. A copier whose new table is missing is left out, as runCopier
// will skip it too.
void LegacyImporter::treeFiles(const QVector<CopierSpec>& tree, QVector<OldNeed>& needs)
{
    for (const CopierSpec* c : flatten(tree)) {
        if (!m_catalogue.table(c->table))
            continue;
        OldNeed need{c->oldTable, c->mapFile, {}, c->table};
        for (const KeyLink& f : c->filter)
            need.keyFields << f.name;
        if (!c->oldKeyField.isEmpty())
            need.keyFields << c->oldKeyField;
        needs << need;
    }
}

// Returns the problems that would stop an import; an empty list means none was found. Maps without
// pairs are no problem but a loss to warn of, so they are collected apart in m_unpairedMaps. It
// reads headers and maps only and writes nothing.
QStringList LegacyImporter::checkFiles(const QVector<OldNeed>& needs)
{
    QStringList problems;
    m_unpairedMaps.clear();
    // Several copiers may share an old table or a map, so the same problem can be found more than
    // once; it is listed once.
    auto add = [&](const QString& line) {
        if (!problems.contains(line))
            problems << line;
    };
    // An old file that cannot be read is kept here as an empty entry. It is then opened and
    // reported only once, and the field checks that need its header are skipped.
    QHash<QString, std::optional<OldData::Header>> headers;
    QSet<QString> mapsSeen;
    for (const OldNeed& need : needs) {
        auto h = headers.find(need.oldTable.toLower());
        if (h == headers.end()) {
            std::optional<OldData::Header> header;
            try {
                header = m_old.header(need.oldTable);
            } catch (const legacy::Error& e) {
                add(QStringLiteral("%1 (%2)").arg(e.fileName(), e.message()));
            }
            h = headers.insert(need.oldTable.toLower(), header);
        }
        const std::optional<OldData::Header>& header = *h;
        if (header)
            for (const QString& f : need.keyFields)
                if (header->fieldIndex(f) < 0)
                    add(QStringLiteral("%1: hiányzik a(z) „%2” kapcsoló- vagy kulcsmező").arg(header->fileName, f));

        const QString path = QDir(m_importFolder).filePath(need.mapFile);
        QVector<MapLine> lines;
        try {
            lines = map(need.mapFile);
        } catch (const MapFileError&) {
            add(path);
            continue;
        }
        const core::TableInfo* table = m_catalogue.table(need.table);
        for (const MapLine& l : lines) {
            if (header && header->fieldIndex(l.oldField) < 0)
                add(QStringLiteral("%1: hiányzik a(z) „%2” mező, amelyet a(z) %3 párosít")
                        .arg(header->fileName, l.oldField, need.mapFile));
            if (table && table->columnIndex(l.newColumn) < 0)
                add(QStringLiteral("%1: a(z) %2 táblának nincs „%3” oszlopa").arg(need.mapFile, table->name, l.newColumn));
        }
        // Named only where the old table has rows: an empty one loses nothing.
        if (lines.isEmpty() && header && header->rows > 0 && !mapsSeen.contains(need.mapFile)) {
            mapsSeen.insert(need.mapFile);
            m_unpairedMaps << QStringLiteral("%1 nem tartalmaz mezőpárosítást (%2: %3 sor)")
                                  .arg(need.mapFile, header->fileName)
                                  .arg(header->rows);
        }
    }
    return problems;
}

namespace {

bool chosen(const TopLevelCopy& c, const ImportOptions& o)
{
    using C = TopLevelCopy::Choice;
    switch (c.choice) {
    case C::Always: return true;
    case C::PsySamples: return o.CopyPsySamples;
    case C::Streets: return o.CopyStreets;
    case C::Chemicals: return o.CopyChemicals;
    case C::Clinics: return o.CopyClinics;
    }
    return false;
}

} // namespace

// Asks only for the files this choice of options will use, so a missing file of a catalogue that
// is not wanted does not block the import.
QStringList LegacyImporter::preflightFull(const ImportOptions& o)
{
    QVector<OldNeed> needs;
    for (const TopLevelCopy& c : topLevelCopies()) {
        if (!chosen(c, o) || !m_catalogue.table(c.table))
            continue;
        needs << OldNeed{c.oldTable, c.mapFile, c.keyFields, c.table};
        // The trees hang on the employees and the surveys.
        if (c.table == QLatin1String("dolgozo"))
            treeFiles(employeeTree(), needs);
        else if (c.table == QLatin1String("kockazat_felmero"))
            treeFiles(surveyTree(), needs);
    }
    return checkFiles(needs);
}

// One check serves all three selective copies, since any of them may follow. Surveys and
// catalogues are not asked for, as these copies do not take them over.
QStringList LegacyImporter::preflightSelective()
{
    // The selective copies also find the old rows by these fields.
    QVector<OldNeed> needs = {
        {QStringLiteral("partner"), QStringLiteral("partner.imp"), {QStringLiteral("partner_kod"), QStringLiteral("partner_nev")},
         QStringLiteral("partner")},
        {QStringLiteral("ptelep"), QStringLiteral("partner_telep.imp"), {QStringLiteral("ptelep_pkod"), QStringLiteral("ptelep_kod")},
         QStringLiteral("telephely")},
        {QStringLiteral("dolgozo"), QStringLiteral("dolgozo.imp"),
         {QStringLiteral("dolgozo_kod"), QStringLiteral("dolgozo_pkod"), QStringLiteral("dolgozo_tkod")}, QStringLiteral("dolgozo")},
    };
    treeFiles(employeeTree(), needs);
    return checkFiles(needs);
}

// Copies a whole old table that hangs on nothing: each row is planned without a parent, with its
// first field as the old key in the log.
void LegacyImporter::copyTopLevel(const TopLevelCopy& c)
{
    const core::TableInfo* t = target(c.table);
    if (!t)
        return;
    caption(c.caption);
    const OldTable& old = m_old.table(c.oldTable);
    const QVector<MapLine> lines = map(c.mapFile);
    if (unpaired(c.mapFile, lines, old.rows.size()))
        return;
    const Prepared p = prepare(old, *t, lines);
    if (observer.range)
        observer.range(old.rows.size());
    m_position = 0;
    for (const legacy::Row& row : old.rows) {
        tick();
        Values v = mapRow(p, row, row.isEmpty() ? QString() : row[0].toString());
        // Diary entries go to the importing user whatever the old row says, so this has to come
        // after mapRow.
        if (c.table == QLatin1String("naptar"))
            setColumn(*t, v, QStringLiteral("naptar_userkod"), m_user.userKod);
        stamp(*t, v, true);
        plan(*t, std::move(v), row.isEmpty() ? QString() : row[0].toString());
    }
    // The rows have to be on the server before restartAfterMax asks for the highest key.
    m_batch.flush();
    restartAfterMax(*t);
    logLine(c.logLine);
}

// The full import, in an order the later steps rely on: sites are checked against the stored
// employers, and employees against the stored employers and sites. All of it is one transaction,
// so an error in the last step also undoes the first.
LegacyImporter::Summary LegacyImporter::runFull(const ImportOptions& o)
{
    m_summary = Summary();
    m_unpairedLogged.clear();
    inTransaction([&] {
        // "At 1" for a table that is still empty; above its rows otherwise,
        // so that a new row never gets the key of one already there.
        auto seq1 = [&](const QString& table) {
            if (const core::TableInfo* t = m_catalogue.table(table))
                restartAtFirstFree(*t);
        };
        // 1. The employer, site and contact keys start again at 1.
        seq1(QStringLiteral("partner"));
        seq1(QStringLiteral("telephely"));
        seq1(QStringLiteral("partner_kapcsolat"));

        // 2. The owner: every old row edits the one owner row (or makes it).
        const core::TableInfo* owner = target(QStringLiteral("tulajdonos"));
        // The old owner table is opened only when there is a new table to put it in.
        const OldTable* oldOwner = owner ? &m_old.table(QStringLiteral("tulaj")) : nullptr;
        if (owner && !unpaired(QStringLiteral("tulajdonos.imp"), map(QStringLiteral("tulajdonos.imp")), oldOwner->rows.size())) {
            const core::TableInfo* t = owner;
            caption(QStringLiteral("Tulajdonos adatainak másolása"));
            const OldTable& old = *oldOwner;
            const Prepared p = prepare(old, *t, map(QStringLiteral("tulajdonos.imp")));
            for (const legacy::Row& row : old.rows) {
                tick();
                // Owner rows are named in the notes by their place, counted from 1, so the third
                // row is "3. sor".
                Values v = mapRow(p, row, QStringLiteral("%1. sor").arg(&row - old.rows.data() + 1));
                // Asked again for each old row, because an earlier one may have made the owner.
                // With an empty table and two old rows the first is inserted and the second then
                // edits it.
                const QVariant existing = m_conn.scalar(QStringLiteral("select min(%1) from %2").arg(q(t->keyColumn), q(t->name)));
                if (existing.isNull() || !existing.isValid()) {
                    stamp(*t, v, true);
                    insert(*t, v, QString());
                    continue;
                }
                // An old row whose fields are all empty changes nothing (and
                // would make an update without anything to set).
                bool anyValue = false;
                // This test has to come before the stamp, which would fill in columns and make an
                // empty row look like a change. The key column does not count, as the update never
                // sets it.
                for (int i = 0; i < v.size(); ++i)
                    anyValue = anyValue || (v[i] && t->columns[i].name != t->keyColumn);
                if (!anyValue)
                    continue;
                stamp(*t, v, false);
                QStringList sets;
                QVector<QVariant> params;
                for (int i = 0; i < v.size(); ++i)
                    if (v[i] && t->columns[i].name != t->keyColumn) {
                        params << *v[i];
                        sets << QStringLiteral("%1 = $%2").arg(q(t->columns[i].name)).arg(params.size());
                    }
                // The key goes in last, so its mark is the number of all parameters: with two
                // columns set it is $3.
                params << existing;
                const QStringList notes = std::exchange(m_notes, {});
                try {
                    // Under a savepoint a refused update undoes only itself, and the owner keeps
                    // what earlier rows gave it.
                    m_conn.underSavepoint([&] {
                        m_conn.exec(QStringLiteral("update %1 set %2 where %3 = $%4")
                                        .arg(q(t->name), sets.join(QLatin1Char(',')), q(t->keyColumn))
                                        .arg(params.size()),
                                    params);
                    });
                    for (const QString& note : notes)
                        logLine(note);
                } catch (const db::Error& e) {
                    if (!isRefusal(e))
                        throw;
                    m_summary.refused << QStringLiteral("tulajdonos - %1").arg(e.message().simplified());
                    logLine(QStringLiteral("Elutasított sor: ") + m_summary.refused.last());
                }
            }
            logLine(QStringLiteral("Tulajdonos adatainak másolása - Rendben"));
        }

        // 3. Employers, stamped with the importing user's group.
        const core::TableInfo* partner = target(QStringLiteral("partner"));
        if (partner && !unpaired(QStringLiteral("partner.imp"), map(QStringLiteral("partner.imp")),
                                 m_old.table(QStringLiteral("partner")).rows.size())) {
            caption(QStringLiteral("Partnerek másolása"));
            const OldTable& old = m_old.table(QStringLiteral("partner"));
            const Prepared p = prepare(old, *partner, map(QStringLiteral("partner.imp")));
            const int oldKey = old.fieldIndex(QStringLiteral("partner_kod"));
            if (observer.range)
                observer.range(old.rows.size());
            m_position = 0;
            for (const legacy::Row& row : old.rows) {
                tick();
                const QString key = oldKey >= 0 ? row[oldKey].toString() : QString();
                Values v = mapRow(p, row, key);
                // The group is set again after the stamp because stamp does nothing for a table
                // that is not marked as stamped.
                stamp(*partner, v, true);
                setColumn(*partner, v, QStringLiteral("group_name"), m_user.groupName);
                plan(*partner, std::move(v), key);
            }
            // Both the highest key and the set of employer keys below are read from the server, so
            // no employer may still be waiting.
            m_batch.flush();
            logLine(QStringLiteral("Partnerek másolása - Rendben"));
            restartAfterMax(*partner);
        }
        // Read even if no employers were copied in this run, so that sites and employees can still
        // join employers that were in the database before.
        const QSet<qint64> partners = keysOf(QStringLiteral("partner"));

        // 4. Sites in the order of their employer; a site whose employer was
        // not copied is not stored.
        const core::TableInfo* site = target(QStringLiteral("telephely"));
        if (site && !unpaired(QStringLiteral("partner_telep.imp"), map(QStringLiteral("partner_telep.imp")),
                              m_old.table(QStringLiteral("ptelep")).rows.size())) {
            caption(QStringLiteral("Telephelyek másolása"));
            const OldTable& old = m_old.table(QStringLiteral("ptelep"));
            const Prepared p = prepare(old, *site, map(QStringLiteral("partner_telep.imp")));
            const int pkod = site->columnIndex(QStringLiteral("telephely_pkod"));
            const int oldKey = old.fieldIndex(QStringLiteral("ptelep_kod"));
            if (observer.range)
                observer.range(old.rows.size());
            m_position = 0;
            for (int r : m_old.orderedBy(QStringLiteral("ptelep"), QStringLiteral("ptelep_pkod"))) {
                tick();
                const QString key = oldKey >= 0 ? old.rows[r][oldKey].toString() : QString();
                Values v = mapRow(p, old.rows[r], key);
                // The employer number comes unchanged from the old row through the map, so it fits
                // only where the employer was stored under its old key.
                if (pkod < 0 || !v[pkod] || !partners.contains(v[pkod]->toLongLong()))
                    continue;
                stamp(*site, v, true);
                plan(*site, std::move(v), key);
            }
            m_batch.flush();
            logLine(QStringLiteral("Telephelyek másolása - Rendben"));
            restartAfterMax(*site);
        }
        const QSet<qint64> sites = keysOf(QStringLiteral("telephely"));

        // 5. Employees with their records.
        if (const core::TableInfo* dolgozo = target(QStringLiteral("dolgozo"))) {
            caption(QStringLiteral("Dolgozók másolása"));
            static const char* const restarted[] = {
                "dolgozo", "dolgozo_alap", "dolgozo_allergia", "dolgozo_orvalk", "dolgozo_feor", "dolgozo_audio",
                "dolgozo_csalad", "dolgozo_ellatas", "dolgozo_exp", "dolgozo_exp_bio", "dolgozo_gyogyszer",
                "dolgozo_labor", "dolgozo_labor_ver", "dolgozo_labor_vizelet", "dolgozo_mutet", "dolgozo_panasz",
                "dolgozo_spirometria", "egyeb_nyilatkozat", "dolgozo_foglalkoz", "dolgozo_gepalk", "dolgozo_hajos",
                "dolgozo_hajos_ny", "dolgozo_lofalk", "dolgozo_oltas", "dolgozo_oltas_ny", "kockazat_felmero",
                "kockazat_felmeroeve", "kockazat_felmeropszicho", "kockazat_felmerovegyi", "kockazat_pszelemzes",
                "kockazat_pszelemzespont", "biokockazat", "biokockazat_pont"};
            // The sequences are set before the first employee is planned, as the batch may draw
            // keys as soon as a block is full. Tables this database lacks are passed over.
            for (const char* name : restarted)
                seq1(QString::fromLatin1(name));
            const OldTable& old = m_old.table(QStringLiteral("dolgozo"));
            // If the map pairs nothing, the loop below runs zero times and the closing line is
            // left out, but the steps after it still run.
            const bool leftOut = unpaired(QStringLiteral("dolgozo.imp"), map(QStringLiteral("dolgozo.imp")), old.rows.size());
            const Prepared p = prepare(old, *dolgozo, map(QStringLiteral("dolgozo.imp")));
            const int pk = dolgozo->columnIndex(QStringLiteral("dolgozo_pkod"));
            const int tk = dolgozo->columnIndex(QStringLiteral("dolgozo_tkod"));
            const int oldKey = old.fieldIndex(QStringLiteral("dolgozo_kod"));
            for (int r = 0; r < (leftOut ? 0 : old.rows.size()); ++r) {
                caption(QStringLiteral("Dolgozók másolása"));
                // The copiers of the previous employee have set the range and position to their
                // own, so both are set again for each employee; with r put in first, tick() shows
                // r + 1.
                if (observer.range)
                    observer.range(old.rows.size());
                m_position = r;
                tick();
                const legacy::Row& row = old.rows[r];
                const QVariant oldD = oldKey >= 0 ? row[oldKey] : QVariant();
                Values v = mapRow(p, row, oldD.toString());
                // An employee needs both an employer and a site that are stored. One without them
                // is counted and left out together with all its records, as its tree is not run.
                if (!v[pk] || !v[tk] || !partners.contains(v[pk]->toLongLong()) || !sites.contains(v[tk]->toLongLong())) {
                    ++m_summary.skippedEmployees;
                    continue;
                }
                stamp(*dolgozo, v, true);
                Keys keys;
                // Old and new keys are the same here because a full import keeps the numbers of
                // employers and sites. They have to be read before v is moved into the batch
                // below.
                keys.oldKey['P'] = keys.newKey['P'] = v[pk]->toLongLong();
                keys.oldKey['T'] = keys.newKey['T'] = v[tk]->toLongLong();
                // A refused employee is counted as skipped when the batch
                // learns of it.
                const int newD = plan(*dolgozo, std::move(v), oldD.toString());
                // Without a whole number as old key the records cannot be found, but the employee
                // itself is already planned and stays.
                const auto d = OldData::asInteger(oldD);
                if (!d)
                    continue;
                keys.oldKey['D'] = *d;
                // The new key does not exist yet, so the records are linked to the planned row. As
                // keys.row it also makes them hang on the employee: if that is refused, its
                // records and their log lines go with it.
                keys.newRow['D'] = newD;
                keys.row = newD;
                runTree(employeeTree(), keys, true);
            }
            m_batch.flush();
            if (!leftOut)
                logLine(QStringLiteral("Dolgozók másolása - Rendben"));
            restartAfterMax(*dolgozo);
        }

        // 6. Surveys with their sub-tables.
        if (const core::TableInfo* felmero = target(QStringLiteral("kockazat_felmero"))) {
            caption(QStringLiteral("Felmérők másolása"));
            // Step 5 has set these sequences too, but its trees may have stored rows since. The
            // new start is worked out from what is stored now: with keys up to 12 it is 13.
            for (const char* name : {"kockazat_felmero", "kockazat_felmeroeve", "kockazat_felmeropszicho", "kockazat_felmerovegyi"})
                seq1(QString::fromLatin1(name));
            const OldTable& old = m_old.table(QStringLiteral("felmero"));
            if (!old.rows.isEmpty() && !unpaired(QStringLiteral("felmero.imp"), map(QStringLiteral("felmero.imp")), old.rows.size())) {
                const Prepared p = prepare(old, *felmero, map(QStringLiteral("felmero.imp")));
                const int pk = felmero->columnIndex(QStringLiteral("kockazat_felmero_pkod"));
                const int tk = felmero->columnIndex(QStringLiteral("kockazat_felmero_tkod"));
                const int oldKey = old.fieldIndex(QStringLiteral("felmero_kod"));
                for (int r = 0; r < old.rows.size(); ++r) {
                    caption(QStringLiteral("Felmérők másolása"));
                    // As with the employees, the tree of each survey changes the range and the
                    // position, so both are set again.
                    if (observer.range)
                        observer.range(old.rows.size());
                    m_position = r;
                    tick();
                    const legacy::Row& row = old.rows[r];
                    const QVariant oldF = oldKey >= 0 ? row[oldKey] : QVariant();
                    Values v = mapRow(p, row, oldF.toString());
                    stamp(*felmero, v, true);
                    Keys keys;
                    // A survey is taken over even without an employer or site, unlike an employee;
                    // 0 then stands in the keys its sub-tables use.
                    keys.oldKey['P'] = keys.newKey['P'] = pk >= 0 && v[pk] ? v[pk]->toLongLong() : 0;
                    keys.oldKey['T'] = keys.newKey['T'] = tk >= 0 && v[tk] ? v[tk]->toLongLong() : 0;
                    const int newF = plan(*felmero, std::move(v), oldF.toString());
                    const auto f = OldData::asInteger(oldF);
                    if (!f)
                        continue;
                    keys.oldKey['F'] = *f;
                    keys.newRow['F'] = newF;
                    keys.row = newF;
                    runTree(surveyTree(), keys, true);
                }
                m_batch.flush();
                logLine(QStringLiteral("Felmérők másolása - Rendben"));
                restartAfterMax(*felmero);
            }
        }

        // 7. Psychosocial sample protocols, replaced on request.
        if (o.CopyPsySamples) {
            const core::TableInfo* head = target(QStringLiteral("kockazat_pszminta"));
            const core::TableInfo* point = target(QStringLiteral("kockazat_pszmintapont"));
            const TopLevelCopy* copies[] = {topLevelCopy(QStringLiteral("kockazat_pszminta")),
                                            topLevelCopy(QStringLiteral("kockazat_pszmintapont"))};
            // Both maps have to pair something, since the heads and their points are only of use
            // together.
            bool paired = true;
            for (const TopLevelCopy* c : copies)
                paired = paired && !map(c->mapFile).isEmpty();
            if (head && point && !paired) {
                // The built-in samples stay rather than give way to rows of
                // nothing but keys; neither old table is taken.
                for (const TopLevelCopy* c : copies) {
                    const int rows = int(m_old.table(c->oldTable).rows.size());
                    // The helper counts rows only for the map that is empty, so the rows of the
                    // other table are added here. With 10 heads without a map and 50 points with
                    // one, the sum grows by 60.
                    if (!unpaired(c->mapFile, map(c->mapFile), rows))
                        m_summary.rowsWithoutMap += rows;
                }
            } else if (head && point) {
                caption(QStringLiteral("Pszichoszociális jegyzőkönyv minták törlése"));
                // The cascade also empties the tables that refer to this one. PostgreSQL undoes a
                // TRUNCATE with its transaction, so the samples come back if a later step fails.
                m_conn.exec(QStringLiteral("truncate table kockazat_pszminta cascade"));
                restartAt(*head, 1);
                restartAt(*point, 1);
                logLine(QStringLiteral("Pszichoszociális jegyzőkönyv minták törlése - Rendben"));
                copyTopLevel(*topLevelCopy(head->name));
                copyTopLevel(*topLevelCopy(point->name));
            }
        }

        // 8. Contracts; 9. the diary, all of it the importing user's: each
        // copied only when the old table has rows.
        for (const char* name : {"egyeb_szerzodes", "naptar"}) {
            const TopLevelCopy& c = *topLevelCopy(QString::fromLatin1(name));
            const core::TableInfo* t = target(c.table);
            if (!t)
                continue;
            caption(c.caption);
            // The sequence is set even if the old table is empty and nothing gets copied.
            restartAtFirstFree(*t);
            if (!m_old.table(c.oldTable).rows.isEmpty())
                copyTopLevel(c);
        }

        // 10 to 12. The catalogues the user chose to replace.
        for (const char* name : {"fixdata_utcanevek", "fixdata_vegyianyag", "fixdata_rendelok"}) {
            const TopLevelCopy& c = *topLevelCopy(QString::fromLatin1(name));
            if (!chosen(c, o))
                continue;
            const core::TableInfo* t = target(c.table);
            if (!t)
                continue;
            // A map that pairs nothing would empty the catalogue for rows of
            // nothing but stamps: the built-in rows stay.
            if (unpaired(c.mapFile, map(c.mapFile), int(m_old.table(c.oldTable).rows.size())))
                continue;
            // "Utcanevek másolása" -> "Utcanevek törlése"
            const QString cleared = c.caption.section(QLatin1Char(' '), 0, -2) + QStringLiteral(" törlése");
            caption(cleared);
            m_conn.exec(QStringLiteral("truncate table %1").arg(q(t->name)));
            logLine(cleared + QStringLiteral(" - Rendben"));
            // The table has just been emptied, so 1 is free. The copy then moves the sequence
            // behind the highest key it stored.
            restartAt(*t, 1);
            copyTopLevel(c);
        }
        // The remarks gathered while reading the old files come last, when the tables have been
        // read.
        for (const QString& n : m_old.notes())
            logLine(n);
    });
    return m_summary;
}

// ---- The selective import ------------------------------------------------

LegacyImporter::Outcome LegacyImporter::copyPartnerWithSites(qint64 oldPartnerKod)
{
    // The summary and the touched tables describe this one call. Outcome is set inside the
    // transaction body, and an early return there still ends in a commit, with nothing stored up
    // to that point.
    m_summary = Summary();
    m_unpairedLogged.clear();
    m_touched.clear();
    Outcome outcome = Outcome::Copied;
    inTransaction([&] {
        const core::TableInfo* partner = target(QStringLiteral("partner"));
        const core::TableInfo* site = target(QStringLiteral("telephely"));
        if (!partner || !site)
            return;
        const QVector<MapLine> partnerMap = map(QStringLiteral("partner.imp"));
        caption(QStringLiteral("Partnerek másolása"));
        const QVector<int> rows = m_old.select(QStringLiteral("partner"), {QStringLiteral("partner_kod")}, {oldPartnerKod});
        if (observer.range)
            observer.range(rows.size());
        const OldTable& old = m_old.table(QStringLiteral("partner"));
        if (!rows.isEmpty()) {
            // Letter case is compared here: the server's lower() follows the
            // database's locale, which may not know the accented letters.
            const QString name = old.value(rows.first(), QStringLiteral("partner_nev")).toString().toLower();
            db::Query names(&m_conn);
            names.readOnly = true;
            names.setSql(QStringLiteral("select nev from partner where nev is not null"));
            names.open();
            for (names.first(); !names.eof(); names.next())
                if (names.field(0).value().toString().toLower() == name) {
                    outcome = Outcome::Exists;
                    return;
                }
        }
        if (rows.isEmpty()) {
            outcome = Outcome::NoRow;
            return;
        }
        if (unpaired(QStringLiteral("partner.imp"), partnerMap, 1))
            return;
        m_position = 0;
        tick();
        Values v = mapRow(prepare(old, *partner, partnerMap), old.rows[rows.first()], QString::number(oldPartnerKod));
        stamp(*partner, v, true);
        setColumn(*partner, v, QStringLiteral("group_name"), m_user.groupName);
        // Inserted at once and not planned, because the sites below need the new key as a number.
        const auto newPartner = insert(*partner, v, QString::number(oldPartnerKod));
        if (!newPartner) {
            outcome = Outcome::Refused;
            return;
        }
        const QVector<MapLine> siteMap = map(QStringLiteral("partner_telep.imp"));
        caption(QStringLiteral("Telephelyek másolása"));
        const OldTable& oldSites = m_old.table(QStringLiteral("ptelep"));
        const QVector<int> siteRows = m_old.select(QStringLiteral("ptelep"), {QStringLiteral("ptelep_pkod")}, {oldPartnerKod});
        const Prepared p = prepare(oldSites, *site, siteMap);
        // A refused site does not undo the employer or the other sites; insert has put it in the
        // summary and the loop goes on.
        for (int r : unpaired(QStringLiteral("partner_telep.imp"), siteMap, siteRows.size()) ? QVector<int>() : siteRows) {
            tick();
            const QString key = oldSites.value(r, QStringLiteral("ptelep_kod")).toString();
            Values sv = mapRow(p, oldSites.rows[r], key);
            // Replaces the old employer number from the map with the key the employer has just
            // received.
            setColumn(*site, sv, QStringLiteral("telephely_pkod"), *newPartner);
            stamp(*site, sv, true);
            insert(*site, sv, key);
        }
        // Keys that came through the map do not move the sequence, so it is raised where a stored
        // key has reached or passed it.
        raiseAboveMax(*partner);
        raiseAboveMax(*site);
    });
    return outcome;
}

LegacyImporter::Outcome LegacyImporter::copySite(qint64 oldPartnerKod, qint64 oldSiteKod, qint64 targetPartnerKod)
{
    m_summary = Summary();
    m_unpairedLogged.clear();
    m_touched.clear();
    Outcome outcome = Outcome::Copied;
    inTransaction([&] {
        const core::TableInfo* site = target(QStringLiteral("telephely"));
        if (!site)
            return;
        QVector<MapLine> lines = map(QStringLiteral("partner_telep.imp"));
        // A single site always takes a new key from the sequence.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const MapLine& l) { return l.newColumn == QLatin1String("telephely_kod"); }),
                    lines.end());
        caption(QStringLiteral("Telephelyek másolása"));
        const QVector<int> rows = m_old.select(QStringLiteral("ptelep"), {QStringLiteral("ptelep_pkod"), QStringLiteral("ptelep_kod")},
                                               {oldPartnerKod, oldSiteKod});
        if (observer.range)
            observer.range(rows.size());
        if (rows.isEmpty()) {
            outcome = Outcome::NoRow;
            return;
        }
        const OldTable& old = m_old.table(QStringLiteral("ptelep"));
        // Tested after the key line was removed, so a map that pairs nothing but the key counts as
        // empty too.
        if (unpaired(QStringLiteral("partner_telep.imp"), lines, 1))
            return;
        m_position = 0;
        tick();
        Values v = mapRow(prepare(old, *site, lines), old.rows[rows.first()], QString::number(oldSiteKod));
        setColumn(*site, v, QStringLiteral("telephely_pkod"), targetPartnerKod);
        // The chosen employer may have been deleted since it was picked. Asking first gives a
        // clear outcome instead of a refused row.
        if (!m_conn.scalar(QStringLiteral("select 1 from partner where partner_kod = $1"), {targetPartnerKod}).isValid()) {
            outcome = Outcome::NoParent;
            return;
        }
        stamp(*site, v, true);
        if (!insert(*site, v, QString::number(oldSiteKod)))
            outcome = Outcome::Refused;
        raiseAboveMax(*site);
    });
    return outcome;
}

LegacyImporter::Outcome LegacyImporter::copyEmployee(qint64 oldDolgozoKod, qint64 oldPartnerKod, qint64 oldSiteKod,
                                                     qint64 targetPartnerKod, qint64 targetSiteKod)
{
    m_summary = Summary();
    m_unpairedLogged.clear();
    m_touched.clear();
    Outcome outcome = Outcome::Copied;
    inTransaction([&] {
        const core::TableInfo* dolgozo = target(QStringLiteral("dolgozo"));
        if (!dolgozo)
            return;
        const QVector<int> rows = m_old.select(QStringLiteral("dolgozo"),
                                               {QStringLiteral("dolgozo_kod"), QStringLiteral("dolgozo_pkod"), QStringLiteral("dolgozo_tkod")},
                                               {oldDolgozoKod, oldPartnerKod, oldSiteKod});
        if (observer.range)
            observer.range(rows.size());
        const OldTable& old = m_old.table(QStringLiteral("dolgozo"));
        if (!rows.isEmpty()) {
            const QVariant taj = old.value(rows.first(), QStringLiteral("dolgozo_taj"));
            // The same person may be stored at another site; only a match of the taj number at the
            // chosen employer and site stops the copy. Without an old number no such check is
            // possible.
            if (!taj.isNull()
                && m_conn.scalar(QStringLiteral("select 1 from dolgozo where dolgozo_pkod = $1 and dolgozo_tkod = $2 "
                                                "and lower(taj) = lower($3) limit 1"),
                                 {targetPartnerKod, targetSiteKod, taj.toString()}).isValid()) {
                outcome = Outcome::Exists;
                return;
            }
        }
        if (rows.isEmpty()) {
            outcome = Outcome::NoRow;
            return;
        }
        if (unpaired(QStringLiteral("dolgozo.imp"), map(QStringLiteral("dolgozo.imp")), 1))
            return;
        m_position = 0;
        tick();
        Values v = mapRow(prepare(old, *dolgozo, map(QStringLiteral("dolgozo.imp"))), old.rows[rows.first()],
                          QString::number(oldDolgozoKod));
        // Set after mapRow, so that the chosen employer and site replace the old numbers the map
        // brought along.
        setColumn(*dolgozo, v, QStringLiteral("dolgozo_pkod"), targetPartnerKod);
        setColumn(*dolgozo, v, QStringLiteral("dolgozo_tkod"), targetSiteKod);
        if (!m_conn.scalar(QStringLiteral("select 1 from partner where partner_kod = $1"), {targetPartnerKod}).isValid()) {
            outcome = Outcome::NoParent;
            return;
        }
        stamp(*dolgozo, v, true);
        // The employee goes in at once, so that a refusal is known before any record is planned
        // and the records can take its key as a number.
        const auto newD = insert(*dolgozo, v, QString::number(oldDolgozoKod));
        if (!newD) {
            outcome = Outcome::Refused;
            return;
        }
        // The old records are found with the employee's own old keys and
        // linked to the chosen site.
        Keys keys;
        keys.oldKey['P'] = oldPartnerKod;
        keys.oldKey['T'] = oldSiteKod;
        keys.oldKey['D'] = oldDolgozoKod;
        keys.newKey['P'] = targetPartnerKod;
        keys.newKey['T'] = targetSiteKod;
        keys.newKey['D'] = *newD;
        // With log off the copiers give no closing lines; notes on cut or lost values and refusals
        // are still shown.
        runTree(employeeTree(), keys, false);
        // The flush at the end of inTransaction would be too late here: m_touched learns of the
        // planned records only when they are stored, and the highest keys are read from the
        // server.
        m_batch.flush();
        for (const QString& table : std::as_const(m_touched))
            if (const core::TableInfo* t = m_catalogue.table(table))
                raiseAboveMax(*t);
    });
    return outcome;
}

} // namespace administration
