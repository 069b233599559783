#include "core/link/ReadJoiner.h"

#include <QJsonDocument>
#include <utility>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

qsizetype firstNonSpace(const QByteArray &bytes, qsizetype from = 0)
{
    qsizetype i = from;
    while (i < bytes.size() && isSpace(bytes.at(i)))
        ++i;
    return i;
}

bool beginsObject(const QByteArray &bytes, qsizetype from = 0)
{
    const qsizetype i = firstNonSpace(bytes, from);
    return i < bytes.size() && bytes.at(i) == '{';
}

bool beginsPacket(const QByteArray &bytes, qsizetype from = 0)
{
    const qsizetype i = firstNonSpace(bytes, from);
    return i + 1 < bytes.size() && bytes.at(i) == '$' && bytes.at(i + 1) == '0';
}

bool isObject(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    return QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + from, end - from)).isObject();
}

// Whether the bytes, an object not closed yet, can still become JSON: outside a text only JSON's own
// characters, inside one no raw control character (a packet's line break never stands in a JSON text).
bool canBecomeJson(const QByteArray &bytes)
{
    static const QByteArray outside = QByteArrayLiteral("{}[],:\"-+.0123456789eEtrufalsn \t\r\n");
    bool inString = false;
    for (qsizetype i = firstNonSpace(bytes); i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (!outside.contains(c)) {
            return false;
        }
    }
    return true;
}

// A read that opens with a whole relay message of its own. No message of the relay nests an
// object, so a genuine continuation never does: the bytes held before it were a message cut short.
bool beginsWholeMessage(const QByteArray &bytes)
{
    const qsizetype end = ReadJoiner::objectEnd(bytes);
    return end > 0 && isObject(bytes, 0, end);
}

} // namespace

qsizetype ReadJoiner::objectEnd(const QByteArray &bytes, qsizetype from)
{
    if (!beginsObject(bytes, from))
        return -1;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = firstNonSpace(bytes, from); i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

QList<QByteArray> ReadJoiner::feed(const QByteArray &bytes)
{
    QList<QByteArray> out;
    if (m_held.isEmpty()) {
        split(bytes, false, out);
        return out;
    }
    bool continues = !beginsWholeMessage(bytes);
    QByteArray joined;
    if (continues) {
        joined = m_held + bytes;
        const qsizetype end = objectEnd(joined);
        if (end > 0)
            continues = isObject(joined, 0, end);
        else
            continues = joined.size() <= kMaxHeld && canBecomeJson(joined);
    }
    if (!continues) {
        // Held for ever, the fragment would swallow every message after it up to the bound.
        out.append(std::exchange(m_held, {}));
        split(bytes, false, out);
        return out;
    }
    m_held.clear();
    split(joined, true, out);
    return out;
}

// Walks the data once, by offsets: a copy of the rest per message would make a burst quadratic.
void ReadJoiner::split(const QByteArray &data, bool joined, QList<QByteArray> &out)
{
    qsizetype pos = 0;
    bool first = true;
    while (pos < data.size()) {
        if (!beginsObject(data, pos)) {
            // Packet text runs to the line break before the next message, or to the end.
            const qsizetype next = data.indexOf("\n{", pos);
            const qsizetype end = next < 0 ? data.size() : next + 1;
            out.append(data.mid(pos, end - pos));
            pos = end;
            first = false;
            continue;
        }
        const qsizetype end = objectEnd(data, pos);
        if (end < 0) {
            if (data.size() - pos <= kMaxHeld)
                m_held = data.mid(pos);
            else
                out.append(data.mid(pos)); // too long to be a message of ours: hand it on as it is
            return;
        }
        if (!beginsObject(data, end) && !beginsPacket(data, end)) {
            if (joined && first && firstNonSpace(data, end) < data.size()) {
                // The held message is complete; what follows it was a read of its own.
                out.append(data.mid(pos, end - pos));
                out.append(data.mid(end));
            } else {
                // One message, and whatever trails it that opens no message, exactly as it came.
                out.append(data.mid(pos));
            }
            return;
        }
        out.append(data.mid(pos, end - pos));
        pos = end;
        first = false;
    }
}
