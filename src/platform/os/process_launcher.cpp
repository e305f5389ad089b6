#include "platform/os/process_launcher.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace os {

ProcessLauncher::Result ProcessLauncher::run(const QString& program, const QStringList& arguments)
{
    Result result;
    if (m_process) {
        // A second run from a handler called during the wait.
        result.errorString = QStringLiteral("A program is already running.");
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!m_workingDirectory.isEmpty())
        process.setWorkingDirectory(m_workingDirectory);
    if (!m_environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : m_environment)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
    }
    // Its own process group, so that stop() also ends what a script started
    // (pg_dump under a backup script) instead of leaving it orphaned.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    QEventLoop loop;
    bool ended = false;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            ended = true;
            loop.quit();
        }
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        m_timedOut = true;
        killProcessGroup();
    });

    m_process = &process;
    m_stopRequested = false;
    m_timedOut = false;
    process.start();
    if (m_timeoutMs > 0)
        timeout.start(m_timeoutMs);
    if (!ended)
        loop.exec();
    timeout.stop();
    if (process.state() != QProcess::NotRunning) {
        // The loop was ended from outside (the application quitting): do not leave the program behind.
        m_stopRequested = true;
        killProcessGroup();
        process.waitForFinished(5000);
    }
    m_process = nullptr;

    result.output = process.readAllStandardOutput();
    if (failedToStart) {
        result.status = Result::FailedToStart;
        result.errorString = process.errorString();
    } else if (m_stopRequested) {
        result.status = Result::Stopped;
    } else if (m_timedOut) {
        result.status = Result::TimedOut;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.status = Result::Crashed;
        result.errorString = process.errorString();
    } else {
        result.status = Result::Finished;
        result.exitCode = process.exitCode();
    }
    return result;
}

void ProcessLauncher::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_stopRequested = true;
    killProcessGroup();
}

void ProcessLauncher::killProcessGroup()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // While the process is not yet reaped its pid, and so its group id, cannot be reused.
    if (const qint64 pid = m_process->processId(); pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    // The child may not have made its group yet.
    m_process->kill();
}

bool ProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    return process.startDetached();
}

} // namespace os
