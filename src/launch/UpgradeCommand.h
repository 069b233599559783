#pragma once

#include "core/model/ModelTypes.h"

#include <QString>

// The command that starts a purifier's firmware upgrade: "303" for firmware records whose update
// type is 4, "301" for every other type and when no record is known.
class UpgradeCommand
{
public:
    static QString forVersion(const MachineVersionBeanPtr &version);
};
