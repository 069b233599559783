#pragma once

#include <QString>

class ViewController;

// The older add-device pages' way of keeping a purifier they found: stored in the local list (a
// stored one keeps its name and icon), recorded as the purifier last operated, and the device list
// shown with the set-up fade. The cloud is not told.
namespace LocalSave {

void storeAndGoHome(ViewController *from, const QString &machineId);

} // namespace LocalSave
