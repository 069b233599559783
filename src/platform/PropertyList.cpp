#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <limits>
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

// Property lists nest; a hostile file must not run the stack out.
constexpr int kMaxDepth = 64;

std::optional<QVariant> toVariant(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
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
    case PLIST_STRING: {
        char *s = nullptr;
        plist_get_string_val(node, &s);
        const QString text = QString::fromUtf8(s ? s : "");
        free(s);
        return QVariant(text);
    }
    case PLIST_KEY: {
        char *s = nullptr;
        plist_get_key_val(node, &s);
        const QString text = QString::fromUtf8(s ? s : "");
        free(s);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char *d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        const QByteArray bytes(d, static_cast<qsizetype>(len));
        free(d);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(
            QDateTime::fromMSecsSinceEpoch((kEpochOffset + sec) * 1000 + usec / 1000, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            auto item = toVariant(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (ok) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            auto item = toVariant(value, depth + 1);
            if (item)
                map.insert(QString::fromUtf8(key ? key : ""), *item);
            else
                ok = false;
            free(key);
        }
        free(it);
        if (!ok)
            return std::nullopt;
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

plist_t fromVariant(const QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return plist_new_data(b.constData(), static_cast<uint64_t>(b.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kEpochOffset * 1000;
        return plist_new_date(static_cast<int32_t>(ms / 1000), static_cast<int32_t>((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList()) {
            plist_t child = fromVariant(item, depth + 1);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            plist_t child = fromVariant(it.value(), depth + 1);
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

// Big-endian unsigned integer of `size` bytes at `at`; nothing when it runs past the end.
std::optional<quint64> readBigEndian(const QByteArray &data, qsizetype at, int size)
{
    if (at < 0 || size < 1 || size > 8 || at > data.size() - size)
        return std::nullopt;
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<quint8>(data.at(at + i));
    return value;
}

// The length of a binary object whose marker's low nibble is `nibble` (0xF: an integer follows),
// and where its contents start; nothing when the length runs past the end.
std::optional<std::pair<quint64, qsizetype>> objectLength(
    const QByteArray &data, qsizetype marker, int nibble)
{
    if (nibble != 0xF)
        return std::pair<quint64, qsizetype>(quint64(nibble), marker + 1);
    const auto intMarker = readBigEndian(data, marker + 1, 1);
    if (!intMarker || (*intMarker & 0xF0) != 0x10 || (*intMarker & 0x0F) > 3)
        return std::nullopt;
    const int size = 1 << (*intMarker & 0x0F);
    const auto length = readBigEndian(data, marker + 2, size);
    if (!length)
        return std::nullopt;
    return std::pair<quint64, qsizetype>(*length, marker + 2 + size);
}

// The library keeps texts as C strings and asserts (aborting the app) on a UTF-16 text with
// U+0000 in it, and silently cuts other texts short at one. So a U+0000 in any text or key of a
// binary list, or anywhere in an XML list, makes the bytes no list this reader takes; so does a
// binary list whose object table cannot be walked.
bool holdsNul(const QByteArray &data)
{
    if (!data.startsWith("bplist")) {
        static const QRegularExpression nulReference(QStringLiteral("&#[xX]?0+;"));
        return data.contains('\0') || QString::fromLatin1(data).contains(nulReference);
    }
    constexpr qsizetype kTrailer = 32;
    if (data.size() < 8 + kTrailer)
        return true;
    const qsizetype trailer = data.size() - kTrailer;
    const int offsetSize = static_cast<quint8>(data.at(trailer + 6));
    const auto count = readBigEndian(data, trailer + 8, 8);
    const auto table = readBigEndian(data, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || !count || !table || *table >= quint64(trailer)
        || *count > quint64(trailer - *table) / quint64(offsetSize))
        return true;
    for (quint64 i = 0; i < *count; ++i) {
        const auto offset = readBigEndian(data, qsizetype(*table + i * offsetSize), offsetSize);
        if (!offset || *offset >= quint64(trailer))
            return true;
        const qsizetype marker = qsizetype(*offset);
        const int type = static_cast<quint8>(data.at(marker)) >> 4;
        const int unitSize = type == 0x6 ? 2 : (type == 0x5 || type == 0x7) ? 1 : 0;
        if (unitSize == 0)
            continue;
        const auto length = objectLength(data, marker, static_cast<quint8>(data.at(marker)) & 0x0F);
        if (!length || length->first > quint64(trailer - length->second) / quint64(unitSize))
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

} // namespace

std::optional<QVariant> PropertyList::fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max() || holdsNul(data))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    Node owner(root);
    return toVariant(root, 0);
}

std::optional<QVariant> PropertyList::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromData(file.readAll());
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    Node root(fromVariant(value, 0));
    if (!root)
        return {};
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    const QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return out;
}

bool PropertyList::write(const QString &path, const QVariant &value)
{
    const QByteArray xml = toXml(value);
    if (xml.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The lists the app writes hold its owner's data (purifier passes among them).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(xml) != xml.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList PropertyList::removeLeftoverWrites(const QString &path)
{
    // QSaveFile's temporary name: the file's own name and six random characters.
    const QFileInfo target(path);
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    QStringList removed;
    QDir folder = target.dir();
    const QFileInfoList candidates
        = folder.entryInfoList({target.fileName() + QStringLiteral(".??????")}, QDir::Files);
    for (const QFileInfo &file : candidates) {
        if (file.isSymLink() || !pattern.match(file.fileName()).hasMatch())
            continue;
        if (folder.remove(file.fileName()))
            removed.append(file.fileName());
    }
    return removed;
}
