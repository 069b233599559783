/*
 * Splits the reported time into two texts, reads numbers from them on request and weighs them
 * against the screen's mode.
 */
#include "control/TimerRecord.h"

#include "control/TimerText.h"

namespace {
const QString kNone = QStringLiteral("00");
}

TimerRecord::TimerRecord(const QString &timerClose)
    : m_hourText(timerClose.left(2))
    , m_minuteText(timerClose.right(2))
{ }

qint64 TimerRecord::hours() const
{
    return TimerText::integerValue(m_hourText);
}

qint64 TimerRecord::minutes() const
{
    return TimerText::integerValue(m_minuteText);
}

bool TimerRecord::running() const
{
    // Either half is enough to count as running: "0015" runs on its minutes alone.
    return !(m_hourText == kNone && m_minuteText == kNone);
}

TimerRecord::ModeChange TimerRecord::modeChange(bool editShowing, bool userTyping) const
{
    if (running() && editShowing && !userTyping)
        return ModeChange::ToDisplay;
    if (!running() && !editShowing)
        return ModeChange::ToEdit;
    return ModeChange::Stay;
}
