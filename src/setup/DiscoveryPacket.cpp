#include "setup/DiscoveryPacket.h"

#include "setup/SetupPacket.h"

#include <QStringDecoder>

namespace DiscoveryPacket {

QByteArray request()
{
    return SetupPacket::discoveryPacket(QStringLiteral("M4102XXH")).toLatin1();
}

std::optional<Reply> readReply(const QByteArray &datagram)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(datagram);
    if (utf8.hasError() || SetupPacket::isSentByApp(text))
        return std::nullopt;
    const std::optional<QString> id = SetupPacket::machineIdOfType(text, QStringLiteral("P101"));
    if (!id)
        return std::nullopt;
    return Reply {*id, text.mid(18, 10)};
}

} // namespace DiscoveryPacket
