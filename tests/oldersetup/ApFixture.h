#pragma once

#include "FreeLoopback.h"
#include "SimAccessPoint.h"
#include "SimServer.h"
#include "core/app/AppDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/AppDataLocation.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QUdpSocket>
#include <memory>

// The app launched against the simulated cloud and relay, a purifier's access point on its own
// loopback address, and a phone window whose stack starts at a screen standing in for the list.
// The app's set-up UDP port is a free loopback port of the test's.
struct ApFixture
{
    static inline const QString kMachineId = QStringLiteral("ZVAP00000001K3Y9");

    class ListStandIn : public BaseViewController
    {
    public:
        ListStandIn() { setTitle(QStringLiteral("list")); }
    };

    QTemporaryDir dir;
    const QString apHost = FreeLoopback::address();
    SimServer sim;
    QString appId;
    QPointer<SimAccessPoint> ap;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav;
    QMutex logLock;
    QStringList logLines;
    quint16 udpPort = 0;

    ApFixture()
    {
        // Provisioning workers log from their own threads.
        Log::setSink([this](const QString &line) {
            QMutexLocker locked(&logLock);
            logLines << line;
        });
        QStandardPaths::setTestModeEnabled(true);
        UserDefaults::setFilePath(dir.filePath(QStringLiteral("defaults.ini")));
        AppDataLocation::setPath(dir.path());
        Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
        TimeSource::setScale(0.05);
    }
    ~ApFixture()
    {
        window.reset();
        app.reset();
        // The screens have cancelled their provisioning runs; let the workers end before the sink goes.
        QThreadPool::globalInstance()->waitForDone(5000);
        Settings::clearOverrides();
        Reachability::setStatusOverride(std::nullopt);
        UserDefaults::setFilePath(QString());
        AppDataLocation::setPath(QString());
        TimeSource::setScale(1.0);
        Log::setSink({});
    }

    bool start()
    {
        if (!sim.start())
            return false;
        udpPort = FreeLoopback::udpPort();
        ap = sim.addAccessPoint(kMachineId, QHostAddress(apHost), 0, udpPort);
        if (!ap)
            return false;
        ap->setAnnouncements(3, 200);
        appId = sim.registerPhone(QStringLiteral("ap-phone"));
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), sim.httpPort());
        Settings::setOverride(QStringLiteral("cloud/relayPort"), sim.relayPort());
        Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
        Settings::setOverride(QStringLiteral("accessPoint/host"), apHost);
        Settings::setOverride(QStringLiteral("accessPoint/port"), ap->port());
        Settings::setOverride(QStringLiteral("udp/port"), udpPort);
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        app->setAppId(appId);
        window = std::make_unique<Window>();
        nav = new NavigationController(new ListStandIn);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void push(ViewController *screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }

    // The phone's one-touch provisioning aimed at a loopback address, its replies on a free port.
    static void aimProvisioning(const QString &target)
    {
        Settings::setOverride(QStringLiteral("provisioning/target"), target);
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), FreeLoopback::udpPort());
    }

    // The texts of the toasts ("toast:...") and progress overlays ("progress:...") up over the screen.
    static QStringList overlays(ViewController *screen)
    {
        QStringList out;
        for (QObject *child : screen->view()->children()) {
            auto *hud = qobject_cast<ProgressHud *>(child);
            if (hud && hud->isShowing())
                out << QLatin1String(hud->mode() == ProgressHud::Mode::Text ? "toast:" : "progress:")
                        + hud->labelText();
        }
        return out;
    }

    static void tap(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QStringList lines()
    {
        QMutexLocker locked(&logLock);
        return logLines;
    }

    bool logged(const QString &part)
    {
        QMutexLocker locked(&logLock);
        for (const QString &line : logLines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};
