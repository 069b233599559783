/*
 * Lets a test play the server side of an HTTP exchange inside its own event loop. Bytes from each
 * connection gather in a buffer of their own until a request's head is complete; the head is then
 * parsed, recorded and passed to the responder, whose result is written back on the same socket.
 * The responder is looked up per request, so a test can change it between requests.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the service tests: it records every
// request and answers each one as the test's responder says, or not at all.
class LoopbackHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false; // keep the connection open and never answer
    };
    using Responder = std::function<Response(const Request &)>;

    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void respondWith(int status, const QByteArray &body)
    {
        m_responder = [status, body](const Request &) { return Response {status, body, {}, false}; };
    }
    const QList<Request> &requests() const { return m_requests; }

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // A head can arrive in several pieces; what has come so far waits in the buffer for the
        // next readyRead.
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon divides, so "Host: localhost:8080" gives "host" and
            // "localhost:8080"; a repeated name keeps its last value.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(
                    lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Recorded before the responder runs, so requests left unanswered are listed too.
        m_requests.append(request);
        const Response response = m_responder ? m_responder(request) : Response {404, "not found", {}, false};
        if (response.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        // The connection stays open after the answer, so this length tells the client where the
        // body ends.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Content-Type: application/json;charset=UTF-8\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
        socket->write(out);
    }

    QTcpServer m_server;
    Responder m_responder;
    QList<Request> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
