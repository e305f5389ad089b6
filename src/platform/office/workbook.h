#pragma once
// Workbooks: write an .xlsx file, read an .xls or .xlsx file.
//
//   office::WorkbookWriter w(path);                 // one worksheet, "Munka1"
//   office::CellFormat f{.fontSize = 8, .align = office::Align::Left};
//   w.write(0, 0, 3, f);                            // row, column (0-based), value
//   w.write(1, 0, QStringLiteral("nev"), f);
//   w.setColumnWidth(0, 12);
//   w.save();                                       // throws office::Error
//
//   office::Workbook book = office::Workbook::open(path);   // throws office::Error
//   const office::Sheet& s = book.sheet(0);
//   office::Cell c = s.cell(0, 0);                  // c.type, c.value
//
//   office::SheetReader rows(path);                // the active sheet, else the first
//   int row; QVector<office::Cell> cells;
//   while (rows.nextRow(row, cells)) ...             // one row at a time
//
// A cell's value is a QVariant of its type: QString (text), double (number),
// bool (boolean), QDate (a date, or a number formatted as a date, in the 1900
// or the 1904 date system the workbook names) and QDateTime (a date with a
// time); an empty cell is Cell::Empty with an invalid value. Error cells
// (#N/A, #DIV/0! ...) read as empty; a formula cell reads as its cached value.
// The reader picks the format by the file's first bytes (the compound-document
// signature of .xls, the zip signature of .xlsx), never by its name; .xls goes
// through freexl (BIFF5 and BIFF8), .xlsx through libzip, pugixml for the
// small workbook parts and a streaming read of the shared strings and the
// sheet XML, so that a sheet of a million rows is never held whole.
// The file is trusted in nothing: cell references beyond the format's last
// column (XFD) or row (1,048,576), an .xls sheet whose header claims more
// rows or columns than the format has, a package that unpacks beyond the
// workbook's budget, or cells that would need more memory than the budget
// allows are refused (LimitError), never allocated; any other failure inside
// a read, an allocation included, ends as Error. The writer writes the
// workbook in one pass over libxlsxwriter when saved.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace office {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most characters a workbook cell holds.
constexpr int MaxCellText = 32767;

// A workbook refused for going beyond one of the reader's limits; what() says
// which, in words for the user (an import shows it under its own message).
class LimitError : public Error {
public:
    using Error::Error;
};

// The most bytes the parts of one .xlsx workbook may unpack to in all, unless
// the caller gives a budget of its own (the unpackBudget parameters below).
// An honest practice workbook of employees, employers or samples stays far
// below it; a hostile one that unpacks to gigabytes is refused at it. The
// cells and shared strings held in memory may take at most
// MemoryPerUnpackedByte times the budget.
constexpr qint64 DefaultUnpackBudget = qint64(64) << 20;
constexpr int MemoryPerUnpackedByte = 4;

// The format's last row and column (1-based): 1,048,576 and XFD.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Tests lower every budget to at most `bytes` while the scope lives (a small
// file then stands for a bomb).
class ScopedUnpackLimit {
public:
    explicit ScopedUnpackLimit(qint64 bytes);
    ~ScopedUnpackLimit();
    ScopedUnpackLimit(const ScopedUnpackLimit&) = delete;
    ScopedUnpackLimit& operator=(const ScopedUnpackLimit&) = delete;

private:
    qint64 m_previous;
};

enum class Align { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

struct CellFormat {
    double fontSize = 0;            // 0: the workbook's default
    Align align = Align::General;
    VAlign valign = VAlign::Bottom;
    bool bold = false;
};

struct Cell {
    enum Type { Empty, Text, Number, Boolean, Date };
    Type type = Empty;
    QVariant value;
    bool isEmpty() const { return type == Empty; }
    // The value as text: numbers as their digits (no ".0", no exponent),
    // booleans TRUE/FALSE, dates yyyy-MM-dd.
    QString text() const;
};

class Sheet {
public:
    QString name;
    int rowCount() const { return int(m_rows.size()); }
    int columnCount(int row) const;
    // Empty cell outside the used range.
    Cell cell(int row, int column) const;
    void set(int row, int column, Cell cell);

private:
    QVector<QVector<Cell>> m_rows;
};

class Workbook {
public:
    enum class Format { Unknown, Xls, Xlsx };
    // The format the file's first bytes name; Unknown when neither (or unreadable).
    static Format detect(const QString& path);
    // Reads every worksheet. Throws Error for a file that is neither format or
    // is damaged, LimitError for one beyond the budget (see DefaultUnpackBudget).
    static Workbook open(const QString& path, qint64 unpackBudget = DefaultUnpackBudget);

    int sheetCount() const { return int(m_sheets.size()); }
    const Sheet& sheet(int index) const;   // throws Error when out of range
    // The worksheet of that name; Error when the workbook has none.
    const Sheet& sheet(const QString& name) const;
    // The index of the sheet the file records as active (0 when it records none).
    int activeSheet() const { return m_active; }

    QVector<Sheet>& sheets() { return m_sheets; }

private:
    QVector<Sheet> m_sheets;
    int m_active = 0;
};

// Reads one worksheet row after row, holding one row at a time (the .xlsx
// sheet XML is streamed out of the package; freexl keeps an .xls in memory).
class SheetReader {
public:
    // Opens the sheet named sheetName, or, when it is empty, the sheet the
    // file records as active, else the first. Error when the file is no
    // readable workbook or has no sheet of that name. unpackBudget: see
    // DefaultUnpackBudget; a reader of very large exchange workbooks gives a larger one.
    explicit SheetReader(const QString& path, const QString& sheetName = {},
                         qint64 unpackBudget = DefaultUnpackBudget);
    ~SheetReader();
    SheetReader(const SheetReader&) = delete;
    SheetReader& operator=(const SheetReader&) = delete;

    QString sheetName() const;
    // The next row that holds a cell: its 0-based index and its cells by
    // 0-based column (missing cells Empty). false after the last row; Error
    // when the sheet turns out damaged on the way.
    bool nextRow(int& row, QVector<Cell>& cells);

    struct Source;

private:
    std::unique_ptr<Source> d;
    QString m_path;
};

// Writes a new .xlsx workbook. Nothing reaches the disk before save(); a
// writer destroyed unsaved leaves no file behind.
class WorkbookWriter {
public:
    // constantMemory: each row goes to a temporary file once a later row is
    // written, so a sheet of any size takes little memory; rows must then be
    // written in order, top to bottom, on each sheet.
    explicit WorkbookWriter(const QString& path, const QString& sheetName = QStringLiteral("Munka1"),
                            bool constantMemory = false);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Writes one cell of the worksheet. QString: text (Error when longer than
    // MaxCellText); int, double and the other numbers: number; bool: boolean;
    // QDate / QDateTime: a date cell shown as yyyy.mm.dd.; invalid or null: nothing.
    void write(int row, int column, const QVariant& value, const CellFormat& format = {});
    // Adds a worksheet after the last one; write() and setColumnWidth() then
    // go to it. Error for a name the file format refuses (over 31
    // characters, one of []:*?/\, a name already used).
    void addSheet(const QString& name);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);
    // At save, every column without a width of its own gets the width of its
    // longest value written (the file format has no automatic fit).
    bool autoFit = false;
    // Writes the file; Error when it cannot be written (the file is then not left behind).
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A spreadsheet serial day number as a date (QDate) or a date with a time
// (QDateTime), in the 1900 or the 1904 date system, as Excel shows it; null
// where the number names no date (before day 1, day 60 of the 1900 system,
// beyond 9999-12-31, not a number).
QVariant dateFromSerial(double serial, bool system1904);

} // namespace office
