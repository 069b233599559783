// The earlier control screen (off, on with its readouts, the weather panel and alerts, a tapped mode),
// its air-quality screen at several bands, the forecast screen and the weather tile.
#include "GalleryCase.h"

#include "control/AirQualityViewController.h"
#include "control/DetailWeatherViewController.h"
#include "control/MainViewController.h"
#include "control/WeatherView.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/BaiDuWeather.h"
#include "core/model/Weather.h"
#include "core/model/WeatherRealTime.h"
#include "platform/NavigationController.h"
#include "platform/Window.h"

#include <QJsonObject>
#include <QMap>

namespace {

const QString kMachineId = QStringLiteral("AB12CD34EF56PASS");
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");

// A whole status record of the purifier; `fields` puts texts at packet positions.
QString record(const QMap<int, QString> &fields)
{
    // The head and both ids take 64 characters; zeros pad the text to 124, so every position
    // written below already exists.
    QString text = QString(QStringLiteral("$0MA0000T000A101") + kMachineId + kAppId).leftJustified(124, u'0');
    // Keys are positions counted from 0 and values are the texts of an ordinary running state. The
    // last one, four characters at 120, ends exactly at the padded length.
    const QMap<int, QString> defaults {{64, "1"}, {65, "1"}, {66, "2"}, {68, "2"}, {70, "1"}, {71, "p"},
        {73, "035"}, {76, "45"}, {81, "+025"}, {88, "035"}, {96, "0012"}, {109, "090"}, {113, "080"},
        {117, "070"}, {120, "0000"}};
    // Only positions listed in the defaults are looked up, so any other key in `fields` has no
    // effect. The default's length decides how many characters are replaced: an override must be
    // equally long, or everything after it shifts. For example, {120, "0130"} replaces the "0000"
    // at 120 to 123.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        text.replace(it.key(), it.value().size(), fields.value(it.key(), it.value()));
    return text + u'\n';
}

// Presents the screen over a plain opener instead of pushing it, so it has no navigation bar. The
// weather is optional because the screen must also be pictured before any has arrived.
MainViewController *earlierScreen(Window *window, bool withWeather)
{
    auto *opener = new ViewController();
    window->setRootViewController(opener);
    auto *screen = new MainViewController();
    screen->setMachineId(kMachineId);
    opener->presentViewController(screen, false);
    if (withWeather) {
        auto today = BaiDuWeather::weatherWithDictionary(QJsonObject {
            {"date", "周五 12月18日"}, {"weather", "多云"}, {"wind", "微风"}, {"temperature", "22 ~ 14℃"}});
        screen->setWeather(today);
        screen->setWeatherRealTime(WeatherRealTime::objectWithDictionary(
            QJsonObject {{"city", "广州"}, {"temp", "18"}, {"SD", "65%"}}));
        // The panel is built from the same object that was given to setWeather, so the two agree.
        screen->createWeatherView(today);
    }
    return screen;
}

void deliver(MainViewController *screen, const QMap<int, QString> &fields)
{
    screen->onResult(VALUE_MSG_RECEIVER, {{QStringLiteral("data"), record(fields)}});
}

// Builds the flat, numbered keys of a six-day forecast. Day 3, for example, gives temp3 "23℃~15℃",
// weather3 "小雨" and img5 "7".
WeatherPtr forecast()
{
    QJsonObject info {{"city", "广州"}, {"date_y", "2026年12月18日"}, {"week", "星期五"}, {"wind1", "微风"}};
    const char *const skies[] = {"多云", "晴", "小雨", "阴", "多云", "晴"};
    // Runs parallel to the skies above: entry n of both describes the same day, so they must keep
    // equal length and match the loop's six days.
    const int codes[] = {1, 0, 7, 2, 1, 0};
    for (int day = 1; day <= 6; ++day) {
        info.insert(QStringLiteral("temp%1").arg(day), QStringLiteral("%1℃~%2℃").arg(20 + day).arg(12 + day));
        info.insert(QStringLiteral("weather%1").arg(day), QString::fromUtf8(skies[day - 1]));
        // Pictures are numbered two to a day; only the first of each pair is filled, giving img1,
        // img3 and so on up to img11.
        info.insert(QStringLiteral("img%1").arg(day * 2 - 1), QString::number(codes[day - 1]));
    }
    return Weather::weatherWithDictionary(info);
}

// All readouts are set before the screen is presented. PM2.5 and TVOC stay the same in each case,
// so the pictures differ by the air-quality value alone.
void presentAirQuality(Window *window, const QString &value)
{
    auto *opener = new ViewController();
    window->setRootViewController(opener);
    auto *screen = new AirQualityViewController();
    screen->setAirQualityString(value);
    screen->setPm25String(QStringLiteral("035"));
    screen->setTvocString(QStringLiteral("0012"));
    screen->setMachineId(kMachineId);
    opener->presentViewController(new NavigationController(screen), false);
}

} // namespace

GALLERY_CASE("earlier_control_before_weather")
{
    deliver(earlierScreen(window, false), {});
}

GALLERY_CASE("earlier_control_on")
{
    // Timer running, TVOC fine, child lock on, wind 3, air rank 2 over the weather panel.
    deliver(earlierScreen(window, true), {{66, "3"}, {71, "q"}, {120, "0130"}});
}

// Power and wind are both zero here, unlike the off case of the newer control screen, which leaves
// the wind as it was.
GALLERY_CASE("earlier_control_off")
{
    deliver(earlierScreen(window, true), {{64, "0"}, {66, "0"}, {68, "4"}});
}

// Five positions change together: 68, 70, 88, 96 and 117. The reading at 96 rises from "0012" to
// "0875" and the filter text at 117 drops from "070" to "005".
GALLERY_CASE("earlier_control_tvoc_warning")
{
    deliver(earlierScreen(window, true), {{68, "5"}, {70, "2"}, {96, "0875"}, {88, "168"}, {117, "005"}});
}

GALLERY_CASE("earlier_control_sleep_tapped")
{
    MainViewController *screen = earlierScreen(window, true);
    // The default record comes first, so the tap meets a screen that is already switched on.
    deliver(screen, {});
    View *sleep = screen->touchView(MainViewController::Touch::Sleep).area();
    // The touch handlers are called on the screen, so the centre of the sleep area is converted to
    // the coordinates of the screen's view. Beginning and ending at the same point makes it a tap
    // and not a drag.
    const QPointF centre = sleep->mapTo(screen->view(), sleep->rect().center());
    screen->touchesBegan(centre);
    screen->touchesEnded(centre);
}

GALLERY_CASE("earlier_air_quality_25")
{
    presentAirQuality(window, QStringLiteral("022"));
}

GALLERY_CASE("earlier_air_quality_150")
{
    presentAirQuality(window, QStringLiteral("142"));
}

// The text is 512, above the 500 in the case's name, so this shows a value past the end of that
// band.
GALLERY_CASE("earlier_air_quality_500")
{
    presentAirQuality(window, QStringLiteral("512"));
}

GALLERY_CASE("earlier_weather_forecast")
{
    auto *opener = new ViewController();
    window->setRootViewController(opener);
    opener->presentViewController(
        new NavigationController(new DetailWeatherViewController(forecast())), false);
}

GALLERY_CASE("earlier_weather_tile")
{
    auto *screen = new ViewController();
    window->setRootViewController(screen);
    for (int i = 0; i < 2; ++i) {
        WeatherView *tile = WeatherView::create(screen->view());
        // The tiles start at 40 and 160; each is 100 high, which leaves a gap of 20 between them.
        tile->setFrame(QRectF(11, 40 + i * 120, 297, 100));
        tile->initWeatherViewData(forecast());
        tile->show();
        // The second tile has a finger on it.
        if (i == 1)
            tile->touchesBegan(QPointF(10, 10));
    }
}
