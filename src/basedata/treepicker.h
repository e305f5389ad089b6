#pragma once
#include "platform/ui/form.h"

#include <QPointer>
#include <QString>
#include <vector>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
class App;
}
namespace db {
class DataSet;
}

namespace basedata {

// The read-only catalogue trees the user picks one official code from
// (TEÁOR, BNO, FEOR, driving-licence codes). A picker states its catalogue
// and its rules; the tree, the searches, the keys and the choice are here.
//
// Callers set PickerMode (and TargetDataSet for the pickers that write into
// the caller's row) before the modal call and read SelectResult (0 after a
// choice, 1 otherwise), SelectedText (the chosen node's text, "code text")
// and SelectedKod (the chosen code, "" for the driving-licence codes) after it.
class TFormTreePicker : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(int SelectResult MEMBER SelectResult)
    Q_PROPERTY(QString SelectedText MEMBER SelectedText)
    Q_PROPERTY(QString SelectedKod MEMBER SelectedKod)
    Q_PROPERTY(QObject* TargetDataSet READ targetDataSet WRITE setTargetDataSet)
public:
    struct Catalogue {
        QString caption;
        // One row per node, parents before children by the ORDER BY.
        QString sql;
        // Code-length trees: codes of 2, 3 and 4 characters make the three
        // levels, the node text is code, blank, text; only 4-character codes
        // can be chosen. Otherwise headingField marks the top-level rows and
        // the rest hang under the heading before them.
        QString codeField;
        QString textField;
        QString headingField;
        // Grouped trees: a top-level node each time groupField's value
        // changes, every row a node under it with rowFields joined by " - ";
        // the row's values stay on its node (NodeValues), so a choice reads
        // them from the row rather than from the node text.
        QString groupField;
        QStringList rowFields;
        bool continuedSearch = false;     // "További keresés" goes on after the last hit
        bool searchOnExit = false;        // leaving the find box searches
        bool scrollHitToTop = true;       // "Keresés" scrolls its hit to the top
        bool choiceNeedsPickerMode = false;
        bool orphansAtTop = false;        // a row before the first heading stands at the top level
        bool missClears = false;          // an empty search text or no hit leaves nothing selected
        int helpTopic = 0;                // 0: the help button does nothing
    };

    TFormTreePicker(core::App& app, Catalogue catalogue, QWidget* parent = nullptr);
    ~TFormTreePicker() override;

    bool PickerMode = false;
    int SelectResult = 1;
    QString SelectedText;
    QString SelectedKod;
    QObject* targetDataSet() const;
    void setTargetDataSet(QObject* dataSet);

    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;       // "Keresés"
    QToolButton* SpeedButton2 = nullptr;       // "További keresés" (continued-search pickers only)
    QToolButton* SpeedButtonExpand = nullptr;  // "Kibontás"
    QToolButton* SpeedButtonCollapse = nullptr;// "Becsukás"
    QToolButton* SpeedButtonCancel = nullptr;  // "Kilépés <Esc>"
    QToolButton* SpeedButtonPost = nullptr;    // "Kiválasztás <Enter>"
    QToolButton* SpeedButtonHelp = nullptr;

    // Reads the catalogue into the tree (once; the first showing does it).
    void BuildTree();
    bool TreeBuilt() const { return m_built; }
    // Searches from the first node / after the last hit.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The selected node as the choice; nothing when it cannot be chosen.
    void Choose();
    bool IsChoosable(const QTreeWidgetItem* node) const;
    // The node whose text begins with the given text (tests, callers).
    QTreeWidgetItem* NodeStartingWith(const QString& text) const;
    // The row values of a grouped tree's node, in rowFields order; empty for a group node.
    static QStringList NodeValues(const QTreeWidgetItem* node);

protected:
    // What a choice does beyond the public fields (writing into the caller's row).
    virtual void WriteChoice(const QString& nodeText, const QString& code) { Q_UNUSED(nodeText); Q_UNUSED(code); }
    db::DataSet* Target() const;
    core::App& app() const { return m_app; }

    void onShow() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(bool fromStart, bool scrollToTop);
    void applyColors();

    core::App& m_app;
    Catalogue m_catalogue;
    QPointer<QObject> m_target;
    bool m_built = false;
    std::vector<QTreeWidgetItem*> m_order;   // every node in tree order
    size_t m_searchFrom = 0;                 // the continued search starts here
};

} // namespace basedata
