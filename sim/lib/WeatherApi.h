#pragma once

#include "HttpMessage.h"

#include <optional>

class SimCloud;

// The public services the app's weather and location layers read, played on the same server:
//   GET /telematics/v3/weather?location=NAME&output=json&ak=KEY   the map service's weather of a city
//   GET /data/sk/CODE.html                                      the current observation of a city code
//   GET /data/CODE.html                                         the six-day forecast of a city code
//   GET /reverse?lat=..&lon=..[&format=json]                    reverse geocoding of a position: one place
//       {"lat", "lon", "display_name", "address": {"city", "state", "country", "country_code"}}; a position
//       without a place (the cloud's geocoded locality set to "") gives {"error": "Unable to geocode"}.
// None of them has the cloud envelope.
class WeatherApi
{
public:
    explicit WeatherApi(SimCloud *cloud);

    std::optional<HttpReply> handle(const HttpRequest &request) const;

private:
    HttpReply mapWeather(const HttpRequest &request) const;
    HttpReply realTime(const QString &code) const;
    HttpReply forecast(const QString &code) const;
    HttpReply reverseGeocode(const HttpRequest &request) const;
    QString cityOfCode(const QString &code) const;

    SimCloud *m_cloud;
};
