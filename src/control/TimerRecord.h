#pragma once

#include <QString>
#include <optional>

// The switch-off time a purifier reports in its status record ("0230": 2 hours 30 minutes left,
// "0000": no timer), and what it does to the timer screen's mode.
class TimerRecord
{
public:
    enum class ModeChange {
        Stay,
        ToDisplay, // a running timer shows once the user is not typing
        ToEdit, // a timer that has run out or was cancelled elsewhere
    };

    // timerClose: the record's four characters, hours then minutes.
    explicit TimerRecord(const QString &timerClose);

    // The two texts as the app keeps them between visits ("02", "30").
    QString hourText() const { return m_hourText; }
    QString minuteText() const { return m_minuteText; }
    qint64 hours() const;
    qint64 minutes() const;
    bool running() const;

    ModeChange modeChange(bool editShowing, bool userTyping) const;

private:
    QString m_hourText;
    QString m_minuteText;
};
