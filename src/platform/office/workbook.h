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
// A cell's value is a QVariant of its type: QString (text), double (number),
// bool (boolean), QDate (a date, or a number formatted as a date) and
// QDateTime (a date with a time); an empty cell is Cell::Empty with an
// invalid value. The reader picks the format by the file's first bytes (the
// compound-document signature of .xls, the zip signature of .xlsx), never by
// its name; .xls goes through freexl (BIFF5 and BIFF8), .xlsx through libzip
// and pugixml. Both read the whole workbook in one pass; the writer writes it
// in one pass over libxlsxwriter when saved.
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
    // The value as text: numbers without trailing zeros, booleans TRUE/FALSE,
    // dates yyyy-MM-dd.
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
    // is damaged.
    static Workbook open(const QString& path);

    int sheetCount() const { return int(m_sheets.size()); }
    const Sheet& sheet(int index) const;   // throws Error when out of range

    QVector<Sheet>& sheets() { return m_sheets; }

private:
    QVector<Sheet> m_sheets;
};

// Writes a new .xlsx workbook. Nothing reaches the disk before save(); a
// writer destroyed unsaved leaves no file behind.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path, const QString& sheetName = QStringLiteral("Munka1"));
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Writes one cell of the worksheet. QString: text (Error when longer than
    // MaxCellText); int, double and the other numbers: number; bool: boolean;
    // QDate / QDateTime: a date cell shown as yyyy.mm.dd.; invalid or null: nothing.
    void write(int row, int column, const QVariant& value, const CellFormat& format = {});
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

} // namespace office
