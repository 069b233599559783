#pragma once

#include "SimPacket.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QUdpSocket;

// One purifier's UDP side on the home network: a socket on the purifier's own loopback address and
// the network's port. Every datagram it hears (sent to its address, or a broadcast the network hands
// it) goes to the handler of its family and code ("P001"); what has no handler is logged and dropped.
// Behaviours are added with on(), so the set-up exchanges of other purifier modes can join:
//
//     endpoint->on(QStringLiteral("P001"), [endpoint](const SimUdpEndpoint::Datagram &d) {
//         endpoint->reply(d, SimPacket::setupReply(QStringLiteral("101"), endpoint->machineId()));
//     });
class SimUdpEndpoint : public QObject
{
    Q_OBJECT

public:
    struct Datagram
    {
        QByteArray bytes;
        QString text; // the bytes as Latin-1: every packet the app sends is ASCII
        std::optional<SimPacket::Header> header;
        QHostAddress from;
        quint16 fromPort = 0;
    };
    using Handler = std::function<void(const Datagram &)>;

    SimUdpEndpoint(const QString &machineId, const QHostAddress &address, QObject *parent = nullptr);
    ~SimUdpEndpoint() override;

    // Listens on its address and the port; false (logged) when the port cannot be had there.
    bool bind(quint16 port);
    void close();

    QString machineId() const { return m_machineId; }
    QHostAddress address() const { return m_address; }
    quint16 port() const;

    void on(const QString &familyAndCode, Handler handler);
    // A datagram heard on the network's broadcast address, handed on by the network.
    void hear(const QByteArray &bytes, const QHostAddress &from, quint16 fromPort);
    // Sends from its own address and port; to loopback addresses only.
    void send(const QString &text, const QHostAddress &to, quint16 port);
    void reply(const Datagram &to, const QString &text) { send(text, to.from, to.fromPort); }

Q_SIGNALS:
    void heard(const QString &text);

private:
    void readPending();

    QString m_machineId;
    QHostAddress m_address;
    QUdpSocket *m_socket = nullptr;
    QHash<QString, Handler> m_handlers;
};
