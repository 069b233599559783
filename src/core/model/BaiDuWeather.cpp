/*
 * Builds one day's weather record from a JSON object and logs its main texts. The pm25 value is
 * not read here, so it stays unset until a caller sets it.
 */
#include "core/model/BaiDuWeather.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonObject>

BaiDuWeatherPtr BaiDuWeather::weatherWithDictionary(const QJsonValue &value)
{
    const QJsonObject dict = value.toObject();
    // toObject() gives an empty object for a value of another kind, so this one test covers both
    // an array and {}.
    if (dict.isEmpty())
        return nullptr;
    auto weather = std::make_shared<BaiDuWeather>();
    weather->setDate(JsonFields::text(dict, QStringLiteral("date")));
    weather->setDayPictureUrl(JsonFields::text(dict, QStringLiteral("dayPictureUrl")));
    weather->setNightPictureUrl(JsonFields::text(dict, QStringLiteral("nightPictureUrl")));
    weather->setWeather(JsonFields::text(dict, QStringLiteral("weather")));
    weather->setWind(JsonFields::text(dict, QStringLiteral("wind")));
    weather->setTemperature(JsonFields::text(dict, QStringLiteral("temperature")));
    Log::write(QStringLiteral("date => %1,weather => %2,wind => %3,temperature => %4")
                   .arg(weather->date(), weather->weather(), weather->wind(), weather->temperature()));
    return weather;
}
