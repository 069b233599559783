#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// A city of the phone's place or of the weather city list. A code of 0 means the app has no code
// for the city (the located city always has 0).
class City
{
public:
    qint32 cityCode() const { return m_cityCode; }
    void setCityCode(qint32 code) { m_cityCode = code; }

    QString cityName() const { return m_cityName; }
    void setCityName(const QString &name) { m_cityName = name; }

private:
    qint32 m_cityCode = 0;
    QString m_cityName;
};

using CityPtr = std::shared_ptr<City>;
