#include "launch/MachineListOrder.h"

#include "core/model/Machine.h"

#include <algorithm>

void MachineListOrder::sortByName(MachineList &rows)
{
    // Compared where they lie: a copy for each comparison would cost n log n copies.
    static const QString none;
    const auto nameOf = [](const MachinePtr &machine) -> const QString & {
        return machine && machine->name() ? *machine->name() : none;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const MachinePtr &a, const MachinePtr &b) {
        return QString::compare(nameOf(a), nameOf(b), Qt::CaseSensitive) < 0;
    });
}
