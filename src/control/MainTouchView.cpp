/*
 * Ties a pressable area to the picture in it, keeps the lit state and tells whether a point falls
 * inside the area. The constructor with both views must be used before pictures or states are set.
 */
#include "control/MainTouchView.h"

#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/View.h"

namespace {
constexpr qreal kPressedAlpha = 0.5;
}

MainTouchView::MainTouchView(View *area, ImageView *image)
    : m_area(area)
    , m_image(image)
{ }

void MainTouchView::setImageKeys(const QString &normalKey, const QString &litKey)
{
    m_image->setImage(Bundle::imageNamed(Bundle::imageKey(normalKey)));
    m_image->setHighlightedImage(Bundle::imageNamed(Bundle::imageKey(litKey)));
}

void MainTouchView::setLit(bool lit)
{
    m_lit = lit;
    m_image->setHighlighted(lit);
}

void MainTouchView::setPressed(bool pressed)
{
    m_image->setAlpha(pressed ? kPressedAlpha : 1.0);
}

bool MainTouchView::contains(const View *root, const QPointF &point) const
{
    // A hidden area, or one under a hidden parent, takes no touch.
    if (!m_area || !m_area->isVisible())
        return false;
    // The point is given in root's coordinates, and root must be an ancestor of the area for the
    // mapping to hold.
    const QPointF local = m_area->mapFrom(root, point.toPoint());
    return m_area->rect().contains(local.toPoint());
}
