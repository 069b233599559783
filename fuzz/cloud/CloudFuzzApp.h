#pragma once

#include "core/app/AppDelegate.h"
#include "platform/Log.h"

#include <QCoreApplication>

// What the services need around them, made once per fuzzing process: an application, the app
// delegate they read the app id from, and a log that writes nowhere.
inline void setUpCloudFuzzing()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static AppDelegate delegate;
    static const bool quiet = (Log::setSink([](const QString &) {}), true);
    (void)quiet;
}
