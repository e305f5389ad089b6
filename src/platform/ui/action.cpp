#include "action.h"
#include "field_link.h"

#include <QWidget>

namespace ui {

Action::Action(const QString& caption, QObject* parent, std::function<void()> handler,
               const QKeySequence& shortcut)
    : QAction(caption, parent), m_handler(std::move(handler))
{
    setShortcut(shortcut);
    if (auto* widget = qobject_cast<QWidget*>(parent))
        widget->addAction(this);
    connect(this, &QAction::triggered, this, &Action::execute);
}

bool Action::execute()
{
    if (!isEnabled() || !m_handler)
        return false;
    // The handler acts on what was typed in the window's focused editor.
    if (auto* widget = qobject_cast<QWidget*>(parent()); widget && !FieldLink::commitFocused(widget))
        return false;
    m_handler();
    return true;
}

} // namespace ui
