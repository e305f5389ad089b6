/*
 * Form controls that show one field of a data set and write the user's changes back to it. Each
 * control gives its FieldLink callbacks that read the field and, where it can be edited, store the
 * content. A change by the user first has to pass userChanged(); typed text is then written when
 * the control is left, while a choice is written at once. The combo boxes use ChoiceWatch to tell
 * the user's choices from changes made by code, since both arrive through the same signals.
 * Callbacks are set before the constructor calls reset().
 */
#include "db_controls.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCompleter>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>

namespace ui {

namespace {

QString fieldText(const db::Field* f) { return f ? f->asString() : QString(); }

bool isEscape(const QKeyEvent* e) { return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier; }

// Keys with which a combo box changes its value; refused while read-only.
bool changesChoice(const QKeyEvent* e)
{
    // Letters count as well, because a combo box selects items by their first characters. The
    // exceptions move the focus, cancel or confirm, and must keep working in a read-only control.
    switch (e->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape: case Qt::Key_Return: case Qt::Key_Enter:
        return false;
    default:
        return true;
    }
}

} // namespace

void DataAware::storeChoice()
{
    // changedByUser() runs only after the value was written. The check box and the radio group
    // come this way; they set no stored callback on the link, so the change is announced once.
    if (m_link->userChanged() && m_link->write())
        changedByUser();
}

// --- ChoiceWatch --------------------------------------------------------------

void ChoiceWatch::watchChoices(QComboBox* self, FieldLink* link, std::function<void()> beforeStore)
{
    // Connected first, so that it runs before the form's own handlers of the change.
    QObject::connect(self, &QComboBox::currentIndexChanged, self, [this, link, beforeStore](int index) {
        // Filling the list or showing a field's value also changes the index. Without the flag
        // such a change would be written back as if the user had chosen it; a negative index is no
        // choice at all.
        if (!m_userInput || index < 0)
            return;
        // Set before the write, so that the `activated` signal that follows finds the choice
        // handled and does not store it a second time.
        m_choiceStored = true;
        if (beforeStore)
            beforeStore();
        if (link->userChanged())
            link->write();   // the link's stored() runs the control's onChange
    });
}

void ChoiceWatch::watchText(QLineEdit* edit, FieldLink* link)
{
    // A choice changes an editable combo box's text before its current item:
    // the edit starts here, before anyone hears of the new text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, link] {
        // This just starts the edit; the write follows from the index change, from `activated`, or
        // when the control is left.
        if (m_userInput && link->canModify())
            link->userChanged();
    });
}

void ChoiceWatch::closePopup(QComboBox* self, const std::function<void()>& hide)
{
    // The combo box also closes its popup when it is hidden (a panel of the
    // form hides it): without an open popup no choice follows.
    const QAbstractItemView* list = self->view();
    if (!list || !list->isVisible()) {
        hide();
        return;
    }
    // The popup's choice arrives right after the popup closed, within the same
    // event, and ends with `activated`; a popup closed without a choice ends
    // the user's input once that event is over.
    m_userInput = true;
    hide();
    // The timer is bound to the combo box and does not fire once that is destroyed. When a choice
    // does arrive, takeStoredChoice() clears the flag earlier.
    QTimer::singleShot(0, self, [this] { m_userInput = false; });
}

bool ChoiceWatch::takeStoredChoice()
{
    // Reading also clears the mark, so it answers for one choice only. False means the index did
    // not change, and the caller has to store the choice itself.
    const bool stored = m_choiceStored;
    m_choiceStored = false;
    m_userInput = false;   // the choice is over
    return stored;
}

// --- DbEdit -------------------------------------------------------------------

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), DataAware(this)
{
    m_link->reader = [this] {
        const db::Field* f = field();
        // The limit comes before the text: one left over from a shorter field would cut the new
        // value. Without a field size the QLineEdit default of 32767 applies.
        setMaxLength(f && f->size() > 0 ? f->size() : 32767);
        setText(fieldText(f));
        setCursorPosition(0);
    };
    m_link->writer = [this] { field()->setValue(text()); };
    m_link->readOnlyChanged = [this](bool ro) { QLineEdit::setReadOnly(ro); };
    m_link->reset();
    // textEdited comes from the user's typing and not from setText, so showing a value does not
    // start an edit.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_link->userChanged())
            changedByUser();
    });
    connect(this, &QLineEdit::returnPressed, m_link, &FieldLink::write);
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class emits editingFinished, so the write goes first and handlers of that signal
    // run after it.
    m_link->write();
    QLineEdit::focusOutEvent(event);
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is used up here only when there is an edit to take back. Otherwise it goes on to the
    // base class and can still close a dialog.
    if (isEscape(event) && m_link->isModified()) {
        m_link->reset();
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// --- DbMemo -------------------------------------------------------------------

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), DataAware(this)
{
    setTabChangesFocus(true);
    m_link->reader = [this] {
        // setPlainText sends the same textChanged as typing does. The flag keeps a loaded value
        // from being cut to size or taken for an edit.
        m_loading = true;
        QString text = fieldText(field());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        setPlainText(text);
        m_loading = false;
    };
    m_link->writer = [this] { field()->setValue(toPlainText()); };
    m_link->readOnlyChanged = [this](bool ro) { QPlainTextEdit::setReadOnly(ro); };
    m_link->reset();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        // Cut before the change is announced, so that handlers see the text at its final length.
        cutToFieldSize();
        if (m_link->userChanged())
            changedByUser();
    });
}

void DbMemo::cutToFieldSize()
{
    const db::Field* f = field();
    const int max = f ? f->size() : 0;
    const int length = int(toPlainText().size());
    if (max <= 0 || length <= max)
        return;
    // What does not fit is not taken: the characters just typed or pasted go.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    // The excess is taken from just before the cursor, where new text ends. With a limit of 10, 13
    // characters and the cursor at 8, the characters from 5 up to 8 go and the cursor ends at 5.
    const int start = qMax(0, end - (length - max));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Removing text sends textChanged, which would enter the handler that called this method
    // again.
    const QSignalBlocker block(this);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    m_link->write();
    QPlainTextEdit::focusOutEvent(event);
}

// --- DbComboBox ---------------------------------------------------------------

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), DataAware(this)
{
    // Our own line edit, so that we hear of its text changes before the combo
    // box passes them on (currentTextChanged, editTextChanged).
    auto* edit = new QLineEdit(this);
    // Has to precede setLineEdit, where the combo box connects its own slots: Qt calls slots in
    // the order in which they were connected.
    watchText(edit, m_link);
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    m_link->reader = [this] { read(); };
    m_link->writer = [this] { field()->setValue(currentText()); };
    m_link->readOnlyChanged = [this](bool ro) {
        if (lineEdit())
            lineEdit()->setReadOnly(ro);
    };
    // Text may be stored on Return, on leaving the control or by a choice. Announcing it from the
    // link covers all of these in one place.
    m_link->stored = [this] { changedByUser(); };
    m_link->reset();
    watchChoices(this, m_link);
    connect(this, &QComboBox::activated, this, [this] {
        // A choice of the item already current did not change it: stored here.
        if (!takeStoredChoice() && m_link->userChanged())
            m_link->write();
    });
    // Filling the list moves the current item; show the field's value again.
    auto reread = [this] {
        // While the user is editing, a refill of the list must not overwrite the typed text.
        if (!m_link->isModified())
            read();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, reread);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, reread);
}

void DbComboBox::read()
{
    const db::Field* f = field();
    const QString text = fieldText(f);
    // Keeps currentIndexChanged from going out while the value is loaded. The line edit's own
    // textChanged is not blocked; watchText passes over it outside user input.
    QSignalBlocker block(this);
    // The index goes first because it replaces the edit text. A value missing from the list gives
    // -1, which empties the text, and setEditText then shows the value all the same.
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (lineEdit()) {
        lineEdit()->setMaxLength(f && f->size() > 0 ? f->size() : 32767);
        setEditText(text);
        lineEdit()->setCursorPosition(0);   // the text from its start, as an edit shows it
        // The line edit exists only while editable: connect it once it is there.
        if (!lineEdit()->property("zelvoLinked").toBool()) {
            // The mark sits on the line edit itself, so later reads do not connect it twice, while
            // a new line edit gets its own connections.
            lineEdit()->setProperty("zelvoLinked", true);
            // The text is stored as typed: neither the completion nor the
            // combo box's own match on leaving it may turn "Abc" into the item "abc".
            if (QCompleter* completer = lineEdit()->completer())
                completer->setCaseSensitivity(Qt::CaseSensitive);
            // The typed text is stored (and onChange runs) when the control writes it.
            connect(lineEdit(), &QLineEdit::textEdited, m_link, &FieldLink::userChanged);
            connect(lineEdit(), &QLineEdit::returnPressed, m_link, &FieldLink::write);
        }
    }
}

void DbComboBox::showPopup()
{
    // An open list would let the user choose an item past the read-only checks of the key and
    // wheel handlers.
    if (canModify())
        QComboBox::showPopup();
}

void DbComboBox::hidePopup()
{
    closePopup(this, [this] { QComboBox::hidePopup(); });
}

void DbComboBox::focusOutEvent(QFocusEvent* event)
{
    // Opening the popup also takes the focus, but the user has not left the control yet.
    if (event->reason() != Qt::PopupFocusReason)
        m_link->write();
    QComboBox::focusOutEvent(event);
}

void DbComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!canModify() && changesChoice(event))
        event->ignore();
    else if (isEscape(event) && m_link->isModified())
        m_link->reset();
    else {
        // Lives through the base class call, in which the key changes the item or the text, so
        // that the change counts as the user's.
        const UserInput input(*this);
        QComboBox::keyPressEvent(event);
    }
}

void DbComboBox::wheelEvent(QWheelEvent* event)
{
    if (canModify()) {
        const UserInput input(*this);
        QComboBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

// --- DbLookupComboBox ---------------------------------------------------------

DbLookupComboBox::DbLookupComboBox(QWidget* parent) : QComboBox(parent), DataAware(this)
{
    m_link->reader = [this] { read(); };
    m_link->writer = [this] { field()->setValue(keyValue()); };
    m_link->stored = [this] { changedByUser(); };
    m_link->reset();
    // The list follows the choice before the choice is stored.
    watchChoices(this, m_link, [this] { followList(); });
    connect(this, &QComboBox::activated, this, [this] {
        // Choosing the item already current sends no index change, so the list is moved here as
        // well. After a real change it already stands on the record and followList() returns at
        // once.
        followList();
        if (!takeStoredChoice() && m_link->userChanged())
            m_link->write();
    });
}

void DbLookupComboBox::setListSource(db::DataSource* source)
{
    // Without this the former source would go on rebuilding the list after it was replaced.
    for (const auto& c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_listSource = source;
    if (source) {
        // The list is rebuilt when its rows change, not when its cursor moves.
        auto rebuildSlot = [this] { rebuild(); };
        m_listConnections << connect(source, &db::DataSource::dataSetChanged, this, rebuildSlot)
                          << connect(source, &db::DataSource::activeChanged, this, rebuildSlot)
                          << connect(source, &db::DataSource::dataChanged, this, rebuildSlot);
    }
    rebuild();
}

void DbLookupComboBox::setKeyField(const QString& name) { m_keyField = name; rebuild(); }
void DbLookupComboBox::setListField(const QString& name) { m_listField = name; rebuild(); }

// Fills the items in record order, so item i is record i + 1, which followList() relies on. The
// item shows the list field and carries the key as its data. When the list is not active or one of
// the two fields is missing, the box stays empty. The closing read() selects the field's item
// again, since clear() lost it.
void DbLookupComboBox::rebuild()
{
    QSignalBlocker block(this);
    clear();
    db::DataSet* list = m_listSource ? m_listSource->dataSet() : nullptr;
    const db::Field* key = list && list->isActive() ? list->findField(m_keyField) : nullptr;
    const db::Field* shown = list && list->isActive() ? list->findField(m_listField) : nullptr;
    if (key && shown) {
        const int n = list->recordCount();
        for (int row = 0; row < n; ++row)
            addItem(list->displayTextAt(row, shown->index()), list->valueAt(row, key->index()));
    }
    read();
}

QVariant DbLookupComboBox::keyValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void DbLookupComboBox::read()
{
    const db::Field* f = field();
    int index = -1;
    if (f && !f->isNull()) {
        // Keys are compared as text, so a number 5 in one data set matches a text "5" in the
        // other. With duplicate keys the first item wins; a null or unknown key leaves no item
        // selected.
        const QString key = f->value().toString();
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i).toString() == key)
                index = i;
    }
    QSignalBlocker block(this);
    setCurrentIndex(index);
}

void DbLookupComboBox::followList()
{
    db::DataSet* list = m_listSource ? m_listSource->dataSet() : nullptr;
    // Moves the list to the chosen record, counted from 1: item 4 is record 5. A list that is
    // being edited is left where it stands.
    if (!list || !list->isActive() || list->isEditing() || currentIndex() < 0
        || list->recNo() == currentIndex() + 1)
        return;
    // Moving the list is secondary to the choice: when the list refuses, the error ends here and
    // the choice is still stored.
    try {
        list->setRecNo(currentIndex() + 1);
    } catch (const db::Abort&) {
    } catch (const db::Error&) {
    }
}

void DbLookupComboBox::showPopup()
{
    if (canModify())
        QComboBox::showPopup();
}

void DbLookupComboBox::hidePopup()
{
    closePopup(this, [this] { QComboBox::hidePopup(); });
}

void DbLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!canModify() && changesChoice(event)) {
        event->ignore();
    } else {
        const UserInput input(*this);
        QComboBox::keyPressEvent(event);
    }
}

void DbLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (canModify()) {
        const UserInput input(*this);
        QComboBox::wheelEvent(event);
    } else {
        event->ignore();
    }
}

// --- DbCheckBox ---------------------------------------------------------------

DbCheckBox::DbCheckBox(QWidget* parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), DataAware(this)
{
    m_link->reader = [this] { read(); };
    m_link->writer = [this] {
        db::Field* f = field();
        // A Bool field takes the state itself, other types the first entry of the value list: with
        // "Y;T" for checked, Y is stored, though read() accepts both.
        if (f->type() == db::FieldType::Bool)
            f->setValue(isChecked());
        else
            f->setValue((isChecked() ? m_checked : m_unchecked).section(QLatin1Char(';'), 0, 0));
    };
    m_link->reset();
    // clicked does not come from setCheckState, so read() cannot set off a write.
    connect(this, &QAbstractButton::clicked, this, [this] { storeChoice(); });
}

void DbCheckBox::read()
{
    const db::Field* f = field();
    // The middle state remains when there is no field, the field is null, or its value is in
    // neither list.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (f && !f->isNull()) {
        if (f->type() == db::FieldType::Bool) {
            state = f->asBool() ? Qt::Checked : Qt::Unchecked;
        } else {
            auto matches = [&](const QString& list) {
                const QStringList values = list.split(QLatin1Char(';'));
                return std::any_of(values.begin(), values.end(), [&](const QString& v) {
                    return v.compare(f->asString(), Qt::CaseInsensitive) == 0;
                });
            };
            if (matches(m_checked))
                state = Qt::Checked;
            else if (matches(m_unchecked))
                state = Qt::Unchecked;
        }
    }
    setCheckState(state);
}

// Replaces the step of QCheckBox, which would include the middle state once that has been shown. A
// click on the middle state gives checked; a read-only box keeps its state.
void DbCheckBox::nextCheckState()
{
    // The middle state only shows a null field; the user toggles between the other two.
    if (canModify())
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// --- DbRadioGroup -------------------------------------------------------------

DbRadioGroup::DbRadioGroup(QWidget* parent) : DbRadioGroup(QString(), parent) {}

DbRadioGroup::DbRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), DataAware(this), m_group(new QButtonGroup(this)), m_grid(new QGridLayout(this))
{
    m_link->reader = [this] { read(); };
    m_link->writer = [this] { field()->setValue(value()); };
    m_link->reset();
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        // The button has checked itself by the time this runs, so a read-only group has to go back
        // to the field's value.
        if (canModify())
            storeChoice();
        else
            read();
    });
}

void DbRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    m_captions = captions;
    m_values = values;
    // buttons() returns a copy of the list, so deleting inside the loop is allowed. A deleted
    // button leaves the group and the layout by itself.
    for (QAbstractButton* b : m_group->buttons())
        delete b;
    for (int i = 0; i < captions.size(); ++i)
        m_group->addButton(new QRadioButton(captions[i], this), i);
    layoutButtons();
    read();
}

void DbRadioGroup::setColumns(int columns)
{
    // layoutButtons() divides by this number, so it must not be zero.
    m_columns = qMax(1, columns);
    layoutButtons();
}

void DbRadioGroup::layoutButtons()
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    // Rounded up and filled column by column: 5 items in 2 columns give 3 rows, and item 3 goes to
    // row 0 of column 1.
    const int rows = (int(buttons.size()) + m_columns - 1) / m_columns;
    for (QAbstractButton* b : buttons) {
        const int i = m_group->id(b);
        m_grid->addWidget(b, i % qMax(rows, 1), i / qMax(rows, 1));
    }
}

int DbRadioGroup::itemIndex() const { return m_group->checkedId(); }

void DbRadioGroup::setItemIndex(int index)
{
    // An index without a button, such as the -1 that read() passes for a null or unknown value,
    // clears the whole group.
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that to clear it.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

QString DbRadioGroup::value() const
{
    const int i = itemIndex();
    if (i < 0)
        return {};
    // Without a list of values the captions themselves are stored, and read() then looks the field
    // up among the captions.
    return i < m_values.size() ? m_values[i] : m_captions.value(i);
}

void DbRadioGroup::read()
{
    const db::Field* f = field();
    int index = -1;
    if (f && !f->isNull()) {
        const QStringList& values = m_values.isEmpty() ? m_captions : m_values;
        index = int(values.indexOf(f->asString()));
    }
    setItemIndex(index);
}

// --- DbDateEdit ---------------------------------------------------------------

DbDateEdit::DbDateEdit(QWidget* parent) : QLineEdit(parent), DataAware(this)
{
    // Limits the characters only; whether they form a date is decided by parse().
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. -]*")), this));
    setMaxLength(12);
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(m_calendarAction, &QAction::triggered, this, &DbDateEdit::showCalendar);
    m_link->reader = [this] {
        const db::Field* f = field();
        const QDate d = f ? f->asDate() : QDate();
        setText(d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : QString());
        setCursorPosition(0);
    };
    m_link->writer = [this] {
        db::Field* f = field();
        const QString t = text().trimmed();
        // Text of blanks alone counts as empty after trimming and clears the field.
        const QDate d = parse(t);
        if (t.isEmpty())
            f->clear();
        else if (d.isValid())
            f->setValue(d);
        else
            f->setValue(t);   // the field refuses it with its own message
    };
    m_link->readOnlyChanged = [this](bool ro) {
        QLineEdit::setReadOnly(ro);
        m_calendarAction->setEnabled(!ro);
    };
    m_link->reset();
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_link->userChanged())
            changedByUser();
    });
    connect(this, &QLineEdit::returnPressed, m_link, &FieldLink::write);
}

QDate DbDateEdit::parse(const QString& text)
{
    static const QStringList formats = {QStringLiteral("yyyy.MM.dd."), QStringLiteral("yyyy.MM.dd"),
                                        QStringLiteral("yyyy.M.d."), QStringLiteral("yyyy.M.d"),
                                        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd")};
    // Inner blanks go too, so "2024. 5. 7." becomes "2024.5.7." and is read as 7 May 2024. The
    // formats are tried in order, and an invalid date comes back when none fits.
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    for (const QString& f : formats) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}

QDate DbDateEdit::date() const { return parse(text()); }

void DbDateEdit::showCalendar()
{
    if (!canModify())
        return;
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    // A popup closes on a click outside it, and closing deletes it, so each call builds a new
    // calendar.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    if (date().isValid())
        calendar->setSelectedDate(date());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate d) {
        calendar->close();
        // Asked before the text changes, so that a refused edit leaves the old date on show.
        // setText sends no textEdited, which is why the change is announced by hand below.
        if (!m_link->userChanged())
            return;
        setText(d.toString(QStringLiteral("yyyy.MM.dd.")));
        if (m_link->write())
            changedByUser();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

void DbDateEdit::focusOutEvent(QFocusEvent* event)
{
    // The calendar popup takes the focus while the edit is still going on, so that is no reason to
    // write.
    if (event->reason() != Qt::PopupFocusReason)
        m_link->write();
    QLineEdit::focusOutEvent(event);
}

void DbDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEscape(event) && m_link->isModified()) {
        m_link->reset();
        selectAll();
    } else if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        showCalendar();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

// --- DbText -------------------------------------------------------------------

DbText::DbText(QWidget* parent) : QLabel(parent), DataAware(this)
{
    // A label cannot be edited, so the link gets a reader and no writer.
    m_link->reader = [this] { setText(fieldText(field())); };
    m_link->reset();
}

} // namespace ui
