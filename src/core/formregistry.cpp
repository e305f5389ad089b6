/*
 * Keeps a list of named entries, each holding either a factory that makes a dialog or a command to
 * run, and owns the dialogs made. Opening or showing a name goes through prepare(), which runs a
 * command at once or finds the dialog, making it if needed, and sets its properties before it
 * appears. Registration order is kept in the list; it decides the order of names(), of createAll()
 * and, reversed, of destruction.
 */
#include "core/formregistry.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QDialog>

namespace core {

FormRegistry::FormRegistry(QObject* parent) : QObject(parent) {}

FormRegistry::~FormRegistry()
{
    // Every form is hidden while all of them are whole: hiding moves the focus
    // and ends edits, and the handlers that run then may use any form.
    for (auto& e : m_entries)
        if (e->instance && e->instance->isVisible())
            e->instance->hide();
    // Later forms may use earlier ones while they are destroyed: reverse order.
    while (!m_entries.empty())
        m_entries.pop_back();
}

FormRegistry::Entry* FormRegistry::find(const QString& name)
{
    for (auto& e : m_entries)
        if (e->name == name)
            return e.get();
    return nullptr;
}

const FormRegistry::Entry* FormRegistry::find(const QString& name) const
{
    return const_cast<FormRegistry*>(this)->find(name);
}

bool FormRegistry::erase(const QString& name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->name == name) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

void FormRegistry::addForm(const QString& name, Factory factory)
{
    add(name, std::move(factory), {});
}

void FormRegistry::addCommand(const QString& name, Command command)
{
    add(name, {}, std::move(command));
}

void FormRegistry::add(const QString& name, Factory factory, Command command)
{
    // erase() is used and not remove(), so a replacement emits changed() once, after the new entry
    // is in place. The replaced name moves to the end of the order.
    erase(name);
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->factory = std::move(factory);
    e->command = std::move(command);
    m_entries.push_back(std::move(e));
    emit changed();
}

void FormRegistry::remove(const QString& name)
{
    if (erase(name))
        emit changed();
}

bool FormRegistry::has(const QString& name) const
{
    return find(name) != nullptr;
}

bool FormRegistry::isCommand(const QString& name) const
{
    const Entry* e = find(name);
    return e && e->command;
}

QStringList FormRegistry::names() const
{
    QStringList out;
    for (const auto& e : m_entries)
        out << e->name;
    return out;
}

QDialog* FormRegistry::form(const QString& name)
{
    Entry* e = find(name);
    if (!e || !e->factory)
        return nullptr;
    // The dialog is kept after it closes, so the next call returns the same object with the state
    // it was left in.
    if (!e->instance)
        e->instance = e->factory();
    return e->instance.get();
}

void FormRegistry::createAll()
{
    // By index: a factory may register further names.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->factory && !m_entries[i]->instance)
            m_entries[i]->instance = m_entries[i]->factory();
}

void FormRegistry::apply(QDialog* form, const QVariantMap& properties)
{
    // A key the form does not declare with Q_PROPERTY becomes a dynamic property, which property()
    // can still read.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        form->setProperty(it.key().toUtf8().constData(), it.value());
}

QDialog* FormRegistry::prepare(const QString& name, const QVariantMap& properties)
{
    // A null result means there is nothing to show: the name is unknown, or its command has
    // already run. Both callers simply stop then.
    Entry* e = find(name);
    if (!e)
        return nullptr;
    if (e->command) {
        const Command command = e->command;   // the command may re-register itself
        command();
        return nullptr;
    }
    QDialog* dialog = form(name);
    if (dialog)
        apply(dialog, properties);
    return dialog;
}

int FormRegistry::open(const QString& name, const QVariantMap& properties)
{
    QDialog* dialog = prepare(name, properties);
    if (!dialog)
        return 0;
    // Our own forms have their own modal loop entry; a plain QDialog goes through the general
    // helper.
    if (auto* f = qobject_cast<ui::Form*>(dialog))
        return f->showModal();
    return ui::Dialogs::runModal(dialog);
}

void FormRegistry::show(const QString& name, const QVariantMap& properties)
{
    QDialog* dialog = prepare(name, properties);
    if (!dialog)
        return;
    ui::showWindow(dialog);
}

} // namespace core
