#include "core/model/ReportedStates.h"

#include "core/protocol/BaseData.h"
#include "core/protocol/Codes.h"

#include <QHash>

namespace {
constexpr qsizetype identityLength = 12;

QHash<QString, QString> &states()
{
    static QHash<QString, QString> byIdentity;
    return byIdentity;
}
} // namespace

bool ReportedStates::isServerReport(const BaseData &packet)
{
    return packet.controlCMDType == CMD_TYPE_SERVER && packet.controlCMD;
}

void ReportedStates::record(const BaseData &packet)
{
    if (isServerReport(packet) && packet.machineId)
        record(*packet.machineId, *packet.controlCMD);
}

void ReportedStates::record(const QString &machineId, const QString &state)
{
    if (machineId.size() < identityLength)
        return;
    states().insert(machineId.left(identityLength),
        state == MACHINE_STATE_UPGRADE_DONE ? QString(MACHINE_STATE_ONLINE) : state);
}

std::optional<QString> ReportedStates::stateOf(const std::optional<QString> &machineId)
{
    if (!machineId || machineId->size() < identityLength)
        return std::nullopt;
    const auto found = states().constFind(machineId->left(identityLength));
    if (found == states().cend())
        return std::nullopt;
    return *found;
}

void ReportedStates::forget()
{
    states().clear();
}
