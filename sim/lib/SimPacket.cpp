#include "SimPacket.h"

namespace {

// "$0", sender, receiver, serial "0000", type "T", "000": what comes before the family and code.
QString framing(QChar sender, QChar receiver)
{
    return QStringLiteral("$0") + sender + receiver + QStringLiteral("0000T000");
}

QString header(QChar sender, QChar receiver, QChar family, const QString &code, const QString &machineId,
    const QString &appId)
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
    return header(QLatin1Char('M'), QLatin1Char('A'), QLatin1Char('A'), code, machineId, appId) + payload
        + QLatin1Char('\n');
}

QString SimPacket::serverStatus(const QString &code, const QString &machineId, const QString &appId)
{
    return header(QLatin1Char('S'), QLatin1Char('A'), QLatin1Char('S'), code, machineId, appId)
        + QLatin1Char('\n');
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
