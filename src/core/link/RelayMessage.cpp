#include "core/link/RelayMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

QList<std::optional<QString>> RelayMessage::texts(
    const QByteArray &bytes, const std::optional<QString> &decoded)
{
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject() || json.object().isEmpty())
        return {decoded};
    QList<std::optional<QString>> out;
    const QStringList packets = parseJsonData(json.object());
    for (const QString &packet : packets)
        out.append(packet);
    return out;
}

QStringList RelayMessage::parseJsonData(const QJsonObject &json)
{
    QStringList out;
    for (const QLatin1StringView key : {QLatin1StringView("online"), QLatin1StringView("data")}) {
        const QJsonValue packets = json.value(key);
        if (!packets.isArray())
            continue;
        const QJsonArray array = packets.toArray();
        for (const QJsonValue &packet : array) {
            if (packet.isString())
                out.append(packet.toString());
        }
    }
    return out;
}
