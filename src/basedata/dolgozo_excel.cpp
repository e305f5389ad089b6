/*
 * Moves employees between workbooks and the dolgozo table, in both directions. An import runs in
 * stages: ReadWorkbookRows collects raw cells, ReadEmployeeWorkbook converts them into an
 * in-memory staging table, and StoreStagedEmployees inserts the chosen staging rows in one
 * transaction. The staging table has to be declared with DeclareEmployeeStaging first, because
 * reading and storing look its fields up by name. An unreadable file, a bad date or a failed
 * insert surfaces as ImportError with a text for the user. ExportEmployees stands apart from that
 * path and writes the rows a query has already loaded.
 */
#include "basedata/dolgozo_excel.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/office/workbook.h"

#include <QDate>
#include <QHash>
#include <QTime>

namespace basedata {

namespace {

// The staging fields in workbook column order (A to K), with their widths.
struct StagingField {
    const char* name;
    int width;            // 0: a date
    const char* column;   // the employee column written
};
// The position in this array is the workbook column: index 0 is A, index 10 is K. DateColumn and
// the literal 9 used for the TAJ number in ReadEmployeeWorkbook are positions here too, so
// inserting or moving an entry means adjusting both.
const StagingField StagingFields[] = {
    {"_nev", 50, "nev"},           {"_szuletesinev", 50, "leanykorinev"}, {"_anyja", 50, "anyn"},
    {"_szul_hely", 50, "szuletes_hely"}, {"_szul_ido", 0, "datum_szuletes"}, {"_isz", 4, "isz"},
    {"_telepules", 60, "telepules"}, {"_cim", 80, "cim"},              {"_telefon", 60, "telefon"},
    {"_taj", 20, "taj"},           {"_adoszam", 20, "adoszam"},
};
// Has to point at the entry of width 0. The other columns are cut with left(width), which would
// leave nothing of a text whose width is 0.
constexpr int DateColumn = 4;   // E

// A date typed as text: the short date format (yyyy.MM.dd.), blanks allowed
// after the dots, and the ISO form.
QDate textDate(const QString& text)
{
    QString s = text.trimmed();
    // Turns "1980. 05. 03." into "1980.05.03.", which the first pattern below accepts.
    s.remove(QLatin1Char(' '));
    // QDate::fromString needs the whole text to fit the pattern, so the forms with and without the
    // closing dot are listed separately. "1980.5.3" fails the two-digit patterns and is taken by
    // "yyyy.M.d".
    for (const char* f : {"yyyy.MM.dd.", "yyyy.MM.dd", "yyyy.M.d.", "yyyy.M.d", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// The base class keeps a UTF-8 copy for what(), while m_message keeps the QString for display.
ImportError::ImportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString UnreadableWorkbookMessage()
{
    return QStringLiteral("A kiválasztott fájl nem olvasható Excel munkafüzetként!");
}

void DeclareEmployeeStaging(db::MemTable& staging)
{
    staging.addField(QStringLiteral("_kod"), db::FieldType::Integer);
    // Width 0 selects the date type; any other width becomes the size of a text field.
    for (const StagingField& f : StagingFields)
        staging.addField(QLatin1String(f.name), f.width ? db::FieldType::Text : db::FieldType::Date, f.width);
}

QString NormalizeTaj(const QString& taj)
{
    QString digits = taj.trimmed();
    digits.remove(QLatin1Char(' '));
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    // "123 456 789", "123-456-789" and "123.456.789" have all become 123456789 by now, so one call
    // formats the three spellings alike.
    if (digits.size() == 9 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return core::FormatTaj(QStringLiteral("*"), digits);
    // Returns the argument rather than the stripped copy, so "12 345" keeps its blank.
    return taj;
}

QVector<WorkbookRow> ReadWorkbookRows(const QString& path, int columns)
{
    QVector<WorkbookRow> rows;
    try {
        office::SheetReader reader(path);
        int row = 0;
        QVector<office::Cell> cells;
        int expected = 1;   // row 2, 0-based
        while (reader.nextRow(row, cells)) {
            if (row < 1)
                continue;
            // A missing row or an empty A ends the list.
            if (row != expected || cells.value(0).text().isEmpty())
                break;
            // With rows 2, 3 and 5 in the sheet, 4 is expected when row 5 arrives; the loop stops
            // there and row 5 is not taken.
            ++expected;
            WorkbookRow r;
            r.number = row + 1;
            for (int c = 0; c < columns; ++c) {
                // value() yields a default cell when the row is shorter than the columns asked
                // for, so the three lists get exactly `columns` entries and callers may index them
                // without a check.
                const office::Cell cell = cells.value(c);
                r.cells << cell.value;
                r.types << int(cell.type);
                r.texts << cell.text();
            }
            rows << r;
        }
    } catch (const office::LimitError& e) {
        // The reason says which limit, so that the user knows it is the file's size.
        throw ImportError(UnreadableWorkbookMessage() + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    } catch (const office::Error&) {
        // The reader's own reason is dropped here; only a limit passes its text on to the user.
        throw ImportError(UnreadableWorkbookMessage());
    } catch (const std::exception&) {
        // Memory running out while the rows are kept, or any other failure:
        // the import stops with nothing staged.
        throw ImportError(UnreadableWorkbookMessage());
    }
    return rows;
}

void ReadEmployeeWorkbook(const QString& path, db::MemTable& staging)
{
    // The rows are read whole first: a bad cell stages nothing.
    struct Staged {
        QVector<QVariant> values;
    };
    QVector<Staged> rows;
    for (const WorkbookRow& in : ReadWorkbookRows(path, int(std::size(StagingFields)))) {
        Staged s;
        for (int c = 0; c < int(std::size(StagingFields)); ++c) {
            const auto type = office::Cell::Type(in.types[c]);
            const QVariant& value = in.cells[c];
            if (c == DateColumn) {
                QDate d;
                if (type == office::Cell::Date)
                    d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
                else if (!in.texts[c].trimmed().isEmpty() && type == office::Cell::Text)
                    d = textDate(in.texts[c]);
                // A blank cell is accepted as "no date". A plain number such as 1980 is neither a
                // date cell nor text, so d is still invalid while the text is not empty, and the
                // import stops.
                if (!d.isValid() && !in.texts[c].trimmed().isEmpty())
                    throw ImportError(QStringLiteral("Hibás dátum az E%1 cellában!").arg(in.number));
                s.values << (d.isValid() ? QVariant(d) : QVariant());
                continue;
            }
            QString text = in.texts[c];
            // A TAJ number written as a number lost its leading zeros.
            if (c == 9 && type == office::Cell::Number && !text.isEmpty() && text.size() < 9
                && !text.startsWith(QLatin1Char('-')))
                text = text.rightJustified(9, QLatin1Char('0'));
            // Runs after the padding: the number 12345678 is "012345678" by now and therefore has
            // the nine digits NormalizeTaj needs to format it.
            if (c == 9)
                text = NormalizeTaj(text);
            // Blank cells are staged as null, not as empty strings, and reach the insert that way.
            s.values << (text.isEmpty() ? QVariant() : QVariant(text.left(StagingFields[c].width)));
        }
        rows << s;
    }

    if (!staging.isActive())
        staging.open();
    // The earlier staging contents go only now, after the whole workbook has been converted; an
    // ImportError thrown above leaves them as they were.
    staging.emptyTable();
    // Counts staged rows from 1, so workbook row 2 gets _kod 1. StoreStagedEmployees quotes this
    // number in its error message.
    int n = 1;
    for (const Staged& s : std::as_const(rows)) {
        staging.append();
        staging.fieldByName(QStringLiteral("_kod")).setValue(n++);
        for (int c = 0; c < int(std::size(StagingFields)); ++c)
            staging.fieldByName(QLatin1String(StagingFields[c].name)).setValue(s.values[c]);
        staging.post();
    }
    staging.first();
}

void StoreStagedEmployees(core::App& app, db::MemTable& staging, const QVector<int>& rows, qint64 partnerKod,
                          qint64 telephelyKod, const std::function<void()>& advance)
{
    core::TDM& dm = *app.dm();
    db::Connection& conn = dm.ZConnection;
    QString group;
    if (dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty())
        group = dm.ZQueryUser.fieldByName(QStringLiteral("group_name")).asString();
    auto index = [&staging](const char* name) {
        return staging.fieldNames().indexOf(QLatin1String(name));
    };
    QHash<QString, int> fieldIndex;
    for (const StagingField& f : StagingFields)
        fieldIndex.insert(QLatin1String(f.name), index(f.name));
    const int kodIndex = index("_kod");

    // $3 is used twice, as entry date and as creation date. $17 is the user's group; nullif stores
    // null when it is empty. The values passed to exec below must keep this numbering.
    const QString sql = QStringLiteral(
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, statusz, datum_belepdat, okmany, nev, leanykorinev, anyn, "
        "szuletes_hely, datum_szuletes, isz, telepules, cim, telefon, taj, adoszam, c_userid, c_date, c_time, "
        "group_name) values ($1, $2, 'Munkában', $3, 'TAJ szám (xxx-xxx-xxx)', $4, $5, $6, $7, $8, $9, $10, $11, "
        "$12, $13, $14, $15, $3, $16, nullif($17, ''))");
    // Date and time are taken once before the loop, so the rows of one import carry the same
    // stamp.
    const QDate today = QDate::currentDate();
    const QString now = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));

    conn.startTransaction();
    int current = -1;
    try {
        for (int row : rows) {
            current = row;
            auto text = [&](const char* name) { return staging.valueAt(row, fieldIndex.value(QLatin1String(name))); };
            QString isz = text("_isz").toString().trimmed();
            QString town = text("_telepules").toString().trimmed();
            // The workbook's postal code is kept; the catalogue only fills a gap.
            if (isz.isEmpty() && !town.isEmpty())
                isz = dm.GetIszam(town);
            else if (town.isEmpty() && !isz.isEmpty())
                town = dm.GetTelepules(isz);
            auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
            conn.exec(sql, {partnerKod, telephelyKod, today, text("_nev"), text("_szuletesinev"), text("_anyja"),
                            text("_szul_hely"), text("_szul_ido"), orNull(isz), orNull(town), text("_cim"),
                            text("_telefon"), text("_taj"), text("_adoszam"), app.settings.LoginName, now, group});
            // Still inside the try block: an exception thrown by the callback rolls the import
            // back like a failed insert.
            if (advance)
                advance();
        }
        conn.commit();
    } catch (const std::exception& e) {
        // Comes before the message is built, so the transaction is already closed when ImportError
        // leaves the function.
        conn.rollback();
        const QString reason = QString::fromUtf8(e.what());
        throw ImportError(QStringLiteral("A(z) %1. sor (%2) nem menthető, egyetlen sor sem került rögzítésre!\n%3")
                              .arg(staging.valueAt(current, kodIndex).toString(),
                                   staging.valueAt(current, fieldIndex.value(QStringLiteral("_nev"))).toString(),
                                   reason));
    }
}

void ExportEmployees(db::Query& employees, const QString& path)
{
    const QStringList titles = {
        QStringLiteral("Dolgozó neve"),  QStringLiteral("Születési neve"), QStringLiteral("Anyja neve"),
        QStringLiteral("Születési hely"), QStringLiteral("Születési idő"), QStringLiteral("ISZ"),
        QStringLiteral("Település"),     QStringLiteral("Cím"),            QStringLiteral("Telefon"),
        QStringLiteral("TAJ szám"),      QStringLiteral("Adóazonosító jel"), QStringLiteral("FEOR szám"),
        QStringLiteral("Munkakör")};
    // The order has to match the first eleven titles, and index 4 has to stay the birth date,
    // which is formatted separately below. The last two titles are filled from firstJob.
    const char* const columns[] = {"nev",     "leanykorinev", "anyn", "szuletes_hely", "datum_szuletes", "isz",
                                   "telepules", "cim",        "telefon", "taj",        "adoszam"};
    // An inactive query counts as no rows, which gives a workbook with the titles alone.
    const int rowCount = employees.isActive() ? employees.recordCount() : 0;
    const QStringList names = employees.isActive() ? employees.fieldNames() : QStringList();
    auto col = [&names](const char* name) { return int(names.indexOf(QLatin1String(name))); };

    // Every first job in one query.
    QHash<qint64, QPair<QString, QString>> firstJob;
    if (rowCount > 0) {
        QStringList keys;
        const int key = col("dolgozo_kod");
        for (int r = 0; r < rowCount; ++r)
            keys << employees.valueAt(r, key).toString();
        db::Query jobs(employees.connection());
        jobs.readOnly = true;
        // "distinct on" keeps the first row of each employee in the sort order: with the jobs 5678
        // and 1234 it is 1234, and for equal codes the lower dolgozo_feor_kod.
        jobs.setSql(QStringLiteral("select distinct on (dolgozo_feor_dkod) dolgozo_feor_dkod, feor, beosztas\n"
                                   "from dolgozo_feor\nwhere dolgozo_feor_dkod = any(cast(:keys as integer[]))\n"
                                   "order by dolgozo_feor_dkod, feor, dolgozo_feor_kod"));
        // Builds a PostgreSQL array literal: the keys 12 and 15 become {12,15}.
        jobs.setParam(QStringLiteral("keys"), QStringLiteral("{%1}").arg(keys.join(QLatin1Char(','))));
        jobs.open();
        for (jobs.first(); !jobs.eof(); jobs.next())
            firstJob.insert(jobs.fieldByName(QStringLiteral("dolgozo_feor_dkod")).asInteger(),
                            {jobs.fieldByName(QStringLiteral("feor")).asString(),
                             jobs.fieldByName(QStringLiteral("beosztas")).asString()});
    }

    const office::CellFormat format{.fontSize = 8, .align = office::Align::Center, .valign = office::VAlign::Center};
    office::WorkbookWriter book(path);
    book.autoFit = true;
    for (int c = 0; c < titles.size(); ++c)
        book.write(0, c, titles[c], format);
    const int key = col("dolgozo_kod");
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < int(std::size(columns)); ++c) {
            const int i = col(columns[c]);
            // A column the query does not deliver leaves its cells empty under the title.
            if (i < 0)
                continue;
            const QVariant v = employees.valueAt(r, i);
            // Every cell is text: a TAJ number or a postal code keeps its form.
            const QString text = c == 4 ? (v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyy.MM.dd."))
                                                                 : QString())
                                        : v.toString();
            if (!text.isEmpty())
                book.write(r + 1, c, text, format);
        }
        // An employee without a job gets a pair of empty strings, so L and M stay blank.
        const auto job = firstJob.value(employees.valueAt(r, key).toLongLong());
        if (!job.first.isEmpty())
            book.write(r + 1, 11, job.first, format);
        if (!job.second.isEmpty())
            book.write(r + 1, 12, job.second, format);
    }
    book.save();
}

} // namespace basedata
