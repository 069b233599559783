#pragma once

#include "NmeaLog.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A launched app shell on loopback: user defaults in a private folder, the Wi-Fi pinned, the
// network reachable, and positions played from an NMEA log near Guangzhou.
struct ShellFixture
{
    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> app;

    ShellFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        UserDefaults::setFilePath(dir.filePath(QStringLiteral("defaults.ini")));
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
        Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:22"));
        Settings::setOverride(QStringLiteral("geocoder/host"), QStringLiteral("127.0.0.1:1"));
        const QString track = dir.filePath(QStringLiteral("track.nmea"));
        QFile file(track);
        if (file.open(QIODevice::WriteOnly))
            file.write(nmeaLog(23.1291, 113.2644, 30));
        file.close();
        Settings::setOverride(QStringLiteral("location/nmeaFile"), track);
        Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
    }
    ~ShellFixture()
    {
        app.reset();
        Settings::clearOverrides();
        Reachability::setStatusOverride(std::nullopt);
        UserDefaults::setFilePath(QString());
        TimeSource::setScale(1.0);
    }
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    AppDelegate *launch(const QString &storedAppId = QString())
    {
        if (!storedAppId.isEmpty())
            AppTools::save(storedAppId, QStringLiteral("app_id"));
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        // The monitor's first notice, so that it cannot restart a link a test opens afterwards.
        const bool noticed = QTest::qWaitFor([this] { return app->networkIsConnected(); }, 1000);
        Q_UNUSED(noticed);
        return app.get();
    }
};
