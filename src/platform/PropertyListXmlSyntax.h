#pragma once

#include <QByteArrayView>

// What the readers and the bounds check of the XML form of property lists find alike: where a
// tag ends, and references to U+0000.
namespace PropertyListXmlSyntax {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the tag that opens at `at` ends (its '>'); -1 when it does not end, or when another tag
// opens inside it. A '>' in double quotes is part of the tag, as the property-list library reads
// it: a reader that took it as the tag's end would see tags in the rest of the value.
inline qsizetype tagEnd(QByteArrayView data, qsizetype at)
{
    for (qsizetype i = at + 1; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '>')
            return i;
        if (c == '<')
            return -1;
        if (c == '"') {
            i = data.indexOf('"', i + 1);
            if (i < 0)
                return -1;
        }
    }
    return -1;
}

// A character reference to U+0000 ("&#0;", "&#x00;" and the like) anywhere in `text`, markup
// included.
inline bool holdsNulReference(QByteArrayView text)
{
    for (qsizetype at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 1)) {
        qsizetype i = at + 1;
        if (i >= text.size() || text[i] != '#')
            continue;
        ++i;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X'))
            ++i;
        const qsizetype digits = i;
        while (i < text.size() && text[i] == '0')
            ++i;
        if (i > digits && i < text.size() && text[i] == ';')
            return true;
    }
    return false;
}

} // namespace PropertyListXmlSyntax
