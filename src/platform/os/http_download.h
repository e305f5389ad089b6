#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace os {

// Fetches one http or https address into a file, waiting in a local event
// loop so that the window and its timers keep working. The body goes to disk
// as it arrives, into a temporary file beside the target that takes the
// target's name only when the whole answer came with a 2xx status; on any
// failure the target is left as it was.
class HttpDownload {
public:
    struct Result {
        bool ok = false;
        int httpStatus = 0;     // 0 when no answer came
        qint64 bytes = 0;       // body bytes written
        QString errorString;
    };

    // Fails a transfer that has received nothing for this long (0: no limit).
    void setStallTimeout(int milliseconds) { m_stallTimeoutMs = milliseconds; }
    // Fails an answer longer than this (0: no limit).
    void setMaximumSize(qint64 bytes) { m_maximumSize = bytes; }
    // Called as data arrives: bytes so far and the announced total (-1 when unknown).
    std::function<void(qint64 received, qint64 total)> onProgress;

    Result download(const QUrl& url, const QString& targetPath);

    // Progress as a whole percentage: received / total * 100 rounded, 0 when
    // the total is not known.
    static int percent(qint64 received, qint64 total);

private:
    int m_stallTimeoutMs = 30000;
    qint64 m_maximumSize = 0;
};

} // namespace os
