/*
 * Asks the cloud's base address for version records and passes their texts to the app delegate.
 * The service keeps no result of its own, so a success callback finds the version in the delegate.
 */
#include "core/cloud/RequesVersionUpService.h"

#include "core/app/AppDelegate.h"
#include "core/model/JsonFields.h"

#include <QJsonArray>

std::shared_ptr<RequesVersionUpService> RequesVersionUpService::create(
    const QString &value, const QString &platform, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<RequesVersionUpService> s(new RequesVersionUpService);
    s->m_value = value;
    s->m_platform = platform;
    s->setUp(
        s.get(), cloudBaseUrl(), typed<RequesVersionUpService>(std::move(onSuccess)), std::move(onError));
    return s;
}

// The version query ("type" = "ios") is prepared but never sent: the address alone is asked.
std::optional<RequestParams> RequesVersionUpService::buildRequestParams()
{
    const RequestParams prepared {{QStringLiteral("type"), QStringLiteral("ios")}};
    Q_UNUSED(prepared);
    return std::nullopt;
}

void RequesVersionUpService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    const auto d = data(jsonObject);
    AppDelegate *app = AppDelegate::GetAppDelegate();
    // Without a delegate there is nowhere to put the version, so the reply is dropped.
    if (!d || !app)
        return;
    const QJsonValue now = d->value(QStringLiteral("now"));
    if (!now.isArray())
        return;
    // Each object in the list calls the setter in order: with "v" of "1.0" then "1.1", the last
    // call passes "1.1". Elements of other kinds are passed over.
    for (const QJsonValue &element : now.toArray())
        if (element.isObject())
            app->setAppStoreVersion(JsonFields::text(element.toObject(), QStringLiteral("v")));
}
