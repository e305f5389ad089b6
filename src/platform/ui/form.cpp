#include "form.h"
#include "colors.h"
#include "field_link.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace ui {

namespace {

// The size a form opens at before its contents are measured: the size given
// before its first opening (resize() or its minimum size), then the size the
// first opening settled at. Every opening starts from it, so that a size a
// panel or a list grew the form to does not stay.
const char* const GivenSizeProperty = "zelvoGivenSize";

bool isCharacterKey(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Backspace:
        return true;
    default:
        return !e->text().isEmpty() && e->text().at(0).isPrint();
    }
}

// Widgets where Enter has a meaning of its own.
bool wantsReturn(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property("wantsReturn").toBool() || qobject_cast<const QPlainTextEdit*>(w)
            || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w)
            || qobject_cast<const QPushButton*>(w))
            return true;
    }
    return false;
}

const char* const ActsOnRowProperty = "zelvoActsOnRow";
const char* const DropsTypedTextProperty = "zelvoDropsTypedText";

// A click there runs a handler that may read the row.
bool clickActsOnRow(const QWidget* target)
{
    for (const QWidget* w = target; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property(DropsTypedTextProperty).toBool())
            return false;
        if (qobject_cast<const QAbstractButton*>(w) || w->property(ActsOnRowProperty).toBool())
            return true;
    }
    return false;
}

bool isFunctionKey(const QKeyEvent* e) { return e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35; }

// The window frame around a client area: the real one once the window
// manager framed the window, else what a usual frame takes (a title bar of
// the font's height with its padding, a thin border).
QMargins frameMargins(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    if (w->isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int border = 2;
    const int title = qMax(w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w),
                           QFontMetrics(QApplication::font()).height() + 12);
    return {border, title + border, border, border};
}

// Moves a window so that its frame lies within the screen's available area.
void keepOnScreen(QWidget* form)
{
    if (const QScreen* s = form->screen()) {
        const QRect room = s->availableGeometry();
        const QMargins m = frameMargins(form);
        const QRect frame = form->geometry().marginsAdded(m);
        if (!room.contains(frame))
            form->move(qBound(room.left(), frame.left(), qMax(room.left(), room.right() + 1 - frame.width())),
                       qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() + 1 - frame.height())));
    }
}

// Grows a shown form to its opening size, kept on its screen.
void growToOpeningSize(Form* form)
{
    const QSize size = form->openingSize().expandedTo(form->size()).boundedTo(form->roomOnScreen());
    if (size != form->size())
        form->resize(size);
    keepOnScreen(form);
}

void centreOnScreen(QWidget* form)
{
    if (const QScreen* s = form->screen()) {
        const QRect room = s->availableGeometry();
        const QMargins m = frameMargins(form);
        const QSize outer = form->size().grownBy(m);
        form->move(room.left() + qMax(0, (room.width() - outer.width()) / 2) + m.left(),
                   room.top() + qMax(0, (room.height() - outer.height()) / 2) + m.top());
    }
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent)
{
    setBackground(this, colorScheme().form);
    qApp->installEventFilter(this);
}

Form::~Form()
{
    qApp->removeEventFilter(this);
    // The derived form's members are gone by now, but its widgets are not:
    // QDialog's destructor hides the window, which moves the focus, makes an
    // edit emit editingFinished and the application emit focusChanged. None
    // of the form's handlers may run on what is left of it, so the form's
    // objects fall silent and the application's signals let go of it before
    // the window is hidden.
    disconnect(qApp, nullptr, this, nullptr);
    const QList<QObject*> objects = findChildren<QObject*>();
    for (QObject* o : objects)
        o->blockSignals(true);
    blockSignals(true);
    if (isVisible())
        hide();
}

void Form::ensureCreated()
{
    if (m_created || m_creating)
        return;
    m_creating = true;
    onCreate();
    m_creating = false;
    m_created = true;
}

int Form::showModal()
{
    ensureCreated();
    return Dialogs::runModal(this);
}

void Form::setModalResult(int result)
{
    if (result != 0)
        done(result);
}

void Form::done(int result)
{
    if (!onClose())
        return;
    QDialog::done(result);
}

QSize Form::contentsSizeHint() const
{
    return layout() ? layout()->totalSizeHint() : QSize();
}

QSize Form::roomOnScreen() const
{
    const QScreen* s = screen();
    if (!s)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // A maximised window is fitted to the screen by the platform itself.
    if (windowState() & Qt::WindowMaximized)
        return s->availableGeometry().size();
    return s->availableGeometry().size().shrunkBy(frameMargins(this)).expandedTo({0, 0});
}

QSize Form::openingSize() const
{
    const QSize given = property(GivenSizeProperty).toSize();
    QSize size = given.isValid() ? given : testAttribute(Qt::WA_Resized) ? this->size() : minimumSize();
    size = size.expandedTo(contentsSizeHint()).expandedTo(minimumSize());
    return size.boundedTo(roomOnScreen());
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Sized before the window is mapped, so that it appears at once as it
        // stays; the same at every opening.
        ensureCreated();
        ensurePolished();   // the style's fonts and margins count in the sizes
        if (!m_sized) {
            m_sized = true;
            setProperty(GivenSizeProperty, testAttribute(Qt::WA_Resized) ? size() : minimumSize());
            setMinimumSize(minimumSize().boundedTo(roomOnScreen()));
        }
        QSize size = openingSize();
        // A fixed size (setFixedSize) keeps what its contents cannot do
        // without: a larger font makes a fixed-size box larger too.
        if (minimumSize() == maximumSize()) {
            size = minimumSize();
            if (layout())
                size = size.expandedTo(layout()->totalMinimumSize()).boundedTo(roomOnScreen());
            setFixedSize(size);
        }
        resize(size);
    }
    if (visible && !isVisible() && centredOnScreen) {
        setAttribute(Qt::WA_Moved);   // no placement of QDialog's own
        centreOnScreen(this);
    }
    QDialog::setVisible(visible);
}

void Form::showEvent(QShowEvent* event)
{
    ensureCreated();
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        onShow();
        // What the opening filled in (a list's columns, shown panels) may need
        // more room; at every opening, as the first one had it.
        growToOpeningSize(this);
        // Layout requests the opening posted are handled before the next round.
        const bool first = !m_fitted;
        m_fitted = true;
        QTimer::singleShot(0, this, [this, first] {
            if (!isVisible())
                return;
            // The layouts take in what the opening changed (a list's widened columns) first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            growToOpeningSize(this);
            // Later openings start from the size the first one settled at.
            if (first)
                setProperty(GivenSizeProperty, size());
        });
    }
}

void Form::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !onCloseBox()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape and press the default button on Enter;
    // here both belong to the form's own handlers.
    switch (event->key()) {
    case Qt::Key_Return: case Qt::Key_Enter:
        // No control took the key: Enter moves on like Tab.
        if (!(event->modifiers() & ~Qt::KeypadModifier) && enterMovesFocus(focusWidget())) {
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void setActsOnRow(QWidget* widget) { widget->setProperty(ActsOnRowProperty, true); }
void setDropsTypedText(QWidget* widget) { widget->setProperty(DropsTypedTextProperty, true); }

bool Form::commitBeforeClick(QWidget* target)
{
    if (!target->isEnabled() || !clickActsOnRow(target))
        return true;
    // The focused control's own parts (a date edit's calendar button) act on its text themselves.
    if (const FieldLink* link = FieldLink::of(focusWidget()))
        if (link->control() == target || link->control()->isAncestorOf(target))
            return true;
    return FieldLink::commitFocused(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target->window() == this && !commitBeforeClick(target))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        m_previewed = nullptr;
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target->window() == this) {
            const bool propagating = event == m_previewed && m_previewTarget
                && target->isAncestorOf(m_previewTarget);
            if (!propagating) {
                m_previewed = event;
                m_previewTarget = target;
                return previewKey(target, static_cast<QKeyEvent*>(event));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Form::previewKey(QWidget* target, QKeyEvent* event)
{
    // Function keys run the form's commands (post, print, pickers) on what was typed.
    if (isFunctionKey(event) && !FieldLink::commitFocused(this))
        return true;
    if (onKeyDown(event))
        return true;
    if (isCharacterKey(event) && onKeyPress(event))
        return true;
    // Enter goes on to the focused control; what it leaves comes back to
    // keyPressEvent, which moves the focus on.
    Q_UNUSED(target);
    return false;
}

bool Form::enterMovesFocus(QWidget* target)
{
    if (!target)
        target = this;
    if (target->window() != this || wantsReturn(target))
        return false;
    // Data-aware controls store what was typed, even when no focus-out follows.
    if (auto* link = target->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
        link->write();
    if (target != this && focusWidget() != target)
        target->setFocus(Qt::TabFocusReason);
    focusNextPrevChild(true);
    return true;
}

void showWindow(QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == window || (modal && window->isAncestorOf(modal)))
        modal = nullptr;
    if (auto* form = qobject_cast<Form*>(window))
        form->ensureCreated();
    window->winId();   // the window handle, to tie it to the modal form
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(modal ? modal->window()->windowHandle() : nullptr);
    if (modal && !window->isVisible()) {
        // Beside the modal form where the screen has room, so that it covers
        // nothing; a small form (a login) moves aside to make that room.
        QWidget* ownerWindow = modal->window();
        const QRect owner = ownerWindow->frameGeometry();
        const QScreen* screen = ownerWindow->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        auto* form = qobject_cast<Form*>(window);
        const QSize size = (form ? form->openingSize() : window->size()).boundedTo(room.size());
        const int top = qBound(room.top(), owner.top(), qMax(room.top(), room.bottom() + 1 - size.height()));
        if (owner.right() + size.width() <= room.right()) {
            window->move(owner.right() + 1, top);
        } else if (owner.left() - size.width() >= room.left()) {
            window->move(owner.left() - size.width(), top);
        } else if (size.width() + owner.width() <= room.width()) {
            window->move(room.left(), top);
            ownerWindow->move(room.left() + size.width(), owner.top());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
