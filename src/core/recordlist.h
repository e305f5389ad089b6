#pragma once
#include "platform/db/query.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class DbGrid;
}

namespace core {

class App;
class TDM;

// Display label, required flag and visibility of one field of a list query,
// applied after every open (the fields are made by the open).
struct ListField {
    QString name;
    QString label;          // "" keeps the column name
    bool required = false;
    bool visible = true;
};

// The record-form protocol on one list query: a grid listing the rows, an edit
// panel on the current row, a button bar, optionally a paging bar and a
// quick-find panel. Insert, edit, post, delete, cancel, print, paging, the row
// limit, refresh, the button states that follow the query's state and the
// grid's keys are carried out here once; a form states its list in `config`
// and adds what differs through the hooks.
//
// The list query's beforeOpen, afterOpen, beforePost, afterInsert, afterEdit,
// afterPost and afterCancel handlers belong to this object (the hooks below
// are the form's share of them); the form may use the query's other events.
class RecordList : public QObject {
    Q_OBJECT
public:
    struct Config {
        db::Query* query = nullptr;
        db::DataSource* source = nullptr;   // the grid's and the edits'; null: one of our own
        QString keyField;                   // "": the query's keyField
        QString orderKey;                   // last item of a paged list's order; "": the key
        QString searchField;                // column the quick find looks in
        db::LocateMode searchMode = db::LocateMode::PartialKey;
        bool findAsTyped = false;           // the quick find looks for the text as typed (no capital first letter)
        QString deleteWord;                 // master lists: "Dolgozóhoz", ...; "": the detail message
        QString deleteRefused;              // "": as deleteWord says; else the one message of any refused delete
        QString deleteSecondLine;           // added under the delete question after a carriage return
        bool deleteShowsServerText = false; // a refused delete shows the database's own text
        QVector<ListField> fields;
        bool editable = true;               // false: the grid's Insert, Delete and Enter do nothing
        bool stamped = true;                // before-post stamps the audit columns
        bool enterEdits = true;             // Enter in the grid edits the current row
        bool findOnDigits = true;           // a digit typed in the grid opens the quick find too
        bool deleteInTransaction = true;
        bool deleteAsks = true;             // false: the row goes without the question
        bool reopenAfterDelete = true;
        bool escapeNeedsEnabledGrid = true; // Escape cancels only while the grid is enabled
        // The usual insert defaults, each only when the table has the column
        // (the table's name with the suffix, or the column named):
        bool defaultEmployee = true;        // _dkod := the current employee's dolgozo_kod
        bool defaultEmployerAndSite = true; // _pkod, _tkod := the user's partner_kod, telephely_kod
        bool defaultBooleansFalse = true;   // every boolean field := false
        bool defaultPlaceOfIssue = false;   // kelthely := the user's kelthely when kelthely_van
        bool defaultDatumKelt = true;       // datum_kelt := now
    };

    struct Buttons {
        QAbstractButton* insert = nullptr;
        QAbstractButton* post = nullptr;
        QAbstractButton* remove = nullptr;
        QAbstractButton* cancel = nullptr;
        QAbstractButton* print = nullptr;
        QAbstractButton* refresh = nullptr;
    };

    // Label_Of_No, Label_Of_Max, Label_maxlines, Label_limit and the buttons
    // of the paging bar; with no paging bar the list is not paged.
    struct PagingBar {
        QLabel* pageNo = nullptr;
        QLabel* pageMax = nullptr;
        QLabel* rowCount = nullptr;
        QLabel* limit = nullptr;
        QAbstractButton* first = nullptr;
        QAbstractButton* prior = nullptr;
        QAbstractButton* next = nullptr;
        QAbstractButton* last = nullptr;
        QAbstractButton* limitOn = nullptr;
        QAbstractButton* limitOff = nullptr;
        QWidget* offsetPanel = nullptr;
    };

    struct FindPanel {
        QWidget* panel = nullptr;
        QLineEdit* edit = nullptr;
        QAbstractButton* close = nullptr;
    };

    explicit RecordList(App& app, QObject* parent = nullptr);
    ~RecordList() override;

    Config config;
    ui::DbGrid* grid = nullptr;
    QPointer<QWidget> firstEdit;         // focused by insert and edit
    QWidget* navPanel = nullptr;         // takes the focus before a post, so edits store their text
    Buttons buttons;
    PagingBar paging;
    FindPanel find;
    RecordList* detail = nullptr;        // master/detail: the master's guard also watches the detail

    // A child list: the rows that belong to the master list's current row (a
    // request's tests, a notification's values, an examination's declarations).
    // Set before bind(). The child's query is reloaded whenever the master's
    // current row changes (open, scroll, post, refresh, delete) with the
    // master row's first link field as its parameter named after the first
    // child field (e.g. "WHERE x_ekod = :x_ekod"); it opens and closes with
    // the master's OpenList/CloseList; a new child row takes the master row's
    // link fields before the form's own defaults; one editing guard watches
    // the master and all its children; and a child row cannot be added while
    // the master list has no current row (noMasterMessage). A master may have
    // several children.
    struct MasterLink {
        RecordList* master = nullptr;
        QStringList masterFields;        // fields of the master's current row ...
        QStringList childFields;         // ... copied into these fields of a new child row
        QString noMasterMessage;         // shown on an insert with no master row
    };
    MasterLink masterLink;
    const QList<RecordList*>& children() const { return m_children; }

    // The form's share (all optional).
    std::function<void()> setParams;             // before the list opens; default: FillStandardParams
    std::function<void()> insertDefaults;        // after the usual defaults, before the focus moves
    std::function<bool()> checkRecord;           // after the required fields; false stops the post
    std::function<void()> beforePost;            // inside the post, after the stamps
    std::function<void(bool inserted)> afterPost;// after the commit, before the list is reopened
    // Inside the post's transaction, right after the row is stored and before
    // the commit: further writes that must stand or fall with the row (a
    // failure rolls the whole post back).
    std::function<void(bool inserted)> postedInTransaction;
    std::function<void()> afterOpen;             // after the row count and the paging bar
    // After a cancel (Esc, the cancel button, the grid's guard, any cancel of
    // the query): shows again what the form derived from the row and keeps
    // outside its fields (a matrix, a calendar), so that the screen shows what is stored.
    std::function<void()> afterCancel;
    std::function<void()> preview;               // prepares the report and shows the preview
    std::function<void()> findChanged;           // replaces the quick-find rule
    std::function<void()> showList;              // brings the grid's page to the front (page controls)
    std::function<void()> closeForm;             // default: the grid's window closes with mrCancel

    // Wires the query's events, the grid, the buttons, the paging bar and the
    // find panel. Call once the config and the widgets are set.
    void bind();

    db::Query* query() const { return m_query; }
    db::DataSource* source() const { return m_source; }
    QString keyField() const;
    bool isPaged() const { return paging.pageNo != nullptr; }

    // --- the protocol
    // True (after the message) while the list, or its detail, is being edited.
    bool EditGuard();
    void InsertRecord();
    void EditRecord();
    void PostRecord();
    void DeleteRecord();
    void CancelRecord();
    void PrintRecord();
    // Reopens the list on the current page (page 1 with pageReset) and finds
    // the current row again; nothing while a row is being edited.
    void RefreshList(bool pageReset);
    void RefreshClick();                      // SpeedButton_RefreshClick
    enum class PageStep { First, Prior, Next, Last };
    void PageClick(PageStep step);            // SpeedButton_Of_Click
    void LimitOffClick();                     // question, then the whole list
    void LimitOnClick();
    // Shows the limit buttons and the page panel as the setting stands.
    void ShowLimitState();

    // FormShow's part: finds the user's row, sets the parameters, opens the
    // list on page 1 and focuses the grid. FormClose's part: closes it.
    void OpenList(bool focus = true);
    void CloseList();
    // pkod, tkod, ukod from the logged-in user's row and dkod from the current
    // employee, for each of those parameters the list query has.
    void FillStandardParams();
    // The quick-find rule: the typed text with its first letter in capitals
    // (as typed with findAsTyped), the first row whose search column begins with it.
    void QuickFind();

    int RowCount() const { return m_rowCount; }
    int PageCount() const { return m_pageCount; }
    int Page() const { return m_page; }
    void SetPage(int page);
    int Limit() const;                        // rows per page

    // The logged-in user's row (the data module's ZQueryUser), null when not open.
    db::DataSet* UserRow() const;
    void focusGrid();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM& dm() const;
    void updatePagingBar();
    // Insert or edit, unless another row is being edited; the focus goes to the first edit.
    void BeginEditing(void (db::DataSet::*begin)());
    // Opens the list again and goes back to the row with the key it was on.
    void ReopenAtSameKey(db::LocateMode mode);
    void setEditButtons(bool editing);
    void applyInsertDefaults();
    bool gridKey(QKeyEvent* event);
    void openFind(const QString& text);
    QString deleteMessage(const std::exception& e) const;
    void close();
    void linkToMaster();
    // True when this list, its detail or any of its children (recursively) is being edited.
    bool familyEditing() const;
    // The master row a child row would belong to: false when the master has none.
    bool masterHasRow() const;

    App& m_app;
    QPointer<db::Query> m_query;
    QPointer<db::DataSource> m_source;
    db::DataSource* m_ownSource = nullptr;
    QPointer<ui::DbGrid> m_grid;          // whose key handler is ours
    QPointer<QWidget> m_viewport;         // the grid's viewport, which this list filters
    QPointer<QLineEdit> m_findEdit;       // the find edit, which this list filters
    int m_rowCount = 0;
    int m_pageCount = 0;
    int m_page = 1;
    bool m_finding = false;
    QList<RecordList*> m_children;
};

// Runs a handler of the user interface: a db::Abort ends it silently, any
// other failure is shown in the application's error box.
void Guarded(const std::function<void()>& handler);

} // namespace core
