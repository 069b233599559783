#include "core/store/MachinesFile.h"

#include "core/store/MachinesCapacity.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QMultiHash>
#include <QVariantMap>
#include <algorithm>

const QString MachinesFile::kId = QStringLiteral("machine_id");
const QString MachinesFile::kName = QStringLiteral("machine_name");
const QString MachinesFile::kIcon = QStringLiteral("machine_icon");
const QString MachinesFile::kLoc = QStringLiteral("machine_loc");

namespace {

// Whether the app's records carry the key.
bool isRecordKey(const QString &key)
{
    return key == MachinesFile::kId || key == MachinesFile::kName || key == MachinesFile::kIcon
        || key == MachinesFile::kLoc;
}

// What of one entry the app's records cannot carry.
QStringList damageOf(const QVariant &item)
{
    if (item.typeId() != QMetaType::QVariantMap)
        return {QStringLiteral("no dictionary")};
    QStringList damage;
    const QVariantMap entry = item.toMap();
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        if (!isRecordKey(it.key()))
            damage.append(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        else if (it.value().typeId() != QMetaType::QString)
            damage.append(QStringLiteral("\"%1\" is no text").arg(it.key()));
    }
    return damage;
}

// Whether the app's records carry all of the entry: damageOf() without saying what they do not.
bool isSound(const QVariant &item)
{
    if (item.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap &entry = *static_cast<const QVariantMap *>(item.constData());
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        if (!isRecordKey(it.key()) || it.value().typeId() != QMetaType::QString)
            return false;
    }
    return true;
}

QString entryDamage(qsizetype index, const QStringList &damage)
{
    return QStringLiteral("entry %1: ").arg(index) + damage.join(QStringLiteral(", "));
}

// A name for the copy that no file has yet: the time to the millisecond, and a count when a copy
// of the same millisecond exists. The copy is a second name of the old file (or a whole copy of
// it), so the list's own name holds it until the new file replaces it: no crash between the two
// leaves the folder without the list, and a copy is never lost under another.
bool keepAside(const QString &path, const QString &why, const QString &what)
{
    const QString stem = path + QLatin1Char('.') + why + QLatin1Char('-')
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    constexpr int kTries = 1000;
    for (int n = 0; n < kTries; ++n) {
        const QString aside = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (QFile::exists(aside))
            continue;
        if (AtomicFile::keepCopy(path, aside)) {
            Log::warn(QStringLiteral("machines.plist %1, kept as %2").arg(what, aside));
            return true;
        }
        if (!QFile::exists(aside))
            break;
    }
    Log::warn(QStringLiteral("machines.plist %1, not kept aside (copy failed): not rewritten").arg(what));
    return false;
}

// Equal entries hash alike (values of one type, as the reader makes them, compared by value), so
// each damaged entry is looked up among the written ones in constant time. Entries of other types
// that compare equal may hash apart: then a copy is kept that was not needed, never one lost.
size_t entryHash(const QVariant &value, size_t seed = 0)
{
    seed = qHashMulti(seed, value.typeId());
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            seed = entryHash(it.value(), qHash(it.key(), seed));
        return seed;
    }
    case QMetaType::QVariantList: {
        for (const QVariant &item : value.toList())
            seed = entryHash(item, seed);
        return seed;
    }
    case QMetaType::QString:
        return qHash(value.toString(), seed);
    case QMetaType::QByteArray:
        return qHash(value.toByteArray(), seed);
    case QMetaType::LongLong:
        return qHash(value.toLongLong(), seed);
    case QMetaType::Bool:
        return qHash(value.toBool(), seed);
    case QMetaType::Double:
        return qHash(value.toDouble(), seed);
    case QMetaType::QDateTime:
        return qHash(value.toDateTime(), seed);
    default:
        return seed;
    }
}

// What of the old entries that the app's records cannot carry the new list drops or changes.
QStringList lostDamage(const QVariantList &old, const QVariantList &written)
{
    QMultiHash<size_t, qsizetype> index;
    index.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        index.insert(entryHash(written.at(i)), i);
    QStringList lost;
    for (qsizetype i = 0; i < old.size(); ++i) {
        const QStringList damage = damageOf(old.at(i));
        if (damage.isEmpty())
            continue;
        const auto [first, end] = index.equal_range(entryHash(old.at(i)));
        if (std::none_of(first, end, [&](qsizetype at) { return written.at(at) == old.at(i); }))
            lost.append(entryDamage(i, damage));
    }
    return lost;
}

} // namespace

std::optional<QVariantList> MachinesFile::read(const QString &path)
{
    if (!QFile::exists(path))
        return QVariantList();
    const auto value = PropertyList::read(path, MachinesCapacity::kLimits);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

bool MachinesFile::write(const QString &path, const QVariantList &entries)
{
    return store(path, entries) == Outcome::Written;
}

MachinesFile::Outcome MachinesFile::store(const QString &path, const QVariantList &entries, const Held &held)
{
    const QByteArray xml = PropertyList::toXml(entries);
    if (xml.isEmpty())
        return Outcome::Refused;
    // A list past the capacity would be refused at the next launch, and kept aside with every name
    // the user gave: the file that is there stays.
    if (!PropertyList::takes(xml, MachinesCapacity::kLimits)) {
        Log::warn(QStringLiteral("machines.plist not written: %1 entries in %2 bytes are past what the "
                                 "list holds (%3 purifiers, %4 bytes); the old file stays")
                      .arg(entries.size())
                      .arg(xml.size())
                      .arg(MachinesCapacity::kMaxPurifiers)
                      .arg(MachinesCapacity::kMaxBytes));
        return Outcome::Refused;
    }
    // The old file is kept aside only once the new one is on the disk whole, just before it takes
    // the old one's place: a write that fails leaves the old file where it was, and no other copy.
    QString keep;
    QString why;
    if (QFile::exists(path)) {
        const auto old = held ? held() : read(path);
        if (!old) {
            keep = QStringLiteral("unreadable");
            why = keep;
        } else if (!std::all_of(old->cbegin(), old->cend(), isSound)) {
            // A damaged entry survives only when the new file will read back with it unchanged; a
            // sound list has nothing to lose, and the new text needs no reading back.
            const QStringList lost = lostDamage(
                *old, PropertyList::fromData(xml, MachinesCapacity::kLimits).value_or(QVariant()).toList());
            if (!lost.isEmpty()) {
                // The first few, so that the line stays short however much of the list is damaged.
                constexpr qsizetype kShown = 8;
                keep = QStringLiteral("damaged");
                why = QStringLiteral("rewrite drops or changes ")
                    + lost.first(std::min(kShown, lost.size())).join(QStringLiteral("; "));
                if (lost.size() > kShown)
                    why += QStringLiteral("; and %1 more damaged entries").arg(lost.size() - kShown);
            }
        }
    }
    return AtomicFile::write(
               path, xml, [&](const QString &) { return keep.isEmpty() || keepAside(path, keep, why); })
        ? Outcome::Written
        : Outcome::Failed;
}

QVariantList MachinesFile::damagedEntries(const QVariantList &entries)
{
    const auto firstDamaged = std::find_if_not(entries.cbegin(), entries.cend(), isSound);
    if (firstDamaged == entries.cend())
        return {};
    // An empty dictionary holds nothing of its own: the sound entries' places cost a value each.
    const QVariant sound {QVariantMap()};
    QVariantList damaged(firstDamaged - entries.cbegin(), sound);
    damaged.reserve(entries.size());
    for (auto it = firstDamaged; it != entries.cend(); ++it)
        damaged.append(isSound(*it) ? sound : *it);
    return damaged;
}

void MachinesFile::removeLeftoverWrites(const QString &path)
{
    // A finished write whose rename a kill stopped, with no list beside it, is the list.
    AtomicFile::removeLeftovers(path, [](const QString &temporary) { return read(temporary).has_value(); });
}
