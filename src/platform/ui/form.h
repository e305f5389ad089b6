#pragma once
#include "dialogs.h"

#include <QDialog>
#include <QPointer>

class QKeyEvent;

namespace ui {

// Base of every window of the program. Subclasses override the hooks:
//   onCreate()   once, before the first show (or when the owner calls ensureCreated())
//   onShow()     each time the form is shown
//   onClose()    each time the form closes (close(), setModalResult, Escape handled
//                by the form...); returning false keeps it open
//   onCloseBox() the window's close box, the system's close key or close():
//                asked before onClose; returning false keeps the form open
//   onKeyDown()  every key pressed anywhere on the form, before the focused
//                control sees it; return true to swallow the key
//   onKeyPress() the same for keys that type a character (Enter, Escape and
//                Backspace included), after onKeyDown
// Enter moves the focus on like Tab when no control took it: a control that
// handles Enter itself (a calendar, a list that chooses its row) keeps it, and
// memos, grids, push buttons and widgets with the dynamic property
// "wantsReturn" set never pass it on. Escape does nothing unless the form's
// key hooks decide otherwise.
//
// A form opens at the larger of its given size (resize() or its minimum size)
// and what its contents need, within the screen's available area less the
// window's frame (roomOnScreen), so that its title bar and its bottom edge
// stay on the screen. A form with centredOnScreen set opens centred on its
// screen every time it is shown.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    void ensureCreated();
    bool isCreated() const { return m_created; }

    // Shows the form modally (through Dialogs::runModal) and returns the modal
    // result: the value given to setModalResult, 0 when closed without one.
    int showModal();
    // Closes the form with the given result (mrOk, mrCancel, ...); 0 does nothing.
    void setModalResult(int result);
    int modalResult() const { return result(); }

    void done(int result) override;
    void setVisible(bool visible) override;

    // The size the form opens at: its given size grown to what its contents
    // need, kept within the available area of its screen.
    QSize openingSize() const;
    // The largest size the form's client area can take on its screen: the
    // available area (the screen less its task bars) less the window frame.
    QSize roomOnScreen() const;

    // Opens centred on its screen at every showing (a login box).
    bool centredOnScreen = false;

protected:
    virtual void onCreate() {}
    virtual void onShow() {}
    virtual bool onClose() { return true; }
    virtual bool onCloseBox() { return true; }
    virtual bool onKeyDown(QKeyEvent* event) { Q_UNUSED(event); return false; }
    virtual bool onKeyPress(QKeyEvent* event) { Q_UNUSED(event); return false; }
    // What the form's contents need; by default its layout's size hint.
    virtual QSize contentsSizeHint() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QWidget* target, QKeyEvent* event);
    // False when the click must not reach `target`: the typed text it would act on was refused.
    bool commitBeforeClick(QWidget* target);
    bool enterMovesFocus(QWidget* target);

    bool m_created = false;
    bool m_creating = false;
    bool m_sized = false;   // opened once at its opening size
    bool m_fitted = false;  // grown once after the first opening filled it
    // The key press being previewed: while it propagates from the focused
    // widget to its parents it must not be previewed again.
    const QEvent* m_previewed = nullptr;
    QPointer<QWidget> m_previewTarget;
};

// A handler reads the row only after the focused data-aware control has
// written what was typed into its field. A form does that before a click on
// any of its buttons (push, tool, check and radio buttons, whether they take
// the focus or not), before a click on a widget marked with setActsOnRow,
// and before a function key reaches its key hooks; when the field refuses
// the text, its message shows and the click or key goes no further. A
// button that drops the typed text (a cancel) is marked with
// setDropsTypedText and runs without that write.
void setActsOnRow(QWidget* widget);
void setDropsTypedText(QWidget* widget);

// Shows a window without blocking its caller. While a modal form is up, the
// window stands above that form and takes input (the form does not block it),
// beside the form where the screen has room, and closing it returns to the
// form. Help windows and every other modeless window go through here.
void showWindow(QWidget* window);

} // namespace ui
