#pragma once

#include "core/link/ObjectScan.h"
#include "core/link/RelayJsonReader.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The relay writes each JSON message in one piece, but TCP may hand it over in many reads, and a busy
// relay's messages arrive back to back in one.
//
// A read that begins a JSON object whose braces do not close yet is held and joined with what follows,
// up to a bound. A read that does not continue the held bytes (one that opens a whole message of its
// own, one that shows bytes JSON cannot hold, one whose joining closes the braces on something that
// is not a JSON object) is read on its own, and the held bytes, a piece of a message that will never
// be whole, are handed on as a piece: never to be read as a message or record. An object that grows
// past the bound is a piece too, and so is the rest of it as it comes, up to its closing brace, whatever
// bytes it holds; only a read that opens a whole message of its own ends it sooner. A read
// of several whole objects (or objects and packet text) back to back is handed on one message at a
// time. Every other read passes through exactly as it came. No byte is dropped or added: what is
// handed on, joined and pieces included, is what came in.
//
// Each byte is walked once, whether it comes alone or with the rest of its message: the cost is
// linear in the bytes, however they are cut into reads.
class ReadJoiner
{
public:
    // A link whose peer sends a few packets at a time.
    static constexpr qsizetype kMaxHeld = 64 * 1024;

    // The bound for the relay, which names every purifier of the app in one "online" message: room
    // for that message when the app lists as many purifiers as the cloud's list reply can hold,
    // with a reply of at most `listReplyBytes`.
    static qsizetype boundForListReply(qint64 listReplyBytes);

    struct Chunk
    {
        QByteArray bytes;
        // A piece of a message that never came whole: to be dropped, never read.
        bool isPiece = false;
        // The message read as a JSON object, where joining it took that read (a message joined from
        // several reads): its reader need not read it again. None otherwise, whatever it holds.
        std::optional<RelayJsonReader::Message> object = std::nullopt;
    };

    explicit ReadJoiner(qsizetype maxHeld = kMaxHeld);

    // What to hand on, in order, now that these bytes have arrived.
    QList<Chunk> feed(const QByteArray &bytes);
    void reset();
    bool isHolding() const { return !m_held.isEmpty(); }
    const QByteArray &held() const { return m_held; }
    qsizetype maxHeld() const { return m_maxHeld; }

    // Index just after the brace that closes the object beginning at or after `from` (leading white
    // space skipped); -1 when no object begins there or it is not closed yet.
    static qsizetype objectEnd(const QByteArray &bytes, qsizetype from = 0);

private:
    static constexpr qsizetype kNoContinuation = -2;

    void split(const QByteArray &data, qsizetype pos, QList<Chunk> &out);
    static qsizetype continuation(const QByteArray &bytes, ObjectScan &scan);
    void continueHeld(const QByteArray &bytes, QList<Chunk> &out);
    void continueDropped(const QByteArray &bytes, QList<Chunk> &out);
    static qsizetype trailing(const QByteArray &data, qsizetype end, QList<Chunk> &out);
    void giveUpHeld(QList<Chunk> &out);

    qsizetype m_maxHeld;
    QByteArray m_held;
    ObjectScan m_scan;
    // Inside an object past the bound: its bytes are handed on as pieces until it closes.
    bool m_dropping = false;
};
