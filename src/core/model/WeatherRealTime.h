#pragma once

#include <QJsonValue>
#include <QString>
#include <memory>

class WeatherRealTime;
using WeatherRealTimePtr = std::shared_ptr<WeatherRealTime>;

// The current observation of the weather service for one city.
class WeatherRealTime
{
public:
    // Nothing for no object or an empty one; "" for each missing text.
    static WeatherRealTimePtr objectWithDictionary(const QJsonValue &value);

    const QString &city() const { return m_city; }
    void setCity(const QString &city) { m_city = city; }
    const QString &cityid() const { return m_cityid; }
    void setCityid(const QString &cityid) { m_cityid = cityid; }
    // Shown as "<temp>℃".
    const QString &temp() const { return m_temp; }
    void setTemp(const QString &temp) { m_temp = temp; }
    // The humidity text.
    const QString &SD() const { return m_SD; }
    void setSD(const QString &sd) { m_SD = sd; }

private:
    QString m_city;
    QString m_cityid;
    QString m_temp;
    QString m_SD;
};
