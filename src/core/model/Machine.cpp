#include "core/model/Machine.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonObject>

MachinePtr Machine::machineWithDictionay(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject dict = value.toObject();
    auto machine = std::make_shared<Machine>();
    const QString uc = JsonFields::text(dict, QStringLiteral("uc"));
    const QString pw = JsonFields::text(dict, QStringLiteral("pw"));
    machine->setName(JsonFields::text(dict, QStringLiteral("n")));
    machine->setIp(JsonFields::text(dict, QStringLiteral("ip")));
    machine->setMachineModel(JsonFields::text(dict, QStringLiteral("t")));
    machine->setLoc(JsonFields::text(dict, QStringLiteral("loca")));
    machine->setMachineUUID(uc + pw);
    machine->setWifiVer(JsonFields::text(dict, QStringLiteral("wifiVer")));
    machine->setIcVer(JsonFields::text(dict, QStringLiteral("icVer")));
    machine->setUpState(JsonFields::text(dict, QStringLiteral("upState")));
    machine->setLastWifiVer(JsonFields::text(dict, QStringLiteral("lastWifiVer")));
    machine->setLastIcVer(JsonFields::text(dict, QStringLiteral("lastIcVer")));
    if (Log::keeps())
        Log::write(
            QStringLiteral("machine id => %1, ip => %2, wifiVer => %3, icVer => %4, name => %5")
                .arg(Log::maskId(uc + pw), Log::excerpt(machine->ip()), Log::excerpt(machine->wifiVer()),
                    Log::excerpt(machine->icVer()), Log::excerpt(*machine->name())));
    return machine;
}

void Machine::setMachineUUID(const std::optional<QString> &machineUUID)
{
    m_machineUUID = machineUUID;
    if (machineUUID && machineUUID->size() > 15)
        m_pass = machineUUID->mid(12, 4);
}

std::optional<QString> Machine::getMachineID12() const
{
    if (m_machineUUID && m_machineUUID->size() > 11)
        return m_machineUUID->left(12);
    return m_machineUUID;
}
