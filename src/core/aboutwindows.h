#pragma once
#include "platform/ui/form.h"

class QPlainTextEdit;
class QToolButton;

namespace core {

// The about window: a borderless picture with the program's name and
// version; a click or the loss of the focus closes it.
class TFormAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The note shown at the first start while no employer is recorded.
class TFormReadMe : public ui::Form {
    Q_OBJECT
public:
    explicit TFormReadMe(QWidget* parent = nullptr);

    QPlainTextEdit* Memo;
    QToolButton* ButtonClose;   // "Ablak bezárása"

protected:
    bool onKeyPress(QKeyEvent* event) override;
};

} // namespace core
