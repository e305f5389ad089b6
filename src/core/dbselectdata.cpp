/*
 * Shows a modal list window, lets the user find and confirm a row, and writes that row's key into
 * a field of another dataset. Execute copies the component's settings into a form made for the one
 * call and returns the form's Result. Typing in the find box moves the list dataset itself, so
 * whatever row it stands on at confirm time is the row chosen. The OK button, Enter and a double
 * click all end in SpeedButtonOkClick, which refuses a barred row or runs writeBack and closes the
 * window.
 */
#include "core/dbselectdata.h"

#include "core/recordlist.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// A colour number in the form that ui::fromTColor takes, not a QRgb value, so it must go through
// that conversion before painting.
constexpr int MarkedRowColor = 4036593;

// The parent owns the returned button. The name is read as Latin-1, so accented text belongs in
// the caption, which is a QString.
QToolButton* flatBoldButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFixedWidth(129);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

// --- TDBSelectData -------------------------------------------------------------

TDBSelectData::TDBSelectData(QObject* parent) : QObject(parent) {}

// The form takes plain pointers out of the component's QPointers, so both data sources must live
// until the window closes.
bool TDBSelectData::Execute()
{
    TFormSelectData form;
    ui::setBackground(form.DBNavPanel, ColorPanelNav);
    form.DBGrid->setColor(ColorGrid);
    form.DBGrid->setTitleColor(ColorGridFixed);
    form.setWindowTitle(DialogCaption);
    form.ListSource = ListSource;
    form.GridFieldValue = GridFieldValue;
    form.GridField = GridField;
    form.KeyField = KeyField;
    form.ListField = ListField;
    form.DataField = DataField;
    form.DataSource = DataSource;
    form.AutoComplete = AutoComplete;
    form.WriteField = WriteField;
    form.WriteFieldSeparator = WriteFieldSeparator;
    // An unassigned value counts as the empty text.
    form.MarkRows = !GridField.isEmpty() && !GridFieldValue.toString().isEmpty();
    // Refusing depends on marking: GridFieldForce alone has no effect while GridField or
    // GridFieldValue is empty.
    form.RefuseMarked = form.MarkRows && GridFieldForce;
    form.OnFind = OnFind;
    form.LocateOptions = FindOptions == PartialKey ? db::LocateMode::PartialKey : db::LocateMode::CaseInsensitive;
    // The list's own columns: its visible fields with the caller's labels and widths.
    form.DBGrid->clearColumns();
    form.DBGrid->setDataSource(ListSource);
    form.Result = false;
    form.showModal();
    // Result is returned instead of the modal result because the two can differ: a confirm on a
    // barred row sets Result but leaves the window open, and a later cancel does not take it back.
    return form.Result;
}

// --- TFormSelectData -------------------------------------------------------------

TFormSelectData::TFormSelectData(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormSelectData"));
    // CustomizeWindowHint with the title hint alone gives a title bar without a system menu or
    // close button, which leaves the two buttons as the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(578, 201);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    DBNavPanel = new QWidget(this);
    DBNavPanel->setObjectName(QStringLiteral("DBNavPanel"));
    auto* bar = new QHBoxLayout(DBNavPanel);
    bar->setContentsMargins(4, 4, 4, 4);
    EditFind = new QLineEdit(DBNavPanel);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setFixedWidth(301);
    SpeedButtonExit = flatBoldButton(DBNavPanel, "SpeedButtonExit", QStringLiteral("Mégsem"));
    SpeedButtonOk = flatBoldButton(DBNavPanel, "SpeedButtonOk", QStringLiteral("Kiválasztás"));
    bar->addWidget(EditFind);
    bar->addWidget(SpeedButtonExit);
    bar->addWidget(SpeedButtonOk);
    bar->addStretch();

    DBGrid = new ui::DbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    column->addWidget(DBGrid, 1);
    column->addWidget(DBNavPanel);
    // The find box comes first, so it has the focus when the window opens.
    setTabOrder(EditFind, DBGrid);

    DBGrid->onKeyPress = [this](QKeyEvent* e) { return DBGridKeyPress(e); };
    DBGrid->onDoubleClick = [this] { DBGridDblClick(); };
    // The column name is ignored, so a marked row is coloured across its whole width.
    DBGrid->setCellColor([this](int row, const QString&) { return DBGridDrawDataCell(row); });
    // EditFindChange sets the box's text itself when it completes a value, and that emits
    // textChanged again. The flag keeps this second signal from starting another find.
    connect(EditFind, &QLineEdit::textChanged, this, [this] {
        if (!m_completing)
            Guarded([this] { EditFindChange(); });
    });
    connect(SpeedButtonOk, &QToolButton::clicked, this, [this] { SpeedButtonOkClick(); });
    connect(SpeedButtonExit, &QToolButton::clicked, this, [this] { SpeedButtonExitClick(); });
}

// Centres the window in the primary screen's area free of task bars. With an area of 1920 by 1040
// at 0,0 the centres are 959,519 and 288,100, so the window goes to 671,419. Without a screen the
// position stays as it is.
void TFormSelectData::onShow()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    EditFind->setFocus();
}

bool TFormSelectData::onKeyPress(QKeyEvent* event)
{
    // Enter in the find box confirms; in the list the grid's own handler does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == EditFind) {
        SpeedButtonOkClick();
        return true;
    }
    return false;
}

// Moves the list to the row that matches the typed text. Without a match the box keeps what the
// user typed.
void TFormSelectData::EditFindChange()
{
    db::DataSet* list = ListSource ? ListSource->dataSet() : nullptr;
    if (!list || ListField.isEmpty() || !list->isActive())
        return;
    const QString typed = EditFind->text();
    if (OnFind)
        OnFind(typed);
    // OnFind is the caller's code and may have closed or reopened the list, so its state is
    // checked again before the search.
    if (!list->isActive())
        return;
    if (!list->locate(ListField, typed, LocateOptions) || !AutoComplete)
        return;
    const QString whole = list->fieldByName(ListField).asString();
    m_completing = true;
    EditFind->setText(whole);
    m_completing = false;
    // The typed part stays unselected, so the next key replaces only the completed rest. With "Bu"
    // typed and "Budapest" found, the selection starts at 2 and is 6 long.
    EditFind->setSelection(int(typed.size()), int(whole.size() - typed.size()));
}

bool TFormSelectData::DBGridKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SpeedButtonOkClick();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Letters (accented ones too) start a find; digits and punctuation do not.
    const QChar c = text.at(0);
    // The test goes by code point: "5" (53) lies below "A" (65) and is left to the grid, while "é"
    // (233) passes.
    if (c.unicode() < u'A' || !c.isPrint())
        return false;
    // The letter replaces an earlier search text instead of extending it. Setting the text runs
    // the find at once; the focus then moves so that further letters land in the box.
    EditFind->setText(QString(c));
    EditFind->setFocus();
    EditFind->setCursorPosition(1);
    return true;
}

void TFormSelectData::DBGridDblClick()
{
    // The click that began the double click may not have moved the list yet:
    // the row under the mouse is the one chosen.
    db::DataSet* list = ListSource ? ListSource->dataSet() : nullptr;
    const QModelIndex row = DBGrid->currentIndex();
    // Record numbers count from 1 and grid rows from 0, so grid row 4 is record 5.
    if (list && list->isActive() && row.isValid() && list->recNo() != row.row() + 1)
        list->setRecNo(row.row() + 1);
    SpeedButtonOkClick();
}

void TFormSelectData::SpeedButtonExitClick()
{
    setModalResult(ui::mrCancel);
}

// The type of GridFieldValue decides how the two are compared. With the number 3 as the mark, a
// field holding the text "3" matches, and one holding "abc" does not because it fails to convert.
bool TFormSelectData::isMarked(const QVariant& value) const
{
    if (!MarkRows)
        return false;
    // Values of different types are compared by their meaning where one is
    // a number or a truth value, otherwise as text.
    switch (GridFieldValue.typeId()) {
    case QMetaType::Bool:
        return value.isValid() && value.toBool() == GridFieldValue.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok && v == GridFieldValue.toDouble();
    }
    default:
        return value.toString() == GridFieldValue.toString();
    }
}

// An empty result leaves the cell's colour to the grid.
std::optional<QColor> TFormSelectData::DBGridDrawDataCell(int row) const
{
    if (!MarkRows || !isMarked(DBGrid->valueAt(row, GridField)))
        return std::nullopt;
    return ui::fromTColor(MarkedRowColor);
}

// Writes the key of the list's current row into the target field. Without a target dataset it does
// nothing and the confirm still succeeds, which is how the pure chooser works. With a closed or
// empty list the key stays an invalid QVariant and its text is empty.
void TFormSelectData::writeBack()
{
    db::DataSet* target = DataSource ? DataSource->dataSet() : nullptr;
    if (!target)
        return;
    db::DataSet* list = ListSource ? ListSource->dataSet() : nullptr;
    // Both fields are looked up before anything changes: a wrong name writes nothing.
    db::Field& targetField = target->fieldByName(DataField);
    QVariant key;
    QString keyText;
    if (list && list->isActive()) {
        const db::Field& keyField = list->fieldByName(KeyField);
        if (!list->isEmpty()) {
            key = keyField.value();
            keyText = keyField.asString();
        }
    }
    // The state is remembered before edit() changes it, because it decides at the end who posts. A
    // row the caller was already editing or inserting stays open for the caller to post or cancel.
    const db::State before = target->state();
    if (!target->isEditing())
        target->edit();
    if (WriteField == TDBSelectData::wfClear) {
        targetField.setValue(key);
    } else {
        const QString earlier = targetField.isNull() ? QString() : targetField.asString();
        // The separator goes before the added key: "3" with key 7 becomes "3,7".
        targetField.setValue(earlier + WriteFieldSeparator + keyText);
    }
    if (before == db::State::Browse)
        target->post();
}

void TFormSelectData::SpeedButtonOkClick()
{
    db::DataSet* list = ListSource ? ListSource->dataSet() : nullptr;
    if (RefuseMarked && list && list->isActive() && !list->isEmpty()) {
        const db::Field* mark = list->findField(GridField);
        if (mark && isMarked(mark->value())) {
            Result = true;   // the window stays open, but the user did confirm
            return;
        }
    }
    // Guarded keeps the exception from reaching this method, so the flag is what tells a finished
    // write from a failed one. Result must not be set before that is known.
    bool written = false;
    Guarded([&] {
        writeBack();
        written = true;
    });
    if (!written)
        return;   // the error was shown; the window stays open
    Result = true;
    setModalResult(ui::mrOk);
}

} // namespace core
