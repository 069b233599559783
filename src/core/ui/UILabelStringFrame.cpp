/*
 * Measures a label's current text in its own font, wrapping at words whatever the label's own
 * mode; a null label gives zero.
 */
#include "core/ui/UILabelStringFrame.h"

#include "platform/Label.h"

QSizeF boundingRectWithSize(const Label *label, const QSizeF &size)
{
    if (!label)
        return QSizeF(0, 0);
    return Label::measure(label->text(), label->font(), size, Label::LineBreak::WordWrap);
}
