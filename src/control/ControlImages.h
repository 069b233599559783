#pragma once

#include <QString>
#include <optional>

// Which pictures the control screen's keys and readings show for a state.
class ControlImages
{
public:
    struct Pair
    {
        QString normal;
        QString highlighted;
        bool operator==(const Pair &) const = default;
    };

    // The keys that are either on or off.
    enum class Key { Smart, Sleep, Timer, Lock, DarkScreen };
    static Pair key(Key key, bool on);

    static QString power(bool on);

    // Levels 0 to 5 have a picture; any other level keeps whatever the key shows.
    static std::optional<Pair> wind(qint64 level);

    // The filter key shows the most spent of the three filters.
    static Pair strainer(int smallestLife);

    // Indoor air rank: the rank text's key, the face and the gauge for an air-quality text
    // (a rank from "1" to "5"; anything else reads as the best rank).
    struct Rank
    {
        QString textKey;
        QString face;
        QString line;
        bool operator==(const Rank &) const = default;
    };
    static Rank indoorRank(const QString &airQuality);
};
