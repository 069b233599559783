/*
 * Turns cloud JSON objects into purifier records and manages the id and pass they hold. Each key
 * is matched to a slot of a fixed text array, and the filled array is then handed to the setters,
 * so a list reader can fill such an array itself and enter at machineWithFields. The id joins two
 * cloud fields, and storing it also derives the pass.
 */
#include "core/model/Machine.h"

#include "core/model/JsonFields.h"
#include "platform/Log.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <algorithm>
#include <iterator>

namespace {

// Each field's key, in the order of `CloudField`.
constexpr QLatin1StringView kFieldKeys[Machine::CloudFieldCount] = {QLatin1StringView("uc"),
    QLatin1StringView("pw"), QLatin1StringView("n"), QLatin1StringView("ip"), QLatin1StringView("t"),
    QLatin1StringView("loca"), QLatin1StringView("wifiVer"), QLatin1StringView("icVer"),
    QLatin1StringView("upState"), QLatin1StringView("lastWifiVer"), QLatin1StringView("lastIcVer")};

// The position in kFieldKeys is the enum value, so both lists must keep the same order. An unknown
// key makes std::find return the end, whose distance from the start is CloudFieldCount.
template<class Key> Machine::CloudField fieldOf(const Key &key)
{
    const auto field = std::find(std::begin(kFieldKeys), std::end(kFieldKeys), key);
    return static_cast<Machine::CloudField>(field - std::begin(kFieldKeys));
}

} // namespace

Machine::CloudFields Machine::emptyCloudFields()
{
    // Built once; later calls copy the array, and the copied QStrings share their data instead of
    // allocating.
    static const CloudFields empty = [] {
        CloudFields fields;
        fields.fill(QStringLiteral(""));
        return fields;
    }();
    return empty;
}

Machine::CloudField Machine::cloudField(QLatin1StringView key)
{
    return fieldOf(key);
}

Machine::CloudField Machine::cloudField(const QString &key)
{
    return fieldOf(key);
}

MachinePtr Machine::machineWithDictionay(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject dict = value.toObject();
    // One walk over the record's keys (each key once; a list reply holds thousands of records)
    // rather than a search of the record for each field.
    CloudFields fields = emptyCloudFields();
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
        const CloudField field = cloudField(it.key());
        // CloudFieldCount is one past the last slot, so an unknown key must be dropped before
        // indexing.
        if (field != CloudFieldCount)
            fields[field] = JsonFields::text(it.value());
    }
    MachinePtr machine = machineWithFields(std::move(fields));
    machine->logCloudRead();
    return machine;
}

MachinePtr Machine::machineWithFields(CloudFields fields)
{
    auto machine = std::make_shared<Machine>();
    machine->setName(fields[Name]);
    machine->setIp(fields[Ip]);
    machine->setMachineModel(fields[Model]);
    machine->setLoc(fields[Loc]);
    // With a 12-character "uc" and a 4-character "pw" the joined id has 16 characters, and
    // setMachineUUID cuts the same "pw" out again as the pass.
    machine->setMachineUUID(fields[Uc] + fields[Pw]);
    machine->setWifiVer(fields[WifiVer]);
    machine->setIcVer(fields[IcVer]);
    machine->setUpState(fields[UpState]);
    machine->setLastWifiVer(fields[LastWifiVer]);
    machine->setLastIcVer(fields[LastIcVer]);
    return machine;
}

void Machine::logCloudRead() const
{
    // Asked first so that no text is built when the log keeps nothing. The single arg() call fills
    // all places at once, so a "%1" inside a name is not substituted again.
    if (Log::keeps())
        Log::write(QStringLiteral("machine id => %1, ip => %2, wifiVer => %3, icVer => %4, name => %5")
                       .arg(Log::maskId(m_machineUUID.value_or(QString())), Log::excerpt(m_ip),
                           Log::excerpt(m_wifiVer), Log::excerpt(m_icVer),
                           Log::excerpt(m_name.value_or(QString()))));
}

void Machine::setMachineUUID(const std::optional<QString> &machineUUID)
{
    m_machineUUID = machineUUID;
    // A shorter or absent id leaves the pass as it was.
    if (machineUUID && machineUUID->size() > 15)
        m_pass = machineUUID->mid(12, 4);
}

void Machine::keepOnlyStoredTexts()
{
    // Whatever is not carried over falls back to its default, while the pass is derived afresh
    // from the id. Assigning into this same object lets every holder of the shared record see the
    // trimmed one.
    Machine stored;
    stored.setMachineUUID(std::move(m_machineUUID));
    stored.m_name = std::move(m_name);
    stored.m_icon = std::move(m_icon);
    stored.m_loc = std::move(m_loc);
    *this = std::move(stored);
}

std::optional<QString> Machine::getMachineID12() const
{
    if (m_machineUUID && m_machineUUID->size() > 11)
        return m_machineUUID->left(12);
    return m_machineUUID;
}
