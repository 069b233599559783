/*
 * Fills the weather panel for the phone's city from two services: a forecast fetched on request,
 * and a current observation fetched again on a repeating wait. requestWeatherData starts both, and
 * their replies may come in either order, so each is kept in a member and the later one completes
 * the panel. A failed request leaves the panel as it was.
 */
#include "control/MainViewController.h"

#include "core/app/AppDelegate.h"
#include "core/cloud/BaiDuWeatherService.h"
#include "core/cloud/WeatherRealTimeService.h"
#include "core/model/City.h"
#include "core/model/Weather.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QTimer>

namespace {
const QString kCelsius = QStringLiteral("℃");

// Null when there is no app delegate or it has no city; callers treat the two alike.
CityPtr phoneCity()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    return app ? app->city() : nullptr;
}
} // namespace

void MainViewController::requestWeatherData()
{
    const CityPtr city = phoneCity();
    if (!city)
        return;
    QPointer<MainViewController> self = this;
    auto service = BaiDuWeatherService::create(
        city->cityName(),
        [self](const std::shared_ptr<BaiDuWeatherService> &done, const QString &) {
            // A reply without a forecast is dropped, so the previous one stays in place.
            if (!self || !done->baiduWeather())
                return;
            self->m_weather = done->baiduWeather();
            self->createWeatherView(self->m_weather);
        },
        [](int, const std::optional<QString> &) {});
    service->start(this);
    requestWeatherRealTimeData();
}

// Zero counts as no code. A city with code 0 whose listed entry has code 7 gives 7; an unlisted
// name gives none.
std::optional<qint32> MainViewController::realTimeCityCode(const CityPtr &city)
{
    if (!city)
        return std::nullopt;
    if (city->cityCode() != 0)
        return city->cityCode();
    // The location flow knows only the city's name; the city list gives its code.
    const CityPtr listed = Weather::exisWeatherCityName(city->cityName());
    if (!listed || listed->cityCode() == 0)
        return std::nullopt;
    return listed->cityCode();
}

void MainViewController::requestWeatherRealTimeData()
{
    if (!m_realTimeTimer) {
        // One timer for the screen's whole life, however often the weather is asked for; it goes
        // with the screen.
        m_realTimeTimer = new QTimer(this);
        m_realTimeTimer->setSingleShot(true);
        connect(m_realTimeTimer, &QTimer::timeout, this, [this] { requestWeatherRealTimeData(); });
    }
    // Restarted before the code is looked up, so polling goes on while the city is unknown. A call
    // 40 seconds into the wait begins the full 60 again.
    m_realTimeTimer->start(TimeSource::seconds(kRealTimeWeatherSeconds));
    const std::optional<qint32> code = realTimeCityCode(phoneCity());
    Log::write(QStringLiteral("天气城市代码 ==> %1").arg(code.value_or(0)));
    // Without a code the service can only be asked for a city that does not exist.
    if (!code)
        return;
    QPointer<MainViewController> self = this;
    auto service = WeatherRealTimeService::create(
        *code,
        [self](const std::shared_ptr<WeatherRealTimeService> &done, const QString &) {
            if (!self)
                return;
            // Stored even when null, which makes the next createWeatherView fall back to the
            // forecast range.
            self->m_weatherRealTime = done->weatherRealTime();
            if (self->m_weather)
                self->fillRealTime();
        },
        [](int, const std::optional<QString> &) {});
    service->start(this);
}

bool MainViewController::isPollingWeather() const
{
    // False before the first request and after leave has stopped the timer.
    return m_realTimeTimer && m_realTimeTimer->isActive();
}

void MainViewController::fillRealTime()
{
    if (!m_weatherRealTime)
        return;
    m_temperatureLabel->setText(m_weatherRealTime->temp() + kCelsius);
    m_humidityLabel->setText(m_weatherRealTime->SD());
}

QString MainViewController::rangeTemperature(const QString &temperature)
{
    // "25~18℃" gives "18℃", the part after the first tilde. Text without one is returned whole,
    // since its second section would be empty.
    if (!temperature.contains(u'~'))
        return temperature;
    return temperature.section(u'~', 1, 1);
}

void MainViewController::createWeatherView(const BaiDuWeatherPtr &weather)
{
    if (!weather)
        return;
    m_weather_kqzlLabel->setHidden(false);
    m_weather_sdLabel->setHidden(false);
    m_weather_wdLabel->setHidden(false);
    const CityPtr city = phoneCity();
    m_cityLabel->setText(city ? city->cityName() : QString());
    m_temperature2Label->setText(weather->temperature());
    m_weatherDescriptionLabel->setText(weather->weather());
    // A known observation takes precedence over the forecast range.
    if (m_weatherRealTime)
        fillRealTime();
    else
        m_temperatureLabel->setText(rangeTemperature(weather->temperature()));
    m_airQualityLabel->setText(QStringLiteral("良"));
}

void MainViewController::onWeatherItemClick(const WeatherPtr &weather)
{
    Q_UNUSED(weather)
}
