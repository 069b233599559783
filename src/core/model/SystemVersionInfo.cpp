/*
 * Reads the app version record from the short keys "t", "v" and "m". The result is never null, so
 * callers tell a failed read by its unset texts.
 */
#include "core/model/SystemVersionInfo.h"

#include "core/model/JsonFields.h"

#include <QJsonObject>

SystemVersionInfoPtr SystemVersionInfo::systemVersionInfoWithDictionay(const QJsonValue &value)
{
    auto info = std::make_shared<SystemVersionInfo>();
    if (!value.isObject())
        return info;
    const QJsonObject dict = value.toObject();
    info->setOs(JsonFields::text(dict, QStringLiteral("t")));
    info->setVersionCode(JsonFields::text(dict, QStringLiteral("v")));
    info->setMDescription(JsonFields::text(dict, QStringLiteral("m")));
    return info;
}
