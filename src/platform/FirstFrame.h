#pragma once

#include <QObject>
#include <functional>

// Work that the app's first frame does not need waits until that frame is up: the phone shows its
// first screen before it loads what only later screens use (the network monitor's plugins and the
// system bus, the position plugins, the Wi-Fi information).
class FirstFrame
{
public:
    // The start-up's own work (its cloud requests and the 1.0 s fade from the launch screen to the
    // device list) runs in this time after the first frame; deferred work starts after it.
    static constexpr double kSettleSeconds = 1.0;

    // Runs `work` once, on the main thread, unless `context` is gone by then: kSettleSeconds after
    // a main window of the app has painted its first frame, or on the next turn of the event loop
    // when no main window is shown.
    static void afterFirstFrame(QObject *context, std::function<void()> work);
    // The same without the settle time: on the turn of the event loop after that first frame (the
    // next turn when it is up already or no main window is shown).
    static void onceFramePainted(QObject *context, std::function<void()> work);

    // A main window tells of its first painted frame.
    static void framePainted();
    static bool isPainted();

    // Tests: as before any frame.
    static void reset();
};
