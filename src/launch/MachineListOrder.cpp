#include "launch/MachineListOrder.h"

#include "core/model/Machine.h"

#include <algorithm>

void MachineListOrder::sortByName(MachineList &rows)
{
    const auto nameOf
        = [](const MachinePtr &machine) { return machine ? machine->name().value_or(QString()) : QString(); };
    std::stable_sort(rows.begin(), rows.end(), [&](const MachinePtr &a, const MachinePtr &b) {
        return QString::compare(nameOf(a), nameOf(b), Qt::CaseSensitive) < 0;
    });
}
