#pragma once

#include "core/model/ModelTypes.h"

#include <optional>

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
    // The stored list as rows built from one read of the store keep it: its entries, in the
    // file's order, and the generation of that read (AppTools::getMachineToLocal).
    struct Stored
    {
        MachineList entries;
        quint64 generation = 0;
    };
    // The rows shown of a read of that generation (each row's position in the list it was read
    // as, as MachineListOrder::order gives them) as the list read. A row is handed over as it is
    // when nothing but the rows holds it, so that nothing reaches the merged list later through
    // another holder; each other row is copied, its stored texts alone. None when the positions
    // are not those of the rows. The rows handed over stay as they are until store(), which
    // leaves them their stored texts alone, as a read gives them: the rows are then the merged
    // list, and until then, whatever the merge decides, the rows shown.
    static std::optional<Stored> storedOfRows(
        const MachineList &rows, const QList<qsizetype> &positions, quint64 generation);
    // The merge worked out from one read of the store, nothing written: what is stored and what
    // the list then shows are the same entries. With `rows` still what a read gives, the merge
    // works on them instead of reading the list again: of each it reads the id, name, icon and
    // location alone, and the merged list keeps them as it keeps the entries of a read.
    static Result merge(const MachineList &cloud, const Stored *rows = nullptr);
    // Stores what merge() worked out; returns the generation of the list then stored. The merged
    // entries then hold their stored texts alone.
    static quint64 store(const Result &result);

    static void addMachinesToLocal(const MachineList &cloud);
    // True when that merge would store anything other than what is stored (a purifier the store
    // lacks, another full id or location, a default name or icon for an entry without one), the
    // order of the entries aside.
    static bool changesLocal(const MachineList &cloud);
};
