/*
 * Judges the stroke once, at release, from its total displacement and the time pressed.
 */
#include "platform/SwipeGestureRecognizer.h"

#include <cmath>

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget *view, int direction)
    : GestureRecognizer(view)
    , m_direction(direction)
{ }

void SwipeGestureRecognizer::released(const QPointF &point)
{
    const QPointF d = point - m_start;
    if (pressedFor() > 700)
        return;
    int stroke = 0;
    // Drift must stay under half the stroke: 60 across allows less than 30 down. A diagonal leaves
    // `stroke` 0, which matches no direction.
    if (std::abs(d.x()) >= 50 && std::abs(d.y()) < std::abs(d.x()) / 2)
        stroke = d.x() > 0 ? Right : Left;
    else if (std::abs(d.y()) >= 50 && std::abs(d.x()) < std::abs(d.y()) / 2)
        stroke = d.y() > 0 ? Down : Up;
    if (stroke & m_direction) {
        cancelViewTouches();
        fire(State::Ended);
    }
}
