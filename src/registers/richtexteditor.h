#pragma once
// The rich-text editor of the contract templates and the questionnaires:
// a toolbar of character and paragraph formats, a ruler with the first-line
// and left-indent marks, the text, and a status bar with the caret position
// and the hint of the control under the mouse.
//
// Indents are in points as the user sees them: the first-line indent is
// where the paragraph's first line starts, the left indent is where its
// further lines start, counted from the first line. The document holds them
// as QTextBlockFormat margins in pixels (4/3 pixels to the point).
//
// Each editor keeps its own section counter for the whole run: it is never
// reset, so numbers go on across the documents opened in it.
#include <QString>
#include <QTextCharFormat>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace registers {

class IndentRuler;

class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget* parent = nullptr);

    QToolBar* ToolBar = nullptr;
    QComboBox* FontNameComboBox = nullptr;
    QComboBox* FontSizeComboBox = nullptr;
    QToolButton* FontColorButton = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QToolButton* LeftAlignButton = nullptr;
    QToolButton* CenterAlignButton = nullptr;
    QToolButton* RightAlignButton = nullptr;
    QToolButton* BulletsButton = nullptr;
    QToolButton* NumberingButton = nullptr;
    QToolButton* IdentDecButton = nullptr;
    QToolButton* IdentIncButton = nullptr;
    IndentRuler* Ruler = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPosition = nullptr;   // panel 1
    QLabel* StatusHint = nullptr;       // panel 2

    // The section counter and the skip flag (see NumberingButtonClick).
    int SectionCounter = 1;
    bool SkipNumbering = false;
    // Set while the toolbar follows the selection; the toolbar's actions do nothing then.
    bool Updating = false;

    // Adds a button in front of the editing controls (the forms' file buttons).
    QToolButton* addLeadingButton(const char* name, const QString& caption, const QString& hint);
    // Adds a widget after the editing controls.
    void addTrailingWidget(QWidget* widget, const QString& hint = QString());
    // The hint shown in panel 2 while the mouse is over the widget.
    void setHint(QWidget* widget, const QString& hint);

    // Reads a file into the editor, replacing its content; what the editor
    // cannot keep is named in a message. On a read error the content stays
    // and `error` says why.
    bool loadFile(const QString& path, QString* error);
    // Writes the content as RTF (atomically); false with the reason.
    bool saveFile(const QString& path, QString* error);
    void clear();
    bool isModified() const;
    bool isEmpty() const;

    // Indents of the caret's paragraph, in whole points.
    int firstIndent() const;
    int leftIndent() const;
    void setIndents(int first, int left);

    // The toolbar's actions.
    void FontNameChange(const QString& family);
    void FontSizeChange(const QString& typed);
    void FontColorClick();
    void BoldClick(bool down);
    void ItalicClick(bool down);
    void UnderlineClick(bool down);
    void AlignClick(Qt::Alignment align);
    void BulletsClick();
    void NumberingClick(bool down);
    void IdentDecClick();
    void IdentIncClick();
    // Brings the toolbar, the ruler and the status bar into line with the selection.
    void SelectionChange();
    // " Sor: %3d   Oszlop: %3d" of the caret.
    QString PositionText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* toolButton(const char* name, const QString& caption, const QString& hint, bool checkable);
    void insertAtLineStart(const QString& text);
    void reapplyFontName();
    void mergeFormat(const QTextCharFormat& format);
    void numberOnEnter();
    QAction* m_firstEditAction = nullptr;
};

// The ruler over the editor: a tick at every tab stop and the two indent
// marks, dragged with the mouse.
class IndentRuler : public QWidget {
    Q_OBJECT
public:
    explicit IndentRuler(RichTextEditor* editor);

    static constexpr int MarkWidth = 10;
    int FirstMarkLeft = 2;   // pixels
    int LeftMarkLeft = 2;
    // Places the marks for indents in points.
    void placeMarks(int first, int left);
    QSize sizeHint() const override;

    // The drag: press on a mark, move, release (x in the ruler's pixels).
    bool press(int x);
    void move(int x);
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RichTextEditor* m_editor;
    int* m_dragged = nullptr;
    int m_grip = 0;
};

} // namespace registers
