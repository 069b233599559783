#pragma once

#include "core/model/ModelTypes.h"

// The device list shows its purifiers by name, with the plain case-sensitive text order; a
// purifier without a name comes first.
class MachineListOrder
{
public:
    static void sortByName(MachineList &rows);
};
