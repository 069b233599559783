#include "core/cloud/BaiDuWeatherService.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <QJsonArray>

std::shared_ptr<BaiDuWeatherService> BaiDuWeatherService::create(
    const QString &cityName, OnSuccess onSuccess, ErrorBlock onError)
{
    std::shared_ptr<BaiDuWeatherService> s(new BaiDuWeatherService);
    // The access key is the app's own; it goes out unchanged but never into the log.
    const QString key = Settings::string(QStringLiteral("map/key"));
    Log::addSecret(key);
    const QString url
        = appendGetParams(QStringLiteral("http://") + Settings::string(QStringLiteral("map/host"))
                  + QStringLiteral("/telematics/v3/weather?"),
              {{QStringLiteral("location"), cityName}})
        + QStringLiteral("&output=json&ak=") + key;
    s->setUp(s.get(), url, typed<BaiDuWeatherService>(std::move(onSuccess)), std::move(onError), true);
    return s;
}

// The query is part of the address already.
std::optional<RequestParams> BaiDuWeatherService::buildRequestParams()
{
    return std::nullopt;
}

void BaiDuWeatherService::parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject)
{
    Log::write(Log::excerpt(QString::fromUtf8(text)));
    const QJsonArray results = jsonObject.value(QStringLiteral("results")).toArray();
    if (results.isEmpty() || !results.first().isObject())
        return;
    const QJsonObject first = results.first().toObject();
    const QJsonArray days = first.value(QStringLiteral("weather_data")).toArray();
    if (!days.isEmpty())
        m_baiduWeather = BaiDuWeather::weatherWithDictionary(days.first());
    // Without a day there is no record to carry the reading.
    if (m_baiduWeather && first.contains(QStringLiteral("pm25")))
        m_baiduWeather->setPm25(JsonFields::text(first, QStringLiteral("pm25")));
}
