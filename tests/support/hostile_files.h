#pragma once
// Damaged and hostile files for the tests of the readers of outside files:
// each is made here, small, from a sound file of our own writers or from
// parts written by hand, with one fault put in. The fuzzing harnesses'
// seed corpus comes from the same functions (tests/fuzz).
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace hostile {

// --- workbooks ----------------------------------------------------------------

// An .xlsx package of the members given (name, bytes), deflated.
void writeZip(const QString& path, const QVector<QPair<QString, QByteArray>>& members);

// A one-sheet .xlsx whose sheet data is `sheetData` (the XML inside
// <sheetData>); sharedStrings: the whole xl/sharedStrings.xml, none when
// empty. Style 1 is a date format (numFmtId 14), style 0 the general one.
void writeXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedStrings = {});

// The sheet XML of rows with one inline-string cell each: <row r="N"><c r="REF" t="inlineStr">...
QByteArray inlineRow(int row, const QString& ref, const QString& text);

// The bytes of a BIFF8 .xls with every sheet's DIMENSION record claiming
// `rows` rows; empty when the file has no such record.
QByteArray withXlsDimension(const QByteArray& xls, quint32 rows);

// --- Paradox and dBase tables ----------------------------------------------------

// Overwrites bytes of a file in place; false when it cannot.
bool patch(const QString& path, qint64 offset, const QByteArray& bytes);
QByteArray le16(quint16 value);
QByteArray le32(quint32 value);

// The header facts of a Paradox table file that the patches need.
struct ParadoxHeader {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;   // bytes
};
ParadoxHeader paradoxHeader(const QString& path);

// --- RTF --------------------------------------------------------------------------

// A PNG picture of w x h pixels, as bytes.
QByteArray png(int w, int h);

} // namespace hostile
