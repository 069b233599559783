#pragma once

#include <QByteArray>
#include <QStringView>

// Text in quotes as the JSON writer's compact form writes it (UTF-8, a line break as "\n"), where it
// needs no other escape: a text with another control character, a quote, a backslash or a lone
// surrogate is not written, and the writer itself must write it. Written a character at a time into
// the caller's buffer, so that a reply of thousands of records costs about a millisecond.
namespace SimJsonText {

// The most bytes writePlain writes of a text of that many UTF-16 units: a unit is at most three
// bytes (a pair of them four), a line break two, and the quotes.
constexpr qsizetype plainRoom(qsizetype units)
{
    return 2 + 3 * units;
}

// Writes the text at `to`, which has plainRoom() bytes of room: the end of what it wrote, or
// nullptr when the text needs another escape.
char *writePlain(char *to, QStringView text);

// Appends it to `out`: false when the text needs another escape (`out` is then left as it was).
bool appendPlain(QByteArray &out, QStringView text);

} // namespace SimJsonText
