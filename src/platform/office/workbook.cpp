/*
 * Reads .xls and .xlsx workbooks into one cell model and writes new .xlsx files. The first bytes
 * of a file choose between two sources with a common interface: one on freexl, one on libzip and a
 * streaming XML parser. A source is told which sheet to walk, then hands out its non-empty rows in
 * turn; Workbook::open collects the rows of every sheet, SheetReader passes on those of one. Both
 * run inside guarded, under a budget for the file. The writer records formats and text lengths as
 * cells are written, applies column widths in save, and refuses further cells afterwards.
 */
#include "platform/office/workbook.h"
#include "platform/office/package_parts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace office {

// --- cells and sheets ---------------------------------------------------------

QString Cell::text() const
{
    switch (type) {
    case Empty:
        return {};
    case Text:
        return value.toString();
    case Number: {
        // Plain digits: a TAJ number or a postal code keeps its form, a
        // fraction shows no exponent and no trailing zeros.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        if (std::floor(d) == d)
            return QString::number(d, 'f', 0);
        // Fifteen significant digits, as the workbook shows them.
        const int decimals = std::max(0, 14 - int(std::floor(std::log10(std::fabs(d)))));
        // Zero has already returned as a whole number, so the logarithm is finite. For 1234.5 its
        // floor is 3, which leaves 11 decimals: "1234.50000000000", trimmed below to "1234.5". The
        // cap of 30 keeps a tiny value from asking for an ever longer string.
        QString s = QString::number(d, 'f', std::min(decimals, 30));
        // Zeros are dropped only behind a decimal point. A fraction of fifteen whole digits is
        // printed with no decimals, and the zeros at its end belong to the number:
        // 123456789012340.4 gives "123456789012340".
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    case Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Date:
        // A Date cell holds either a QDate or a QDateTime; the type of the value alone decides
        // whether a time of day is printed.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

int Sheet::columnCount(int row) const
{
    // Rows are ragged: each is only as long as its last stored cell, and a row that does not exist
    // counts as having no columns. Workbook::open relies on that 0 when it works out how far a row
    // will grow.
    return row >= 0 && row < m_rows.size() ? int(m_rows[row].size()) : 0;
}

Cell Sheet::cell(int row, int column) const
{
    // A position outside the stored cells reads as an empty cell, so callers may walk a rectangle
    // over ragged rows without checking each row's length.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

void Sheet::set(int row, int column, Cell cell)
{
    // A negative position is ignored. Otherwise the sheet grows just far enough: setting row 4,
    // column 2 of an empty sheet makes five rows, of which only the last has cells, three of them.
    if (row < 0 || column < 0)
        return;
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QVector<Cell>& r = m_rows[row];
    if (column >= r.size())
        r.resize(column + 1);
    r[column] = std::move(cell);
}

const Sheet& Workbook::sheet(int index) const
{
    // The index is 0-based, while the message counts sheets from 1 as a user would.
    if (index < 0 || index >= m_sheets.size())
        throw Error("A munkafüzetnek nincs " + std::to_string(index + 1) + ". munkalapja");
    return m_sheets[index];
}

// --- format detection ---------------------------------------------------------

Workbook::Format Workbook::detect(const QString& path)
{
    // The content decides, not the file's extension. A file that cannot be opened and one too
    // short for either signature are both Unknown.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(8);
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == ole)
        return Format::Xls;
    // Every zip archive with a member at its start begins like this, so Xlsx is only a presumption
    // here; XlsxSource refuses a package without the workbook parts.
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return Format::Xlsx;
    return Format::Unknown;
}

namespace {

// The lowest budget a ScopedUnpackLimit allows; none while no scope lives.
qint64 unpackCap = std::numeric_limits<qint64>::max();

[[noreturn]] void unreadable(const QString& path)
{
    throw Error(QStringLiteral("A fájl nem olvasható munkafüzetként: %1").arg(path).toStdString());
}

QString megabytes(qint64 bytes)
{
    // Shifts round down, so one and a half megabytes read "1 MB"; anything under 2 KB reads "1
    // KB", never "0 KB".
    if (bytes >= qint64(1) << 20)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, bytes >> 10));
}

} // namespace

// Excel's day numbers of the 1900 date system count 1900-02-29, a day that
// never was: day 1 is 1900-01-01, day 59 1900-02-28, day 61 1900-03-01.
// Day 0 ("1900-01-00") and day 60 ("1900-02-29") name no real date.
constexpr double LastSerial1900 = 2958465;   // 9999-12-31
// 1904-01-01 is day 0 of the 1904 system and day 1462 of the 1900 system, so the last valid day
// number is smaller by that offset.
constexpr double LastSerial1904 = LastSerial1900 - 1462;

// Spreadsheet serial day number to a date (null when the serial names no
// date Excel would show: before day 1, day 60 of the 1900 system, beyond
// 9999-12-31, not a number).
QVariant dateFromSerial(double serial, bool system1904)
{
    if (!std::isfinite(serial))
        return {};
    const double day = std::floor(serial);
    if (day < (system1904 ? 0 : 1) || day > (system1904 ? LastSerial1904 : LastSerial1900) || (!system1904 && day == 60))
        return {};
    // Two starting days bridge the missing 1900-02-29: serial 59 is 1899-12-31 plus 59 days,
    // 1900-02-28, and serial 61 is 1899-12-30 plus 61 days, 1900-03-01. The 1904 system starts at
    // 0 and has no such gap.
    QDate d;
    if (system1904)
        d = QDate(1904, 1, 1).addDays(qint64(day));
    else if (day < 60)
        d = QDate(1899, 12, 31).addDays(qint64(day));
    else
        d = QDate(1899, 12, 30).addDays(qint64(day));
    // The fraction is the share of the day gone by: 45000.5 gives 43,200,000 ms, so 2023-03-15
    // 12:00. A fraction just under 1 could round up to 86,400,000 ms, which is no valid time of
    // day, hence the cap. A fraction that rounds to 0 ms gives a plain QDate.
    const double frac = serial - day;
    const int ms = std::min(86399999, int(std::llround(frac * 86400000.0)));
    if (ms == 0)
        return d;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}


// What one workbook may cost: the bytes its package members unpack to, and
// the memory the reader holds for it (shared strings, the cells of
// Workbook::open). Going beyond either refuses the file with LimitError.
class ReadBudget {
public:
    ReadBudget(const QString& path, qint64 unpackBudget) : m_path(path)
    {
        // The cap is read once, when the source is built; a ScopedUnpackLimit that begins or ends
        // later does not change the budget of a file already open. A zero or negative request
        // becomes one byte.
        m_unpackLimit = std::clamp<qint64>(unpackBudget, 1, unpackCap);
        // The division comes first because the product could overflow; a limit too large to
        // multiply becomes the largest number instead.
        m_memoryLimit = m_unpackLimit > std::numeric_limits<qint64>::max() / MemoryPerUnpackedByte
                            ? std::numeric_limits<qint64>::max()
                            : m_unpackLimit * MemoryPerUnpackedByte;
    }
    // Adds up over every member read from the package, and a member read twice counts twice. The
    // check follows the addition, so the chunk that crosses the limit is already in memory when
    // the file is refused. XlsSource does not report here.
    void unpacked(qint64 bytes)
    {
        m_unpacked += bytes;
        if (m_unpacked > m_unpackLimit)
            throw LimitError(QStringLiteral("A munkafüzet (%1) kibontva nagyobb %2-nál; ekkora munkafüzetet a program "
                                            "nem olvas be.")
                                 .arg(m_path, megabytes(m_unpackLimit))
                                 .toStdString());
    }
    // A running estimate that is never lowered. Shared strings and the cells stored by
    // Workbook::open are added to it; rows handed out by a SheetReader are not, since the reader
    // does not keep them.
    void hold(qint64 bytes)
    {
        m_held += bytes;
        if (m_held > m_memoryLimit)
            throw LimitError(QStringLiteral("A munkafüzet (%1) celláinak tárolásához több mint %2 memória kellene; "
                                            "ekkora munkafüzetet a program nem olvas be.")
                                 .arg(m_path, megabytes(m_memoryLimit))
                                 .toStdString());
    }

private:
    QString m_path;
    qint64 m_unpackLimit = 0, m_memoryLimit = 0;
    qint64 m_unpacked = 0, m_held = 0;
};

// One open workbook file: its sheet names, the active one, and the rows of
// the selected sheet one after another.
struct SheetReader::Source {
    Source(const QString& path, qint64 unpackBudget) : budget(path, unpackBudget) {}
    virtual ~Source() = default;
    ReadBudget budget;
    // The position in this list is the sheet index that select() takes, so both sources add an
    // entry for each sheet, even an unnamed one.
    QStringList names;
    // 0-based. At first the sheet the file marks active; SheetReader overwrites it with the sheet
    // it was asked for.
    int active = 0;
    // Has to be called before nextRow; it starts the given sheet from its first row, also when
    // rows of this or another sheet were read before.
    virtual void select(int index) = 0;
    // Skips rows without a filled cell, so the row numbers may jump. Both arguments are meaningful
    // only when the result is true; `cells` is replaced and may contain empty cells in its gaps.
    virtual bool nextRow(int& row, QVector<Cell>& cells) = 0;
};

namespace {

// --- .xls through freexl ------------------------------------------------------

class XlsSource : public SheetReader::Source {
public:
    XlsSource(const QString& path, qint64 unpackBudget) : Source(path, unpackBudget), m_path(path)
    {
        // Has to come before freexl_open, which would otherwise work from header values nobody has
        // compared with the file's size.
        checkCompoundHeader(path);
        const QByteArray name = QFile::encodeName(path);
        if (freexl_open(name.constData(), &m_handle) != FREEXL_OK) {
            // A constructor that throws gets no destructor call, so a handle left by the failed
            // open is closed at this point.
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            unreadable(path);
        }
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
            unreadable(path);
        // A name that cannot be read is stored as an empty string rather than skipped; otherwise
        // the later names would no longer match freexl's sheet numbers. The length bound is 31
        // characters of up to four UTF-8 bytes.
        for (unsigned short s = 0; s < sheets; ++s) {
            const char* sheetName = nullptr;
            if (freexl_get_worksheet_name(m_handle, s, &sheetName) == FREEXL_OK && sheetName)
                names << QString::fromUtf8(sheetName, qsizetype(strnlen(sheetName, 31 * 4)));
            else
                names << QString();
        }
    }
    ~XlsSource() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    void select(int index) override
    {
        // The selected sheet is state inside the freexl handle: the cell reads in nextRow take no
        // sheet argument and refer to whatever was selected last.
        if (freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK)
            unreadable(m_path);
        if (freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK)
            unreadable(m_path);
        // The dimensions come from the sheet's own header: a damaged one may
        // claim four thousand million rows, which would be walked cell by cell.
        if (m_rows > XlsMaxRows || m_columns > XlsMaxColumns)
            throw LimitError(QStringLiteral("A munkafüzet (%1) „%2” munkalapja a fejléce szerint több sort vagy oszlopot "
                                            "tartalmaz, mint amennyi egy .xls munkalapon lehet (65 536 sor, 256 oszlop).")
                                 .arg(m_path, names.value(index))
                                 .toStdString());
        m_next = 0;
    }
    bool nextRow(int& row, QVector<Cell>& cells) override
    {
        // Goes on over blank rows until one has a cell or the sheet's stated row count is reached.
        // m_next is advanced before the row is read, so the next call continues with the following
        // one.
        while (m_next < m_rows) {
            const unsigned int r = m_next++;
            cells.clear();
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    unreadable(m_path);
                Cell cell;
                // freexl hands dates and times over as text, so they are parsed back here. A
                // `continue` in this switch belongs to the column loop: the cell is left out and
                // stays empty, as happens with a date that does not parse and with a cell type not
                // listed.
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell = {Cell::Number, double(v.value.int_value)};
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell = {Cell::Number, v.value.double_value};
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell = {Cell::Text, text(v, MaxCellText * 4)};
                    break;
                case FREEXL_CELL_DATE: {
                    const QDate d = QDate::fromString(text(v, 10), Qt::ISODate);
                    if (!d.isValid())
                        continue;
                    cell = {Cell::Date, d};
                    break;
                }
                case FREEXL_CELL_DATETIME: {
                    const QDateTime dt = QDateTime::fromString(text(v, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (!dt.isValid())
                        continue;
                    cell = {Cell::Date, dt};
                    break;
                }
                // A time without a date has no counterpart among the cell types, so it is kept as
                // its text.
                case FREEXL_CELL_TIME:
                    cell = {Cell::Text, text(v, 8)};
                    break;
                default:
                    continue;
                }
                // The row grows only when a filled cell turns up. With values in columns A and D
                // it ends with four cells, B and C being empty, and nothing is added after the
                // last value.
                if (cells.size() <= c)
                    cells.resize(c + 1);
                cells[c] = std::move(cell);
            }
            if (!cells.isEmpty()) {
                row = int(r);
                return true;
            }
        }
        return false;
    }

private:
    // freexl takes the compound document's header on trust; a header that
    // contradicts the format or the file's size is refused before freexl
    // sees it (the sector size, the number of allocation sectors, where the
    // directory starts, the byte order mark).
    static void checkCompoundHeader(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            unreadable(path);
        const QByteArray h = f.read(512);
        const qint64 size = f.size();
        if (h.size() < 512)
            unreadable(path);
        const auto* u = reinterpret_cast<const unsigned char*>(h.constData());
        // Header numbers are little-endian. They are put together byte by byte, so the result
        // depends neither on the machine's byte order nor on alignment.
        auto le16 = [u](int at) { return quint32(u[at] | u[at + 1] << 8); };
        auto le32 = [u](int at) {
            return quint32(u[at]) | quint32(u[at + 1]) << 8 | quint32(u[at + 2]) << 16 | quint32(u[at + 3]) << 24;
        };
        // The sector size is stored as a power of two: 9 means 512 bytes, 12 means 4096.
        const quint32 sectorShift = le16(30);
        if (le16(28) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || le16(32) != 6)
            unreadable(path);
        // Sectors behind the 512-byte header, a partial last one counted as whole. A file of
        // 10,000 bytes with 512-byte sectors has 9,488 bytes left, which makes 19. The header may
        // not claim more allocation sectors than that, nor none, and the directory's 0-based start
        // has to lie among them.
        const qint64 sectors = (size - 512 + (qint64(1) << sectorShift) - 1) >> sectorShift;
        if (le32(44) == 0 || qint64(le32(44)) > sectors || qint64(le32(48)) >= sectors)
            unreadable(path);
    }

    // BIFF8's sheet size (BIFF5 has fewer rows).
    static constexpr unsigned int XlsMaxRows = 65536;
    static constexpr unsigned short XlsMaxColumns = 256;

    // A cell's text as freexl hands it over: read up to its end mark, but
    // never beyond the most a cell of that type can hold (UTF-8 text: four
    // bytes a character), so that a text freexl left without an end is not
    // read past.
    static QString text(const FreeXL_CellValue& v, qsizetype most)
    {
        if (!v.value.text_value)
            return {};
        const char* s = v.value.text_value;
        const qsizetype length = qsizetype(strnlen(s, size_t(most)));
        // Only the two text types can hold letters outside ASCII. The date and time types consist
        // of digits and punctuation, for which Latin-1 decoding gives the same result.
        return v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT ? QString::fromUtf8(s, length)
                                                                              : QString::fromLatin1(s, length);
    }

    QString m_path;
    const void* m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 0;
};

// --- .xlsx through libzip, pugixml and a streaming read of the sheets ---------

// One member of the package, read in chunks; what it unpacks to counts
// against the workbook's budget, whatever the member's header claims.
class ZipMember {
public:
    // The name must exist in the archive, and both the archive and the budget must outlive this
    // object, which keeps a reference to the budget and a handle into the archive. If opening
    // fails the constructor throws, and the destructor never sees a null handle.
    ZipMember(zip_t* zip, const QByteArray& name, const QString& path, ReadBudget& budget)
        : m_path(path), m_budget(budget)
    {
        m_file = zip_fopen(zip, name.constData(), 0);
        if (!m_file)
            unreadable(path);
    }
    ~ZipMember() { zip_fclose(m_file); }
    // Copies would close the same member handle twice.
    ZipMember(const ZipMember&) = delete;
    ZipMember& operator=(const ZipMember&) = delete;
    // The next chunk; false at the member's end.
    bool read(QByteArray& chunk)
    {
        // The buffer is set to full size for each read and then cut to what arrived. The budget is
        // charged with the bytes really unpacked. A result of 0 marks the end, a negative one an
        // error in the member.
        chunk.resize(256 * 1024);
        const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            unreadable(m_path);
        m_budget.unpacked(n);
        chunk.resize(qsizetype(n));
        return n > 0;
    }

private:
    QString m_path;
    ReadBudget& m_budget;
    zip_file_t* m_file = nullptr;
};

// Owns the archive handle. It is opened read-only and released with zip_discard, so the file on
// disk is not written to. Members are either read whole, for the small parts, or streamed, for
// sheets and shared strings, and both ways charge the same budget.
class Zip {
public:
    Zip(const QString& path, ReadBudget& budget) : m_path(path), m_budget(budget)
    {
        int err = 0;
        // ZIP_CHECKCONS makes libzip compare the archive's directory with its entries and refuse
        // the file if they disagree.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!m_zip)
            unreadable(path);
    }
    ~Zip() { zip_discard(m_zip); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    bool has(const QString& member) const
    {
        return zip_name_locate(m_zip, member.toUtf8().constData(), 0) >= 0;
    }
    // The member's bytes; false when missing (required: unreadable).
    bool read(const QString& member, QByteArray& out, bool required = true)
    {
        // When an optional member is missing, `out` keeps its old content, so the caller has to
        // look at the result before using it.
        if (!has(member)) {
            if (required)
                unreadable(m_path);
            return false;
        }
        ZipMember m(m_zip, member.toUtf8(), m_path, m_budget);
        out.clear();
        QByteArray chunk;
        while (m.read(chunk))
            out += chunk;
        return true;
    }
    std::unique_ptr<ZipMember> stream(const QString& member)
    {
        // The caller owns the stream and must drop it before this archive is closed.
        if (!has(member))
            unreadable(m_path);
        return std::make_unique<ZipMember>(m_zip, member.toUtf8(), m_path, m_budget);
    }

private:
    QString m_path;
    ReadBudget& m_budget;
    zip_t* m_zip = nullptr;
};

void parsePart(pugi::xml_document& doc, const QByteArray& bytes, const QString& path)
{
    // load_buffer parses a private copy of the bytes, which lets the XlsxSource constructor reuse
    // one QByteArray for several parts.
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        unreadable(path);
}

// A cell text stores the characters XML cannot carry (control characters)
// as _xHHHH_, and a literal "_x" that looks like such an escape as _x005F_x.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    // The matches do not overlap and decoded text is not scanned again. In "_x005F_x000D_" the
    // first seven characters become "_", the rest is copied as it stands, and the result is the
    // literal "_x000D_".
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// "BC12" -> row 11, column 54 (0-based). false for a reference that is not
// one; the column or row may then lie beyond the format's last (see checkCell).
// The letters and digits are counted before they are added up, so that no
// length of either overflows.
bool cellRef(QStringView ref, qint64& row, qint64& column)
{
    qint64 c = 0, r = 0;
    qsizetype i = 0, letters = 0, digits = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z')) {
        // Letters are digits of base 26 that run from 1 to 26: for "BC", B gives 2, then 2 * 26 +
        // 3 = 55, which is column 54 once the count starts at 0.
        if (++letters <= 4)
            c = c * 26 + (ref[i].unicode() - 'A' + 1);
        ++i;
    }
    while (i < ref.size() && ref[i] >= QLatin1Char('0') && ref[i] <= QLatin1Char('9')) {
        if (++digits <= 8)
            r = r * 10 + (ref[i].unicode() - '0');
        ++i;
    }
    // Zero letters, zero digits and row number 0 all end here, as does any leftover character such
    // as "$" or a lower-case letter. The output arguments are then left as they were.
    if (c == 0 || r == 0 || i != ref.size())
        return false;
    // Beyond the limits whatever further letters or digits would add.
    row = digits > 8 ? qint64(MaxRows) + 1 : r;
    column = letters > 4 ? qint64(MaxColumns) + 1 : c;
    row -= 1;
    column -= 1;
    return true;
}

// A cell beyond the format's last row or column.
[[noreturn]] void beyondLimits(const QString& path, QStringView ref)
{
    // The reference comes from the file and may be of any length, so only its first 40 characters
    // go into the message.
    throw LimitError(QStringLiteral("A munkafüzet (%1) egyik cellahivatkozása (%2) túl van a munkalap utolsó során "
                                    "(1 048 576) vagy oszlopán (XFD).")
                         .arg(path, ref.left(40).toString())
                         .toStdString());
}

class XlsxSource : public SheetReader::Source {
public:
    XlsxSource(const QString& path, qint64 unpackBudget)
        : Source(path, unpackBudget), m_path(path), m_zip(path, budget)
    {
        // Shared strings use m_member and m_xml, the same pair that select() later uses for a
        // sheet, so they are read completely before any sheet is opened.
        readSharedStrings();
        QByteArray bytes;
        if (m_zip.read(QStringLiteral("xl/styles.xml"), bytes, false)) {
            pugi::xml_document doc;
            parsePart(doc, bytes, path);
            const pugi::xml_node styles = doc.child("styleSheet");
            // Formats defined in the file take precedence over the built-in meaning of their
            // number: an id found here is judged by its format code, any other id by
            // isBuiltinDateFormat.
            QHash<int, bool> custom;
            for (pugi::xml_node f : styles.child("numFmts").children("numFmt"))
                custom.insert(f.attribute("numFmtId").as_int(),
                              isDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value())));
            for (pugi::xml_node xf : styles.child("cellXfs").children("xf")) {
                // One entry is added for each xf in document order, because a cell's `s` attribute
                // is a position in that list.
                const int id = xf.attribute("numFmtId").as_int();
                m_dateStyle << (custom.contains(id) ? custom.value(id) : isBuiltinDateFormat(id));
            }
        }
        // The relationships are needed before the workbook part: a sheet there names only a
        // relationship id, which this map turns into the path of the sheet's member.
        QHash<QString, QString> rels;
        m_zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes);
        {
            pugi::xml_document doc;
            parsePart(doc, bytes, path);
            for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
                rels.insert(QString::fromUtf8(r.attribute("Id").value()),
                            workbookPartPath(QString::fromUtf8(r.attribute("Target").value())));
        }
        m_zip.read(QStringLiteral("xl/workbook.xml"), bytes);
        pugi::xml_document wb;
        parsePart(wb, bytes, path);
        const pugi::xml_node workbook = wb.child("workbook");
        const pugi::xml_attribute d1904 = workbook.child("workbookPr").attribute("date1904");
        m_1904 = d1904 && (QByteArray(d1904.value()) == "1" || QByteArray(d1904.value()) == "true");
        for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
            // A sheet without a known target refuses the whole file. Skipping it would be silent,
            // and names and m_targets have to stay the same length, as one index serves both.
            const QString target = rels.value(QString::fromUtf8(s.attribute("r:id").value()));
            if (target.isEmpty())
                unreadable(path);
            names << QString::fromUtf8(s.attribute("name").value());
            m_targets << target;
        }
        active = workbook.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
        // A missing or unreadable activeTab reads as 0; one that points outside the list also
        // falls back to the first sheet.
        if (active < 0 || active >= names.size())
            active = 0;
    }

    void select(int index) override
    {
        // The parser is cleared along with the old member, since it may still hold the unread rest
        // of another sheet. With m_lastRow at -1, a first row that carries no number becomes row
        // 1.
        m_member.reset();
        m_member = m_zip.stream(m_targets.value(index));
        m_xml.clear();
        m_lastRow = -1;
    }

    bool nextRow(int& row, QVector<Cell>& cells) override
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::EndDocument)
                return false;
            if (t == QXmlStreamReader::StartElement && m_xml.name() == QLatin1String("row")) {
                const QStringView r = m_xml.attributes().value(QLatin1String("r"));
                bool ok = true;
                // A row may leave out its number and then follows the one before. m_lastRow is
                // 0-based and `number` 1-based, hence the 2: after sheet row 5, stored as 4, comes
                // 6.
                const qint64 number = r.isEmpty() ? m_lastRow + 2 : r.toLongLong(&ok);
                if (!ok || number < 1)
                    unreadable(m_path);
                if (number > MaxRows)
                    beyondLimits(m_path, r.isEmpty() ? QStringView(u"sor") : r);
                row = int(number - 1);
                // Remembered for blank rows too, although they are not handed out, so that an
                // unnumbered row after them gets the right place.
                m_lastRow = row;
                readRow(row, cells);
                if (!cells.isEmpty())
                    return true;
            }
        }
    }

private:
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t != QXmlStreamReader::Invalid)
                return t;
            // Premature end is the parser's request for more data, including at the very start
            // when it has none, and addData lets it go on from there. Any other error is broken
            // XML. A member that ends while the parser still wants data is a truncated part.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !m_member->read(m_chunk))
                unreadable(m_path);
            m_xml.addData(m_chunk);
        }
    }

    void readRow(int row, QVector<Cell>& cells)
    {
        cells.clear();
        int column = -1;
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("row"))
                return;
            if (t == QXmlStreamReader::EndDocument)
                unreadable(m_path);
            if (t != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = m_xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            // A cell without a reference stands right of the previous one in the same row. cellRef
            // overwrites both values when a reference is given.
            qint64 r = row, c = column + 1;
            if (!ref.isEmpty() && !cellRef(ref, r, c))
                unreadable(m_path);
            // Limits are tested before the row is compared, so a reference far outside the sheet
            // gets the more exact message. The values are 0-based, so the limit itself is already
            // too far.
            if (r >= MaxRows || c >= MaxColumns)
                beyondLimits(m_path, ref.isEmpty() ? QStringView(u"oszlop") : ref);
            if (r != row)
                unreadable(m_path);
            // Moves on for empty cells as well, otherwise the next cell without a reference would
            // slip to the left.
            column = int(c);
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing `s` attribute converts to 0, which is the first cell style.
            const int style = a.value(QLatin1String("s")).toInt();
            Cell cell = readCell(type, style);
            if (cell.isEmpty())
                continue;
            if (cells.size() <= column)
                cells.resize(column + 1);
            // If a column appears twice in a row, the later filled cell replaces the earlier one.
            cells[column] = std::move(cell);
        }
    }

    // Reads up to the cell's end: its cached value <v> or inline string <is>.
    Cell readCell(const QString& type, int style)
    {
        // The counters tell which element the text belongs to. The text may come in several
        // pieces, so it is appended. A formula's own text lies outside <v> and <t> and is dropped;
        // phonetic text inside <rPh> is dropped as well.
        QString v, inlineText;
        bool hasV = false;
        int inV = 0, inT = 0, inPhonetic = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::EndDocument)
                unreadable(m_path);
            if (t == QXmlStreamReader::StartElement) {
                const QStringView n = m_xml.name();
                if (n == QLatin1String("v")) {
                    ++inV;
                    hasV = true;
                } else if (n == QLatin1String("t")) {
                    ++inT;
                } else if (n == QLatin1String("rPh")) {
                    ++inPhonetic;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                const QStringView n = m_xml.name();
                if (n == QLatin1String("c"))
                    break;
                if (n == QLatin1String("v"))
                    --inV;
                else if (n == QLatin1String("t"))
                    --inT;
                else if (n == QLatin1String("rPh"))
                    --inPhonetic;
            } else if (t == QXmlStreamReader::Characters) {
                if (inV)
                    v += m_xml.text();
                else if (inT && !inPhonetic)
                    inlineText += m_xml.text();
            }
        }
        // Comes before the test for <v>, because an inline string has none and would otherwise be
        // taken for an empty cell.
        if (type == QLatin1String("inlineStr"))
            return {Cell::Text, decodeEscapes(inlineText)};
        // A formula whose value was never computed (other programs write
        // every formula so) has an empty <v>: an empty cell.
        if (!hasV || type == QLatin1String("e") || v.trimmed().isEmpty())
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            // The value is a position in the shared string table. An index outside it means the
            // parts of the package do not fit together, so the file is refused rather than shown
            // with a blank.
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                unreadable(m_path);
            return {Cell::Text, m_shared[i]};
        }
        if (type == QLatin1String("str"))
            return {Cell::Text, decodeEscapes(v)};
        if (type == QLatin1String("b"))
            return {Cell::Boolean, v.trimmed() != QLatin1String("0")};
        if (type == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
            // Midnight is returned as a plain date, in line with dateFromSerial. Text that parses
            // neither as a date with time nor as a date is kept as text.
            if (dt.isValid())
                return {Cell::Date, dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt)};
            const QDate d = QDate::fromString(v.trimmed(), Qt::ISODate);
            return d.isValid() ? Cell{Cell::Date, d} : Cell{Cell::Text, v};
        }
        // Reached by cells with no type and by any type not handled above; a value that is no
        // number refuses the file.
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        if (!ok)
            unreadable(m_path);
        // Dates are stored as plain numbers, and only the style tells them apart. A style index
        // outside the list, or a package without a styles part, leaves the cell a number.
        if (style >= 0 && style < m_dateStyle.size() && m_dateStyle[style]) {
            // A day number that names no date (Excel shows it as "#####" or
            // as 1900-01-00) stays a number.
            const QVariant date = dateFromSerial(d, m_1904);
            if (date.isValid())
                return {Cell::Date, date};
        }
        return {Cell::Number, d};
    }

    // The shared strings, streamed out of the package: each <si>'s text, rich
    // runs joined, phonetic runs left out. What they hold counts against the
    // budget as they are read.
    void readSharedStrings()
    {
        // A workbook may do without this part, for example when it has no text or only inline
        // strings; m_shared then stays empty.
        const QString member = QStringLiteral("xl/sharedStrings.xml");
        if (!m_zip.has(member))
            return;
        m_member = m_zip.stream(member);
        m_xml.clear();
        QString item;
        int inItem = 0, inT = 0, inPhonetic = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement) {
                const QStringView n = m_xml.name();
                if (n == QLatin1String("si")) {
                    if (inItem++ == 0)
                        item.clear();
                } else if (n == QLatin1String("t")) {
                    ++inT;
                } else if (n == QLatin1String("rPh")) {
                    ++inPhonetic;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                const QStringView n = m_xml.name();
                // Each finished <si> is added, an empty one too, because cells refer to the
                // strings by position.
                if (n == QLatin1String("si") && inItem > 0 && --inItem == 0) {
                    // Charged before the string is stored. Where a QString takes 24 bytes, a text
                    // of 10 characters counts as 24 + 20 = 44. The length is taken before
                    // decoding, which can only shorten the text.
                    budget.hold(qint64(sizeof(QString)) + item.size() * qint64(sizeof(QChar)));
                    m_shared << decodeEscapes(item);
                } else if (n == QLatin1String("t") && inT > 0) {
                    --inT;
                } else if (n == QLatin1String("rPh") && inPhonetic > 0) {
                    --inPhonetic;
                }
            } else if (t == QXmlStreamReader::Characters && inItem && inT && !inPhonetic) {
                item += m_xml.text();
                // Checked while the text is still growing, so a single endless string is stopped
                // before its end is reached.
                if (item.size() > MaxCellText * 2)
                    unreadable(m_path);
            }
        }
        m_member.reset();
        m_xml.clear();
    }

    QString m_path;
    // Declared before m_member, so it is destroyed after it and the archive is still open when the
    // member is closed. The budget it refers to lives in the base class and outlasts both.
    Zip m_zip;
    QStringList m_shared;
    QVector<bool> m_dateStyle;   // by cell style index
    bool m_1904 = false;
    // Member paths of the sheets, parallel to `names`.
    QStringList m_targets;
    std::unique_ptr<ZipMember> m_member;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    // 0-based row of the last <row> element seen on the selected sheet, -1 before the first.
    int m_lastRow = -1;
};

std::unique_ptr<SheetReader::Source> openSource(const QString& path, qint64 unpackBudget)
{
    switch (Workbook::detect(path)) {
    case Workbook::Format::Xls:
        return std::make_unique<XlsSource>(path, unpackBudget);
    case Workbook::Format::Xlsx:
        return std::make_unique<XlsxSource>(path, unpackBudget);
    case Workbook::Format::Unknown:
        break;
    }
    unreadable(path);
}

} // namespace

ScopedUnpackLimit::ScopedUnpackLimit(qint64 bytes) : m_previous(unpackCap)
{
    // Taking the smaller value means that an inner scope can tighten the limit of an outer one but
    // not loosen it.
    unpackCap = std::min(unpackCap, bytes);
}

ScopedUnpackLimit::~ScopedUnpackLimit()
{
    // Puts back the value found at construction, so scopes have to end in the reverse order of
    // their beginning, as local variables do.
    unpackCap = m_previous;
}

namespace {

// Runs one step of a read; whatever else fails inside it (memory, a library's
// own exception) ends as the reader's Error, so that a caller needs to catch
// nothing but Error.
template <typename F>
auto guarded(const QString& path, F&& step) -> decltype(step())
{
    try {
        // The order of the handlers matters: an Error keeps its own message, and bad_alloc has to
        // be caught before std::exception, its base class.
        return step();
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw LimitError(QStringLiteral("A munkafüzet (%1) beolvasásához nincs elég memória.").arg(path).toStdString());
    } catch (const std::exception&) {
        unreadable(path);
    }
}

} // namespace

Workbook Workbook::open(const QString& path, qint64 unpackBudget)
{
    return guarded(path, [&] {
        Workbook book;
        const std::unique_ptr<SheetReader::Source> source = openSource(path, unpackBudget);
        if (source->names.isEmpty())
            unreadable(path);
        for (int i = 0; i < source->names.size(); ++i) {
            Sheet sheet;
            sheet.name = source->names[i];
            source->select(i);
            int row = 0;
            QVector<Cell> cells;
            while (source->nextRow(row, cells)) {
                // The cells held count against the budget before they are
                // made: a reference far down or far right would otherwise
                // take memory no file of that size could fill.
                qint64 grows = 0;
                // Only the growth is charged. If the sheet has 3 rows and the next one is row 9,
                // seven row vectors are added; columnCount(9) is still 0, so every cell of the new
                // row counts as well. For a row that appears a second time only the extra columns
                // count.
                if (row >= sheet.rowCount())
                    grows += (qint64(row) + 1 - sheet.rowCount()) * qint64(sizeof(QVector<Cell>));
                grows += std::max<qint64>(0, cells.size() - sheet.columnCount(row)) * qint64(sizeof(Cell));
                source->budget.hold(grows);
                // Empty cells are passed over, so a repeated row adds to the earlier one without
                // blanking its values.
                for (int c = 0; c < cells.size(); ++c)
                    if (!cells[c].isEmpty())
                        sheet.set(row, c, std::move(cells[c]));
            }
            book.m_sheets.push_back(std::move(sheet));
        }
        book.m_active = source->active;
        return book;
    });
}

const Sheet& Workbook::sheet(const QString& name) const
{
    // The name is compared exactly, including case, and the first match is returned.
    for (const Sheet& s : m_sheets)
        if (s.name == name)
            return s;
    throw Error(QStringLiteral("A munkafüzetnek nincs „%1” nevű munkalapja").arg(name).toStdString());
}

SheetReader::SheetReader(const QString& path, const QString& sheetName, qint64 unpackBudget)
{
    guarded(path, [&] {
        d = openSource(path, unpackBudget);
        if (d->names.isEmpty())
            unreadable(path);
        int index = d->active;
        // An empty name stands for the sheet the workbook marks active.
        if (!sheetName.isEmpty()) {
            index = int(d->names.indexOf(sheetName));
            if (index < 0)
                throw Error(
                    QStringLiteral("A munkafüzetnek nincs „%1” nevű munkalapja").arg(sheetName).toStdString());
        }
        // sheetName() looks the name up through this field, so it has to follow the choice.
        d->active = index;
        d->select(index);
        m_path = path;
    });
}

// Defined here because destroying the owned Source needs its full type, which is known only in
// this file.
SheetReader::~SheetReader() = default;

QString SheetReader::sheetName() const
{
    return d->names.value(d->active);
}

bool SheetReader::nextRow(int& row, QVector<Cell>& cells)
{
    return guarded(m_path, [&] { return d->nextRow(row, cells); });
}

// --- writer -------------------------------------------------------------------

struct WorkbookWriter::Impl {
    QString path;
    // Null once save() has run; write, addSheet and save test it to refuse further use.
    lxw_workbook* book = nullptr;
    struct SheetState {
        lxw_worksheet* sheet = nullptr;
        std::map<int, double> widths;  // set by the caller
        std::map<int, int> longest;    // characters of the longest value
    };
    std::vector<SheetState> sheets;    // the last is the one written to
    // The same sheet as sheets.back().sheet; addSheet sets both, so cells and measured widths go
    // to the same place.
    lxw_worksheet* sheet = nullptr;
    // One libxlsxwriter format for each distinct look, shared by all sheets. The workbook owns the
    // formats and frees them.
    std::map<std::tuple<double, int, int, bool, bool>, lxw_format*> formats;
    void addSheet(const QString& name)
    {
        lxw_worksheet* s = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!s)
            throw Error("A munkalap nem hozható létre: " + name.toStdString());
        sheets.push_back({s, {}, {}});
        sheet = s;
    }
    lxw_format* format(const CellFormat& f, bool date)
    {
        // The default look needs no format of its own, and libxlsxwriter
        // hashes a cell's format on every write.
        if (f.fontSize <= 0 && f.align == Align::General && f.valign == VAlign::Bottom && !f.bold && !date)
            return nullptr;
        // The key has to contain everything that is set on the format below. A property missing
        // from it would let two different looks share the format created first.
        const auto key = std::make_tuple(f.fontSize, int(f.align), int(f.valign), f.bold, date);
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format* fmt = workbook_add_format(book);
        if (f.fontSize > 0)
            format_set_font_size(fmt, f.fontSize);
        switch (f.align) {
        case Align::General: break;
        case Align::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
        case Align::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
        case Align::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
        }
        switch (f.valign) {
        case VAlign::Bottom: break;
        case VAlign::Center: format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP); break;
        }
        if (f.bold)
            format_set_bold(fmt);
        if (date)
            format_set_num_format(fmt, "yyyy.mm.dd.");
        formats.emplace(key, fmt);
        return fmt;
    }
    void check(lxw_error e) const
    {
        if (e != LXW_NO_ERROR)
            throw Error(lxw_strerror(e));
    }
    void measure(int column, int chars)
    {
        // operator[] starts a column at 0, so its first value sets the length and later ones can
        // only raise it.
        int& l = sheets.back().longest[column];
        l = std::max(l, chars);
    }
};

WorkbookWriter::WorkbookWriter(const QString& path, const QString& sheetName, bool constantMemory)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    // Nothing is written to path before workbook_close; in constant-memory
    // mode the finished rows wait in temporary files instead of memory.
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter keeps only the current row open, so cells have to be
    // written in ascending row order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!d->book)
        throw Error("A munkafüzet nem hozható létre");
    // The destructor does not run when this constructor throws, and Impl does not free the
    // workbook itself, so it is freed here.
    try {
        d->addSheet(sheetName);
    } catch (...) {
        lxw_workbook_free(d->book);
        d->book = nullptr;
        throw;
    }
}

void WorkbookWriter::addSheet(const QString& name)
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    d->addSheet(name);
}

WorkbookWriter::~WorkbookWriter()
{
    // A writer destroyed without save() only releases its memory; no workbook is written.
    if (d->book)
        lxw_workbook_free(d->book);
}

void WorkbookWriter::write(int row, int column, const QVariant& value, const CellFormat& format)
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    // A null value writes no cell at all, not even its format, and does not affect the column's
    // width.
    if (!value.isValid() || value.isNull())
        return;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    switch (value.typeId()) {
    case QMetaType::Bool:
        d->check(worksheet_write_boolean(d->sheet, r, c, value.toBool(), d->format(format, false)));
        // The width of "FALSE", the longer of the two texts.
        d->measure(column, 5);
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid())
            return;
        // A day before 1900-01-01 or after 9999-12-31 has no day number in the
        // workbook's date system; Excel shows such a date only as text, so it
        // is written so.
        if (dt.date() < QDate(1900, 1, 1) || dt.date() > QDate(9999, 12, 31)) {
            d->check(worksheet_write_string(d->sheet, r, c,
                                            dt.date().toString(QStringLiteral("yyyy.MM.dd.")).toUtf8().constData(),
                                            d->format(format, false)));
            d->measure(column, 11);
            return;
        }
        lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                       dt.time().second() + dt.time().msec() / 1000.0};
        // The `true` selects a format with the date pattern. The time of day is stored in the
        // cell, but that pattern shows the day only, which is why 11 characters are measured.
        d->check(worksheet_write_datetime(d->sheet, r, c, &x, d->format(format, true)));
        d->measure(column, 11);
        return;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long: {
        d->check(worksheet_write_number(d->sheet, r, c, value.toDouble(), d->format(format, false)));
        d->measure(column, int(value.toString().size()));
        return;
    }
    default: {
        const QString text = value.toString();
        // Counted on the caller's text, before any escaping lengthens it; a text that is too long
        // is refused, not cut.
        if (text.size() > MaxCellText)
            throw Error("A szöveg hosszabb, mint amennyit egy cella tárolhat");
        // libxlsxwriter writes control characters as _xHHHH_; a literal text
        // of that shape gets its underscore escaped, so that it reads back as written.
        static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        // "_x0041_" is stored as "_x005F_x0041_", which decodeEscapes turns back into "_x0041_"
        // instead of "A". The replacement works on a copy, as the width below is measured on the
        // original text.
        const QString stored = text.contains(QLatin1String("_x"))
            ? QString(text).replace(literalEscape, QStringLiteral("_x005F_\\1"))
            : text;
        d->check(worksheet_write_string(d->sheet, r, c, stored.toUtf8().constData(), d->format(format, false)));
        int longestLine = 0;
        // A column needs room for the longest line, not the whole text: "ab\ncdef" measures 2 and
        // 4, so 4. The `<=` lets an empty text pass once with length 0.
        for (qsizetype start = 0; start <= text.size();) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = text.size();
            longestLine = std::max(longestLine, int(end - start));
            start = end + 1;
        }
        d->measure(column, longestLine);
        return;
    }
    }
}

void WorkbookWriter::setColumnWidth(int column, double width)
{
    // Applies to the sheet added last and only takes effect in save(), where it overrides the
    // measured width.
    d->sheets.back().widths[column] = width;
}

void WorkbookWriter::save()
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    // Widths are set at this late point because the longest text of a column is known only after
    // the last write.
    for (const Impl::SheetState& s : d->sheets) {
        for (const auto& [column, width] : s.widths)
            worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
        // Two characters of margin are added, so a longest value of 10 gives a width of 12; 255 is
        // the widest column Excel allows.
        if (autoFit)
            for (const auto& [column, chars] : s.longest)
                if (!s.widths.count(column))
                    worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column),
                                         std::min(255.0, chars + 2.0), nullptr);
    }
    lxw_workbook* book = d->book;
    // Cleared before closing, because workbook_close frees the workbook even when it fails and the
    // destructor would free it a second time.
    d->book = nullptr;
    const lxw_error e = workbook_close(book);   // writes and frees
    if (e != LXW_NO_ERROR) {
        // A failed close may leave an incomplete file behind, which is removed before the error is
        // reported.
        QFile::remove(d->path);
        throw Error(lxw_strerror(e));
    }
}

} // namespace office
