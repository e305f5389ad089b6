#include "platform/legacy/dbase.h"

#include "platform/legacy/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <cmath>

namespace legacy {

namespace {

quint32 le32(const unsigned char* u)
{
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint32 be32(const unsigned char* u)
{
    return quint32(u[3]) | quint32(u[2]) << 8 | quint32(u[1]) << 16 | quint32(u[0]) << 24;
}

// The file beside `path` with the same base name and the extension given,
// whatever the letter case; empty when there is none.
QString sibling(const QString& path, const QString& extension)
{
    const QFileInfo fi(path);
    const QString wanted = fi.completeBaseName() + extension;
    const QStringList files = fi.dir().entryList(QDir::Files);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return fi.dir().filePath(f);
    return {};
}

bool isFoxPro(unsigned char version)
{
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
}

// The number in a code-page text: "852", "CP1250", "ANSI 1250", "LDID/100"
// (a language-driver byte).
int codePageOf(const char* text)
{
    if (!text)
        return 0;
    const QString s = QString::fromLatin1(text).trimmed();
    if (s.startsWith(QStringLiteral("LDID/"), Qt::CaseInsensitive))
        return codePageOfLanguageDriver(s.mid(5).toInt());
    QString digits;
    for (const QChar c : s)
        if (c.isDigit())
            digits += c;
    return digits.toInt();
}

} // namespace

int codePageOfLanguageDriver(int ldid)
{
    switch (ldid) {
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x03: return 1252;
    case 0x57: return 1252;
    case 0x64: return 852;
    case 0x65: return 866;
    case 0x66: return 865;
    case 0x67: return 861;
    case 0x6A: return 737;
    case 0x6B: return 857;
    case 0x7D: return 1255;
    case 0x7E: return 1256;
    case 0x87: return 852;   // Slovenian OEM
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    default: return 0;
    }
}

struct DbaseTable::Impl {
    DBFHandle h = nullptr;
    std::unique_ptr<CodePageDecoder> decoder;
    enum class Memo { None, Dbt, Fpt } memoKind = Memo::None;
    QByteArray memo;
    quint32 blockSize = 512;
    ~Impl()
    {
        if (h)
            DBFClose(h);
    }
};

DbaseTable::DbaseTable(const QString& path)
    : d(std::make_unique<Impl>())
    , m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A tábla nem nyitható meg"), path);
    // shapelib trusts the header; look at it first, so that a file that is
    // not a dBase table, or is cut short, is refused instead of read as one.
    const QByteArray head = f.read(32);
    const qint64 size = f.size();
    f.close();
    if (head.size() < 32)
        throw Error(QStringLiteral("A fájl nem dBase tábla"), path);
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    const unsigned char version = h[0];
    const quint32 records = le32(h + 4);
    const int headerLength = h[8] | h[9] << 8;
    const int recordLength = h[10] | h[11] << 8;
    const bool knownVersion = (version & 0x07) == 0x03 || (version & 0x07) == 0x04 || (version & 0x07) == 0x05
                              || isFoxPro(version) || version == 0x02;
    const bool plausible = knownVersion && headerLength >= 65 && recordLength >= 2 && qint64(headerLength) <= size;
    if (!plausible)
        throw Error(QStringLiteral("A fájl nem dBase tábla"), path);
    if (size < qint64(headerLength) + qint64(records) * recordLength)
        throw Error(QStringLiteral("A tábla sérült (rövidebb a fejlécben megadottnál)"), path);

    d->h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!d->h)
        throw Error(QStringLiteral("A tábla nem nyitható meg"), path);
    m_codePage = codePageOf(DBFGetCodePage(d->h));
    if (m_codePage == 0)
        m_codePage = 852;
    d->decoder = std::make_unique<CodePageDecoder>(m_codePage, 852);
    m_codePage = d->decoder->codePage();

    bool hasMemo = false;
    int widths = 0;
    const int n = DBFGetFieldCount(d->h);
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(d->h, i, name, &width, &decimals);
        DbaseField fd;
        fd.name = d->decoder->decode(name, strlen(name)).trimmed();
        fd.type = DBFGetNativeFieldType(d->h, i);
        fd.width = width;
        fd.decimals = decimals;
        hasMemo = hasMemo || fd.type == 'M';
        m_fields.push_back(fd);
        widths += width;
    }
    if (n == 0 || widths + 1 != recordLength)
        throw Error(QStringLiteral("A fájl nem dBase tábla"), path);
    if (!hasMemo)
        return;
    // The memo file the table's version names, else whichever is there.
    QString memo = sibling(path, isFoxPro(version) ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
    if (memo.isEmpty())
        memo = sibling(path, isFoxPro(version) ? QStringLiteral(".dbt") : QStringLiteral(".fpt"));
    QFile mf(memo);
    if (memo.isEmpty() || !mf.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A memó fájl hiányzik"), path);
    d->memo = mf.readAll();
    if (d->memo.size() < 512)
        throw Error(QStringLiteral("A memó fájl sérült"), memo);
    const auto* m = reinterpret_cast<const unsigned char*>(d->memo.constData());
    if (memo.endsWith(QStringLiteral(".fpt"), Qt::CaseInsensitive)) {
        d->memoKind = Impl::Memo::Fpt;
        d->blockSize = quint32(m[6]) << 8 | m[7];
    } else {
        d->memoKind = Impl::Memo::Dbt;
        // dBase IV keeps its block length in the header; dBase III blocks are 512 bytes.
        d->blockSize = quint32(m[20]) | quint32(m[21]) << 8;
    }
    if (d->blockSize == 0)
        d->blockSize = 512;
}

DbaseTable::~DbaseTable() = default;

int DbaseTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbaseTable::recordCount() const
{
    return DBFGetRecordCount(d->h);
}

QString DbaseTable::memoText(const char* field, int width)
{
    qint64 block = 0;
    if (width == 4) {
        // A memo never written is left blank.
        if (QByteArray(field, 4).trimmed().isEmpty() || QByteArray(field, 4) == QByteArray(4, '\0'))
            return {};
        block = le32(reinterpret_cast<const unsigned char*>(field));
    } else {
        const QByteArray digits = QByteArray(field, width).trimmed();
        if (digits.isEmpty())
            return {};
        bool ok = false;
        block = digits.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("A memó hivatkozás hibás"), m_path);
    }
    if (block <= 0)
        return {};
    const qint64 size = d->memo.size();
    // The number is checked before it is multiplied: seventeen digits would
    // overflow into a place before the memo file's start.
    if (block > size / d->blockSize)
        throw Error(QStringLiteral("A memó fájl sérült"), m_path);
    const qint64 start = block * d->blockSize;
    const auto* m = reinterpret_cast<const unsigned char*>(d->memo.constData());
    if (start + 8 > size)
        throw Error(QStringLiteral("A memó fájl sérült"), m_path);
    const char* text = d->memo.constData();
    qint64 from = start, length = 0;
    if (d->memoKind == Impl::Memo::Fpt) {
        from = start + 8;
        length = be32(m + start + 4);
    } else if (m[start] == 0xFF && m[start + 1] == 0xFF && m[start + 2] == 0x08 && m[start + 3] == 0x00) {
        from = start + 8;
        length = qint64(le32(m + start + 4)) - 8;   // the length counts the block's own eight bytes
    } else {
        // dBase III: the text runs to the end-of-memo mark.
        qint64 end = start;
        while (end < size && m[end] != 0x1A)
            ++end;
        length = end - start;
    }
    if (length < 0 || from + length > size)
        throw Error(QStringLiteral("A memó fájl sérült"), m_path);
    QString s = d->decoder->decode(text + from, size_t(length));
    while (s.endsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char('\x1A')))
        s.chop(1);
    return s;
}

void DbaseTable::forEach(const std::function<bool(const Row&)>& row)
{
    const int count = DBFGetRecordCount(d->h);
    const int* offsets = d->h->panFieldOffset;
    Row r(m_fields.size());
    for (int rec = 0; rec < count; ++rec) {
        const char* tuple = DBFReadTuple(d->h, rec);
        if (!tuple)
            throw Error(QStringLiteral("A tábla %1. sora nem olvasható").arg(rec + 1), m_path);
        if (tuple[0] == '*')
            continue;
        for (int i = 0; i < m_fields.size(); ++i) {
            const DbaseField& fd = m_fields[i];
            const char* p = tuple + offsets[i];
            QVariant v;
            // A field of no bytes holds nothing; its place is the next field's.
            if (fd.width <= 0) {
                r[i] = v;
                continue;
            }
            switch (fd.type) {
            case 'D': {
                const QByteArray s = QByteArray(p, fd.width).trimmed();
                const QDate dt = s.size() == 8 ? QDate::fromString(QString::fromLatin1(s), QStringLiteral("yyyyMMdd")) : QDate();
                if (dt.isValid())
                    v = dt;
                break;
            }
            case 'L': {
                const char c = p[0];
                if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                    v = true;
                else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                    v = false;
                break;
            }
            case 'N':
            case 'F': {
                const QByteArray s = QByteArray(p, fd.width).trimmed();
                bool ok = false;
                if (fd.decimals == 0) {
                    const qint64 x = s.toLongLong(&ok);
                    if (ok)
                        v = x;
                }
                if (!ok) {
                    const double x = s.toDouble(&ok);
                    if (ok && std::isfinite(x))
                        v = x;
                }
                break;
            }
            case 'M': {
                const QString s = memoText(p, fd.width);
                if (!s.isEmpty())
                    v = s;
                break;
            }
            default: {
                int len = fd.width;
                while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\0'))
                    --len;
                if (len > 0)
                    v = d->decoder->decode(p, size_t(len));
                break;
            }
            }
            r[i] = v;
        }
        if (!row(r))
            return;
    }
}

QVector<Row> DbaseTable::readAll()
{
    QVector<Row> rows;
    try {
        // The record count was checked against the file's size when it was opened.
        rows.reserve(DBFGetRecordCount(d->h));
        forEach([&rows](const Row& r) {
            rows.push_back(r);
            return true;
        });
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("A tábla beolvasásához nincs elég memória"), m_path);
    }
    return rows;
}

} // namespace legacy
