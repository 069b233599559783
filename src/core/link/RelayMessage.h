#pragma once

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
    // The texts to report, in order, one code 1 each: the packets of a JSON object with at least one
    // entry, otherwise the message's own decoded text (absent when its bytes did not decode).
    static QList<std::optional<QString>> texts(
        const QByteArray &bytes, const std::optional<QString> &decoded);

    // The walk of a JSON message: "online" then "data", arrays only, text elements only.
    static QStringList parseJsonData(const QJsonObject &json);
};
