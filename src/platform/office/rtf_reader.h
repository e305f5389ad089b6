#pragma once
// Rich text (RTF) read into HTML for QTextDocument: the report engine's
// rich-text elements and the programs' text views show RTF through it.
//
//   QString html = office::RtfReader::toHtml(bytesOfAnRtfFile);   // a file's bytes
//   QString html = office::RtfReader::toHtml(textFromTheDatabase); // a column's text
//   office::RtfReader::installReportConverter();   // once, at start-up
//
// What it reads:
//   - groups; destinations marked with \* and the known ones (font table,
//     stylesheet, document info, pictures, headers and footers, list
//     tables, field instructions ...) are skipped; the colour table is kept
//     for \cf;
//   - characters: \ansicpg (Windows-1250 when the document names none),
//     \'hh in that code page, \uN with its \ucN fallback characters, and in
//     a file read as bytes, unescaped 8-bit bytes in that code page as well;
//     \~ (no-break space), \_ (no-break hyphen), \- (optional hyphen, dropped);
//   - \par, \line, \tab, \page (a page break before the next paragraph);
//   - paragraphs: \pard, \qc, \qr, \qj, \ql, \li, \ri, \fi, \sb, \sa;
//   - characters: \plain, \b, \i, \ul, \ulnone, \fs, \cf;
//   - list numbers (\listtext, \pntext) kept as text; fields: \fldrslt kept,
//     \fldinst dropped;
//   - tables: \trowd, \cellx, \intbl, \cell, \row as an HTML table whose
//     column widths follow the \cellx positions.
// Text that is not RTF (it does not begin with "{\rtf") comes back as HTML
// that shows it exactly as it is (line breaks and blanks kept). Damaged RTF
// never fails: unbalanced braces end at the end of the text, unknown
// control words are ignored.
//
// To read more of RTF, add the control word to the dispatch in
// rtf_reader.cpp (Reader::control): character and paragraph properties live
// in the group state (Reader::State), text goes through Reader::text.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace office {

class RtfReader {
public:
    // True when the text is an RTF document ("{\rtf" at its start, blanks before it allowed).
    static bool isRtf(const QString& text);
    static bool isRtf(const QByteArray& bytes);

    // An RTF file's bytes: unescaped bytes above 127 are read in the document's code page.
    static QString toHtml(const QByteArray& rtf);
    // RTF held as text (a database column): its characters are taken as they are.
    static QString toHtml(const QString& rtf);

    // HTML that shows a plain text as it is.
    static QString plainToHtml(const QString& text);

    // Reads a file: its RTF as HTML, any other content as plain text (UTF-8,
    // or Windows-1250 when it is not valid UTF-8). False when it cannot be read.
    static bool fileToHtml(const QString& path, QString* html);

    // Reads a file's bytes into a document that an editor changes and
    // RtfWriter saves: besides what toHtml shows, font names and PNG and JPEG
    // pictures (\pict, also inside \shppict) are kept, and an empty
    // paragraph stays empty. Text that is not RTF is read as plain text.
    // Returns what the document could not keep (WMF or EMF pictures,
    // embedded objects), in words for the user; empty when nothing was lost.
    static QStringList read(const QByteArray& bytes, QTextDocument* doc);
    // The same from a file; false (with the system's reason) when it cannot be read.
    static bool readFile(const QString& path, QTextDocument* doc, QStringList* notKept = nullptr,
                         QString* error = nullptr);

    // Installs toHtml as the report engine's converter of RTF contents.
    static void installReportConverter();
};

} // namespace office
