#pragma once

#include <QString>
#include <optional>

// What the earlier control screen draws for the state fields of a status record.
class MainStatusTables
{
public:
    // Air rank "1" to "5": its text and ring. Any other rank keeps the text and clears the ring.
    struct AirRank
    {
        std::optional<QString> text;
        QString ring; // "" clears the ring
        bool operator==(const AirRank &) const = default;
    };
    static AirRank airRank(const QString &airQuality);

    // The windmill at a wind level: seconds for one pass through its frames (absent: keep the pace)
    // and the level's number picture. Levels outside 0 to 5 change neither.
    struct Windmill
    {
        std::optional<double> passSeconds;
        QString numberImage;
        bool operator==(const Windmill &) const = default;
    };
    static std::optional<Windmill> windmill(qint64 level);
    // A wind field of exactly one character gives its level (a non-digit counts as 0).
    static std::optional<qint64> windLevel(const std::optional<QString> &winLevel);

    // Modes 1 to 4 light the smart and the sleep key; other modes change neither.
    struct Modes
    {
        bool smart = false;
        bool sleep = false;
        bool operator==(const Modes &) const = default;
    };
    static std::optional<Modes> modes(qint64 mode);

    // An alert icon: absent leaves it as it is; otherwise hidden, or shown with a picture.
    struct Alert
    {
        bool shown = false;
        QString image;
        bool operator==(const Alert &) const = default;
    };
    static std::optional<Alert> alert(const std::optional<QString> &value);

    // The power field: exactly one character counts ("0" off, anything else on).
    static std::optional<bool> power(const std::optional<QString> &powerStatus);
    // Mute: exactly one character counts ("0" is on).
    static std::optional<bool> mute(const std::optional<QString> &voiceToast);
    // Child lock: "q" or "s" lights it, other values unlight it, missing or empty changes nothing.
    static std::optional<bool> childLock(const std::optional<QString> &babyLock);
    // The switch-off timer runs from 1 on; missing, empty or below 1 is off.
    static bool timerRunning(const std::optional<QString> &timerClose);
};
