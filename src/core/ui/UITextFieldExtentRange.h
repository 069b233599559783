#pragma once

class TextField;

// The selection of a text field as a range of characters from the start of its text.
namespace ExtentRange {

struct Range
{
    int location = 0;
    int length = 0;
    bool operator==(const Range &other) const = default;
};

Range selectedRange(const TextField *field);
void setSelectedRange(TextField *field, const Range &range);

} // namespace ExtentRange
