#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/WeatherRealTime.h"

// The current temperature and humidity of a city from the weather service (no cloud envelope).
class WeatherRealTimeService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<WeatherRealTimeService> &, const QString &)>;
    static std::shared_ptr<WeatherRealTimeService> create(
        qint64 cityCode, OnSuccess onSuccess, ErrorBlock onError);

    // Unset when the reply had no "weatherinfo" to read.
    const WeatherRealTimePtr &weatherRealTime() const { return m_weatherRealTime; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    WeatherRealTimeService() = default;
    WeatherRealTimePtr m_weatherRealTime;
};
