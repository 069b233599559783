/*
 * Answers weather, forecast and reverse-geocoding requests with made-up JSON. handle() picks the
 * builder by path, and each builder mixes fixed values with today's date and what SimCloud holds:
 * the geocoded place and the air quality per city. Nothing is stored here, so a change in SimCloud
 * shows in the next reply.
 */
#include "WeatherApi.h"

#include "SimCloud.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Names are UTF-8 and leave out the ending "市", the same form cityOfCode() gives a located city.
struct CityCode
{
    const char *code;
    const char *name;
};

// City codes of the weather service for the places the demo and tests use.
const CityCode kCities[] = {
    {"101010100", "北京"},
    {"101020100", "上海"},
    {"101280101", "广州"},
    {"101280601", "深圳"},
};

// Monday comes first, to match QDate::dayOfWeek(), which counts Monday as 1 and Sunday as 7;
// callers subtract 1.
const QStringList &weekdays()
{
    static const QStringList days {QStringLiteral("星期一"), QStringLiteral("星期二"),
        QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
        QStringLiteral("星期六"), QStringLiteral("星期日")};
    return days;
}

// One entry for each of the six forecast days; mapWeather() uses the first four. A longer forecast
// needs more entries here and in kDayCodes, or the index runs past the end.
const QStringList &skies()
{
    static const QStringList s {QStringLiteral("晴"), QStringLiteral("多云"), QStringLiteral("阴"),
        QStringLiteral("小雨"), QStringLiteral("多云"), QStringLiteral("晴")};
    return s;
}

// Weather codes of the six days, two a day (day and night).
const int kDayCodes[6] = {0, 1, 2, 7, 1, 0};

HttpReply jsonReply(const QJsonObject &object)
{
    return HttpReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

WeatherApi::WeatherApi(SimCloud *cloud)
    : m_cloud(cloud)
{ }

// Gives nullopt for a path it does not serve, so the caller can tell that from a reply. The two
// patterns cannot both match: after "/data/" the forecast takes only digits with an optional
// minus, which rules out "sk/".
std::optional<HttpReply> WeatherApi::handle(const HttpRequest &request) const
{
    static const QRegularExpression realTimePath(QStringLiteral("^/data/sk/(-?[0-9]+)\\.html$"));
    static const QRegularExpression forecastPath(QStringLiteral("^/data/(-?[0-9]+)\\.html$"));
    if (request.path == QLatin1String("/telematics/v3/weather"))
        return mapWeather(request);
    if (request.path == QLatin1String("/reverse"))
        return reverseGeocode(request);
    if (const auto m = realTimePath.match(request.path); m.hasMatch())
        return realTime(m.captured(1));
    if (const auto m = forecastPath.match(request.path); m.hasMatch())
        return forecast(m.captured(1));
    return std::nullopt;
}

QString WeatherApi::cityOfCode(const QString &code) const
{
    for (const CityCode &city : kCities) {
        if (code == QLatin1String(city.code))
            return QString::fromUtf8(city.name);
    }
    // The app asks with code 0 when it only knows the located city's name.
    QString name = m_cloud->geocodedLocality;
    // "深圳市" becomes "深圳", in line with the table's names. With no locality set, the answer is
    // "广州". Codes missing from the table end up here as well, not just 0.
    if (name.endsWith(QStringLiteral("市")))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("广州") : name;
}

HttpReply WeatherApi::mapWeather(const HttpRequest &request) const
{
    const QString city = request.value(QStringLiteral("location"));
    if (city.isEmpty())
        return jsonReply(QJsonObject {{QStringLiteral("error"), -3},
            {QStringLiteral("status"), QStringLiteral("No result available")}});
    QJsonArray days;
    // Read once, so all four days and the reply's date agree even if midnight passes while the
    // reply is built.
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 4; ++i) {
        const QDate day = today.addDays(i);
        QString date = weekdays().at(day.dayOfWeek() - 1);
        // Only today's entry carries the date and the current temperature, as in "星期三 5月7日
        // (实时：18℃)"; the later days have the weekday alone.
        if (i == 0)
            date += QStringLiteral(" %1月%2日 (实时：18℃)").arg(day.month()).arg(day.day());
        // Temperatures rise by one degree a day, high before low: "22 ~ 14℃" today and "25 ~ 17℃"
        // on the fourth day.
        days.append(QJsonObject {
            {QStringLiteral("date"), date},
            {QStringLiteral("dayPictureUrl"),
                QStringLiteral("http://127.0.0.1/images/weather/day/duoyun.png")},
            {QStringLiteral("nightPictureUrl"),
                QStringLiteral("http://127.0.0.1/images/weather/night/duoyun.png")},
            {QStringLiteral("weather"), skies().at(i)},
            {QStringLiteral("wind"), QStringLiteral("微风")},
            {QStringLiteral("temperature"), QStringLiteral("%1 ~ %2℃").arg(22 + i).arg(14 + i)},
        });
    }
    SimCloud::Aqi aqi;
    // The "pm25" field carries the city's AQI value, looked up under the name exactly as the
    // request gave it; a city the cloud has no value for gets 50.
    const QString pm25 = m_cloud->cityAqi(city, &aqi) ? QString::number(aqi.aqi) : QStringLiteral("50");
    const QJsonObject result {{QStringLiteral("currentCity"), city}, {QStringLiteral("pm25"), pm25},
        {QStringLiteral("weather_data"), days}};
    return jsonReply(
        QJsonObject {{QStringLiteral("error"), 0}, {QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("date"), today.toString(Qt::ISODate)},
            {QStringLiteral("results"), QJsonArray {result}}});
}

HttpReply WeatherApi::realTime(const QString &code) const
{
    // "cityid" repeats the requested code even when the city name came from the located place. The
    // readings are fixed text, so tests can compare them.
    const QJsonObject info {{QStringLiteral("city"), cityOfCode(code)}, {QStringLiteral("cityid"), code},
        {QStringLiteral("temp"), QStringLiteral("18")}, {QStringLiteral("WD"), QStringLiteral("东北风")},
        {QStringLiteral("WS"), QStringLiteral("2级")}, {QStringLiteral("SD"), QStringLiteral("65%")},
        {QStringLiteral("time"), QStringLiteral("10:25")}};
    return jsonReply(QJsonObject {{QStringLiteral("weatherinfo"), info}});
}

HttpReply WeatherApi::forecast(const QString &code) const
{
    const QDate today = QDate::currentDate();
    QJsonObject info {
        {QStringLiteral("city"), cityOfCode(code)},
        {QStringLiteral("city_en"), QStringLiteral("guangzhou")},
        {QStringLiteral("date_y"),
            QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day())},
        {QStringLiteral("date"), QString()},
        {QStringLiteral("week"), weekdays().at(today.dayOfWeek() - 1)},
        {QStringLiteral("fchh"), QStringLiteral("08")},
        {QStringLiteral("cityid"), code},
        {QStringLiteral("img_single"), QStringLiteral("1")},
        {QStringLiteral("fx1"), QStringLiteral("微风")},
        {QStringLiteral("fx2"), QStringLiteral("微风")},
    };
    // The day number is part of the key, so day 1 fills "temp1", "weather1" and so on up to day 6,
    // while the lists are indexed from 0 by day - 1.
    for (int day = 1; day <= 6; ++day) {
        const QString n = QString::number(day);
        const int high = 20 + day;
        const int low = 12 + day;
        info.insert(QStringLiteral("temp") + n, QStringLiteral("%1℃~%2℃").arg(high).arg(low));
        // Multiplying before dividing matters in integers, as 9 / 5 alone would be 1. On day 1,
        // 21℃ gives 189 / 5 + 32 = 69 and 13℃ gives 117 / 5 + 32 = 55, fractions dropped.
        info.insert(QStringLiteral("tempF") + n,
            QStringLiteral("%1℉~%2℉").arg(high * 9 / 5 + 32).arg(low * 9 / 5 + 32));
        info.insert(QStringLiteral("weather") + n, skies().at(day - 1));
        info.insert(QStringLiteral("wind") + n, QStringLiteral("微风"));
        info.insert(QStringLiteral("fl") + n, QStringLiteral("小于3级"));
        info.insert(QStringLiteral("st") + n, QString::number(high - 1));
        for (int half = 0; half < 2; ++half) {
            // Images are numbered across the days, two for each: day 1 has 1 and 2, day 3 has 5
            // and 6, day 6 has 11 and 12. Both halves of a day get the same code and title.
            const QString img = QString::number((day - 1) * 2 + 1 + half);
            info.insert(QStringLiteral("img") + img, QString::number(kDayCodes[day - 1]));
            info.insert(QStringLiteral("img_title") + img, skies().at(day - 1));
        }
    }
    static const char *const indexKeys[] = {"index", "index_d", "index48", "index48_d", "index_uv",
        "index48_uv", "index_xc", "index_tr", "index_co", "index_cl", "index_ls", "index_ag"};
    // Every index gets the same text, so the reply has all these keys whatever the day.
    for (const char *key : indexKeys)
        info.insert(QString::fromLatin1(key), QStringLiteral("适宜"));
    return jsonReply(QJsonObject {{QStringLiteral("weatherinfo"), info}});
}

HttpReply WeatherApi::reverseGeocode(const HttpRequest &request) const
{
    const QString locality = m_cloud->geocodedLocality;
    // An empty locality is how a test asks for a place that cannot be named; the reply then has
    // only an "error" text.
    if (locality.isEmpty())
        return jsonReply(QJsonObject {{QStringLiteral("error"), QStringLiteral("Unable to geocode")}});
    // The coordinates are just repeated in the reply, as text, with defaults when the request has
    // none. They do not choose the place, which comes from SimCloud alone.
    const QString lat = request.value(QStringLiteral("lat"), QStringLiteral("23.1291"));
    const QString lon = request.value(QStringLiteral("lon"), QStringLiteral("113.2644"));
    const QString area = m_cloud->geocodedArea;
    const QJsonObject address {{QStringLiteral("city"), locality}, {QStringLiteral("state"), area},
        {QStringLiteral("country"), QStringLiteral("中国")},
        {QStringLiteral("country_code"), QStringLiteral("cn")}};
    // "display_name" joins the parts from small to large, for example "深圳, 广东, 中国", and "address"
    // gives the same parts separately.
    return jsonReply(QJsonObject {{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon},
        {QStringLiteral("display_name"),
            QString(locality + QStringLiteral(", ") + area + QStringLiteral(", 中国"))},
        {QStringLiteral("address"), address}});
}
