/*
 * Creates Paradox tables through pxlib from column descriptions and rows of variants. writeTable()
 * first turns the columns into pxlib's field array and creates the file, then packs each row by
 * hand into one record buffer and hands it over. Text passes through encode() on its way to the
 * table's code page, and dates through a day count shared by the date and timestamp fields.
 */
#include "support/paradox_writer.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <iconv.h>
#include <stdexcept>

extern "C" {
#include <paradox.h>
}

namespace legacytest {

QByteArray encode(const QString& text, int codePage)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open(QStringLiteral("CP%1").arg(codePage).toLatin1().constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("no iconv for the code page");
    // Room for two output bytes per UTF-8 byte, plus a little for very short text.
    QByteArray out(in.size() * 2 + 4, '\0');
    char* ip = const_cast<char*>(in.constData());
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv moves op past what it wrote, so the distance from the start is the encoded length.
    out.truncate(int(op - out.data()));
    return out;
}

namespace {

// Gives both the field length declared to pxlib and the step between fields in the record buffer,
// so the two agree. Only the letters not listed, such as 'A' and 'M', use the column's own size.
int sizeOf(const Column& c)
{
    switch (c.type) {
    case 'I': case 'D': case 'T': case '+': return 4;
    case 'S': return 2;
    case 'N': case '$': case '@': return 8;
    case 'L': return 1;
    default: return c.size;
    }
}

char pxType(char t)
{
    switch (t) {
    case 'A': return pxfAlpha;
    case 'I': return pxfLong;
    case 'S': return pxfShort;
    case 'N': return pxfNumber;
    case '$': return pxfCurrency;
    case 'D': return pxfDate;
    case 'L': return pxfLogical;
    case 'M': return pxfMemoBLOb;
    case 'T': return pxfTime;
    case '@': return pxfTimestamp;
    case '+': return pxfAutoInc;
    default: throw std::runtime_error("unknown field type letter");
    }
}

// Day number counted from 1 January of year 1 as day 1. 1970-01-01 has serial day 2440588, which
// gives 719163.
long days(const QDate& d)
{
    return PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425;
}

} // namespace

void writeTable(const QString& folder, const QString& fileName, const QVector<Column>& columns,
                const QVector<QVector<QVariant>>& rows, int codePage)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    // An earlier table and its memo file are removed first, so no old data is left beside the new
    // table.
    QFile::remove(path);
    const QString mbPath = QDir(folder).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".mb"));
    QFile::remove(mbPath);

    pxdoc_t* doc = PX_new();
    // pxlib keeps the field array and frees it with the document.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(columns.size()), "fields"));
    bool hasMemo = false;
    for (int i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = PX_strdup(doc, columns[i].name.toLatin1().constData());
        fields[i].px_ftype = pxType(columns[i].type);
        fields[i].px_flen = sizeOf(columns[i]);
        fields[i].px_fdc = 0;
        hasMemo = hasMemo || columns[i].type == 'M';
    }
    if (PX_create_file(doc, fields, columns.size(), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file failed");
    PX_set_value(doc, "codepage", float(codePage));
    PX_set_parameter(doc, "tablename", QFileInfo(fileName).completeBaseName().toLatin1().constData());
    if (hasMemo && PX_set_blob_file(doc, QFile::encodeName(mbPath).constData()) < 0)
        throw std::runtime_error("PX_set_blob_file failed");

    const int recSize = PX_get_recordsize(doc);
    QByteArray rec(recSize, '\0');
    for (const auto& row : rows) {
        // The buffer is reused for every row; without this a null field would keep the previous
        // row's bytes. All zero bytes mean an empty field.
        rec.fill('\0');
        int offset = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const int len = sizeOf(c);
            char* p = rec.data() + offset;
            // Moved on before the null test, so a skipped field still takes up its place in the
            // record.
            offset += len;
            // A row shorter than the column list leaves its remaining fields empty.
            const QVariant v = i < row.size() ? row[i] : QVariant();
            if (v.isNull())
                continue;
            switch (c.type) {
            case 'A': {
                QByteArray b = encode(v.toString(), codePage);
                // Cut after encoding, because the field's width counts bytes of the code page, not
                // characters.
                b.truncate(len);
                PX_put_data_alpha(doc, p, len, b.data());
                break;
            }
            case 'I': case '+': PX_put_data_long(doc, p, len, int(v.toLongLong())); break;
            case 'S': PX_put_data_short(doc, p, len, short(v.toInt())); break;
            case 'N': case '$': PX_put_data_double(doc, p, len, v.toDouble()); break;
            case 'D': PX_put_data_long(doc, p, len, int(days(v.toDate()))); break;
            case 'L': PX_put_data_byte(doc, p, len, v.toBool() ? 1 : 0); break;
            case 'T': PX_put_data_long(doc, p, len, v.toTime().msecsSinceStartOfDay()); break;
            case '@': {
                const QDateTime dt = v.toDateTime();
                // Milliseconds on the same day count: one second into 1970-01-01 is 719163 *
                // 86400000 + 1000 = 62135683201000.
                PX_put_data_double(doc, p, len,
                                   double(days(dt.date())) * 86400000.0 + dt.time().msecsSinceStartOfDay());
                break;
            }
            case 'M': {
                QByteArray b = encode(v.toString(), codePage);
                PX_put_data_blob(doc, p, len, b.data(), b.size());
                break;
            }
            }
        }
        PX_put_record(doc, rec.data());
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace legacytest
