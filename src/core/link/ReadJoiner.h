#pragma once

#include <QByteArray>
#include <QList>

// The relay writes each JSON message in one piece, but TCP may hand it over in two reads. A read
// that begins a JSON object whose braces do not close yet is held and joined with what follows,
// up to a bound, or until a read comes that opens with a whole message of its own (the held bytes
// were then a message cut short, handed on as they are). A read of several whole objects back to
// back is handed on one object at a time. Every other read passes through exactly as it came.
class ReadJoiner
{
public:
    static constexpr qsizetype kMaxHeld = 64 * 1024;

    // The reads to hand on, in order, now that these bytes have arrived.
    QList<QByteArray> feed(const QByteArray &bytes);
    void reset() { m_held.clear(); }
    bool isHolding() const { return !m_held.isEmpty(); }

    // Index just after the brace that closes the object the bytes begin with; -1 when the bytes
    // do not begin with an object or it is not closed yet.
    static qsizetype objectEnd(const QByteArray &bytes);

private:
    QByteArray m_held;
};
