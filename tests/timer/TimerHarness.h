#pragma once

#include "link/LoopbackServer.h"
#include "link/ShellFixture.h"
#include "timer/TimerPackets.h"

#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "core/model/Machine.h"
#include "core/ui/BaseViewController.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include <QPointer>
#include <QSize>
#include <QTest>

// A launched app on a loopback relay, with a navigation stack [list, control] that the timer and
// filter screens are pushed onto, as the control screen pushes them.
struct TimerHarness
{
    // Stands for the device list and the control screen: screens that take the link events.
    class LiveScreen : public BaseViewController
    {
    public:
        explicit LiveScreen(const QString &name) { setObjectName(name); }
    };

    ShellFixture shell;
    LoopbackServer relay;
    AppDelegate *app = nullptr;
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav;
    QPointer<LiveScreen> list;
    QPointer<LiveScreen> control;

    // relayPort 0: the loopback recorder above plays the relay; else the relay listening there.
    explicit TimerHarness(const QSize &mode = QSize(640, 1136), quint16 relayPort = 0,
        const QString &appId = TimerPackets::kAppId)
    {
        Settings::setOverride(QStringLiteral("screen/width"), mode.width());
        Settings::setOverride(QStringLiteral("screen/height"), mode.height());
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relayPort ? relayPort : relay.port());
        app = shell.launch(appId);
        app->setAppId(appId);
        app->setCanConnectSocket(true);
        window = std::make_unique<Window>();
        list = new LiveScreen(QStringLiteral("list"));
        control = new LiveScreen(QStringLiteral("control"));
        nav = new NavigationController(list);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        window->activateWindow();
        // The keyboard focus that the screens ask for needs the window to be the active one.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active");
        nav->pushViewController(control, false);
    }

    static MachinePtr machine(const QString &id = TimerPackets::kMachineId)
    {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(id);
        return machine;
    }

    void push(ViewController *screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }

    // What the relay was sent, heartbeats left out, line feeds kept.
    QStringList sent() const
    {
        QStringList out;
        for (const QString &line :
            QString::fromLatin1(relay.allReceived()).split(u'\n', Qt::SkipEmptyParts)) {
            if (!SocketManager::isHeartbeat(line))
                out << line + u'\n';
        }
        return out;
    }

    // A relay text reaches the listener as the connection manager hands it on.
    void deliver(const QString &text)
    {
        SocketResultDelegate *listener = app->socketManager()->socketDelegate();
        QVERIFY(listener);
        listener->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), text}});
    }

    // The text of the toast showing over `host` (or its window's navigation view), "" when none.
    static QString toastOver(QWidget *host)
    {
        const ProgressHud *hud = ProgressHud::hudForView(host);
        return hud ? hud->labelText() : QString();
    }
};
