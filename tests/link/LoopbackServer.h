#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

// A TCP peer on 127.0.0.1 with an ephemeral port that records what each accepted connection sends.
class LoopbackServer : public QObject
{
public:
    explicit LoopbackServer(quint16 port = 0)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = m_server.nextPendingConnection()) {
                const int index = int(m_peers.size());
                m_peers.append(peer);
                m_received.append(QByteArray());
                if (m_deaf.contains(index))
                    peer->setReadBufferSize(1); // Qt itself stops taking from the system
                connect(peer, &QTcpSocket::readyRead, this, [this, peer, index] {
                    if (!m_deaf.contains(index))
                        m_received[index] += peer->readAll();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, port);
    }

    bool isListening() const { return m_server.isListening(); }

    // The connection with this index (the first is 0) reads nothing, and takes little before its
    // sender's system has to keep the rest: a peer that has stopped taking data.
    void makeDeaf(int index)
    {
        m_deaf.append(index);
        const int small = 2048;
        ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    quint16 port() const { return m_server.serverPort(); }
    void close() { m_server.close(); }

    int connectionCount() const { return int(m_peers.size()); }
    QTcpSocket *peer(int index = -1) const { return m_peers.value(index < 0 ? m_peers.size() - 1 : index); }
    QByteArray received(int index = -1) const
    {
        return m_received.value(index < 0 ? m_received.size() - 1 : index);
    }
    QByteArray allReceived() const
    {
        QByteArray all;
        for (const QByteArray &bytes : m_received)
            all += bytes;
        return all;
    }

    bool waitForConnection(int count = 1, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return connectionCount() >= count; }, timeoutMs);
    }

    // Writes to the newest connection and waits until the bytes have left this side.
    void send(const QByteArray &bytes)
    {
        QTcpSocket *target = peer();
        target->write(bytes);
        target->flush();
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_peers;
    QList<QByteArray> m_received;
    QList<int> m_deaf;
};

// A port on 127.0.0.1 that nothing listens on: connecting to it is refused at once.
inline quint16 refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
