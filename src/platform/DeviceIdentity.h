#pragma once

#include <QUuid>

// The identifier the platform gives this app's vendor on this device: made once per install and
// kept in the app's data folder, so every launch sees the same one.
class DeviceIdentity
{
public:
    static QUuid identifierForVendor();
    // Tests: forget the cached value so the next call reads the stored one again.
    static void resetCache();
};
