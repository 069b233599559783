#pragma once

#include <QString>
#include <optional>

// How the timer and filter screens read the numbers in their texts: the way the phone's string
// classes do, so that a purifier's "005", an entry "7" and garbage all give what the screens expect.
class TimerText
{
public:
    // The integer a text starts with: leading white space and one sign are skipped and reading stops
    // at the first non-digit; an absent text, an empty one or one without leading digits gives 0.
    // Values beyond 64 bits stop at the largest (or smallest) one.
    static qint64 integerValue(const std::optional<QString> &text);
};
