/*
 * Turns a position into a city and shares the result. Each position goes through
 * didUpdateLocation() to the geocoder, whose answer reaches geocoded(); that stores and saves the
 * city, announces it and stops further updates. didRetryMyLocation() starts the updates again, and
 * initCity() restores the saved city without locating.
 */
#include "core/app/AppDelegate.h"

#include "core/app/AppTools.h"
#include "platform/Geocoder.h"
#include "platform/LocationManager.h"
#include "platform/Log.h"

void AppDelegate::didUpdateLocation(double latitude, double longitude)
{
    if (!m_geocoder)
        return;
    // The position is captured by value because the answer may come after this method has
    // returned.
    m_geocoder->reverseGeocodeLocation(latitude, longitude,
        [this, latitude, longitude](const QList<Placemark> &placemarks, const QString &) {
            geocoded(latitude, longitude, placemarks);
        });
}

void AppDelegate::geocoded(double latitude, double longitude, const QList<Placemark> &placemarks)
{
    if (placemarks.isEmpty()) {
        // Updates go on, so the next position tries again.
        Q_EMIT notificationPosted(QString::fromLatin1(ACTION_MY_LOCATION_FAIL), {});
        return;
    }
    const Placemark &place = placemarks.first();
    Log::write(place.administrativeArea);
    auto location = std::make_shared<GPSLocation>();
    location->setLongitude(longitude);
    location->setLatitude(latitude);
    auto city = std::make_shared<City>();
    city->setCityName(place.locality);
    location->setCityName(city->cityName());
    // Both members are set before the success notice goes out, so a listener that calls location()
    // or city() gets the new place.
    m_location = location;
    m_city = city;
    AppTools::save(QString::number(city->cityCode()), QStringLiteral("cityCode"));
    AppTools::save(city->cityName(), QStringLiteral("cityName"));
    Log::write(
        QStringLiteral("定位城市 ==> %1 || %2").arg(city->cityCode()).arg(Log::excerpt(city->cityName())));
    Q_EMIT notificationPosted(QString::fromLatin1(ACTION_MY_LOCATION_SUCCESS),
        {{QString::fromLatin1(KEY_LOCATION), QVariant::fromValue(location)}});
    // Reached only on success: one named place is enough until a retry.
    if (m_currentLoaction)
        m_currentLoaction->stopUpdatingLocation();
}

void AppDelegate::didRetryMyLocation()
{
    Log::write(QStringLiteral("通知重新定位..."));
    if (m_currentLoaction)
        m_currentLoaction->startUpdatingLocation();
}

void AppDelegate::initCity()
{
    const QString name = AppTools::get(QStringLiteral("cityName")).toString();
    if (name.isEmpty())
        return;
    auto city = std::make_shared<City>();
    city->setCityName(name);
    // A missing or non-numeric saved code becomes 0, and the city is still restored by its name.
    city->setCityCode(AppTools::get(QStringLiteral("cityCode")).toString().toInt());
    m_city = city;
    Log::write(
        QStringLiteral("内存城市 ==> %1 || %2").arg(city->cityCode()).arg(Log::excerpt(city->cityName())));
}
