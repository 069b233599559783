#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The local-network discovery exchange on UDP: the request the app broadcasts and the purifiers'
// replies to it.
namespace DiscoveryPacket {

// "$0AM0000T000P001" + "M4102XXH" + "DI0CYYYY" + the fixed 32-digit value (setting discovery/uuid)
// + line feed: 65 ASCII bytes, the same in every request.
QByteArray request();

struct Reply
{
    QString machineId; // characters 16-31
    QString key; // characters 18-27: two replies with one key are one purifier
};

// A purifier's "P101" reply: valid UTF-8, not sent by an app, characters 12-15 "P101", at least 32
// characters, and an id of 16 letters and digits. None for anything else (the app's own request, an
// app's packet of that type, other packets, noise).
std::optional<Reply> readReply(const QByteArray &datagram);

} // namespace DiscoveryPacket
