/*
 * Gives a QWidget fractional frames, rounded painting and touch handling. Left-button mouse events
 * become touchesBegan(), touchesMoved() and touchesEnded(), with m_tracking set from the press
 * until the release or a cancel. The default handlers pass a touch to the owning controller, or
 * else up through parent Views until one has a controller or the parent is no View. The corner
 * radius feeds both the painted background and the clipping mask, which is rebuilt whenever the
 * radius, the clipping flag or the size changes.
 */
#include "platform/View.h"

#include "platform/StatusBar.h"
#include "platform/ViewController.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

View::View(QWidget *parent)
    : QWidget(parent)
{ }

View::View(const QRectF &frame, QWidget *parent)
    : QWidget(parent)
{
    setFrame(frame);
}

View::~View() = default;

QRectF View::frame() const
{
    // The phone's window is its screen: its origin is the screen's, wherever the desktop shows it.
    if (m_placedByWindowManager && isWindow())
        return QRectF(QPointF(0, 0), QSizeF(size()));
    return QRectF(geometry());
}

void View::setFrame(const QRectF &frame)
{
    // Where the phone's window sits on the desktop is the window manager's to say: moving it to the
    // desktop's origin would put its title bar and close button above the display.
    if (m_placedByWindowManager && isWindow()) {
        resize(qMax(0, int(std::lround(frame.width()))), qMax(0, int(std::lround(frame.height()))));
        return;
    }
    // The edges are rounded, not the width, so that views sharing an edge still meet on whole
    // pixels. With x 10.4 and width 20.4 the right edge 30.8 becomes 31 and the width 21; a
    // neighbour starting at 30.8 also lands on 31. A negative size becomes 0.
    const int x = int(std::lround(frame.x()));
    const int y = int(std::lround(frame.y()));
    const int right = int(std::lround(frame.x() + frame.width()));
    const int bottom = int(std::lround(frame.y() + frame.height()));
    setGeometry(x, y, qMax(0, right - x), qMax(0, bottom - y));
}

void View::setCenter(const QPointF &center)
{
    // On the window placed by the window manager this moves nothing, as setFrame() uses only the
    // size there.
    QRectF f = frame();
    f.moveCenter(center);
    setFrame(f);
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void View::setAlpha(qreal alpha)
{
    m_alpha = qBound(0.0, alpha, 1.0);
    // A fully opaque view keeps no effect, which spares it the offscreen drawing. The pointer is
    // cleared with it, so a later lower alpha makes a new effect.
    if (m_alpha >= 1.0) {
        if (m_opacity) {
            setGraphicsEffect(nullptr); // deletes the effect
            m_opacity = nullptr;
        }
        return;
    }
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(m_alpha);
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    const auto children = findChildren<View *>();
    for (View *child : children) {
        if (child->tag() == tag)
            return child;
    }
    return nullptr;
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    updateMask();
    update();
}

void View::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void View::setClipsToBounds(bool clips)
{
    m_clips = clips;
    updateMask();
}

void View::updateMask()
{
    // Qt already clips child widgets to the plain rectangle, so a mask is needed only for rounded
    // corners.
    if (!m_clips || m_cornerRadius <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void View::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // Handlers that saw the touch begin are told it is over; with m_tracking cleared, later moves
    // and the release are ignored.
    if (!enabled)
        cancelTouch();
}

void View::addSubview(QWidget *view)
{
    if (!view)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    // raise() also brings a view that was already a child to the top. show() is needed because
    // setParent() hides the widget.
    view->raise();
    view->show();
}

void View::insertSubviewAt(QWidget *view, int index)
{
    addSubview(view);
    // The view is now last in the list, so the one at index is the sibling it must go under.
    // Adding C at 1 to A, B gives A, B, C, then A, C, B. A negative index or one past the others
    // leaves it on top.
    const QList<QWidget *> order = subviews();
    if (index >= 0 && index < order.size() - 1)
        view->stackUnder(order.at(index));
}

void View::removeFromSuperview()
{
    // Cancelled while the parent is still set, so that the superviews hear of it too. Afterwards
    // the view has no parent, and Qt no longer deletes it along with the old superview.
    cancelTouch();
    hide();
    setParent(nullptr);
}

void View::bringSubviewToFront(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::sendSubviewToBack(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->lower();
}

QList<QWidget *> View::subviews() const
{
    QList<QWidget *> out;
    // QWidget keeps its children in stacking order, so raise() and lower() show up here.
    for (QObject *child : children()) {
        // The status strip is the phone's, above the app's views, not one of them.
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !qobject_cast<StatusBar *>(w))
            out.append(w);
    }
    return out;
}

View *View::nextResponderView() const
{
    return qobject_cast<View *>(parentWidget());
}

void View::touchesBegan(const QPointF &point)
{
    Q_EMIT touchBegan(point);
    // A controller gets the point in this view's coordinates; a superview gets it in its own. For
    // a view at (10, 20), a touch at (5, 5) is passed up as (15, 25).
    if (m_controller)
        m_controller->touchesBegan(point);
    else if (View *next = nextResponderView())
        next->touchesBegan(mapToParent(point));
}

void View::touchesMoved(const QPointF &point)
{
    if (m_controller)
        m_controller->touchesMoved(point);
    else if (View *next = nextResponderView())
        next->touchesMoved(mapToParent(point));
}

void View::touchesEnded(const QPointF &point)
{
    Q_EMIT touchEnded(point);
    if (m_controller)
        m_controller->touchesEnded(point);
    else if (View *next = nextResponderView())
        next->touchesEnded(mapToParent(point));
}

void View::touchesCancelled()
{
    Q_EMIT touchCancelled();
    if (m_controller)
        m_controller->touchesCancelled();
    else if (View *next = nextResponderView())
        next->touchesCancelled();
}

void View::cancelTouch()
{
    if (!m_tracking)
        return;
    // Cleared before the handlers run, so one that hides or removes the view does not cancel the
    // touch twice.
    m_tracking = false;
    touchesCancelled();
}

void View::mousePressEvent(QMouseEvent *event)
{
    // An ignored press is offered to the parent widget by Qt.
    if (event->button() != Qt::LeftButton || !isUserInteractionEnabled()) {
        event->ignore();
        return;
    }
    m_tracking = true;
    touchesBegan(event->position());
}

void View::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        touchesMoved(event->position());
}

void View::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    // Cleared first, so a handler that hides the view on touch end does not also cause a cancel.
    m_tracking = false;
    touchesEnded(event->position());
}

void View::hideEvent(QHideEvent *event)
{
    cancelTouch();
    QWidget::hideEvent(event);
}

void View::resizeEvent(QResizeEvent *event)
{
    updateMask();
    QWidget::resizeEvent(event);
}

void View::paintBackground(QPainter &painter) const
{
    const QRectF box = QRectF(rect());
    if (m_backgroundColor.alpha() > 0) {
        if (m_cornerRadius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
            painter.fillPath(path, m_backgroundColor);
        } else {
            painter.fillRect(box, m_backgroundColor);
        }
    }
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_borderColor, m_borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half its width is taken off each side to keep the
        // border inside. A 2-wide border on a 100-wide box runs along 1 and 99 and covers 0 to 2
        // and 98 to 100.
        const qreal inset = m_borderWidth / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    }
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
}
