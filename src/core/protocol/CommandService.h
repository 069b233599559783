#pragma once

#include <QString>
#include <optional>

// The packets the app sends. The test_ builders join their pieces as given (nothing is padded or cut);
// the others fill a SocketData or an Account and run its fixed-width serializer.
class CommandService
{
public:
    // A Wi-Fi account packet writes each length in two digits, so a name or password of
    // WIFI_FIELD_MAX + 1 characters or more would shift every later field.
    static constexpr qsizetype WIFI_FIELD_MAX = 99;

    enum class WifiAccountProblem {
        None,
        NameTooLong,
        PasswordTooLong,
    };
    // Why a Wi-Fi account packet cannot be built for this name and password (None when it can).
    static WifiAccountProblem checkWifiAccount(const QString &ssid, const QString &password);

    static QString test_buildHeartbeatData(const QString &appId);
    static QString test_buildCmdData(const QString &appId, const QString &machineId, const QString &command);
    // setTime: hours and minutes, two digits each ("0205"); "0000" cancels the timer.
    static QString test_timerCmdData(const QString &appId, const QString &machineId, const QString &setTime);
    // Absent when checkWifiAccount() reports a problem.
    static std::optional<QString> test_buildWifiAccountData(const QString &ssid, const QString &password);
    static QString test_buildWifiAccountConfirmData();
    static QString test_buildBaseData(const QString &appId);

    static QString buildBaseData(const QString &appId);
    static QString buildHeartbeatData(const QString &appId);
    static QString buildCmdData(const QString &appId, const QString &machineId, const QString &command);
    // Absent when checkWifiAccount() reports a problem.
    static std::optional<QString> buildWifiAccountData(const QString &ssid, const QString &password);
};
