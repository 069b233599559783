#include "launch/CloudListMerge.h"

CloudListMerge::Outcome CloudListMerge::decide(bool cloudPresent, qsizetype cloudCount, qsizetype rowCount)
{
    if (!cloudPresent || cloudCount == 0)
        return Outcome::ShowNoData;
    if (cloudCount != rowCount)
        return Outcome::AddToLocal;
    return Outcome::KeepRows;
}
