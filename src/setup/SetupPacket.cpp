#include "setup/SetupPacket.h"

#include "core/protocol/Codes.h"
#include "platform/Settings.h"

namespace SetupPacket {

bool isMachineId(const QString &id)
{
    if (id.size() != 16)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

bool isSentByApp(const QString &text)
{
    return QStringView(text).mid(2, 1) == PEER_APP;
}

std::optional<QString> machineIdOfType(const QString &text, const QString &type)
{
    if (text.size() < 32 || QStringView(text).mid(12, 4) != type)
        return std::nullopt;
    const QString id = text.mid(16, 16);
    if (!isMachineId(id))
        return std::nullopt;
    return id;
}

QString discoveryPacket(const QString &apparatusType)
{
    return QStringLiteral("$0AM0000T000P001") + apparatusType + QStringLiteral("DI0CYYYY")
        + Settings::string(QStringLiteral("discovery/uuid")) + u'\n';
}

} // namespace SetupPacket
