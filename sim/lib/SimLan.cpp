/*
 * Runs the purifiers' home network on loopback UDP. One shared socket listens on the broadcast
 * address and passes what it receives to the endpoint of each purifier that has joined; the
 * endpoints answer through handlers such as the one for discovery. join() opens the network when
 * needed, and stop() removes the endpoints together with the socket.
 */
#include "SimLan.h"

#include "SimCloud.h"
#include "SimCodes.h"
#include "SimPacket.h"
#include "SimUdpEndpoint.h"
#include "platform/Log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

SimLan::SimLan(SimCloud *cloud, QObject *parent)
    : QObject(parent)
    , m_cloud(cloud)
{ }

SimLan::~SimLan()
{
    stop();
}

bool SimLan::start(quint16 port)
{
    // Starting again drops the purifiers that had joined, since stop() deletes their endpoints.
    stop();
    m_broadcast = new QUdpSocket(this);
    if (!m_broadcast->bind(
            broadcastAddress(), port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        Log::write(QStringLiteral("sim: the home network cannot open on port %1: %2")
                       .arg(port)
                       .arg(m_broadcast->errorString()));
        stop();
        return false;
    }
    // Read back from the socket, because port 0 lets the system choose; join() binds the endpoints
    // to this number.
    m_port = m_broadcast->localPort();
    connect(m_broadcast, &QUdpSocket::readyRead, this, &SimLan::readBroadcasts);
    Log::write(QStringLiteral("sim: home network on UDP port %1, broadcasts on %2")
                   .arg(m_port)
                   .arg(broadcastAddress().toString()));
    return true;
}

void SimLan::stop()
{
    qDeleteAll(m_endpoints);
    m_endpoints.clear();
    delete m_broadcast;
    m_broadcast = nullptr;
    m_port = 0;
}

SimUdpEndpoint *SimLan::join(const QString &machineId, const QString &address)
{
    const QHostAddress host(address);
    if (machineId.size() != 16 || endpoint(machineId) || host == QHostAddress::LocalHost) {
        Log::write(QStringLiteral("sim: %1 cannot join the home network at %2")
                       .arg(Log::maskId(machineId), address));
        return nullptr;
    }
    for (SimUdpEndpoint *other : std::as_const(m_endpoints)) {
        if (other->address() == host)
            return nullptr;
    }
    if (!isStarted() && !start(defaultPort))
        return nullptr;
    auto *endpoint = new SimUdpEndpoint(machineId, host, this);
    if (!endpoint->bind(m_port)) {
        delete endpoint;
        return nullptr;
    }
    answerDiscovery(endpoint);
    m_endpoints.append(endpoint);
    return endpoint;
}

bool SimLan::leave(const QString &machineId)
{
    SimUdpEndpoint *found = endpoint(machineId);
    if (!found)
        return false;
    m_endpoints.removeAll(found);
    delete found;
    return true;
}

SimUdpEndpoint *SimLan::endpoint(const QString &machineId) const
{
    for (SimUdpEndpoint *endpoint : m_endpoints) {
        // Only the first 12 characters identify a purifier, so two ids that differ in the last 4
        // count as the same one.
        if (endpoint->machineId().left(12) == machineId.left(12))
            return endpoint;
    }
    return nullptr;
}

void SimLan::answerDiscovery(SimUdpEndpoint *endpoint)
{
    endpoint->on(QStringLiteral("P001"), [this, endpoint](const SimUdpEndpoint::Datagram &datagram) {
        if (datagram.header->sender != SimCode::PEER_APP)
            return;
        const SimPurifier *purifier = m_cloud->purifier(endpoint->machineId());
        // A purifier the cloud does not know still answers; only one known to be offline stays
        // silent.
        if (purifier && !purifier->isOnline())
            return;
        endpoint->reply(datagram, SimPacket::setupReply(SimCode::SETUP_ACCEPTED, endpoint->machineId()));
    });
}

void SimLan::readBroadcasts()
{
    // The socket is tested before each datagram because stop() sets it to null.
    while (m_broadcast && m_broadcast->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_broadcast->receiveDatagram();
        const QList<SimUdpEndpoint *> endpoints = m_endpoints;
        for (SimUdpEndpoint *endpoint : endpoints)
            endpoint->hear(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}
