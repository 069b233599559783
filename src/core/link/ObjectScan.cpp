/*
 * Finds where a JSON object ends in bytes that may come in pieces. objectStart locates the opening
 * brace and walk counts from it, keeping depth and text state in members, so the next call must
 * get the bytes that directly follow.
 */
#include "core/link/ObjectScan.h"

#include <array>
#include <string_view>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters JSON allows outside its texts.
constexpr std::array<bool, 256> jsonOutsideText()
{
    std::array<bool, 256> allowed {};
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
    // index.
    for (const char c : std::string_view("{}[],:\"-+.0123456789eEtrufalsn \t\r\n"))
        allowed[static_cast<unsigned char>(c)] = true;
    return allowed;
}

constexpr std::array<bool, 256> kOutsideText = jsonOutsideText();

} // namespace

qsizetype ObjectScan::firstNonSpace(const QByteArray &bytes, qsizetype from)
{
    qsizetype i = from;
    while (i < bytes.size() && isSpace(bytes.at(i)))
        ++i;
    return i;
}

qsizetype ObjectScan::objectStart(const QByteArray &bytes, qsizetype from)
{
    const qsizetype i = firstNonSpace(bytes, from);
    return i < bytes.size() && bytes.at(i) == '{' ? i : -1;
}

qsizetype ObjectScan::walk(const QByteArray &bytes, qsizetype from)
{
    const char *data = bytes.constData();
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = data[i];
        // Both flags outlive the call, so a read ending just after a backslash still shields the
        // first byte of the next.
        if (m_inString) {
            if (m_escaped)
                m_escaped = false; // the escaped character cannot end the text
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            else if (static_cast<unsigned char>(c) < 0x20)
                m_canBecomeJson = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            ++m_depth;
        } else if (c == '}' || c == ']') {
            // For {"a":"}"}x the brace at index 6 is inside a text, the one at 8 brings the depth
            // to 0, and 9 is returned.
            if (--m_depth == 0)
                return i + 1;
        } else if (!kOutsideText[static_cast<unsigned char>(c)]) {
            // The walk goes on regardless, because ReadJoiner still needs the closing brace of an
            // object it is dropping.
            m_canBecomeJson = false;
        }
    }
    return -1;
}
