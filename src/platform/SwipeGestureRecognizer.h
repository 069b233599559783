#pragma once

#include "platform/GestureRecognizer.h"

// A swipe: a quick stroke of at least 50 points, mostly along the recogniser's direction.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    // The phone's values: right 1, left 2, up 4, down 8.
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };

    explicit SwipeGestureRecognizer(QWidget *view, int direction = Right);

    int direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }

protected:
    void pressed(const QPointF &point) override { Q_UNUSED(point) }
    void moved(const QPointF &point) override { Q_UNUSED(point) }
    void released(const QPointF &point) override;

private:
    int m_direction;
};
