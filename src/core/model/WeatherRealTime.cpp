/*
 * Reads a current-weather record of four texts from one JSON object, giving null for an empty
 * object or any other kind of value and "" for a missing key.
 */
#include "core/model/WeatherRealTime.h"

#include "core/model/JsonFields.h"

#include <QJsonObject>

WeatherRealTimePtr WeatherRealTime::objectWithDictionary(const QJsonValue &value)
{
    const QJsonObject dict = value.toObject();
    if (dict.isEmpty())
        return nullptr;
    auto record = std::make_shared<WeatherRealTime>();
    record->setCity(JsonFields::text(dict, QStringLiteral("city")));
    record->setCityid(JsonFields::text(dict, QStringLiteral("cityid")));
    record->setTemp(JsonFields::text(dict, QStringLiteral("temp")));
    record->setSD(JsonFields::text(dict, QStringLiteral("SD")));
    return record;
}
