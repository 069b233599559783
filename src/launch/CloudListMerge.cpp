#include "launch/CloudListMerge.h"

CloudListMerge::Outcome CloudListMerge::decide(bool cloudPresent, qsizetype cloudCount, qsizetype rowCount)
{
    if (cloudPresent && cloudCount > 0)
        return Outcome::AddToLocal;
    return rowCount > 0 ? Outcome::CloudEmpty : Outcome::ShowNoData;
}
