/*
 * Fills the view with copies of an image, row by row from the top-left corner.
 */
#include "platform/PatternView.h"

#include <QPainter>

PatternView::PatternView(const QRectF &frame, const Image &pattern, QWidget *parent)
    : View(frame, parent)
    , m_pattern(pattern)
{ }

void PatternView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    const QSizeF tile = m_pattern.size();
    // A tile with no width or height would never advance the loops below. Tiles crossing the right
    // or bottom edge are clipped.
    if (m_pattern.isNull() || tile.width() <= 0 || tile.height() <= 0)
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    for (qreal y = 0; y < height(); y += tile.height()) {
        for (qreal x = 0; x < width(); x += tile.width())
            m_pattern.draw(&painter, QRectF(QPointF(x, y), tile));
    }
}
