#pragma once

#include <QtGlobal>

// What the device list does with the cloud's list of purifiers bound to the app.
//
// The merge only ever adds to the local list: a purifier unbound elsewhere stays until the user
// deletes it here, and a cloud list of the same length is taken as nothing new, even when it
// holds other purifiers.
class CloudListMerge
{
public:
    enum class Outcome {
        ShowNoData, // the cloud knows no purifier: hide the table, keep the local records
        AddToLocal, // store every cloud record locally (names and icons kept), then reload
        KeepRows,
    };

    // cloudPresent is false when the reply had no list at all.
    static Outcome decide(bool cloudPresent, qsizetype cloudCount, qsizetype rowCount);
};
