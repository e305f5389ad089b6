#pragma once
#include "platform/ui/db_grid.h"

#include <QKeyEvent>
#include <QPointer>

namespace registers {

// Enter on a list's grid edits the current row with the focus on `edit`
// (a new row keeps the list's first edit): wraps the list's own key handler,
// so call it after the list is bound.
inline void FocusOnEnterEdit(ui::DbGrid* grid, QWidget* edit)
{
    auto inner = grid->onKeyPress;
    QPointer<QWidget> target(edit);
    grid->onKeyPress = [grid, inner, target](QKeyEvent* e) {
        const bool handled = inner && inner(e);
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        db::DataSet* ds = grid->dataSet();
        if (handled && enter && target && ds && ds->state() == db::State::Edit)
            target->setFocus();
        return handled;
    };
}

} // namespace registers
