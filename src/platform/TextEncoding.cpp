/*
 * Converts between QString and raw bytes, giving nullopt as soon as something does not fit. The
 * ASCII decoder walks the bytes once and, at a backslash, tries a doubled backslash, then the hex
 * escape, then the octal one. The escape helpers answer -1 when the bytes there are not their
 * form, which lets the next form be tried.
 */
#include "platform/TextEncoding.h"

#include <QStringDecoder>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The UTF-16 unit of "\uXXXX" at bytes[i] (the backslash), or -1.
int unicodeEscape(const QByteArray &bytes, qsizetype i)
{
    // The last hex digit sits at i + 5, so an escape cut short by the end of the bytes is no
    // escape.
    if (i + 5 >= bytes.size() || bytes.at(i + 1) != 'u')
        return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexValue(bytes.at(k));
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The character of "\ddd" at bytes[i], or -1.
int octalEscape(const QByteArray &bytes, qsizetype i)
{
    if (i + 3 >= bytes.size())
        return -1;
    const char a = bytes.at(i + 1), b = bytes.at(i + 2), c = bytes.at(i + 3);
    if (!isOctal(a) || !isOctal(b) || !isOctal(c))
        return -1;
    const int value = (a - '0') * 64 + (b - '0') * 8 + (c - '0');
    // Three octal digits reach 511 but Latin-1 ends at 255: "\351" gives 192 + 40 + 1 = 233, while
    // "\400" gives 256 and is refused.
    return value <= 0xFF ? value : -1;
}

} // namespace

std::optional<QByteArray> TextEncoding::encodeLatin1(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        out.append(char(c.unicode()));
    }
    return out;
}

std::optional<QString> TextEncoding::decodeNonLossyAscii(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
        if (c != '\\') {
            out.append(QLatin1Char(c));
            continue;
        }
        if (i + 1 < bytes.size() && bytes.at(i + 1) == '\\') {
            out.append(QLatin1Char('\\'));
            ++i;
        } else if (const int unit = unicodeEscape(bytes, i); unit >= 0) {
            out.append(QChar(char16_t(unit)));
            // The loop's own ++i steps over the sixth byte of the escape.
            i += 5;
        } else if (const int latin = octalEscape(bytes, i); latin >= 0) {
            out.append(QChar(char16_t(latin)));
            i += 3;
        } else {
            out.append(QLatin1Char('\\'));
        }
    }
    return out;
}

std::optional<QString> TextEncoding::decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut short at the end an error instead of holding it back for a
    // further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
