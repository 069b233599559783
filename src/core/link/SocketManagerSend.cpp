#include "core/link/SocketManager.h"

#include "core/app/AppDelegate.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/TcpSocket.h"
#include "platform/TextEncoding.h"
#include "platform/TimeSource.h"

namespace {

constexpr double kHeartIntervalSeconds = 5.0;
constexpr double kSendConnectTimeoutSeconds = 5.0;
constexpr qsizetype kHeaderLength = 64;

bool isWifiAccountPacket(const QString &packet)
{
    return packet.mid(12, 4) == QLatin1String("P001");
}

} // namespace

QString SocketManager::loggable(const QString &packet)
{
    return isWifiAccountPacket(packet) ? packet.left(kHeaderLength) : packet;
}

bool SocketManager::isHeartbeat(const QString &packet)
{
    return packet.size() >= 32 && packet.at(8) == QLatin1Char('H');
}

void SocketManager::socketLog(const QString &label, const QString &packet)
{
    // A hook for tracing sent packets; it keeps heartbeats apart and writes nothing either way.
    Q_UNUSED(label);
    Q_UNUSED(packet);
}

bool SocketManager::sendString(const QString &text)
{
    Log::write(QStringLiteral("socket发送的信息") + loggable(text));
    socketLog(QStringLiteral("send data"), text);
    const std::optional<QByteArray> bytes = TextEncoding::encodeLatin1(text);
    if (!bytes) {
        Log::write(QStringLiteral("sendString refused: the packet is not ISO Latin-1 text"));
        return false;
    }
    if (bytes->isEmpty())
        return false;
    if (m_relaySocket && m_isConnected) {
        m_relaySocket->writeData(*bytes, 0);
        return true;
    }
    Log::write(QStringLiteral("sendString not connected!!!!"));
    const bool heartbeat = isHeartbeat(text);
    const bool heartbeatWaiting
        = std::any_of(m_backlog.cbegin(), m_backlog.cend(), [](const Pending &p) { return p.heartbeat; });
    if (!(heartbeat && heartbeatWaiting)) {
        if (m_backlog.size() >= kMaxBacklog) {
            m_backlog.removeFirst();
            Log::write(QStringLiteral("sendString: the oldest waiting packet was dropped"));
        }
        m_backlog.append({*bytes, heartbeat});
    }
    // A connect under way will carry the backlog; restarting it would only delay it.
    if (!m_isConnecting)
        connectSocket(kSendConnectTimeoutSeconds);
    return true;
}

void SocketManager::flushBacklog()
{
    const QList<Pending> waiting = std::exchange(m_backlog, {});
    for (const Pending &packet : waiting)
        m_relaySocket->writeData(packet.bytes, 0);
}

bool SocketManager::sendData(const QByteArray &bytes)
{
    if (!m_relaySocket || !m_isConnected || bytes.isEmpty())
        return false;
    m_relaySocket->writeData(bytes, 0);
    return true;
}

bool SocketManager::sendMachineString(const QString &text, int tag)
{
    if (!m_machineSocket || !m_isMachineConnected) {
        connectMachineSocket(kSendConnectTimeoutSeconds);
        return false;
    }
    Log::write(QStringLiteral("send data＝") + loggable(text));
    const std::optional<QByteArray> bytes = TextEncoding::encodeLatin1(text);
    if (!bytes || bytes->isEmpty()) {
        Log::write(QStringLiteral("sendMachineString refused: the packet is not ISO Latin-1 text"));
        return false;
    }
    m_machineSocket->writeData(*bytes, tag);
    return true;
}

bool SocketManager::sendMachineData(const QByteArray &bytes)
{
    Log::write(QStringLiteral("sendMachineData"));
    if (!m_machineSocket || !m_isMachineConnected || bytes.isEmpty())
        return false;
    m_machineSocket->writeData(bytes, 0);
    return true;
}

void SocketManager::startHeart()
{
    const AppDelegate *app = AppDelegate::GetAppDelegate();
    const QObject *screen = app ? app->viewController() : nullptr;
    Log::write(QStringLiteral("CurrentViewController = ")
        + (screen ? QString::fromLatin1(screen->metaObject()->className()) : QStringLiteral("(null)")));
    if (m_heartTimer.isActive())
        return;
    executeHeart();
    m_heartTimer.start(TimeSource::seconds(kHeartIntervalSeconds));
}

void SocketManager::executeHeart()
{
    Log::write(QStringLiteral("executeHeart.................."));
    const AppDelegate *app = AppDelegate::GetAppDelegate();
    sendString(CommandService::test_buildHeartbeatData(app ? app->appId() : QString()));
}

void SocketManager::stopHeart()
{
    if (!m_heartTimer.isActive())
        return;
    Log::write(QStringLiteral("stopHeart"));
    m_heartTimer.stop();
}
