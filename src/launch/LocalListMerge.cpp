#include "launch/LocalListMerge.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/Log.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace {

constexpr qsizetype identityLength = 12;

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

// The default names in use, so the next free one is found without rescanning every entry. The
// stored names are only looked at once a default name is wanted: most merges want none.
class DefaultNames
{
public:
    explicit DefaultNames(const MachineList &entries)
        : m_entries(entries)
    { }

    void add(const std::optional<QString> &name)
    {
        fill();
        if (name && name->startsWith(prefix()))
            m_used.insert(*name);
    }

    // The smallest free k from 1 upwards, as the store's own default-name rule picks it. Names are
    // only ever added while merging (a refreshed entry keeps its own), so every k below the cursor
    // stays taken and the search starts there: from 1 for every new purifier it would be quadratic.
    QString next()
    {
        fill();
        for (;; ++m_cursor) {
            const QString candidate = defaultName(m_cursor);
            if (!m_used.contains(candidate))
                return candidate;
        }
    }

private:
    static QString prefix() { return QStringLiteral("沁澜宝-"); }
    static QString defaultName(int k) { return prefix() + QString::number(k); }

    // Only a name of the default form can take a candidate's place: the others are not kept.
    void fill()
    {
        if (m_filled)
            return;
        m_filled = true;
        const QString form = prefix();
        for (const MachinePtr &entry : m_entries) {
            if (entry->name() && entry->name()->startsWith(form))
                m_used.insert(*entry->name());
        }
    }

    const MachineList &m_entries;
    QSet<QString> m_used;
    bool m_filled = false;
    int m_cursor = 1;
};

// Identities looked up without a copy of each stored id's first characters.
struct IdentityHash
{
    using is_transparent = void;
    size_t operator()(QStringView id) const { return qHash(id); }
};

// Where the live entries of each identity the cloud lists stand, first in file order at the
// front: one chain per identity through one array of links, so that a purifier costs no list of
// its own. Only the cloud's identities have chains: an entry of another is never matched.
class Positions
{
public:
    Positions(const MachineList &cloud, qsizetype capacity)
    {
        m_chains.reserve(size_t(cloud.size()));
        for (const MachinePtr &machine : cloud) {
            if (machine)
                if (const std::optional<QString> id12 = machine->getMachineID12())
                    m_chains.try_emplace(*id12);
        }
        m_next.reserve(capacity);
    }

    // The next entry (positions are added in order, from 0) joins its identity's chain at the end,
    // or only takes up its place when it has none. `id` is the entry's whole id.
    void append(const std::optional<QString> &id)
    {
        const qsizetype position = m_next.size();
        m_next.append(kNone);
        if (!id)
            return;
        const auto found = m_chains.find(QStringView(*id).left(identityLength));
        if (found == m_chains.end())
            return;
        Chain &chain = found->second;
        if (chain.first == kNone)
            chain.first = position;
        else
            m_next[chain.last] = position;
        chain.last = position;
    }

    // The identity's first live position, taken off its chain; none when it has none. `taken`
    // is then pointed at how many positions the identity has had taken, all in all so far.
    qsizetype takeFirst(const QString &id, const qsizetype **taken)
    {
        const auto found = m_chains.find(QStringView(id));
        if (found == m_chains.end() || found->second.first == kNone)
            return kNone;
        Chain &chain = found->second;
        ++chain.taken;
        *taken = &chain.taken;
        const qsizetype first = chain.first;
        chain.first = m_next.at(first);
        if (chain.first == kNone)
            chain.last = kNone;
        return first;
    }

    static constexpr qsizetype kNone = -1;

private:
    struct Chain
    {
        qsizetype first = kNone;
        qsizetype last = kNone;
        qsizetype taken = 0;
    };
    // Node-based: a chain stays where it is, so its count can be pointed at.
    std::unordered_map<QString, Chain, IdentityHash, std::equal_to<>> m_chains;
    QList<qsizetype> m_next;
};

// An entry as the file holds it: what a merge compares.
struct EntryKey
{
    std::optional<QString> id, name, icon, loc;
    bool operator==(const EntryKey &) const = default;
};

size_t qHash(const std::optional<QString> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

size_t qHash(const EntryKey &key, size_t seed = 0)
{
    seed = qHash(key.id, seed);
    seed = qHash(key.name, seed);
    seed = qHash(key.icon, seed);
    return qHash(key.loc, seed);
}

EntryKey keyOf(const Machine &entry)
{
    return {entry.machineUUID(), entry.name(), entry.icon(), entry.loc()};
}

bool sameEntry(const Machine &a, const Machine &b)
{
    return a.machineUUID() == b.machineUUID() && a.name() == b.name() && a.icon() == b.icon()
        && a.loc() == b.loc();
}

// Whether both hold the same entries, each as often, in whatever order. One pass over each.
bool sameEntries(const QList<EntryKey> &a, const QList<EntryKey> &b)
{
    if (a.size() != b.size())
        return false;
    QHash<EntryKey, qsizetype> counts;
    counts.reserve(a.size());
    for (const EntryKey &key : a)
        ++counts[key];
    for (const EntryKey &key : b) {
        const auto found = counts.find(key);
        if (found == counts.end() || found.value() == 0)
            return false;
        --found.value();
    }
    return true;
}

// The merge as the file stores it, where each entry came from, and whether it stores anything
// other than what is stored.
struct Merged
{
    MachineList entries;
    QList<qsizetype> origins;
    bool changes = false;
};

// The entry as a read of the store gives it: its stored texts alone, in an object of its own.
MachinePtr storedCopy(const Machine &entry)
{
    auto copy = std::make_shared<Machine>();
    copy->setMachineUUID(entry.machineUUID());
    copy->setName(entry.name());
    copy->setIcon(entry.icon());
    copy->setLoc(entry.loc());
    return copy;
}

// The list as the merge stores it: stored entries stay at their positions while merging; a moved
// one leaves a gap that is dropped at the end. Each identity's live positions are kept in file
// order, so the first match, the one adding one by one would take, is the front.
//
// Each record takes one entry's place or adds one, so the merge stores other entries than the
// store holds (the order aside, which the rows do not show) exactly when a record adds one, or
// the entries the records replaced are not, all in all, the ones they put there: only those are
// compared, not the whole list. An entry put in place has the id of the record, of the identity
// of the entry it replaced: a replaced entry that differs can only come back through another
// record of its identity, so with one record of that identity the merge changes the store.
Merged mergedList(const MachineList &stored, const MachineList &cloud)
{
    QList<MachinePtr> slots;
    slots.reserve(stored.size() + cloud.size());
    slots.append(stored);
    // The stored position each slot's entry came from; -1 for a purifier the store lacks.
    QList<qsizetype> origins;
    origins.reserve(slots.capacity());
    Positions positions(cloud, stored.size() + cloud.size());
    for (qsizetype i = 0; i < slots.size(); ++i) {
        positions.append(slots.at(i)->machineUUID());
        origins.append(i);
    }
    DefaultNames names(stored);
    // One text for every entry given the first icon, not one each.
    const QString firstIcon = AppTools::getImageIconForIndex(0);
    bool adds = false;
    struct Replacement
    {
        MachinePtr before, after;
        const qsizetype *identityTaken;
    };
    QList<Replacement> replacements;
    for (const MachinePtr &machine : cloud) {
        if (!machine)
            continue;
        const std::optional<QString> id12 = machine->getMachineID12();
        auto entry = std::make_shared<Machine>();
        const qsizetype *identityTaken = nullptr;
        const qsizetype old = id12 ? positions.takeFirst(*id12, &identityTaken) : Positions::kNone;
        if (old != Positions::kNone) {
            entry->setName(slots.at(old)->name());
            entry->setIcon(slots.at(old)->icon());
        }
        // The access-point pages store the id alone: such an entry is named as a new one is. A name
        // the user gave stays, the empty one too; naming that afresh would move the rows.
        if (!entry->name()) {
            entry->setName(names.next());
            names.add(entry->name());
        }
        if (!hasText(entry->icon()))
            entry->setIcon(firstIcon);
        entry->setMachineUUID(machine->machineUUID());
        entry->setLoc(machine->loc());
        if (old == Positions::kNone)
            adds = true;
        else if (!adds && !sameEntry(*slots.at(old), *entry))
            replacements.append({slots.at(old), entry, identityTaken});
        // Its identity is the record's: it joins the positions found above.
        positions.append(machine->machineUUID());
        origins.append(old == Positions::kNone ? -1 : origins.at(old));
        if (old != Positions::kNone)
            slots[old] = nullptr;
        slots.append(entry);
    }
    Merged merged;
    merged.entries.reserve(slots.size());
    merged.origins.reserve(slots.size());
    for (qsizetype i = 0; i < slots.size(); ++i) {
        if (slots.at(i)) {
            merged.entries.append(std::move(slots[i]));
            merged.origins.append(origins.at(i));
        }
    }
    merged.changes = adds
        || std::any_of(replacements.cbegin(), replacements.cend(),
            [](const Replacement &r) { return *r.identityTaken == 1; });
    if (!merged.changes && !replacements.isEmpty()) {
        QList<EntryKey> replaced, replacing;
        for (const Replacement &r : std::as_const(replacements)) {
            replaced.append(keyOf(*r.before));
            replacing.append(keyOf(*r.after));
        }
        merged.changes = !sameEntries(replaced, replacing);
    }
    return merged;
}

} // namespace

std::optional<LocalListMerge::Stored> LocalListMerge::storedOfRows(
    const MachineList &rows, const QList<qsizetype> &positions, quint64 generation)
{
    if (generation == 0 || positions.size() != rows.size())
        return std::nullopt;
    // Another list sharing the rows' array may reach a row without its count telling.
    const bool rowsShared = !rows.isDetached();
    Stored stored {MachineList(rows.size()), generation};
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const qsizetype position = positions.at(row);
        const MachinePtr &entry = rows.at(row);
        if (!entry || position < 0 || position >= stored.entries.size() || stored.entries.at(position))
            return std::nullopt;
        // Held by another (a screen of the purifier), a row may change behind the merged list.
        const bool handedOver = !rowsShared && entry.use_count() == 1;
        stored.entries[position] = handedOver ? entry : storedCopy(*entry);
    }
    return stored;
}

LocalListMerge::Result LocalListMerge::merge(const MachineList &cloud, const Stored *rows)
{
    const bool current = rows && AppTools::storedListIs(rows->generation);
    const MachineListPtr read = current ? nullptr : AppTools::getMachineToLocal();
    const MachineList &stored = current ? rows->entries : *read;
    Merged merged = mergedList(stored, cloud);
    return {std::make_shared<MachineList>(std::move(merged.entries)), merged.changes, cloud.size(),
        std::move(merged.origins), stored.size()};
}

quint64 LocalListMerge::store(const Result &result)
{
    // A row handed over keeps the state it showed until now: the list stored is the one a read
    // gives. Any other entry holds its stored texts alone already.
    if (result.merged) {
        for (const MachinePtr &entry : std::as_const(*result.merged))
            entry->keepOnlyStoredTexts();
    }
    const quint64 generation = AppTools::updateMachines(result.merged);
    Log::write(QStringLiteral("merged %1 cloud purifiers into the local list").arg(result.cloudCount));
    return generation;
}

void LocalListMerge::addMachinesToLocal(const MachineList &cloud)
{
    store(merge(cloud));
}

bool LocalListMerge::changesLocal(const MachineList &cloud)
{
    return merge(cloud).changesLocal;
}
