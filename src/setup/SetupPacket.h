#pragma once

#include <QString>
#include <optional>

// What the set-up pages accept from a purifier on the local network: a packet's type stands at
// characters 12-15 and its purifier id at 16-31, 16 letters and digits.
namespace SetupPacket {

bool isMachineId(const QString &id);
// A packet that an app sent ("$0A..."): never a purifier's reply, whatever its type says. Apps on
// the same network, and this app's own broadcasts coming back, are heard on the set-up port too.
bool isSentByApp(const QString &text);
// The purifier id of a packet of that type ("P101", "P106"), or none.
std::optional<QString> machineIdOfType(const QString &text, const QString &type);
// The id of a purifier's announcement that it has joined the home network ("P106").
inline std::optional<QString> joinedMachineId(const QString &text)
{
    return machineIdOfType(text, QStringLiteral("P106"));
}

// The 65-character discovery packet: header "$0AM0000T000P001", the apparatus type, "DI0CYYYY",
// the fixed 32-digit value of the setting "discovery/uuid" and a line feed.
QString discoveryPacket(const QString &apparatusType);

} // namespace SetupPacket
