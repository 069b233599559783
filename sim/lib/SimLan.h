#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;
class SimCloud;
class SimUdpEndpoint;

// The home Wi-Fi network of the simulated purifiers, on loopback: every purifier that is on it has an
// endpoint on its own address (127.0.0.2 and up) and the network's one port (2525), so it never holds
// the app's port on 127.0.0.1; a listener on the loopback broadcast address 127.255.255.255 hands
// every broadcast on that port to each endpoint, as the network would. The app reaches them with its
// broadcast address set to 127.255.255.255 (or one purifier's address) and its UDP port to port().
//
// A purifier on the network answers the discovery request "P001" with "P101" naming its id, while
// the cloud has it online.
class SimLan : public QObject
{
    Q_OBJECT

public:
    explicit SimLan(SimCloud *cloud, QObject *parent = nullptr);
    ~SimLan() override;

    static QHostAddress broadcastAddress() { return QHostAddress(QStringLiteral("127.255.255.255")); }

    // Opens the network on the port (0: any free one). False (logged) when it cannot be had.
    bool start(quint16 port = 2525);
    void stop();
    bool isStarted() const { return m_broadcast != nullptr; }
    quint16 port() const { return m_port; }

    // Puts the purifier on the network at a loopback address of its own; the network opens on its
    // port first when it is not open yet. None when the address or the id is taken or not usable.
    SimUdpEndpoint *join(const QString &machineId, const QString &address);
    bool leave(const QString &machineId);
    SimUdpEndpoint *endpoint(const QString &machineId) const;
    QList<SimUdpEndpoint *> endpoints() const { return m_endpoints; }

    // The port start() uses when join() opens the network.
    quint16 defaultPort = 2525;

private:
    void readBroadcasts();
    void answerDiscovery(SimUdpEndpoint *endpoint);

    SimCloud *m_cloud;
    QUdpSocket *m_broadcast = nullptr;
    quint16 m_port = 0;
    QList<SimUdpEndpoint *> m_endpoints;
};
