#include "core/link/ReadJoiner.h"

#include <QJsonDocument>
#include <utility>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

qsizetype firstNonSpace(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && isSpace(bytes.at(i)))
        ++i;
    return i;
}

bool beginsObject(const QByteArray &bytes)
{
    const qsizetype i = firstNonSpace(bytes);
    return i < bytes.size() && bytes.at(i) == '{';
}

// A read that opens with a whole relay message of its own. No message of the relay nests an
// object, so a genuine continuation never does: the bytes held before it were a message cut short.
bool beginsWholeMessage(const QByteArray &bytes)
{
    const qsizetype end = ReadJoiner::objectEnd(bytes);
    return end > 0 && QJsonDocument::fromJson(bytes.left(end)).isObject();
}

} // namespace

qsizetype ReadJoiner::objectEnd(const QByteArray &bytes)
{
    if (!beginsObject(bytes))
        return -1;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = firstNonSpace(bytes); i < bytes.size(); ++i) {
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
    if (!m_held.isEmpty() && beginsWholeMessage(bytes)) {
        // Held for ever, the fragment would swallow every message after it up to the bound.
        out.append(std::exchange(m_held, {}));
    }
    bool joining = !m_held.isEmpty();
    QByteArray data = joining ? m_held + bytes : bytes;
    m_held.clear();
    while (!data.isEmpty()) {
        if (!beginsObject(data)) {
            out.append(data);
            break;
        }
        const qsizetype end = objectEnd(data);
        if (end < 0) {
            if (data.size() <= kMaxHeld)
                m_held = data;
            else
                out.append(data); // too long to be a message of ours: hand it on as it is
            break;
        }
        // Under a burst the relay's messages arrive back to back in one read. Taken whole, such a
        // read does not parse and the packets of every message in it would be lost.
        const QByteArray rest = data.mid(end);
        if (!joining && !beginsObject(rest)) {
            out.append(data);
            break;
        }
        // The message is complete; what follows it is a read of its own.
        out.append(data.left(end));
        data = rest;
        if (firstNonSpace(data) == data.size())
            break; // only the line break after the message
        joining = false;
    }
    return out;
}
