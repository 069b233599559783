/*
 * Turns a press into Began, Changed and Ended: a single-shot timer decides whether the hold
 * lasted, and m_began tells later moves and the release whether it did.
 */
#include "platform/LongPressGestureRecognizer.h"

#include "platform/TimeSource.h"

#include <QLineF>
#include <QTimer>

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget *view)
    : GestureRecognizer(view)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_began = true;
        cancelViewTouches();
        fire(State::Began);
    });
}

void LongPressGestureRecognizer::pressed(const QPointF &point)
{
    Q_UNUSED(point)
    m_began = false;
    m_timer->start(TimeSource::seconds(m_minimum));
}

void LongPressGestureRecognizer::moved(const QPointF &point)
{
    if (m_began) {
        fire(State::Changed);
        return;
    }
    // Measured straight from m_start, so 10 exactly still counts as held; once stopped, the timer
    // waits for the next press.
    if (QLineF(m_start, point).length() > 10)
        m_timer->stop();
}

void LongPressGestureRecognizer::released(const QPointF &point)
{
    Q_UNUSED(point)
    m_timer->stop();
    if (m_began) {
        m_began = false;
        fire(State::Ended);
    }
}
