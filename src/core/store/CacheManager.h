#pragma once

#include <QString>

// The app id, cached in memory and refreshed from the user defaults when it is empty.
class CacheManager
{
public:
    static CacheManager *getInstance();

    QString appId();
    void setAppId(const QString &appId) { m_appId = appId; }

private:
    CacheManager() = default;
    QString m_appId;
};
