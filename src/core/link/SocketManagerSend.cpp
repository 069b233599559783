#include "core/link/SocketManager.h"

#include "core/app/AppDelegate.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/TcpSocket.h"
#include "platform/TextEncoding.h"
#include "platform/TimeSource.h"

#include <algorithm>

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
        Log::warn(QStringLiteral("sendString refused: the packet is not ISO Latin-1 text"));
        return false;
    }
    if (bytes->isEmpty())
        return false;
    const bool heartbeat = isHeartbeat(text);
    if (m_relaySocket && m_isConnected) {
        keep(*bytes, heartbeat);
        return true;
    }
    Log::write(QStringLiteral("sendString not connected!!!!"));
    const bool heartbeatWaiting
        = std::any_of(m_backlog.cbegin(), m_backlog.cend(), [](const Pending &p) { return p.heartbeat; });
    if (!(heartbeat && heartbeatWaiting))
        keep(*bytes, heartbeat);
    // A connect under way will carry the backlog; restarting it would only delay it, unless it has
    // been pending longer than an ordinary connect may take.
    if (!m_isConnecting || isConnectOverdue())
        connectSocket(kSendConnectTimeoutSeconds);
    return true;
}

bool SocketManager::isConnectOverdue() const
{
    return m_isConnecting && m_connectClock.isValid()
        && m_connectClock.elapsed() > TimeSource::seconds(kSendConnectTimeoutSeconds);
}

void SocketManager::keep(const QByteArray &bytes, bool heartbeat)
{
    const bool linkTakesIt = m_relaySocket && m_isConnected;
    // A heartbeat says nothing: it goes at once, ahead of what waits for the link to hold, and is
    // never kept.
    if (linkTakesIt && heartbeat) {
        writeOnLink({bytes, heartbeat});
        return;
    }
    if (m_backlog.size() + m_written.size() >= kMaxBacklog)
        settleWritten();
    if (m_backlog.size() + m_written.size() >= kMaxBacklog) {
        if (!m_written.isEmpty())
            m_written.removeFirst();
        else
            m_backlog.removeFirst();
        Log::warn(QStringLiteral("sendString: the oldest waiting packet was dropped"));
    }
    if (linkTakesIt && m_handedOver)
        writeOnLink({bytes, heartbeat});
    else
        m_backlog.append({bytes, heartbeat});
}

void SocketManager::writeOnLink(Pending packet)
{
    // Kept before the write: a link that closes under it counts this packet as its own.
    packet.write = m_linkWrites++;
    const QByteArray bytes = packet.bytes;
    if (!packet.heartbeat)
        m_written.append(std::move(packet));
    m_relaySocket->writeData(bytes);
}

void SocketManager::flushBacklog()
{
    // A write can meet a link the relay has already closed; the close, reported from inside the
    // write, puts back in front what the link did not deliver.
    while (!m_backlog.isEmpty() && m_isConnected)
        writeOnLink(m_backlog.takeFirst());
}

void SocketManager::handOver()
{
    if (m_handedOver || !m_isConnected)
        return;
    m_handedOver = true;
    m_handOverTimer.stop();
    flushBacklog();
}

void SocketManager::settleWritten()
{
    if (!m_relaySocket || !m_isConnected)
        return;
    const int firstUnacknowledged = m_linkWrites - m_relaySocket->unacknowledgedWrites();
    m_written.removeIf([firstUnacknowledged](const Pending &p) { return p.write < firstUnacknowledged; });
}

// The link is gone. Its newest writes that the relay cannot have read (its host never acknowledged
// them, and had time to) go out again on the next link, in order, ahead of what waited; so do those it
// never handed to the system. Everything else it wrote has reached the relay, or may have: a relay that
// reads a key and resets before its host acknowledges it must not have it again. A packet goes out on
// two links at most: where the second did not deliver it either, it counts as delivered.
void SocketManager::takeBackUnread(int unread, int unsent)
{
    const int firstUnread = m_linkWrites - unread;
    const int firstUnsent = m_linkWrites - unsent;
    QList<Pending> again;
    int givenUp = 0;
    for (const Pending &packet : std::as_const(m_written)) {
        if (packet.write < firstUnread)
            continue;
        if (packet.write >= firstUnsent) {
            again.append(packet);
        } else if (packet.sentBefore) {
            ++givenUp;
        } else {
            again.append(packet);
            again.last().sentBefore = true;
        }
    }
    if (!again.isEmpty()) {
        Log::write(QStringLiteral("relay link lost: %1 packet(s) the relay cannot have read go out again")
                       .arg(again.size()));
    }
    if (givenUp > 0) {
        Log::warn(
            QStringLiteral("relay link lost: %1 packet(s) unread on a second link are not sent a third time")
                .arg(givenUp));
    }
    again.append(m_backlog);
    m_backlog = std::move(again);
    m_written.clear();
    m_linkWrites = 0;
}

bool SocketManager::sendData(const QByteArray &bytes)
{
    if (!m_relaySocket || !m_isConnected || bytes.isEmpty())
        return false;
    keep(bytes, false);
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
        Log::warn(QStringLiteral("sendMachineString refused: the packet is not ISO Latin-1 text"));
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
    // What the link wrote before the last beat has mostly been acknowledged by now.
    settleWritten();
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
