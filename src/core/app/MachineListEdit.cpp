/*
 * Finds, changes and removes purifiers in a list the caller passes in, with hasId() as the one
 * test of a match. Renaming and icon changes write to the Machine objects the list points to, so
 * other holders of those pointers see them too; only removal alters the list itself. Nothing is
 * stored here: keeping a change is up to the caller.
 */
#include "core/app/MachineListEdit.h"

#include "core/model/Machine.h"

namespace {

// An empty id matches nothing, so records stored with an empty id are not changed or removed as a
// group.
bool hasId(const MachinePtr &machine, const QString &machineId)
{
    return machine && !machineId.isEmpty() && machine->machineUUID() == machineId;
}

} // namespace

MachinePtr MachineListEdit::find(const MachineList &list, const QString &machineId)
{
    for (const MachinePtr &machine : list) {
        if (hasId(machine, machineId))
            return machine;
    }
    return nullptr;
}

int MachineListEdit::rename(MachineList &list, const QString &machineId, const QString &name, Matches matches)
{
    int changed = 0;
    for (const MachinePtr &machine : list) {
        if (!hasId(machine, machineId))
            continue;
        machine->setName(name);
        ++changed;
        if (matches == Matches::First)
            break;
    }
    return changed;
}

int MachineListEdit::changeIcon(
    MachineList &list, const QString &machineId, const QString &icon, const std::optional<QString> &name)
{
    int changed = 0;
    for (const MachinePtr &machine : list) {
        if (!hasId(machine, machineId))
            continue;
        machine->setIcon(icon);
        if (name && !name->isEmpty())
            machine->setName(*name);
        ++changed;
    }
    return changed;
}

int MachineListEdit::remove(MachineList &list, const QString &machineId, Matches matches)
{
    int removed = 0;
    // After a removal the next record slides into place i, so i stays: taking A out of A, A, B
    // with All removes two at i = 0, then steps past B.
    for (qsizetype i = 0; i < list.size();) {
        if (!hasId(list.at(i), machineId)) {
            ++i;
            continue;
        }
        list.removeAt(i);
        ++removed;
        if (matches == Matches::First)
            break;
    }
    return removed;
}
