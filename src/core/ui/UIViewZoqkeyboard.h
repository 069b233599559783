#pragma once

#include <QPointF>
#include <QSizeF>

class View;

// Frame and centre shortcuts for views, in points. Each setter replaces one part and keeps the rest of
// the frame (or centre).
namespace Zoqkeyboard {

void setX(View *view, qreal x);
void setY(View *view, qreal y);
qreal x(const View *view);
qreal y(const View *view);
void setCenterX(View *view, qreal centerX);
qreal centerX(const View *view);
void setCenterY(View *view, qreal centerY);
qreal centerY(const View *view);
void setWidth(View *view, qreal width);
void setHeight(View *view, qreal height);
qreal height(const View *view);
qreal width(const View *view);
void setSize(View *view, const QSizeF &size);
QSizeF size(const View *view);
void setOrigin(View *view, const QPointF &origin);
QPointF origin(const View *view);

} // namespace Zoqkeyboard
