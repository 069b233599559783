#pragma once

#include <QByteArray>

// The walk of one JSON object as a relay message opens it, carried from read to read: each byte is
// looked at once, however many reads bring the message, so a message that comes in many pieces costs
// what it would in one.
//
// It finds the brace that closes the object (brackets and braces counted alike, a text's own braces
// skipped) and notes whether every byte so far could still belong to JSON: outside a text only JSON's
// own characters, inside one no raw control character (a packet's line break never stands in a JSON
// text). It does not check the grammar; a closed object is read as JSON before it counts.
class ObjectScan
{
public:
    // Index of the first byte at or after `from` that is no JSON white space (the size if none).
    static qsizetype firstNonSpace(const QByteArray &bytes, qsizetype from = 0);
    // That index when an object begins there, else -1.
    static qsizetype objectStart(const QByteArray &bytes, qsizetype from = 0);

    // Walks on from `from` (the object's brace, for a new walk): the index just after its closing
    // brace, or -1 when the bytes end first and the walk is to go on with the next ones.
    qsizetype walk(const QByteArray &bytes, qsizetype from);

    bool canBecomeJson() const { return m_canBecomeJson; }

private:
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_canBecomeJson = true;
};
