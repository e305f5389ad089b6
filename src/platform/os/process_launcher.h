#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QProcess;

namespace os {

// Runs a program and waits for it while the window keeps working. The program
// gets its arguments as a list, never through a shell, so spaces, quotes, ";"
// and "$(...)" reach it unchanged.
class ProcessLauncher {
public:
    struct Result {
        enum Status {
            Finished,      // the program ended by itself; exitCode is its exit code
            FailedToStart, // not found, not executable, bad working directory, or a run already going
            Crashed,       // ended by a signal it did not get from us
            Stopped,       // stop() ended it
            TimedOut,      // the timeout ended it
        };
        Status status = FailedToStart;
        int exitCode = -1;  // valid only for Finished
        QByteArray output;  // standard output and standard error together
        QString errorString;

        bool succeeded() const { return status == Finished && exitCode == 0; }
    };

    ProcessLauncher() = default;
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    void setWorkingDirectory(const QString& directory) { m_workingDirectory = directory; }
    // Added to (or replacing in) the inherited environment: the way to hand a
    // password to a script without putting it on its command line.
    void addEnvironment(const QString& name, const QString& value) { m_environment.append({name, value}); }
    // 0 waits without limit.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Starts the program and runs a local event loop until it ends, is stopped
    // or times out. Standard input is empty.
    Result run(const QString& program, const QStringList& arguments);

    // Ends the running program (with whatever it started) and makes run()
    // return Stopped; meant for a cancel button while run() waits.
    void stop();
    bool isRunning() const { return m_process != nullptr; }

    // Starts a program that lives on by itself; false when it could not be started.
    static bool startDetached(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory = {});

private:
    void killProcessGroup();

    QString m_workingDirectory;
    QList<std::pair<QString, QString>> m_environment;
    int m_timeoutMs = 0;
    QProcess* m_process = nullptr;
    bool m_stopRequested = false;
    bool m_timedOut = false;
};

} // namespace os
