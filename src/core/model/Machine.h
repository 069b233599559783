#pragma once

#include "core/model/ModelTypes.h"

#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <optional>

// One purifier: its 16-character id (12 characters of identity, then a 4-character pass), its
// name, room icon, location and what the cloud knows of its firmware.
//
// Texts that can be absent (a record made in code before anything is known) are optionals;
// the cloud factory fills every one of them it reads, with "" for a missing key.
class Machine
{
public:
    // A record from one cloud object; nothing when the value is no JSON object.
    static MachinePtr machineWithDictionay(const QJsonValue &value);

    // The texts a cloud record gives a purifier, each under its key ("uc", "pw", "n", ...); a
    // field the record lacks reads "".
    enum CloudField {
        Uc,
        Pw,
        Name,
        Ip,
        Model,
        Loc,
        WifiVer,
        IcVer,
        UpState,
        LastWifiVer,
        LastIcVer,
        CloudFieldCount
    };
    using CloudFields = std::array<QString, CloudFieldCount>;
    // Every field "", as for a record without any.
    static CloudFields emptyCloudFields();
    // The field a record's key fills, CloudFieldCount for a key no purifier reads.
    static CloudField cloudField(QLatin1StringView key);
    static CloudField cloudField(const QString &key);
    // The purifier of a record's fields, its line not yet written (the read of a whole list
    // writes them once it is read).
    static MachinePtr machineWithFields(CloudFields fields);
    // The line that says what was read of the purifier from the cloud.
    void logCloudRead() const;

    const std::optional<QString> &machineUUID() const { return m_machineUUID; }
    // Stores the id; an id of 16 characters or more also sets the pass (characters 12-15).
    void setMachineUUID(const std::optional<QString> &machineUUID);
    // The 12 characters that identify the purifier; a shorter (or absent) id unchanged.
    std::optional<QString> getMachineID12() const;
    // Drops all but what the stored list keeps of a purifier (id, name, icon, location): the
    // record is then the one a read of the list gives.
    void keepOnlyStoredTexts();

    bool isBind() const { return m_isBind; }
    void setIsBind(bool isBind) { m_isBind = isBind; }
    const std::optional<QString> &name() const { return m_name; }
    void setName(const std::optional<QString> &name) { m_name = name; }
    const QString &ip() const { return m_ip; }
    void setIp(const QString &ip) { m_ip = ip; }
    const QString &machineModel() const { return m_machineModel; }
    void setMachineModel(const QString &machineModel) { m_machineModel = machineModel; }
    const std::optional<QString> &icon() const { return m_icon; }
    void setIcon(const std::optional<QString> &icon) { m_icon = icon; }
    const std::optional<QString> &pass() const { return m_pass; }
    void setPass(const std::optional<QString> &pass) { m_pass = pass; }
    const std::optional<QString> &loc() const { return m_loc; }
    void setLoc(const std::optional<QString> &loc) { m_loc = loc; }
    const QString &wifiVer() const { return m_wifiVer; }
    void setWifiVer(const QString &wifiVer) { m_wifiVer = wifiVer; }
    const QString &icVer() const { return m_icVer; }
    void setIcVer(const QString &icVer) { m_icVer = icVer; }
    const QString &upState() const { return m_upState; }
    void setUpState(const QString &upState) { m_upState = upState; }
    const std::optional<QString> &machineState() const { return m_machineState; }
    void setMachineState(const std::optional<QString> &machineState) { m_machineState = machineState; }
    const QString &lastIcVer() const { return m_lastIcVer; }
    void setLastIcVer(const QString &lastIcVer) { m_lastIcVer = lastIcVer; }
    const QString &lastWifiVer() const { return m_lastWifiVer; }
    void setLastWifiVer(const QString &lastWifiVer) { m_lastWifiVer = lastWifiVer; }

private:
    std::optional<QString> m_machineUUID;
    bool m_isBind = false;
    std::optional<QString> m_name;
    QString m_ip;
    QString m_machineModel;
    std::optional<QString> m_icon;
    std::optional<QString> m_pass;
    std::optional<QString> m_loc;
    QString m_wifiVer;
    QString m_icVer;
    QString m_upState;
    std::optional<QString> m_machineState;
    QString m_lastIcVer;
    QString m_lastWifiVer;
};
