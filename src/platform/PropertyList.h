#pragma once

#include "platform/PropertyListBounds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Property-list files: read in XML or binary form, written as XML. The XML form is read by
// PropertyListXmlReader, in one pass within the bounds; the binary form by the property-list
// library, once PropertyListBounds has found it within them.
//
// Values map to QVariant: dictionaries to QVariantMap, arrays to QVariantList, strings to
// QString, integers to qint64, reals to double, booleans to bool, data to QByteArray and dates
// to QDateTime.
class PropertyList
{
public:
    // How many levels below the root a value may lie in a list read or written (the root's own
    // entries lie one level below it); a deeper list is refused whole.
    static constexpr int kMaxDepth = 64;

    // Whether the reader takes these bytes under `limits`, found out without building anything:
    // they are no more than `limits.maxBytes`, within PropertyListBounds, and hold no U+0000 in
    // a text or key. A list of these bytes that is no property list is still refused by the parse.
    static bool takes(const QByteArray &data, const PropertyListBounds::Limits &limits);
    // Nothing when the bytes are no property list or the reader does not take them (`takes`).
    static std::optional<QVariant> fromData(
        const QByteArray &data, const PropertyListBounds::Limits &limits = PropertyListBounds::kBundle);
    // Nothing when the file is missing, unreadable, larger than `limits.maxBytes` (found out
    // before it is read) or no list the reader takes (resources ":/..." too).
    static std::optional<QVariant> read(
        const QString &path, const PropertyListBounds::Limits &limits = PropertyListBounds::kBundle);

    // The XML form (PropertyListXmlWriter), written into one buffer of its size: a list's text is
    // as large as its file, and it is the one copy of the list besides the value. Empty when the
    // value holds something a property list cannot carry.
    static QByteArray toXml(const QVariant &value);
    // Writes the XML form atomically (AtomicFile), readable by the owner only: the old file stays
    // whole unless the new one is on the disk whole. A list that `read` would refuse under
    // `limits` is not written: false, with the old file where it was.
    static bool write(const QString &path, const QVariant &value,
        const PropertyListBounds::Limits &limits = PropertyListBounds::kBundle);
};
