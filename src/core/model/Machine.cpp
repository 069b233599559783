#include "core/model/Machine.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <algorithm>
#include <iterator>

namespace {

// The record's fields that a purifier takes, in the order of `Field`.
enum Field { Uc, Pw, Name, Ip, Model, Loc, WifiVer, IcVer, UpState, LastWifiVer, LastIcVer, FieldCount };
constexpr QLatin1StringView kFieldKeys[FieldCount] = {QLatin1StringView("uc"), QLatin1StringView("pw"),
    QLatin1StringView("n"), QLatin1StringView("ip"), QLatin1StringView("t"), QLatin1StringView("loca"),
    QLatin1StringView("wifiVer"), QLatin1StringView("icVer"), QLatin1StringView("upState"),
    QLatin1StringView("lastWifiVer"), QLatin1StringView("lastIcVer")};

} // namespace

MachinePtr Machine::machineWithDictionay(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject dict = value.toObject();
    // One walk over the record's keys (each key once; a list reply holds thousands of records)
    // rather than a search of the record for each field; a field it lacks reads "".
    QString fields[FieldCount];
    std::fill(std::begin(fields), std::end(fields), QStringLiteral(""));
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
        const QString key = it.key();
        const auto field = std::find(std::begin(kFieldKeys), std::end(kFieldKeys), key);
        if (field != std::end(kFieldKeys))
            fields[field - std::begin(kFieldKeys)] = JsonFields::text(it.value());
    }
    auto machine = std::make_shared<Machine>();
    const QString &uc = fields[Uc];
    const QString &pw = fields[Pw];
    machine->setName(fields[Name]);
    machine->setIp(fields[Ip]);
    machine->setMachineModel(fields[Model]);
    machine->setLoc(fields[Loc]);
    machine->setMachineUUID(uc + pw);
    machine->setWifiVer(fields[WifiVer]);
    machine->setIcVer(fields[IcVer]);
    machine->setUpState(fields[UpState]);
    machine->setLastWifiVer(fields[LastWifiVer]);
    machine->setLastIcVer(fields[LastIcVer]);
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
