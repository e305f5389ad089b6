#pragma once
// A small HTTP server on 127.0.0.1 for tests and benchmarks: each path
// answers with a status and a body (from memory or streamed from a file),
// or drops the connection, or stalls after the headers. It runs on the
// caller's event loop, so a download waiting in a local loop is served.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

class HttpResponder : public QObject {
    Q_OBJECT
public:
    enum class Behaviour { Answer, Drop, Stall };
    struct Route {
        int status = 200;
        QByteArray body;
        QString file;          // streamed instead of body when set
        Behaviour behaviour = Behaviour::Answer;
        QByteArray contentType = "application/octet-stream";
    };

    HttpResponder();
    ~HttpResponder() override;

    void set(const QString& path, Route route) { m_routes.insert(path, std::move(route)); }
    void remove(const QString& path) { m_routes.remove(path); }
    // http://127.0.0.1:<port>/ followed by path (without its leading "/").
    QUrl url(const QString& path = {}) const;
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);

    QTcpServer* m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
};

} // namespace testsupport
