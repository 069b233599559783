/*
 * Runs one process-wide UDP endpoint: shared() makes it under a lock, connectUdpSocket() binds a
 * socket and wires its signals, and each datagram then goes through onDatagram() to the current
 * listener. The port setting is read afresh for binding and for broadcasting, so both use the same
 * number while the setting stays unchanged. sendBroadcast() does nothing until a bind has
 * succeeded.
 */
#include "core/link/UDPManager.h"

#include "core/link/SocketResultDelegate.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "platform/UdpSocket.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
quint16 udpPort()
{
    return quint16(Settings::integer(QStringLiteral("udp/port"), 2525));
}
} // namespace

UDPManager *UDPManager::shared(QObject *unused)
{
    Q_UNUSED(unused);
    static QMutex mutex;
    static UDPManager *instance = nullptr;
    QMutexLocker lock(&mutex);
    if (!instance)
        instance = new UDPManager;
    return instance;
}

void UDPManager::setSocketUdpDelegate(SocketUdpResultDelegate *listener)
{
    m_socketUdpDelegate = ListenerRef<SocketUdpResultDelegate>(listener);
}

void UDPManager::connectUdpSocket(double unused)
{
    Q_UNUSED(unused);
    auto *socket = new UdpSocket(this);
    QString error;
    // The steps stop at the first failure, so error holds that step's message. m_udpSocket is not
    // touched before all three succeed, so a failed call leaves an earlier socket in use.
    if (!socket->bindToPort(udpPort(), &error) || !socket->enableBroadcast(true, &error)
        || !socket->beginReceiving(&error)) {
        Log::warn(QStringLiteral("udp socket not bound: ") + error);
        delete socket;
        return;
    }
    connect(socket, &UdpSocket::didReceiveData, this, [this](const QByteArray &data) { onDatagram(data); });
    connect(socket, &UdpSocket::didClose, this, &UDPManager::onClosed);
    if (m_udpSocket)
        m_udpSocket->deleteLater();
    m_udpSocket = socket;
}

void UDPManager::sendBroadcast()
{
    if (!m_udpSocket)
        return;
    m_udpSocket->sendData(
        QByteArray(1, '\0'), Settings::string(QStringLiteral("udp/broadcast")), udpPort(), 1);
}

void UDPManager::closeUdpSocket()
{
    if (!m_udpSocket)
        return;
    UdpSocket *socket = m_udpSocket;
    m_udpSocket = nullptr;
    // Disconnected before close(), so that closing cannot come back through onClosed().
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

void UDPManager::onDatagram(const QByteArray &data)
{
    // With no listener the datagram is dropped before it is decoded.
    SocketUdpResultDelegate *listener = m_socketUdpDelegate.get();
    if (!listener)
        return;
    QVariantMap value;
    if (const std::optional<QString> text = TextEncoding::decodeUtf8(data))
        value.insert(QStringLiteral("data"), *text);
    listener->onUdpResult(VALUE_MSG_RECEIVER, value);
}

void UDPManager::onClosed()
{
    Log::write(QStringLiteral("closed"));
    if (m_udpSocket)
        m_udpSocket->close();
}
