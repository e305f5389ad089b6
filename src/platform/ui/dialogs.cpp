/*
 * Each dialog call takes one of two paths: with a script installed, the call is recorded and
 * answered from the script's queues, otherwise a Qt dialog opens over the window in use. Message,
 * question and confirm calls meet in showBox, and the three file and folder calls in chooseFile,
 * so both paths branch there; input, colour and modal forms branch in their own functions. In
 * these calls the script is recorded to before its queue is read, so an observer can still queue
 * the answer. The installed script is one shared pointer with no locking.
 */
#include "dialogs.h"

#include "colors.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

namespace ui {

namespace {

// Not owned: the script must outlive its installation, and null means real dialogs.
Script* g_script = nullptr;

// The order matters: showBox falls back to the first button for a script and to the last one for a
// closed box. The list is never empty, even for a value outside the enum, so first() and last()
// are valid.
QVector<Dialogs::Button> buttonsOf(Dialogs::Buttons set)
{
    switch (set) {
    case Dialogs::Buttons::Ok: return {Dialogs::Ok};
    case Dialogs::Buttons::OkCancel: return {Dialogs::Ok, Dialogs::Cancel};
    case Dialogs::Buttons::YesNo: return {Dialogs::Yes, Dialogs::No};
    case Dialogs::Buttons::YesNoCancel: return {Dialogs::Yes, Dialogs::No, Dialogs::Cancel};
    case Dialogs::Buttons::AbortRetryIgnore: return {Dialogs::Abort, Dialogs::Retry, Dialogs::Ignore};
    case Dialogs::Buttons::RetryCancel: return {Dialogs::Retry, Dialogs::Cancel};
    }
    return {Dialogs::Ok};
}

QMessageBox::StandardButton toQt(Dialogs::Button b)
{
    switch (b) {
    case Dialogs::Ok: return QMessageBox::Ok;
    case Dialogs::Cancel: return QMessageBox::Cancel;
    case Dialogs::Abort: return QMessageBox::Abort;
    case Dialogs::Retry: return QMessageBox::Retry;
    case Dialogs::Ignore: return QMessageBox::Ignore;
    case Dialogs::Yes: return QMessageBox::Yes;
    case Dialogs::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The question buttons read the same on every workstation, whatever
// translations of Qt are installed.
QString captionOf(Dialogs::Button b)
{
    // An empty result means the button keeps the caption Qt gave it.
    switch (b) {
    case Dialogs::Yes: return QStringLiteral("Igen");
    case Dialogs::No: return QStringLiteral("Nem");
    case Dialogs::Cancel: return QStringLiteral("Mégsem");
    default: return {};
    }
}

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::Error: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

// The modal widget comes first, so a box raised from a modal dialog belongs to that dialog and not
// to a window it blocks. The result is null when the application has no active window; the dialog
// then has no parent.
QWidget* dialogParent()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                              : QApplication::activeWindow();
}

} // namespace

void Dialogs::setScript(Script* script) { g_script = script; }
Script* Dialogs::script() { return g_script; }

QString Dialogs::shownText(const QString& text)
{
    QString t = text;
    // Pairs go first: replacing single "\r" first would turn "a\r\nb" into "a\n\nb", with an extra
    // blank line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString Dialogs::qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken as label and pattern pairs, and an unpaired last part is dropped.
    // "Táblák|*.xls;*.csv|Minden|*.*" becomes "Táblák (*.xls *.csv);;Minden (*)". A label that
    // already has a "(" is kept as it is, and its pattern part is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return out.join(QLatin1String(";;"));
}

void Dialogs::message(const QString& text, const QString& caption)
{
    showBox(Kind::Message, text, caption.isEmpty() ? applicationTitle() : caption, Buttons::Ok,
            Icon::None, NoButton);
}

int Dialogs::messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                        Button defaultButton)
{
    // An empty caption is passed on unchanged here; only message() and confirm() replace it with
    // the application's title.
    return showBox(Kind::Box, text, caption, buttons, icon, defaultButton);
}

int Dialogs::captionRoom(const QString& caption)
{
    if (caption.isEmpty())
        return 0;
    // Title bars draw in a bold font, often a little larger than the
    // application's; the frame adds its icon and three buttons of about the
    // bar's height, and padding on both sides.
    QFont title = QApplication::font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.1);
    const QFontMetrics fm(title);
    // With a font height of 20 the bar counts as 30, so the result is the caption's width plus 4 *
    // 30 + 40 = 160 pixels.
    const int bar = fm.height() + 10;
    return fm.horizontalAdvance(caption) + 4 * bar + 40;
}

int Dialogs::showBox(Kind kind, const QString& text, const QString& caption, Buttons buttons,
                     Icon icon, Button defaultButton)
{
    const QVector<Button> offered = buttonsOf(buttons);
    if (g_script) {
        g_script->record({kind, shownText(text), caption, buttons, icon, {}});
        // Returning here leaves the queue untouched, so a message between two questions does not
        // use up an answer.
        if (kind == Kind::Message)   // nothing to choose: queued answers are for questions
            return Ok;
        // A queued answer is returned as given, without checking that the box offers that button;
        // only the default answer below is checked. The initial default, NoButton, is in no set,
        // so the first button answers.
        if (!g_script->m_buttons.empty()) {
            const int answer = g_script->m_buttons.front();
            g_script->m_buttons.pop_front();
            return answer;
        }
        const auto fallback = Button(g_script->m_defaultAnswer);
        return offered.contains(fallback) ? fallback : offered.first();
    }
    QMessageBox box(toQt(icon), caption, shownText(text), QMessageBox::NoButton, dialogParent());
    for (Button b : offered) {
        QPushButton* button = box.addButton(toQt(b));
        if (const QString caption = captionOf(b); !caption.isEmpty())
            button->setText(caption);
    }
    if (defaultButton != NoButton)
        box.setDefaultButton(toQt(defaultButton));
    // A short text makes a narrow box, whose title bar would cut its caption:
    // a spacer across the box's grid keeps room for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The layout adds its margins around the spacer, so they are taken off first: room for 300
        // with margins of 11 on each side gives a spacer of 278. The spacer goes in a new row
        // below the existing ones and spans all columns.
        const QMargins m = grid->contentsMargins();
        grid->addItem(new QSpacerItem(qMax(0, captionRoom(caption) - m.left() - m.right()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (Button b : offered)
        if (toQt(b) == clicked)
            return b;
    // Reached when the result matches no offered button. Cancel is preferred; a Yes/No box gives
    // No.
    return offered.contains(Cancel) ? Cancel : offered.last();
}

bool Dialogs::confirm(const QString& text, const QString& caption)
{
    return messageBox(text, caption.isEmpty() ? applicationTitle() : caption, Buttons::YesNo,
                      Icon::Question) == Yes;
}

std::optional<QString> Dialogs::inputBox(const QString& caption, const QString& prompt,
                                         const QString& defaultValue)
{
    if (g_script) {
        g_script->record({Kind::Input, shownText(prompt), caption, Buttons::OkCancel,
                                     Icon::None, defaultValue});
        // An empty queue accepts the default value, whereas a queued nullopt plays a cancelled
        // box.
        if (g_script->m_inputs.empty())
            return defaultValue;
        auto answer = g_script->m_inputs.front();
        g_script->m_inputs.pop_front();
        return answer;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), caption, shownText(prompt),
                                               QLineEdit::Normal, defaultValue, &ok);
    // The flag separates a cancelled box from an empty text that was accepted, which is returned
    // as an empty string.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString Dialogs::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return chooseFile(Kind::OpenFile, caption, dir, filter);
}

QString Dialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return chooseFile(Kind::SaveFile, caption, dir, filter);
}

QString Dialogs::folder(const QString& caption, const QString& dir)
{
    return chooseFile(Kind::Folder, caption, dir, {});
}

std::optional<int> Dialogs::color(const QString& caption, int initial)
{
    if (g_script) {
        g_script->record({Kind::Color, {}, caption, Buttons::OkCancel, Icon::None, QString::number(initial)});
        if (g_script->m_colors.empty())
            return std::nullopt;
        const std::optional<int> answer = g_script->m_colors.front();
        g_script->m_colors.pop_front();
        return answer;
    }
    // The colour is converted on the way in and out, so callers see only the 0x00BBGGRR form. A
    // cancelled chooser returns an invalid colour.
    const QColor chosen = QColorDialog::getColor(fromTColor(initial), dialogParent(), caption);
    if (!chosen.isValid())
        return std::nullopt;
    return toTColor(chosen);
}

QString Dialogs::chooseFile(Kind kind, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_script) {
        // The start folder is recorded as the text and the filter as the caller wrote it, before
        // qtFilter converts it.
        g_script->record({kind, dir, caption, Buttons::OkCancel, Icon::None, filter});
        if (g_script->m_files.empty())
            return {};
        QString path = g_script->m_files.front();
        g_script->m_files.pop_front();
        return path;
    }
    switch (kind) {
    case Kind::OpenFile: return QFileDialog::getOpenFileName(dialogParent(), caption, dir, qtFilter(filter));
    case Kind::SaveFile: return QFileDialog::getSaveFileName(dialogParent(), caption, dir, qtFilter(filter));
    default: return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
    }
}

int Dialogs::runModal(QDialog* dialog)
{
    if (!g_script)
        return dialog->exec();
    // Shown (so show hooks run and widgets can take focus) but never blocking.
    Script* script = g_script;
    // The local pointer keeps this call on one script even if the runner installs or removes
    // another.
    ++script->m_modalCount;
    dialog->setResult(0);
    dialog->show();
    const int result = script->m_modalRunner ? script->m_modalRunner(dialog) : 0;
    // A runner may have closed the dialog itself; then the dialog's own result is left alone, and
    // the caller still gets the runner's value.
    if (dialog->isVisible()) {
        dialog->setResult(result);
        dialog->hide();
    }
    return result;
}

QStringList Script::texts() const
{
    QStringList out;
    // Input prompts and start folders are also stored as text, so the kind decides what is listed,
    // in the order shown.
    for (const Shown& s : m_shown)
        if (s.kind == Dialogs::Kind::Message || s.kind == Dialogs::Kind::Box)
            out << s.text;
    return out;
}

} // namespace ui
