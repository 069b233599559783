/*
 * Builds and reads the fixed-width text packets of the simulated purifiers and relay. The public
 * builders choose sender, receiver and family and leave the layout to packet(), which fills one
 * string of known length; readHeader() takes the same fields back out by position.
 */
#include "SimPacket.h"

#include "SimCodes.h"

#include <algorithm>

using namespace SimCode;

namespace {

QChar *put(QChar *to, QLatin1StringView text)
{
    for (const char c : text)
        *to++ = QLatin1Char(c);
    return to;
}

// The text cut, or padded on the right with "0", to exactly width characters.
QChar *putField(QChar *to, QStringView text, qsizetype width)
{
    const QStringView kept = text.left(width);
    to = std::copy(kept.cbegin(), kept.cend(), to);
    return std::fill_n(to, width - kept.size(), QLatin1Char('0'));
}

// "$0", sender, receiver, serial "0000", type "T", "000", the family, code, purifier id and app id
// (32 "0" for none), then the payload and a line feed: written in place, as the relay writes
// thousands of them into one message.
QString packet(QLatin1StringView sender, QLatin1StringView receiver, QLatin1StringView family,
    QStringView code, QStringView machineId, QStringView appId, QStringView payload = {})
{
    // The string starts uninitialized, so the pieces below must fill it exactly. They come to
    // 2+1+1+4+1+3+1+3+16+32 = 64 characters before the payload, which HEADER_LENGTH has to match.
    QString out(HEADER_LENGTH + payload.size() + 1, Qt::Uninitialized);
    QChar *to = out.data();
    to = put(to, PACKET_MARK);
    to = put(to, sender);
    to = put(to, receiver);
    to = put(to, QLatin1StringView("0000"));
    to = put(to, DATA_TYPE_PACKET);
    to = put(to, QLatin1StringView("000"));
    to = put(to, family);
    to = putField(to, code, 3);
    to = putField(to, machineId, 16);
    to = putField(to, appId, 32);
    to = std::copy(payload.cbegin(), payload.cend(), to);
    *to++ = QLatin1Char('\n');
    Q_ASSERT(to == out.data() + out.size());
    return out;
}

} // namespace

QString SimPacket::noAppId()
{
    return QString(32, QLatin1Char('0'));
}

QString SimPacket::purifierAnswer(
    const QString &code, const QString &machineId, const QString &appId, const QString &payload)
{
    return packet(PEER_MACHINE, PEER_APP, CMD_TYPE_APP, code, machineId, appId, payload);
}

QString SimPacket::setupReply(const QString &code, const QString &machineId, const QString &payload)
{
    return packet(PEER_MACHINE, PEER_APP, CMD_TYPE_SETUP, code, machineId, QString(), payload);
}

QString SimPacket::serverStatus(const QString &code, const QString &machineId, const QString &appId)
{
    return packet(PEER_SERVER, PEER_APP, CMD_TYPE_SERVER, code, machineId, appId);
}

std::optional<SimPacket::Header> SimPacket::readHeader(const QString &line)
{
    // The length is checked first, so that each field below has its full width. The serial (4 to
    // 7) and the "000" (9 to 11) are passed over.
    if (!line.startsWith(PACKET_MARK) || line.size() < HEADER_LENGTH)
        return std::nullopt;
    return Header {line.mid(2, 1), line.mid(3, 1), line.mid(8, 1), line.mid(12, 1), line.mid(13, 3),
        line.mid(16, 16), line.mid(32, 32)};
}

QString SimPacket::digits(qint64 value, int width)
{
    const bool negative = value < 0;
    QString text = QString::number(negative ? -value : value);
    // A minus sign takes one of the places: at width 3, 7 gives "007", -5 gives "-05" and 1234
    // gives "234".
    const int room = negative ? width - 1 : width;
    if (text.size() > room)
        text = text.right(room);
    text = text.rightJustified(room, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}
