/*
 * Builds the discovery request and filters what comes back, dropping packets sent by an app.
 */
#include "setup/DiscoveryPacket.h"

#include "setup/SetupPacket.h"

namespace DiscoveryPacket {

QByteArray request()
{
    return SetupPacket::discoveryPacket(QStringLiteral("M4102XXH")).toLatin1();
}

std::optional<Reply> readReply(const QByteArray &datagram)
{
    const std::optional<QString> text = SetupPacket::text(datagram);
    if (!text || SetupPacket::isSentByApp(*text))
        return std::nullopt;
    const std::optional<QString> id = SetupPacket::machineIdOfType(*text, QStringLiteral("P101"));
    if (!id)
        return std::nullopt;
    // The key is the id without its first two and last four characters: "ABCDEFGHIJKLMNOP" gives
    // "CDEFGHIJKL".
    return Reply {*id, text->mid(18, 10)};
}

} // namespace DiscoveryPacket
