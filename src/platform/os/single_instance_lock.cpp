#include "platform/os/single_instance_lock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

SingleInstanceLock::SingleInstanceLock(const QString& name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QStringLiteral("/tmp");
    QString safeName = name;
    safeName.replace(u'/', u'_');
    m_path = QStringLiteral("%1/%2-%3.lock").arg(dir, safeName).arg(::getuid());
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    m_errorString.clear();
    // O_CLOEXEC: programs we launch must not inherit the lock and keep it
    // after we are gone. O_NOFOLLOW: in /tmp a planted link must not make us
    // truncate someone's file.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_errorString = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            m_errorString = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    // The holder's pid, for whoever wonders which process keeps the lock.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), pid.size()) < 0) {
        // Only informative; the lock holds without it.
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    // The file stays: removing it would let a process that opened the old file
    // and one that creates a new one both believe they hold the lock.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace os
