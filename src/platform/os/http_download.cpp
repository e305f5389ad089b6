/*
 * Downloads a URL into a QSaveFile while a local event loop runs. The reply's signals drive the
 * work: arriving data restarts the stall timer and is written, and the finish of the reply quits
 * the loop. The handlers do not report errors themselves; they set flags and abort the reply, and
 * the code after the loop turns flags, network error and status into one error text. Only an empty
 * error text lets the file be committed.
 */
#include "platform/os/http_download.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace os {

int HttpDownload::percent(qint64 received, qint64 total)
{
    if (total <= 0)
        return 0;
    // Not clamped: 2 of 3 bytes give 67, but 3 of 2 would give 150.
    return int(std::lround(double(received) / double(total) * 100.0));
}

HttpDownload::Result HttpDownload::download(const QUrl& url, const QString& targetPath)
{
    Result result;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.errorString = QStringLiteral("not an http or https address: ") + url.toString();
        return result;
    }
    // A directory that cannot be made shows up as a failed open() just below.
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        result.errorString = file.errorString();
        return result;
    }

    // Declared before the loop, so it is destroyed after it: the lambdas below are disconnected
    // before the manager deletes its reply.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    bool stalled = false;
    bool tooLong = false;
    bool writeFailed = false;
    const auto failWith = [&](bool& flag) {
        flag = true;
        reply->abort();
    };
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { failWith(stalled); });
    const auto restartStall = [&] {
        if (m_stallTimeoutMs > 0)
            stall.start(m_stallTimeoutMs);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        restartStall();
        // Answers other than 2xx are not written: their body is an error page.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            return;
        const QByteArray chunk = reply->readAll();
        result.bytes += chunk.size();
        // The count goes up before this check: with a limit of 1000, 900 bytes and a chunk of 200
        // give 1100, and the abort comes before that chunk is written.
        if (m_maximumSize > 0 && result.bytes > m_maximumSize) {
            failWith(tooLong);
            return;
        }
        if (file.write(chunk) != chunk.size())
            failWith(writeFailed);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        restartStall();
        if (onProgress)
            onProgress(received, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    restartStall();
    // A reply that has already finished may not signal again, and the loop would then never quit.
    if (!reply->isFinished())
        loop.exec();
    stall.stop();

    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && !stalled && !tooLong && !writeFailed) {
        // What is left after the last readyRead.
        const QByteArray rest = reply->readAll();
        result.bytes += rest.size();
        if (m_maximumSize > 0 && result.bytes > m_maximumSize)
            tooLong = true;
        else if (file.write(rest) != rest.size())
            writeFailed = true;
    }
    // The flags come before reply->error(), since abort() sets an error of its own that would hide
    // the real cause.
    if (stalled)
        result.errorString = QStringLiteral("the transfer stalled");
    else if (tooLong)
        result.errorString = QStringLiteral("the answer is longer than %1 bytes").arg(m_maximumSize);
    else if (writeFailed)
        result.errorString = file.errorString();
    else if (reply->error() != QNetworkReply::NoError)
        result.errorString = reply->errorString();
    else if (result.httpStatus < 200 || result.httpStatus > 299)
        result.errorString = QStringLiteral("HTTP status %1").arg(result.httpStatus);


    if (!result.errorString.isEmpty()) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.errorString = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace os
