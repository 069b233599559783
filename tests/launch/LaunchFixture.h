#pragma once

#include "cloud/LoopbackHttpServer.h"
#include "core/app/AppDelegate.h"
#include "platform/AppDataLocation.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

// One app on loopback: a fake cloud answering as the test says, a relay port that takes links and
// stays silent, a private data folder, and the app delegate with its window.
class LaunchFixture
{
public:
    LaunchFixture()
    {
        relay.listen(QHostAddress::LocalHost, 0);
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), cloud.port());
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.serverPort());
        AppDataLocation::setPath(data.path());
        UserDefaults::setFilePath(data.filePath(QStringLiteral("defaults.ini")));
        app = std::make_unique<AppDelegate>();
        app->setDevicesId(QStringLiteral("5A1B2C3D4E5F60718293A4B5C6D7E8F9"));
        app->setAppLocalVersion(QStringLiteral("1.0.0"));
        window = std::make_unique<Window>();
        app->setWindow(window.get());
    }

    ~LaunchFixture()
    {
        window.reset();
        app.reset();
        AppDataLocation::setPath(QString());
        UserDefaults::setFilePath(QString());
        Settings::clearOverrides();
    }

    // How often the cloud was asked for a path.
    int asked(const QByteArray &path) const
    {
        int count = 0;
        for (const LoopbackHttpServer::Request &request : cloud.requests())
            count += request.target.startsWith(path) ? 1 : 0;
        return count;
    }

    QTemporaryDir data;
    LoopbackHttpServer cloud;
    QTcpServer relay;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<Window> window;
};
