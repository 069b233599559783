#pragma once

#include "platform/GestureRecognizer.h"

// A tap: pressed and released without moving more than 10 points.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    using GestureRecognizer::GestureRecognizer;

protected:
    void pressed(const QPointF &point) override
    {
        Q_UNUSED(point)
        m_moved = false;
    }
    void moved(const QPointF &point) override;
    void released(const QPointF &point) override;

private:
    bool m_moved = false;
};
