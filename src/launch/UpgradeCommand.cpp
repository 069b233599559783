/*
 * Chooses the firmware upgrade command from a version record; a type that is not a number counts
 * as 0 and gets CMD_UPGRADE.
 */
#include "launch/UpgradeCommand.h"

#include "core/model/MachineVersionBean.h"
#include "core/protocol/Codes.h"

QString UpgradeCommand::forVersion(const MachineVersionBeanPtr &version)
{
    constexpr int kTypeFour = 4;
    if (version && version->upType().toInt() == kTypeFour)
        return QString(CMD_UPGRADE_TYPE_4);
    return QString(CMD_UPGRADE);
}
