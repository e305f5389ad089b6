/*
 * Downloads from a test responder into a temporary folder and checks both the returned result and
 * what is on disk afterwards. The responder gets its answers by path first; then each case puts an
 * old file at the target, runs one download and compares. The rule behind the cases is that the
 * target changes only when the whole answer came with success, and otherwise keeps its old bytes.
 */
#include "platform/os/http_download.h"
#include "support/http_responder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::HttpResponder;

// The marker text keeps a missing file apart from an empty one in the comparison.
QByteArray content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(HttpDownloadTest, OnlyAWholeTwoHundredAnswerReplacesTheTarget)
{
    QTemporaryDir dir;
    HttpResponder server;
    const QByteArray big(200 * 1024, 'b');
    server.set(QStringLiteral("/ok"), {200, "new content"});
    server.set(QStringLiteral("/big"), {200, big});
    server.set(QStringLiteral("/missing"), {404, "error page"});
    server.set(QStringLiteral("/drop"), {200, {}, {}, HttpResponder::Behaviour::Drop});
    server.set(QStringLiteral("/stall"), {200, "never sent", {}, HttpResponder::Behaviour::Stall});

    struct Case { const char* path; qint64 maximum; bool ok; int status; };
    // A maximum of 0 means no limit, so the 200 KiB body passes there and fails at 64 KiB. The
    // status alone does not tell success: the too long and the stalled answer both report 200 with
    // ok false, as their headers did arrive. A dropped connection leaves 0.
    const std::vector<Case> cases = {
        {"ok", 0, true, 200},
        {"big", 0, true, 200},
        {"big", 64 * 1024, false, 200},   // longer than allowed
        {"missing", 0, false, 404},
        {"drop", 0, false, 0},
        {"stall", 0, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString target = dir.filePath(QStringLiteral("sub/target"));
        QDir().mkpath(dir.filePath(QStringLiteral("sub")));
        QFile old(target);
        // Written anew for each case, as a successful one before it has replaced the content.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old content");
        old.close();

        os::HttpDownload download;
        download.setStallTimeout(300);
        download.setMaximumSize(c.maximum);
        // No real count is -1, so the checks below also prove that onProgress was called.
        qint64 lastReceived = -1, lastTotal = -1;
        download.onProgress = [&](qint64 received, qint64 total) {
            lastReceived = received;
            lastTotal = total;
        };
        const auto result = download.download(server.url(QLatin1String(c.path)), target);
        EXPECT_EQ(result.ok, c.ok) << result.errorString.toStdString();
        EXPECT_EQ(result.httpStatus, c.status);
        if (c.ok) {
            const QByteArray expected = QByteArray(c.path) == "ok" ? QByteArray("new content") : big;
            EXPECT_EQ(content(target), expected);
            EXPECT_EQ(lastReceived, expected.size());
            EXPECT_EQ(lastTotal, expected.size());
        } else {
            EXPECT_FALSE(result.errorString.isEmpty());
            EXPECT_EQ(content(target), QByteArray("old content"));
        }
        // Nothing but the target is left in its folder.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden), QStringList{"target"});
    }
}

TEST(HttpDownloadTest, OtherSchemesAreRefused)
{
    QTemporaryDir dir;
    os::HttpDownload download;
    // The last one has no scheme at all and is refused like the foreign ones.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "nincs"}) {
        SCOPED_TRACE(url);
        const auto result = download.download(QUrl(QLatin1String(url)), dir.filePath(QStringLiteral("t")));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t"))));
    }
}

TEST(HttpDownloadTest, Percent)
{
    // A total of 0, or -1 for an unknown one, gives 0 instead of a division that makes no sense.
    EXPECT_EQ(os::HttpDownload::percent(0, 0), 0);
    EXPECT_EQ(os::HttpDownload::percent(50, -1), 0);
    EXPECT_EQ(os::HttpDownload::percent(1, 3), 33);
    // Rounded to the nearest whole: 66.67 becomes 67, while 33.33 above stays 33.
    EXPECT_EQ(os::HttpDownload::percent(2, 3), 67);
    EXPECT_EQ(os::HttpDownload::percent(3, 3), 100);
}

} // namespace
