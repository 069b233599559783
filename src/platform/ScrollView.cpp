/*
 * Every movement goes through applyOffset, which stores the offset, shifts the content view and
 * then tells the subclass, the delegate and the signal's receivers, in that order. Drags are seen
 * by an event filter on the application, because the presses land on widgets inside the content.
 * The wheel has no release, so a timer stands in for its end; both ways of scrolling finish in
 * endScrolling.
 */
#include "platform/ScrollView.h"

#include "platform/Animator.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

ScrollView::ScrollView(QWidget *parent)
    : View(parent)
{
    m_content = new View(this);
    setClipsToBounds(true);
    m_rest = new QTimer(this);
    m_rest->setSingleShot(true);
    // Each wheel event restarts this, so 150 ms without one counts as coming to rest.
    m_rest->setInterval(150);
    connect(m_rest, &QTimer::timeout, this, &ScrollView::endScrolling);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent)
    : ScrollView(parent)
{
    setFrame(frame);
}

void ScrollView::addSubview(QWidget *view)
{
    // The content view itself must stay a direct child; passed on, it would be added to itself.
    if (view == m_content)
        View::addSubview(view);
    else
        m_content->addSubview(view);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    // The content view is never smaller than the scroll view: size 300x100 in a 200x400 view makes
    // it 300x400. The scroll range still follows the size as given, here 100 across and 0 down.
    m_content->resize(qMax(width(), qRound(size.width())), qMax(height(), qRound(size.height())));
    applyOffset(clamp(m_offset));
}

QPointF ScrollView::maximumOffset() const
{
    // Content smaller than the view gives 0, not a negative limit, which qBound in clamp could not
    // take as an upper bound.
    return QPointF(
        qMax<qreal>(0, m_contentSize.width() - width()), qMax<qreal>(0, m_contentSize.height() - height()));
}

QPointF ScrollView::clamp(const QPointF &offset) const
{
    const QPointF max = maximumOffset();
    return QPointF(qBound<qreal>(0, offset.x(), max.x()), qBound<qreal>(0, offset.y(), max.y()));
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // The running animation ends before m_offset is read below, so the new one starts from where
    // the old one left the content.
    if (m_animation)
        m_animation->finish();
    if (!animated) {
        // An offset set by code is applied as given; the clamping is done by the wheel, a drag and
        // setContentSize.
        applyOffset(offset);
        return;
    }
    const QPointF from = m_offset;
    QPointer<ScrollView> self = this;
    m_animation = Animator::run(this, 0.3, [self, from, offset](qreal p) {
        if (self)
            self->applyOffset(from + (offset - from) * p);
    });
}

void ScrollView::applyOffset(const QPointF &offset)
{
    m_offset = offset;
    m_content->move(-qRound(offset.x()), -qRound(offset.y()));
    scrolled();
    if (ScrollViewDelegate *d = m_delegate.get())
        d->scrollViewDidScroll(this);
    Q_EMIT didScroll();
}

void ScrollView::endScrolling()
{
    if (ScrollViewDelegate *d = m_delegate.get())
        d->scrollViewDidEndDecelerating(this);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // A new view size changes both the content's minimum size and the largest offset, so both are
    // worked out again.
    setContentSize(m_contentSize);
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    // Touchpads give pixels. A wheel notch is 120 angle units, so it moves the content 40 pixels.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 3 : event->pixelDelta();
    applyOffset(clamp(m_offset - QPointF(delta)));
    m_rest->start();
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)) || !m_scrollEnabled)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Taken in this view's coordinates, whichever child got the event; the content moves during a
    // drag, so a child's own coordinates would shift with it.
    const QPointF point = mapFromGlobal(mouse->globalPosition());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragging = false;
        m_pressPoint = point;
        m_pressOffset = m_offset;
    } else if (type == QEvent::MouseMove && m_pressed) {
        const QPointF moved = point - m_pressPoint;
        // Content that fits entirely never starts a drag, so its press stays a tap however far the
        // pointer moves.
        if (!m_dragging && (qAbs(moved.y()) > 10 || qAbs(moved.x()) > 10) && maximumOffset() != QPointF()) {
            m_dragging = true;
            // The content's touch ends as cancelled: a drag is no tap.
            for (View *child : m_content->findChildren<View *>())
                child->cancelTouch();
        }
        if (m_dragging) {
            // Counted from the press and not from the last move: pressed at offset 100 and moved
            // up by 30, it gives 130.
            applyOffset(clamp(m_pressOffset - moved));
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease && m_pressed) {
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            endScrolling();
            // The release that ends a drag is swallowed, while a plain press and release pass on
            // to the child.
            return true;
        }
    }
    return false;
}
