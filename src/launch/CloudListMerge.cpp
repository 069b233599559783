/*
 * Picks the outcome from counts and flags alone.
 */
#include "launch/CloudListMerge.h"

CloudListMerge::Outcome CloudListMerge::decide(
    bool cloudPresent, qsizetype cloudCount, qsizetype rowCount, bool changesLocal)
{
    if (cloudPresent && cloudCount > 0)
        return changesLocal ? Outcome::AddToLocal : Outcome::Unchanged;
    // A missing list and an empty one end alike here, whatever changesLocal says.
    return rowCount > 0 ? Outcome::CloudEmpty : Outcome::ShowNoData;
}
