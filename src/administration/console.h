#pragma once
#include "core/sablon.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QToolButton;

namespace db {
class Connection;
}

namespace administration {

// The statements that empty the data of the whole database, each run as
// "truncate table " followed by the entry, in this order. The last two
// cascade to every table that refers to users or employers.
const QStringList& EmptyingList();
// Runs the emptying list on the connection (inside the caller's transaction).
void EmptyDatabase(db::Connection& connection);

// What the server says of a typed statement before it runs: whether it
// returns rows, whether it can stand as a subquery (so that it is paged and
// counted like any list), and the table and key its rows come from when
// they come from one table whose single-column key is among them.
struct StatementShape {
    bool returnsRows = false;
    bool pageable = false;
    QString table;        // schema-qualified, quoted; empty when not one table
    QString keyColumn;    // the table's key column, quoted
    QString resultKey;    // the result's column that carries it, quoted
    int resultKeyIndex = -1;   // and its position in the result
    QString tableName;    // the table's own name, for messages
    QString keyType;      // the key column's type, as SQL writes it
};

// The typed text as a statement: trailing white space and semicolons gone.
QString TypedStatement(const QString& memoText);
// Asks the server to describe the statement without running it; db::Error
// when it is refused (a syntax error, several statements in one text).
StatementShape DescribeStatement(db::Connection& connection, const QString& statement);

// "Teszt labor": the administrator's console on the database. A typed query
// is listed page by page; a statement that returns no rows runs once and
// its command status is shown; the scripts of the installation's SQLUpdate
// folder run by hand, each in one transaction; the whole database's data can
// be emptied.
class TFormAdmin_Teszt : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormAdmin_Teszt(core::App& app, QWidget* parent = nullptr);
    ~TFormAdmin_Teszt() override;

    db::Query ZQuery;
    db::DataSource DataSource1{&ZQuery};

    QListWidget* FileListBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;   // deletes the rows of the result
    QToolButton* SpeedButton3 = nullptr;   // "Minden tábla törlése"
    QComboBox* ComboBox1 = nullptr;        // the preset queries
    QToolButton* SpeedButton1 = nullptr;   // runs the memo
    QLabel* LabelStatus = nullptr;         // the server's status of the last statement

    static const QStringList& Presets();

    void FormShow() override;
    void SpeedButtonHelpClick() override;
    void SpeedButton1Click();
    // Deletes the rows loaded into the result (the page on screen while the
    // row limit is on), after a question that says how many.
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ComboBox1Change(int index);
    void FileListBox1DblClick(QListWidgetItem* item);
    // Asks, then runs the whole text of the file as one script in one
    // transaction; true when it was committed.
    bool RunUpdateScript(const QString& fileName);

    QString ScriptFolder() const;
    // The statement the result grid lists (empty when none).
    const QString& ResultStatement() const { return m_statement; }

protected:
    bool onKeyDown(QKeyEvent* event) override;

private:
    void fillFileList();

    QString m_statement;
    StatementShape m_shape;
};

} // namespace administration
