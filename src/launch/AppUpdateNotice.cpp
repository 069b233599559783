/*
 * Supplies the update alert's message and its two button titles.
 */
#include "launch/AppUpdateNotice.h"

QString AppUpdateNotice::message(const QString &appStoreVersion, const QString &appLocalVersion)
{
    const QString newest = QStringLiteral("发现最新版本:%1").arg(appStoreVersion);
    const QString current = QStringLiteral("\n软件当前版本:%1").arg(appLocalVersion);
    // The second part opens with its own line break, so three in a row leave two blank lines
    // between the versions.
    return newest + QStringLiteral("\n\n") + current + QStringLiteral("\n");
}

QString AppUpdateNotice::closeTitle()
{
    return QStringLiteral("关闭");
}

QString AppUpdateNotice::updateTitle()
{
    return QStringLiteral("更新");
}
