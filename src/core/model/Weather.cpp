/*
 * Builds a forecast record by running the header's field lists through reading macros, and maps
 * weather codes to bundled images.
 */
#include "core/model/Weather.h"

#include "core/model/JsonFields.h"
#include "platform/Bundle.h"

#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// A code as the forecast gives it: a number, or text that starts with one; -1 when it is missing
// or something else altogether.
int codeOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The fraction is dropped, so 3.9 gives 3. The range is checked before the cast, since
        // casting a double that does not fit an int is undefined.
        const double d = std::trunc(value.toDouble());
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return -1;
        return static_cast<int>(d);
    }
    if (value.isString()) {
        const QString s = value.toString().trimmed();
        qsizetype end = 0;
        if (end < s.size() && (s.at(end) == QLatin1Char('-') || s.at(end) == QLatin1Char('+')))
            ++end;
        // The limit of 10 counts a sign too. "12abc" gives 12; text without a leading number, or
        // ten digits beyond the int range, fails toInt and gives 0.
        while (end < s.size() && s.at(end).isDigit() && s.at(end).unicode() < 128 && end < 10)
            ++end;
        bool ok = false;
        const int n = s.left(end).toInt(&ok);
        return ok ? n : 0;
    }
    return -1;
}

} // namespace

WeatherPtr Weather::weatherWithDictionary(const QJsonValue &value)
{
    const QJsonObject dict = value.toObject();
    // toObject() gives an empty object for any other kind of value, so this one test covers both
    // cases.
    if (dict.isEmpty())
        return nullptr;
    auto weather = std::make_shared<Weather>();
// The name serves as both JSON key and setter suffix, so a name added to the header's list is read
// here without further code.
#define WEATHER_READ_TEXT(name) weather->set_##name(JsonFields::text(dict, QStringLiteral(#name)));
    WEATHER_TEXT_FIELDS(WEATHER_READ_TEXT)
#undef WEATHER_READ_TEXT
#define WEATHER_READ_CODE(name) weather->set_##name(codeOf(dict.value(QStringLiteral(#name))));
    WEATHER_CODE_FIELDS(WEATHER_READ_CODE)
#undef WEATHER_READ_CODE
    return weather;
}

QString Weather::getWeatherImageName(int code)
{
    if (code < 0 || code > 31)
        code = 2;
    // Padded to two digits: 7 gives "weather_07".
    return QStringLiteral("weather_%1").arg(code, 2, 10, QLatin1Char('0'));
}

Image Weather::getWeatherImage(int code)
{
    return Bundle::imageNamed(getWeatherImageName(code));
}
