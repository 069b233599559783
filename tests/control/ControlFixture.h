#pragma once

#include "PurifierStatus.h"
#include "SimServer.h"
#include "control/NewMainViewController.h"
#include "core/app/AppDelegate.h"
#include "core/ui/BaseViewController.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class NavigationController;
class Window;

// A screen that takes link events like the device list does, so that once the control screen has
// gone the relay's packets have a listener again.
class ListStandIn : public BaseViewController
{
    Q_OBJECT

public:
    ListStandIn() { setTitle(QStringLiteral("list")); }
};

// A plain screen on top of the control screen, like the menu: it takes no link events.
class MenuStandIn : public ViewController
{
    Q_OBJECT

public:
    MenuStandIn() { setTitle(QStringLiteral("menu")); }
};

// One purifier on the simulated cloud and relay, a launched app shell linked to that relay, and a
// phone window whose navigation stack starts with a list stand-in. open() pushes a control screen.
class ControlFixture
{
public:
    static const QString kMachineId;
    static const QString kPlace; // the purifier's place as the cloud stores it

    ControlFixture();
    ~ControlFixture();
    ControlFixture(const ControlFixture &) = delete;
    ControlFixture &operator=(const ControlFixture &) = delete;

    // Starts the sim and the app and waits for the relay link. Purifier answers are held back unless
    // asked for, so what a press changes is not at once corrected by the purifier.
    bool start(bool purifierAnswers = false);

    // A control screen for the purifier, pushed without animation and on screen.
    NewMainViewController *open(const QString &interfaceFile = QString());

    // The codes of family "A" the relay received for the purifier since the last clear, in order.
    QStringList sentCodes() const;
    void clearSent() { m_lines.clear(); }
    // Waits until everything sent so far has reached the relay: sends a heartbeat and waits for it.
    bool flush();

    // A status record of the purifier for this app; `fields` replaces characters at packet positions.
    QString record(const PurifierStatus &status, const QMap<int, QString> &fields = {}) const;
    // Hands a packet text to the screen as the connection manager does.
    void deliver(const QString &packet);

    QTemporaryDir dir;
    SimServer sim;
    QString appId;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav;
    QPointer<ListStandIn> list;
    QPointer<NewMainViewController> screen;

private:
    QStringList m_lines;
    int m_flushes = 0;
};
