/*
 * Serves canned HTTP replies on a loopback port, driven by socket signals, so the thread's event
 * loop must be running. Each connection gathers bytes until the blank line that ends the headers,
 * then the path in the request line picks the route that decides the reply. One request is
 * answered per connection.
 */
#include "support/http_responder.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace testsupport {

HttpResponder::HttpResponder() : m_server(new QTcpServer(this))
{
    // Port 0 lets the system choose a free one, which url() reads back from the server.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

HttpResponder::~HttpResponder() = default;

QUrl HttpResponder::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server->serverPort()).arg(path));
}

void HttpResponder::serve(QTcpSocket* socket)
{
    // Both are shared because the lambda outlives this call; they go when the connection does.
    auto request = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request, answered] {
        request->append(socket->readAll());
        if (*answered || !request->contains("\r\n\r\n"))
            return;
        *answered = true;
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        // The path keeps its leading slash: "GET /a HTTP/1.1" looks up "/a", which is url("a").
        const QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
        answer(socket, path);
    });
}

void HttpResponder::answer(QTcpSocket* socket, const QString& path)
{
    // Counted before the lookup, so unknown and dropped paths count too.
    ++m_requests[path];
    const auto it = m_routes.constFind(path);
    const Route route = it != m_routes.constEnd() ? *it : Route{404, "not found", {}, Behaviour::Answer};
    if (route.behaviour == Behaviour::Drop) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    qint64 length = route.body.size();
    std::shared_ptr<QFile> file;
    if (!route.file.isEmpty()) {
        file = std::make_shared<QFile>(route.file);
        if (!file->open(QIODevice::ReadOnly))
            return socket->abort();
        length = file->size();
    }
    // A stalled route still announces its full length, so the client keeps waiting for the body.
    socket->write("HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Type: " + route.contentType
                  + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
    if (route.behaviour == Behaviour::Stall)
        return;   // the body never comes
    if (!file) {
        socket->write(route.body);
        socket->disconnectFromHost();
        return;
    }
    // A large file goes out a piece at a time as the socket drains.
    const auto more = [socket, file] {
        // At most 2 MiB is ever queued: a 1 MiB piece is added only while 1 MiB or less waits.
        if (socket->bytesToWrite() > (1 << 20))
            return;
        const QByteArray piece = file->read(1 << 20);
        if (piece.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(piece);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

} // namespace testsupport
