/*
 * Registers a phone id with the cloud and keeps the record the reply carries. The id travels in
 * the query that buildRequestParams makes, not in the address.
 */
#include "core/cloud/RegisterAppService.h"

#include "core/model/AppRegisterInfo.h"

std::shared_ptr<RegisterAppService> RegisterAppService::create(
    const QString &phoneUUID, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<RegisterAppService> s(new RegisterAppService);
    // Stored ahead of setUp, since buildRequestParams reads it.
    s->m_phoneUUID = phoneUUID;
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/user/reg.do?"),
        typed<RegisterAppService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> RegisterAppService::buildRequestParams()
{
    return RequestParams {{QStringLiteral("u"), m_phoneUUID}, {QStringLiteral("p"), QStringLiteral("")},
        {QStringLiteral("t"), QStringLiteral("ios")}};
}

void RegisterAppService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    // A missing key reads as an undefined value, so absence and a wrong kind both leave the record
    // as it was.
    if (const auto d = data(jsonObject))
        if (const QJsonValue user = d->value(QStringLiteral("user")); user.isObject())
            m_appRegisterInfo = AppRegisterInfo::appRegisterInfoWithDictionay(user);
}
