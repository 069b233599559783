#pragma once

#include "core/model/City.h"
#include "platform/Image.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Weather;
using WeatherPtr = std::shared_ptr<Weather>;

// The texts of the forecast record, each named after the forecast's key; the numbered ones are
// the six days, today first.
#define WEATHER_TEXT_FIELDS(X)                                                                               \
    X(city)                                                                                                  \
    X(city_en)                                                                                               \
    X(date_y) X(date) X(week) X(fchh) X(cityid) X(temp1) X(temp2) X(temp3) X(temp4) X(temp5) X(temp6)        \
        X(tempF1) X(tempF2) X(tempF3) X(tempF4) X(tempF5) X(tempF6) X(weather1) X(weather2) X(weather3)      \
            X(weather4) X(weather5) X(weather6) X(img_title1) X(img_title2) X(img_title3) X(img_title4)      \
                X(img_title5) X(img_title6) X(img_title7) X(img_title8) X(img_title9) X(img_title10)         \
                    X(img_title11) X(img_title12) X(wind1) X(wind2) X(wind3) X(wind4) X(wind5) X(wind6)      \
                        X(fx1) X(fx2) X(fl1) X(fl2) X(fl3) X(fl4) X(fl5) X(fl6) X(index) X(index_d)          \
                            X(index48) X(index48_d) X(index_uv) X(index48_uv) X(index_xc) X(index_tr)        \
                                X(index_co) X(st1) X(st2) X(st3) X(st4) X(st5) X(st6) X(index_cl)            \
                                    X(index_ls) X(index_ag)

// The weather codes: two a day (img1 and img2 today, img3 and img4 the next day ...), then one
// for the whole forecast.
#define WEATHER_CODE_FIELDS(X)                                                                               \
    X(img1)                                                                                                  \
    X(img2) X(img3) X(img4) X(img5) X(img6) X(img7) X(img8) X(img9) X(img10) X(img11) X(img12) X(img_single)

// The six-day forecast of the weather service for one city, and the app's city list.
class Weather
{
public:
    // Nothing for no object or an empty one; "" for a missing text, -1 for a missing code.
    static WeatherPtr weatherWithDictionary(const QJsonValue &value);

    // "weather_00" ... "weather_31" for a code from 0 to 31, "weather_02" for any other.
    static QString getWeatherImageName(int code);
    static Image getWeatherImage(int code);

    // The cities of the bundle's property list of that name: nothing when it is missing,
    // unreadable or empty.
    static std::optional<QList<CityPtr>> getCitys(const QString &resourceName);
    // The first listed city whose name occurs in the text, letter case aside.
    static CityPtr exisWeatherCityName(const std::optional<QString> &text);

#define WEATHER_TEXT_ACCESSORS(name)                                                                         \
    const QString &name() const                                                                              \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void set_##name(const QString &value)                                                                    \
    {                                                                                                        \
        m_##name = value;                                                                                    \
    }
    WEATHER_TEXT_FIELDS(WEATHER_TEXT_ACCESSORS)
#undef WEATHER_TEXT_ACCESSORS
#define WEATHER_CODE_ACCESSORS(name)                                                                         \
    int name() const                                                                                         \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void set_##name(int value)                                                                               \
    {                                                                                                        \
        m_##name = value;                                                                                    \
    }
    WEATHER_CODE_FIELDS(WEATHER_CODE_ACCESSORS)
#undef WEATHER_CODE_ACCESSORS

    // The title of img_single; the forecast has no key for it.
    const std::optional<QString> &img_title_single() const
    {
        return m_img_title_single;
    }
    void set_img_title_single(const std::optional<QString> &value)
    {
        m_img_title_single = value;
    }

private:
#define WEATHER_TEXT_MEMBER(name) QString m_##name;
    WEATHER_TEXT_FIELDS(WEATHER_TEXT_MEMBER)
#undef WEATHER_TEXT_MEMBER
#define WEATHER_CODE_MEMBER(name) int m_##name = -1;
    WEATHER_CODE_FIELDS(WEATHER_CODE_MEMBER)
#undef WEATHER_CODE_MEMBER
    std::optional<QString> m_img_title_single;
};
