#pragma once

#include "core/model/Weather.h"
#include "platform/ViewController.h"

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"

#include <QPointer>
#include <array>
#include <optional>

// Today's forecast of the phone's city and the five days after it. A plain screen: it takes no link
// events, and it shows the one record it was made with.
class DetailWeatherViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr double kContentWidth = 320;
    static constexpr double kContentHeight = 410;
    static constexpr int kDays = 5;

    explicit DetailWeatherViewController(WeatherPtr weather = nullptr, QObject *parent = nullptr);

    const WeatherPtr &weather() const { return m_weather; }

    void initViewData(const WeatherPtr &weather);
    // "星期一" 1 ... "星期日" 7 (spaces and line ends around it aside); 0 for anything else.
    static qint64 getWeekFlag(const std::optional<QString> &week);
    // The weekday of a day number counted on from a week flag; none for 0 and below.
    static std::optional<QString> getWeekText(qint64 day);
    void backClick();
    void menuClick();
    void setIphoneCompatible();
    // Portrait only.
    static bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation);

    // One of the five following days (1 to 5).
    struct Day
    {
        QPointer<Label> week;
        QPointer<Label> temperature;
        QPointer<Label> description;
        QPointer<ImageView> image;
    };

protected:
    void viewDidLoad() override;

private:
    void takeOutlets();

    WeatherPtr m_weather;
    QPointer<ScrollView> m_scrollView;
    QPointer<ImageView> m_bgImageView;
    QPointer<Label> m_cityLabel, m_dateLabel, m_weekLabel, m_windLable, m_temperatureLabel,
        m_weatherDescriptionLabel;
    QPointer<ImageView> m_weatherImageView;
    std::array<Day, kDays> m_days;
};
