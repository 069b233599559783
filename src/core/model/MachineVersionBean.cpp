/*
 * Reads a purifier's firmware record from one JSON object and hands the same shared record to the
 * app delegate and the caller. A value that is no object returns early, leaving the delegate's
 * previous record in place.
 */
#include "core/model/MachineVersionBean.h"

#include "core/app/AppDelegate.h"
#include "core/model/JsonFields.h"

#include <QJsonObject>

MachineVersionBeanPtr MachineVersionBean::machineVersionInfoWithDictionay(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject dict = value.toObject();
    auto bean = std::make_shared<MachineVersionBean>();
    bean->setWifiVer(JsonFields::text(dict, QStringLiteral("wifiVer")));
    bean->setUpType(JsonFields::text(dict, QStringLiteral("upType")));
    bean->setIcVer(JsonFields::text(dict, QStringLiteral("icVer")));
    bean->setUpState(JsonFields::text(dict, QStringLiteral("upState")));
    bean->setLastWifiVer(JsonFields::text(dict, QStringLiteral("lastWifiVer")));
    bean->setLastIcVer(JsonFields::text(dict, QStringLiteral("lastIcVer")));
    // Without a delegate the record is still built and returned, just not published.
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setMachineVersion(bean);
    return bean;
}
