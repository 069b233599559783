#include "core/cloud/AppConfigurationService.h"

#include "core/app/AppDelegate.h"
#include "core/model/JsonFields.h"

std::shared_ptr<AppConfigurationService> AppConfigurationService::create(
    OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<AppConfigurationService> s(new AppConfigurationService);
    s->setUp(s.get(), cloudBaseUrl() + QStringLiteral("/zever/version/getIni.do?"),
        typed<AppConfigurationService>(std::move(onSuccess)), std::move(onError));
    return s;
}

std::optional<RequestParams> AppConfigurationService::buildRequestParams()
{
    // The app id as it is when the request goes out, not when the service was made.
    const AppDelegate *app = AppDelegate::GetAppDelegate();
    return RequestParams {
        {QStringLiteral("uuid"), app ? std::optional<QString>(app->appId()) : std::nullopt}};
}

void AppConfigurationService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    const auto d = data(jsonObject);
    if (!d)
        return;
    const QJsonValue ini = d->value(QStringLiteral("ini"));
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (!ini.isObject() || !app)
        return;
    const QJsonObject config = ini.toObject();
    if (config.contains(QStringLiteral("version_invisible"))) {
        // The cloud writes the flag as text; a JSON true says the same and hides the notice too.
        const QJsonValue invisible = config.value(QStringLiteral("version_invisible"));
        const bool hidden
            = invisible.isBool() ? invisible.toBool() : invisible.toString() == QStringLiteral("true");
        app->setIsShowVersion(!hidden);
    }
    app->setAqiComeFrom(config.contains(QStringLiteral("aqi_source"))
            ? JsonFields::text(config, QStringLiteral("aqi_source"))
            : QString());
}
