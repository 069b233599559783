#pragma once

#include "core/model/ModelTypes.h"

// Stores the cloud's purifiers in the local list the way adding them one by one does (a stored
// purifier, matched on its first 12 id characters, keeps its name and icon and moves to the end; a
// new one, or a stored one without them, gets the next free default name and the first icon; an
// empty name is one the user gave and stays), but reads and writes the file once.
// One by one, a list of n purifiers costs n whole-file reads and writes: minutes for a thousand.
class LocalListMerge
{
public:
    struct Result
    {
        MachineListPtr merged; // the list as the merge stores it, in the file's order
        bool changesLocal = false; // as changesLocal() tells
        qsizetype cloudCount = 0;
        // For each merged entry, the position in the stored list of the entry it keeps or
        // refreshes; -1 for a purifier the store lacked.
        QList<qsizetype> origins;
        qsizetype storedCount = 0; // the entries of the stored list merged into
    };
    // The merge worked out from one read of the store, nothing written: what is stored and what
    // the list then shows are the same entries.
    static Result merge(const MachineList &cloud);
    // Stores what merge() worked out.
    static void store(const Result &result);

    static void addMachinesToLocal(const MachineList &cloud);
    // True when that merge would store anything other than what is stored (a purifier the store
    // lacks, another full id or location, a default name or icon for an entry without one), the
    // order of the entries aside.
    static bool changesLocal(const MachineList &cloud);
};
