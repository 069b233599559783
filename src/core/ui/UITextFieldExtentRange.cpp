/*
 * Copies a text field's selection to and from a plain Range; a null field reads as 0, 0 and
 * ignores writes.
 */
#include "core/ui/UITextFieldExtentRange.h"

#include "platform/TextField.h"

namespace ExtentRange {

Range selectedRange(const TextField *field)
{
    if (!field)
        return {};
    return {field->selectionLocation(), field->selectionLength()};
}

void setSelectedRange(TextField *field, const Range &range)
{
    if (field)
        field->setSelection(range.location, range.length);
}

} // namespace ExtentRange
