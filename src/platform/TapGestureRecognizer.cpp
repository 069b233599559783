/*
 * Fires Ended on release inside the view, unless some reported point lay more than 10 from
 * m_start.
 */
#include "platform/TapGestureRecognizer.h"

#include <QLineF>

void TapGestureRecognizer::moved(const QPointF &point)
{
    if (QLineF(m_start, point).length() > 10)
        m_moved = true;
}

void TapGestureRecognizer::released(const QPointF &point)
{
    moved(point);
    if (!m_moved && view() && QRectF(view()->rect()).contains(point))
        fire(State::Ended);
}
