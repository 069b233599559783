#pragma once

#include <QString>
#include <optional>

// The support line that the failure screen shows and offers to call. Its number is the setting
// "support/telephone", written as the screen shows it ("400-000-0000", "+86(20)12345678"), and the
// call goes to the number as shown. The number becomes part of an address handed to the platform,
// so it is taken only when it holds nothing but digits, "+", "-" and parentheses: a changed setting
// must not turn it into another kind of address (a space, a "/" or a "?" would).
namespace ServiceLine {

QString number();
// "telprompt://" and the number as written, or nothing for a number without digits or with any
// other character.
std::optional<QString> address(const QString &number);
// Offers the call to the number of the setting; a number that cannot be dialled is logged instead.
void dial();

} // namespace ServiceLine
