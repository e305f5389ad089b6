#include "platform/legacy/paradox.h"

#include "platform/legacy/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace legacy {

Error::Error(const QString& message, const QString& fileName)
    : std::runtime_error((message + QStringLiteral(": ") + fileName).toStdString())
    , m_message(message)
    , m_fileName(fileName)
{
}

QString findTable(const QString& folder, const QString& name)
{
    const QString wanted = name + QStringLiteral(".db");
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

namespace {

// Days between 1 January of year 1 (day 1 of a Paradox date) and the start of
// the serial day numbers pxlib converts from.
constexpr long kParadoxDayOffset = 1721425;

quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] | u[1] << 8);
}

FieldType typeOf(char t)
{
    switch (t) {
    case pxfAlpha: return FieldType::Alpha;
    case pxfDate: return FieldType::Date;
    case pxfShort: return FieldType::Short;
    case pxfLong: return FieldType::Long;
    case pxfCurrency: return FieldType::Currency;
    case pxfNumber: return FieldType::Number;
    case pxfLogical: return FieldType::Logical;
    case pxfMemoBLOb: return FieldType::Memo;
    case pxfBLOb: return FieldType::Blob;
    case pxfFmtMemoBLOb: return FieldType::FormattedMemo;
    case pxfOLE: return FieldType::Ole;
    case pxfGraphic: return FieldType::Graphic;
    case pxfTime: return FieldType::Time;
    case pxfTimestamp: return FieldType::Timestamp;
    case pxfAutoInc: return FieldType::AutoInc;
    case pxfBCD: return FieldType::Bcd;
    case pxfBytes: return FieldType::Bytes;
    default: return FieldType::Unknown;
    }
}

// The bytes a field of a fixed-size type takes; 0 for the types of any size.
int fixedSize(FieldType type)
{
    switch (type) {
    case FieldType::Logical: return 1;
    case FieldType::Short: return 2;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return 8;
    case FieldType::Bcd: return 17;
    default: return 0;
    }
}

// Day 1 is 0001-01-01, day 3652059 is 9999-12-31; a day outside them is no
// date (null), whatever the field holds.
constexpr long kLastParadoxDay = 3652059;

QDate dateOfDays(long days)
{
    if (days < 1 || days > kLastParadoxDay)
        return {};
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kParadoxDayOffset, &y, &m, &d);
    return QDate(y, m, d);
}

// pxlib follows the data blocks' chain (each block names the next) without
// looking where it leads: a chain that turns back on itself would keep it
// reading for ever. The chain is walked here first: every block it names
// must lie within the file, and none may come twice.
void checkBlockChain(const QString& path, const QByteArray& head, qint64 fileSize)
{
    const qint64 headerSize = le16(head.constData() + 2);
    const qint64 blockSize = qint64(static_cast<unsigned char>(head.at(5))) * 0x400;
    const qint64 blocksInFile = (fileSize - headerSize) / blockSize;
    const quint32 firstBlock = le16(head.constData() + 0x0E);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A tábla nem nyitható meg"), path);
    std::vector<bool> seen(size_t(std::max<qint64>(blocksInFile, 0)) + 1, false);
    for (quint32 block = firstBlock; block != 0;) {
        if (qint64(block) > blocksInFile || seen[block])
            throw Error(QStringLiteral("A tábla sérült (hibás adatblokk-lánc)"), path);
        seen[block] = true;
        char link[2];
        if (!f.seek(headerSize + (qint64(block) - 1) * blockSize) || f.read(link, 2) != 2)
            throw Error(QStringLiteral("A tábla sérült (hibás adatblokk-lánc)"), path);
        block = le16(link);
    }
}

} // namespace

struct ParadoxTable::Impl {
    pxdoc_t* doc = nullptr;
    std::unique_ptr<CodePageDecoder> decoder;
    QString lastError;
    QByteArray memo;       // the .mb file, read whole on first need
    bool memoRead = false;
    bool memoMissing = false;

    static void onError(pxdoc_t*, int, const char* msg, void* data)
    {
        static_cast<Impl*>(data)->lastError = QString::fromLocal8Bit(msg).trimmed();
    }
    ~Impl()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
    QString text(const char* bytes, size_t len) { return decoder->decode(bytes, len); }
};

ParadoxTable::ParadoxTable(const QString& path)
    : d(std::make_unique<Impl>())
    , m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A tábla nem nyitható meg"), path);
    // pxlib trusts the header; look at it first, so that a file that is not a
    // Paradox table is refused instead of read as one.
    const QByteArray head = f.read(0x78);
    const qint64 size = f.size();
    f.close();
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    const bool plausible = head.size() >= 0x78 && (h[4] == 0 || h[4] == 2)
                           && (h[5] == 1 || h[5] == 2 || h[5] == 3 || h[5] == 4 || h[5] == 8 || h[5] == 16 || h[5] == 32)
                           && le16(head.constData()) > 0 && le16(head.constData() + 2) >= 0x78
                           && le16(head.constData() + 2) % 0x800 == 0 && size >= le16(head.constData() + 2)
                           && le16(head.constData() + 0x21) > 0;
    if (!plausible)
        throw Error(QStringLiteral("A fájl nem Paradox tábla"), path);
    // pxlib deciphers an encrypted table's blocks as it reads them, so that
    // the chain it follows is not the one in the file; such a table is not
    // read (the earlier version's tables are never encrypted).
    // The mark 0xFF00FF00 sends the reader to the data header of version 4
    // and later (an older table has none, and pxlib would read chance bytes).
    quint32 encryption = le32(head.constData() + 0x25);
    if (encryption == 0xFF00FF00u)
        encryption = h[0x39] >= 5 ? le32(head.constData() + 0x5C) : encryption;
    if (encryption != 0)
        throw Error(QStringLiteral("A tábla jelszóval védett, nem olvasható"), path);
    checkBlockChain(path, head, size);

    d->doc = PX_new3(&Impl::onError, nullptr, nullptr, nullptr, d.get());
    if (!d->doc)
        throw Error(QStringLiteral("A tábla nem nyitható meg"), path);
    if (PX_open_file(d->doc, QFile::encodeName(path).constData()) < 0)
        throw Error(QStringLiteral("A tábla nem nyitható meg (%1)").arg(d->lastError), path);
    const pxhead_t* hd = d->doc->px_head;
    const int n = PX_get_num_fields(d->doc);
    // Every field is read from its place in the record: together they must
    // fit in the record's bytes.
    qint64 offset = 0;
    for (int i = 0; i < n; ++i) {
        const pxfield_t* pf = PX_get_field(d->doc, i);
        if (!pf || pf->px_flen < 0)
            throw Error(QStringLiteral("A tábla sérült (hibás mezőleírás)"), path);
        FieldDef fd;
        fd.name = pf->px_fname ? QString::fromLatin1(pf->px_fname) : QString();
        fd.type = typeOf(pf->px_ftype);
        fd.size = pf->px_flen;
        // pxlib copies a number of the size given into a variable of its
        // type's size: a number field of another size is damage.
        const int typeSize = fixedSize(fd.type);
        if (typeSize > 0 && fd.size != typeSize)
            throw Error(QStringLiteral("A tábla sérült (hibás mezőleírás)"), path);
        offset += fd.size;
        m_fields.push_back(fd);
    }
    if (offset > PX_get_recordsize(d->doc))
        throw Error(QStringLiteral("A tábla sérült (a mezők nem férnek el a rekordban)"), path);
    m_headerCodePage = hd->px_doscodepage;
    d->decoder = std::make_unique<CodePageDecoder>(m_headerCodePage);
    m_codePage = d->decoder->codePage();
    if (d->decoder->usedFallback())
        m_notes << QStringLiteral("%1: ismeretlen kódlap (%2), 1250 szerint olvasva")
                       .arg(QFileInfo(path).fileName())
                       .arg(m_headerCodePage);
}

ParadoxTable::~ParadoxTable() = default;

std::unique_ptr<ParadoxTable> ParadoxTable::open(const QString& folder, const QString& name)
{
    const QString path = findTable(folder, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("A tábla nem található"), QDir(folder).filePath(name + QStringLiteral(".db")));
    return std::make_unique<ParadoxTable>(path);
}

int ParadoxTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ParadoxTable::recordCount() const
{
    return PX_get_num_records(d->doc);
}

QVector<Row> ParadoxTable::readAll()
{
    try {
        return readRows();
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("A tábla beolvasásához nincs elég memória"), m_path);
    }
}

QVector<Row> ParadoxTable::readRows()
{
    pxdoc_t* doc = d->doc;
    const pxhead_t* hd = doc->px_head;
    const qint64 expected = qint64(hd->px_headersize) + qint64(hd->px_fileblocks) * hd->px_maxtablesize * 0x400;
    if (QFileInfo(m_path).size() < expected)
        throw Error(QStringLiteral("A tábla sérült (rövidebb a fejlécben megadottnál)"), m_path);

    const int recSize = PX_get_recordsize(doc);
    const int count = PX_get_num_records(doc);
    if (recSize <= 0 || count < 0)
        throw Error(QStringLiteral("A tábla sérült (hibás fejléc)"), m_path);
    QByteArray buf(recSize, '\0');
    QVector<Row> rows;
    // The header's count is reserved only as far as the file could hold the rows.
    rows.reserve(int(std::min<qint64>(count, QFileInfo(m_path).size() / recSize)));
    for (int r = 0; r < count; ++r) {
        d->lastError.clear();
        if (!PX_get_record(doc, r, buf.data()))
            throw Error(QStringLiteral("A tábla %1. sora nem olvasható (%2)").arg(r + 1).arg(d->lastError), m_path);
        Row row(m_fields.size());
        int offset = 0;   // the fields fit in the record (checked when the table was opened)
        for (int i = 0; i < m_fields.size(); ++i) {
            const FieldDef& fd = m_fields[i];
            char* p = buf.data() + offset;
            offset += fd.size;
            QVariant v;
            // Paradox keeps an empty field as zero bytes (a stored number
            // has its sign bit flipped, so zero bytes are never a value).
            bool empty = true;
            for (int k = 0; k < fd.size && empty; ++k)
                empty = p[k] == 0;
            if (empty) {
                row[i] = v;
                continue;
            }
            switch (fd.type) {
            case FieldType::Alpha: {
                char* s = nullptr;
                if (PX_get_data_alpha(doc, p, fd.size, &s) > 0 && s) {
                    v = d->text(s, strlen(s));
                    doc->free(doc, s);
                }
                break;
            }
            case FieldType::Date: {
                long days = 0;
                if (PX_get_data_long(doc, p, fd.size, &days) > 0) {
                    const QDate dt = dateOfDays(days);
                    if (dt.isValid())
                        v = dt;
                }
                break;
            }
            case FieldType::Short: {
                short s = 0;
                if (PX_get_data_short(doc, p, fd.size, &s) > 0)
                    v = qint64(s);
                break;
            }
            case FieldType::Long:
            case FieldType::AutoInc: {
                long l = 0;
                if (PX_get_data_long(doc, p, fd.size, &l) > 0)
                    v = qint64(l);
                break;
            }
            case FieldType::Currency:
            case FieldType::Number: {
                double x = 0;
                if (PX_get_data_double(doc, p, fd.size, &x) > 0 && std::isfinite(x))
                    v = x;
                break;
            }
            case FieldType::Logical: {
                char c = 0;
                if (PX_get_data_byte(doc, p, fd.size, &c) > 0)
                    v = c != 0;
                break;
            }
            case FieldType::Time: {
                long ms = 0;
                if (PX_get_data_long(doc, p, fd.size, &ms) > 0 && ms >= 0 && ms < 86400000)
                    v = QTime::fromMSecsSinceStartOfDay(int(ms));
                break;
            }
            case FieldType::Timestamp: {
                double ms = 0;
                // Milliseconds since the start of day 1; beyond 9999-12-31 or
                // not a number, the field is empty.
                if (PX_get_data_double(doc, p, fd.size, &ms) > 0 && std::isfinite(ms) && ms >= 86400000.0
                    && ms < double(kLastParadoxDay + 1) * 86400000.0) {
                    const long days = long(std::floor(ms / 86400000.0));
                    const QDate dt = dateOfDays(days);
                    const int inDay = std::clamp(int(ms - double(days) * 86400000.0), 0, 86399999);
                    if (dt.isValid())
                        v = QDateTime(dt, QTime::fromMSecsSinceStartOfDay(inDay));
                }
                break;
            }
            case FieldType::Bcd: {
                char* s = nullptr;
                if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(p), fd.size, &s) > 0 && s) {
                    bool ok = false;
                    const double x = QString::fromLatin1(s).toDouble(&ok);
                    if (ok)
                        v = x;
                    doc->free(doc, s);
                }
                break;
            }
            case FieldType::Bytes:
                v = QByteArray(p, fd.size);
                break;
            case FieldType::Memo:
            case FieldType::FormattedMemo:
            case FieldType::Blob:
            case FieldType::Ole:
            case FieldType::Graphic: {
                const bool text = fd.type == FieldType::Memo || fd.type == FieldType::FormattedMemo;
                const QByteArray bytes = blobData(p, fd.size);
                if (!bytes.isNull())
                    v = text ? QVariant(d->text(bytes.constData(), size_t(bytes.size()))) : QVariant(bytes);
                break;
            }
            case FieldType::Unknown:
                break;
            }
            row[i] = v;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QByteArray ParadoxTable::blobData(const char* field, int size)
{
    // The field holds the first bytes of the value (the leader), then the
    // value's place in the .mb file (block offset, with the slot in the
    // block's low byte), its length and a modification number.
    const int leader = size - 10;
    if (leader < 0)
        return {};
    const quint32 where = le32(field + leader);
    const quint32 length = le32(field + leader + 4);
    if (length == 0)
        return {};
    if (where == 0)
        return QByteArray(field, int(std::min<quint32>(length, quint32(leader))));
    if (!d->memoRead) {
        d->memoRead = true;
        const QFileInfo fi(m_path);
        QString mb;
        const QStringList files = fi.dir().entryList(QDir::Files);
        for (const QString& f : files)
            if (f.compare(fi.completeBaseName() + QStringLiteral(".mb"), Qt::CaseInsensitive) == 0)
                mb = fi.dir().filePath(f);
        QFile f(mb);
        if (mb.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            d->memoMissing = true;
            m_notes << QStringLiteral("%1: a memó fájl hiányzik, a memó mezők üresek").arg(fi.fileName());
        } else {
            d->memo = f.readAll();
        }
    }
    if (d->memoMissing)
        return {};
    const qint64 block = where & ~quint32(0xff);
    const int slot = int(where & 0xff);
    qint64 start = 0;
    if (slot == 0xff) {
        start = block + 9;   // a block of its own: type, blocks, length, modification, data
    } else {
        const qint64 entry = block + 12 + qint64(slot) * 5;   // a shared block's slot table
        if (entry + 5 > d->memo.size())
            throw Error(QStringLiteral("A memó fájl sérült"), m_path);
        start = block + qint64(static_cast<unsigned char>(d->memo.at(int(entry)))) * 16;
    }
    if (start + qint64(length) > d->memo.size())
        throw Error(QStringLiteral("A memó fájl sérült"), m_path);
    return d->memo.mid(int(start), int(length));
}

} // namespace legacy
