#pragma once

#include <QDateTime>

// Every fixed interval of the app passes through here, so a test can run a 60 s watchdog in
// well under a second without changing any interval in the code.
// The scale comes from the setting "time/scale" (default 1.0); tests may set it directly.
class TimeSource
{
public:
    // The interval in milliseconds to arm a timer with, for a fixed interval in milliseconds.
    static int ms(int fixedMilliseconds);
    // The same for a fixed interval in seconds.
    static int seconds(double fixedSeconds);

    static double scale();
    static void setScale(double scale);

    static QDateTime now();
};
