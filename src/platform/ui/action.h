#pragma once
#include <QAction>
#include <functional>

namespace ui {

// A command of a form (menu item, button, F-key) with its caption, shortcut
// and handler. A disabled action does nothing, whoever triggers it. Given a
// widget as parent, its shortcut works while that widget's window is active.
class Action : public QAction {
    Q_OBJECT
public:
    explicit Action(const QString& caption, QObject* parent = nullptr,
                    std::function<void()> handler = {}, const QKeySequence& shortcut = {});

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    // Runs the handler when enabled, once the focused editor of the parent
    // widget's window has stored its typed text; returns whether it ran.
    bool execute();

private:
    std::function<void()> m_handler;
};

} // namespace ui
