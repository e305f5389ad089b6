/*
 * Writes .xlsx workbooks as a forward stream and reads .xlsx or .xls sheets back row by row. Calls
 * on the writer go startSheet, startRow, then cells left to right, and save() at the end. Cell XML
 * collects in one string, which ZipWriter deflates into a temporary file that save() renames over
 * the target. On the reading side SheetStream picks a Source by file format. For .xlsx, ZipReader
 * feeds chunks to XmlScanner, whose events XlsxStream turns into cells that are views into one
 * per-row buffer. Errors are thrown as Error with a message in Hungarian.
 */
#include "platform/office/sheet_stream.h"
#include "platform/office/package_parts.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace office {

// Takes a 0-based column and builds the letters from the right in base 26 without a zero digit,
// hence the n - 1 in both places. For column 54, n is 55: 54 % 26 = 2 gives C, then n = 2 gives B,
// so the result is "BC". Column 26 gives "AA". A negative column gives an empty string.
std::string columnLetters(int column)
{
    std::string s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

namespace {

using namespace std::literals;

// Every failure of the writer, and through unreadable() the rejection of a damaged workbook,
// leaves by this throw, so callers need no return codes.
[[noreturn]] void fail(const QString& text) { throw Error(text.toStdString()); }

// --- writing: a zip package of deflated members --------------------------------

void put16(std::string& s, uint16_t v)
{
    s += char(v & 0xff);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}
void put64(std::string& s, uint64_t v)
{
    put32(s, uint32_t(v & 0xffffffffu));
    put32(s, uint32_t(v >> 32));
}

// In a 32-bit size or offset field this value says that the real number stands in the ZIP64 extra
// field. A size of exactly this value therefore already needs ZIP64, which is why the comparisons
// use >= and not >.
constexpr uint32_t Over32 = 0xffffffffu;

// Members written one after another, each deflated as it comes (level 1: the
// XML of a sheet is repetitive, and a higher level costs several times the
// time for a few per cent). A member's sizes are patched into its local
// header when it ends; its header keeps room for the ZIP64 sizes, filled
// only when the member outgrows 4 GB.
class ZipWriter {
public:
    // Does not take ownership of the file: the caller opens and closes it. The path serves only
    // for error messages.
    ZipWriter(FILE* file, QString path) : m_file(file), m_path(std::move(path))
    {
        const QDateTime now = QDateTime::currentDateTime();
        // DOS time packs hours, minutes and two-second steps into 16 bits. For 13:45:30 that is 13
        // << 11 | 45 << 5 | 15 = 28079. All members share the time at which the writer was made.
        m_dosTime = uint16_t((now.time().hour() << 11) | (now.time().minute() << 5) | (now.time().second() / 2));
        // The year is counted from 1980 in the upper bits, so an earlier clock is raised to 1980
        // to keep the number from going negative.
        m_dosDate = uint16_t(((std::max(1980, now.date().year()) - 1980) << 9) | (now.date().month() << 5) | now.date().day());
        m_out.resize(1 << 18);
    }
    ~ZipWriter()
    {
        // A member is still open here when an exception cut it short. Only zlib's own memory is
        // released; nothing more is written to the file.
        if (m_open)
            deflateEnd(&m_z);
    }

    // Writes the local header with zero CRC and sizes and starts a new deflate stream. Only one
    // member may be open at a time, since m_z, m_crc and the counters belong to the current one;
    // end() must come before the next begin().
    void begin(const std::string& name)
    {
        Entry e;
        e.name = name;
        // Kept for two uses: end() seeks back from it to patch the header, and finish() records it
        // in the central directory.
        e.offset = position();
        std::string h;
        put32(h, 0x04034b50);
        put16(h, 20);          // version needed; 45 once the ZIP64 sizes are used
        put16(h, 0x0800);      // names in UTF-8
        put16(h, 8);           // deflate
        put16(h, m_dosTime);
        put16(h, m_dosDate);
        put32(h, 0);           // crc, sizes: patched at the end
        put32(h, 0);
        put32(h, 0);
        put16(h, uint16_t(name.size()));
        // Length of the extra field: 2 bytes of id, 2 of length and 16 of data. end() overwrites
        // exactly these 20 bytes when the sizes need 64 bits, so the three numbers must stay in
        // step.
        put16(h, 20);
        h += name;
        // Room for the ZIP64 sizes: a padding field (the id readers skip)
        // that becomes the ZIP64 field when a size outgrows 32 bits.
        put16(h, 0xd935);
        put16(h, 16);
        h.append(16, '\0');
        raw(h.data(), h.size());
        m_entries.push_back(std::move(e));
        std::memset(&m_z, 0, sizeof m_z);
        // Negative window bits give a raw deflate stream without zlib's own header and checksum,
        // which is what a zip member holds.
        if (deflateInit2(&m_z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            fail(QStringLiteral("A munkafüzet tömörítése nem indítható."));
        // Set only after zlib is initialised, because the destructor calls deflateEnd() on the
        // strength of this flag.
        m_open = true;
        m_crc = crc32(0, nullptr, 0);
        m_in = 0;
        m_compressed = 0;
    }

    // May be called many times between begin() and end(). The CRC and m_in count the bytes before
    // compression, pump() counts those after it. The length has to fit zlib's 32-bit avail_in.
    void write(const char* p, size_t n)
    {
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(p), n);
        m_in += n;
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        m_z.avail_in = uInt(n);
        pump(Z_NO_FLUSH);
    }

    // Drains the compressor first, because the compressed size is known only after Z_FINISH, and
    // then goes back to fill in the header that begin() left blank.
    void end()
    {
        m_z.next_in = nullptr;
        m_z.avail_in = 0;
        pump(Z_FINISH);
        deflateEnd(&m_z);
        m_open = false;
        Entry& e = m_entries.back();
        e.crc = uint32_t(m_crc);
        e.uncompressed = m_in;
        e.compressed = m_compressed;
        // Either size alone is enough: both 32-bit fields then carry the marker and both real
        // sizes go into the extra field.
        e.zip64 = e.uncompressed >= Over32 || e.compressed >= Over32;
        // The end of the member's data. The patches below move the file position, and the next
        // member must start here again.
        const uint64_t here = position();
        std::string h;
        put32(h, e.crc);
        if (e.zip64) {
            put32(h, Over32);
            put32(h, Over32);
        } else {
            put32(h, uint32_t(e.compressed));
            put32(h, uint32_t(e.uncompressed));
        }
        // CRC and sizes lie 14 bytes into the local header, after the signature (4) and five
        // 16-bit fields (10). The string h holds just those 12 bytes.
        seek(e.offset + 14);
        raw(h.data(), h.size());
        if (e.zip64) {
            std::string v, x;
            put16(v, 45);
            // The version field follows the 4-byte signature; it is raised to 45, the version that
            // introduced ZIP64.
            seek(e.offset + 4);
            raw(v.data(), v.size());
            put16(x, 0x0001);
            put16(x, 16);
            // The order is fixed by the format: uncompressed first, the reverse of the 32-bit
            // fields in the header.
            put64(x, e.uncompressed);
            put64(x, e.compressed);
            // The fixed part of the local header is 30 bytes, then comes the name, then the extra
            // field reserved in begin().
            seek(e.offset + 30 + e.name.size());
            raw(x.data(), x.size());
        }
        seek(here);
    }

    // For small parts whose whole content is already in memory; the sheets go through begin(),
    // write() and end() instead.
    void member(const std::string& name, const std::string& data)
    {
        begin(name);
        write(data.data(), data.size());
        end();
    }

    // The central directory and its end records.
    void finish()
    {
        // Taken after the last member has ended, so it marks the start of the directory. The end
        // record needs it together with the directory's length.
        const uint64_t start = position();
        for (const Entry& e : m_entries) {
            std::string x;
            // An entry past 4 GB needs a 64-bit offset even when its own sizes are small, so this
            // is tested apart from e.zip64. A reader expects in the extra field only those values
            // whose 32-bit field holds the marker, in this order.
            const bool farOffset = e.offset >= Over32;
            if (e.zip64 || farOffset) {
                std::string fields;
                if (e.zip64) {
                    put64(fields, e.uncompressed);
                    put64(fields, e.compressed);
                }
                if (farOffset)
                    put64(fields, e.offset);
                put16(x, 0x0001);
                put16(x, uint16_t(fields.size()));
                x += fields;
            }
            const uint16_t version = x.empty() ? 20 : 45;
            std::string h;
            put32(h, 0x02014b50);
            put16(h, uint16_t(0x0300 | version));   // made on Unix
            put16(h, e.zip64 ? 45 : 20);            // as in the local header
            put16(h, 0x0800);
            put16(h, 8);
            put16(h, m_dosTime);
            put16(h, m_dosDate);
            put32(h, e.crc);
            put32(h, e.zip64 ? Over32 : uint32_t(e.compressed));
            put32(h, e.zip64 ? Over32 : uint32_t(e.uncompressed));
            put16(h, uint16_t(e.name.size()));
            put16(h, uint16_t(x.size()));
            put16(h, 0);   // comment
            put16(h, 0);   // disk
            put16(h, 0);   // internal attributes
            // The upper half holds the Unix mode: a regular file, readable by all and writable by
            // its owner. It takes effect because the version field above names Unix as the maker.
            put32(h, 0100644u << 16);
            put32(h, farOffset ? Over32 : uint32_t(e.offset));
            h += e.name;
            h += x;
            raw(h.data(), h.size());
        }
        const uint64_t size = position() - start;
        // The plain end record has 16 bits for the count and 32 for size and start; 0xffff and
        // Over32 are themselves the markers, so reaching them already requires the ZIP64 records.
        const bool zip64 = m_entries.size() >= 0xffff || start >= Over32 || size >= Over32;
        std::string t;
        if (zip64) {
            // The text t is written in one piece at the end, so the current position is where the
            // ZIP64 record will begin. The locator after it points back to this place.
            const uint64_t record = position();
            put32(t, 0x06064b50);
            // The record's length without its first 12 bytes, the signature and this field: 56 -
            // 12 = 44.
            put64(t, 44);
            put16(t, 0x0300 | 45);
            put16(t, 45);
            put32(t, 0);
            put32(t, 0);
            put64(t, m_entries.size());
            put64(t, m_entries.size());
            put64(t, size);
            put64(t, start);
            put32(t, 0x07064b50);
            put32(t, 0);
            put64(t, record);
            put32(t, 1);
        }
        put32(t, 0x06054b50);
        put16(t, 0);
        put16(t, 0);
        // Clamping yields the marker values by itself when a number is too large: 70000 members
        // would be stored as 0xffff, and a reader then takes the real count from the ZIP64 record.
        put16(t, uint16_t(std::min<size_t>(m_entries.size(), 0xffff)));
        put16(t, uint16_t(std::min<size_t>(m_entries.size(), 0xffff)));
        put32(t, uint32_t(std::min<uint64_t>(size, Over32)));
        put32(t, uint32_t(std::min<uint64_t>(start, Over32)));
        put16(t, 0);
        raw(t.data(), t.size());
    }

private:
    struct Entry {
        std::string name;
        uint64_t offset = 0, compressed = 0, uncompressed = 0;
        uint32_t crc = 0;
        bool zip64 = false;
    };

    // Runs deflate until it has taken all the input, or with Z_FINISH until the stream has ended,
    // writing each filled buffer to the file. Only Z_STREAM_ERROR is fatal; a call that can make
    // no progress merely produces nothing and lets the loop end.
    void pump(int flush)
    {
        for (;;) {
            m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_z.avail_out = uInt(m_out.size());
            const int r = deflate(&m_z, flush);
            if (r == Z_STREAM_ERROR)
                fail(QStringLiteral("A munkafüzet tömörítése nem sikerült."));
            const size_t n = m_out.size() - m_z.avail_out;
            raw(m_out.data(), n);
            m_compressed += n;
            // Without Z_FINISH, spare room in the output shows that zlib has nothing more to hand
            // over now. If the buffer came out exactly full there may be more, so the loop goes
            // round again even with no input left.
            if (flush == Z_FINISH ? r == Z_STREAM_END : (m_z.avail_in == 0 && m_z.avail_out != 0))
                return;
        }
    }
    void raw(const char* p, size_t n)
    {
        if (n && std::fwrite(p, 1, n, m_file) != n)
            fail(QStringLiteral("A(z) %1 fájl nem írható.").arg(m_path));
    }
    uint64_t position()
    {
        // The logical position, including bytes still in stdio's buffer, so offsets are right
        // without a flush.
        const off_t p = ftello(m_file);
        if (p < 0)
            fail(QStringLiteral("A(z) %1 fájl nem írható.").arg(m_path));
        return uint64_t(p);
    }
    void seek(uint64_t at)
    {
        if (fseeko(m_file, off_t(at), SEEK_SET) != 0)
            fail(QStringLiteral("A(z) %1 fájl nem írható.").arg(m_path));
    }

    FILE* m_file;
    QString m_path;
    std::vector<Entry> m_entries;
    z_stream m_z{};
    bool m_open = false;
    uLong m_crc = 0;
    uint64_t m_in = 0, m_compressed = 0;
    std::string m_out;
    uint16_t m_dosTime = 0, m_dosDate = 0;
};

// XML text with the markup characters escaped; control characters, which
// XML cannot carry, as _xHHHH_ (and a literal text of that shape with its
// underscore escaped), as the format stores them.
void appendEscaped(std::string& out, std::string_view s)
{
    auto hex4 = [](std::string_view t, size_t at) {
        if (at + 6 > t.size() || t[at + 1] != 'x' || t[at + 6] != '_')
            return false;
        for (size_t i = at + 2; i < at + 6; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(t[i])))
                return false;
        return true;
    };
    // Start of the stretch not yet copied. Ordinary characters only move i forward and are
    // appended in one piece when something must be replaced or the text ends.
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char* rep = nullptr;
        char ctl[8];
        if (c == '&')
            rep = "&amp;";
        else if (c == '<')
            rep = "&lt;";
        else if (c == '>')
            rep = "&gt;";
        else if (c < 0x20 && c != '\t' && c != '\n') {
            // Carriage return is handled here too: written raw, an XML parser would give it back
            // as a line feed. It becomes _x000D_, seven characters and the terminator, which just
            // fills ctl.
            std::snprintf(ctl, sizeof ctl, "_x%04X_", unsigned(c));
            rep = ctl;
        } else if (c == '_' && hex4(s, i)) {
            // Only the underscore is replaced. The literal text _x0041_ goes out as _x005F_x0041_,
            // and decodeEscapes() turns the first escape back into the underscore and leaves
            // x0041_ as plain text.
            rep = "_x005F_";
        } else {
            continue;
        }
        out.append(s.data() + run, i - run);
        out += rep;
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
}

// For attribute values in double quotes. The quotes are replaced in a second pass, so that the
// ampersand of &quot; is not escaped again.
std::string escaped(const QString& s)
{
    std::string out;
    appendEscaped(out, s.toStdString());
    std::string attr;
    for (char c : out)
        attr += c == '"' ? std::string("&quot;") : std::string(1, c);
    return attr;
}

// UTF-16 length of UTF-8 text: one unit a character, two beyond the BMP.
qint64 utf16Length(std::string_view s)
{
    qint64 n = 0;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xc0) != 0x80)
            ++n;
        if (c >= 0xf0)
            ++n;
    }
    return n;
}

const char* const MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

} // namespace

// State of the one sheet and one row that can be open at a time. The file pointer stays non-null
// until save() has closed it, and the other methods use that to tell whether the workbook can
// still be written.
struct StreamWorkbookWriter::Impl {
    QString path;
    std::string temporary;
    FILE* file = nullptr;
    std::unique_ptr<ZipWriter> zip;
    // Names in the order of creation. Position plus one is the number in the part name, the
    // sheetId and the relationship id, so entries must not be reordered or removed.
    QStringList sheets;
    bool inSheet = false, inRow = false;
    // Both start at -1, so the test that numbers must rise also turns away negative rows and
    // columns.
    int lastRow = -1, lastColumn = -1;
    // The row number as text, 1-based, made once a row and appended to each cell's reference.
    std::string rowDigits;
    std::vector<std::string> letters;   // by column, as used
    std::string xml;                     // waiting for the compressor

    // Hands the text to the compressor once 256 KiB have gathered, since many tiny deflate calls
    // would be slow. With always set, the remainder goes too; endSheet() needs this, because text
    // left over would land in the next member.
    void flush(bool always = false)
    {
        if (xml.size() >= (1u << 18) || (always && !xml.empty())) {
            zip->write(xml.data(), xml.size());
            xml.clear();
        }
    }
    // Checks the order, then writes the cell's opening tag. The caller must add the content and
    // the closing </c>. The type is a ready attribute with its leading space, or null for a
    // number.
    void cell(int column, const char* type, Style style)
    {
        if (!inRow)
            fail(QStringLiteral("Cella sor nélkül."));
        if (column <= lastColumn || column >= MaxSheetColumns)
            fail(QStringLiteral("A cellák balról jobbra, a munkalap oszlopain belül következnek."));
        lastColumn = column;
        if (size_t(column) >= letters.size())
            letters.resize(size_t(column) + 1);
        // The letters of a column are worked out at its first use and then reused for every later
        // row and sheet.
        std::string& l = letters[size_t(column)];
        if (l.empty())
            l = columnLetters(column);
        xml += "<c r=\"";
        xml += l;
        xml += rowDigits;
        xml += '"';
        // The style number is an index into cellXfs in the style sheet that save() writes: entry 1
        // is the small font, and without the attribute entry 0 applies.
        if (style == Small)
            xml += " s=\"1\"";
        if (type)
            xml += type;
        xml += '>';
    }
    // Closes whatever is open and ends the zip member. Does nothing when no sheet is open, so both
    // startSheet() and save() can call it unconditionally.
    void endSheet()
    {
        if (!inSheet)
            return;
        if (inRow)
            xml += "</row>";
        xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
               "footer=\"0.3\"/></worksheet>";
        flush(true);
        zip->end();
        inSheet = inRow = false;
    }
};

// Creates the temporary file beside the target, because a rename replaces a file in one step only
// within one file system. The file already at the path stays untouched until save().
StreamWorkbookWriter::StreamWorkbookWriter(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    std::string pattern = QFile::encodeName(path).toStdString() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        fail(QStringLiteral("A(z) %1 fájl nem hozható létre.").arg(path));
    d->temporary = pattern;
    // mkstemp makes the file for its owner alone; the workbook gets the
    // permissions any new file of the user gets.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old value is put back at once. With a mask
    // of 022 the file gets mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    d->file = fdopen(fd, "w+b");
    if (!d->file) {
        ::close(fd);
        // The destructor does not run when a constructor throws, so the descriptor and the
        // temporary file are cleared up here.
        std::remove(d->temporary.c_str());
        fail(QStringLiteral("A(z) %1 fájl nem hozható létre.").arg(path));
    }
    std::setvbuf(d->file, nullptr, _IOFBF, 1 << 20);
    d->zip = std::make_unique<ZipWriter>(d->file, path);
}

// A file still open here means that save() did not come to its end, so the unfinished temporary
// file is deleted. The ZipWriter goes first, as it holds the same file pointer.
StreamWorkbookWriter::~StreamWorkbookWriter()
{
    d->zip.reset();
    if (d->file) {
        std::fclose(d->file);
        std::remove(d->temporary.c_str());
    }
}

// Checks the name before touching anything, so a refused name leaves the current sheet open and
// usable. Widths are keyed by 0-based column. Starting a sheet closes the previous one for good.
void StreamWorkbookWriter::startSheet(const QString& name, const std::map<int, double>& widths)
{
    if (!d->file)
        fail(QStringLiteral("A munkafüzet már el van mentve."));
    // Characters that spreadsheet programs do not accept in a sheet name. The length limit of 31
    // is in UTF-16 units, as is QString::size(), and names that differ only in case count as the
    // same.
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    bool taken = false;
    for (const QString& s : d->sheets)
        taken = taken || s.compare(name, Qt::CaseInsensitive) == 0;
    if (name.isEmpty() || name.size() > 31 || name.contains(forbidden) || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')) || taken)
        fail(QStringLiteral("A munkalap nem hozható létre: %1").arg(name));
    // Must come before begin(): it empties the XML buffer and ends the previous member, of which
    // only one can be open.
    d->endSheet();
    d->sheets << name;
    d->zip->begin("xl/worksheets/sheet" + std::to_string(d->sheets.size()) + ".xml");
    d->inSheet = true;
    d->lastRow = -1;
    std::string& x = d->xml;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    x += MainNs;
    x += "\" xmlns:r=\"";
    x += RelNs;
    x += "\"><sheetViews><sheetView";
    // Just one sheet may be the selected one; it has to agree with activeTab="0" in the workbook
    // part that save() writes.
    if (d->sheets.size() == 1)
        x += " tabSelected=\"1\"";
    x += " workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!widths.empty()) {
        x += "<cols>";
        for (const auto& [column, width] : widths) {
            // Widths outside the sheet are left out without an error. The map is ordered by key,
            // so the columns come out from left to right.
            if (column < 0 || column >= MaxSheetColumns)
                continue;
            char w[32];
            std::snprintf(w, sizeof w, "%.2f", std::clamp(width, 0.0, 255.0));
            x += "<col min=\"" + std::to_string(column + 1) + "\" max=\"" + std::to_string(column + 1) + "\" width=\"" + w
                + "\" customWidth=\"1\"/>";
        }
        x += "</cols>";
    }
    // The element stays open while rows are added; endSheet() closes it.
    x += "<sheetData>";
}

// Takes a 0-based row that must lie below the previous one; rows may be skipped. There is no call
// to end a row: the next startRow() or endSheet() closes it.
void StreamWorkbookWriter::startRow(int row)
{
    if (!d->inSheet)
        fail(QStringLiteral("Sor munkalap nélkül."));
    if (row <= d->lastRow || row >= MaxSheetRows)
        fail(QStringLiteral("A sorok fentről lefelé, a munkalap sorain belül következnek."));
    if (d->inRow)
        d->xml += "</row>";
    // The size is checked once a row, not once a cell, so the buffer can pass its 256 KiB mark by
    // the length of one row.
    d->flush();
    d->lastRow = row;
    d->lastColumn = -1;
    d->inRow = true;
    d->rowDigits = std::to_string(row + 1);
    d->xml += "<row r=\"";
    d->xml += d->rowDigits;
    d->xml += "\">";
}

// Stores the text in the cell itself instead of a shared string table, so no table has to be kept
// in memory. The length is checked before cell() writes anything, so a text refused as too long
// leaves the row as it was.
void StreamWorkbookWriter::text(int column, std::string_view utf8, Style style)
{
    // UTF-8 takes at least one byte for each UTF-16 unit, so a text within the limit in bytes
    // needs no counting. Only a longer one pays for the pass through utf16Length().
    if (qint64(utf8.size()) > MaxCellText && utf16Length(utf8) > MaxCellText)
        fail(QStringLiteral("A szöveg hosszabb, mint amennyit egy cella tárolhat."));
    d->cell(column, " t=\"inlineStr\"", style);
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Without xml:space="preserve" spreadsheet programs may drop white space at either end of the
    // text.
    if (!utf8.empty() && (space(utf8.front()) || space(utf8.back())))
        d->xml += "<is><t xml:space=\"preserve\">";
    else
        d->xml += "<is><t>";
    appendEscaped(d->xml, utf8);
    d->xml += "</t></is></c>";
}

// The longest 64-bit value has 19 digits and a sign, 20 characters, so the buffer cannot be too
// small and the result of to_chars needs no check.
void StreamWorkbookWriter::number(int column, qint64 value)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    number(column, std::string_view(digits, size_t(r.ptr - digits)));
}

// The digits go into the XML as they are, without a check or escaping, so the caller must pass a
// well-formed number with a decimal point.
void StreamWorkbookWriter::number(int column, std::string_view digits)
{
    d->cell(column, nullptr, Normal);
    d->xml += "<v>";
    d->xml += digits;
    d->xml += "</v></c>";
}

void StreamWorkbookWriter::boolean(int column, bool value)
{
    d->cell(column, " t=\"b\"", Normal);
    d->xml += value ? "<v>1</v></c>" : "<v>0</v></c>";
}

// Ends the last sheet, writes the parts that describe the whole workbook, and puts the file in its
// place. These parts come last because they list every sheet. After success all further calls that
// write fail.
void StreamWorkbookWriter::save()
{
    if (!d->file)
        fail(QStringLiteral("A munkafüzet már el van mentve."));
    // A workbook needs at least one sheet, so an empty one gets a blank sheet under a default
    // name.
    if (d->sheets.isEmpty())
        startSheet(QStringLiteral("Munka1"));
    d->endSheet();
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    std::string types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                               "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                               "officedocument.spreadsheetml.sheet.main+xml\"/>"
                               "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                               "officedocument.spreadsheetml.styles+xml\"/>";
    std::string book = head + "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs
        + "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    std::string rels = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < d->sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"" + escaped(d->sheets[i]) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + RelNs + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    types += "</Types>";
    book += "</sheets></workbook>";
    // The styles take the first free id after the sheets: with three sheets, rId1 to rId3 are
    // theirs and this is rId4.
    rels += "<Relationship Id=\"rId" + std::to_string(d->sheets.size() + 1) + "\" Type=\"" + RelNs
        + "/styles\" Target=\"styles.xml\"/></Relationships>";
    // The order of the xf entries in cellXfs is a contract with cell(): entry 0 is the 11-point
    // font, entry 1 the 8-point font used for Small. A new style belongs at the end, with the
    // counts adjusted.
    const std::string styles = head + "<styleSheet xmlns=\"" + MainNs
        + "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
          "<font><sz val=\"8\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/>"
          "</fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
          "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
          "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    const std::string root = head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"" + RelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                    "</Relationships>";
    d->zip->member("[Content_Types].xml", types);
    d->zip->member("_rels/.rels", root);
    d->zip->member("xl/workbook.xml", book);
    d->zip->member("xl/_rels/workbook.xml.rels", rels);
    d->zip->member("xl/styles.xml", styles);
    d->zip->finish();
    d->zip.reset();
    // The data must reach the disk before the rename. Otherwise a power failure could leave the
    // new name on an incomplete file after the old one is gone.
    const bool written = std::fflush(d->file) == 0 && fsync(fileno(d->file)) == 0;
    const bool closed = std::fclose(d->file) == 0;
    // fclose() gives up the stream even when it reports an error, so the pointer is cleared in
    // either case and the destructor will not close it again.
    d->file = nullptr;
    // A failure at any of these steps removes the temporary file and leaves the old workbook in
    // place.
    if (!written || !closed || std::rename(d->temporary.c_str(), QFile::encodeName(d->path).constData()) != 0) {
        std::remove(d->temporary.c_str());
        fail(QStringLiteral("A(z) %1 fájl nem írható.").arg(d->path));
    }
}

// --- reading --------------------------------------------------------------------

struct SheetStream::Source {
    virtual ~Source() = default;
    virtual void select(const QString& sheetName) = 0;
    virtual bool nextRow(int& row, std::vector<StreamCell>& cells) = 0;
};

namespace {

[[noreturn]] void unreadable(const QString& path)
{
    fail(QStringLiteral("A fájl nem olvasható munkafüzetként: %1").arg(path));
}

// The most bytes one piece of markup (a tag, a text run) may take; a cell's
// text is far below it even with every character written as a reference.
constexpr size_t MaxToken = 4u << 20;
// The most text one row may hold.
constexpr size_t MaxRowText = size_t(256) << 20;
// A cell's text in UTF-8 at most: MaxCellText UTF-16 units of three bytes.
constexpr size_t MaxCellBytes = size_t(MaxCellText) * 3;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a narrower view of the same characters, so it lives only as long as the text it was
// given.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Writes one code point in one to four bytes. U+0151 falls into the second case: 0x151 >> 6 = 5
// gives C5 and the low six bits 0x11 give 91. Surrogates and values above 0x10FFFF must be
// excluded by the caller.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

// The _xHHHH_ escapes of a cell text decoded (a pair of escapes may make one
// character beyond the BMP; a lone surrogate becomes U+FFFD).
void decodeEscapes(std::string_view in, std::string& out)
{
    // True when a complete escape of seven characters starts at i, with its four hex digits, in
    // either case, left in unit. The length is checked first, so any i can be asked.
    auto escapeAt = [&](size_t i, uint32_t& unit) {
        if (i + 7 > in.size() || in[i] != '_' || in[i + 1] != 'x' || in[i + 6] != '_')
            return false;
        unit = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            const char c = in[k];
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return false;
            unit = unit * 16 + uint32_t(v);
        }
        return true;
    };
    size_t i = 0;
    for (;;) {
        const size_t at = in.find("_x", i);
        if (at == std::string_view::npos) {
            out.append(in.data() + i, in.size() - i);
            return;
        }
        uint32_t unit;
        if (!escapeAt(at, unit)) {
            // Not an escape: only the underscore is copied and the search goes on right behind it,
            // because a real escape may start within the next characters. The text _x_x0041_ thus
            // becomes _xA.
            out.append(in.data() + i, at + 1 - i);
            i = at + 1;
            continue;
        }
        out.append(in.data() + i, at - i);
        i = at + 7;
        uint32_t low;
        if (unit >= 0xd800 && unit < 0xdc00 && escapeAt(i, low) && low >= 0xdc00 && low < 0xe000) {
            // The two halves are joined by the UTF-16 rule. D83D and DE00 give 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600, one character of four bytes in UTF-8.
            appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
            i += 7;
        } else {
            appendUtf8(out, unit >= 0xd800 && unit < 0xe000 ? 0xfffd : unit);
        }
    }
}

// Holds the archive and at most one open member; opening another closes the first. An archive or
// member that cannot be read ends in an exception, so callers see only good data or the end.
class ZipReader {
public:
    explicit ZipReader(const QString& path) : m_path(path)
    {
        int err = 0;
        // ZIP_CHECKCONS makes libzip compare the directory with the local headers and refuse an
        // archive in which they disagree.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!m_zip)
            unreadable(path);
    }
    ~ZipReader()
    {
        // The open member belongs to the archive and must be closed before it. Discarding fits
        // here because nothing was changed.
        close();
        zip_discard(m_zip);
    }
    bool has(const std::string& member) const { return zip_name_locate(m_zip, member.c_str(), 0) >= 0; }
    void open(const std::string& member)
    {
        close();
        m_file = zip_fopen(m_zip, member.c_str(), 0);
        if (!m_file)
            unreadable(m_path);
    }
    // Appends the next chunk of the open member; false at its end.
    bool read(std::string& to, size_t chunk = 1 << 20)
    {
        const size_t at = to.size();
        // The string grows by a full chunk so that libzip can write straight into it, and is cut
        // back to the bytes that arrived. Growth may move the string's data, which ends the life
        // of any view into it.
        to.resize(at + chunk);
        const zip_int64_t n = zip_fread(m_file, to.data() + at, chunk);
        if (n < 0)
            unreadable(m_path);
        to.resize(at + size_t(n));
        return n > 0;
    }
    // The whole member, within the budget (which it uses up).
    std::string whole(const std::string& member, qint64& budget)
    {
        open(member);
        std::string data;
        // The size is checked after each piece of 64 KiB, so a member that unpacks to far more
        // than the budget is stopped early and not after it has filled the memory.
        while (read(data, 1 << 16))
            if (qint64(data.size()) > budget)
                overBudget();
        // The budget is shared by successive calls, so it limits the parts held in memory together
        // and not each one alone.
        budget -= qint64(data.size());
        close();
        return data;
    }
    [[noreturn]] void overBudget() const
    {
        fail(QStringLiteral("A(z) %1 munkafüzet a megengedettnél több adatot tartalmaz.").arg(m_path));
    }
    const QString& path() const { return m_path; }

private:
    void close()
    {
        if (m_file)
            zip_fclose(m_file);
        m_file = nullptr;
    }
    QString m_path;
    zip_t* m_zip = nullptr;
    zip_file_t* m_file = nullptr;
};

// A forward pass over the XML of one member: start tags (local name and raw
// attributes), end tags and, when asked, decoded text. What it returns stays
// valid until the next call.
class XmlScanner {
public:
    enum Event { Start, End, Text, Eof };

    explicit XmlScanner(ZipReader& zip) : m_zip(zip) {}

    // Returns the next event. Text that is not wanted is skipped without decoding, as are comments
    // and processing instructions. Wanted text may arrive in several events, for instance around a
    // CDATA section, so callers append it.
    Event next(bool wantText)
    {
        for (;;) {
            if (!available(1))
                return Eof;
            if (m_buf[m_pos] != '<') {
                // Positions returned by find() count from m_pos, not from the start of the buffer,
                // because reading on may shift the buffer. For the same reason the view of the
                // text is made only after the search.
                const size_t lt = find('<', 0);
                const size_t end = lt == npos ? m_buf.size() - m_pos : lt;
                if (wantText) {
                    m_text.clear();
                    decodeText(std::string_view(m_buf).substr(m_pos, end));
                    m_pos += end;
                    return Text;
                }
                m_pos += end;
                continue;
            }
            if (!available(2))
                bad();
            const char c = m_buf[m_pos + 1];
            if (c == '/') {
                const size_t gt = find('>', 2);
                if (gt == npos)
                    bad();
                // White space may stand before the closing '>' of an end tag, hence the trimming.
                m_name = localName(trimmed(std::string_view(m_buf).substr(m_pos + 2, gt - 2)));
                m_pos += gt + 1;
                return End;
            }
            if (c == '?') {
                skipPast("?>");
                continue;
            }
            if (c == '!') {
                if (startsWith("<!--")) {
                    skipPast("-->");
                    continue;
                }
                if (startsWith("<![CDATA[")) {
                    const size_t end = findText("]]>", 9);
                    if (end == npos)
                        bad();
                    if (wantText) {
                        m_text.clear();
                        // References are not decoded inside CDATA, where an ampersand is an
                        // ordinary character; only line ends are normalised.
                        normaliseLines(std::string_view(m_buf).substr(m_pos + 9, end - 9));
                    }
                    m_pos += end + 3;
                    if (wantText)
                        return Text;
                    continue;
                }
                bad();   // a document type: entities are not expanded, the file is refused
            }
            // A start tag, to its '>' outside quoted values.
            size_t i = 1;
            // Holds the quote character while inside an attribute value, so that a '>' or the
            // other kind of quote within the value does not end the tag.
            char quote = 0;
            for (;; ++i) {
                if (!available(i + 1))
                    bad();
                const char ch = m_buf[m_pos + i];
                if (quote) {
                    if (ch == quote)
                        quote = 0;
                } else if (ch == '"' || ch == '\'') {
                    quote = ch;
                } else if (ch == '>') {
                    break;
                }
                if (i > MaxToken)
                    bad();
            }
            std::string_view tag = std::string_view(m_buf).substr(m_pos + 1, i - 1);
            // No End event follows a self-closing tag, so a caller that counts open elements must
            // ask selfClosing() before counting it.
            m_selfClosing = !tag.empty() && tag.back() == '/';
            if (m_selfClosing)
                tag.remove_suffix(1);
            size_t n = 0;
            while (n < tag.size() && !isSpace(tag[n]))
                ++n;
            m_name = localName(tag.substr(0, n));
            // Kept raw and split up only when attributes() is called, which costs nothing for the
            // tags nobody asks about. The view stays good because the buffer does not change until
            // the scanner moves on.
            m_attributes = tag.substr(n);
            m_pos += i + 1;
            return Start;
        }
    }

    // The content of a simple element that follows at once: open, text
    // without references or carriage returns, close. Taken (and true) only
    // when it is exactly that; the usual shape of a cell, read in one step.
    bool simpleContent(std::string_view open, std::string_view close, std::string& out)
    {
        if (!startsWith(open))
            return false;
        const size_t lt = find('<', open.size());
        if (lt == npos || !available(lt + close.size()))
            return false;
        // Taken after available(), which may move the buffer.
        const char* content = m_buf.data() + m_pos + open.size();
        const size_t length = lt - open.size();
        // A reference would need decoding and a carriage return would need normalising, so text
        // with either goes the slow way through next().
        if (std::memchr(content, '&', length) || std::memchr(content, '\r', length)
            || std::string_view(m_buf).substr(m_pos + lt, close.size()) != close)
            return false;
        out.append(content, length);
        m_pos += lt + close.size();
        return true;
    }

    std::string_view name() const { return m_name; }
    bool selfClosing() const { return m_selfClosing; }
    const std::string& text() const { return m_text; }
    // The value of an attribute of the last start tag (raw: the attributes the
    // reader needs carry no references); empty when absent.
    std::string_view attribute(std::string_view wanted) const
    {
        std::string_view value;
        attributes({{wanted, &value}});
        return value;
    }
    // Several attributes in one pass; those absent are left empty.
    void attributes(std::initializer_list<std::pair<std::string_view, std::string_view*>> wanted) const
    {
        for (const auto& w : wanted)
            *w.second = {};
        std::string_view a = m_attributes;
        for (;;) {
            while (!a.empty() && isSpace(a.front()))
                a.remove_prefix(1);
            const size_t eq = a.find('=');
            if (eq == std::string_view::npos)
                return;
            const std::string_view key = trimmed(a.substr(0, eq));
            a.remove_prefix(eq + 1);
            while (!a.empty() && isSpace(a.front()))
                a.remove_prefix(1);
            if (a.empty() || (a.front() != '"' && a.front() != '\''))
                bad();
            const size_t close = a.find(a.front(), 1);
            if (close == std::string_view::npos)
                bad();
            const std::string_view value = a.substr(1, close - 1);
            a.remove_prefix(close + 1);
            for (const auto& w : wanted)
                if (key == w.first)
                    *w.second = value;
        }
    }
    // One way out for all malformed XML: the user learns that the file is not a readable workbook,
    // not where the fault in it was.
    [[noreturn]] void bad() const { unreadable(m_zip.path()); }

private:
    static constexpr size_t npos = std::string::npos;

    // Drops a namespace prefix, so "x:row" and "row" compare equal. Prefixes are not resolved to
    // their namespaces.
    static std::string_view localName(std::string_view n)
    {
        const size_t colon = n.find(':');
        return colon == std::string_view::npos ? n : n.substr(colon + 1);
    }

    // At least n bytes from the position, reading on when needed.
    bool available(size_t n)
    {
        while (m_buf.size() - m_pos < n) {
            if (m_end)
                return false;
            more();
        }
        return true;
    }
    // Reads one more chunk. Consumed bytes are dropped only when they make up at least half of the
    // buffer, so the cost of moving the rest stays small against what was read. Offsets from m_pos
    // survive this; pointers and views do not.
    void more()
    {
        if (m_pos > 0 && m_pos >= m_buf.size() / 2) {
            m_buf.erase(0, m_pos);
            m_pos = 0;
        }
        if (!m_zip.read(m_buf))
            m_end = true;
    }
    // The offset (from the position) of c at or after from; npos at the end.
    size_t find(char c, size_t from)
    {
        for (;;) {
            if (m_pos + from < m_buf.size()) {
                const void* p = std::memchr(m_buf.data() + m_pos + from, c, m_buf.size() - m_pos - from);
                if (p)
                    return size_t(static_cast<const char*>(p) - m_buf.data()) - m_pos;
            }
            // Everything up to the end of the buffer has been searched, so after reading on only
            // the new bytes are looked at. This keeps a long token from being scanned again with
            // every chunk.
            from = m_buf.size() - m_pos;
            // Without this limit a file with no closing character would be pulled into memory
            // whole.
            if (from > MaxToken)
                bad();
            if (m_end)
                return npos;
            more();
        }
    }
    size_t findText(std::string_view s, size_t from)
    {
        for (;;) {
            const size_t at = std::string_view(m_buf).substr(m_pos).find(s, from);
            if (at != std::string_view::npos)
                return at;
            if (m_buf.size() - m_pos > MaxToken)
                bad();
            if (m_end)
                return npos;
            // Steps back by the length of the sought text, since it may be cut by the end of a
            // chunk: "]]" can end one chunk and ">" begin the next.
            from = std::max(from, m_buf.size() - m_pos >= s.size() ? m_buf.size() - m_pos - s.size() : size_t(0));
            more();
        }
    }
    bool startsWith(std::string_view s)
    {
        return available(s.size()) && std::string_view(m_buf).substr(m_pos, s.size()) == s;
    }
    void skipPast(std::string_view s)
    {
        const size_t at = findText(s, 2);
        if (at == npos)
            bad();
        m_pos += at + s.size();
    }
    // XML's line ends: CR LF and a lone CR read as LF.
    void normaliseLines(std::string_view s)
    {
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\r') {
                const size_t cr = s.find('\r', i);
                const size_t end = cr == std::string_view::npos ? s.size() : cr;
                m_text.append(s.data() + i, end - i);
                // The loop's own ++i then lands on the carriage return or on the end of the text.
                i = end - 1;
                continue;
            }
            m_text += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        }
    }
    // Copies the stretches between references and decodes each reference once, so &amp;lt; gives
    // the text &lt; and not a '<'. Only the five predefined names and numeric references are
    // known; anything else rejects the file.
    void decodeText(std::string_view s)
    {
        size_t i = 0;
        for (;;) {
            const size_t amp = s.find('&', i);
            normaliseLines(s.substr(i, (amp == std::string_view::npos ? s.size() : amp) - i));
            if (amp == std::string_view::npos)
                return;
            const size_t semi = s.find(';', amp);
            // The longest reference accepted has 11 characters between '&' and ';', more than any
            // valid code point needs without heavy zero padding. The limit catches a stray
            // ampersand early.
            if (semi == std::string_view::npos || semi - amp > 12)
                bad();
            const std::string_view ref = s.substr(amp + 1, semi - amp - 1);
            if (ref == "lt")
                m_text += '<';
            else if (ref == "gt")
                m_text += '>';
            else if (ref == "amp")
                m_text += '&';
            else if (ref == "quot")
                m_text += '"';
            else if (ref == "apos")
                m_text += '\'';
            else if (ref.size() > 1 && ref[0] == '#') {
                // Numeric references, decimal or hex: &#337; and &#x151; are the same character.
                // The result is not passed through normaliseLines(), so a carriage return written
                // as &#13; is kept.
                uint32_t cp = 0;
                const bool hex = ref[1] == 'x';
                const std::string_view digits = ref.substr(hex ? 2 : 1);
                const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                // Zero, surrogates and values past 0x10FFFF are not characters of XML; refusing
                // them also keeps the promise that appendUtf8() relies on.
                if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || cp == 0 || cp > 0x10ffff
                    || (cp >= 0xd800 && cp < 0xe000))
                    bad();
                appendUtf8(m_text, cp);
            } else {
                bad();
            }
            i = semi + 1;
        }
    }

    ZipReader& m_zip;
    std::string m_buf;
    // Everything before this position has been consumed and may be dropped by more().
    size_t m_pos = 0;
    bool m_end = false;
    std::string_view m_name, m_attributes;
    bool m_selfClosing = false;
    std::string m_text;
};

// A plain integer of at most 15 digits reads as itself: what Cell::text()
// gives for it, without a detour through double.
bool plainInteger(std::string_view v)
{
    if (!v.empty() && v.front() == '-')
        v.remove_prefix(1);
    if (v.empty() || v.size() > 15 || (v.size() > 1 && v.front() == '0'))
        return false;
    for (const char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Loads styles, relationships, sheet names and shared strings once, all within the budget, and
// then streams the chosen sheet. The sheet itself is not counted against the budget, as only one
// row of it is held at a time.
class XlsxStream : public SheetStream::Source {
public:
    XlsxStream(const QString& path, const QString& sheetName, qint64 budget) : m_zip(path), m_budget(budget)
    {
        if (m_zip.has("xl/styles.xml"))
            readStyles(m_zip.whole("xl/styles.xml", m_budget));
        QHash<QString, QString> rels;
        {
            // The inner block frees the bytes and the parsed tree of this part before the next one
            // is loaded.
            if (!m_zip.has("xl/_rels/workbook.xml.rels"))
                unreadable(path);
            const std::string bytes = m_zip.whole("xl/_rels/workbook.xml.rels", m_budget);
            pugi::xml_document doc;
            if (!doc.load_buffer(bytes.data(), bytes.size()))
                unreadable(path);
            for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
                rels.insert(QString::fromUtf8(r.attribute("Id").value()),
                            workbookPartPath(QString::fromUtf8(r.attribute("Target").value())));
        }
        {
            if (!m_zip.has("xl/workbook.xml"))
                unreadable(path);
            const std::string bytes = m_zip.whole("xl/workbook.xml", m_budget);
            pugi::xml_document doc;
            if (!doc.load_buffer(bytes.data(), bytes.size()))
                unreadable(path);
            const pugi::xml_node workbook = doc.child("workbook");
            const pugi::xml_attribute d1904 = workbook.child("workbookPr").attribute("date1904");
            // Such workbooks count their days from 1904 instead of 1900; the flag is passed to
            // dateFromSerial() for every date cell.
            m_1904 = d1904 && (std::strcmp(d1904.value(), "1") == 0 || std::strcmp(d1904.value(), "true") == 0);
            for (pugi::xml_node s : workbook.child("sheets").children("sheet"))
                m_sheets.push_back({QString::fromUtf8(s.attribute("name").value()),
                                    rels.value(QString::fromUtf8(s.attribute("r:id").value()))});
            if (m_sheets.empty())
                unreadable(path);
        }
        // The part is optional. Without it m_offsets stays empty, and a cell that refers to a
        // shared string makes the file unreadable.
        if (m_zip.has("xl/sharedStrings.xml"))
            readSharedStrings();
        select(sheetName);
    }

    // The name must match exactly, including case. It is looked up before the current scanner is
    // given up, so after a missing sheet the one selected before can still be read. Selecting the
    // same sheet again starts it from the top.
    void select(const QString& sheetName) override
    {
        QString target;
        for (const auto& [name, member] : m_sheets)
            if (name == sheetName)
                target = member;
        if (target.isEmpty())
            throw MissingSheetError(QStringLiteral("A munkafüzetnek nincs „%1” nevű munkalapja").arg(sheetName).toStdString());
        const std::string member = target.toStdString();
        if (!m_zip.has(member))
            unreadable(m_zip.path());
        // The old scanner's buffer belongs to the member that open() is about to close, so it must
        // go and a new one start empty.
        m_xml.reset();
        m_zip.open(member);
        m_xml = std::make_unique<XmlScanner>(m_zip);
        m_lastRow = -1;
    }

    // Skips rows without stored cells, so the row numbers handed out may jump. The texts in cells
    // point into m_arena and are good only until the next call or select().
    bool nextRow(int& row, std::vector<StreamCell>& cells) override
    {
        XmlScanner& x = *m_xml;
        for (;;) {
            const XmlScanner::Event e = x.next(false);
            if (e == XmlScanner::Eof)
                return false;
            if (e != XmlScanner::Start || x.name() != "row")
                continue;
            const std::string_view r = x.attribute("r");
            // A row without a number follows the last one. With r="5" number() gives 5, and the
            // step down below makes it the 0-based 4.
            int index = m_lastRow + 1;
            if (!r.empty() && !number(r, index, MaxSheetRows))
                x.bad();
            if (!r.empty())
                --index;
            if (index <= m_lastRow || index >= MaxSheetRows)
                x.bad();
            // Noted before the empty rows are skipped, since they too use up a number for the rows
            // after them.
            m_lastRow = index;
            if (x.selfClosing())
                continue;
            readRow(index);
            if (m_cells.empty())
                continue;
            row = index;
            cells.clear();
            // Views are made only now that the row is complete: while cells were still being
            // added, m_arena could grow and move its text.
            for (const Pending& p : m_cells)
                cells.push_back({p.column, p.type, std::string_view(m_arena).substr(p.offset, p.length)});
            return true;
        }
    }

private:
    // A cell while its row is being read. It keeps offsets, not views, because m_arena may still
    // be reallocated.
    struct Pending {
        int column;
        Cell::Type type;
        size_t offset, length;
    };

    // Digits, 1 to limit, without overflow.
    static bool number(std::string_view s, int& value, int limit)
    {
        // Seven digits at most keep the value under ten million, so the sum cannot overflow an
        // int.
        if (s.empty() || s.size() > 7)
            return false;
        int v = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        if (v < 1 || v > limit)
            return false;
        value = v;
        return true;
    }

    // "BC12": column 54, row 11 (0-based), within the format's limits.
    static bool reference(std::string_view ref, int& row, int& column)
    {
        size_t i = 0;
        int c = 0;
        while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
            // Three letters reach at most 18278, far from overflow, and are enough for any column
            // of the format. Lower-case letters are not taken, so such a reference fails.
            if (i == 3)
                return false;
            c = c * 26 + (ref[i] - 'A' + 1);
            ++i;
        }
        int r = 0;
        if (c < 1 || c > MaxSheetColumns || !number(ref.substr(i), r, MaxSheetRows))
            return false;
        row = r - 1;
        column = c - 1;
        return true;
    }

    // Collects the cells up to </row>. A cell without a reference takes the column after the
    // previous one; one whose reference names another row, or goes back to the left, rejects the
    // file.
    void readRow(int row)
    {
        XmlScanner& x = *m_xml;
        m_cells.clear();
        m_arena.clear();
        int column = -1;
        for (;;) {
            const XmlScanner::Event e = x.next(false);
            if (e == XmlScanner::Eof)
                x.bad();
            if (e == XmlScanner::End && x.name() == "row"sv)
                return;
            if (e != XmlScanner::Start || x.name() != "c")
                continue;
            std::string_view ref, type, s;
            x.attributes({{"r", &ref}, {"t", &type}, {"s", &s}});
            int r = row, c = column + 1;
            if (!ref.empty() && (!reference(ref, r, c) || r != row))
                x.bad();
            if (c <= column || c >= MaxSheetColumns)
                x.bad();
            column = c;
            // The attribute is only a view into the scanner's buffer and would dangle once
            // readCell() reads on, so the type is copied. The style is turned into a number here
            // for the same reason.
            m_type.assign(type);
            int style = 0;
            // number() starts at 1, so s="0" fails as well and falls back to style 0, which is
            // what it means.
            if (!s.empty() && !number(s, style, 1 << 20))
                style = 0;
            // An empty cell yields nothing, but its column has been noted above, so the next cell
            // without a reference still gets the right place.
            if (x.selfClosing())
                continue;
            readCell(column, style);
            // Many cells may repeat one long shared string, so a small file could still ask for a
            // huge row; the limit covers the row as a whole.
            if (m_arena.size() > MaxRowText)
                x.bad();
        }
    }

    // Reads to the cell's end: its cached value <v> or its inline string <is>.
    void readCell(int column, int style)
    {
        XmlScanner& x = *m_xml;
        m_value.clear();
        m_inline.clear();
        bool hasV = false;
        int inV = 0, inT = 0, inPhonetic = 0;
        // These shapes are tried first because each is read in a single step. Other content, such
        // as a formula before the value or rich text, goes through the event loop below.
        if (x.simpleContent("<v>"sv, "</v></c>"sv, m_value)) {
            hasV = true;
        } else if (!x.simpleContent("<is><t>"sv, "</t></is></c>"sv, m_inline)
                   && !x.simpleContent("<is><t xml:space=\"preserve\">"sv, "</t></is></c>"sv, m_inline)) {
            for (;;) {
                // Text is asked for only inside <v>, or inside a <t> that is not part of a
                // phonetic run. The text of a formula <f> is therefore skipped without decoding.
                const XmlScanner::Event e = x.next(inV > 0 || (inT > 0 && inPhonetic == 0));
                if (e == XmlScanner::Eof)
                    x.bad();
                if (e == XmlScanner::Start) {
                    if (x.selfClosing()) {
                        // An empty <v/> still counts as a value that is present; it only has no
                        // text.
                        hasV = hasV || x.name() == "v"sv;
                        continue;
                    }
                    if (x.name() == "v"sv) {
                        ++inV;
                        hasV = true;
                    } else if (x.name() == "t"sv) {
                        ++inT;
                    } else if (x.name() == "rPh"sv) {
                        ++inPhonetic;
                    }
                } else if (e == XmlScanner::End) {
                    if (x.name() == "c"sv)
                        break;
                    if (x.name() == "v"sv)
                        inV = std::max(0, inV - 1);
                    else if (x.name() == "t"sv)
                        inT = std::max(0, inT - 1);
                    else if (x.name() == "rPh"sv)
                        inPhonetic = std::max(0, inPhonetic - 1);
                } else if (e == XmlScanner::Text) {
                    // Rich text comes as several <t> pieces, which are simply joined; their
                    // formatting is not kept.
                    std::string& to = inV ? m_value : m_inline;
                    to += x.text();
                    if (to.size() > MaxToken)
                        x.bad();
                }
            }
        }
        const size_t at = m_arena.size();
        Cell::Type type = Cell::Text;
        const std::string_view t = m_type;
        if (t == "inlineStr") {
            decodeEscapes(m_inline, m_arena);
        } else if (!hasV || t == "e") {
            // A cell with no cached value or with an error value is dropped, so the caller sees it
            // like an empty one.
            return;
        } else if (t == "s") {
            int i = 0;
            const std::string_view v = trimmed(m_value);
            const auto r = std::from_chars(v.data(), v.data() + v.size(), i);
            // m_offsets has one entry more than there are strings: with three strings it holds
            // four, and the indices 0 to 2 pass. A larger index means a damaged file.
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || i < 0 || size_t(i) + 1 >= m_offsets.size())
                x.bad();
            // The escapes were decoded when the table was read. Decoding again here would change
            // texts that only look like an escape.
            m_arena.append(m_strings, m_offsets[size_t(i)], m_offsets[size_t(i) + 1] - m_offsets[size_t(i)]);
        } else if (t == "str") {
            decodeEscapes(m_value, m_arena);
        } else if (t == "b") {
            type = Cell::Boolean;
            m_arena += trimmed(m_value) != "0" ? "TRUE" : "FALSE";
        } else if (t == "d") {
            const QString v = QString::fromStdString(std::string(trimmed(m_value)));
            const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
            Cell cell;
            if (dt.isValid()) {
                // An ISO date without a time of day, or at midnight, becomes a plain date; any
                // other keeps its time. What does not parse as a date at all is passed on as text.
                cell = {Cell::Date, dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt)};
            } else {
                const QDate d = QDate::fromString(v, Qt::ISODate);
                cell = d.isValid() ? Cell{Cell::Date, d} : Cell{Cell::Text, QString::fromStdString(m_value)};
            }
            type = cell.type;
            m_arena += cell.text().toStdString();
        } else {
            const std::string_view v = trimmed(m_value);
            if (v.empty())
                return;   // a formula without its cached value
            // A style number beyond the table is treated as not a date.
            const bool date = style < int(m_dateStyle.size()) && m_dateStyle[size_t(style)];
            if (!date && plainInteger(v)) {
                type = Cell::Number;
                m_arena += v;
            } else {
                bool ok = false;
                // fromRawData() wraps the characters without copying them; they stay in m_value
                // during the conversion. The conversion uses the C locale, so the decimal sign is
                // a point whatever the user's settings.
                const double d = QByteArray::fromRawData(v.data(), qsizetype(v.size())).toDouble(&ok);
                if (!ok)
                    x.bad();
                // A day number that names no date stays a number, as in SheetReader.
                const QVariant asDate = date ? dateFromSerial(d, m_1904) : QVariant();
                const Cell cell = asDate.isValid() ? Cell{Cell::Date, asDate} : Cell{Cell::Number, d};
                type = cell.type;
                m_arena += cell.text().toStdString();
            }
        }
        if (m_arena.size() - at > MaxCellBytes && utf16Length(std::string_view(m_arena).substr(at)) > MaxCellText)
            x.bad();
        // Reached only by cells that have a value; the early returns above leave m_arena as it
        // was, so offsets of the other cells are not disturbed.
        m_cells.push_back({column, type, at, m_arena.size() - at});
    }

    // Works out for each cell format whether it shows a date, as the file stores dates as plain
    // numbers. The position in m_dateStyle is the number in a cell's s attribute, so every xf must
    // add exactly one entry.
    void readStyles(const std::string& bytes)
    {
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.data(), bytes.size()))
            unreadable(m_zip.path());
        const pugi::xml_node styles = doc.child("styleSheet");
        QHash<int, bool> custom;
        for (pugi::xml_node f : styles.child("numFmts").children("numFmt"))
            custom.insert(f.attribute("numFmtId").as_int(), isDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value())));
        for (pugi::xml_node xf : styles.child("cellXfs").children("xf")) {
            // A format defined in the file takes precedence over the built-in meaning of the same
            // id.
            const int id = xf.attribute("numFmtId").as_int();
            m_dateStyle.push_back(custom.contains(id) ? custom.value(id) : isBuiltinDateFormat(id));
        }
    }

    // Every <si>: the text of its <t> elements, phonetic runs left out.
    void readSharedStrings()
    {
        m_zip.open("xl/sharedStrings.xml");
        XmlScanner x(m_zip);
        m_offsets.push_back(0);
        std::string item;
        int inSi = 0, inT = 0, inPhonetic = 0;
        for (;;) {
            const XmlScanner::Event e = x.next(inSi > 0 && inT > 0 && inPhonetic == 0);
            if (e == XmlScanner::Eof)
                break;
            if (e == XmlScanner::Start) {
                if (x.name() == "si"sv) {
                    if (x.selfClosing()) {
                        // An empty <si/> has no End event, yet it must take up an index, or every
                        // later string would shift by one.
                        m_offsets.push_back(m_strings.size());
                        continue;
                    }
                    ++inSi;
                    item.clear();
                } else if (!x.selfClosing()) {
                    if (x.name() == "t"sv)
                        ++inT;
                    else if (x.name() == "rPh"sv)
                        ++inPhonetic;
                }
            } else if (e == XmlScanner::End) {
                if (x.name() == "si"sv && inSi > 0) {
                    --inSi;
                    // Decoded only when the item is complete, because an escape may be split
                    // between two text pieces.
                    decodeEscapes(item, m_strings);
                    m_offsets.push_back(m_strings.size());
                    // Measured against what the parts read before have left of the budget. The
                    // offsets are counted too, since a great many short strings cost more in
                    // offsets than in text.
                    if (qint64(m_strings.size() + m_offsets.size() * sizeof(size_t)) > m_budget)
                        m_zip.overBudget();
                } else if (x.name() == "t"sv) {
                    inT = std::max(0, inT - 1);
                } else if (x.name() == "rPh"sv) {
                    inPhonetic = std::max(0, inPhonetic - 1);
                }
            } else if (e == XmlScanner::Text) {
                item += x.text();
                if (item.size() > MaxToken)
                    x.bad();
            }
        }
    }

    // Declared before m_xml, which keeps a reference to it: members are destroyed in reverse
    // order, so the scanner goes first.
    ZipReader m_zip;
    qint64 m_budget;
    std::vector<std::pair<QString, QString>> m_sheets;   // name, member
    bool m_1904 = false;
    std::vector<bool> m_dateStyle;
    std::string m_strings;            // the shared strings, one after another
    std::vector<size_t> m_offsets;    // where each begins, and the end
    std::unique_ptr<XmlScanner> m_xml;
    int m_lastRow = -1;
    std::vector<Pending> m_cells;
    // Reused from cell to cell and row to row, so that their memory is allocated once and not for
    // every cell.
    std::string m_arena, m_type, m_value, m_inline;
};

// An .xls file (at most 65,536 rows) through the workbook reader.
class XlsStream : public SheetStream::Source {
public:
    XlsStream(const QString& path, const QString& sheetName) : m_path(path) { select(sheetName); }
    void select(const QString& sheetName) override
    {
        m_reader.reset();
        try {
            // The handler below recognises a missing sheet by the wording of the message alone, so
            // a change to that text in SheetReader has to be made there as well.
            m_reader = std::make_unique<SheetReader>(m_path, sheetName);
        } catch (const Error& e) {
            // SheetReader names a missing sheet in its message.
            if (QString::fromUtf8(e.what()).contains(QStringLiteral("nevű munkalapja")))
                throw MissingSheetError(e.what());
            throw;
        }
    }
    // Converts the row's cells to UTF-8 texts kept in m_texts, to which the returned views point
    // until the next call. Unlike the .xlsx reader it does not skip a row whose cells are all
    // empty; cells may then come back with no entries.
    bool nextRow(int& row, std::vector<StreamCell>& cells) override
    {
        if (!m_reader->nextRow(row, m_row))
            return false;
        m_texts.clear();
        std::vector<std::pair<int, Cell::Type>> kept;
        for (int c = 0; c < m_row.size(); ++c) {
            if (m_row[c].isEmpty())
                continue;
            m_texts.push_back(m_row[c].text().toStdString());
            kept.push_back({c, m_row[c].type});
        }
        cells.clear();
        // The views are taken in a second pass, when m_texts no longer grows. Growth moves the
        // strings, and a short string keeps its characters inside the object, so an earlier view
        // would point to the old place.
        for (size_t i = 0; i < kept.size(); ++i)
            cells.push_back({kept[i].first, kept[i].second, m_texts[i]});
        return true;
    }

private:
    QString m_path;
    std::unique_ptr<SheetReader> m_reader;
    QVector<Cell> m_row;
    std::vector<std::string> m_texts;
};

} // namespace

// The format is asked of Workbook::detect(), and an unknown one is refused as unreadable. The
// budget limits what an .xlsx file keeps in memory; the .xls reader does not receive it.
SheetStream::SheetStream(const QString& path, const QString& sheetName, qint64 heldBudget)
{
    switch (Workbook::detect(path)) {
    case Workbook::Format::Xlsx:
        d = std::make_unique<XlsxStream>(path, sheetName, heldBudget);
        return;
    case Workbook::Format::Xls:
        d = std::make_unique<XlsStream>(path, sheetName);
        return;
    case Workbook::Format::Unknown:
        break;
    }
    unreadable(path);
}

// Defined here, where Source is a complete type, because the unique_ptr needs that to delete it.
SheetStream::~SheetStream() = default;

void SheetStream::select(const QString& sheetName)
{
    d->select(sheetName);
}

bool SheetStream::nextRow(int& row, std::vector<StreamCell>& cells)
{
    return d->nextRow(row, cells);
}

} // namespace office
