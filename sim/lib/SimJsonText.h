#pragma once

#include <QByteArray>
#include <QStringView>

namespace SimJsonText {

// Appends the text in quotes as the JSON writer's compact form writes it (UTF-8, a line break as
// "\n"), where it needs no other escape: false for a text with another control character, a quote,
// a backslash or a lone surrogate, which the writer itself must write (`out` is then left part
// written).
bool appendPlain(QByteArray &out, QStringView text);

} // namespace SimJsonText
