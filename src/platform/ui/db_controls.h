#pragma once
#include "field_link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class QButtonGroup;
class QGridLayout;

namespace ui {

// What every data-aware control has: the data source and field it shows, the
// control's own ReadOnly switch and an onChange callback run after the user
// changed the value. A control is read-only while the dataset is inactive, the
// field is missing or read-only, or the query is read-only.
class DataAware {
public:
    void setDataSource(db::DataSource* source) { m_link->setDataSource(source); }
    db::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setDataField(name); }
    QString dataField() const { return m_link->dataField(); }
    db::Field* field() const { return m_link->field(); }
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }
    bool canModify() const { return m_link->canModify(); }
    FieldLink* dataLink() const { return m_link; }

    std::function<void()> onChange;

protected:
    explicit DataAware(QWidget* self) : m_link(new FieldLink(self)) {}
    void changedByUser() { if (onChange) onChange(); }
    // Controls that store a choice at once (check box, radio group, lists).
    void storeChoice();

    FieldLink* m_link;
};

// Line edit over a field; typing is limited to the field's size.
class DbEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    using DataAware::setReadOnly;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Multi-line text; Enter makes a new line, Tab moves on. Typing is limited
// to the field's size.
class DbMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    using DataAware::setReadOnly;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void cutToFieldSize();
    bool m_loading = false;
};

// What the drop-down controls share: a choice the user makes from the list
// (popup, arrow keys, wheel, a typed first letter) starts the row's edit and
// is stored as the current item changes, before anything else hears of the
// change, so that the form's handlers of the change find the row in edit
// with the chosen value in its field; onChange runs once the choice is stored.
class ChoiceWatch {
protected:
    // Call from the control's constructor, before anyone else connects to it.
    void watchChoices(QComboBox* self, FieldLink* link, std::function<void()> beforeStore = {});
    // An editable one's line edit, before the combo box takes it.
    void watchText(QLineEdit* edit, FieldLink* link);
    // While the user's own key or wheel turn is handled.
    struct UserInput {
        explicit UserInput(ChoiceWatch& w) : watch(w), old(w.m_userInput) { watch.m_userInput = true; }
        ~UserInput() { watch.m_userInput = old; }
        ChoiceWatch& watch;
        bool old;
    };
    // hide: the base class's hidePopup; a choice made in the popup follows it.
    void closePopup(QComboBox* self, const std::function<void()>& hide);
    // The activated signal: true when the choice was already stored as the item changed.
    bool takeStoredChoice();

private:
    bool m_userInput = false;
    bool m_choiceStored = false;
};

// Combo box with a fixed list (addItems); editable by default, when any text
// may be typed. Stores the text. A choice from the list is stored at once;
// a typed text when the control writes it (focus leaves, Enter, a command of
// the form), and onChange runs then, on the stored value.
class DbComboBox : public QComboBox, public DataAware, private ChoiceWatch {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    void showPopup() override;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void read();
};

// Chooses a row of a list dataset: shows listField of the row whose keyField
// equals the bound field and stores that key. Choosing a row also moves the
// list dataset onto it.
class DbLookupComboBox : public QComboBox, public DataAware, private ChoiceWatch {
    Q_OBJECT
public:
    explicit DbLookupComboBox(QWidget* parent = nullptr);
    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return m_listSource; }
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    QVariant keyValue() const;      // invalid when nothing is chosen
    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();
    void read();
    void followList();

    QPointer<db::DataSource> m_listSource;
    QString m_keyField, m_listField;
    QList<QMetaObject::Connection> m_listConnections;
};

// Check box over a bool field, or over a text field holding valueChecked /
// valueUnchecked (each may list several accepted texts separated by ';', the
// first is stored). A null field shows the middle state.
class DbCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);
    void setValueChecked(const QString& v) { m_checked = v; m_link->reset(); }
    void setValueUnchecked(const QString& v) { m_unchecked = v; m_link->reset(); }

protected:
    void nextCheckState() override;

private:
    void read();
    QString m_checked = QStringLiteral("True"), m_unchecked = QStringLiteral("False");
};

// Radio buttons, one per item; stores the value of the chosen item (its
// caption when no values are given). No button is checked when the field's
// value is none of them.
class DbRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DbRadioGroup(QWidget* parent = nullptr);
    explicit DbRadioGroup(const QString& title, QWidget* parent = nullptr);
    void setItems(const QStringList& captions, const QStringList& values = {});
    void setColumns(int columns);
    int itemIndex() const;           // -1 when none is checked
    void setItemIndex(int index);    // shows only; the field is not written
    QString value() const;           // value of the checked item, "" when none

private:
    void read();
    void layoutButtons();
    QStringList m_captions, m_values;
    int m_columns = 1;
    QButtonGroup* m_group;
    QGridLayout* m_grid;
};

// Date field typed as yyyy.MM.dd. (also yyyy.MM.dd, yyyy-MM-dd, yyyyMMdd);
// an empty text is a null date. A calendar can be opened from the button.
class DbDateEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    using DataAware::setReadOnly;
    QDate date() const;              // invalid when empty or not a date
    static QDate parse(const QString& text);
    void showCalendar();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* m_calendarAction;
};

// Label showing a field's text.
class DbText : public QLabel, public DataAware {
    Q_OBJECT
public:
    explicit DbText(QWidget* parent = nullptr);
};

// A data-aware control made on a panel and bound to one field: the step every
// edit panel repeats.
template <class Control>
Control* bound(QWidget* parent, const QString& objectName, db::DataSource* source, const QString& field)
{
    auto* c = new Control(parent);
    c->setObjectName(objectName);
    c->setDataSource(source);
    c->setDataField(field);
    return c;
}

} // namespace ui
