#pragma once
#include <QString>
#include <QVector>
#include <deque>
#include <functional>
#include <optional>

class QDialog;

namespace ui {

// Modal results, numbered as the Windows dialog results (mrOk = IDOK = 1 ...).
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                         mrIgnore = 5, mrYes = 6, mrNo = 7 };

class Script;

// Every message, question, input box, file or folder choice and modal form of
// the program goes through here, so that tests can answer them (see Script).
// Texts may use "\r" as a line break (the stored texts do); it is shown as one.
class Dialogs {
public:
    enum Button : int { NoButton = mrNone, Ok = mrOk, Cancel = mrCancel, Abort = mrAbort,
                        Retry = mrRetry, Ignore = mrIgnore, Yes = mrYes, No = mrNo };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Kind { Message, Box, Input, OpenFile, SaveFile, Folder, Color };

    // Plain OK box; the caption defaults to the application's title.
    static void message(const QString& text, const QString& caption = {});
    // Returns the button chosen (Dialogs::Button). defaultButton: NoButton = the first one.
    static int messageBox(const QString& text, const QString& caption, Buttons buttons,
                          Icon icon, Button defaultButton = NoButton);
    // Yes/No question; true for Yes.
    static bool confirm(const QString& text, const QString& caption = {});
    // nullopt when cancelled.
    static std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                           const QString& defaultValue = {});
    // File and folder choices: empty when cancelled. The filter is Qt's
    // ("Táblák (*.xls);;Minden (*)") or the bar-separated form ("Táblák|*.xls|Minden|*.*").
    static QString openFileName(const QString& caption, const QString& dir = {}, const QString& filter = {});
    static QString saveFileName(const QString& caption, const QString& dir = {}, const QString& filter = {});
    static QString folder(const QString& caption, const QString& dir = {});
    // A colour choice starting from initial, both 0x00BBGGRR; nullopt when cancelled.
    static std::optional<int> color(const QString& caption, int initial);
    // Shows a dialog modally and returns its result (Form::showModal goes through here).
    static int runModal(QDialog* dialog);

    // Test seam: with a script installed nothing is shown and nothing blocks.
    static void setScript(Script* script);
    static Script* script();

    static QString shownText(const QString& text);     // "\r\n" and "\r" become "\n"
    static QString qtFilter(const QString& filter);     // a bar-separated filter in Qt's form
    // The width a window needs to show `caption` whole in its title bar,
    // beside the frame's icon and buttons (0 for no caption). Message boxes
    // are at least this wide.
    static int captionRoom(const QString& caption);

private:
    static int showBox(Kind kind, const QString& text, const QString& caption, Buttons buttons,
                       Icon icon, Button defaultButton);
    static QString chooseFile(Kind kind, const QString& caption, const QString& dir, const QString& filter);
};

// Stands in for the user in tests: records what the program showed and
// answers from queues filled in advance.
class Script {
public:
    struct Shown {
        Dialogs::Kind kind;
        QString text;        // message text as shown ("\r" became "\n"), input prompt, start folder
        QString caption;
        Dialogs::Buttons buttons = Dialogs::Buttons::Ok;
        Dialogs::Icon icon = Dialogs::Icon::None;
        QString extra;       // input default value, file filter, the colour offered (decimal)
    };

    // Answers used in order. With the queue empty a box answers defaultAnswer
    // (when the box has that button, otherwise its first button), an input box
    // answers its default value, a file or folder choice is cancelled.
    void answerNext(int button) { m_buttons.push_back(button); }
    void answerNextInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void answerNextFile(const QString& path) { m_files.push_back(path); }
    // A colour choice answers the next queued colour (0x00BBGGRR; nullopt cancels).
    void answerNextColor(std::optional<int> color) { m_colors.push_back(color); }
    void setDefaultAnswer(int button) { m_defaultAnswer = button; }

    // Decides what a modally shown dialog does and returns its result; the
    // dialog is visible while the runner runs. Without a runner the result is 0.
    void onModal(std::function<int(QDialog*)> runner) { m_modalRunner = std::move(runner); }
    // Called with everything shown, as it is shown (e.g. to write it to a log).
    void onShown(std::function<void(const Shown&)> observer) { m_observer = std::move(observer); }

    const QVector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;                  // texts of the shown messages and boxes
    const Shown* last() const { return m_shown.isEmpty() ? nullptr : &m_shown.last(); }
    int modalCount() const { return m_modalCount; }
    int pendingAnswers() const { return int(m_buttons.size() + m_inputs.size() + m_files.size() + m_colors.size()); }
    void clear() { m_shown.clear(); m_modalCount = 0; }

private:
    friend class Dialogs;
    void record(Shown shown)
    {
        m_shown.push_back(std::move(shown));
        if (m_observer)
            m_observer(m_shown.last());
    }
    std::deque<int> m_buttons;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<std::optional<int>> m_colors;
    int m_defaultAnswer = Dialogs::NoButton;
    std::function<int(QDialog*)> m_modalRunner;
    std::function<void(const Shown&)> m_observer;
    QVector<Shown> m_shown;
    int m_modalCount = 0;
};

// Installs a script for the life of the scope, restoring the previous one.
class ScriptScope {
public:
    explicit ScriptScope(Script& script) : m_previous(Dialogs::script()) { Dialogs::setScript(&script); }
    ~ScriptScope() { Dialogs::setScript(m_previous); }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

private:
    Script* m_previous;
};

} // namespace ui
