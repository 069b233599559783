#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The relay's own messages in one pass: an object whose values are arrays of texts in 7-bit ASCII
// ({"online":["$0..\n",...]}), each text with at most the short escapes (\n, \", \\, ...). The
// general JSON reader builds each such text a character at a time (every packet ends in an
// escaped line break), which is most of what the "online" message of a large list costs.
//
// It reads only what is valid JSON of that shape; anything else (another value, a "\u" escape, a
// byte outside 7-bit ASCII, a name given twice, bytes after the object) it leaves to the general
// reader, which decides. What it reads is what the general reader would.
class RelayJsonReader
{
public:
    struct Message
    {
        // The texts of its "online" then its "data" array.
        QStringList packets;
        // Whether the object has any entry at all.
        bool hasEntries = false;
    };

    // The message, none when its bytes are not of that shape.
    static std::optional<Message> read(const QByteArray &bytes);
};
