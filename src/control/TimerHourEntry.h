#pragma once

#include <QString>

// What the hour field of the timer screen makes of what the user typed: at most two characters,
// nothing or a whole number of hours from 1 to 12. Minutes cannot be entered.
class TimerHourEntry
{
public:
    static constexpr int MAX_CHARACTERS = 2;
    static constexpr int MAX_HOURS = 12;

    explicit TimerHourEntry(const QString &typed);

    // What the field holds afterwards.
    QString text() const { return m_text; }
    // Whether the start button takes a press. Decided before an invalid entry is cleared, so a
    // cleared "13" leaves it enabled; start then finds the field empty and does nothing.
    bool startEnabled() const { return m_startEnabled; }
    // The entry was no hour from 1 to 12 and was cleared: the user is told rejectionMessage().
    // A sign typed on a desktop keyboard ("-5") is refused too: it would end up in the packet's time.
    bool rejected() const { return m_rejected; }
    // The field reached its two characters: the screen moves the keyboard on (to a field that cannot
    // take it, so the hour field keeps it).
    bool full() const { return m_full; }

    static QString rejectionMessage();

private:
    QString m_text;
    bool m_startEnabled = false;
    bool m_rejected = false;
    bool m_full = false;
};
