#pragma once

#include <QString>

// The device list's app-update alert: offered once, by the list the launch screen presents.
class AppUpdateNotice
{
public:
    static constexpr int alertTag = 3;
    static constexpr int closeButtonIndex = 0;
    static constexpr int updateButtonIndex = 1;

    static QString message(const QString &appStoreVersion, const QString &appLocalVersion);
    static QString closeTitle();
    static QString updateTitle();
};
