#pragma once
#include <QString>

class QToolButton;
class QWidget;

namespace ui {

// A flat tool button that never takes the focus: a click leaves the focus
// where the user was typing, so the edit being typed in keeps its pending
// value and Escape/F2 still reach the form.
QToolButton* speedButton(QWidget* parent, const QString& objectName, const QString& caption,
                         const QString& hint = {});

} // namespace ui
