/*
 * Turns key, mouse and focus events of one edit and one grid into a pop-up town list. A key
 * release leads to Show, which moves the towns dataset to a matching row, and Choose later copies
 * the town of whatever row is current, so the dataset's position is the only link between typing
 * and choosing. Both widgets are held by QPointer, since either may be destroyed before this
 * object.
 */
#include "core/townlookup.h"

#include "core/recordlist.h"
#include "core/texthelpers.h"
#include "platform/db/dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace core {

namespace {

const QString TownField = QStringLiteral("telepules");

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

TownLookup::TownLookup(ui::DbEdit* edit, ui::DbGrid* grid, db::DataSet* towns, QObject* parent)
    : QObject(parent), m_edit(edit), m_grid(grid), m_editObject(edit), m_gridObject(grid), m_towns(towns)
{
    m_grid->hide();
    // Columns the form has already defined are kept; only a grid without any gets the town column.
    if (m_grid->gridModel()->explicitColumns().isEmpty())
        m_grid->addColumn(TownField, QStringLiteral("Település"));
    m_edit->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_grid->onKeyPress = [this](QKeyEvent* e) {
        if (!isEnter(e))
            return false;   // the arrows move in the list; Enter chooses
        Guarded([this] { Choose(); });
        return true;
    };
    m_grid->onDoubleClick = [this] { Guarded([this] { Choose(); }); };
}

TownLookup::~TownLookup()
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    // The grid's callbacks capture this, so a grid that lives longer must lose them here.
    if (m_grid) {
        m_grid->removeEventFilter(this);
        m_grid->onKeyPress = nullptr;
        m_grid->onDoubleClick = nullptr;
    }
}

bool TownLookup::isShown() const { return m_grid && m_grid->isVisible(); }

void TownLookup::Show()
{
    if (!m_edit || !m_grid || !m_edit->field() || !m_towns->isActive())
        return;
    m_grid->show();
    m_grid->raise();
    // With " szeg" in the edit the default mode looks for "Szeg", while AsTyped looks for " szeg".
    // Empty text leaves the list on its current row.
    const QString typed = match == Match::AsTyped ? m_edit->text() : CapitalizeFirst(m_edit->text().trimmed());
    if (!typed.isEmpty() && !m_towns->isEmpty())
        m_towns->locate(TownField, typed, db::LocateMode::PartialKey);
}

void TownLookup::Choose()
{
    db::Field* field = m_edit ? m_edit->field() : nullptr;
    if (!field || !m_towns->isActive() || m_towns->isEmpty()) {
        Hide();
        return;
    }
    db::DataSet* row = field->dataSet();
    // A row already being edited is written to directly; a dataset without rows has nothing to
    // edit, so the list just closes.
    if (!row->isEditing()) {
        if (row->isEmpty()) {
            Hide();
            return;
        }
        row->edit();
    }
    field->setValue(m_towns->fieldByName(TownField).asString());
    m_edit->dataLink()->reset();
    Hide();
    m_edit->setFocus();
    if (afterChoose)
        afterChoose();
}

void TownLookup::Hide()
{
    if (m_grid)
        m_grid->hide();
}

bool TownLookup::eventFilter(QObject* watched, QEvent* event)
{
    const bool inEdit = watched == m_editObject;
    const bool inList = watched == m_gridObject;
    if (!inEdit && !inList)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (inEdit && isShown() && isEnter(static_cast<QKeyEvent*>(event))) {
            Guarded([this] { Choose(); });
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (inEdit) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            // Releasing these keys must not show the list: the Enter that has just chosen a town
            // is released in the edit and would bring it straight back.
            case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape:
            case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
                break;
            default:
                Guarded([this] { Show(); });
            }
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu does not count as leaving.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // Moving between the edit and the list keeps it; leaving both hides it.
        QWidget* next = QApplication::focusWidget();
        // Qt has already set the new focus widget when FocusOut arrives; null means that no widget
        // of the program has the focus.
        const bool toOther = next && (next == m_edit || next == m_grid || m_grid->isAncestorOf(next));
        if (!toOther)
            Hide();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace core
