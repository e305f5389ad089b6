#pragma once

#include <QString>

namespace os {

// Keeps a second copy of the program from running. The lock is an flock() on
// a file in $XDG_RUNTIME_DIR (or /tmp) named after the given name and the user
// id; the system drops it when the process ends in any way, kill -9 included,
// so a crashed copy never blocks the next start.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process holds the lock (now or from an earlier call).
    // False when another process holds it, or when the lock file cannot be
    // opened; errorString() tells the latter apart (empty when another copy runs).
    bool tryAcquire();
    bool isHeld() const { return m_fd >= 0; }
    void release();

    QString lockFilePath() const { return m_path; }
    QString errorString() const { return m_errorString; }

private:
    QString m_path;
    QString m_errorString;
    int m_fd = -1;
};

} // namespace os
