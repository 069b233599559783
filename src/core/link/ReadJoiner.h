#pragma once

#include <QByteArray>
#include <QList>

// The relay writes each JSON message in one piece, but TCP may hand it over in two reads, and a busy
// relay's messages arrive back to back in one.
//
// A read that begins a JSON object whose braces do not close yet is held and joined with what follows,
// up to a bound. The held bytes are handed on as they are, and the new read is read on its own, as soon
// as a read does not continue them: one that opens a packet ("$0") or a whole message of its own, one
// whose joining closes the braces on something that is not a JSON object, or one that would take the
// held bytes past the bound. A read of several whole objects (or objects and packet text) back to back
// is handed on one message at a time. Every other read passes through exactly as it came. No byte is
// ever dropped or added: what is handed on, joined, is what came in.
class ReadJoiner
{
public:
    static constexpr qsizetype kMaxHeld = 64 * 1024;

    // The reads to hand on, in order, now that these bytes have arrived.
    QList<QByteArray> feed(const QByteArray &bytes);
    void reset() { m_held.clear(); }
    bool isHolding() const { return !m_held.isEmpty(); }
    const QByteArray &held() const { return m_held; }

    // Index just after the brace that closes the object beginning at or after `from` (leading white
    // space skipped); -1 when no object begins there or it is not closed yet.
    static qsizetype objectEnd(const QByteArray &bytes, qsizetype from = 0);

private:
    void split(const QByteArray &data, bool joined, QList<QByteArray> &out);

    QByteArray m_held;
};
