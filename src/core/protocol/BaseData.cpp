#include "core/protocol/BaseData.h"

BaseData::BaseData(const QString &source)
{
    if (source.size() < HEADER_LENGTH)
        return;
    retention_1 = source.mid(0, 2);
    dataSource = source.mid(2, 1);
    dataPurpose = source.mid(3, 1);
    dataSerial = source.mid(4, 4);
    dataType = source.mid(8, 1);
    retention_2 = source.mid(9, 3);
    controlCMDType = source.mid(12, 1);
    controlCMD = source.mid(13, 3);
    machineId = source.mid(16, 16);
    appId = source.mid(32, 32);
}
