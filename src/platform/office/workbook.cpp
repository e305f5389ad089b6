#include "platform/office/workbook.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <freexl.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <map>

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
        const double d = value.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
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

[[noreturn]] void unreadable(const QString& path)
{
    throw Error(QStringLiteral("A fájl nem olvasható munkafüzetként: %1").arg(path).toStdString());
}

// Spreadsheet serial day number (1900 system) to a date.
QDate serialToDate(double serial)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
}

QVariant serialToDateValue(double serial)
{
    const QDate d = serialToDate(serial);
    const double frac = serial - std::floor(serial);
    if (frac == 0)
        return d;
    return QDateTime(d, QTime(0, 0).addMSecs(int(std::llround(frac * 86400000.0))));
}

// --- .xls through freexl ------------------------------------------------------

void readXls(const QString& path, Workbook& book)
{
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        unreadable(path);
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        unreadable(path);
    for (unsigned short s = 0; s < sheets; ++s) {
        Sheet sheet;
        const char* sheetName = nullptr;
        if (freexl_get_worksheet_name(handle, s, &sheetName) == FREEXL_OK && sheetName)
            sheet.name = QString::fromUtf8(sheetName);
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK)
            unreadable(path);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            unreadable(path);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    unreadable(path);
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
                sheet.set(int(r), int(c), std::move(cell));
            }
        }
        book.sheets().push_back(std::move(sheet));
    }
}

// --- .xlsx through libzip and pugixml -----------------------------------------

class Zip {
public:
    Zip(const QString& path) : m_path(path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!m_zip)
            unreadable(path);
    }
    ~Zip() { zip_discard(m_zip); }
    // The member's bytes; empty and false when missing (required: unreadable).
    bool read(const QString& member, QByteArray& out, bool required = true)
    {
        zip_stat_t st;
        const QByteArray name = member.toUtf8();
        if (zip_stat(m_zip, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            if (required)
                unreadable(m_path);
            return false;
        }
        zip_file_t* f = zip_fopen(m_zip, name.constData(), 0);
        if (!f)
            unreadable(m_path);
        out.resize(qsizetype(st.size));
        const zip_int64_t n = zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        if (n < 0 || zip_uint64_t(n) != st.size)
            unreadable(m_path);
        return true;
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

// The text of a shared or inline string: every <t> below the node (rich runs included).
QString stringItem(const pugi::xml_node& si)
{
    if (pugi::xml_node t = si.child("t"))
        return QString::fromUtf8(t.text().get());
    QString s;
    for (pugi::xml_node r : si.children("r"))
        s += QString::fromUtf8(r.child("t").text().get());
    return s;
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
bool cellRef(const char* ref, int& row, int& column)
{
    int c = 0, r = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z')
        c = c * 26 + (*p++ - 'A' + 1);
    while (*p >= '0' && *p <= '9')
        r = r * 10 + (*p++ - '0');
    if (c == 0 || r == 0 || *p)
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

void readXlsx(const QString& path, Workbook& book)
{
    Zip zip(path);
    QByteArray bytes;

    QStringList shared;
    if (zip.read(QStringLiteral("xl/sharedStrings.xml"), bytes, false)) {
        pugi::xml_document doc;
        parse(doc, bytes, path);
        for (pugi::xml_node si : doc.child("sst").children("si"))
            shared << stringItem(si);
    }

    QVector<bool> dateStyle;   // by cell style index
    if (zip.read(QStringLiteral("xl/styles.xml"), bytes, false)) {
        pugi::xml_document doc;
        parse(doc, bytes, path);
        const pugi::xml_node styles = doc.child("styleSheet");
        QHash<int, bool> custom;
        for (pugi::xml_node f : styles.child("numFmts").children("numFmt"))
            custom.insert(f.attribute("numFmtId").as_int(),
                          isDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value())));
        for (pugi::xml_node xf : styles.child("cellXfs").children("xf")) {
            const int id = xf.attribute("numFmtId").as_int();
            dateStyle << (custom.contains(id) ? custom.value(id) : isBuiltinDateFormat(id));
        }
    }

    QHash<QString, QString> rels;
    zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes);
    {
        pugi::xml_document doc;
        parse(doc, bytes, path);
        for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
            rels.insert(QString::fromUtf8(r.attribute("Id").value()),
                        resolveTarget(QString::fromUtf8(r.attribute("Target").value())));
    }

    zip.read(QStringLiteral("xl/workbook.xml"), bytes);
    pugi::xml_document wb;
    parse(wb, bytes, path);
    for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet")) {
        Sheet sheet;
        sheet.name = QString::fromUtf8(s.attribute("name").value());
        const QString target = rels.value(QString::fromUtf8(s.attribute("r:id").value()));
        if (target.isEmpty())
            unreadable(path);
        zip.read(target, bytes);
        pugi::xml_document doc;
        parse(doc, bytes, path);
        for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
            for (pugi::xml_node c : row.children("c")) {
                int r = 0, col = 0;
                if (!cellRef(c.attribute("r").value(), r, col))
                    unreadable(path);
                const std::string t = c.attribute("t").value();
                const pugi::xml_node v = c.child("v");
                Cell cell;
                if (t == "s") {
                    const int i = v.text().as_int(-1);
                    if (i < 0 || i >= shared.size())
                        unreadable(path);
                    cell = {Cell::Text, shared[i]};
                } else if (t == "inlineStr") {
                    cell = {Cell::Text, stringItem(c.child("is"))};
                } else if (t == "str") {
                    cell = {Cell::Text, QString::fromUtf8(v.text().get())};
                } else if (t == "b") {
                    cell = {Cell::Boolean, v.text().as_int() != 0};
                } else if (t == "e") {
                    cell = {Cell::Text, QString::fromUtf8(v.text().get())};
                } else if (t == "d") {
                    cell = {Cell::Date, QDateTime::fromString(QString::fromUtf8(v.text().get()), Qt::ISODate).date()};
                } else {
                    if (!v)
                        continue;
                    bool ok = false;
                    const double d = QString::fromUtf8(v.text().get()).toDouble(&ok);
                    if (!ok)
                        unreadable(path);
                    const int style = c.attribute("s").as_int();
                    if (style >= 0 && style < dateStyle.size() && dateStyle[style])
                        cell = {Cell::Date, serialToDateValue(d)};
                    else
                        cell = {Cell::Number, d};
                }
                sheet.set(r, col, std::move(cell));
            }
        }
        book.sheets().push_back(std::move(sheet));
    }
}

} // namespace

Workbook Workbook::open(const QString& path)
{
    Workbook book;
    switch (detect(path)) {
    case Format::Xls:
        readXls(path, book);
        break;
    case Format::Xlsx:
        readXlsx(path, book);
        break;
    case Format::Unknown:
        unreadable(path);
    }
    if (book.m_sheets.isEmpty())
        unreadable(path);
    return book;
}

// --- writer -------------------------------------------------------------------

struct WorkbookWriter::Impl {
    QString path;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::map<std::tuple<double, int, int, bool, bool>, lxw_format*> formats;
    std::map<int, double> widths;      // set by the caller
    std::map<int, int> longest;        // characters of the longest value
    lxw_format* format(const CellFormat& f, bool date)
    {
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
        int& l = longest[column];
        l = std::max(l, chars);
    }
};

WorkbookWriter::WorkbookWriter(const QString& path, const QString& sheetName) : d(std::make_unique<Impl>())
{
    d->path = path;
    // Nothing is written before workbook_close.
    d->book = workbook_new(QFile::encodeName(path).constData());
    if (!d->book)
        throw Error("A munkafüzet nem hozható létre");
    d->sheet = workbook_add_worksheet(d->book, sheetName.toUtf8().constData());
    if (!d->sheet) {
        lxw_workbook_free(d->book);
        d->book = nullptr;
        throw Error("A munkalap nem hozható létre");
    }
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
        d->check(worksheet_write_string(d->sheet, r, c, text.toUtf8().constData(), d->format(format, false)));
        int longestLine = 0;
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            longestLine = std::max(longestLine, int(line.size()));
        d->measure(column, longestLine);
        return;
    }
    }
}

void WorkbookWriter::setColumnWidth(int column, double width)
{
    d->widths[column] = width;
}

void WorkbookWriter::save()
{
    if (!d->book)
        throw Error("A munkafüzet már el van mentve");
    for (const auto& [column, width] : d->widths)
        worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    if (autoFit)
        for (const auto& [column, chars] : d->longest)
            if (!d->widths.count(column))
                worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column),
                                     std::min(255.0, chars + 2.0), nullptr);
    lxw_workbook* book = d->book;
    d->book = nullptr;
    const lxw_error e = workbook_close(book);   // writes and frees
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->path);
        throw Error(lxw_strerror(e));
    }
}

} // namespace office
