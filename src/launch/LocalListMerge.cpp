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

// The list as the merge stores it: stored entries stay at their positions while merging; a moved
// one leaves a gap that is dropped at the end. Each identity maps to its live positions in file
// order, so the first match, the one adding one by one would take, is the front.
MachineList mergedList(const MachineList &stored, const MachineList &cloud)
{
    QList<MachinePtr> slots(stored.cbegin(), stored.cend());
    QHash<QString, QList<qsizetype>> positions;
    for (qsizetype i = 0; i < slots.size(); ++i) {
        if (const std::optional<QString> id = identity(slots.at(i)->machineUUID()))
            positions[*id].append(i);
    }
    DefaultNames names(stored);
    // One text for every entry given the first icon, not one each.
    const QString firstIcon = AppTools::getImageIconForIndex(0);
    for (const MachinePtr &machine : cloud) {
        if (!machine)
            continue;
        const std::optional<QString> id12 = machine->getMachineID12();
        auto entry = std::make_shared<Machine>();
        QList<qsizetype> *live = id12 ? &positions[*id12] : nullptr;
        if (live && !live->isEmpty()) {
            const qsizetype old = live->takeFirst();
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
        if (const std::optional<QString> id = identity(entry->machineUUID()))
            positions[*id].append(slots.size());
        slots.append(entry);
    }
    MachineList merged;
    for (const MachinePtr &entry : std::as_const(slots)) {
        if (entry)
            merged.append(entry);
    }
    return merged;
}

// The entries as the file holds them, in an order of their own: a merge that only moves entries
// changes nothing the user sees (the rows are sorted by name).
QStringList entryTexts(const MachineList &entries)
{
    const auto text = [](const std::optional<QString> &value) {
        return value ? QLatin1Char('+') + *value : QStringLiteral("-");
    };
    QStringList out;
    out.reserve(entries.size());
    for (const MachinePtr &entry : entries)
        out.append(QStringList {
            text(entry->machineUUID()), text(entry->name()), text(entry->icon()), text(entry->loc())}
                       .join(QChar(0x1f)));
    out.sort();
    return out;
}

} // namespace

void LocalListMerge::addMachinesToLocal(const MachineList &cloud)
{
    const MachineListPtr stored = AppTools::getMachineToLocal();
    AppTools::updateMachines(std::make_shared<MachineList>(mergedList(*stored, cloud)));
    Log::write(QStringLiteral("merged %1 cloud purifiers into the local list").arg(cloud.size()));
}

bool LocalListMerge::changesLocal(const MachineList &cloud)
{
    const MachineListPtr stored = AppTools::getMachineToLocal();
    return entryTexts(mergedList(*stored, cloud)) != entryTexts(*stored);
}
