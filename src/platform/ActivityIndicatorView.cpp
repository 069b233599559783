/*
 * Draws the spinner by hand and turns it with a repeating timer. Each tick moves m_step on by one
 * and asks for a repaint, and paintEvent derives every spoke's opacity from that step. Visibility
 * follows the timer unless hiding when stopped is switched off.
 */
#include "platform/ActivityIndicatorView.h"

#include "platform/TimeSource.h"

#include <QPainter>
#include <QTimer>

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : View(parent)
    , m_style(style)
{
    setStyle(style);
    setUserInteractionEnabled(false);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
    hide();
}

// Resets the colour as well as the size, so a custom colour has to be set after the style.
void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    m_color = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const qreal side = style == Style::WhiteLarge ? 37 : 20;
    QRectF f = frame();
    f.setSize(QSizeF(side, side));
    setFrame(f);
    update();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    // At least 1 ms, because a zero interval would fire on every pass of the event loop. At 83 ms
    // a full turn takes 996 ms.
    m_timer->start(qMax(1, TimeSource::ms(83)));
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer->stop();
    if (m_hidesWhenStopped)
        hide();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (hides && !isAnimating())
        hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    const qreal thick = qMax<qreal>(2, side / 11);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Steps since this spoke was the brightest: with m_step 2, spoke 11 has age 3 and opacity
        // 1 - 3/14, about 0.79. The oldest, age 11, keeps about 0.21.
        const int age = (m_step - i + 12) % 12;
        c.setAlphaF(float(1.0 - age / 14.0));
        painter.setPen(QPen(c, thick, Qt::SolidLine, Qt::RoundCap));
        // The round cap adds half the pen width, so the line stops that much short of the edge.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + thick / 2));
        painter.rotate(30);
    }
}
