#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// Unbinds a purifier from the app on the cloud under the overlay "正在删除机器...", which covers the
// whole screen and keeps touches off it. The overlay goes with the outcome, whichever it is: the
// request ends in a reply or its own time-out, and the overlay does not wait for the screen that
// asked (a reply for a screen that has gone still takes it away). A failure shows "删除失败" on the
// screen's view for 1.5 s.
class MachineDeletion
{
public:
    using Done = std::function<void()>;

    // The blocks run only while `context` exists.
    static void start(QWidget *screenView, const QString &appId, const QString &machineId, QObject *context,
        Done onDeleted, Done onFailed = {});

    static QString progressText() { return QStringLiteral("正在删除机器..."); }
    static QString failureText() { return QStringLiteral("删除失败"); }
};
