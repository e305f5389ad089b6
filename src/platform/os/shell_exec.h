#pragma once

#include "platform/os/process_launcher.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

namespace os {

// A refused Execute; what() is the UTF-8 text shown to the user.
class ShellExecError : public std::runtime_error {
public:
    explicit ShellExecError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The process launcher that forms place beside their buttons: starts
// FileName with Parameters in Directory and waits for it while the window
// keeps working, then gives its exit code. A program gets its arguments as a
// list (never a command line through a shell). A document, or an address
// such as "mailto:", is handed to the desktop and not waited for.
//
//   TShellExec SE;
//   SE.FileName = dir + "backup.sh";
//   SE.Parameters = {host, port, ...};
//   SE.Directory = dir;
//   SE.addEnvironment("PGPASSWORD", password);
//   quint32 code = 0;
//   if (!SE.Execute(&code)) ... could not start
//   else if (SE.LastResult().status == ProcessLauncher::Result::Stopped) ... stopped
class TShellExec : public QObject {
    Q_OBJECT
public:
    // Window state and shell verb, kept as settings of the component; a
    // program here always gets a window of its own making, and every verb
    // opens.
    enum TShowCmd { scHide, scShowNormal, scShowMinimized, scShowMaximized, scShowNoActivate, scShow,
                    scMinimize, scShowMinNoActive, scShowNA, scRestore, scShowDefault };
    enum TVerb { evEdit, evExplore, evFind, evOpen, evPrint, evProperties };
    Q_ENUM(TShowCmd)
    Q_ENUM(TVerb)

    explicit TShellExec(QObject* parent = nullptr);

    QString Directory;       // working folder of the started program
    QString FileName;        // program or document; a relative name is looked for in Directory first
    QStringList Parameters;  // the program's arguments, one item each
    TShowCmd ShowCmd = scShowNormal;
    TVerb Verb = evOpen;
    // The longest a started program may run, in milliseconds; it is then
    // ended with whatever it started and LastResult() says TimedOut. 0: no limit.
    int TimeoutMs = 0;

    static QString verbText(TVerb verb);

    // Added to the started program's environment (a password for a script
    // travels here, never among its arguments). Kept until cleared.
    void addEnvironment(const QString& name, const QString& value) { m_environment.append({name, value}); }
    void clearEnvironment() { m_environment.clear(); }

    // Starts FileName and waits until it ends or Stop() is called. True when
    // it started. The exit code is stored only when the program ended by
    // itself; a document handed to the desktop leaves it alone.
    // Throws ShellExecError "Nem indíthat újabb műveletet. Végrehajtás
    // folyamatban." while a run of this component waits, and "A fájlnév
    // nincs megadva" when FileName is empty; nothing is started then.
    bool Execute(quint32* exitCode = nullptr);
    // Ends a running wait, and the program with whatever it started.
    void Stop();
    bool Running() const { return m_running; }

    // How the last program run ended (Stopped after Stop(), FailedToStart...),
    // with its output.
    const ProcessLauncher::Result& LastResult() const { return m_lastResult; }

    // The program or document Execute would start: FileName, or Directory's
    // file of that name when FileName is relative and that file exists.
    QString resolvedFileName() const;
    // Whether resolvedFileName() is handed to the desktop rather than run.
    bool isDocument() const;

private:
    QList<std::pair<QString, QString>> m_environment;
    ProcessLauncher* m_launcher = nullptr;
    bool m_running = false;
    ProcessLauncher::Result m_lastResult;
};

} // namespace os
