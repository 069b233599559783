#pragma once

#include <QtGlobal>

// What the device list does with the cloud's list of purifiers bound to the app.
//
// The merge only ever adds to the local list: a purifier unbound elsewhere stays until the user
// deletes it here. Every reply is weighed afresh, whatever its length: a reply of the same length
// may hold other purifiers, and one empty reply must not hide the stored rows from later ones. A
// reply that would store nothing new leaves the list alone: the list asks on every appearance, and
// a reload would start every row without its state and tell again how to edit them.
class CloudListMerge
{
public:
    enum class Outcome {
        ShowNoData, // neither the cloud nor the store knows a purifier: the no-data panel
        CloudEmpty, // the cloud knows none, yet rows are stored: they stay on show and tappable
        AddToLocal, // store every cloud record locally (names and icons kept), then reload
        Unchanged, // the store already holds what the merge would store: nothing to do
    };

    // cloudPresent is false when the reply had no list at all; changesLocal tells whether merging
    // the cloud's records would change what is stored.
    static Outcome decide(bool cloudPresent, qsizetype cloudCount, qsizetype rowCount, bool changesLocal);
};
