/*
 * Provides a rich text editor widget that loads and saves RTF, with a toolbar, an indent ruler and
 * a status bar around a QTextEdit. Toolbar handlers change the document, mainly through
 * mergeFormat() and setIndents(), and SelectionChange() reads the state at the cursor back into
 * buttons, combo boxes, ruler and status text. Updating is set during that read-back, and handlers
 * that test it return at once. The ruler turns dragged pixels into points for setIndents(), which
 * places the marks anew. Numbering is a mode that NumberingClick() and numberOnEnter() share
 * through SectionCounter.
 */
#include "registers/richtexteditor.h"

#include "platform/office/rtf_reader.h"
#include "platform/office/rtf_writer.h"
#include "platform/ui/dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace registers {

namespace {

// Pixels per point at 96 dots per inch: 72 points make 96 pixels. Block margins and ruler marks
// both use this factor; if only one side changed, the marks would no longer match the text.
constexpr double PixelsPerPoint = 4.0 / 3.0;

// 0x00BBGGRR, the colour choice's form.
int toBgr(const QColor& c)
{
    // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha
    // is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Inverse of toBgr(): 33023 splits into red 255, green 128, blue 0. Bits above the lowest 24 are
// ignored.
QColor fromBgr(int v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace

// The order of construction matters: toolButton() appends to ToolBar, so the order of the calls is
// the order on screen, and the layout stacks toolbar, ruler, text and status bar as they are
// added.
RichTextEditor::RichTextEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(ToolBar);

    FontNameComboBox = new QComboBox(this);
    FontNameComboBox->setObjectName(QStringLiteral("FontNameComboBox"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontNameComboBox->addItems(families);
    FontNameComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FontNameComboBox->setMinimumContentsLength(24);
    // Kept as the anchor for addLeadingButton(), which inserts its buttons in front of the font
    // list.
    m_firstEditAction = ToolBar->addWidget(FontNameComboBox);
    setHint(FontNameComboBox, QStringLiteral("Betűtípus kiválasztása"));
    connect(FontNameComboBox, &QComboBox::textActivated, this, &RichTextEditor::FontNameChange);

    FontSizeComboBox = new QComboBox(this);
    FontSizeComboBox->setObjectName(QStringLiteral("FontSizeComboBox"));
    FontSizeComboBox->setEditable(true);
    // The list stays as filled here; a typed size is not added to it.
    FontSizeComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* s : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
        FontSizeComboBox->addItem(QLatin1String(s));
    FontSizeComboBox->setMinimumWidth(56);
    ToolBar->addWidget(FontSizeComboBox);
    setHint(FontSizeComboBox, QStringLiteral("Betűméret megadása"));
    connect(FontSizeComboBox, &QComboBox::textActivated, this, &RichTextEditor::FontSizeChange);

    FontColorButton = toolButton("FontColorButton", QStringLiteral("Szín"), QStringLiteral("Betű színezése"), false);
    connect(FontColorButton, &QToolButton::clicked, this, &RichTextEditor::FontColorClick);
    ToolBar->addSeparator();
    BoldButton = toolButton("BoldButton", QStringLiteral("F"), QStringLiteral("Félkövér betűtípus beállítása"), true);
    QFont f = BoldButton->font();
    f.setBold(true);
    BoldButton->setFont(f);
    ItalicButton = toolButton("ItalicButton", QStringLiteral("D"), QStringLiteral("Dölt betűtípus beállítása"), true);
    f = ItalicButton->font();
    f.setItalic(true);
    ItalicButton->setFont(f);
    UnderlineButton = toolButton("UnderlineButton", QStringLiteral("A"), QStringLiteral("Aláhúzott betűtípus beállítása"), true);
    f = UnderlineButton->font();
    f.setUnderline(true);
    UnderlineButton->setFont(f);
    connect(BoldButton, &QToolButton::clicked, this, &RichTextEditor::BoldClick);
    connect(ItalicButton, &QToolButton::clicked, this, &RichTextEditor::ItalicClick);
    connect(UnderlineButton, &QToolButton::clicked, this, &RichTextEditor::UnderlineClick);
    ToolBar->addSeparator();
    LeftAlignButton = toolButton("LeftAlignButton", QStringLiteral("Balra"), QStringLiteral("Balra igazítás beállítása"), true);
    CenterAlignButton = toolButton("CenterAlignButton", QStringLiteral("Középre"), QStringLiteral("Középre igazítás beállítása"), true);
    RightAlignButton = toolButton("RightAlignButton", QStringLiteral("Jobbra"), QStringLiteral("Jobra igazítás beállítása"), true);
    // The exclusive group unchecks the other two buttons when one is checked, so SelectionChange()
    // only has to check the right one.
    auto* aligns = new QButtonGroup(this);
    aligns->setExclusive(true);
    for (QToolButton* b : {LeftAlignButton, CenterAlignButton, RightAlignButton})
        aligns->addButton(b);
    LeftAlignButton->setChecked(true);
    connect(LeftAlignButton, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignLeft); });
    connect(CenterAlignButton, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignHCenter); });
    connect(RightAlignButton, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignRight); });
    ToolBar->addSeparator();
    // Not checkable, unlike the numbering button: a click inserts one bullet, while numbering
    // stays on until it is clicked again.
    BulletsButton = toolButton("BulletsButton", QStringLiteral("•"), QStringLiteral("Felsorolás beállítása"), false);
    NumberingButton = toolButton("NumberingButton", QStringLiteral("1."), QStringLiteral("Csak a szakaszok sorszámozására szolgál"), true);
    IdentDecButton = toolButton("IdentDecButton", QStringLiteral("⇤"), QStringLiteral("Behúzás csökkentése"), false);
    IdentIncButton = toolButton("IdentIncButton", QStringLiteral("⇥"), QStringLiteral("Behúzás növelése"), false);
    connect(BulletsButton, &QToolButton::clicked, this, &RichTextEditor::BulletsClick);
    connect(NumberingButton, &QToolButton::clicked, this, &RichTextEditor::NumberingClick);
    connect(IdentDecButton, &QToolButton::clicked, this, &RichTextEditor::IdentDecClick);
    connect(IdentIncButton, &QToolButton::clicked, this, &RichTextEditor::IdentIncClick);

    // Created before RichEdit1, so the ruler's constructor must not touch the editor's text; it
    // reads RichEdit1 only when painting.
    Ruler = new IndentRuler(this);
    layout->addWidget(Ruler);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(true);
    // New text is written in the font the printed forms use.
    RichEdit1->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // A scroll bar that is always there keeps the wrap width, and with it the line numbers of
    // PositionText(), from changing when the text outgrows the view.
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setProperty("wantsReturn", true);
    // Lets eventFilter() see Enter before the editor does, which numberOnEnter() relies on.
    RichEdit1->installEventFilter(this);
    layout->addWidget(RichEdit1, 1);
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::SelectionChange);
    // A selection can change while the cursor position stays the same, so both signals are needed.
    connect(RichEdit1, &QTextEdit::selectionChanged, this, &RichTextEditor::SelectionChange);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPosition = new QLabel(StatusBar);
    StatusPosition->setObjectName(QStringLiteral("StatusPosition"));
    StatusPosition->setFixedWidth(150);
    StatusHint = new QLabel(StatusBar);
    StatusHint->setObjectName(QStringLiteral("StatusHint"));
    StatusBar->addWidget(StatusPosition);
    StatusBar->addWidget(StatusHint, 1);
    layout->addWidget(StatusBar);

    // Must come last: it writes to the buttons, combo boxes, ruler and status label, so all of
    // them have to exist. It gives them their first state.
    SelectionChange();
}

QToolButton* RichTextEditor::toolButton(const char* name, const QString& caption, const QString& hint, bool checkable)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setMinimumWidth(26);
    ToolBar->addWidget(b);
    setHint(b, hint);
    return b;
}

// Each call inserts directly before the font list, so several leading buttons stand in the order
// of their calls.
QToolButton* RichTextEditor::addLeadingButton(const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    ToolBar->insertWidget(m_firstEditAction, b);
    setHint(b, hint);
    return b;
}

// The widget goes behind a separator at the end of the toolbar. With an empty hint it gets no
// tooltip and no event filter, so hovering over it leaves the status bar alone.
void RichTextEditor::addTrailingWidget(QWidget* widget, const QString& hint)
{
    ToolBar->addSeparator();
    ToolBar->addWidget(widget);
    if (!hint.isEmpty())
        setHint(widget, hint);
}

// The text is kept in the dynamic property "hint" because eventFilter() looks there when the mouse
// enters; the filter installed here is what brings those events in.
void RichTextEditor::setHint(QWidget* widget, const QString& hint)
{
    widget->setToolTip(hint);
    widget->setProperty("hint", hint);
    widget->installEventFilter(this);
}

// Serves two kinds of watched objects: the text editor, for Enter in numbering mode, and widgets
// with a "hint" property, whose text is shown in the status bar while the mouse is over them.
bool RichTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && NumberingButton->isChecked())
            numberOnEnter();   // the break itself is the editor's own
        // False lets the key go on to the editor, which then breaks the paragraph or types the
        // character.
        return false;
    }
    if (event->type() == QEvent::Enter && watched->property("hint").isValid())
        StatusHint->setText(watched->property("hint").toString());
    else if (event->type() == QEvent::Leave && watched->property("hint").isValid())
        StatusHint->clear();
    return QWidget::eventFilter(watched, event);
}

// --- file --------------------------------------------------------------------

bool RichTextEditor::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    const QStringList lost = office::RtfReader::read(bytes, RichEdit1->document());
    // The loaded text counts as unchanged, so isModified() reports only edits made after this
    // point.
    RichEdit1->document()->setModified(false);
    RichEdit1->moveCursor(QTextCursor::Start);
    // Called by hand because moveCursor() gives no signal when the cursor is already at the start.
    SelectionChange();
    // Losing content is not a failure: the user is told which kinds were dropped and that saving
    // would make the loss permanent, and the method still returns true.
    if (!lost.isEmpty())
        ui::Dialogs::message(QStringLiteral("A dokumentum olyan tartalmat is tartalmaz, amelyet a szerkesztő nem tud "
                                            "megtartani (%1). Mentéskor ez a tartalom elvész.")
                                 .arg(lost.join(QStringLiteral(", "))));
    return true;
}

// The modified flag is cleared only after a successful write, so a failed save still counts as
// unsaved work.
bool RichTextEditor::saveFile(const QString& path, QString* error)
{
    if (!office::RtfWriter::save(*RichEdit1->document(), path, error))
        return false;
    RichEdit1->document()->setModified(false);
    return true;
}

void RichTextEditor::clear()
{
    RichEdit1->clear();
    RichEdit1->document()->setModified(false);
    SelectionChange();
}

bool RichTextEditor::isModified() const
{
    return RichEdit1->document()->isModified();
}

bool RichTextEditor::isEmpty() const
{
    return RichEdit1->document()->isEmpty();
}

// --- indents -------------------------------------------------------------------

int RichTextEditor::firstIndent() const
{
    const QTextBlockFormat f = RichEdit1->textCursor().blockFormat();
    // First-line position in points: left margin plus text indent, the latter being negative for a
    // hanging indent. Rounding undoes the fractions that the 4/3 factor leaves.
    return qRound((f.leftMargin() + f.textIndent()) / PixelsPerPoint);
}

// Distance in points from the first line to the wrapped lines, not from the margin. It is negative
// when the first line is indented further than the rest.
int RichTextEditor::leftIndent() const
{
    return qRound(-RichEdit1->textCursor().blockFormat().textIndent() / PixelsPerPoint);
}

// Both values are points, left counting from first. With first 10 and left 10 the margin becomes
// 26.67 pixels and the text indent -13.33, so the first line starts at 13.33 pixels and
// firstIndent() and leftIndent() both give 10 again.
void RichTextEditor::setIndents(int first, int left)
{
    QTextBlockFormat f;
    f.setLeftMargin((first + left) * PixelsPerPoint);
    f.setTextIndent(-left * PixelsPerPoint);
    QTextCursor c = RichEdit1->textCursor();
    // Merging changes only the two indents and keeps alignment and spacing; with a selection it
    // reaches every paragraph the selection touches.
    c.mergeBlockFormat(f);
    RichEdit1->setTextCursor(c);
    // A format change does not move the cursor, so no signal would refresh the ruler.
    SelectionChange();
}

// --- actions ---------------------------------------------------------------------

void RichTextEditor::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor c = RichEdit1->textCursor();
    c.mergeCharFormat(format);
    // The cursor above is a copy. Without a selection it is this call that gives the format to the
    // text typed next.
    RichEdit1->mergeCurrentCharFormat(format);
}

void RichTextEditor::FontNameChange(const QString& family)
{
    if (Updating || family.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({family});
    mergeFormat(f);
}

void RichTextEditor::FontSizeChange(const QString& typed)
{
    if (Updating)
        return;
    bool ok = false;
    const int size = typed.trimmed().toInt(&ok);
    // Text that is not a whole number above zero is ignored and the document stays as it is.
    if (!ok || size <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
}

void RichTextEditor::FontColorClick()
{
    const QColor current = RichEdit1->textColor();
    const std::optional<int> chosen = ui::Dialogs::color(QStringLiteral("Betű színezése"), toBgr(current));
    // An empty result means that no colour was chosen, so the text keeps its own.
    if (!chosen)
        return;
    QTextCharFormat f;
    f.setForeground(fromBgr(*chosen));
    mergeFormat(f);
}

void RichTextEditor::BoldClick(bool down)
{
    if (Updating)
        return;
    QTextCharFormat f;
    f.setFontWeight(down ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void RichTextEditor::ItalicClick(bool down)
{
    if (Updating)
        return;
    QTextCharFormat f;
    f.setFontItalic(down);
    mergeFormat(f);
}

void RichTextEditor::UnderlineClick(bool down)
{
    if (Updating)
        return;
    QTextCharFormat f;
    f.setFontUnderline(down);
    mergeFormat(f);
}

void RichTextEditor::AlignClick(Qt::Alignment align)
{
    if (Updating)
        return;
    // AlignAbsolute makes left and right mean the sides of the page even in a right-to-left
    // paragraph.
    RichEdit1->setAlignment(align | Qt::AlignAbsolute);
    SelectionChange();
}

void RichTextEditor::insertAtLineStart(const QString& text)
{
    QTextCursor c = RichEdit1->textCursor();
    const int former = c.position();
    // Without this, insertText() would replace the selected text.
    c.clearSelection();
    c.movePosition(QTextCursor::StartOfLine);
    c.insertText(text);
    // Works on the editor's own cursor, not on c, and turns the paragraph into a hanging indent of
    // 10 points while its first line stays where it is.
    setIndents(firstIndent(), 10);
    c.setPosition(former);
    RichEdit1->setTextCursor(c);
    reapplyFontName();
}

// Puts the family shown in the combo box on the selection or, without one, on the text typed next,
// then refreshes the toolbar.
void RichTextEditor::reapplyFontName()
{
    if (!FontNameComboBox->currentText().isEmpty()) {
        QTextCharFormat f;
        f.setFontFamilies({FontNameComboBox->currentText()});
        mergeFormat(f);
    }
    SelectionChange();
}

void RichTextEditor::BulletsClick()
{
    if (Updating)
        return;
    insertAtLineStart(QStringLiteral("• "));
}

// SkipNumbering records that the current run has its first number. Switching on writes that number
// and raises SectionCounter; later ones come from numberOnEnter(). Switching off only clears the
// mark, so the next run goes on counting from where this one stopped.
void RichTextEditor::NumberingClick(bool down)
{
    if (Updating)
        return;
    if (down && !SkipNumbering) {
        insertAtLineStart(QString::number(SectionCounter) + QStringLiteral(". "));
        ++SectionCounter;
        SkipNumbering = true;
    } else if (!down && SkipNumbering) {
        SkipNumbering = false;
    }
}

// Runs before the editor handles Enter and places the number behind the cursor, so that the coming
// break pushes it into the new paragraph. With counter 2 and the cursor after "abc" in "abcdef",
// the text becomes "abc2. def", the cursor returns to 3, and the break leaves "abc" and "2. def".
void RichTextEditor::numberOnEnter()
{
    QTextCursor c = RichEdit1->textCursor();
    // Start of the selection, since insertText() replaces selected text and the number begins
    // there.
    const int at = c.selectionStart();
    c.insertText(QString::number(SectionCounter) + QStringLiteral(". "));
    RichEdit1->setTextCursor(c);
    // Done before the break, because the new paragraph takes over the block format of the one
    // being split.
    setIndents(firstIndent(), 10);
    ++SectionCounter;
    c = RichEdit1->textCursor();
    c.setPosition(at);
    RichEdit1->setTextCursor(c);
    reapplyFontName();
}

void RichTextEditor::IdentDecClick()
{
    if (Updating)
        return;
    const int first = firstIndent();
    // A step is 10 points and the first line never goes below 0: 10 becomes 0, while 9 stays 9.
    // leftIndent() is passed on, so the wrapped lines move by the same amount.
    if (first > 9)
        setIndents(first - 10, leftIndent());
}

void RichTextEditor::IdentIncClick()
{
    if (Updating)
        return;
    setIndents(firstIndent() + 10, leftIndent());
}

// --- the toolbar follows the selection ----------------------------------------

QString RichTextEditor::PositionText() const
{
    const QTextCursor c = RichEdit1->textCursor();
    const QTextBlock block = c.block();
    // Lines as the editor shows them: wrapped lines of earlier paragraphs count.
    QAbstractTextDocumentLayout* layout = RichEdit1->document()->documentLayout();
    // Example: an earlier paragraph fills 3 lines, and the cursor is at offset 52 of the next one,
    // on its second line, which starts at offset 40. The line is 3 + 1, shown as 5, and the column
    // is 52 - 40 = 12. Lines are shown from 1, columns from 0.
    int line = 0;
    for (QTextBlock b = RichEdit1->document()->begin(); b.isValid() && b != block; b = b.next()) {
        layout->blockBoundingRect(b);   // lays the paragraph out when it is not yet
        // A paragraph without laid-out lines still counts as one.
        line += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    }
    layout->blockBoundingRect(block);
    int column = c.positionInBlock();
    if (const QTextLayout* lines = block.layout(); lines && lines->lineCount() > 0) {
        const QTextLine l = lines->lineForTextPosition(c.positionInBlock());
        if (l.isValid()) {
            line += l.lineNumber();
            column -= l.textStart();
        }
    }
    return QString::asprintf(" Sor: %3d   Oszlop: %3d", line + 1, column);
}

void RichTextEditor::SelectionChange()
{
    // Handlers that test this flag do nothing while the controls are set from the document, so
    // showing a format cannot apply it.
    Updating = true;
    const QTextCursor c = RichEdit1->textCursor();
    const QTextCharFormat f = c.charFormat();
    Ruler->placeMarks(firstIndent(), leftIndent());
    // Semi-bold and heavier weights show as bold.
    BoldButton->setChecked(f.fontWeight() >= QFont::DemiBold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    // Follows real document lists; the bullets that BulletsClick() writes are ordinary text and do
    // not press the button.
    BulletsButton->setDown(c.currentList() != nullptr);
    const QString family = f.fontFamilies().toStringList().value(0, RichEdit1->document()->defaultFont().family());
    // A font the document names but this machine lacks (shown through a
    // substitute) still shows its own name.
    if (FontNameComboBox->findText(family) < 0)
        FontNameComboBox->addItem(family);
    // The box is not editable and can only select an entry it holds, which is why a missing family
    // is added first.
    FontNameComboBox->setCurrentText(family);
    // A format without a size of its own reports 0; the document's default size is shown then.
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : RichEdit1->document()->defaultFont().pointSizeF();
    // Rounded for display only: text of 10.5 points shows 11 and keeps its size.
    FontSizeComboBox->setCurrentText(QString::number(qRound(size)));
    // The mask removes AlignAbsolute and the vertical flags, which would otherwise match no case.
    // Justified text falls to the default and shows as left.
    switch (c.blockFormat().alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignHCenter: CenterAlignButton->setChecked(true); break;
    case Qt::AlignRight: RightAlignButton->setChecked(true); break;
    default: LeftAlignButton->setChecked(true); break;
    }
    StatusPosition->setText(PositionText());
    Updating = false;
}

// --- the ruler -------------------------------------------------------------------

IndentRuler::IndentRuler(RichTextEditor* editor) : QWidget(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("Ruler"));
    // Move events then arrive only while a mouse button is held.
    setMouseTracking(false);
}

QSize IndentRuler::sizeHint() const
{
    return {400, 24};
}

// Takes points as setIndents() does and stores the left edges of the marks in pixels, 2 pixels in
// from the ruler's edge. With first 10 and left 10 they are 13 + 2 = 15 and 26 + 2 = 28.
void IndentRuler::placeMarks(int first, int left)
{
    FirstMarkLeft = int(first * PixelsPerPoint) + 2;
    LeftMarkLeft = int((left + first) * PixelsPerPoint) + 2;
    update();
}

// Grips the mark under x and returns false when there is none. m_dragged points at the coordinate
// of the gripped mark, so move() can shift either one, and it stays null between drags.
bool IndentRuler::press(int x)
{
    // The left-indent mark sits under the first-line mark: the upper half
    // of the ruler grips the first-line mark when both are at one place.
    if (x >= FirstMarkLeft && x < FirstMarkLeft + MarkWidth)
        m_dragged = &FirstMarkLeft;
    else if (x >= LeftMarkLeft && x < LeftMarkLeft + MarkWidth)
        m_dragged = &LeftMarkLeft;
    else
        return false;
    m_grip = MarkWidth / 2;
    return true;
}

void IndentRuler::move(int x)
{
    if (!m_dragged)
        return;
    const int to = x - m_grip;
    // Past the right end the mark stays at its last valid place; on the left it stops at 0.
    if (to < width() - MarkWidth)
        *m_dragged = qMax(0, to);
    update();
}

void IndentRuler::release()
{
    if (!m_dragged)
        return;
    // Has to be read before m_dragged is cleared.
    const bool firstMark = m_dragged == &FirstMarkLeft;
    m_dragged = nullptr;
    // When only the left-indent mark was dragged, the first-line indent comes from the paragraph
    // itself rather than from its mark's pixels.
    int first = m_editor->firstIndent();
    if (firstMark)
        first = int((FirstMarkLeft + m_grip - 6) / PixelsPerPoint);
    // Measured from the first line, so dragging the first-line mark leaves the wrapped lines where
    // their own mark stands.
    const int left = int((LeftMarkLeft + m_grip - 6) / PixelsPerPoint) - first;
    // Goes through SelectionChange() back to placeMarks(), so the marks end at the places computed
    // from the stored indents.
    m_editor->setIndents(qMax(0, first), left);
}

void IndentRuler::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    // A press in the lower half takes the left-indent mark first.
    if (event->position().y() > height() / 2 && x >= LeftMarkLeft && x < LeftMarkLeft + MarkWidth) {
        m_dragged = &LeftMarkLeft;
        m_grip = MarkWidth / 2;
        return;
    }
    // Reached from the upper half, or from the lower half when the left-indent mark is not under
    // the mouse.
    press(x);
}

void IndentRuler::mouseMoveEvent(QMouseEvent* event)
{
    move(int(event->position().x()));
}

void IndentRuler::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void IndentRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int baseline = height() / 2;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, baseline, width() - 8, baseline);
    // The lower limit of 8 pixels keeps the ticks apart when the tab distance is tiny or zero.
    const qreal tab = qMax<qreal>(8, m_editor->RichEdit1->tabStopDistance());
    p.setPen(palette().color(QPalette::WindowText));
    // Ticks share the 2 pixel offset of the marks. With a tab distance of 80 and a width of 400
    // they stand at 82, 162, 242 and 322.
    for (int i = 1; i <= 100 && i * tab < width() - 8; ++i)
        p.drawLine(int(i * tab) + 2, baseline - 3, int(i * tab) + 2, baseline + 3);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().color(QPalette::Highlight));
    // The first-line mark points down from the top, the left-indent mark up from the bottom.
    QPainterPath down;
    down.moveTo(FirstMarkLeft, 1);
    down.lineTo(FirstMarkLeft + MarkWidth, 1);
    down.lineTo(FirstMarkLeft + MarkWidth / 2.0, baseline - 1);
    down.closeSubpath();
    p.drawPath(down);
    QPainterPath up;
    up.moveTo(LeftMarkLeft + MarkWidth / 2.0, baseline + 1);
    up.lineTo(LeftMarkLeft + MarkWidth, height() - 1);
    up.lineTo(LeftMarkLeft, height() - 1);
    up.closeSubpath();
    p.drawPath(up);
}

} // namespace registers
