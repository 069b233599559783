#pragma once

#include "platform/GestureRecognizer.h"

class QTimer;

// A press held for `minimumPressDuration` seconds (0.5 by default) without moving more than 10
// points: Began when the time is reached, Ended when the finger lifts.
class LongPressGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    explicit LongPressGestureRecognizer(QWidget *view);

    double minimumPressDuration() const { return m_minimum; }
    void setMinimumPressDuration(double seconds) { m_minimum = seconds; }

protected:
    void pressed(const QPointF &point) override;
    void moved(const QPointF &point) override;
    void released(const QPointF &point) override;

private:
    double m_minimum = 0.5;
    QTimer *m_timer = nullptr;
    bool m_began = false;
};
