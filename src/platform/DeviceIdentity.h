#pragma once

#include <QUuid>

// The identifier the platform gives this app's vendor on this device: made once per install and
// kept in the app's data folder, so every launch sees the same one. One that could not be stored (a
// full disk) is stored again a few seconds later, and on until it is, and at the application's end.
class DeviceIdentity
{
public:
    static QUuid identifierForVendor();
    // The older systems' identifier: the MD5 of the first hardware address joined with the bundle id,
    // as 32 lower-case hexadecimal digits ("" without a hardware address).
    static QString uniqueDeviceIdentifier(const QString &bundleId);
    // What killed writes of the stored identifier left beside it, as AtomicFile::removeLeftovers()
    // removes it; a whole identifier left by a write killed before its rename becomes the stored one
    // when none is stored (the cloud may know the app by it). Once at launch.
    static void removeLeftoverWrites();
    // Tests: forget the cached value so the next call reads the stored one again.
    static void resetCache();
};
