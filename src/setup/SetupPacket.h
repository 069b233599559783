#pragma once

#include <QString>
#include <optional>

// What the set-up pages accept from a purifier on the local network: a packet's type stands at
// characters 12-15 and its purifier id at 16-31, 16 letters and digits.
namespace SetupPacket {

bool isMachineId(const QString &id);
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
