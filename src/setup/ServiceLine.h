#pragma once

#include <QString>
#include <optional>

// The support line that the failure screen shows and offers to call. Its number is the setting
// "support/telephone". Only a number of digits and "+" is dialled: the number becomes part of an
// address handed to the platform, so a changed setting must not turn it into another kind of address.
namespace ServiceLine {

QString number();
// "telprompt://<number>", or nothing for a number that is empty or holds anything but digits and "+".
std::optional<QString> address(const QString &number);
// Offers the call to the number of the setting; a number that cannot be dialled is logged instead.
void dial();

} // namespace ServiceLine
