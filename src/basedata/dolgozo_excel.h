#pragma once
// Employees from and to workbooks: the staging table of an import, the
// reading of the import layout, the storing of chosen rows and the export.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace core {
class App;
}
namespace db {
class MemTable;
class Query;
}

namespace basedata {

// A workbook that cannot be taken: its text is the message for the user.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

QString UnreadableWorkbookMessage();   // "A kiválasztott fájl nem olvasható Excel munkafüzetként!"

// The data rows of an import workbook's active sheet (else its first): from
// row 2 down to the first row whose column A is empty (or that is missing),
// `columns` cells each. Throws ImportError(UnreadableWorkbookMessage()) for a
// file that is no readable workbook or whose reading fails in any way; for
// one beyond the reader's limits the message names the limit on a second line.
struct WorkbookRow {
    int number = 0;            // the workbook's row number (2 for the first)
    QVector<QVariant> cells;   // office::Cell values, `columns` of them
    QVector<int> types;        // office::Cell::Type of each
    QStringList texts;         // office::Cell::text() of each
};
QVector<WorkbookRow> ReadWorkbookRows(const QString& path, int columns);

// Declares the staging fields (_kod and the eleven columns A–K with their widths).
void DeclareEmployeeStaging(db::MemTable& staging);

// Empties the staging table and fills it from the workbook's active sheet
// (else its first): from row 2 down to the first row whose column A is
// empty, one staging row each, texts cut to their field's width, column E
// as a date. Throws ImportError for a file that is no readable workbook or
// a cell of column E that holds no date; nothing is staged then.
void ReadEmployeeWorkbook(const QString& path, db::MemTable& staging);

// The TAJ number in its stored form "xxx-xxx-xxx" when it is nine digits
// (blanks, hyphens and dots ignored); any other text as given.
QString NormalizeTaj(const QString& taj);

// Stores the staged rows (0-based positions in the staging table) as new
// employees of the employer and site, in one transaction: the employee form's
// insert defaults (status "Munkában", entry date today, the TAJ document),
// the staged fields, the creation stamp; an empty postal code or town is
// filled from the catalogue. A failing row rolls back all of them and is
// thrown as ImportError naming its running number and name. `advance` is
// called after each row.
void StoreStagedEmployees(core::App& app, db::MemTable& staging, const QVector<int>& rows, qint64 partnerKod,
                          qint64 telephelyKod, const std::function<void()>& advance = {});

// Writes the loaded rows of the employee list to a new .xlsx workbook: the
// titles in row 1, one employee a row, each one's first job by FEOR code in
// L and M; every cell text, font size 8, centred both ways, the columns
// fitted. Throws office::Error (no file left behind) or db::Error.
void ExportEmployees(db::Query& employees, const QString& path);

} // namespace basedata
