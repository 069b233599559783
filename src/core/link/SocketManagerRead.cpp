#include "core/link/SocketManager.h"

#include "core/link/RelayMessage.h"
#include "platform/Log.h"
#include "platform/TextEncoding.h"

void SocketManager::handleMessage(Link link, const QByteArray &bytes)
{
    const std::optional<QString> text = TextEncoding::decodeNonLossyAscii(bytes);
    if (Log::keepsRecords())
        Log::writeRecord(
            QStringLiteral("ReceiverData=") + (text ? Log::excerpt(*text) : QStringLiteral("(null)")));
    const QList<std::optional<QString>> texts = RelayMessage::texts(bytes, text);
    for (const std::optional<QString> &each : texts)
        sendBroadcase(link, each);
}

void SocketManager::sendBroadcase(Link link, const std::optional<QString> &text)
{
    QVariantMap value;
    if (text)
        value.insert(QStringLiteral("data"), *text);
    report(link, VALUE_MSG_RECEIVER, value);
}
