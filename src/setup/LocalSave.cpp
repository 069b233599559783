/*
 * Sets only the id on a new purifier record, since the local list takes records, and does its
 * storing before the screen changes; with no calling screen nothing is stored either.
 */
#include "setup/LocalSave.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/ui/ScreenMoves.h"
#include "platform/Log.h"
#include "platform/ViewController.h"
#include "setup/SetupOverlay.h"

namespace LocalSave {

void storeAndGoHome(ViewController *from, const QString &machineId)
{
    if (!from)
        return;
    SetupOverlay::hideProgress(from->view());
    Log::write(QStringLiteral("二维码 machine = %1").arg(machineId));
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(machineId);
    AppTools::addMachineToLocal(machine);
    AppTools::saveOperationMachine(machineId);
    ScreenMoves::goHome(from);
}

} // namespace LocalSave
