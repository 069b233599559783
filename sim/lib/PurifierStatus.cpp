/*
 * Renders a purifier's state as the fixed-width payload of its status record. payload() starts
 * from a canvas of zeros and overwrites one field after another at its packet position; flags and
 * small numbers become single characters, the rest go through SimPacket::digits().
 */
#include "PurifierStatus.h"

#include "SimCodes.h"
#include "SimPacket.h"

#include <QtGlobal>

using namespace SimCode;

namespace {

constexpr int kPayloadStart = 64;
constexpr int kPayloadEnd = 124;

// Writes one field at its packet position on a canvas of "0" that stands for positions 64 to 123.
void put(QString &canvas, int first, int width, const QString &text)
{
    Q_ASSERT(first >= kPayloadStart && first + width <= kPayloadEnd);
    // Packet position 73 is canvas index 9. Text is cut or padded to exactly the field's width,
    // because a replacement of another length would shift every field behind it.
    canvas.replace(first - kPayloadStart, width, text.left(width).rightJustified(width, QLatin1Char('0')));
}

QString digit(int value)
{
    // Clamped so that the result is one character: 12 gives "9", -1 gives "0".
    return QString::number(qBound(0, value, 9));
}

} // namespace

QChar PurifierStatus::babyLockFlag() const
{
    if (childLock && darkScreen)
        return BABY_LOCK_BOTH.front();
    if (childLock)
        return BABY_LOCK_CHILD.front();
    if (darkScreen)
        return BABY_LOCK_DARK.front();
    return QLatin1Char('p');
}

QString PurifierStatus::timerText() const
{
    // The cap is 5999 minutes, 99 hours and 59 minutes, the most that two digits each can hold; 90
    // minutes split into 1 and 30.
    const int minutes = qBound(0, timerMinutes, 99 * 60 + 59);
    return SimPacket::digits(minutes / 60, 2) + SimPacket::digits(minutes % 60, 2);
}

QString PurifierStatus::payload() const
{
    // Positions that no field below covers, such as 67 and 72, stay "0".
    QString canvas(kPayloadEnd - kPayloadStart, QLatin1Char('0'));
    put(canvas, 64, 1, power ? QStringLiteral("1") : QStringLiteral("0"));
    put(canvas, 65, 1, digit(mode));
    put(canvas, 66, 1, digit(wind));
    put(canvas, 68, 1, digit(airRank));
    put(canvas, 69, 1, ion ? QStringLiteral("1") : QStringLiteral("0"));
    put(canvas, 70, 1, digit(tvocAlert));
    put(canvas, 71, 1, babyLockFlag());
    put(canvas, 73, 3, SimPacket::digits(airValue, 3));
    put(canvas, 76, 2, SimPacket::digits(humidity, 2));
    put(canvas, 81, 4, SimPacket::digits(temperature, 4));
    put(canvas, 88, 3, SimPacket::digits(pm25, 3));
    put(canvas, 96, 4, SimPacket::digits(tvoc, 4));
    put(canvas, 100, 4, SimPacket::digits(brightness, 4));
    put(canvas, 109, 3, SimPacket::digits(preLife, 3));
    put(canvas, 113, 3, SimPacket::digits(hepaLife, 3));
    put(canvas, 117, 3, SimPacket::digits(ctoLife, 3));
    put(canvas, 120, 4, timerText());
    return canvas;
}
