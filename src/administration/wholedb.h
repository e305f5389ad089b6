#pragma once
// The whole database in one workbook and back. The workbook: the sheet
// "Táblák" lists the tables in column A from row 1 to the first empty cell;
// each table has a sheet of its name with the column count in A1, the row
// count in A2, the column names in row 1 from column B on and each row's
// values in the rows under them: whole numbers and truth values as typed
// cells, the rest as the server's text form (a null is an empty cell).
// Both directions stream: a sheet may reach the format's million rows.
//
//   administration::ExportDatabase(conn, "/tmp/db.xlsx");   // throws std::exception
//   administration::ImportDatabase(conn, "/tmp/db.xlsx");   // one transaction, all or nothing
#include "platform/db/memtable.h"
#include "platform/ui/form.h"

#include <QStringList>
#include <functional>
#include <stdexcept>

class QLabel;
class QProgressBar;
class QToolButton;

namespace core {
class App;
}
namespace db {
class Connection;
}
namespace ui {
class DbGrid;
}

namespace administration {

// A workbook or a database content that the exchange cannot take; the text
// names the sheet and the cell, or the table and the column.
class WholeDbError : public std::runtime_error {
public:
    explicit WholeDbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a worksheet holds at most.
constexpr int MaxSheetNameLength = 31;
constexpr qint64 MaxSheetDataRows = 1048575;   // under the header row

struct WholeDbProgress {
    std::function<void(int done, int count)> tables;
    std::function<void(qint64 done, qint64 count)> rows;
};

// The tables of the schema public, by name (the exchange's table list).
QStringList PublicTables(db::Connection& connection);

// Writes every table of the schema public into a new workbook at path, rows
// read by COPY in one consistent snapshot. A table or value that a
// worksheet cannot hold stops it before the file is written.
void ExportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress = {});

// The table names of the workbook's "Táblák" sheet, to its first empty cell.
QStringList ReadTableList(const QString& path);

// Empties the database and loads the listed tables from the workbook in one
// transaction: parents before the tables that refer to them, each table
// named once, rows by COPY (a refused batch again row by row, to name the
// row), the key sequences set past the loaded keys. Any failure rolls the
// whole of it back. Returns the table list as the workbook gives it.
QStringList ImportDatabase(db::Connection& connection, const QString& path, const WholeDbProgress& progress = {});

// "ZelvoNet adatbázis exportálása Excelbe".
class TFormPostgresToExcel : public ui::Form {
    Q_OBJECT
public:
    explicit TFormPostgresToExcel(core::App& app, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;          // the title
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;          // "Adatok:"
    QProgressBar* ProgressBar1 = nullptr;   // tables
    QProgressBar* ProgressBar2 = nullptr;   // rows of the table
    QToolButton* SpeedButtonExport = nullptr;
    QToolButton* SpeedButtonExit = nullptr;

    void SpeedButtonExportClick();

protected:
    bool onKeyPress(QKeyEvent* event) override;

private:
    core::App& m_app;
};

// "ZelvoNet adatbázis importálása Excelből".
class TFormExcelToPostgres : public ui::Form {
    Q_OBJECT
public:
    explicit TFormExcelToPostgres(core::App& app, QWidget* parent = nullptr);
    ~TFormExcelToPostgres() override;

    QLabel* Label1 = nullptr;          // the title
    QLabel* Label3 = nullptr;          // "Adatok:"
    db::MemTable RxMemoryData1;        // the table names read
    db::DataSource DataSource1{&RxMemoryData1};
    ui::DbGrid* DBGrid1 = nullptr;
    QToolButton* SpeedButtonImport = nullptr;
    QToolButton* SpeedButtonExit = nullptr;

    void SpeedButtonImportClick();
    // Creates the default administrator when no user "admin" is left, then closes.
    void SpeedButtonExitClick();

protected:
    bool onKeyPress(QKeyEvent* event) override;
    bool onCloseBox() override;

private:
    void leave();
    core::App& m_app;
};

} // namespace administration
