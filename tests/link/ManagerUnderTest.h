#pragma once

#include "ResultRecorder.h"
#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "platform/Settings.h"

#include <memory>

// The connection manager as the link suites drive it: an app delegate that knows the app id, the
// manager, and a recorder as its listener, the relay on 127.0.0.1. Settings made before start() hold
// for the manager; stop() forgets them all.
class ManagerUnderTest
{
protected:
    void start(const QString &appId)
    {
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        app = std::make_unique<AppDelegate>();
        app->setAppId(appId);
        manager = std::make_unique<SocketManager>(app.get());
        recorder = ResultRecorder();
        manager->setSocketDelegate(&recorder);
    }
    void stop()
    {
        manager.reset();
        app.reset();
        Settings::clearOverrides();
    }

    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<SocketManager> manager;
    ResultRecorder recorder;
};
