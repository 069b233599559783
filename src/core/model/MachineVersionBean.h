#pragma once

#include "core/model/ModelTypes.h"

#include <QJsonValue>
#include <QString>

// A purifier's firmware versions and whether the cloud offers it an update.
class MachineVersionBean
{
public:
    // A record from one cloud object (nothing when the value is no JSON object). The newest
    // record is also what the app shows as the firmware of the purifier being controlled, so it
    // becomes the app delegate's machineVersion.
    static MachineVersionBeanPtr machineVersionInfoWithDictionay(const QJsonValue &value);

    const QString &wifiVer() const { return m_wifiVer; }
    void setWifiVer(const QString &wifiVer) { m_wifiVer = wifiVer; }
    const QString &icVer() const { return m_icVer; }
    void setIcVer(const QString &icVer) { m_icVer = icVer; }
    // Read as an integer, non-zero when an update is offered.
    const QString &upType() const { return m_upType; }
    void setUpType(const QString &upType) { m_upType = upType; }
    const QString &upState() const { return m_upState; }
    void setUpState(const QString &upState) { m_upState = upState; }
    const QString &machineState() const { return m_machineState; }
    void setMachineState(const QString &machineState) { m_machineState = machineState; }
    const QString &lastIcVer() const { return m_lastIcVer; }
    void setLastIcVer(const QString &lastIcVer) { m_lastIcVer = lastIcVer; }
    const QString &lastWifiVer() const { return m_lastWifiVer; }
    void setLastWifiVer(const QString &lastWifiVer) { m_lastWifiVer = lastWifiVer; }

private:
    QString m_wifiVer;
    QString m_icVer;
    QString m_upType;
    QString m_upState;
    QString m_machineState;
    QString m_lastIcVer;
    QString m_lastWifiVer;
};
