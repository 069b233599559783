/*
 * Reads a text's leading integer in one pass from left to right.
 */
#include "control/TimerText.h"

#include <limits>

qint64 TimerText::integerValue(const std::optional<QString> &text)
{
    if (!text)
        return 0;
    const QString &s = *text;
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        const int digit = s.at(i).unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined: with value at top / 10 a
        // digit 7 still fits, an 8 does not.
        if (value > (top - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : top;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
