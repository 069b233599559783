#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/BaiDuWeather.h"

// Today's weather of a city from the map service's weather API (no cloud envelope).
class BaiDuWeatherService : public HttpInterface, public HttpInterfaceDelegate
{
public:
    using OnSuccess = std::function<void(const std::shared_ptr<BaiDuWeatherService> &, const QString &)>;
    static std::shared_ptr<BaiDuWeatherService> create(
        const QString &cityName, OnSuccess onSuccess, ErrorBlock onError);

    // Unset when the reply had no day to read.
    const BaiDuWeatherPtr &baiduWeather() const { return m_baiduWeather; }

    std::optional<RequestParams> buildRequestParams() override;
    void parseResponseResult(const QByteArray &text, const QJsonObject &jsonObject) override;

private:
    BaiDuWeatherService() = default;
    BaiDuWeatherPtr m_baiduWeather;
};
