/*
 * Turns message bytes into the texts to report: the one-pass reader goes first, the general JSON
 * parser takes what it refuses, and a message without object entries falls back to its decoded
 * text.
 */
#include "core/link/RelayMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

QList<std::optional<QString>> RelayMessage::texts(
    const QByteArray &bytes, const std::optional<QString> &decoded)
{
    return texts(read(bytes), decoded);
}

std::optional<RelayMessage::Json> RelayMessage::read(const QByteArray &bytes)
{
    if (std::optional<Json> flat = RelayJsonReader::read(bytes))
        return flat;
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    // Taken from the object, not the packets: {"code":1} holds no packets yet counts as a packet
    // list, so texts() returns an empty list.
    return Json {parseJsonData(object), !object.isEmpty()};
}

QList<std::optional<QString>> RelayMessage::texts(
    const std::optional<Json> &json, const std::optional<QString> &decoded)
{
    if (!isPacketList(json))
        return {decoded};
    QList<std::optional<QString>> out;
    out.reserve(json->packets.size());
    for (const QString &packet : json->packets)
        out.append(packet);
    return out;
}

QStringList RelayMessage::parseJsonData(const QJsonObject &json)
{
    QStringList out;
    // This fixed order matches RelayJsonReader::read, so both routes give packets alike.
    for (const QLatin1StringView key : {QLatin1StringView("online"), QLatin1StringView("data")}) {
        const QJsonValue packets = json.value(key);
        if (!packets.isArray())
            continue;
        const QJsonArray array = packets.toArray();
        for (const QJsonValue &packet : array) {
            // Other elements are skipped singly: ["a",1,"b"] gives a, b.
            if (packet.isString())
                out.append(packet.toString());
        }
    }
    return out;
}
