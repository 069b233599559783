/*
 * Builds the phone's id from one of two device identifiers, chosen by system version; the bundle
 * is read only on the older path.
 */
#include "core/ui/ViewUtil.h"

#include "platform/Bundle.h"
#include "platform/DeviceIdentity.h"
#include "platform/MainScreen.h"

QString ViewUtil::getPhoneUUID()
{
    if (MainScreen::systemVersionNumber() < 6) {
        QString bundleId = Bundle::infoValue(QStringLiteral("CFBundleIdentifier")).toString();
        if (bundleId.isEmpty())
            bundleId = Bundle::infoValue(QStringLiteral("CFBundleName")).toString();
        return DeviceIdentity::uniqueDeviceIdentifier(bundleId);
    }
    // Without braces a UUID has 36 characters; dropping its four hyphens leaves 32.
    return DeviceIdentity::identifierForVendor()
        .toString(QUuid::WithoutBraces)
        .remove(QLatin1Char('-'))
        .toUpper();
}
