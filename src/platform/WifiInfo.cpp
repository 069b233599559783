/*
 * Finds the Wi-Fi network of an interface, either from the pinned settings or by asking
 * NetworkManager over the system bus. Both public methods look at the pinned name first and reach
 * for D-Bus only when it is empty. Nothing is cached: each call walks the devices afresh through
 * property() and call(), which block the caller. A failed step yields an invalid variant, which
 * converts to an empty string, path or zero, so callers see missing values and never an error.
 */
#include "platform/WifiInfo.h"

#include "platform/Settings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
// A failed DeviceType read converts to 0, so such a device is left out too.
constexpr int kDeviceTypeWifi = 2;
// The phone answers at once; a NetworkManager that hangs must not hold the screen for long.
constexpr int kCallTimeoutMs = 500;
const QString kPinnedInterface = QStringLiteral("en0");

QString pinnedSsid()
{
    return Settings::string(QStringLiteral("wifi/ssid"));
}

// Returns the reply's first argument, or an invalid variant when the bus is down, the call fails
// or times out, or the reply is empty. The time limit holds per call: three devices, one of them
// wireless, take five calls to list (GetDevices, three DeviceType, one Interface), so slow answers
// can add up to nearly 2.5 s.
QVariant call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(args);
    // Block waits without running the event loop, so no other event is handled meanwhile. A
    // timeout comes back as an error message, which the type test below catches.
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

QVariant property(const QString &path, const QString &interface, const QString &name)
{
    const QVariant value = call(
        path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    // Get wraps its value in a D-Bus variant, hence the second unwrapping; an invalid value comes
    // out invalid again.
    return value.value<QDBusVariant>().variant();
}

// Wireless devices by interface name.
QList<QPair<QString, QString>> wirelessDevices()
{
    QList<QPair<QString, QString>> devices;
    const QVariant paths
        = call(QStringLiteral("/org/freedesktop/NetworkManager"), kService, QStringLiteral("GetDevices"), {});
    // qdbus_cast copes with a list that is still marshalled as well as one already converted.
    const QList<QDBusObjectPath> list
        = paths.isValid() ? qdbus_cast<QList<QDBusObjectPath>>(paths) : QList<QDBusObjectPath>();
    for (const QDBusObjectPath &device : std::as_const(list)) {
        if (property(device.path(), kDevice, QStringLiteral("DeviceType")).toUInt() != kDeviceTypeWifi)
            continue;
        devices.append(
            {property(device.path(), kDevice, QStringLiteral("Interface")).toString(), device.path()});
    }
    return devices;
}

} // namespace

QStringList WifiInfo::supportedInterfaces()
{
    if (!pinnedSsid().isEmpty())
        return {kPinnedInterface};
    QStringList names;
    for (const auto &device : wirelessDevices())
        names << device.first;
    return names;
}

QVariantMap WifiInfo::currentNetworkInfo(const QString &interfaceName)
{
    // With wifi/ssid set to "Home", asking for "en0" gives "Home" and asking for "wlan0" gives
    // nothing, even if that device exists.
    if (const QString ssid = pinnedSsid(); !ssid.isEmpty()) {
        if (interfaceName != kPinnedInterface)
            return {};
        return {{QStringLiteral("SSID"), ssid},
            {QStringLiteral("BSSID"), Settings::string(QStringLiteral("wifi/bssid"))},
            {QStringLiteral("SSIDDATA"), ssid.toUtf8()}};
    }
    for (const auto &device : wirelessDevices()) {
        if (device.first != interfaceName)
            continue;
        const QString accessPoint = property(device.second, kWireless, QStringLiteral("ActiveAccessPoint"))
                                        .value<QDBusObjectPath>()
                                        .path();
        // NetworkManager gives the path "/" when no access point is active; an empty path means
        // the read failed.
        if (accessPoint.isEmpty() || accessPoint == QLatin1String("/"))
            return {};
        // An SSID is plain bytes and need not be valid UTF-8. SSIDDATA keeps them exactly, while
        // the SSID text may hold replacement characters.
        const QByteArray ssid = property(accessPoint, kAccessPoint, QStringLiteral("Ssid")).toByteArray();
        return {{QStringLiteral("SSID"), QString::fromUtf8(ssid)},
            {QStringLiteral("BSSID"),
                property(accessPoint, kAccessPoint, QStringLiteral("HwAddress")).toString()},
            {QStringLiteral("SSIDDATA"), ssid}};
    }
    return {};
}
