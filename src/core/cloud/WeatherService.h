#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/Weather.h"

// The six-day forecast of a city from the weather service (no cloud envelope).
class WeatherService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<WeatherService> &, const QString &)>;
    static std::shared_ptr<WeatherService> create(qint64 cityCode, OnSuccess onSuccess, ErrorBlock onError);

    // Unset when the reply had no "weatherinfo" to read.
    const WeatherPtr &weather() const { return m_weather; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    WeatherService() = default;
    WeatherPtr m_weather;
};
