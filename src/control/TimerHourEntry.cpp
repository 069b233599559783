/*
 * Cuts the typed text first, so the number is read from at most two characters; "13" ends up empty
 * with all three flags set.
 */
#include "control/TimerHourEntry.h"

#include "control/TimerText.h"

TimerHourEntry::TimerHourEntry(const QString &typed)
    : m_text(typed)
{
    if (m_text.size() >= MAX_CHARACTERS) {
        m_text.truncate(MAX_CHARACTERS);
        m_full = true;
    }
    const qint64 hours = TimerText::integerValue(m_text);
    m_startEnabled = hours != 0;
    if (!m_text.isEmpty() && (hours < 1 || hours > MAX_HOURS)) {
        m_text.clear();
        m_rejected = true;
    }
}

QString TimerHourEntry::rejectionMessage()
{
    return QStringLiteral("请输入1-12个小时的整数值");
}
