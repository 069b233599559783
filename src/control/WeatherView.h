#pragma once

#include "core/model/Weather.h"
#include "core/ui/WeatherDelegate.h"
#include "platform/View.h"
#include "platform/WeakDelegate.h"

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"

#include <QPointer>

// A tappable tile with today's forecast of the phone's city. A tap flashes the tile and tells the
// delegate, which may ignore it.
class WeatherView : public View
{
    Q_OBJECT

public:
    // The tile as its interface file "WeatherView" lays it out.
    static WeatherView *create(QWidget *parent = nullptr);
    explicit WeatherView(const QRectF &frame, QWidget *parent = nullptr);

    void awakeFromNib();
    // No screen calls it.
    void initWeatherViewData(const WeatherPtr &weather);

    const WeatherPtr &weather() const { return m_weather; }
    WeatherDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(WeatherDelegate *delegate) { m_delegate = delegate; }

    // Today's part of a forecast, as the tile and the forecast screen show it.
    struct TodayLabels
    {
        Label *city, *temperature, *date, *wind, *week, *description;
        ImageView *image;
    };
    static void showToday(const Weather &weather, const TodayLabels &labels);

    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

private:
    void takeOutlets();

    WeatherPtr m_weather;
    // Held weakly, as every delegate of the kit: a screen that has gone is not called.
    WeakDelegate<WeatherDelegate> m_delegate;
    QPointer<ImageView> m_backgroundImageView;
    QPointer<Label> m_cityLabel, m_dateLabel, m_weekLabel, m_windLable, m_temperatureLabel,
        m_weatherDescriptionLabel;
    QPointer<ImageView> m_weatherImageView;
};
