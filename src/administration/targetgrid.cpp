/*
 * Keeps lists that depend on a grid's current row in step with it, and reads a key from that row.
 * followTargetGrid hands one callback to two places: the grid's cell click hook and an event
 * filter on the grid and its viewport. The filter moves the data set itself on a wheel event, but
 * only watches focus and key events.
 */
#include "administration/targetgrid.h"

#include "platform/db/dataset.h"
#include "platform/ui/db_grid.h"

#include <QEvent>
#include <QWheelEvent>

namespace administration {

qint64 keyOf(const db::DataSet& ds, const QString& field)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    return ds.fieldByName(field).value().toLongLong();
}

namespace {

// Lives as the grid's child, so it goes with the grid.
class TargetGridWatch : public QObject {
public:
    TargetGridWatch(ui::DbGrid* grid, std::function<void()> refresh, bool onKeyRelease)
        : QObject(grid), m_grid(grid), m_refresh(std::move(refresh)), m_onKeyRelease(onKeyRelease)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Wheel: {
            // One row a notch: down when turned towards the user; then the lists below follow.
            auto* we = static_cast<QWheelEvent*>(event);
            // The row moves before m_refresh runs, so the callback already reads the new row.
            if (db::DataSet* ds = m_grid->dataSet(); ds && ds->isActive()) {
                if (we->angleDelta().y() < 0)
                    ds->next();
                else
                    ds->prior();
            }
            // Accepting the event and returning true keeps the grid from acting on the same notch
            // again.
            we->accept();
            m_refresh();
            return true;
        }
        case QEvent::FocusIn:
            if (watched == m_grid)
                m_refresh();
            break;
        case QEvent::KeyRelease:
            if (m_onKeyRelease && watched == m_grid)
                m_refresh();
            break;
        default:
            break;
        }
        return false;
    }

private:
    ui::DbGrid* m_grid;
    std::function<void()> m_refresh;
    bool m_onKeyRelease;
};

} // namespace

void followTargetGrid(ui::DbGrid* grid, std::function<void()> refresh, bool onKeyRelease)
{
    // The hook takes a copy, which leaves the original free to be moved into the filter.
    grid->onCellClick = [refresh](int, const QString&) { refresh(); };
    auto* watch = new TargetGridWatch(grid, std::move(refresh), onKeyRelease);
    grid->installEventFilter(watch);
    grid->viewport()->installEventFilter(watch);
}

} // namespace administration
