/*
 * Moves a label vertically to end the given gap above a view, keeping its x and size.
 */
#include "setup/LabelPlacement.h"

#include "platform/Label.h"
#include "setup/SetupLayout.h"

void placeAbove(Label *label, const QWidget *view, double gap)
{
    const QRectF frame = label->frame();
    label->setFrame(QRectF(QPointF(frame.x(), SetupLayout::above(view, frame.height(), gap)), frame.size()));
}
