/*
 * Makes input files for reader tests, either whole or by altering existing bytes. Workbooks are
 * put together as XML strings and packed by writeZip, while .xls data is changed in memory and
 * tables are changed on disk. For the tables, paradoxHeader supplies the sizes from which a caller
 * can work out an offset, le16 and le32 encode the new value, and patch writes it.
 */
#include "support/hostile_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <zip.h>

namespace hostile {

void writeZip(const QString& path, const QVector<QPair<QString, QByteArray>>& members)
{
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return;
    for (const auto& [name, bytes] : members) {
        // libzip reads the buffer when the archive is closed: it keeps a copy.
        void* copy = malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        // Once added, the source belongs to the archive, and the last argument above makes libzip
        // free the copy with it. Only a failed add leaves the source to be freed here.
        if (src && zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(src);
    }
    zip_close(z);
}

void writeXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedStrings)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // The sheet is found through rId1, and the relationship's target is relative to xl/, so the
    // id, the target and the member name must change together.
    QVector<QPair<QString, QByteArray>> members = {
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns
             + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"Munka1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/styles.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + ns
             + "><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>" + sheetData
             + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.isEmpty())
        members.append({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    writeZip(path, members);
}

QByteArray inlineRow(int row, const QString& ref, const QString& text)
{
    // Nothing is escaped, so markup in text reaches the reader as it is, and ref may name a
    // different row than the r attribute.
    return "<row r=\"" + QByteArray::number(row) + "\"><c r=\"" + ref.toUtf8() + "\" t=\"inlineStr\"><is><t>"
           + text.toUtf8() + "</t></is></c></row>";
}

QByteArray withXlsDimension(const QByteArray& xls, quint32 rows)
{
    // DIMENSION: record 0x0200 of 14 bytes: first row, row after the last
    // (32 bits each), first column, column after the last, reserved.
    static const QByteArray record("\x00\x02\x0e\x00", 4);
    QByteArray out = xls;
    bool found = false;
    // The count sits 8 bytes in, after the 4-byte record head and the first row. Replacing 4 bytes
    // with 4 keeps later offsets valid; 1000000 becomes 40 42 0f 00.
    for (qsizetype at = out.indexOf(record); at >= 0; at = out.indexOf(record, at + 4)) {
        out.replace(at + 8, 4, le32(rows));
        found = true;
    }
    return found ? out : QByteArray();
}

bool patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    // ReadWrite keeps the rest of the file, which WriteOnly alone would truncate.
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(bytes) == bytes.size();
}

QByteArray le16(quint16 value)
{
    QByteArray out(2, '\0');
    out[0] = char(value & 0xff);
    out[1] = char(value >> 8);
    return out;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

ParadoxHeader paradoxHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(6);
    if (h.size() < 6)
        return {};
    // Unsigned, because a plain char of 0x80 or more could turn negative and spoil the sums.
    const auto* u = reinterpret_cast<const unsigned char*>(h.constData());
    // Byte 5 counts units of 1024 bytes, so 2 gives 2048; byte 4 is not used.
    return {u[0] | u[1] << 8, u[2] | u[3] << 8, u[5] * 0x400};
}

QByteArray png(int w, int h)
{
    // A zero width or height makes a null image, which cannot be saved, so the result is empty.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace hostile
