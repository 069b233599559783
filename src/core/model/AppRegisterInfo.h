#pragma once

#include "core/cloud/HttpInterface.h"
#include "core/model/ModelTypes.h"

#include <QJsonValue>
#include <QString>

// The cloud's registration record of the app. It shares the service base only by descent: it
// is a plain record, never started.
class AppRegisterInfo : public HttpInterface
{
public:
    AppRegisterInfo() = default;

    // A record from the "user" object of a registration reply; nothing for no JSON object.
    static AppRegisterInfoPtr appRegisterInfoWithDictionay(const QJsonValue &value);

    const QString &uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    const QString &phoneId() const { return m_phoneId; }
    void setPhoneId(const QString &phoneId) { m_phoneId = phoneId; }
    bool isOnline() const { return m_isOnline; }
    void setIsOnline(bool isOnline) { m_isOnline = isOnline; }
    const QString &firstAppLoginTime() const { return m_firstAppLoginTime; }
    void setFirstAppLoginTime(const QString &time) { m_firstAppLoginTime = time; }
    const QString &firstAppLoginIP() const { return m_firstAppLoginIP; }
    void setFirstAppLoginIP(const QString &ip) { m_firstAppLoginIP = ip; }
    const MachineListPtr &bindMachines() const { return m_bindMachines; }
    void setBindMachines(const MachineListPtr &machines) { m_bindMachines = machines; }
    // Kept in memory only: never logged, shown or stored.
    const QString &appPassword() const { return m_appPassword; }
    void setAppPassword(const QString &password) { m_appPassword = password; }
    const QString &appName() const { return m_appName; }
    void setAppName(const QString &name) { m_appName = name; }
    const QString &appEmail() const { return m_appEmail; }
    void setAppEmail(const QString &email) { m_appEmail = email; }
    const QString &appOS() const { return m_appOS; }
    void setAppOS(const QString &os) { m_appOS = os; }

private:
    QString m_uuid;
    QString m_phoneId;
    bool m_isOnline = false;
    QString m_firstAppLoginTime;
    QString m_firstAppLoginIP;
    MachineListPtr m_bindMachines = std::make_shared<MachineList>();
    QString m_appPassword;
    QString m_appName;
    QString m_appEmail;
    QString m_appOS;
};
