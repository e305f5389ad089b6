#include "form.h"
#include "colors.h"
#include "field_link.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace ui {

namespace {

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

void Form::showEvent(QShowEvent* event)
{
    ensureCreated();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        onShow();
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
    case Qt::Key_Escape: case Qt::Key_Return: case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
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
    if (onKeyDown(event))
        return true;
    if (isCharacterKey(event) && onKeyPress(event))
        return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && !wantsReturn(target)) {
        // Data-aware controls store what was typed, even when no focus-out follows.
        if (auto* link = target->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            link->write();
        if (target != this && focusWidget() != target)
            target->setFocus(Qt::TabFocusReason);
        focusNextPrevChild(true);
        return true;
    }
    return false;
}

} // namespace ui
