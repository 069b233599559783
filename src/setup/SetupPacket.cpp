/*
 * Turns set-up datagrams into text, and text into a packet kind or a purifier id, by fixed
 * character positions. Whichever reader finds an id, it passes isMachineId() before it is handed
 * out. Input that does not fit gives an empty result or the kind Other, and nothing is logged
 * here.
 */
#include "setup/SetupPacket.h"

#include "core/protocol/BaseData.h"
#include "core/protocol/Codes.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"

namespace SetupPacket {

bool isMachineId(const QString &id)
{
    if (id.size() != 16)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges, because QChar's own letter test would also accept letters of other
        // scripts.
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
    // The length check guarantees that characters 16-31 exist, so mid() below cannot return a
    // shortened id.
    if (text.size() < 32 || QStringView(text).mid(12, 4) != type)
        return std::nullopt;
    const QString id = text.mid(16, 16);
    if (!isMachineId(id))
        return std::nullopt;
    return id;
}

std::optional<QString> searchReplyId(const QString &text)
{
    if (text.size() < 32 || !text.contains(QStringLiteral("P101")))
        return std::nullopt;
    // The id goes into the purifier list for good: only a well-formed one is taken.
    const QString id = text.mid(16, 16);
    if (!isMachineId(id))
        return std::nullopt;
    return id;
}

std::optional<QString> text(const QByteArray &datagram)
{
    return TextEncoding::decodeUtf8(datagram);
}

ProvisioningDatagram readProvisioningDatagram(const QByteArray &datagram)
{
    ProvisioningDatagram read;
    read.text = text(datagram);
    if (!read.text)
        return read;
    const QString &t = *read.text;
    // The sender is tested first, so an app's packet that carries "P106" is not taken for a join.
    // A "P106" with a malformed id falls through to Other.
    if (isSentByApp(t)) {
        read.kind = ProvisioningDatagram::Kind::FromApp;
    } else if (const std::optional<QString> id = joinedMachineId(t)) {
        read.kind = ProvisioningDatagram::Kind::Joined;
        read.machineId = *id;
    } else if (t.size() > 16 && QStringView(t).mid(12, 4) == QLatin1String("P107")) {
        read.kind = ProvisioningDatagram::Kind::Progress;
    } else {
        read.kind = ProvisioningDatagram::Kind::Other;
    }
    return read;
}

std::optional<AccessPointAnswer> accessPointAnswer(const QString &text)
{
    const BaseData packet(text);
    if (packet.controlCMDType != QStringLiteral("P") || packet.controlCMD != QStringLiteral("101"))
        return std::nullopt;
    AccessPointAnswer answer;
    // The answer counts even without a usable id: the caller gets an AccessPointAnswer whose
    // machineId is empty, which differs from no answer at all.
    if (const QString id = packet.machineId.value_or(QString()); isMachineId(id))
        answer.machineId = id;
    return answer;
}

QString discoveryPacket(const QString &apparatusType)
{
    return QStringLiteral("$0AM0000T000P001") + apparatusType + QStringLiteral("DI0CYYYY")
        + Settings::string(QStringLiteral("discovery/uuid")) + u'\n';
}

} // namespace SetupPacket
