#pragma once
#include "platform/report/report.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace core {
class App;
}

namespace registers {

class RichTextEditor;

// "Kérdőívek - nyomtatványok": questionnaires and other printed forms kept
// as rich-text files in the Kerdoiv folder, edited in the template editor
// and printed with an optional header naming the service.
class TFormEgyeb_Kerdoiv : public ui::Form {
    Q_OBJECT
public:
    explicit TFormEgyeb_Kerdoiv(core::App& app, QWidget* parent = nullptr);

    // Where the open and save dialogs start (Kerdoiv beside the program).
    QString Folder;

    RichTextEditor* Editor = nullptr;
    QToolButton* ToolButton4 = nullptr;      // "Új lap"
    QToolButton* ToolButtonOpen = nullptr;
    QToolButton* ToolButtonSave = nullptr;
    QToolButton* ToolButton3 = nullptr;      // print
    QToolButton* ToolButton6 = nullptr;      // help
    QCheckBox* CheckBox1 = nullptr;          // "Fejléc bekapcsolva"

    report::Report QuickRep1;

    // The name a chosen file is saved under: ".rtf" added when the file's
    // own name (its folders not counted) has no dot.
    static QString SaveName(const QString& chosen);

    void ToolButton4Click();
    void ToolButtonOpenClick();
    // False when nothing was saved (cancelled or failed; the user told of a failure).
    bool ToolButtonSaveClick();
    void ToolButton3Click();
    void ToolButton6Click();
    // The printout of the editor's text as the print button shows it.
    report::Document PrepareReport();

protected:
    void onShow() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildReport();
    bool saveAs();
    core::App& m_app;
};

// The PDF questionnaires of the Kerdoiv folder: the files at the left, the
// chosen one shown at the right.
class TFormEgyeb_Kerdoiv_2 : public ui::Form {
    Q_OBJECT
public:
    explicit TFormEgyeb_Kerdoiv_2(QWidget* parent = nullptr);

    QString Folder;
    QListWidget* FileListBox = nullptr;
    QScrollArea* WebBrowser = nullptr;
    // The pages of the file shown, one label each.
    QVector<QLabel*> Pages;

    // Fills the list with the folder's *.pdf files.
    void FillList();
    // Shows a file (its full path); a file that is not a readable PDF shows a line saying so.
    void ShowFile(const QString& path);

protected:
    void onShow() override;

private:
    QWidget* m_pages = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
};

} // namespace registers
