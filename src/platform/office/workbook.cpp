#include "platform/office/workbook.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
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
        QString s = QString::number(d, 'f', std::min(decimals, 30));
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
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

int Sheet::columnCount(int row) const
{
    return row >= 0 && row < m_rows.size() ? int(m_rows[row].size()) : 0;
}

Cell Sheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

void Sheet::set(int row, int column, Cell cell)
{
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
    if (index < 0 || index >= m_sheets.size())
        throw Error("A munkafüzetnek nincs " + std::to_string(index + 1) + ". munkalapja");
    return m_sheets[index];
}

// --- format detection ---------------------------------------------------------

Workbook::Format Workbook::detect(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(8);
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == ole)
        return Format::Xls;
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return Format::Xlsx;
    return Format::Unknown;
}

namespace {

qint64 unpackLimit = MaxUnpackedBytes;

[[noreturn]] void unreadable(const QString& path)
{
    throw Error(QStringLiteral("A fájl nem olvasható munkafüzetként: %1").arg(path).toStdString());
}

// Spreadsheet serial day number to a date: day 0 is 1899-12-30 in the 1900
// system (so that day 61 is 1900-03-01, past the system's leap-day slip) and
// 1904-01-01 in the 1904 system.
QVariant serialToDateValue(double serial, bool system1904)
{
    const QDate base = system1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QDate d = base.addDays(qint64(std::floor(serial)));
    const double frac = serial - std::floor(serial);
    if (frac == 0)
        return d;
    return QDateTime(d, QTime(0, 0).addMSecs(int(std::llround(frac * 86400000.0))));
}

} // namespace

// One open workbook file: its sheet names, the active one, and the rows of
// the selected sheet one after another.
struct SheetReader::Source {
    virtual ~Source() = default;
    QStringList names;
    int active = 0;
    virtual void select(int index) = 0;
    virtual bool nextRow(int& row, QVector<Cell>& cells) = 0;
};

namespace {

// --- .xls through freexl ------------------------------------------------------

class XlsSource : public SheetReader::Source {
public:
    explicit XlsSource(const QString& path) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (freexl_open(name.constData(), &m_handle) != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            unreadable(path);
        }
        unsigned int sheets = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
            unreadable(path);
        for (unsigned short s = 0; s < sheets; ++s) {
            const char* sheetName = nullptr;
            if (freexl_get_worksheet_name(m_handle, s, &sheetName) == FREEXL_OK && sheetName)
                names << QString::fromUtf8(sheetName);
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
        if (freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK)
            unreadable(m_path);
        if (freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK)
            unreadable(m_path);
        m_next = 0;
    }
    bool nextRow(int& row, QVector<Cell>& cells) override
    {
        while (m_next < m_rows) {
            const unsigned int r = m_next++;
            cells.clear();
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    unreadable(m_path);
                Cell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell = {Cell::Number, double(v.value.int_value)};
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell = {Cell::Number, v.value.double_value};
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell = {Cell::Text, QString::fromUtf8(v.value.text_value)};
                    break;
                case FREEXL_CELL_DATE:
                    cell = {Cell::Date, QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate)};
                    break;
                case FREEXL_CELL_DATETIME:
                    cell = {Cell::Date, QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
                    break;
                case FREEXL_CELL_TIME:
                    cell = {Cell::Text, QString::fromLatin1(v.value.text_value)};
                    break;
                default:
                    continue;
                }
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
    QString m_path;
    const void* m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 0;
};

// --- .xlsx through libzip, pugixml and a streaming read of the sheets ---------

// One member of the package, read in chunks; more than MaxUnpackedBytes in
// all makes the file unreadable, whatever the member's header claims.
class ZipMember {
public:
    ZipMember(zip_t* zip, const QByteArray& name, const QString& path) : m_path(path)
    {
        m_file = zip_fopen(zip, name.constData(), 0);
        if (!m_file)
            unreadable(path);
    }
    ~ZipMember() { zip_fclose(m_file); }
    ZipMember(const ZipMember&) = delete;
    ZipMember& operator=(const ZipMember&) = delete;
    // The next chunk; false at the member's end.
    bool read(QByteArray& chunk)
    {
        chunk.resize(256 * 1024);
        const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            unreadable(m_path);
        m_total += n;
        if (m_total > unpackLimit)
            unreadable(m_path);
        chunk.resize(qsizetype(n));
        return n > 0;
    }

private:
    QString m_path;
    zip_file_t* m_file = nullptr;
    qint64 m_total = 0;
};

class Zip {
public:
    explicit Zip(const QString& path) : m_path(path)
    {
        int err = 0;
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
        if (!has(member)) {
            if (required)
                unreadable(m_path);
            return false;
        }
        ZipMember m(m_zip, member.toUtf8(), m_path);
        out.clear();
        QByteArray chunk;
        while (m.read(chunk))
            out += chunk;
        return true;
    }
    std::unique_ptr<ZipMember> stream(const QString& member)
    {
        if (!has(member))
            unreadable(m_path);
        return std::make_unique<ZipMember>(m_zip, member.toUtf8(), m_path);
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

void parse(pugi::xml_document& doc, const QByteArray& bytes, const QString& path)
{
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
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text of a shared string: every <t> below the node (rich runs included,
// phonetic runs left out).
QString stringItem(const pugi::xml_node& si)
{
    if (pugi::xml_node t = si.child("t"))
        return decodeEscapes(QString::fromUtf8(t.text().get()));
    QString s;
    for (pugi::xml_node r : si.children("r"))
        s += QString::fromUtf8(r.child("t").text().get());
    return decodeEscapes(s);
}

bool isDateFormatCode(const QString& code)
{
    QString c = code;
    c.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    return c.contains(QRegularExpression(QStringLiteral("[dDyY]|[mM].*[dDyY]|[dDyY].*[mM]")));
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// "BC12" -> row 11, column 54 (0-based).
bool cellRef(QStringView ref, int& row, int& column)
{
    int c = 0, r = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z'))
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    while (i < ref.size() && ref[i] >= QLatin1Char('0') && ref[i] <= QLatin1Char('9'))
        r = r * 10 + (ref[i++].unicode() - '0');
    if (c == 0 || r == 0 || i != ref.size())
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

class XlsxSource : public SheetReader::Source {
public:
    explicit XlsxSource(const QString& path) : m_path(path), m_zip(path)
    {
        QByteArray bytes;
        if (m_zip.read(QStringLiteral("xl/sharedStrings.xml"), bytes, false)) {
            pugi::xml_document doc;
            parse(doc, bytes, path);
            for (pugi::xml_node si : doc.child("sst").children("si"))
                m_shared << stringItem(si);
        }
        if (m_zip.read(QStringLiteral("xl/styles.xml"), bytes, false)) {
            pugi::xml_document doc;
            parse(doc, bytes, path);
            const pugi::xml_node styles = doc.child("styleSheet");
            QHash<int, bool> custom;
            for (pugi::xml_node f : styles.child("numFmts").children("numFmt"))
                custom.insert(f.attribute("numFmtId").as_int(),
                              isDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value())));
            for (pugi::xml_node xf : styles.child("cellXfs").children("xf")) {
                const int id = xf.attribute("numFmtId").as_int();
                m_dateStyle << (custom.contains(id) ? custom.value(id) : isBuiltinDateFormat(id));
            }
        }
        QHash<QString, QString> rels;
        m_zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes);
        {
            pugi::xml_document doc;
            parse(doc, bytes, path);
            for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
                rels.insert(QString::fromUtf8(r.attribute("Id").value()),
                            resolveTarget(QString::fromUtf8(r.attribute("Target").value())));
        }
        m_zip.read(QStringLiteral("xl/workbook.xml"), bytes);
        pugi::xml_document wb;
        parse(wb, bytes, path);
        const pugi::xml_node workbook = wb.child("workbook");
        const pugi::xml_attribute d1904 = workbook.child("workbookPr").attribute("date1904");
        m_1904 = d1904 && (QByteArray(d1904.value()) == "1" || QByteArray(d1904.value()) == "true");
        for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
            const QString target = rels.value(QString::fromUtf8(s.attribute("r:id").value()));
            if (target.isEmpty())
                unreadable(path);
            names << QString::fromUtf8(s.attribute("name").value());
            m_targets << target;
        }
        active = workbook.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
        if (active < 0 || active >= names.size())
            active = 0;
    }

    void select(int index) override
    {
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
                row = r.isEmpty() ? m_lastRow + 1 : r.toInt(&ok) - 1;
                if (!ok || row < 0)
                    unreadable(m_path);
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
            int r = row;
            if (ref.isEmpty())
                ++column;
            else if (!cellRef(ref, r, column) || r != row)
                unreadable(m_path);
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            Cell cell = readCell(type, style);
            if (cell.isEmpty())
                continue;
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = std::move(cell);
        }
    }

    // Reads up to the cell's end: its cached value <v> or inline string <is>.
    Cell readCell(const QString& type, int style)
    {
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
        if (type == QLatin1String("inlineStr"))
            return {Cell::Text, decodeEscapes(inlineText)};
        if (!hasV || type == QLatin1String("e"))
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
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
            if (dt.isValid())
                return {Cell::Date, dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt)};
            const QDate d = QDate::fromString(v.trimmed(), Qt::ISODate);
            return d.isValid() ? Cell{Cell::Date, d} : Cell{Cell::Text, v};
        }
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        if (!ok)
            unreadable(m_path);
        if (style >= 0 && style < m_dateStyle.size() && m_dateStyle[style])
            return {Cell::Date, serialToDateValue(d, m_1904)};
        return {Cell::Number, d};
    }

    QString m_path;
    Zip m_zip;
    QStringList m_shared;
    QVector<bool> m_dateStyle;   // by cell style index
    bool m_1904 = false;
    QStringList m_targets;
    std::unique_ptr<ZipMember> m_member;
    QXmlStreamReader m_xml;
    QByteArray m_chunk;
    int m_lastRow = -1;
};

std::unique_ptr<SheetReader::Source> openSource(const QString& path)
{
    switch (Workbook::detect(path)) {
    case Workbook::Format::Xls:
        return std::make_unique<XlsSource>(path);
    case Workbook::Format::Xlsx:
        return std::make_unique<XlsxSource>(path);
    case Workbook::Format::Unknown:
        break;
    }
    unreadable(path);
}

} // namespace

ScopedUnpackLimit::ScopedUnpackLimit(qint64 bytes) : m_previous(unpackLimit)
{
    unpackLimit = bytes;
}

ScopedUnpackLimit::~ScopedUnpackLimit()
{
    unpackLimit = m_previous;
}

Workbook Workbook::open(const QString& path)
{
    Workbook book;
    const std::unique_ptr<SheetReader::Source> source = openSource(path);
    if (source->names.isEmpty())
        unreadable(path);
    for (int i = 0; i < source->names.size(); ++i) {
        Sheet sheet;
        sheet.name = source->names[i];
        source->select(i);
        int row = 0;
        QVector<Cell> cells;
        while (source->nextRow(row, cells))
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    sheet.set(row, c, std::move(cells[c]));
        book.m_sheets.push_back(std::move(sheet));
    }
    book.m_active = source->active;
    return book;
}

const Sheet& Workbook::sheet(const QString& name) const
{
    for (const Sheet& s : m_sheets)
        if (s.name == name)
            return s;
    throw Error(QStringLiteral("A munkafüzetnek nincs „%1” nevű munkalapja").arg(name).toStdString());
}

SheetReader::SheetReader(const QString& path, const QString& sheetName) : d(openSource(path))
{
    if (d->names.isEmpty())
        unreadable(path);
    int index = d->active;
    if (!sheetName.isEmpty()) {
        index = int(d->names.indexOf(sheetName));
        if (index < 0)
            throw Error(QStringLiteral("A munkafüzetnek nincs „%1” nevű munkalapja").arg(sheetName).toStdString());
    }
    d->active = index;
    d->select(index);
}

SheetReader::~SheetReader() = default;

QString SheetReader::sheetName() const
{
    return d->names.value(d->active);
}

bool SheetReader::nextRow(int& row, QVector<Cell>& cells)
{
    return d->nextRow(row, cells);
}

// --- writer -------------------------------------------------------------------

struct WorkbookWriter::Impl {
    QString path;
    lxw_workbook* book = nullptr;
    struct SheetState {
        lxw_worksheet* sheet = nullptr;
        std::map<int, double> widths;  // set by the caller
        std::map<int, int> longest;    // characters of the longest value
    };
    std::vector<SheetState> sheets;    // the last is the one written to
    lxw_worksheet* sheet = nullptr;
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
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!d->book)
        throw Error("A munkafüzet nem hozható létre");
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
    if (d->book)
        lxw_workbook_free(d->book);
}

void WorkbookWriter::write(int row, int column, const QVariant& value, const CellFormat& format)
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    if (!value.isValid() || value.isNull())
        return;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    switch (value.typeId()) {
    case QMetaType::Bool:
        d->check(worksheet_write_boolean(d->sheet, r, c, value.toBool(), d->format(format, false)));
        d->measure(column, 5);
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                       dt.time().second() + dt.time().msec() / 1000.0};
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
        if (text.size() > MaxCellText)
            throw Error("A szöveg hosszabb, mint amennyit egy cella tárolhat");
        // libxlsxwriter writes control characters as _xHHHH_; a literal text
        // of that shape gets its underscore escaped, so that it reads back as written.
        static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
        const QString stored = text.contains(QLatin1String("_x"))
            ? QString(text).replace(literalEscape, QStringLiteral("_x005F_\\1"))
            : text;
        d->check(worksheet_write_string(d->sheet, r, c, stored.toUtf8().constData(), d->format(format, false)));
        int longestLine = 0;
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
    d->sheets.back().widths[column] = width;
}

void WorkbookWriter::save()
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    for (const Impl::SheetState& s : d->sheets) {
        for (const auto& [column, width] : s.widths)
            worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
        if (autoFit)
            for (const auto& [column, chars] : s.longest)
                if (!s.widths.count(column))
                    worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column),
                                         std::min(255.0, chars + 2.0), nullptr);
    }
    lxw_workbook* book = d->book;
    d->book = nullptr;
    const lxw_error e = workbook_close(book);   // writes and frees
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->path);
        throw Error(lxw_strerror(e));
    }
}

} // namespace office
