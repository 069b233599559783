/*
 * Writes UTF-16 text as quoted UTF-8 JSON in one pass. writePlain() encodes unit by unit and gives
 * up at the first one it may not write; appendPlain() lends it the end of a byte array and then
 * cuts the array to fit.
 */
#include "SimJsonText.h"

#include <QChar>

char *SimJsonText::writePlain(char *to, QStringView text)
{
    *to++ = '"';
    const char16_t *from = text.utf16();
    const char16_t *const end = from + text.size();
    for (; from < end; ++from) {
        const char16_t c = *from;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *to++ = char(c);
            } else if (c == u'\n') {
                *to++ = '\\';
                *to++ = 'n';
            } else {
                return nullptr;
            }
        } else if (c < 0x800) {
            *to++ = char(0xc0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *to++ = char(0xe0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3f));
            *to++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && from + 1 < end && QChar::isLowSurrogate(from[1])) {
            // The pair D83D DE00 gives U+1F600, written as F0 9F 98 80; the extra step skips its
            // second half.
            const char32_t u = QChar::surrogateToUcs4(c, from[1]);
            ++from;
            *to++ = char(0xf0 | (u >> 18));
            *to++ = char(0x80 | ((u >> 12) & 0x3f));
            *to++ = char(0x80 | ((u >> 6) & 0x3f));
            *to++ = char(0x80 | (u & 0x3f));
        } else {
            return nullptr;
        }
    }
    *to++ = '"';
    return to;
}

bool SimJsonText::appendPlain(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // writePlain() checks no bounds, so the worst case is reserved first: 10 units get 32 bytes.
    out.resize(start + plainRoom(text.size()));
    char *const end = writePlain(out.data() + start, text);
    out.resize(end ? end - out.constData() : start);
    return end != nullptr;
}
