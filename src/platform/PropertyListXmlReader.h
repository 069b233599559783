#pragma once

#include "platform/PropertyListBounds.h"

#include <QByteArrayView>
#include <QVariant>
#include <optional>

// The XML form of a property list, read in one pass over its bytes into the values it holds,
// without recursion and in time linear in the bytes.
//
// It takes what XML property-list writers write: a declaration, a DOCTYPE without an internal
// subset, comments and processing instructions wherever markup may stand, one value in a <plist>
// element (or alone), whitespace between elements, CDATA sections, the five predefined entities
// and character references in texts, self-closing elements. It refuses what is no such list:
// a tag that does not end or does not match, text outside a text element, a key outside a
// dictionary or without a value, a value in a dictionary without a key, a second value, an
// integer, real, date or data element that does not parse, U+0000 in any text or key (raw or as
// a reference).
//
// What it builds is counted as PropertyListBounds counts it for the XML form (depth, keys of
// each dictionary, values, containers, text bytes, the work of the references), so that a list
// past those bounds is refused here as it is there.
class PropertyListXmlReader
{
public:
    static std::optional<QVariant> read(
        QByteArrayView data, int maxDepth, const PropertyListBounds::Limits &limits);
};
