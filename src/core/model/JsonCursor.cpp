/*
 * Reads JSON in place through two pointers: each step skips white space, checks the bytes at m_at
 * and moves past what it accepts. Texts come out decoded through text() or as raw bytes through
 * plainText(), and numbers through integer(). A text refused midway leaves the cursor inside it,
 * so a caller cannot try another step from there and has to give the input up.
 */
#include "core/model/JsonCursor.h"

#include <QVarLengthArray>

namespace {

std::optional<char16_t> shortEscape(char c)
{
    switch (c) {
    case '"':
    case '\\':
    case '/':
        return char16_t(c);
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        // The general reader takes any other escaped character as itself; such a text is left to it.
        return std::nullopt;
    }
}

std::optional<char16_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return char16_t(c - '0');
    if (c >= 'a' && c <= 'f')
        return char16_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return char16_t(c - 'A' + 10);
    return std::nullopt;
}

// Appends the UTF-16 of the UTF-8 bytes [from, to), which the caller has checked.
void appendUtf8(QVarLengthArray<char16_t, 128> &out, const char *from, const char *to)
{
    while (from != to) {
        const auto lead = static_cast<unsigned char>(*from++);
        if (lead < 0x80) {
            out.append(lead);
            continue;
        }
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E2
        // 82 AC, more is 2 and the mask 0x0F, so c goes 0x2, 0x82, 0x20AC.
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t c = lead & (0x3F >> more);
        for (int i = 0; i < more && from != to; ++i)
            c = (c << 6) | (static_cast<unsigned char>(*from++) & 0x3F);
        // Beyond 0xFFFF a character does not fit one UTF-16 unit and is written as a surrogate
        // pair.
        if (c > 0xFFFF) {
            out.append(QChar::highSurrogate(c));
            out.append(QChar::lowSurrogate(c));
        } else {
            out.append(char16_t(c));
        }
    }
}

} // namespace

void JsonCursor::skipSpace()
{
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\r' || *m_at == '\n'))
        ++m_at;
}

bool JsonCursor::take(char c)
{
    skipSpace();
    if (m_at == m_end || *m_at != c)
        return false;
    ++m_at;
    return true;
}

char JsonCursor::peek()
{
    skipSpace();
    // A zero byte in the input gives the same answer as the end; atEnd() tells them apart.
    return m_at == m_end ? '\0' : *m_at;
}

std::optional<QString> JsonCursor::text(Letters letters)
{
    if (!take('"'))
        return std::nullopt;
    if (letters == Letters::Ascii)
        return asciiText();
    const char *const start = m_at;
    const char *run = m_at;
    // Built only once an escape comes: a text without one is decoded where it lies.
    QVarLengthArray<char16_t, 128> out;
    bool escaped = false;
    while (m_at != m_end) {
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            const char *const close = m_at++;
            if (!escaped)
                return QString::fromUtf8(start, close - start);
            appendUtf8(out, run, close);
            return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
        }
        if (c < 0x20 || (letters == Letters::Ascii && c > 0x7E))
            return std::nullopt;
        if (c != '\\') {
            ++m_at;
            continue;
        }
        appendUtf8(out, run, m_at);
        escaped = true;
        if (++m_at == m_end)
            return std::nullopt;
        const char kind = *m_at++;
        if (kind == 'u' && letters == Letters::Unicode) {
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const std::optional<char16_t> digit = m_at == m_end ? std::nullopt : hexDigit(*m_at++);
                if (!digit)
                    return std::nullopt;
                unit = char16_t(unit << 4 | *digit);
            }
            out.append(unit);
        } else if (const std::optional<char16_t> unescaped = shortEscape(kind)) {
            out.append(*unescaped);
        } else {
            return std::nullopt;
        }
        run = m_at;
    }
    return std::nullopt;
}

std::optional<QString> JsonCursor::asciiText()
{
    // Looked over once for its end and its escapes, then made into the text in one go: the relay's
    // "online" message has a text with an escape for every purifier of the app.
    const char *const from = m_at;
    qsizetype escapes = 0;
    for (;;) {
        if (m_at == m_end)
            return std::nullopt;
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"')
            break;
        if (c < 0x20 || c > 0x7E)
            return std::nullopt;
        if (c == '\\') {
            // Both bytes of an escape are checked and passed together, so an escaped quote does
            // not end the text.
            if (m_end - m_at < 2 || !shortEscape(m_at[1]))
                return std::nullopt;
            ++escapes;
            m_at += 2;
            continue;
        }
        ++m_at;
    }
    const char *const to = m_at++;
    if (escapes == 0)
        return QString::fromLatin1(from, to - from);
    // Each escape is two bytes but one character, so a\nb, four bytes with one escape, needs three
    // units. The loop below fills exactly that many, and can dereference shortEscape() because the
    // first pass accepted every escape.
    QString out(to - from - escapes, Qt::Uninitialized);
    char16_t *into = reinterpret_cast<char16_t *>(out.data());
    for (const char *at = from; at != to; ++at)
        *into++ = *at == '\\' ? *shortEscape(*++at) : char16_t(*at);
    return out;
}

// The view points into the caller's bytes and is valid only as long as they are. Bytes above 0x7F
// pass through unchecked.
std::optional<QByteArrayView> JsonCursor::plainText()
{
    if (!take('"'))
        return std::nullopt;
    const char *const start = m_at;
    while (m_at != m_end) {
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"')
            return QByteArrayView(start, m_at++ - start);
        if (c < 0x20 || c == '\\')
            return std::nullopt;
        ++m_at;
    }
    return std::nullopt;
}

std::optional<qint64> JsonCursor::integer()
{
    skipSpace();
    const char *at = m_at;
    const bool negative = at != m_end && *at == '-';
    if (negative)
        ++at;
    const char *const digits = at;
    qint64 n = 0;
    // Stops after 16 digits, which keeps n well inside qint64 and still lets the count below tell
    // 15 digits from too many.
    while (at != m_end && *at >= '0' && *at <= '9' && at - digits < 16)
        n = n * 10 + (*at++ - '0');
    const qsizetype count = at - digits;
    // Refuses a lone minus sign, 16 digits or more, and a leading zero: 0 passes, 007 does not.
    if (count == 0 || count > 15 || (count > 1 && *digits == '0'))
        return std::nullopt;
    if (at != m_end && (*at == '.' || *at == 'e' || *at == 'E' || (*at >= '0' && *at <= '9')))
        return std::nullopt;
    // Moved only on success: for 12.5 the cursor stays before the 1, with just the white space
    // skipped.
    m_at = at;
    return negative ? -n : n;
}

// Compares only the word's own bytes, so null is also taken from the front of nullx; the caller's
// next step has to refuse the x.
bool JsonCursor::takeWord(QByteArrayView word)
{
    skipSpace();
    if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
        return false;
    m_at += word.size();
    return true;
}
