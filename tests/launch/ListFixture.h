#pragma once

#include "SimServer.h"
#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "core/store/CHKeychain.h"
#include "launch/AppIdKeychainItem.h"
#include "launch/MachineListViewController.h"
#include "launch/MachineStatusUpdate.h"
#include "launch/MainLoadingViewController.h"
#include "platform/AppDataLocation.h"
#include "platform/NavigationController.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The whole app against the simulated cloud, relay and purifiers: launched as the entry point does
// it, registered as a new phone, with the purifiers it is told to seed bound to it.
class ListFixture
{
public:
    ListFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        TimeSource::setScale(0.05);
        sim.start();
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), sim.httpPort());
        Settings::setOverride(QStringLiteral("cloud/relayPort"), sim.relayPort());
        Settings::setOverride(QStringLiteral("weather/host"), sim.httpHost());
        Settings::setOverride(QStringLiteral("weather/forecastHost"), sim.httpHost());
        Settings::setOverride(QStringLiteral("map/host"), sim.httpHost());
        Settings::setOverride(QStringLiteral("geocoder/host"), sim.httpHost());
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
        Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:22"));
        Settings::setOverride(
            QStringLiteral("location/nmeaFile"), data.filePath(QStringLiteral("none.nmea")));
        Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
        AppDataLocation::setPath(data.path());
        UserDefaults::setFilePath(data.filePath(QStringLiteral("defaults.ini")));
        // A keychain item left by another suite would spare the registration.
        CHKeychain::remove(AppIdKeychainItem::itemKey());
        MachineStatusUpdate::forgetReportedStates();
        QObject::connect(
            &sim, &SimServer::relayReceived, &sim, [this](const QString &line) { received.append(line); });
    }

    ~ListFixture()
    {
        window.reset();
        app.reset();
        CHKeychain::remove(AppIdKeychainItem::itemKey());
        Reachability::setStatusOverride(std::nullopt);
        AppDataLocation::setPath(QString());
        UserDefaults::setFilePath(QString());
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
    }

    // Purifiers the cloud binds to whatever app registers.
    void seed(const QStringList &ids, const QStringList &offline = {})
    {
        for (const QString &id : ids) {
            sim.addPurifier(id, QStringLiteral("广州"));
            sim.bindToEveryApp(id);
            if (offline.contains(id))
                sim.setOnline(id, false);
        }
    }

    // Launches the app and waits for the device list the launch screen presents, its relay link up.
    MachineListViewController *launch()
    {
        app = std::make_unique<AppDelegate>();
        window = std::make_unique<Window>();
        app->setWindow(window.get());
        app->didFinishLaunching();
        auto *launchScreen = qobject_cast<MainLoadingViewController *>(window->rootViewController());
        if (!launchScreen)
            return nullptr;
        if (!QTest::qWaitFor([&] { return launchScreen->presentedViewController() != nullptr; }, 10000))
            return nullptr;
        navigation = qobject_cast<NavigationController *>(launchScreen->presentedViewController());
        if (!navigation || navigation->viewControllers().isEmpty())
            return nullptr;
        list = qobject_cast<MachineListViewController *>(navigation->viewControllers().first());
        if (!list || !QTest::qWaitFor([this] { return app->isConnected() && list->isAppeared(); }, 10000))
            return nullptr;
        return list;
    }

    // The state of the row of a purifier ("-" for none, "?" when it has no row).
    QString stateOf(const QString &id) const
    {
        for (const MachinePtr &m : *list->machines()) {
            if (m->machineUUID() == id)
                return m->machineState().value_or(QStringLiteral("-"));
        }
        return QStringLiteral("?");
    }

    // How many packets with that family and code for that purifier the relay got from the app.
    int sent(const QString &typeAndCode, const QString &id) const
    {
        int count = 0;
        for (const QString &line : received)
            count += line.mid(12, 4) == typeAndCode && line.mid(16, 16) == id ? 1 : 0;
        return count;
    }

    QTemporaryDir data;
    SimServer sim;
    QStringList received;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<Window> window;
    NavigationController *navigation = nullptr;
    MachineListViewController *list = nullptr;
};
