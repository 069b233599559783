#pragma once

#include <QString>
#include <optional>

// The packet texts the simulated peers send. Only the purifiers and the relay speak these; the app's own
// builders make what the app sends. Every builder returns a text ending in "\n".
namespace SimPacket {

// Thirty-two "0": the app id of a packet that names no app.
QString noAppId();

// A purifier's answer in family "A" ("$0MA...") with the given code and payload after the header.
QString purifierAnswer(
    const QString &code, const QString &machineId, const QString &appId, const QString &payload = QString());

// A purifier's set-up reply in family "P" ("106" joined, "107" progress), naming no app.
QString setupReply(const QString &code, const QString &machineId, const QString &payload = QString());

// A server status packet ("$0SA...", family "S"): "111", "000", "222", "333" or "444".
QString serverStatus(const QString &code, const QString &machineId, const QString &appId = QString());

// The header fields of a received packet, read by position. Nothing when the text does not begin with
// "$0" or is shorter than a header.
struct Header
{
    QString sender;
    QString receiver;
    QString type; // "H" heartbeat, "T" every other packet
    QString family;
    QString code;
    QString machineId;
    QString appId;
};
std::optional<Header> readHeader(const QString &line);

// A text padded with "0" on the left (or cut to its last characters) to exactly width characters.
QString digits(qint64 value, int width);

} // namespace SimPacket
