/*
 * A small HTTP server that answers one request per connection with a body picked by the script.
 * accept() wires up each socket, read() waits for a complete head and asks the script, and the
 * answer is either written at once or queued until release() matches its target.
 */
#include "ScriptedCloud.h"

#include <QHostAddress>
#include <QTcpSocket>

ScriptedCloud::ScriptedCloud(Script script, QObject *parent)
    : QObject(parent)
    , m_script(std::move(script))
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedCloud::accept);
}

bool ScriptedCloud::listen()
{
    // Port 0 lets the system choose a free one, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void ScriptedCloud::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedCloud::read(QTcpSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    // peek() leaves the bytes in the buffer, so a head arriving in two parts is seen whole at the
    // second readyRead.
    const QByteArray seen = socket->peek(socket->bytesAvailable());
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Set before parsing, so further bytes on this socket cannot trigger a second answer.
    socket->setProperty("answered", true);
    HttpRequest request;
    if (!request.parseHead(seen.left(end))) {
        socket->disconnectFromHost();
        return;
    }
    targets << request.target;
    const Answer answer = m_script(request);
    if (answer.held)
        m_held.append({socket, request.target, answer.body});
    else
        write(socket, answer.body);
}

void ScriptedCloud::release(const QString &targetPart)
{
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held.at(i).target.contains(targetPart)) {
            const Held held = m_held.takeAt(i);
            // The client may have hung up meanwhile; its answer is then discarded.
            if (held.socket)
                write(held.socket, held.body);
        } else {
            // Advances only when nothing was taken, because takeAt() moves the next entry into
            // place i.
            ++i;
        }
    }
}

void ScriptedCloud::write(QTcpSocket *socket, const QByteArray &body)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n"
                  "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes after the pending bytes have been written, so the body is not cut off.
    socket->disconnectFromHost();
}
