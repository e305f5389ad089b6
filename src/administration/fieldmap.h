#pragma once
// Field-map files (Import/*.imp): which field of an old table feeds which
// column of a new table, one pairing a line.
//
//   ; a comment (the first character is ";")
//   PARTNER_NEV - nev
//
// The old field's name is the text before the first " - ", the column's name
// all the text after it; nothing is trimmed, so a stray blank makes a name
// that matches nothing. Empty lines and lines without the separator pair
// nothing. Names are matched ignoring letter case; the lines apply in file
// order, so of two lines into one column the later non-null value stays.
#include <QString>
#include <QVector>

#include <stdexcept>

namespace administration {

struct MapLine {
    QString oldField;
    QString newColumn;
};

// The pairing lines of a map's text (UTF-8), in file order.
QVector<MapLine> parseFieldMap(const QString& text);

// Reads a map file; a file that is missing or cannot be read throws
// MapFileError naming it.
QVector<MapLine> readFieldMap(const QString& path);

class MapFileError : public std::runtime_error {
public:
    explicit MapFileError(const QString& path);
    QString path;
};

} // namespace administration
