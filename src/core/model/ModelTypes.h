#pragma once

#include <QList>
#include <memory>

// Records are shared objects: screens, services and the app delegate hold the same record,
// and the device list and the app delegate share one purifier array.
class Machine;
class MachineVersionBean;
class AppRegisterInfo;
class SystemVersionInfo;

using MachinePtr = std::shared_ptr<Machine>;
using MachineList = QList<MachinePtr>;
using MachineListPtr = std::shared_ptr<MachineList>;
using MachineVersionBeanPtr = std::shared_ptr<MachineVersionBean>;
using AppRegisterInfoPtr = std::shared_ptr<AppRegisterInfo>;
using SystemVersionInfoPtr = std::shared_ptr<SystemVersionInfo>;
