#include "core/link/SocketManager.h"

#include "core/link/RelayMessage.h"
#include "core/model/ReportedStates.h"
#include "core/protocol/Codes.h"
#include "core/protocol/CommandData.h"
#include "platform/Log.h"
#include "platform/TextEncoding.h"

#include <algorithm>

void SocketManager::handleMessage(Link link, const QByteArray &bytes)
{
    const std::optional<QString> text = TextEncoding::decodeNonLossyAscii(bytes);
    const QList<std::optional<QString>> texts = RelayMessage::texts(bytes, text);
    // A message that carries no packet changes nothing: in a flood such messages are only counted.
    const bool carriesPacket = std::any_of(texts.cbegin(), texts.cend(),
        [](const std::optional<QString> &each) { return each && each->startsWith(PACKET_MARK); });
    RefusalLog *refused = link == Link::Relay ? m_relayRefused : m_machineRefused;
    if (Log::keepsRecords() && (carriesPacket || refused->admit()))
        Log::writeRecord(
            QStringLiteral("ReceiverData=") + (text ? Log::excerpt(*text) : QStringLiteral("(null)")));
    for (const std::optional<QString> &each : texts)
        sendBroadcase(link, each);
}

void SocketManager::sendBroadcase(Link link, const std::optional<QString> &text)
{
    // Only the screen on top is told, and a control screen heeds its own purifier alone: the
    // states of the others are kept here so that the device list shows them when it is back.
    if (link == Link::Relay && text)
        ReportedStates::record(CommandData(*text));
    QVariantMap value;
    if (text)
        value.insert(QStringLiteral("data"), *text);
    report(link, VALUE_MSG_RECEIVER, value);
}
