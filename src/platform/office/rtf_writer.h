#pragma once
// A QTextDocument written as RTF, so that the templates and questionnaires
// edited here open in any word processor and read back through RtfReader.
//
//   QByteArray rtf = office::RtfWriter::toRtf(doc);
//   QString why;
//   if (!office::RtfWriter::save(doc, path, &why)) ...   // the old file is left as it was
//
// What it writes: \ansi\ansicpg1250 with a font table (fonts by name) and a
// colour table; per paragraph \pard, \ql \qc \qr \qj, \li and \fi (whole
// points), \par; per run \f, \fs, \cf, \b, \i, \ul; letters of Windows-1250
// as \'hh, any other as \uN?; tables as \trowd, \cellx, \intbl, \cell, \row;
// PNG and JPEG pictures as \pngblip / \jpegblip (other images as PNG).
// An empty paragraph is written as an empty \par, so it stays empty.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace office {

class RtfWriter {
public:
    static QByteArray toRtf(const QTextDocument& doc);
    // Writes under a temporary name beside `path` and renames it over the
    // file at the end. False with the reason when it cannot be written.
    static bool save(const QTextDocument& doc, const QString& path, QString* error = nullptr);
};

} // namespace office
