#include "core/link/SocketManager.h"

#include "core/app/AppDelegate.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TcpSocket.h"
#include "platform/TimeSource.h"

#include <algorithm>

namespace {

constexpr double kReconnectDelaySeconds = 3.0;
constexpr double kReconnectTimeoutSeconds = 5.0;
// How long a new link must live, the relay silent, before it is handed the packets that waited. A relay
// that closes every new link at once does so within milliseconds of taking it; a relay that reads a link
// speaks on it soon (the online states, once a heartbeat names the app) and so hands it over sooner.
constexpr double kHandOverSeconds = 1.0;

QString hostOf(bool relay)
{
    return relay ? Settings::string(QStringLiteral("cloud/server"))
                 : Settings::string(QStringLiteral("accessPoint/host"));
}

// How a relay that has gone silent without a close is found dead; zero keeps the system's value.
TcpSocket::Liveness relayLiveness()
{
    TcpSocket::Liveness l;
    l.idleSeconds = Settings::integer(QStringLiteral("relay/keepAliveIdle"), 10);
    l.intervalSeconds = Settings::integer(QStringLiteral("relay/keepAliveInterval"), 5);
    l.count = Settings::integer(QStringLiteral("relay/keepAliveCount"), 3);
    l.userTimeoutMs = int(Settings::real(QStringLiteral("relay/userTimeout"), 20.0) * 1000);
    return l;
}

quint16 portOf(bool relay)
{
    return quint16(relay ? Settings::integer(QStringLiteral("cloud/relayPort"), 8000)
                         : Settings::integer(QStringLiteral("accessPoint/port"), 8000));
}

} // namespace

SocketManager::SocketManager(AppDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    m_connectionTimer.setSingleShot(true);
    connect(&m_connectionTimer, &QTimer::timeout, this, &SocketManager::reconnect);
    connect(&m_heartTimer, &QTimer::timeout, this, &SocketManager::executeHeart);
    m_handOverTimer.setSingleShot(true);
    connect(&m_handOverTimer, &QTimer::timeout, this, &SocketManager::handOver);
}

SocketManager::~SocketManager()
{
    // The sockets are children; their last reports must not reach a half-destroyed manager.
    for (TcpSocket *socket : {m_relaySocket, m_machineSocket}) {
        if (socket)
            socket->disconnect(this);
    }
}

AppDelegate *SocketManager::delegate() const
{
    return m_delegate.data();
}

void SocketManager::setSocketDelegate(SocketResultDelegate *listener)
{
    m_socketDelegate = ListenerRef<SocketResultDelegate>(listener);
}

void SocketManager::connectSocket(double timeoutSeconds)
{
    connectLink(Link::Relay, timeoutSeconds);
}

void SocketManager::connectMachineSocket(double timeoutSeconds)
{
    connectLink(Link::Machine, timeoutSeconds);
}

void SocketManager::reconnect()
{
    connectSocket(kReconnectTimeoutSeconds);
}

TcpSocket *SocketManager::makeSocket(Link link)
{
    auto *socket = new TcpSocket(this);
    connect(socket, &TcpSocket::didConnect, this,
        [this, link](const QString &host, quint16 port) { onConnected(link, host, port); });
    connect(socket, &TcpSocket::didRead, this,
        [this, link](const QByteArray &bytes, int) { onRead(link, bytes); });
    connect(socket, &TcpSocket::didFail, this, [this, link](const QString &error) { onFailed(link, error); });
    connect(socket, &TcpSocket::didDisconnect, this, [this, link] { onDisconnected(link); });
    if (link == Link::Machine) {
        connect(socket, &TcpSocket::didWrite, this, [this](int tag) {
            report(Link::Machine, VALUE_MSG_SENT, {{QStringLiteral("data"), tag}});
        });
    }
    return socket;
}

void SocketManager::connectLink(Link link, double timeoutSeconds)
{
    const bool relay = link == Link::Relay;
    TcpSocket *&socket = relay ? m_relaySocket : m_machineSocket;
    if (!socket)
        socket = makeSocket(link);
    // Reports the disconnection (code 4) before it returns when a connection had been started.
    socket->disconnectSocket();
    bool &connected = relay ? m_isConnected : m_isMachineConnected;
    bool &connecting = relay ? m_isConnecting : m_isMachineConnecting;
    if (connected || connecting) {
        Log::write(relay ? QStringLiteral("No Need Connect Socket!!!")
                         : QStringLiteral("No Need Connect Machine Socket!!!"));
        return;
    }
    connecting = true;
    if (relay) {
        m_connectClock.start();
        socket->setLiveness(relayLiveness());
    }
    QString error;
    if (!socket->connectToHost(hostOf(relay), portOf(relay), TimeSource::seconds(timeoutSeconds), &error)) {
        Log::warn(QStringLiteral("Error connecting: ") + error);
        connecting = false;
    }
}

void SocketManager::onConnected(Link link, const QString &host, quint16 port)
{
    TcpSocket *socket = link == Link::Relay ? m_relaySocket : m_machineSocket;
    const QString remote = QStringLiteral("Remote Address: %1:%2").arg(host).arg(port);
    const QString local
        = QStringLiteral("Local Address: %1:%2").arg(socket->localHost()).arg(socket->localPort());
    if (link == Link::Relay) {
        m_isConnected = true;
        m_isConnecting = false;
        m_connectionTimer.stop();
        m_handedOver = false;
        m_handOverTimer.start(TimeSource::seconds(kHandOverSeconds));
        const auto beat
            = std::find_if(m_backlog.begin(), m_backlog.end(), [](const Pending &p) { return p.heartbeat; });
        if (beat != m_backlog.end()) {
            Pending heartbeat = std::move(*beat);
            m_backlog.erase(beat);
            writeOnLink(std::move(heartbeat));
        }
        // Closed under the first writes: the close has been reported, and the retry is set.
        if (!m_isConnected)
            return;
        report(link, VALUE_MSG_CONNECTED);
        Log::write(QStringLiteral("socket connected to the relay"));
        Log::write(remote);
        Log::write(local);
        startHeart();
    } else {
        m_isMachineConnected = true;
        m_isMachineConnecting = false;
        Log::write(QStringLiteral("socket connected to the access point"));
        Log::write(remote);
        Log::write(local);
        report(link, VALUE_MSG_CONNECTED);
    }
    // A listener may have restarted the link while it was told.
    if (socket->isConnected())
        socket->readData(0);
}

void SocketManager::onRead(Link link, const QByteArray &bytes)
{
    ReadJoiner &joiner = link == Link::Relay ? m_relayJoiner : m_machineJoiner;
    TcpSocket *socket = link == Link::Relay ? m_relaySocket : m_machineSocket;
    for (const ReadJoiner::Chunk &chunk : joiner.feed(bytes)) {
        if (chunk.isPiece)
            dropPiece(link, chunk.bytes);
        else
            handleMessage(link, chunk);
    }
    // The relay has spoken, so it reads the link: the packets that waited go out, those a listener sent
    // as it was told behind them.
    if (link == Link::Relay)
        handOver();
    if (socket->isConnected())
        socket->readData(0);
}

void SocketManager::onFailed(Link link, const QString &error)
{
    if (link == Link::Relay) {
        Log::warn(QStringLiteral("relay socket failed: ") + error);
        m_isConnecting = false;
        m_connectionTimer.start(TimeSource::seconds(kReconnectDelaySeconds));
        stopHeart();
    } else {
        Log::warn(QStringLiteral("machine socket failed: ") + error);
        m_isMachineConnecting = false;
        report(link, VALUE_MSG_ERROR);
    }
}

void SocketManager::onDisconnected(Link link)
{
    if (link == Link::Relay) {
        m_isConnected = false;
        m_isConnecting = false;
        m_handedOver = false;
        m_handOverTimer.stop();
        takeBackUnread(m_relaySocket->unreadWrites(), m_relaySocket->unsentWrites());
        m_relayJoiner.reset();
        report(link, VALUE_MSG_CLOSE);
        Log::write(QStringLiteral("relay socket disconnected"));
    } else {
        m_isMachineConnected = false;
        m_isMachineConnecting = false;
        m_machineJoiner.reset();
        report(link, VALUE_MSG_CLOSE);
        Log::write(QStringLiteral("machine socket disconnected"));
    }
}

void SocketManager::report(Link link, int code, const QVariantMap &value)
{
    SocketResultDelegate *listener = m_socketDelegate.get();
    if (!listener)
        return;
    if (link == Link::Relay)
        listener->onResult(code, value);
    else
        listener->onMachineResult(code, value);
}
