#pragma once
// Workbooks of any size, one row at a time: a writer that streams rows of
// plain cells straight into the .xlsx package, and a reader that streams the
// rows of one sheet out of it. For bulk exchange (the whole database), where
// a sheet may hold a million rows of a hundred columns, several gigabytes of
// XML: neither side ever holds a sheet, and the reader needs no limit on a
// sheet's size.
//
//   office::StreamWorkbookWriter w(path);
//   w.startSheet(QStringLiteral("Táblák"), {{0, 20.0}});   // column widths come first
//   w.startRow(0);
//   w.text(0, "partner", office::StreamWorkbookWriter::Small);
//   w.startSheet(QStringLiteral("partner"));
//   w.startRow(0); w.number(0, 2); w.text(1, "nev");
//   w.save();                                   // throws office::Error
//
//   office::SheetStream rows(path, QStringLiteral("partner"), 64 << 20);
//   int row; std::vector<office::StreamCell> cells;
//   while (rows.nextRow(row, cells)) ...       // cells: column, type, UTF-8 text
//
// The writer writes texts as inline strings, numbers and booleans as typed
// cells, in a zip of light compression (ZIP64 when a part outgrows 4 GB). The
// reader takes .xlsx files of any writer (shared strings, rich text, date
// styles, inline strings) and gives each cell's text exactly as Cell::text()
// does; an .xls file is read through SheetReader. Cell references are held to
// the format's limits (columns to XFD, rows to 1,048,576) and parsed without
// overflow; a cell's text is held to MaxCellText characters; what the reader
// keeps whole (shared strings, styles, the workbook's parts) is held to the
// caller's budget.
#include "platform/office/workbook.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// The format's limits on a sheet.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;   // A to XFD

// "A", "B", ..., "Z", "AA", ... for a 0-based column.
std::string columnLetters(int column);

class StreamWorkbookWriter {
public:
    enum Style { Normal, Small };   // Small: font size 8

    // Writes into a temporary file beside path; save() puts it in place.
    // Error when the folder cannot take it.
    explicit StreamWorkbookWriter(const QString& path);
    // Unsaved: the temporary file goes, path is left as it was.
    ~StreamWorkbookWriter();
    StreamWorkbookWriter(const StreamWorkbookWriter&) = delete;
    StreamWorkbookWriter& operator=(const StreamWorkbookWriter&) = delete;

    // Ends the sheet being written and starts the next, with the widths (in
    // characters of the default font) of its 0-based columns. Error for a name
    // the format refuses (empty, over 31 characters, one of []:*?/\, a leading
    // or trailing apostrophe, a name already used, letter case ignored).
    void startSheet(const QString& name, const std::map<int, double>& widths = {});
    // Rows go top to bottom (Error otherwise), cells of a row left to right.
    void startRow(int row);
    // UTF-8 text; Error when longer than MaxCellText characters.
    void text(int column, std::string_view utf8, Style style = Normal);
    void number(int column, qint64 value);
    // A number given by its digits ("-12", "3.5"), written as they stand.
    void number(int column, std::string_view digits);
    void boolean(int column, bool value);
    // Finishes the package and moves it to path; Error when it cannot be written.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One cell of a streamed row. text is what Cell::text() gives for the cell
// (numbers as plain digits, booleans TRUE/FALSE, dates yyyy-MM-dd), valid
// until the next call of nextRow.
struct StreamCell {
    int column = 0;
    Cell::Type type = Cell::Text;
    std::string_view text;
};

class SheetStream {
public:
    // Opens the sheet of that name. heldBudget: the bytes the reader may keep
    // whole (shared strings, styles, workbook parts); the sheet itself is
    // streamed. Error for a file that is no readable workbook;
    // MissingSheetError when it has no sheet of that name.
    SheetStream(const QString& path, const QString& sheetName, qint64 heldBudget);
    ~SheetStream();
    SheetStream(const SheetStream&) = delete;
    SheetStream& operator=(const SheetStream&) = delete;

    // Goes over to another sheet of the same workbook, from its first row;
    // what the reader holds of the workbook is read once for all its sheets.
    // MissingSheetError when there is none of that name.
    void select(const QString& sheetName);

    // The next row that holds a non-empty cell: its 0-based index and its
    // cells, left to right. false after the last row; Error when the sheet
    // turns out damaged on the way.
    bool nextRow(int& row, std::vector<StreamCell>& cells);

    struct Source;

private:
    std::unique_ptr<Source> d;
};

class MissingSheetError : public Error {
public:
    using Error::Error;
};


} // namespace office
