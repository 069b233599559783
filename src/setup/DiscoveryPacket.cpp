#include "setup/DiscoveryPacket.h"

#include "core/app/AppTools.h"
#include "platform/Settings.h"

#include <QStringDecoder>

namespace DiscoveryPacket {

namespace {
bool isLettersAndDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
            return false;
    }
    return true;
}
} // namespace

QByteArray request()
{
    const QString text = QStringLiteral("$0AM0000T000P001") + QStringLiteral("M4102XXH")
        + QStringLiteral("DI0CYYYY") + Settings::string(QStringLiteral("discovery/uuid")) + QLatin1Char('\n');
    return text.toLatin1();
}

std::optional<Reply> readReply(const QByteArray &datagram)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(datagram);
    if (utf8.hasError() || !AppTools::isContainType(text, QStringLiteral("P101")) || text.size() < 32)
        return std::nullopt;
    const QString id = text.mid(16, 16);
    if (!isLettersAndDigits(id))
        return std::nullopt;
    return Reply {id, text.mid(18, 10)};
}

} // namespace DiscoveryPacket
