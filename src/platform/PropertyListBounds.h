#pragma once

#include <QByteArray>

// Whether the bytes of a property list stay within what a reader can build of them without
// running out of stack or memory, found out without building anything and without recursion:
// the property-list library parses and frees its trees by recursion, so a list nested a few
// hundred thousand levels deep (3 MB of XML, less in the binary form) ends the process before
// the tree could be looked at, and a binary list whose objects name the same container twice at
// every level stands for exponentially many values in a few hundred bytes.
//
// Time is bounded too. The library's XML reader takes time in the square of a dictionary's keys,
// and replaces each character or entity reference of a text by moving the rest of the text: one
// text of a few hundred thousand references takes a minute.
class PropertyListBounds
{
public:
    // The most keys one dictionary may hold (a purifier's entry holds four): 8,192 keys cost the
    // XML reader about 20 ms.
    static constexpr qsizetype kMaxKeys = 8192;
    // The most work the XML reader's references may cost: each text's references times its
    // length, added over the list (about 0.1 s). A text of a few references is nowhere near it;
    // 50,000 references in one text of 200 KB reach it.
    static constexpr quint64 kMaxReferenceWork = quint64(1) << 33;

    // True when no value lies more than `maxDepth` levels below the root (the root's own entries
    // lie one level below it), no dictionary holds more than kMaxKeys keys, the XML form's
    // references cost no more than kMaxReferenceWork, and the list stands for no more values than
    // it has bytes, as a list can only when its binary form shares containers. Bytes in neither form (the
    // binary one begins "bplist00", the XML one with a tag) are not within bounds, nor a binary list whose
    // objects name themselves or lie outside it, nor XML with a tag that does not end or holds
    // another (a declaration with markup in it among them).
    static bool within(const QByteArray &data, int maxDepth);
};
