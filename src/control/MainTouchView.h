#pragma once

#include "platform/ImageView.h"

#include <QPointer>
#include <QString>

// One of the earlier control screen's touch views: the area a finger presses and the picture in it,
// which is lit (its pressed picture) or not. Taps and status records both light it through here, so
// the view has one notion of "on" and two modes can never look on at once.
class MainTouchView
{
public:
    MainTouchView() = default;
    MainTouchView(View *area, ImageView *image);

    View *area() const { return m_area; }
    ImageView *image() const { return m_image; }

    // The pictures, named by image keys of the strings table (a key it lacks names itself).
    void setImageKeys(const QString &normalKey, const QString &litKey);
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    // The picture dims while a finger is on it.
    void setPressed(bool pressed);
    bool contains(const View *root, const QPointF &point) const;

private:
    QPointer<View> m_area;
    QPointer<ImageView> m_image;
    bool m_lit = false;
};
