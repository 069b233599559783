#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// A walk through JSON text for the readers that take one shape of message in a single pass and
// leave everything else to the general JSON reader. Each step takes only what that reader would
// read alike, and answers none for anything else: the caller then gives the whole text up.
//
// White space is JSON's four characters, as the general reader has it.
class JsonCursor
{
public:
    // Which letters a text may hold.
    enum class Letters {
        // 7-bit ASCII from space to tilde, with the short escapes (\n, \", \\, ...) only.
        Ascii,
        // Any character (the caller has checked that the bytes are UTF-8), with the short
        // escapes and "\uXXXX", each of which stands for one UTF-16 unit as the general reader
        // takes it (an escaped surrogate pair is one character, a lone one stays as it is).
        // A raw control character is still refused.
        Unicode,
    };

    explicit JsonCursor(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    { }

    bool atEnd() const { return m_at == m_end; }
    void skipSpace();
    // Takes the character (after white space) when it is the next one.
    bool take(char c);
    // The next character after white space, without taking it; 0 at the end.
    char peek();

    // A text in quotes (after white space), none when it is not one this cursor reads.
    std::optional<QString> text(Letters letters);
    // The bytes between the quotes of a text (after white space) that holds no escape and no
    // control character; none otherwise. An object's names are compared so, without being decoded.
    std::optional<QByteArrayView> plainText();
    // A whole number (after white space) of at most 15 digits, exactly as JSON writes one (no
    // leading zero, fraction or exponent), none otherwise; a "-0" is 0.
    std::optional<qint64> integer();
    // Takes the word (after white space) when it is the next one: "true", "null".
    bool takeWord(QByteArrayView word);

private:
    // The rest of a text of Letters::Ascii, after its opening quote.
    std::optional<QString> asciiText();

    const char *m_at;
    const char *m_end;
};
