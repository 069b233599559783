#include "core/link/SocketManager.h"

#include "platform/Log.h"
#include "platform/TextEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>

void SocketManager::handleMessage(Link link, const QByteArray &bytes)
{
    const std::optional<QString> text = TextEncoding::decodeNonLossyAscii(bytes);
    if (Log::keeps())
        Log::write(QStringLiteral("ReceiverData=") + (text ? *text : QStringLiteral("(null)")));
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (json.isObject() && !json.object().isEmpty())
        parseJsonData(link, json.object().toVariantMap());
    else
        sendBroadcase(link, text);
}

void SocketManager::parseJsonData(Link link, const QVariantMap &json)
{
    for (const QString &key : {QStringLiteral("online"), QStringLiteral("data")}) {
        const QVariant packets = json.value(key);
        if (packets.typeId() != QMetaType::QVariantList)
            continue;
        for (const QVariant &packet : packets.toList()) {
            if (packet.typeId() == QMetaType::QString)
                sendBroadcase(link, packet.toString());
        }
    }
}

void SocketManager::sendBroadcase(Link link, const std::optional<QString> &text)
{
    QVariantMap value;
    if (text)
        value.insert(QStringLiteral("data"), *text);
    report(link, VALUE_MSG_RECEIVER, value);
}
