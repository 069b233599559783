/*
 * Fetches a city's forecast by its numeric code and keeps the record found in the reply. It has
 * its own host setting, separate from that of WeatherRealTimeService.
 */
#include "core/cloud/WeatherService.h"

#include "platform/Settings.h"

std::shared_ptr<WeatherService> WeatherService::create(
    qint64 cityCode, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<WeatherService> s(new WeatherService);
    // Code 123 gives a path of /data/123.html, without the "sk" step of the current weather.
    const QString url = QStringLiteral("http://") + Settings::string(QStringLiteral("weather/forecastHost"))
        + QStringLiteral("/data/") + QString::number(cityCode) + QStringLiteral(".html");
    s->setUp(s.get(), url, typed<WeatherService>(std::move(onSuccess)), std::move(onError), true);
    return s;
}

std::optional<RequestParams> WeatherService::buildRequestParams()
{
    return std::nullopt;
}

void WeatherService::parseResponseResult(const QByteArray &, const QJsonObject &jsonObject)
{
    const QJsonValue info = jsonObject.value(QStringLiteral("weatherinfo"));
    // Any other kind, or a missing key, leaves m_weather unset.
    if (info.isObject())
        m_weather = Weather::weatherWithDictionary(info);
}
