#pragma once

#include "core/model/Weather.h"

// What a weather tile tells its owner when it is tapped. The operation is optional: an owner that
// does not override it hears nothing.
class WeatherDelegate
{
public:
    virtual ~WeatherDelegate() = default;

    virtual void onWeatherItemClick(const WeatherPtr &weather) { Q_UNUSED(weather); }
};
