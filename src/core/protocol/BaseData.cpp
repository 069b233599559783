/*
 * Cuts the header out of a received text at fixed offsets that cover characters 0 to 63 without a
 * gap, so widening one field shifts all those after it.
 */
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
    controlCMDType = source.mid(CONTROL_CMD_TYPE_AT, 1);
    controlCMD = source.mid(CONTROL_CMD_AT, CONTROL_CMD_LENGTH);
    machineId = source.mid(MACHINE_ID_AT, MACHINE_ID_LENGTH);
    appId = source.mid(32, 32);
}
