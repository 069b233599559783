#include "SimPacket.h"

#include "SimCodes.h"

using namespace SimCode;

namespace {

// "$0", sender, receiver, serial "0000", type "T", "000": what comes before the family and code.
QString framing(QLatin1StringView sender, QLatin1StringView receiver)
{
    return PACKET_MARK + sender + receiver + QStringLiteral("0000") + DATA_TYPE_PACKET
        + QStringLiteral("000");
}

QString header(QLatin1StringView sender, QLatin1StringView receiver, QLatin1StringView family,
    const QString &code, const QString &machineId, const QString &appId)
{
    return framing(sender, receiver) + family + code.left(3).leftJustified(3, QLatin1Char('0'))
        + machineId.left(16).leftJustified(16, QLatin1Char('0'))
        + (appId.isEmpty() ? SimPacket::noAppId() : appId.left(32).leftJustified(32, QLatin1Char('0')));
}

} // namespace

QString SimPacket::noAppId()
{
    return QString(32, QLatin1Char('0'));
}

QString SimPacket::purifierAnswer(
    const QString &code, const QString &machineId, const QString &appId, const QString &payload)
{
    return header(PEER_MACHINE, PEER_APP, CMD_TYPE_APP, code, machineId, appId) + payload + QLatin1Char('\n');
}

QString SimPacket::setupReply(const QString &code, const QString &machineId, const QString &payload)
{
    return header(PEER_MACHINE, PEER_APP, CMD_TYPE_SETUP, code, machineId, QString()) + payload + QLatin1Char('\n');
}

QString SimPacket::serverStatus(const QString &code, const QString &machineId, const QString &appId)
{
    return header(PEER_SERVER, PEER_APP, CMD_TYPE_SERVER, code, machineId, appId) + QLatin1Char('\n');
}

std::optional<SimPacket::Header> SimPacket::readHeader(const QString &line)
{
    if (!line.startsWith(PACKET_MARK) || line.size() < HEADER_LENGTH)
        return std::nullopt;
    return Header {line.mid(2, 1), line.mid(3, 1), line.mid(8, 1), line.mid(12, 1), line.mid(13, 3),
        line.mid(16, 16), line.mid(32, 32)};
}

QString SimPacket::digits(qint64 value, int width)
{
    const bool negative = value < 0;
    QString text = QString::number(negative ? -value : value);
    const int room = negative ? width - 1 : width;
    if (text.size() > room)
        text = text.right(room);
    text = text.rightJustified(room, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}
