#include "core/link/ReadJoiner.h"

#include "core/link/RelayMessage.h"
#include "core/protocol/BaseData.h"
#include "core/store/MachinesCapacity.h"

#include <utility>

namespace {

// What the relay's "online" message spends on one purifier: its server status packet (a header and
// its line break, written "\n") in quotes, and the comma.
constexpr qsizetype kOnlinePerPurifier = BaseData::HEADER_LENGTH + 2 + 3;

bool beginsPacket(const QByteArray &bytes, qsizetype from = 0)
{
    const qsizetype i = ObjectScan::firstNonSpace(bytes, from);
    return i + 1 < bytes.size() && bytes.at(i) == '$' && bytes.at(i + 1) == '0';
}

// The bytes from `from` to `end` read as a JSON object; none when they are not one.
std::optional<RelayJsonReader::Message> objectOf(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    return RelayMessage::read(QByteArray::fromRawData(bytes.constData() + from, end - from));
}

// A read that opens with a whole relay message of its own. No message of the relay nests an
// object, so a genuine continuation never does: the bytes held before it were a message cut short.
bool beginsWholeMessage(const QByteArray &bytes)
{
    const qsizetype end = ReadJoiner::objectEnd(bytes);
    return end > 0 && objectOf(bytes, 0, end).has_value();
}

} // namespace

qsizetype ReadJoiner::boundForListReply(qint64 listReplyBytes)
{
    // Twice each purifier's share, for a relay that writes more than the bare header (a state
    // after it, escapes), and the 64 KiB of any link for what the message holds beside the list.
    // A reply of 1 MiB names up to 47,662 purifiers: about 6.3 MiB, where 3,000 take 207,012 bytes.
    const qint64 purifiers = MachinesCapacity::purifiersInReply(listReplyBytes);
    return kMaxHeld + qsizetype(purifiers) * kOnlinePerPurifier * 2;
}

ReadJoiner::ReadJoiner(qsizetype maxHeld)
    : m_maxHeld(maxHeld)
{ }

void ReadJoiner::reset()
{
    m_held.clear();
    m_scan = {};
    m_dropping = false;
}

qsizetype ReadJoiner::objectEnd(const QByteArray &bytes, qsizetype from)
{
    const qsizetype start = ObjectScan::objectStart(bytes, from);
    if (start < 0)
        return -1;
    return ObjectScan().walk(bytes, start);
}

QList<ReadJoiner::Chunk> ReadJoiner::feed(const QByteArray &bytes)
{
    QList<Chunk> out;
    if (m_dropping)
        continueDropped(bytes, out);
    else if (!m_held.isEmpty())
        continueHeld(bytes, out);
    else
        split(bytes, 0, out);
    return out;
}

// Walks the object that is open on into the read: where it closes in it, -1 when it stays open,
// or kNoContinuation when the read is not the rest of it.
qsizetype ReadJoiner::continuation(const QByteArray &bytes, ObjectScan &scan)
{
    if (beginsWholeMessage(bytes))
        return kNoContinuation;
    const qsizetype end = scan.walk(bytes, 0);
    return scan.canBecomeJson() ? end : kNoContinuation;
}

void ReadJoiner::giveUpHeld(QList<Chunk> &out)
{
    // Held for ever, the piece would swallow every message after it up to the bound.
    out.append({std::exchange(m_held, {}), true});
    m_scan = {};
}

void ReadJoiner::continueHeld(const QByteArray &bytes, QList<Chunk> &out)
{
    ObjectScan scan = m_scan;
    const qsizetype end = continuation(bytes, scan);
    if (end == kNoContinuation) {
        giveUpHeld(out);
        split(bytes, 0, out);
        return;
    }
    if (end < 0) {
        m_scan = scan;
        if (m_held.size() + bytes.size() > m_maxHeld) {
            // Past the bound: the rest of this object goes the same way as it comes.
            out.append({std::exchange(m_held, {}), true});
            out.append({bytes, true});
            m_dropping = true;
        } else {
            m_held += bytes;
        }
        return;
    }
    m_scan = {};
    const qsizetype heldBefore = m_held.size();
    if (heldBefore + end > m_maxHeld) {
        out.append({std::exchange(m_held, {}), true});
        out.append({bytes.left(end), true});
        split(bytes, trailing(bytes, end, out), out);
        return;
    }
    m_held.append(bytes.constData(), end);
    std::optional<RelayJsonReader::Message> object = objectOf(m_held, 0, m_held.size());
    if (!object) {
        m_held.truncate(heldBefore);
        giveUpHeld(out);
        split(bytes, 0, out);
        return;
    }
    out.append({std::exchange(m_held, {}), false, std::move(object)});
    split(bytes, trailing(bytes, end, out), out);
}

void ReadJoiner::continueDropped(const QByteArray &bytes, QList<Chunk> &out)
{
    // The rest of the object is a piece up to its closing brace, whatever bytes it holds: text split
    // from it would read as packets it never carried. Only a read that opens a whole message of its
    // own shows that the object ended unseen, cut short.
    if (beginsWholeMessage(bytes)) {
        reset();
        split(bytes, 0, out);
        return;
    }
    const qsizetype end = m_scan.walk(bytes, 0);
    if (end < 0) {
        out.append({bytes, true});
        return;
    }
    reset();
    out.append({bytes.left(end), true});
    split(bytes, trailing(bytes, end, out), out);
}

// What follows an object that closed at `end`, the last chunk handed on: white space stays with it;
// the rest is split from the position returned, or, when it opens no message, is a read of its own.
qsizetype ReadJoiner::trailing(const QByteArray &data, qsizetype end, QList<Chunk> &out)
{
    if (ObjectScan::firstNonSpace(data, end) == data.size()) {
        out.last().bytes.append(data.constData() + end, data.size() - end);
        return data.size();
    }
    if (ObjectScan::objectStart(data, end) >= 0 || beginsPacket(data, end))
        return end;
    out.append({data.mid(end), false});
    return data.size();
}

// Walks the data once, by offsets: a copy of the rest per message would make a burst quadratic.
void ReadJoiner::split(const QByteArray &data, qsizetype pos, QList<Chunk> &out)
{
    while (pos < data.size()) {
        const qsizetype start = ObjectScan::objectStart(data, pos);
        if (start < 0) {
            // Packet text runs to the line break before the next message, or to the end.
            const qsizetype next = data.indexOf("\n{", pos);
            const qsizetype end = next < 0 ? data.size() : next + 1;
            out.append({data.mid(pos, end - pos), false});
            pos = end;
            continue;
        }
        ObjectScan scan;
        const qsizetype end = scan.walk(data, start);
        if (end < 0) {
            m_scan = scan;
            if (data.size() - pos <= m_maxHeld) {
                m_held = data.mid(pos);
            } else {
                out.append({data.mid(pos), true});
                m_dropping = true;
            }
            return;
        }
        if (end - pos > m_maxHeld) {
            out.append({data.mid(pos, end - pos), true});
            pos = trailing(data, end, out);
            continue;
        }
        if (ObjectScan::objectStart(data, end) < 0 && !beginsPacket(data, end)) {
            // One message, and whatever trails it that opens no message, exactly as it came.
            out.append({data.mid(pos), false});
            return;
        }
        out.append({data.mid(pos, end - pos), false});
        pos = end;
    }
}
