#pragma once

#include "platform/HttpClient.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// The control screen's own firmware-information request: one GET of the purifier's record, read
// without the cloud envelope's code or message.
class MachineVersionRequest
{
public:
    static QString address(const QString &machineUUID);

    struct Reply
    {
        enum class Kind {
            ClearVersion, // nothing usable came back, or the reply names no purifier record
            NoChange, // a readable reply without data
            Apply, // the purifier's record is in `deivce`
        };
        Kind kind = Kind::ClearVersion;
        QJsonObject deivce;
        // The purifier's city as the cloud stores it; none when the cloud does not know it.
        std::optional<QString> loca;
    };
    static Reply read(const HttpClient::Result &result);

    // The handler runs once on this thread; never when the context has gone first.
    static void start(
        const QString &machineUUID, QObject *context, std::function<void(const Reply &)> handler);
};
