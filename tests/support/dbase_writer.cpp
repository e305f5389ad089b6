/*
 * Builds a dBase table through shapelib and, when a column is a memo, a memo file beside it. Each
 * cell becomes the text its field stores, while memo texts go to an in-memory MemoFile that
 * returns the block number to record. Order matters: the version byte and binary block numbers are
 * written over shapelib's output, so the table must be closed first, and the memo file comes last,
 * when its header can be completed.
 */
#include "support/dbase_writer.h"

#include "support/paradox_writer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>
#include <stdexcept>

namespace legacytest {

namespace {

void putLe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void putBe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * (3 - i))) & 0xff);
}

// The memo file under construction: a 512-byte header, then the memos, each
// starting on a block of its own.
struct MemoFile {
    MemoFormat format;
    quint32 blockSize;
    QByteArray bytes;

    // Both block sizes divide the 512-byte header, so the first memo gets block 1 or, with 64-byte
    // blocks, block 8. Another size could number it inside the header.
    explicit MemoFile(MemoFormat f)
        : format(f)
        , blockSize(f == MemoFormat::DBase3 ? 512 : 64)
        , bytes(512, '\0')
    {
    }
    quint32 add(const QByteArray& text)
    {
        // Exact division: the header and the padding below keep bytes a whole number of blocks
        // between calls.
        const quint32 block = quint32(bytes.size()) / blockSize;
        QByteArray m;
        switch (format) {
        case MemoFormat::DBase3:
            m = text + "\x1a\x1a";
            break;
        case MemoFormat::DBase4:
            m = QByteArray("\xff\xff\x08\x00", 4) + QByteArray(4, '\0') + text;
            // The length is little-endian and counts these 8 leading bytes too: a 100-byte text
            // stores 108.
            putLe32(m, 4, quint32(text.size() + 8));
            break;
        case MemoFormat::FoxPro:
            m = QByteArray(8, '\0') + text;
            putBe32(m, 0, 1);
            // Big-endian, and the text alone is counted: a 100-byte text stores 100.
            putBe32(m, 4, quint32(text.size()));
            break;
        }
        // Rounds up to whole blocks: 108 bytes in 64-byte blocks become 128, so the next memo
        // starts two blocks on.
        const int padded = int((quint32(m.size()) + blockSize - 1) / blockSize * blockSize);
        m.append(QByteArray(padded - m.size(), '\0'));
        bytes.append(m);
        return block;
    }
    QByteArray finished()
    {
        // The first free block, so this must run after the last add().
        const quint32 next = quint32(bytes.size()) / blockSize;
        if (format == MemoFormat::FoxPro) {
            putBe32(bytes, 0, next);
            bytes[6] = char(blockSize >> 8);
            bytes[7] = char(blockSize & 0xff);
        } else {
            putLe32(bytes, 0, next);
            if (format == MemoFormat::DBase4) {
                bytes[20] = char(blockSize & 0xff);
                bytes[21] = char(blockSize >> 8);
            }
        }
        return bytes;
    }
};

} // namespace

void writeDbf(const QString& path, const QVector<DbfColumn>& columns, const QVector<QVector<QVariant>>& rows,
              const DbfOptions& options)
{
    QFile::remove(path);
    // With the LDID/ prefix shapelib sets the language-driver byte; a bare number makes it write a
    // .cpg file instead. Code pages other than 1250 and 852 get driver byte 0.
    const QByteArray cp = options.noCodePage ? QByteArray()
                          : options.cpgFile  ? QByteArray::number(options.codePage)
                                             : QByteArray("LDID/")
                                                   + QByteArray::number(options.codePage == 1250 ? 0xC8 : options.codePage == 852 ? 0x64 : 0);
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), cp.isEmpty() ? nullptr : cp.constData());
    if (!h)
        throw std::runtime_error("cannot create the dBase table");
    bool hasMemo = false;
    for (const DbfColumn& c : columns) {
        const QByteArray name = encode(c.name, options.codePage);
        int width = c.width;
        if (c.type == 'D')
            width = 8;
        else if (c.type == 'L')
            width = 1;
        if (DBFAddNativeFieldType(h, name.constData(), c.type, width, c.decimals) < 0)
            throw std::runtime_error("cannot add a field");
        hasMemo = hasMemo || c.type == 'M';
    }
    MemoFile memo(options.memo);
    // Binary block numbers hold NULs, which the attribute writer stops at:
    // they are put into the file after it is closed.
    struct Patch {
        int row, column;
        quint32 block;
    };
    QVector<Patch> patches;
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const DbfColumn& c = columns[i];
            // A row shorter than the column list is filled up with blank fields.
            const QVariant v = i < rows[r].size() ? rows[r][i] : QVariant();
            if (v.isNull()) {
                DBFWriteNULLAttribute(h, r, i);
                continue;
            }
            QByteArray raw;
            switch (c.type) {
            case 'D': raw = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1(); break;
            case 'L': raw = v.toBool() ? "T" : "F"; break;
            case 'N':
                raw = c.decimals > 0 ? QByteArray::number(v.toDouble(), 'f', c.decimals) : QByteArray::number(v.toLongLong());
                // Numbers are right-aligned: 3.5 with width 6 and 2 decimals is stored as two
                // spaces and 3.50.
                raw = QByteArray(qMax(0, c.width - raw.size()), ' ') + raw;
                break;
            case 'M': {
                const quint32 block = memo.add(encode(v.toString(), options.codePage));
                if (c.width == 4) {
                    patches.push_back({r, i, block});
                    // Blanks hold the place until the four bytes are patched in after the close.
                    raw = "    ";
                } else {
                    raw = QByteArray::number(block).rightJustified(c.width, ' ');
                }
                break;
            }
            default: raw = encode(v.toString(), options.codePage); break;
            }
            DBFWriteAttributeDirectly(h, r, i, raw.data());
        }
    }
    for (int r : options.deleted)
        DBFMarkRecordDeleted(h, r, 1);
    // Taken before DBFClose, which frees the handle; the patches below need these to find a field.
    const int headerLength = h->nHeaderLength;
    const int recordLength = h->nRecordLength;
    QVector<int> offsets;
    for (int i = 0; i < columns.size(); ++i)
        offsets << h->panFieldOffset[i];
    DBFClose(h);
    if (!hasMemo)
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot reopen the dBase table");
    f.seek(0);
    const char version = options.memo == MemoFormat::DBase3 ? char(0x83)
                         : options.memo == MemoFormat::DBase4 ? char(0x8B)
                                                              : char(0xF5);
    f.write(&version, 1);
    for (const Patch& p : patches) {
        QByteArray b(4, '\0');
        putLe32(b, 0, p.block);
        // Field offsets count from the record's start, deletion flag included. With a 97-byte
        // header and 15-byte records, offset 1 in row 2 is at 97 + 30 + 1 = 128.
        f.seek(qint64(headerLength) + qint64(p.row) * recordLength + offsets[p.column]);
        f.write(b);
    }
    f.close();
    const QFileInfo fi(path);
    QFile m(fi.dir().filePath(fi.completeBaseName()
                              + (options.memo == MemoFormat::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt"))));
    if (!m.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the memo file");
    m.write(memo.finished());
}

} // namespace legacytest
