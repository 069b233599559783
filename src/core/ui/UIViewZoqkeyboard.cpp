/*
 * Reads and changes single parts of a view's frame or centre. Each setter fetches the current
 * value, alters one part and writes the whole back, so the view's own setters do the work. No
 * function checks for null; the view must exist.
 */
#include "core/ui/UIViewZoqkeyboard.h"

#include "platform/View.h"

namespace Zoqkeyboard {

void setX(View *view, qreal x)
{
    QRectF f = view->frame();
    // moveLeft() shifts the rectangle; setLeft() would hold the right edge and change the width.
    f.moveLeft(x);
    view->setFrame(f);
}

void setY(View *view, qreal y)
{
    QRectF f = view->frame();
    f.moveTop(y);
    view->setFrame(f);
}

qreal x(const View *view)
{
    return view->frame().x();
}

qreal y(const View *view)
{
    return view->frame().y();
}

void setCenterX(View *view, qreal centerX)
{
    view->setCenter(QPointF(centerX, view->center().y()));
}

qreal centerX(const View *view)
{
    return view->center().x();
}

void setCenterY(View *view, qreal centerY)
{
    view->setCenter(QPointF(view->center().x(), centerY));
}

qreal centerY(const View *view)
{
    return view->center().y();
}

void setWidth(View *view, qreal width)
{
    QRectF f = view->frame();
    // The left edge stays, so the centre moves: x 10 with width 100 cut to 60 shifts it from 60 to
    // 40.
    f.setWidth(width);
    view->setFrame(f);
}

void setHeight(View *view, qreal height)
{
    QRectF f = view->frame();
    f.setHeight(height);
    view->setFrame(f);
}

qreal height(const View *view)
{
    return view->frame().height();
}

qreal width(const View *view)
{
    return view->frame().width();
}

void setSize(View *view, const QSizeF &size)
{
    QRectF f = view->frame();
    f.setSize(size);
    view->setFrame(f);
}

QSizeF size(const View *view)
{
    return view->frame().size();
}

void setOrigin(View *view, const QPointF &origin)
{
    QRectF f = view->frame();
    f.moveTopLeft(origin);
    view->setFrame(f);
}

QPointF origin(const View *view)
{
    return view->frame().topLeft();
}

} // namespace Zoqkeyboard
