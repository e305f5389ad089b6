/*
 * Runs or opens what FileName names: addresses and documents go to openWithDesktop() without
 * waiting for the program that shows them, anything else is started through a ProcessLauncher.
 * While a program runs, Execute() sits in the launcher's event loop, so m_running and m_launcher
 * let Stop() reach it and turn a second Execute() away. m_lastResult keeps the outcome of the
 * latest run.
 */
#include "platform/os/shell_exec.h"

#include "platform/os/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace os {

TShellExec::TShellExec(QObject* parent) : QObject(parent) {}

QString TShellExec::verbText(TVerb verb)
{
    switch (verb) {
    case evEdit: return QStringLiteral("edit");
    case evExplore: return QStringLiteral("explore");
    case evFind: return QStringLiteral("find");
    case evOpen: return QStringLiteral("open");
    case evPrint: return QStringLiteral("print");
    case evProperties: return QStringLiteral("properties");
    }
    return QStringLiteral("open");
}

QString TShellExec::resolvedFileName() const
{
    if (FileName.isEmpty() || QDir::isAbsolutePath(FileName) || Directory.isEmpty())
        return FileName;
    const QString inDirectory = QDir(Directory).filePath(FileName);
    return QFileInfo::exists(inDirectory) ? inDirectory : FileName;
}

namespace {

// "mailto:x", "https://...": an address, not a file name.
bool isAddress(const QString& name)
{
    const QUrl url(name, QUrl::StrictMode);
    // A scheme of one letter is taken as a drive, so "C:/x" is no address.
    return url.isValid() && url.scheme().size() > 1 && !QDir::isAbsolutePath(name);
}

} // namespace

bool TShellExec::isDocument() const
{
    const QString name = resolvedFileName();
    if (isAddress(name))
        return true;
    const QFileInfo info(name);
    // Directories usually carry the execute bit too, so isDir() is asked first. A name that does
    // not exist is no document and goes to the launcher.
    return info.exists() && (info.isDir() || !info.isExecutable());
}

bool TShellExec::Execute(quint32* exitCode)
{
    if (m_running)
        throw ShellExecError(QStringLiteral("Nem indíthat újabb műveletet. Végrehajtás folyamatban."));
    if (FileName.isEmpty())
        throw ShellExecError(QStringLiteral("A fájlnév nincs megadva"));

    const QString name = resolvedFileName();
    // The default status is FailedToStart, which a refused hand-off leaves in place.
    m_lastResult = {};
    if (isDocument()) {
        const QUrl url = isAddress(name) ? QUrl(name) : QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath());
        const bool accepted = openWithDesktop(url);
        if (accepted)
            m_lastResult.status = ProcessLauncher::Result::Finished;
        return accepted;
    }

    ProcessLauncher launcher;
    launcher.setWorkingDirectory(Directory);
    launcher.setTimeout(TimeoutMs);
    for (const auto& [variable, value] : std::as_const(m_environment))
        launcher.addEnvironment(variable, value);
    m_launcher = &launcher;
    m_running = true;
    // Resets the state on every way out, even by an exception; m_launcher would otherwise point at
    // a destroyed local.
    struct Idle {
        TShellExec* self;
        ~Idle()
        {
            self->m_running = false;
            self->m_launcher = nullptr;
        }
    } idle{this};
    m_lastResult = launcher.run(name, Parameters);
    if (m_lastResult.status == ProcessLauncher::Result::FailedToStart)
        return false;
    // A stopped, crashed or timed-out run also returns true, but leaves *exitCode untouched.
    if (m_lastResult.status == ProcessLauncher::Result::Finished && exitCode)
        *exitCode = quint32(m_lastResult.exitCode);
    return true;
}

void TShellExec::Stop()
{
    if (m_running && m_launcher)
        m_launcher->stop();
}

} // namespace os
