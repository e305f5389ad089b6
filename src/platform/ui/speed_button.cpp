/*
 * Builds a flat button that shows its caption as text; a non-null parent owns it, so the caller
 * must not delete it.
 */
#include "platform/ui/speed_button.h"

#include <QToolButton>

namespace ui {

QToolButton* speedButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

} // namespace ui
