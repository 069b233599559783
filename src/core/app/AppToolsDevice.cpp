/*
 * Answers questions about the phone by passing them to the platform wrappers, and compares the two
 * versions the app delegate holds; nothing is kept here between calls.
 */
#include "core/app/AppTools.h"

#include "core/app/AppDelegate.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/WifiInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<QString> AppTools::getWifiName()
{
    std::optional<QString> ssid;
    for (const QString &interface : WifiInfo::supportedInterfaces()) {
        QVariantMap info = WifiInfo::currentNetworkInfo(interface);
        info.remove(QStringLiteral("SSIDDATA"));
        Log::write(QStringLiteral("network info -> ")
            + Log::excerpt(QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(info)).toJson(QJsonDocument::Compact))));
        // Tested after SSIDDATA is taken out, so an interface with nothing else leaves an earlier
        // name standing; information without an SSID gives an empty name, not an absent one.
        if (!info.isEmpty())
            ssid = info.value(QStringLiteral("SSID")).toString();
    }
    return ssid;
}

bool AppTools::checkAppVersion()
{
    const AppDelegate *app = AppDelegate::GetAppDelegate();
    // The versions are compared for inequality, not order: 1.2 against 1.3 gives true either way
    // round.
    return app && app->isShowVersion() && !app->appStoreVersion().isEmpty()
        && app->appStoreVersion() != app->appLocalVersion();
}

QString AppTools::deviceString()
{
    return MainScreen::model();
}

bool AppTools::isConnectionAvailable()
{
    const Reachability probe(Settings::string(QStringLiteral("reachability/host")));
    return probe.currentReachabilityStatus() != Reachability::NotReachable;
}
