#pragma once
#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ui {

// Ties one data-aware control to a field of a DataSource's dataset (Delphi's
// field data link). The control tells it when the user changed the value
// (userChanged); the link puts the dataset into edit state and later calls the
// control's writer: when the control loses focus, on Enter, or when the
// dataset asks before post(). When the row, the data or the state changes it
// calls the control's reader, and its readOnlyChanged with whether the control
// may be edited now: only when what the control shows would change (the
// field's value, type, size or the control's editability) or the control holds
// a change of the user's. A dataset that closes and opens again in one go
// (a refresh, a form's opening) reloads its controls once, when it is open
// again: the controls of a dataset that stays closed are cleared when the
// program next waits for the user.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget* control);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    void setDataField(const QString& name);
    QString dataField() const { return m_fieldName; }

    db::DataSet* dataSet() const;
    db::Field* field() const;        // nullptr when unbound, missing or inactive
    // The control's own ReadOnly setting, on top of the dataset's.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }
    bool canModify() const;

    // The user changed the control: start editing the row. False (and the
    // control reloaded) when the dataset refuses to edit.
    bool userChanged();
    bool isModified() const { return m_modified; }
    // Writes a pending change into the field. An error goes to the user as
    // one message and the typed value stays in the control, still pending;
    // returns false then.
    bool write();
    // Rereads the field into the control and drops a pending change.
    void reset();
    QWidget* control() const { return m_control; }

    // The link of the data-aware control that holds `widget`: the widget
    // itself or the nearest of its parents within its window; null when none.
    static FieldLink* of(QWidget* widget);
    // Before a handler (button, menu, key, picker) reads the row: the focused
    // data-aware control of `window` writes its pending text into its field.
    // False, after the field's message, when the field refuses the text; the
    // handler must not run then.
    static bool commitFocused(QWidget* window);

    std::function<void()> reader;
    std::function<void()> writer;
    std::function<void(bool readOnly)> readOnlyChanged;
    // Runs after write() stored a pending change of the user's.
    std::function<void()> stored;

private:
    // What the control shows, as the field gives it.
    struct Shown {
        bool bound = false;
        int type = -1;
        int size = 0;
        bool null = true;
        QVariant value;
        bool readOnly = true;
        bool operator==(const Shown&) const = default;
    };
    Shown current() const;
    void connectSource();
    // Calls the reader and readOnlyChanged unconditionally.
    void reload();
    // The dataset changed: reloads when the control would show something else.
    void follow();
    void writeForPost();   // errors propagate so that post() stops

    QWidget* m_control;
    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_busy = false;   // our own edit()/write is running: its signals must not reload us
    bool m_reporting = false;   // a write's error message is up
    bool m_loaded = false;      // m_shown holds what the control shows
    bool m_followPending = false;   // a closed dataset's controls are cleared later
    Shown m_shown;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace ui
