/*
 * Fetches a city's current weather by its numeric code and keeps the record found in the reply.
 * The code is part of the path, so no query is added.
 */
#include "core/cloud/WeatherRealTimeService.h"

#include "platform/Settings.h"

std::shared_ptr<WeatherRealTimeService> WeatherRealTimeService::create(
    qint64 cityCode, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<WeatherRealTimeService> s(new WeatherRealTimeService);
    // The host is read from the settings at each create(): code 123 gives a path of
    // /data/sk/123.html.
    const QString url = QStringLiteral("http://") + Settings::string(QStringLiteral("weather/host"))
        + QStringLiteral("/data/sk/") + QString::number(cityCode) + QStringLiteral(".html");
    s->setUp(s.get(), url, typed<WeatherRealTimeService>(std::move(onSuccess)), std::move(onError), true);
    return s;
}

std::optional<RequestParams> WeatherRealTimeService::buildRequestParams()
{
    return std::nullopt;
}

void WeatherRealTimeService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    // Read from the top level, not through data(), as this reply has no "d" around it.
    const QJsonValue info = jsonObject.value(QStringLiteral("weatherinfo"));
    if (info.isObject())
        m_weatherRealTime = WeatherRealTime::objectWithDictionary(info);
}
