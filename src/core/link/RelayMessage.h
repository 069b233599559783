#pragma once

#include "core/link/RelayJsonReader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What one relay message tells the listener: either a JSON object whose "online" and then "data"
// arrays hold packet texts, or the text itself.
class RelayMessage
{
public:
    using Json = RelayJsonReader::Message;

    // The texts to report, in order, one code 1 each: the packets of a JSON object with at least one
    // entry, otherwise the message's own decoded text (absent when its bytes did not decode).
    static QList<std::optional<QString>> texts(
        const QByteArray &bytes, const std::optional<QString> &decoded);
    // The same for a message already read (`json`: what `read` gave).
    static QList<std::optional<QString>> texts(
        const std::optional<Json> &json, const std::optional<QString> &decoded);
    // The message read as JSON: its packets when it is an object, none when it is not one.
    static std::optional<Json> read(const QByteArray &bytes);
    // Whether its texts are the object's packets: when not, they are its own decoded text.
    static bool isPacketList(const std::optional<Json> &json) { return json && json->hasEntries; }

    // The walk of a JSON message: "online" then "data", arrays only, text elements only.
    static QStringList parseJsonData(const QJsonObject &json);
};
