/*
 * Turns the text fields of a status record into values the screen can draw, keeping "nothing
 * reported" apart from "off" for the lock, dark screen and timer.
 */
#include "control/StatusFields.h"

#include "control/TimerText.h"
#include "core/protocol/Codes.h"

#include <algorithm>

bool StatusFields::powerIsOn(const std::optional<QString> &powerStatus)
{
    // Exactly one character other than "0" means on: "1" is on, while "0", "01", an empty text and
    // a missing field are off.
    return powerStatus && powerStatus->size() == 1 && *powerStatus != QStringLiteral("0");
}

std::optional<StatusFields::LockAndScreen> StatusFields::lockAndScreen(const std::optional<QString> &babyLock)
{
    // No value means the record said nothing, so a caller can keep its present state. A code other
    // than the three known ones does count as a report, with both off.
    if (!babyLock || babyLock->isEmpty())
        return std::nullopt;
    if (*babyLock == BABY_LOCK_CHILD)
        return LockAndScreen {true, false};
    if (*babyLock == BABY_LOCK_DARK)
        return LockAndScreen {false, true};
    if (*babyLock == BABY_LOCK_BOTH)
        return LockAndScreen {true, true};
    return LockAndScreen {false, false};
}

std::optional<bool> StatusFields::timerRunning(const std::optional<QString> &timerClose)
{
    if (!timerClose || timerClose->isEmpty())
        return std::nullopt;
    // "30" means a running timer and "0" a stopped one; an empty field gives no answer at all.
    return TimerText::integerValue(timerClose) > 0;
}

qint64 StatusFields::smallestLife(
    const std::optional<QString> &pre, const std::optional<QString> &cto, const std::optional<QString> &hepa)
{
    // The filter nearest its end decides: lives of 80, 45 and 60 give 45. Which filter it was is
    // not told.
    return std::min(
        {TimerText::integerValue(pre), TimerText::integerValue(cto), TimerText::integerValue(hepa)});
}
