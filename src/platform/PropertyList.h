#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Property-list files: read in XML or binary form, written as XML.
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
    // The largest list read, refused before it is parsed. The largest the app writes, 3,000
    // purifiers, is 600 to 750 KB; the bound leaves room for about three times as many, and keeps
    // the slowest list that fits under it (once PropertyListBounds has refused the library's
    // slowest shapes) to a fraction of a second.
    static constexpr qsizetype kMaxBytes = 2 * 1024 * 1024;

    // Nothing when the bytes are no property list, more than kMaxBytes, one with U+0000 in a text or key, one
    // nested deeper than kMaxDepth, or a binary one that stands for more values than it has bytes.
    static std::optional<QVariant> fromData(const QByteArray &data);
    // Nothing when the file is missing, unreadable, larger than kMaxBytes (found out before it is
    // read) or no property list (resources ":/..." too).
    static std::optional<QVariant> read(const QString &path);

    // The XML form; empty when the value holds something a property list cannot carry.
    static QByteArray toXml(const QVariant &value);
    // Writes the XML form atomically (AtomicFile), readable by the owner only: the old file stays
    // whole unless the new one is on the disk whole.
    static bool write(const QString &path, const QVariant &value);
};
