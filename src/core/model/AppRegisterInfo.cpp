/*
 * Turns the JSON of a registration reply into a record, copying each short key of the object into
 * its field. An object without the expected keys still gives a record; only a value that is no
 * object gives null. The list of bound machines is not read here and stays the empty list it
 * starts as.
 */
#include "core/model/AppRegisterInfo.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonObject>

AppRegisterInfoPtr AppRegisterInfo::appRegisterInfoWithDictionay(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject dict = value.toObject();
    auto info = std::make_shared<AppRegisterInfo>();
    info->setUuid(JsonFields::text(dict, QStringLiteral("uuid")));
    info->setPhoneId(JsonFields::text(dict, QStringLiteral("uc")));
    info->setIsOnline(JsonFields::flag(dict, QStringLiteral("o")));
    info->setFirstAppLoginTime(JsonFields::text(dict, QStringLiteral("ll")));
    info->setFirstAppLoginIP(JsonFields::text(dict, QStringLiteral("lli")));
    info->setAppPassword(JsonFields::text(dict, QStringLiteral("pw")));
    info->setAppName(JsonFields::text(dict, QStringLiteral("un")));
    info->setAppEmail(JsonFields::text(dict, QStringLiteral("e")));
    info->setAppOS(JsonFields::text(dict, QStringLiteral("t")));
    // Registered with the log before the line below is written; that line leaves the password out
    // as well.
    Log::addSecret(info->appPassword());
    Log::write(QStringLiteral("uuid => %1, phoneId => %2, isOnline => %3")
                   .arg(info->uuid(), info->phoneId())
                   .arg(info->isOnline() ? 1 : 0));
    return info;
}
