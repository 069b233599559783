/*
 * Fills a weather screen from the record given to the constructor. viewDidLoad takes the outlets
 * first, then initViewData hands today's labels to WeatherView and writes the five following days
 * into the widgets kept in m_days. The weekday names of those days are counted on from the
 * record's own weekday text by getWeekFlag and getWeekText, not read from the device's clock.
 */
#include "control/DetailWeatherViewController.h"

#include "control/ScrollScreenLayout.h"
#include "control/TimerNavigation.h"
#include "control/WeatherView.h"
#include "core/app/AppDelegate.h"
#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Storyboard.h"

#include "ui_DetailWeatherViewController.h"

REGISTER_INTERFACE_FILE("DetailWeatherViewController", Ui::DetailWeatherViewController)
// No screen opens it; the storyboard holds it by its class name.
REGISTER_SCENE("MainStoryboard", "DetailWeatherViewController", DetailWeatherViewController)

namespace {
const QStringList &weekNames()
{
    // Sunday first: the remainder of a day number divided by 7.
    static const QStringList names {QStringLiteral("星期日"), QStringLiteral("星期一"),
        QStringLiteral("星期二"), QStringLiteral("星期三"), QStringLiteral("星期四"),
        QStringLiteral("星期五"), QStringLiteral("星期六")};
    return names;
}
} // namespace

DetailWeatherViewController::DetailWeatherViewController(WeatherPtr weather, QObject *parent)
    : ViewController(QStringLiteral("DetailWeatherViewController"), parent)
    , m_weather(std::move(weather))
{ }

void DetailWeatherViewController::takeOutlets()
{
    View *root = view();
    m_scrollView = outlet<ScrollView>(root, "scrollView");
    m_bgImageView = outlet<ImageView>(root, "bgImageView");
    m_cityLabel = outlet<Label>(root, "cityLabel");
    m_dateLabel = outlet<Label>(root, "dateLabel");
    m_weekLabel = outlet<Label>(root, "weekLabel");
    m_windLable = outlet<Label>(root, "windLable");
    m_temperatureLabel = outlet<Label>(root, "temperatureLabel");
    m_weatherDescriptionLabel = outlet<Label>(root, "weatherDescriptionLabel");
    m_weatherImageView = outlet<ImageView>(root, "weatherImageView");
    // The widget names count from 1 and the array from 0: weekLabel1, temperatureLabel1 and their
    // companions go to m_days[0], those ending in 5 to m_days[4]. Renaming a widget in the
    // interface file breaks this lookup without a compile error.
    for (int k = 1; k <= kDays; ++k) {
        Day &day = m_days[size_t(k - 1)];
        const QByteArray n = QByteArray::number(k);
        // The temporary QByteArray lives until the end of the whole statement, so the pointer from
        // constData() stays valid during the outlet call. Keeping that pointer for a later
        // statement would leave it dangling.
        day.week = outlet<Label>(root, QByteArray("weekLabel" + n).constData());
        day.temperature = outlet<Label>(root, QByteArray("temperatureLabel" + n).constData());
        day.description = outlet<Label>(root, QByteArray("weatherDescriptionLabel" + n).constData());
        day.image = outlet<ImageView>(root, QByteArray("weatherImageView" + n).constData());
    }
    ScrollScreenLayout::adoptInterfaceFileChildren(m_scrollView);
}

void DetailWeatherViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    takeOutlets();
    setTitle(L(QStringLiteral("Weather")));
    m_scrollView->setContentSize(QSizeF(kContentWidth, kContentHeight));
    // Needs the outlets from takeOutlets, as it writes to the labels without checking them.
    initViewData(m_weather);
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->initBackButton(
            this, [this] { backClick(); }, [this] { menuClick(); });
    setIphoneCompatible();
}

void DetailWeatherViewController::initViewData(const WeatherPtr &weather)
{
    // Without a record nothing is written, and the widgets keep the content they already have.
    if (!weather)
        return;
    WeatherView::showToday(*weather,
        {m_cityLabel, m_temperatureLabel, m_dateLabel, m_windLable, m_weekLabel, m_weatherDescriptionLabel,
            m_weatherImageView});

    // Refers to the texts instead of copying them. The table lives only for this call, and the
    // record has to stay alive that long.
    struct Forecast
    {
        const QString &temperature;
        int image;
        const QString &description;
    };
    // Row k, counted from 1, takes temperature and description k + 1 but image 2k + 1: the first
    // row uses 2 and 3, the last 6 and 11. Keep the three in step when changing a row.
    const Forecast days[kDays] = {
        {weather->temp2(), weather->img3(), weather->weather2()},
        {weather->temp3(), weather->img5(), weather->weather3()},
        {weather->temp4(), weather->img7(), weather->weather4()},
        {weather->temp5(), weather->img9(), weather->weather5()},
        {weather->temp6(), weather->img11(), weather->weather6()},
    };
    // Day numbers may run past 7, because getWeekText takes the remainder. From "星期六" the flag is
    // 6, so the rows ask for 7 to 11 and show "星期日", then "星期一" to "星期四".
    const qint64 today = getWeekFlag(weather->week());
    for (int k = 1; k <= kDays; ++k) {
        const Day &day = m_days[size_t(k - 1)];
        const Forecast &forecast = days[k - 1];
        day.week->setText(getWeekText(today + k).value_or(QString()));
        day.temperature->setText(forecast.temperature);
        day.image->setImage(Weather::getWeatherImage(forecast.image));
        day.description->setText(forecast.description);
    }
}

qint64 DetailWeatherViewController::getWeekFlag(const std::optional<QString> &week)
{
    if (!week)
        return 0;
    const QString name = week->trimmed();
    // Counts 1 to 7 rather than 0 to 6 so that 0 stays free for "no match". Day 7 wraps to index
    // 0, where the list holds Sunday.
    for (qsizetype day = 1; day <= 7; ++day) {
        if (name == weekNames().at(day % 7))
            return day;
    }
    return 0;
}

std::optional<QString> DetailWeatherViewController::getWeekText(qint64 day)
{
    // A negative number would give a negative remainder, which is no valid index. 0 is refused as
    // well, since getWeekFlag uses it for an unknown weekday.
    if (day <= 0)
        return std::nullopt;
    return weekNames().at(day % 7);
}

void DetailWeatherViewController::backClick()
{
    TimerNavigation::dismissPresentedStack(this);
}

void DetailWeatherViewController::menuClick() { }

void DetailWeatherViewController::setIphoneCompatible()
{
    ScrollScreenLayout::setIphoneCompatible(this, m_bgImageView);
}

bool DetailWeatherViewController::shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation)
{
    return orientation == Qt::PortraitOrientation;
}
