/*
 * Translates single fields of a status record into what the screen should draw, without touching a
 * view. The functions keep no state. An absent result tells the caller to leave the drawing as it
 * is, which differs from a result that says "off" or "hidden".
 */
#include "control/MainStatusTables.h"

#include "control/TimerText.h"
#include "core/protocol/Codes.h"

MainStatusTables::AirRank MainStatusTables::airRank(const QString &airQuality)
{
    struct Row
    {
        const char *rank;
        const char *text;
        const char *ring;
    };
    static const Row rows[] = {
        {"1", "优", "bg_loop_blue"},
        {"2", "良好", "bg_loop_green"},
        {"3", "中等", "bg_loop_yellow"},
        {"4", "较差", "bg_loop_orange"},
        {"5", "差", "bg_loop_red"},
    };
    for (const Row &row : rows) {
        if (airQuality == QLatin1String(row.rank))
            return {QString::fromUtf8(row.text), QString::fromLatin1(row.ring)};
    }
    // The text is absent, so the label stays, while the empty ring name asks for the ring to be
    // cleared.
    return {std::nullopt, QString()};
}

std::optional<MainStatusTables::Windmill> MainStatusTables::windmill(qint64 level)
{
    // Indexed by level minus one, so higher levels turn faster: level 3 gives 0.16 seconds and
    // "shuzi_3".
    static const double passes[] = {0.2, 0.18, 0.16, 0.14, 0.1};
    if (level == 0)
        return Windmill {std::nullopt, QStringLiteral("shuzi_0")};
    // Keeps the index into the table within its five entries; level 0 has already returned.
    if (level < 1 || level > 5)
        return std::nullopt;
    return Windmill {passes[level - 1], QStringLiteral("shuzi_%1").arg(level)};
}

std::optional<qint64> MainStatusTables::windLevel(const std::optional<QString> &winLevel)
{
    if (!winLevel || winLevel->size() != 1)
        return std::nullopt;
    return TimerText::integerValue(winLevel);
}

std::optional<MainStatusTables::Modes> MainStatusTables::modes(qint64 mode)
{
    switch (mode) {
    // Modes 1 and 4 light neither key, which is still a result: it puts out a key lit earlier.
    case 1:
    case 4:
        return Modes {false, false};
    case 2:
        return Modes {true, false};
    case 3:
        return Modes {false, true};
    default:
        return std::nullopt;
    }
}

std::optional<MainStatusTables::Alert> MainStatusTables::alert(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    if (*value == u'0')
        return Alert {false, QString()};
    if (*value == u'1')
        return Alert {true, QStringLiteral("icon_jiankang")};
    // Whatever is neither "0" nor "1" ends here, an empty string included.
    return Alert {true, QStringLiteral("icon_jinggao")};
}

std::optional<bool> MainStatusTables::power(const std::optional<QString> &powerStatus)
{
    if (!powerStatus || powerStatus->size() != 1)
        return std::nullopt;
    // "0" gives false and "1" true, while "01" was already turned away for its length.
    return *powerStatus != u'0';
}

std::optional<bool> MainStatusTables::mute(const std::optional<QString> &voiceToast)
{
    if (!voiceToast || voiceToast->size() != 1)
        return std::nullopt;
    return *voiceToast == u'0';
}

std::optional<bool> MainStatusTables::childLock(const std::optional<QString> &babyLock)
{
    if (!babyLock || babyLock->isEmpty())
        return std::nullopt;
    return *babyLock == BABY_LOCK_CHILD || *babyLock == BABY_LOCK_BOTH;
}

bool MainStatusTables::timerRunning(const std::optional<QString> &timerClose)
{
    // "000" counts as off and "001" as running, because the number decides and not the text.
    return timerClose && !timerClose->isEmpty() && TimerText::integerValue(timerClose) >= 1;
}
