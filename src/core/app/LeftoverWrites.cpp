#include "core/app/LeftoverWrites.h"

#include "core/app/AppTools.h"
#include "core/store/MachinesFile.h"
#include "platform/AtomicFile.h"
#include "platform/DeviceIdentity.h"
#include "platform/UserDefaults.h"

void LeftoverWrites::removeAtLaunch()
{
    MachinesFile::removeLeftoverWrites(AppTools::machinesFilePath());
    // A settings file cut at a line's end reads as a whole one with fewer keys: never taken for
    // the file.
    AtomicFile::removeLeftovers(UserDefaults::filePath());
    DeviceIdentity::removeLeftoverWrites();
}
