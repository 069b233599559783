#pragma once

#include <QStringList>
#include <QVariantMap>

// The current Wi-Fi network of each wireless interface, as the phone reports it: "SSID", "BSSID"
// and "SSIDDATA" (the name's bytes).
//
// From NetworkManager over the system D-Bus. The settings wifi/ssid and wifi/bssid, when the name is
// set, pin one interface "en0" on that network instead (the demo and tests use them).
class WifiInfo
{
public:
    static QStringList supportedInterfaces();
    // Empty when the interface is not on a Wi-Fi network (or unknown).
    static QVariantMap currentNetworkInfo(const QString &interfaceName);
};
