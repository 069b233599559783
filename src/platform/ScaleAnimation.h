#pragma once

#include <QList>

class QWidget;

// Scales a view's picture about its centre through key scales (0.9, 1.1, 1.0 ...) over `seconds`, as
// a transform animation on its layer would: the view is drawn scaled meanwhile and shows itself again
// at the end. The view's frame and subviews are not touched.
class ScaleAnimation
{
public:
    static void run(QWidget *view, const QList<qreal> &keyScales, double seconds);
};
