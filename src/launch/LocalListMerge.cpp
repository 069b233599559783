#include "launch/LocalListMerge.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/Log.h"

#include <QHash>
#include <QSet>

namespace {

constexpr qsizetype identityLength = 12;

std::optional<QString> identity(const std::optional<QString> &id)
{
    if (id && id->size() >= identityLength)
        return id->left(identityLength);
    return id;
}

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

// The default names in use, so the next free one is found without rescanning every entry.
class DefaultNames
{
public:
    explicit DefaultNames(const MachineList &entries)
    {
        for (const MachinePtr &entry : entries)
            add(entry->name());
    }

    void add(const std::optional<QString> &name)
    {
        if (name)
            m_used.insert(*name);
    }

    // The smallest free k from 1 upwards, as the store's own default-name rule picks it. Names are
    // only ever added while merging (a refreshed entry keeps its own), so every k below the cursor
    // stays taken and the search starts there: from 1 for every new purifier it would be quadratic.
    QString next()
    {
        for (;; ++m_cursor) {
            const QString candidate = defaultName(m_cursor);
            if (!m_used.contains(candidate))
                return candidate;
        }
    }

private:
    static QString defaultName(int k) { return QStringLiteral("沁澜宝-%1").arg(k); }

    QSet<QString> m_used;
    int m_cursor = 1;
};

// Where the live entries of each identity stand, first in file order at the front: one chain per
// identity through one array of links, so that a purifier costs no list of its own.
class Positions
{
public:
    explicit Positions(qsizetype capacity)
    {
        m_chains.reserve(capacity);
        m_next.reserve(capacity);
    }

    // The next entry (positions are added in order, from 0) joins its identity's chain at the end,
    // or only takes up its place when it has none.
    void append(const std::optional<QString> &id)
    {
        const qsizetype position = m_next.size();
        m_next.append(kNone);
        if (!id)
            return;
        Chain &chain = m_chains[*id];
        if (chain.first == kNone)
            chain.first = position;
        else
            m_next[chain.last] = position;
        chain.last = position;
    }

    // The identity's first live position, taken off its chain; none when it has none.
    qsizetype takeFirst(const QString &id)
    {
        const auto found = m_chains.find(id);
        if (found == m_chains.end() || found->first == kNone)
            return kNone;
        const qsizetype first = found->first;
        found->first = m_next.at(first);
        if (found->first == kNone)
            found->last = kNone;
        return first;
    }

    static constexpr qsizetype kNone = -1;

private:
    struct Chain
    {
        qsizetype first = kNone;
        qsizetype last = kNone;
    };
    QHash<QString, Chain> m_chains;
    QList<qsizetype> m_next;
};

// The list as the merge stores it: stored entries stay at their positions while merging; a moved
// one leaves a gap that is dropped at the end. Each identity's live positions are kept in file
// order, so the first match, the one adding one by one would take, is the front.
MachineList mergedList(const MachineList &stored, const MachineList &cloud)
{
    QList<MachinePtr> slots;
    slots.reserve(stored.size() + cloud.size());
    slots.append(stored);
    Positions positions(stored.size() + cloud.size());
    for (qsizetype i = 0; i < slots.size(); ++i)
        positions.append(identity(slots.at(i)->machineUUID()));
    DefaultNames names(stored);
    // One text for every entry given the first icon, not one each.
    const QString firstIcon = AppTools::getImageIconForIndex(0);
    for (const MachinePtr &machine : cloud) {
        if (!machine)
            continue;
        const std::optional<QString> id12 = machine->getMachineID12();
        auto entry = std::make_shared<Machine>();
        const qsizetype old = id12 ? positions.takeFirst(*id12) : Positions::kNone;
        if (old != Positions::kNone) {
            entry->setName(slots.at(old)->name());
            entry->setIcon(slots.at(old)->icon());
            slots[old] = nullptr;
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
        // Its identity is the record's: it joins the positions found above.
        positions.append(id12);
        slots.append(entry);
    }
    MachineList merged;
    merged.reserve(slots.size());
    for (const MachinePtr &entry : std::as_const(slots)) {
        if (entry)
            merged.append(entry);
    }
    return merged;
}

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

// Whether both lists hold the same entries, each as often, in whatever order: a merge that only
// moves entries changes nothing the user sees (the rows are sorted by name). One pass over each.
bool sameEntries(const MachineList &a, const MachineList &b)
{
    if (a.size() != b.size())
        return false;
    QHash<EntryKey, qsizetype> counts;
    counts.reserve(a.size());
    for (const MachinePtr &entry : a)
        ++counts[keyOf(*entry)];
    for (const MachinePtr &entry : b) {
        const auto found = counts.find(keyOf(*entry));
        if (found == counts.end() || found.value() == 0)
            return false;
        --found.value();
    }
    return true;
}

} // namespace

LocalListMerge::Result LocalListMerge::merge(const MachineList &cloud)
{
    const MachineListPtr stored = AppTools::getMachineToLocal();
    auto merged = std::make_shared<MachineList>(mergedList(*stored, cloud));
    const bool changes = !sameEntries(*merged, *stored);
    return {std::move(merged), changes, cloud.size()};
}

void LocalListMerge::store(const Result &result)
{
    AppTools::updateMachines(result.merged);
    Log::write(QStringLiteral("merged %1 cloud purifiers into the local list").arg(result.cloudCount));
}

void LocalListMerge::addMachinesToLocal(const MachineList &cloud)
{
    store(merge(cloud));
}

bool LocalListMerge::changesLocal(const MachineList &cloud)
{
    return merge(cloud).changesLocal;
}
