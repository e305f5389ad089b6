#pragma once
#include "core/recordlist.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QSet>
#include <QTabWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace ui {
class DbGrid;
}

namespace core {

class App;
class TDBInfoLabel;
class TDM;

// Page control whose tabs draw their captions themselves: the active tab's
// caption 4 pixels right and 3 down of the tab's corner, the others 2 and 2.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
};

// Insert and Enter in a list's grid bring the first page, with the edits, to
// the front before the list acts on them.
void FirstPageOnGridEdit(ui::DbGrid* grid, QTabWidget* pages);

// What every record-form template shares: the form's list (`List`, the
// record-form protocol), the centred client panel, the quick-find panel,
// colours from the settings, the F2 / F5 / Esc keys and the form's hooks
// into its list.
//
// A record form built on a template states only what differs. In its
// constructor it sets up its query (SQL in the paging layout, update table,
// key), fills PanelAlap with its edits and calls SetUpList:
//
//   class TFormAlairas : public TFormSablon02 {
//   public:
//       explicit TFormAlairas(App& app) : TFormSablon02(app) {
//           ZQueryAlairas.setSql("select *\nfrom alairas\norder by nev");
//           ZQueryAlairas.updateTable = "alairas";
//           ZQueryAlairas.keyField = "alairas_kod";
//           ... edits on DataSourceAlairas inside PanelAlap ...
//           SetUpList({.query = &ZQueryAlairas, .source = &DataSourceAlairas, .searchField = "nev",
//                      .fields = {{"nev", "Név", true}}, .stamped = false}, DBEditNev);
//       }
//       db::Query ZQueryAlairas{&dm().ZConnection};
//       db::DataSource DataSourceAlairas{&ZQueryAlairas};
//   protected:
//       void PreviewReport() override { ... prepare the report, show the preview ... }
//   };
//
// and overrides the hooks below where its list differs.
class TFormSablon : public ui::Form {
    Q_OBJECT
public:
    explicit TFormSablon(App& app, QWidget* parent = nullptr);
    ~TFormSablon() override;

    App& app() const { return m_app; }
    TDM& dm() const;

    // The form's list (TFormSablon03/04: the master list).
    RecordList List;

    // The protocol routines under the names the forms use.
    bool EditGuard() { return List.EditGuard(); }
    void InsertRecord() { List.InsertRecord(); }
    void EditRecord() { List.EditRecord(); }
    void PostRecord() { List.PostRecord(); }
    void DeleteRecord() { List.DeleteRecord(); }
    void CancelRecord() { List.CancelRecord(); }
    void PrintRecord() { List.PrintRecord(); }
    void RefreshList(bool pageReset) { List.RefreshList(pageReset); }
    int RowCount() const { return List.RowCount(); }
    int PageCount() const { return List.PageCount(); }

    // Number of report layouts the form holds (steps the splash's print progress).
    int PrintLayouts = 0;

    // PanelClient sits in a scroll area: a form taller than the screen
    // scrolls its contents; the button bar (DBNavPanel of TFormSablon02,
    // 05 and 06) stays under it, in sight.
    QWidget* PanelClient = nullptr;
    QWidget* PanelAlap = nullptr;
    QWidget* DBNavPanel = nullptr;
    QWidget* PanelFind = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* SpeedButtonPanelSearchClose = nullptr;
    QToolButton* SpeedButtonHelp = nullptr;
    QToolButton* SpeedButton_Refresh = nullptr;
    // The paging bar (null in TFormSablon06, which has none).
    QWidget* Panel_SzuresSav = nullptr;
    QToolButton* SpeedButtonLimitOff = nullptr;
    QToolButton* SpeedButtonLimitOn = nullptr;
    QLabel* Label49 = nullptr;
    QLabel* Label_maxlines = nullptr;
    QWidget* Panel_offset = nullptr;
    QToolButton* SpeedButton_Of_First = nullptr;
    QToolButton* SpeedButton_Of_Prior = nullptr;
    QToolButton* SpeedButton_Of_Next = nullptr;
    QToolButton* SpeedButton_Of_Last = nullptr;
    QLabel* Label_Of_No = nullptr;
    QLabel* Label_Of_Max = nullptr;
    QLabel* Label48 = nullptr;
    QLabel* Label_limit = nullptr;

    // Handlers of the templates.
    virtual void FormCreate();   // minimum size, splash progress
    virtual void FormShow();     // colours, page 1, limit state; opens the list
    virtual void FormClose();    // closes the list
    void FormResize();           // keeps PanelClient centred (or filling the form)
    virtual void SpeedButtonHelpClick() {}   // each form opens its own help topic

protected:
    // States the form's list and binds it to the template's widgets; call
    // once from the form's constructor, when its query and edits exist.
    void SetUpList(const RecordList::Config& config, QWidget* firstEdit = nullptr);

    // The form's share of the protocol on its list (see RecordList's hooks).
    virtual void SetListParams() { List.FillStandardParams(); }
    virtual void SetInsertDefaults() {}
    virtual bool CheckRecord() { return true; }
    virtual void BeforePostRecord() {}
    virtual void AfterPostRecord(bool inserted) { Q_UNUSED(inserted); }
    virtual void AfterOpenList() {}
    // Prepares the form's report and shows it in the preview; PrintRecord
    // runs it through the one-retry print routine. A form without a report
    // prints nothing.
    virtual void PreviewReport() {}
    virtual void EditFindChange() { List.QuickFind(); }

    // The list that the form's keys act on (the page shown, in TFormSablon03/04).
    virtual RecordList* ActiveList() { return &List; }
    // F9 (page-control templates); true when handled.
    virtual bool NextPageKey() { return false; }
    // F5; by default the active list prints.
    virtual void PrintKey();

    // Colours of the template from the settings record.
    virtual void ApplyColors();
    void colorGrid(ui::DbGrid* grid);

    // Building blocks of the templates' layouts.
    static QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                                   const QString& hint = QString());
    static QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);
    static QWidget* makePanel(QWidget* parent, const char* name);
    QWidget* buildPagingBar(QWidget* parent);
    QWidget* buildFindPanel(QWidget* parent, const QString& closeCaption);
    // The paging bar's widgets as the list wants them.
    RecordList::PagingBar pagingBar() const;

    // True: PanelClient takes the form's whole width instead of the centred column.
    bool ClientFillsForm = false;
    // Makes `bar` a button bar of the form: the pinned bars stand under the
    // client area, as wide as it, and stay in sight when it scrolls; a
    // hidden bar takes no room.
    void PinButtonBar(QWidget* bar);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVector<QWidget*> shownButtonBars() const;
    // What PanelClient needs, with the room the form keeps around it.
    QSize contentsSizeHint() const override;

    void onCreate() override { FormCreate(); }
    void onShow() override;
    bool onClose() override;
    // Closing by the close box while a row is being edited asks whether to
    // store it first (Igen), drop it (Nem) or stay (Mégsem).
    bool onCloseBox() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    App& m_app;
    QScrollArea* m_clientArea = nullptr;
    QVector<QPointer<QWidget>> m_buttonBars;   // pinned under the client area, top to bottom
};

// The record-form template: paging bar, grid, quick-find panel, edit panel
// and button bar.
class TFormSablon02 : public TFormSablon {
    Q_OBJECT
public:
    explicit TFormSablon02(App& app, QWidget* parent = nullptr);

    ui::DbGrid* DBGrid = nullptr;
    QToolButton* SpeedButtonPrint = nullptr;
    QToolButton* SpeedButtonDelete = nullptr;
    QToolButton* SpeedButtonInsert = nullptr;
    QToolButton* SpeedButtonPost = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;

protected:
    QBoxLayout* m_column = nullptr;   // PanelClient's layout, top to bottom
};

// A single list whose grid, edit panel and quick find sit on the first page
// ("Törzsadatok <F9>") of a page control; further pages edit the same row.
// F9 cycles the pages while the list has rows; cancel and the page buttons
// bring the first page back.
class TFormSablon05 : public TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormSablon05(App& app, QWidget* parent = nullptr);

    TPageControl* PageControl = nullptr;
    QWidget* TabSheetTorzs = nullptr;

protected:
    bool NextPageKey() override;
};

// A protocol (master rows) with its numbered points (detail rows) on two
// pages. `List` is the master list on the first page, `PointList` the points
// on the second; the master's guard also watches the points. F2 posts and Esc
// cancels on the page shown, F5 prints the points' report, F9 changes page
// while a master row exists.
class TFormSablonTorzsPont : public TFormSablon {
    Q_OBJECT
public:
    RecordList PointList;

    QWidget* PanelRow = nullptr;
    QLabel* PanelTorzsNev = nullptr;
    TPageControl* PageControl = nullptr;
    QWidget* TabSheetTorzs = nullptr;
    QWidget* TabSheetPont = nullptr;
    ui::DbGrid* DBGridTorzs = nullptr;
    QToolButton* SpeedButtonInsert = nullptr;
    QToolButton* SpeedButtonPost = nullptr;
    QToolButton* SpeedButtonDelete = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;
    QWidget* PanelProgress = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QWidget* PanelDuplicate = nullptr;
    ui::DbGrid* DBGridPont = nullptr;
    QWidget* PanelPont = nullptr;
    QWidget* PanelPontNav = nullptr;
    QToolButton* SpeedButtonPost_Pont = nullptr;
    QToolButton* SpeedButtonCancel_Pont = nullptr;
    QToolButton* SpeedButtonHelp_Pont = nullptr;
    QToolButton* SpeedButton_Refresh_Pont = nullptr;
    QWidget* PanelTorles = nullptr;

    void FormShow() override;
    void FormClose() override;
    // Hides the duplication panel and goes back to the master grid.
    void SpeedButton9Click();

protected:
    TFormSablonTorzsPont(App& app, QWidget* parent);
    // States the points list; call once from the form's constructor.
    void SetUpPoints(const RecordList::Config& config, QWidget* firstEdit = nullptr);

    void ApplyColors() override;
    RecordList* ActiveList() override;
    bool NextPageKey() override;
    void PrintKey() override;

    QBoxLayout* m_masterBar = nullptr;   // DBNavPanel's buttons
    QBoxLayout* m_pointBar = nullptr;    // PanelPontNav's buttons
    QBoxLayout* m_duplicate = nullptr;   // PanelDuplicate's contents
    bool m_pointsInsertDelete = true;    // false: the points grid's Insert and Delete do nothing
};

class TFormSablon03 : public TFormSablonTorzsPont {
    Q_OBJECT
public:
    explicit TFormSablon03(App& app, QWidget* parent = nullptr);

    QToolButton* SpeedButtonPrint = nullptr;       // "Duplikálás <F4>"
    TDBInfoLabel* DBInfoLabel4 = nullptr;
    TDBInfoLabel* DBInfoLabel5 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QToolButton* SpeedButton9 = nullptr;           // "Mégsem"
    QToolButton* SpeedButton10 = nullptr;          // "Duplikálás indítása"
    QToolButton* SpeedButtonInsert_Pont = nullptr;
    QToolButton* SpeedButtonDelete_Pont = nullptr;
    QToolButton* SpeedButtonPrint_Pont = nullptr;  // "Nyomtatás <F5>"
};

class TFormSablon04 : public TFormSablonTorzsPont {
    Q_OBJECT
public:
    explicit TFormSablon04(App& app, QWidget* parent = nullptr);

    QToolButton* SpeedButtonCopy = nullptr;        // "Felvétel mintának"
    QToolButton* SpeedButtonFilter = nullptr;
    QLabel* Panel4 = nullptr;
    TDBInfoLabel* DBInfoLabel12 = nullptr;
    TDBInfoLabel* DBInfoLabel13 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;           // "Mégsem"
    QToolButton* SpeedButton3 = nullptr;           // "Duplikálás indítása"
    QToolButton* SpeedButtonPrint = nullptr;       // the points' "Nyomtatás <F5>"
};

// The exchange (import and export) forms: a grid, the edit panel, the quick
// find and a bar with the import and export buttons. No paging bar and no
// row limit; the grid's Insert, Delete and Enter keys do nothing.
class TFormSablon06 : public TFormSablon {
    Q_OBJECT
public:
    explicit TFormSablon06(App& app, QWidget* parent = nullptr);

    ui::DbGrid* DBGrid = nullptr;
    QToolButton* SpeedButtonImport = nullptr;      // hidden unless the form shows it
    QToolButton* SpeedButtonExport = nullptr;

    void FormShow() override;
    virtual void SpeedButtonImportClick() {}
    virtual void SpeedButtonExportClick() {}

    // Marked rows: Ctrl and the left mouse button mark or unmark a row of the
    // grid; the marks are the list's row numbers from 0 and are cleared
    // whenever the list is read again.
    QToolButton* SpeedButtonMarkAll = nullptr;     // "Mindent kijelől"
    QToolButton* SpeedButtonUnmarkAll = nullptr;   // "Kijelőlés visszavonása"
    void MarkAll();
    void UnmarkAll();
    void SetMarked(int row, bool marked);
    bool IsMarked(int row) const { return m_marked.contains(row); }
    // In list order.
    QVector<int> MarkedRows() const;

protected:
    void SetUpList(RecordList::Config config, QWidget* firstEdit = nullptr);
    // The two marking buttons with the note under them, for the options panel.
    QWidget* buildMarkBar(QWidget* parent, const QString& note);
    void ApplyColors() override;

private:
    QSet<int> m_marked;
};

} // namespace core
