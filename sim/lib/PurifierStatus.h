#pragma once

#include <QString>

// Everything a simulated purifier reports in its status record, and the record itself.
struct PurifierStatus
{
    bool power = true;
    int mode = 1; // 1 neither smart nor sleep, 2 smart, 3 sleep
    int wind = 1; // 0 to 5
    int airRank = 1; // 1 (best) to 5
    bool ion = false;
    int tvocAlert = 0; // 0, 1 or 2
    bool childLock = false;
    bool darkScreen = false;
    bool mute = false; // no field carries it
    int airValue = 35;
    int humidity = 45;
    int temperature = 24;
    int pm25 = 35;
    int tvoc = 12;
    int brightness = 300;
    int preLife = 90;
    int hepaLife = 80;
    int ctoLife = 70;
    int timerMinutes = 0; // left on the switch-off timer; 0 = none

    // The one character that carries child lock and dark screen.
    QChar babyLockFlag() const;
    // The timer as four digits, hours then minutes.
    QString timerText() const;

    // The 60 characters from position 64 to 123 of an "A" "101" record.
    QString payload() const;
};
