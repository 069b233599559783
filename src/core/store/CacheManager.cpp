/*
 * Provides one shared instance whose app id is looked up again at each call while it is empty.
 */
#include "core/store/CacheManager.h"

#include "platform/UserDefaults.h"

CacheManager *CacheManager::getInstance()
{
    static CacheManager instance;
    return &instance;
}

QString CacheManager::appId()
{
    if (m_appId.isEmpty())
        m_appId = UserDefaults::value(QStringLiteral("app_id")).toString();
    return m_appId;
}
