#include "field_link.h"
#include "dialogs.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {

struct BusyGuard {
    bool& flag;
    bool old;
    explicit BusyGuard(bool& f) : flag(f), old(f) { flag = true; }
    ~BusyGuard() { flag = old; }
};

} // namespace

FieldLink::FieldLink(QWidget* control) : QObject(control), m_control(control) {}

void FieldLink::setDataSource(db::DataSource* source)
{
    if (m_source == source)
        return;
    m_source = source;
    connectSource();
    reload();
}

void FieldLink::setDataField(const QString& name)
{
    m_fieldName = name;
    reload();
}

void FieldLink::connectSource()
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    auto reloadSlot = [this] { if (!m_busy) follow(); };
    m_connections << connect(m_source, &db::DataSource::dataSetChanged, this, reloadSlot)
                  << connect(m_source, &db::DataSource::activeChanged, this, reloadSlot)
                  << connect(m_source, &db::DataSource::scrolled, this, reloadSlot)
                  << connect(m_source, &db::DataSource::dataChanged, this, reloadSlot)
                  << connect(m_source, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
                         if (!m_busy && (!f || f == field()))
                             follow();
                     })
                  // Entering edit state leaves the row as it was; any other change
                  // (post, cancel, a new row) may give the fields new values.
                  << connect(m_source, &db::DataSource::stateChanged, this, [this](db::State s) {
                         if (!m_busy && s != db::State::Edit)
                             follow();
                     })
                  << connect(m_source, &db::DataSource::updateRecordRequested, this,
                             &FieldLink::writeForPost);
}

db::DataSet* FieldLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

db::Field* FieldLink::field() const
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnlyChanged)
        readOnlyChanged(!canModify());
    m_shown.readOnly = !canModify();
}

bool FieldLink::canModify() const
{
    db::Field* f = field();
    if (m_readOnly || !f || f->readOnly())
        return false;
    auto* query = qobject_cast<db::Query*>(f->dataSet());
    return !(query && query->readOnly);
}

bool FieldLink::userChanged()
{
    if (!canModify()) {
        reload();
        return false;
    }
    db::DataSet* ds = dataSet();
    try {
        BusyGuard busy(m_busy);
        if (!ds->isEditing())
            ds->edit();
    } catch (const db::Abort&) {
        reload();
        return false;
    } catch (const db::Error& e) {
        reload();
        Dialogs::messageBox(e.message(), QGuiApplication::applicationDisplayName(),
                            Dialogs::Buttons::Ok, Dialogs::Icon::Error);
        return false;
    }
    m_modified = true;
    return true;
}

bool FieldLink::write()
{
    // The message box takes the focus from the control, whose focus-out would
    // write (and report) the same text again.
    if (m_reporting)
        return false;
    try {
        const bool pending = m_modified;
        writeForPost();
        // A form being destroyed silences its objects: its handlers must not run then.
        if (pending && stored && !signalsBlocked())
            stored();
        return true;
    } catch (const db::Abort&) {
        reset();
    } catch (const db::Error& e) {
        // The typed text stays in the control to be corrected; the change stays pending.
        BusyGuard reporting(m_reporting);
        Dialogs::messageBox(e.message(), QGuiApplication::applicationDisplayName(),
                            Dialogs::Buttons::Ok, Dialogs::Icon::Error);
    }
    return false;
}

void FieldLink::writeForPost()
{
    if (!m_modified || !writer)
        return;
    db::Field* f = field();
    if (f && f->dataSet()->isEditing()) {
        BusyGuard busy(m_busy);
        writer();   // on an error the change stays pending, post() stops
    }
    reload();       // the field may have cut or converted the value
}

FieldLink* FieldLink::of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* link = w->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            return link;
    return nullptr;
}

bool FieldLink::commitFocused(QWidget* window)
{
    FieldLink* link = window ? of(window->window()->focusWidget()) : nullptr;
    if (!link || !link->isModified())
        return true;
    return link->write() && !link->isModified();
}

void FieldLink::reset()
{
    m_modified = false;
    reload();
}

FieldLink::Shown FieldLink::current() const
{
    Shown shown;
    if (const db::Field* f = field()) {
        shown.bound = true;
        shown.type = int(f->type());
        shown.size = f->size();
        shown.null = f->isNull();
        if (!shown.null)
            shown.value = f->value();
    }
    shown.readOnly = !canModify();
    return shown;
}

void FieldLink::reload()
{
    m_modified = false;
    if (reader)
        reader();
    if (readOnlyChanged)
        readOnlyChanged(!canModify());
    m_shown = current();
    m_loaded = true;
}

void FieldLink::follow()
{
    if (m_modified || !m_loaded) {
        reload();
        return;
    }
    // A closed dataset is usually opened again at once (a refresh): clearing
    // the control now and filling it again would shape it twice.
    db::DataSet* ds = dataSet();
    if (ds && !ds->isActive()) {
        if (!m_followPending) {
            m_followPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_followPending = false;
                    if (m_modified || current() != m_shown)
                        reload();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (current() != m_shown)
        reload();
}

} // namespace ui
