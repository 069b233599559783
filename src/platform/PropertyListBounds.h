#pragma once

#include <QByteArray>
#include <QtGlobal>

// Whether the bytes of a property list stay within what a reader can build of them without
// running out of stack or memory, found out without building anything and without recursion:
// the property-list library parses and frees its trees by recursion, so a list nested a few
// hundred thousand levels deep (3 MB of XML, less in the binary form) ends the process before
// the tree could be looked at, and a binary list whose objects name the same container twice at
// every level stands for exponentially many values in a few hundred bytes.
//
// Time is bounded too. The library's XML reader takes time in the square of a dictionary's keys,
// and replaces each character or entity reference of a text by moving the rest of the text: one
// text of a few hundred thousand references takes a minute. And the library builds a value once
// for every reference to it: what a binary list builds is counted reference by reference, so one
// object named two million times counts two million times.
class PropertyListBounds
{
public:
    // What one kind of list may hold; each reader of lists says which it reads.
    struct Limits
    {
        // The bytes of the list, refused before anything else is looked at.
        qsizetype maxBytes = 0;
        // The keys of one dictionary.
        qsizetype maxKeys = 0;
        // The work the XML reader's references may cost: each text's references times its
        // length, added over the list. 2^33 costs the library about 0.1 s.
        quint64 maxReferenceWork = 0;
        // The values built (every container, key and leaf, each as often as it is referenced).
        quint64 maxValues = 0;
        // The dictionaries and arrays built, counted the same way.
        quint64 maxContainers = 0;
        // The bytes of the texts, keys and data built, counted the same way.
        quint64 maxTextBytes = 0;
    };

    // Lists of the app's own bundle, small and few: 2 MiB, dictionaries of up to 8,192 keys
    // (about 20 ms each for the XML reader), references costing about 0.1 s, and no more
    // values, containers or text than the list has bytes.
    static constexpr Limits kBundle {
        2 * 1024 * 1024, 8192, quint64(1) << 33, 2 * 1024 * 1024, 2 * 1024 * 1024, 2 * 1024 * 1024};

    // True when the bytes are no more than `limits.maxBytes`, no value lies more than `maxDepth`
    // levels below the root (the root's own entries lie one level below it), no dictionary
    // holds more than `limits.maxKeys` keys, the XML form's references cost no more than
    // `limits.maxReferenceWork`, and what the list builds stays within the other limits. Bytes in
    // neither form (the binary one begins "bplist00", the XML one with a tag) are not within
    // bounds, nor a binary list whose objects name themselves or lie outside it, nor XML with a
    // tag that does not end or holds another (a declaration with markup in it among them).
    static bool within(const QByteArray &data, int maxDepth, const Limits &limits);
};
