#pragma once

#include <QString>
#include <memory>

// The phone's position in degrees, with the city it lies in once geocoding has named it.
class GPSLocation
{
public:
    double longitude() const { return m_longitude; }
    void setLongitude(double degrees) { m_longitude = degrees; }

    double latitude() const { return m_latitude; }
    void setLatitude(double degrees) { m_latitude = degrees; }

    // Nothing fills it; kept for the screens that would show it.
    QString address() const { return m_address; }
    void setAddress(const QString &address) { m_address = address; }

    QString cityName() const { return m_cityName; }
    void setCityName(const QString &name) { m_cityName = name; }

private:
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    QString m_address;
    QString m_cityName;
};

using GPSLocationPtr = std::shared_ptr<GPSLocation>;
