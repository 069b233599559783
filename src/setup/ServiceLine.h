#pragma once

#include <QString>
#include <optional>

// The support line that the failure screen shows and offers to call. Its number is the setting
// "support/telephone", written as people write telephone numbers ("400-000-0000", "+86 (20) 1234
// 5678"). The number becomes part of an address handed to the platform, so only digits, "+", "-",
// spaces and parentheses are taken, and only the digits and "+" go into the address: a changed
// setting must not turn it into another kind of address.
namespace ServiceLine {

QString number();
// "telprompt://" and the number without its separators, or nothing for a number without digits or
// with any other character.
std::optional<QString> address(const QString &number);
// Offers the call to the number of the setting; a number that cannot be dialled is logged instead.
void dial();

} // namespace ServiceLine
