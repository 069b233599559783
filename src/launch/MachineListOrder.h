#pragma once

#include "core/model/ModelTypes.h"

// The device list shows its purifiers by name, with the plain case-sensitive text order; a
// purifier without a name comes first, and purifiers of one name keep their order in the list.
//
// The order is worked out from runs already in order, so a list that is in order, or nearly
// (the rows shown before, with a few purifiers added or refreshed), costs one pass rather than a
// whole sort.
class MachineListOrder
{
public:
    static void sortByName(MachineList &rows);

    // The positions of `rows` in the order the list shows them. `hint` is the positions in an
    // order expected to be close to it (the order shown before a merge, say): each position
    // once, or it is not used. Whatever the hint, the result is the same; a good one only makes
    // it cheaper.
    static QList<qsizetype> order(const MachineList &rows, const QList<qsizetype> &hint = {});

    // `rows` rearranged in `order` (positions of `rows`, each once).
    static void arrange(MachineList &rows, const QList<qsizetype> &order);

    // A hint for a list made from one shown in `shown` (its positions in the order shown), where
    // `origins` gives for each entry of the new list the position it came from in the old one
    // (-1 for an entry that is new): the entries in the order their origins were shown, then the
    // new ones in their order. Empty when `shown` is not of a list of `oldCount` entries.
    static QList<qsizetype> carried(
        const QList<qsizetype> &shown, qsizetype oldCount, const QList<qsizetype> &origins);
};
