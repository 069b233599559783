#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;
class ViewController;

// What the timer and filter screens share around the link and the navigation stack.
class TimerNavigation
{
public:
    static constexpr double kOfflineToastSeconds = 3.0;

    // The purifier has gone (offline, upgrading, upgrade failed): say so for 3 s and go back to the
    // device list at the root of the stack.
    static void leaveForList(ViewController *screen);
    // The 3 s notice that the purifier has gone, on what stays when the screen leaves: its
    // navigation stack's view (the screen's own view when it is on none).
    static void showDisconnectedToast(ViewController *screen);
    static void showDisconnectedToastOn(QWidget *host);
    // leaveForList() when the packet's purifier is the screen's (first 12 characters). The device
    // list then shows the state the server last reported, which the link keeps for it.
    static void leaveIfSamePurifier(
        ViewController *screen, const QString &packetId, const QString &machineId);
    static constexpr double kBackPushSeconds = 0.3;

    // Pops the screen; a screen at the root of a presented stack is dismissed with it instead.
    static void back(ViewController *screen);
    // Slides the screen's presented stack out to the right (0.3 s) and dismisses it.
    static void dismissPresentedStack(ViewController *screen);
    // The per-device menu, told which screen opened it (2 the timer, 3 the filter screen).
    static void pushMenu(ViewController *screen, int status, bool isOpenTimer);
    // A command for the purifier on the relay. Refused (and logged) without a purifier id of 16
    // characters: the app id would stand where the purifier's belongs.
    static bool sendPacket(const QString &machineId, const QString &code);
    // The relay's connected, error and closed reports are only logged.
    static void logLinkEvent(const ViewController *screen, int type);
    // The text of a relay report that carries one; other reports are logged (logLinkEvent) and give none.
    static std::optional<QString> receivedText(
        const ViewController *screen, int type, const QVariantMap &value);
};
