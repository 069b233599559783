/*
 * Asks the cloud for its current version record and keeps it for the callback to read. The query
 * is built by buildRequestParams, apart from the address given to setUp.
 */
#include "core/cloud/ServerVersionInfoService.h"

#include "core/model/SystemVersionInfo.h"

std::shared_ptr<ServerVersionInfoService> ServerVersionInfoService::create(
    OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<ServerVersionInfoService> s(new ServerVersionInfoService);
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/version/now.do?"),
        typed<ServerVersionInfoService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> ServerVersionInfoService::buildRequestParams()
{
    return RequestParams {{QStringLiteral("type"), QStringLiteral("ios")}};
}

void ServerVersionInfoService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    // Here "now" must be a single object; RequesVersionUpService reads the same key as an array,
    // so the two are not interchangeable.
    if (const auto d = data(jsonObject))
        if (const QJsonValue now = d->value(QStringLiteral("now")); now.isObject())
            m_versionInfo = SystemVersionInfo::systemVersionInfoWithDictionay(now);
}
