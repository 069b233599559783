/*
 * Reads a status record by position: the BaseData constructor takes the header first, then the
 * body takes the status fields from character 64 on. A text of 64 to 123 characters therefore
 * yields a header with no status fields.
 */
#include "core/protocol/CommandData.h"

#include "platform/Log.h"

namespace {

// Keeps an absent field distinguishable from an empty one in the log line.
QString shown(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("(null)"));
}

} // namespace

CommandData::CommandData(const QString &source)
    : BaseData(source)
{
    // Built only when kept: a record arrives for every purifier every few seconds.
    const bool logged = Log::keepsRecords();
    if (logged)
        Log::writeRecord(QStringLiteral("解析leng长度%1%2").arg(Log::excerpt(source), QString::number(source.size())));
    // The last field, timerClose, covers 120 to 123, so from 124 characters on every cut below has
    // its full width.
    if (source.size() < STATUS_LENGTH)
        return;
    // Positions skipped between the cuts, such as 67, 72 and 78 to 80, are not kept anywhere.
    powerStatus = source.mid(64, 1);
    model = source.mid(65, 1);
    winLevel = source.mid(66, 1);
    airQuality = source.mid(68, 1);
    ion = source.mid(69, 1);
    tvocAlert = source.mid(70, 1);
    babyLock = source.mid(71, 1);
    airQualityValue = source.mid(73, 3);
    shidu = source.mid(76, 2);
    temperature = source.mid(81, 4);
    particle = source.mid(88, 3);
    ppm = source.mid(96, 4);
    brightness = source.mid(100, 4);
    pre = source.mid(109, 3);
    heap = source.mid(113, 3);
    liveness = source.mid(117, 3);
    timerClose = source.mid(120, 4);
    if (logged)
        Log::writeRecord(
            QStringLiteral("power=%1 model=%2 wind=%3 air=%4 ion=%5 tvoc=%6 lock=%7 aqv=%8 shidu=%9")
                .arg(shown(powerStatus), shown(model), shown(winLevel), shown(airQuality), shown(ion),
                    shown(tvocAlert), shown(babyLock), shown(airQualityValue), shown(shidu))
            + QStringLiteral(" temp=%1 pm=%2 ppm=%3 bright=%4 pre=%5 heap=%6 cto=%7 timer=%8")
                  .arg(shown(temperature), shown(particle), shown(ppm), shown(brightness), shown(pre),
                      shown(heap), shown(liveness), shown(timerClose)));
}
