/*
 * Draws the whole strip from plain shapes in one colour, centred on the line at half its height.
 * The signal and battery are fixed pictures, not readings. The time is kept as text in
 * m_shownTime, which a timer renews at each minute before asking for a repaint. A style change
 * only asks for a repaint, as paintEvent looks the colour up each time.
 */
#include "platform/StatusBar.h"

#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/TimeSource.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr qreal kMargin = 6;
constexpr int kSignalDots = 5;
constexpr qreal kDot = 5.5;
// One point more than a dot, which is the gap. From the margin at 6 the last dot ends at 6 + 4 *
// 6.5 + 5.5 = 37.5, clear of the Wi-Fi glyph's start at 41.5.
constexpr qreal kDotStep = 6.5;
constexpr qreal kBatteryWidth = 22;
constexpr qreal kBatteryHeight = 10;

// Uses the pen and brush the caller has set, unlike the two glyphs below, which set their own.
void drawSignal(QPainter &painter, qreal x, qreal midY)
{
    for (int i = 0; i < kSignalDots; ++i)
        painter.drawEllipse(QRectF(x + i * kDotStep, midY - kDot / 2, kDot, kDot));
}

// Three arcs over a dot, opening upwards.
void drawWifi(QPainter &painter, const QColor &color, qreal x, qreal midY)
{
    const QPointF tip(x + 7, midY + 4.5);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (qreal r : {3.0, 6.0, 9.0}) {
        const QRectF box(tip.x() - r, tip.y() - r, 2 * r, 2 * r);
        // Qt counts sixteenths of a degree, anticlockwise from three o'clock: 50 to 130 degrees,
        // centred on straight up.
        painter.drawArc(box, 50 * 16, 80 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(tip, 1.2, 1.2);
}

void drawBattery(QPainter &painter, const QColor &color, qreal right, qreal midY)
{
    // The 2 points at the right are for the terminal. With right = 314 the body spans 290 to 312
    // and the terminal 312.5 to 314.
    const QRectF body(right - kBatteryWidth - 2, midY - kBatteryHeight / 2, kBatteryWidth, kBatteryHeight);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(body.adjusted(2, 2, -2, -2), 1, 1);
    painter.drawRect(QRectF(body.right() + 0.5, midY - 2, 1.5, 4));
}

} // namespace

StatusBar::StatusBar(QWidget *window)
    : View(QRectF(0, 0, window ? window->width() : 0, kHeight), window)
{
    setUserInteractionEnabled(false);
    connect(Application::sharedApplication(), &Application::statusBarStyleChanged, this,
        qOverload<>(&StatusBar::update));
    m_shownTime = timeText();
    scheduleNextMinute();
}

QColor StatusBar::foregroundColor() const
{
    return Application::sharedApplication()->statusBarStyle() == Application::StatusBarStyle::LightContent
        ? QColor(Qt::white)
        : QColor(Qt::black);
}

QString StatusBar::timeText() const
{
    return TimeSource::now().toString(QStringLiteral("HH:mm"));
}

void StatusBar::scheduleNextMinute()
{
    // The clock changes on the minute, so the strip wakes then and not more often.
    const QTime now = TimeSource::now().time();
    // At 12:34:56.250 this is 4 * 1000 - 250 = 3750 ms. It is worked out from the clock each time,
    // so a late timer does not push the later ones back.
    const int ms = (60 - now.second()) * 1000 - now.msec();
    QTimer::singleShot(qMax(ms, 1), this, [this] {
        m_shownTime = timeText();
        update();
        scheduleNextMinute();
    });
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = foregroundColor();
    const qreal midY = kHeight / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    drawSignal(painter, kMargin, midY);
    drawWifi(painter, color, kMargin + kSignalDots * kDotStep + 3, midY);
    drawBattery(painter, color, width() - kMargin, midY);

    // The battery leaves the pen off, and text is drawn with the pen.
    painter.setPen(color);
    painter.setFont(Font::boldSystemFont(12));
    painter.drawText(QRectF(0, 0, width(), kHeight), Qt::AlignCenter, m_shownTime);
}
