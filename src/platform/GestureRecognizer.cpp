/*
 * Feeds a view's left-button mouse events to a gesture subclass through an event filter on the
 * whole application. Presses, moves and releases in the view or its descendants become pressed,
 * moved and released calls in the view's coordinates, and moves and releases count only after a
 * press. The filter only watches, so widgets still get their events.
 */
#include "platform/GestureRecognizer.h"

#include "platform/View.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>

GestureRecognizer::GestureRecognizer(QWidget *view)
    : QObject(view)
    , m_view(view)
{
    // Touches in subviews count too, so the whole application's mouse events are watched.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

GestureRecognizer::~GestureRecognizer()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void GestureRecognizer::fire(State state)
{
    // Stored before the signal goes out, so a slot that reads state() sees the new one.
    m_state = state;
    Q_EMIT recognized(this);
}

void GestureRecognizer::cancelViewTouches()
{
    if (!m_view)
        return;
    if (auto *v = qobject_cast<View *>(m_view.data()))
        v->cancelTouch();
    // findChildren searches recursively, so views nested at any depth are cancelled too.
    for (View *child : m_view->findChildren<View *>())
        child->cancelTouch();
}

qint64 GestureRecognizer::pressedFor() const
{
    return QDateTime::currentMSecsSinceEpoch() - m_pressedAt;
}

bool GestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_view || !m_enabled)
        return false;
    if (widget != m_view && !m_view->isAncestorOf(widget))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A move reports no button of its own, so only presses and releases are tested for the left
    // one.
    if (mouse->button() != Qt::LeftButton && type != QEvent::MouseMove)
        return false;
    // An event that a subview leaves to its parent passes here once per widget; take it once.
    if (mouse->timestamp() == m_lastTimestamp && type == m_lastType)
        return false;
    m_lastTimestamp = mouse->timestamp();
    m_lastType = type;
    // The event may belong to a subview, so its global position is mapped rather than its local
    // one.
    const QPointF point = m_view->mapFromGlobal(mouse->globalPosition());
    m_location = point;
    if (type == QEvent::MouseButtonPress) {
        m_tracking = true;
        m_start = point;
        m_pressedAt = QDateTime::currentMSecsSinceEpoch();
        m_state = State::Possible;
        pressed(point);
    } else if (type == QEvent::MouseMove && m_tracking) {
        moved(point);
    } else if (type == QEvent::MouseButtonRelease && m_tracking) {
        m_tracking = false;
        released(point);
    }
    return false;
}
