#pragma once

#include <QtGlobal>

// What the device list does with the cloud's list of purifiers bound to the app.
//
// The merge only ever adds to the local list: a purifier unbound elsewhere stays until the user
// deletes it here. Every reply is merged afresh, whatever its length: a reply of the same length
// may hold other purifiers, and one empty reply must not hide the stored rows from later ones.
class CloudListMerge
{
public:
    enum class Outcome {
        ShowNoData, // neither the cloud nor the store knows a purifier: the no-data panel
        CloudEmpty, // the cloud knows none, yet rows are stored: they stay on show and tappable
        AddToLocal, // store every cloud record locally (names and icons kept), then reload
    };

    // cloudPresent is false when the reply had no list at all.
    static Outcome decide(bool cloudPresent, qsizetype cloudCount, qsizetype rowCount);
};
