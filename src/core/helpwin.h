#pragma once
#include "core/referencetexts.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/form.h"

#include <array>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPlainTextEdit;
class QScrollArea;

namespace ui {
class DbGrid;
}

namespace core {

class App;

// The help window's topic table, Help/HelpData.json below the program
// folder: one row per topic with the fields KOD, SZULO, ERTEK, SORSZAM,
// SORSZAMSZOV, TEMPPONT, MELYSEG, VEGPONT, HELPCONTEXT, TEMAKOR, WORDS and
// HELPHTML, in the order of SORSZAMSZOV. Read only.
class HelpTable : public db::DataSet {
    Q_OBJECT
public:
    explicit HelpTable(QObject* parent = nullptr);

    void setFileName(const QString& path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }

    // The titles whose key words match the SQL LIKE pattern "%word%" (the
    // word lower-cased first), each title once, in Hungarian order.
    QStringList searchTitles(const QString& word) const;

protected:
    void doOpen() override;
    void doPost(db::Row&, const db::Row&, bool) override;
    void doDelete(const db::Row&) override;
    bool canModify() const override { return false; }

private:
    QString m_fileName;
};

// The program's manual: the topic tree, the keyword search and the topic's
// page. Callers set HelpTopic and show it modeless; while it is visible a
// further request only brings it to the front.
class TFormHelpWin : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(int HelpTopic MEMBER HelpTopic)
public:
    explicit TFormHelpWin(App& app, QWidget* parent = nullptr);

    int HelpTopic = 0;

    HelpTable TableHelp;
    db::MemTable QuerySearch;          // the search result: TEMAKOR
    db::DataSource DataSourceSearch{&QuerySearch};

    QToolButton* ToolButton2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetContents = nullptr;   // "Tartalomjegyzék"
    QWidget* TabSheetSearch = nullptr;     // "Keresés"
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // "Témakör keresés"
    ui::DbGrid* DBGrid1 = nullptr;
    QLabel* Panel4 = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;

    // The help folder with a trailing separator (program folder + "Help/").
    QString HelpFolder() const { return m_helpFolder; }
    // The page shown, as a local file path.
    QString CurrentPage() const { return m_page; }

    void TreeView1Click();
    void SpeedButton1Click();
    // Makes the chosen result's help row current; with showPage also opens its page.
    void DBGrid1Choose(bool showPage = false);
    void TreeView1KeyUp();
    void ToolButton2Click();

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void Navigate(const QString& htmlFile);

    App& m_app;
    QString m_helpFolder;
    QString m_page;
    std::array<QTreeWidgetItem*, 21> m_lastAtDepth{};   // [1..20]
    bool m_builtByShow = false;
};

// One reference text window (TFormHelp1 … TFormHelp22), shown modally beside
// the field it explains.
class TFormReferenceText : public ui::Form {
    Q_OBJECT
public:
    TFormReferenceText(App& app, const ReferenceText& text, QWidget* parent = nullptr);

    const ReferenceText& Text;
    QWidget* Panel = nullptr;             // takes the focus the memos pass on
    QPlainTextEdit* Memo = nullptr;       // Memo display
    QTextBrowser* RichEdit = nullptr;     // RichText display
    QScrollArea* ScrollBox = nullptr;     // Table display

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Registers TFormHelpWin and TFormHelp1 … TFormHelp22.
void registerHelpForms(App& app);

} // namespace core
