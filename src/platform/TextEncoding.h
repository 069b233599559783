#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text encodings of the device links, both strict: a text that does not fit is refused,
// never quietly turned into "?" or dropped characters.
class TextEncoding
{
public:
    // ISO Latin-1 bytes of the text; nothing when a character lies outside Latin-1.
    static std::optional<QByteArray> encodeLatin1(const QString &text);

    // Received bytes read as 7-bit ASCII in which escapes stand for other characters:
    // "\uXXXX" (four hex digits) a UTF-16 unit, "\ddd" (three octal digits) a Latin-1 character,
    // "\\" a backslash. Any other backslash stays as it is. Nothing when a byte is not 7-bit.
    static std::optional<QString> decodeNonLossyAscii(const QByteArray &bytes);

    // Received bytes read as UTF-8 (a set-up datagram, a reply body); nothing when they are not
    // UTF-8, a sequence cut short at the end included.
    static std::optional<QString> decodeUtf8(const QByteArray &bytes);
};
