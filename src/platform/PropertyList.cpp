#include "platform/PropertyList.h"

#include "platform/AtomicFile.h"
#include "platform/BinaryPropertyListTable.h"
#include "platform/PropertyListXmlReader.h"
#include "platform/PropertyListXmlSyntax.h"
#include "platform/PropertyListXmlWriter.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <memory>
#include <plist/plist.h>

namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kEpochOffset = 978307200;

// Property lists nest; a hostile file must not run the stack out, the library's or ours.
constexpr int kMaxDepth = PropertyList::kMaxDepth;

// Recursive: only ever called on a tree PropertyListBounds has bounded.
std::optional<QVariant> toVariant(plist_t node)
{
    if (!node)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        return QVariant(static_cast<qint64>(n));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return QVariant(d);
    }
    // Texts and data are read where the library keeps them, not copied out first.
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *s = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(s, s ? qsizetype(length) : 0));
    }
    case PLIST_KEY: {
        char *s = nullptr;
        plist_get_key_val(node, &s);
        const QString text = QString::fromUtf8(s ? s : "");
        free(s);
        return QVariant(text);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *d = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(d, d ? qsizetype(length) : 0));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(
            QDateTime::fromMSecsSinceEpoch((kEpochOffset + sec) * 1000 + usec / 1000, QTimeZone::utc()));
    }
    // Both containers are walked with the library's iterators: an array its binary parser built
    // has no index, so fetching item i walks i items and a large array would read in square time.
    case PLIST_ARRAY: {
        QVariantList list;
        list.reserve(qsizetype(plist_array_get_size(node)));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        std::unique_ptr<void, decltype(&free)> iterOwner(it, &free);
        for (;;) {
            plist_t child = nullptr;
            plist_array_next_item(node, it, &child);
            if (!child)
                return QVariant(list);
            auto item = toVariant(child);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        std::unique_ptr<void, decltype(&free)> iterOwner(it, &free);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            std::unique_ptr<char, decltype(&free)> keyOwner(key, &free);
            if (!value)
                return QVariant(map);
            auto item = toVariant(value);
            if (!item)
                return std::nullopt;
            map.insert(QString::fromUtf8(key ? key : ""), *item);
        }
    }
    default:
        return std::nullopt;
    }
}

// The library keeps texts as C strings and asserts (aborting the app) on a UTF-16 text with
// U+0000 in it, and silently cuts other texts short at one. So a U+0000 in any text or key of a
// binary list, or anywhere in an XML list, makes the bytes no list this reader takes; so does a
// binary list whose object table cannot be walked.
bool holdsNul(const QByteArray &data)
{
    if (!data.startsWith("bplist"))
        return data.contains('\0') || PropertyListXmlSyntax::holdsNulReference(data);
    const auto table = BinaryPropertyListTable::open(data);
    if (!table)
        return true;
    for (quint64 i = 0; i < table->count(); ++i) {
        const auto marker = table->objectAt(i);
        if (!marker)
            return true;
        const int type = table->type(*marker);
        const int unitSize = type == 0x6 ? 2 : (type == 0x5 || type == 0x7) ? 1 : 0;
        if (unitSize == 0)
            continue;
        const auto length = table->length(*marker);
        if (!length || length->first > quint64(table->objectsEnd() - length->second) / quint64(unitSize))
            return true;
        const qsizetype start = length->second;
        for (quint64 unit = 0; unit < length->first; ++unit) {
            const qsizetype at = start + qsizetype(unit) * unitSize;
            if (data.at(at) == 0 && (unitSize == 1 || data.at(at + 1) == 0))
                return true;
        }
    }
    return false;
}

bool isBinary(const QByteArray &data)
{
    return data.startsWith("bplist00");
}

// Parses bytes of the binary form the reader takes, freeing them once the library's tree is
// built: the bytes, the tree and the values built from it are never all held at once.
std::optional<QVariant> parseBinary(QByteArray data)
{
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    data = QByteArray();
    Node owner(root);
    return toVariant(root);
}

// The XML form is read by a reader of our own, in one pass and within the same bounds as the
// check of `takes`, which it counts as it builds: a separate pass first is not needed.
std::optional<QVariant> parse(QByteArray data, const PropertyListBounds::Limits &limits)
{
    if (!isBinary(data))
        return PropertyListXmlReader::read(data, kMaxDepth, limits);
    if (!PropertyList::takes(data, limits))
        return std::nullopt;
    return parseBinary(std::move(data));
}

} // namespace

bool PropertyList::takes(const QByteArray &data, const PropertyListBounds::Limits &limits)
{
    // The library parses and frees by recursion: the bounds come first, or a deep list ends the app.
    return !data.isEmpty() && PropertyListBounds::within(data, kMaxDepth, limits) && !holdsNul(data);
}

std::optional<QVariant> PropertyList::fromData(
    const QByteArray &data, const PropertyListBounds::Limits &limits)
{
    return parse(data, limits);
}

std::optional<QVariant> PropertyList::read(const QString &path, const PropertyListBounds::Limits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes)
        return std::nullopt;
    // Read one byte past the bound: a file that grew since its size was asked is refused too.
    QByteArray data = file.read(limits.maxBytes + 1);
    file.close();
    return parse(std::move(data), limits);
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    return PropertyListXmlWriter::write(value, kMaxDepth);
}

bool PropertyList::write(const QString &path, const QVariant &value, const PropertyListBounds::Limits &limits)
{
    const QByteArray text = toXml(value);
    if (text.isEmpty() || !takes(text, limits))
        return false;
    // Owner-only: the lists the app writes hold its owner's data (purifier passes among them).
    return AtomicFile::write(path, text);
}
