/*
 * Checks a datagram's size and first byte, then cuts out the MAC (bytes 1 to 6) and the IPv4
 * address (bytes 7 to 10).
 */
#include "platform/ProvisioningReply.h"

namespace ProvisioningReply {

std::optional<Module> read(const QByteArray &bytes, int totalLength)
{
    if (bytes.size() != kSize || quint8(bytes.at(0)) != quint8(totalLength & 0xFF))
        return std::nullopt;
    const auto *ip = reinterpret_cast<const quint8 *>(bytes.constData() + 7);
    return Module {QString::fromLatin1(bytes.mid(1, 6).toHex()),
        QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3])};
}

} // namespace ProvisioningReply
