#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

// A gesture recogniser attached to a view: it watches the touches that land in the view or any of
// its subviews and emits `recognized` with its state. When it recognises, the touch in progress is
// cancelled for the views (as `cancelsTouchesInView` does on the phone).
class GestureRecognizer : public QObject
{
    Q_OBJECT

public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    explicit GestureRecognizer(QWidget *view);
    ~GestureRecognizer() override;

    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    // Where the touch is, in the view's coordinates.
    QPointF locationInView() const { return m_location; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

Q_SIGNALS:
    // Once for a tap or a swipe (state Ended); Began and Ended for a long press.
    void recognized(GestureRecognizer *recognizer);

protected:
    virtual void pressed(const QPointF &point) = 0;
    virtual void moved(const QPointF &point) = 0;
    virtual void released(const QPointF &point) = 0;
    void fire(State state);
    void cancelViewTouches();
    bool eventFilter(QObject *watched, QEvent *event) override;
    qint64 pressedFor() const;

    QPointF m_start;
    QPointF m_location;

private:
    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_tracking = false;
    qint64 m_pressedAt = 0;
    quint64 m_lastTimestamp = 0;
    QEvent::Type m_lastType = QEvent::None;
};
