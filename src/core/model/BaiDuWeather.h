#pragma once

#include <QJsonValue>
#include <QString>
#include <memory>
#include <optional>

class BaiDuWeather;
using BaiDuWeatherPtr = std::shared_ptr<BaiDuWeather>;

// One day of the map service's weather for the phone's city.
class BaiDuWeather
{
public:
    // Nothing for no object or an empty one; "" for each missing text.
    static BaiDuWeatherPtr weatherWithDictionary(const QJsonValue &value);

    // Unset when the reply gives none.
    const std::optional<QString> &pm25() const { return m_pm25; }
    void setPm25(const std::optional<QString> &pm25) { m_pm25 = pm25; }
    const QString &date() const { return m_date; }
    void setDate(const QString &date) { m_date = date; }
    const QString &weather() const { return m_weather; }
    void setWeather(const QString &weather) { m_weather = weather; }
    // The day's range, "high ~ low".
    const QString &temperature() const { return m_temperature; }
    void setTemperature(const QString &temperature) { m_temperature = temperature; }
    const QString &wind() const { return m_wind; }
    void setWind(const QString &wind) { m_wind = wind; }
    const QString &dayPictureUrl() const { return m_dayPictureUrl; }
    void setDayPictureUrl(const QString &url) { m_dayPictureUrl = url; }
    const QString &nightPictureUrl() const { return m_nightPictureUrl; }
    void setNightPictureUrl(const QString &url) { m_nightPictureUrl = url; }

private:
    std::optional<QString> m_pm25;
    QString m_date;
    QString m_weather;
    QString m_temperature;
    QString m_wind;
    QString m_dayPictureUrl;
    QString m_nightPictureUrl;
};
