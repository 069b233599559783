#include "core/link/SocketManager.h"

#include "core/link/RelayMessage.h"
#include "core/model/ReportedStates.h"
#include "core/protocol/Codes.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/TextEncoding.h"

#include <QByteArrayView>
#include <algorithm>

namespace {

// What the log shows of a piece: its first bytes from where a packet or an object opens, so that no
// id is shown torn from the header that marks its pass.
QString pieceExcerpt(const QByteArray &bytes)
{
    constexpr qsizetype kLooked = 4096;
    constexpr qsizetype kShown = 200;
    const QByteArrayView head = QByteArrayView(bytes).first(qMin(bytes.size(), kLooked));
    const qsizetype packet = head.indexOf(QByteArrayView("$0"));
    const qsizetype object = head.indexOf('{');
    const qsizetype from = packet < 0 ? object : object < 0 ? packet : qMin(packet, object);
    if (from < 0)
        return QStringLiteral("(no packet in its first %1 bytes)").arg(kLooked);
    return Log::excerpt(QString::fromLatin1(head.sliced(from)), kShown);
}

} // namespace

qsizetype SocketManager::relayReadBound()
{
    // The relay names every purifier of the app in one message, and the app lists as many as the
    // cloud's list reply can hold.
    return ReadJoiner::boundForListReply(HttpClient::maxReplyBytes());
}

void SocketManager::dropPiece(Link link, const QByteArray &bytes)
{
    RefusalLog *refused = link == Link::Relay ? m_relayPiecesRefused : m_machinePiecesRefused;
    if (refused->admit())
        Log::warn(QStringLiteral("%1 bytes dropped, a piece of a message that never came whole: %2")
                      .arg(bytes.size())
                      .arg(pieceExcerpt(bytes)));
}

void SocketManager::handleMessage(Link link, const ReadJoiner::Chunk &message)
{
    const QByteArray &bytes = message.bytes;
    const std::optional<RelayMessage::Json> json
        = message.object ? message.object : RelayMessage::read(bytes);
    const bool keepsRecords = Log::keepsRecords();
    const bool isPacketList = RelayMessage::isPacketList(json);
    // The message's own text is read only where it is reported or logged: the relay's "online"
    // message names every purifier of the app.
    const std::optional<QString> text
        = keepsRecords || !isPacketList ? TextEncoding::decodeNonLossyAscii(bytes) : std::nullopt;
    if (keepsRecords) {
        // A message that carries no packet changes nothing: in a flood such messages are only counted.
        const auto isPacket = [](const QString &each) { return each.startsWith(PACKET_MARK); };
        const bool carriesPacket = isPacketList
            ? std::any_of(json->packets.cbegin(), json->packets.cend(), isPacket)
            : text && isPacket(*text);
        RefusalLog *refused = link == Link::Relay ? m_relayRefused : m_machineRefused;
        if (carriesPacket || refused->admit())
            Log::writeRecord(
                QStringLiteral("ReceiverData=") + (text ? Log::excerpt(*text) : QStringLiteral("(null)")));
    }
    if (!isPacketList) {
        sendBroadcase(link, text);
        return;
    }
    // Each packet as the message holds it, one at a time.
    for (const QString &packet : json->packets)
        sendBroadcase(link, packet);
}

void SocketManager::sendBroadcase(Link link, const std::optional<QString> &text)
{
    // Only the screen on top is told, and a control screen heeds its own purifier alone: the
    // states of the others are kept here so that the device list shows them when it is back.
    if (link == Link::Relay) {
        if (text)
            ReportedStates::recordPacket(*text);
        // The listener of this moment: one that opens another screen as it is told hands the link's
        // next texts to that screen.
        if (SocketResultDelegate *listener = m_socketDelegate.get())
            listener->onRelayText(text);
        return;
    }
    QVariantMap value;
    if (text)
        value.insert(QStringLiteral("data"), *text);
    report(link, VALUE_MSG_RECEIVER, value);
}
