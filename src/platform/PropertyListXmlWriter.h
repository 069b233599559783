#pragma once

#include <QByteArray>
#include <QVariant>

// The XML form of a property list, written straight from the value: one pass finds its size, a
// second writes it into a buffer of that size, so the text is the one copy of the list besides
// the value (no tree of it is built, and the buffer is never grown and copied).
//
// The form is the plain one every reader takes: the declaration and document type, the root in
// <plist version="1.0">, a tab a level, dictionary keys in the map's order, texts in UTF-8 with
// '&', '<' and '>' escaped and a carriage return written as a reference (an XML reader would
// read a bare one as a line feed), integers in decimal, reals in the shortest form that reads back
// as the same double ("nan", "+infinity", "-infinity"), <true/> and <false/>, data in base64, and
// dates in UTC to the second.
//
// What the reader cannot give back as written: a text or key ends at its first U+0000 (no XML can
// hold one), an unpaired UTF-16 surrogate is written as '?', an unsigned integer past the
// signed range reads back as the signed integer of its bits, and a date's milliseconds are dropped.
class PropertyListXmlWriter
{
public:
    // Empty when the value holds what a property list cannot carry: a type no list has, an invalid
    // date or one outside years 1 to 9999, or a value more than `maxDepth` levels below the root.
    static QByteArray write(const QVariant &value, int maxDepth);
};
