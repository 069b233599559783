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

std::optional<ReportedStates::Report> ReportedStates::serverReport(const QString &text)
{
    if (text.size() < BaseData::HEADER_LENGTH
        || QStringView(text).sliced(BaseData::CONTROL_CMD_TYPE_AT, 1) != CMD_TYPE_SERVER)
        return std::nullopt;
    return Report {text.sliced(BaseData::MACHINE_ID_AT, BaseData::MACHINE_ID_LENGTH),
        text.sliced(BaseData::CONTROL_CMD_AT, BaseData::CONTROL_CMD_LENGTH)};
}

void ReportedStates::recordPacket(const QString &text)
{
    if (const std::optional<Report> report = serverReport(text))
        record(report->machineId, report->state);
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
