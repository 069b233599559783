#include "core/link/SocketManager.h"

#include "core/app/AppDelegate.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/TcpSocket.h"
#include "platform/TextEncoding.h"
#include "platform/TimeSource.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr double kHeartIntervalSeconds = 5.0;
constexpr double kSendConnectTimeoutSeconds = 5.0;
constexpr qsizetype kHeaderLength = 64;
// The tag of every relay write; its written reports empty the backlog.
constexpr int kRelayWriteTag = 1;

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
    const bool heartbeatWaiting = std::any_of(
        m_backlog.cbegin() + m_inFlight, m_backlog.cend(), [](const Pending &p) { return p.heartbeat; });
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
    if (m_backlog.size() + m_unheard.size() >= kMaxBacklog) {
        if (!m_unheard.isEmpty()) {
            m_unheard.removeFirst();
        } else {
            m_backlog.removeFirst();
            if (m_inFlight > 0) {
                --m_inFlight;
                ++m_unclaimedWrites;
            }
        }
        Log::warn(QStringLiteral("sendString: the oldest waiting packet was dropped"));
    }
    m_backlog.append({bytes, heartbeat});
    if (m_relaySocket && m_isConnected)
        writeOnLink(m_backlog.size() - 1);
}

void SocketManager::writeOnLink(qsizetype index)
{
    // Counted before the write: a link that closes under it counts this packet as its own.
    ++m_inFlight;
    m_backlog[index].write = m_linkWrites++;
    const QByteArray bytes = m_backlog.at(index).bytes;
    m_relaySocket->writeData(bytes, kRelayWriteTag);
}

void SocketManager::flushBacklog()
{
    m_inFlight = 0;
    m_unclaimedWrites = 0;
    m_linkWrites = 0;
    // A write can meet a link the relay has already closed; the close, reported from inside the
    // write, settles the backlog anew.
    for (qsizetype i = 0, count = m_backlog.size(); i < count; ++i) {
        writeOnLink(i);
        if (!m_isConnected)
            return;
    }
}

// The link is gone. The packets its socket dropped, the newest, wait for the next link. Those it
// handed to the system, whether or not their written report had come, are delivered when the relay
// had been heard on the link, or when the way the link ended does not show the relay left them
// unread; the others wait too, behind the ones it wrote earlier. Counted from the newest, `unread` of
// the link's writes were shown unread (the dropped ones among them).
void SocketManager::forgetWritten(int dropped, int unread)
{
    const int written = qMax(0, m_unclaimedWrites + m_inFlight - dropped);
    const qsizetype leaving = qMin<qsizetype>(qMax(0, written - m_unclaimedWrites), m_backlog.size());
    if (m_relayHeard) {
        m_backlog.remove(0, leaving);
    } else {
        const int firstUnread = m_linkWrites - unread;
        const auto goesAgain = [firstUnread](const Pending &packet) {
            return !packet.heartbeat && packet.write >= firstUnread;
        };
        QList<Pending> again;
        std::copy_if(m_unheard.cbegin(), m_unheard.cend(), std::back_inserter(again), goesAgain);
        std::copy_if(m_backlog.cbegin(), m_backlog.cbegin() + leaving, std::back_inserter(again), goesAgain);
        if (!again.isEmpty()) {
            Log::write(
                QStringLiteral("relay link closed before the relay was heard: %1 packet(s) go out again")
                    .arg(again.size()));
        }
        again.append(m_backlog.mid(leaving));
        m_backlog = std::move(again);
    }
    m_unheard.clear();
    m_relayHeard = false;
    m_inFlight = 0;
    m_unclaimedWrites = 0;
    m_linkWrites = 0;
}

// The relay has spoken on this link, so it has been reading it: what the link wrote is delivered.
void SocketManager::heardRelay()
{
    if (m_relayHeard)
        return;
    m_relayHeard = true;
    m_unheard.clear();
}

void SocketManager::onRelayWritten(int tag)
{
    if (tag != kRelayWriteTag)
        return;
    if (m_unclaimedWrites > 0) {
        --m_unclaimedWrites;
        return;
    }
    if (m_inFlight > 0) {
        --m_inFlight;
        Pending packet = m_backlog.takeFirst();
        if (!m_relayHeard && !packet.heartbeat)
            m_unheard.append(std::move(packet));
    }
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
