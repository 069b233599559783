#include "launch/MachineStatusUpdate.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"

namespace {
constexpr qsizetype identityLength = 12;
constexpr qsizetype machineIdPosition = 16;
constexpr qsizetype machineIdLength = 16;
} // namespace

MachinePtr MachineStatusUpdate::setMachineStatus(
    MachineList &rows, const std::optional<QString> &machineId, const QString &machineState, AppDelegate &app)
{
    if (rows.isEmpty() || !machineId || machineId->size() < identityLength)
        return nullptr;
    const QString id12 = machineId->left(identityLength);
    MachinePtr toOpen;
    for (const MachinePtr &row : rows) {
        if (!row || row->getMachineID12() != id12)
            continue;
        row->setMachineState(machineState);
        if (machineState == MACHINE_STATE_UPGRADE_DONE) {
            row->setMachineState(QString(MACHINE_STATE_ONLINE));
            app.setIsUpMachineVersion(false);
        }
        if (id12 == app.bindmachineId() && row->machineState() == MACHINE_STATE_ONLINE) {
            app.setBindmachineId(QString());
            toOpen = row;
        }
    }
    return toOpen;
}

void MachineStatusUpdate::setAllOffline(MachineList &rows)
{
    for (const MachinePtr &row : rows) {
        if (row)
            row->setMachineState(QString(MACHINE_STATE_OFFLINE));
    }
}

bool MachineStatusUpdate::isUpgradeRequestToAnswer(const QString &text, const AppDelegate &app)
{
    if (!app.isUpMachineVersion() || !AppTools::isContainType(text, TYPE_UPGRADE_REQUEST))
        return false;
    if (text.size() < machineIdPosition + machineIdLength + 1)
        return false;
    const MachinePtr opened = app.machineApp();
    return opened && opened->machineUUID() == text.mid(machineIdPosition, machineIdLength);
}
