/*
 * Builds a forecast tile from its interface file, fills it from a Weather object, and turns
 * touches into a highlight and a delegate call. create() must run setupUi, takeOutlets and
 * awakeFromNib in that order, as each step uses what the one before it set up. The tile keeps the
 * last forecast it was given and hands that one to the delegate when a touch ends.
 */
#include "control/WeatherView.h"

#include "core/ui/ViewUtil.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"

#include "ui_WeatherView.h"

namespace {
// The platform's orange.
const QColor kHighlight = QColor::fromRgbF(1.0, 0.5, 0.0);
} // namespace

WeatherView *WeatherView::create(QWidget *parent)
{
    auto *tile = new WeatherView(QRectF(), parent);
    Ui::WeatherView ui;
    ui.setupUi(tile);
    tile->takeOutlets();
    tile->awakeFromNib();
    return tile;
}

WeatherView::WeatherView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{ }

void WeatherView::takeOutlets()
{
    m_backgroundImageView = outlet<ImageView>(this, "backgroundImageView");
    m_cityLabel = outlet<Label>(this, "cityLabel");
    m_dateLabel = outlet<Label>(this, "dateLabel");
    m_weekLabel = outlet<Label>(this, "weekLabel");
    m_windLable = outlet<Label>(this, "windLable");
    m_temperatureLabel = outlet<Label>(this, "temperatureLabel");
    m_weatherDescriptionLabel = outlet<Label>(this, "weatherDescriptionLabel");
    m_weatherImageView = outlet<ImageView>(this, "weatherImageView");
}

void WeatherView::awakeFromNib()
{
    m_backgroundImageView->setHighlightedImage(ViewUtil::createImageWithColor(kHighlight));
}

void WeatherView::initWeatherViewData(const WeatherPtr &weather)
{
    // A null forecast is stored too, but the labels then keep their earlier texts, and a later tap
    // passes null to the delegate.
    m_weather = weather;
    if (weather)
        showToday(*weather,
            {m_cityLabel, m_temperatureLabel, m_dateLabel, m_windLable, m_weekLabel,
                m_weatherDescriptionLabel, m_weatherImageView});
}

// Works only on the labels passed in, so it needs no tile; every pointer in them must be set, as
// none is checked.
void WeatherView::showToday(const Weather &weather, const TodayLabels &labels)
{
    labels.city->setText(weather.city());
    labels.temperature->setText(weather.temp1());
    labels.date->setText(weather.date_y());
    labels.wind->setText(weather.wind1());
    labels.week->setText(weather.week());
    labels.description->setText(weather.weather1());
    labels.image->setImage(Weather::getWeatherImage(weather.img1()));
}

void WeatherView::touchesBegan(const QPointF &point)
{
    Q_UNUSED(point)
    m_backgroundImageView->setHighlighted(true);
}

void WeatherView::touchesMoved(const QPointF &point)
{
    Q_UNUSED(point)
}

void WeatherView::touchesEnded(const QPointF &point)
{
    Q_UNUSED(point)
    m_backgroundImageView->setHighlighted(false);
    if (WeatherDelegate *delegate = m_delegate.get())
        delegate->onWeatherItemClick(m_weather);
}

void WeatherView::touchesCancelled()
{
    // A cancelled touch ends the flash like a finished one but does not reach the delegate.
    m_backgroundImageView->setHighlighted(false);
}
