/*
 * Keeps a run-wide map from purifier identity to last reported state. Packet text enters through
 * recordPacket, is cut into id and state by serverReport, and is stored by record; stateOf looks
 * it up by the same 12-character identity, so ids that differ only in their pass share one entry.
 */
#include "core/model/ReportedStates.h"

#include "core/model/MachineIdentity.h"
#include "core/protocol/BaseData.h"
#include "core/protocol/Codes.h"

#include <QHash>

namespace {
// Created on first use, so it does not depend on the initialisation order of other statics.
QHash<MachineIdentity, QString> &states()
{
    static QHash<MachineIdentity, QString> byIdentity;
    return byIdentity;
}
} // namespace

std::optional<ReportedStates::Report> ReportedStates::serverReport(const QString &text)
{
    // The length test must come first, because sliced() requires its range to lie within the text.
    if (text.size() < BaseData::HEADER_LENGTH
        || QStringView(text).sliced(BaseData::CONTROL_CMD_TYPE_AT, 1) != CMD_TYPE_SERVER)
        return std::nullopt;
    const QStringView view(text);
    return Report {view.sliced(BaseData::MACHINE_ID_AT, BaseData::MACHINE_ID_LENGTH),
        view.sliced(BaseData::CONTROL_CMD_AT, BaseData::CONTROL_CMD_LENGTH)};
}

void ReportedStates::recordPacket(const QString &text)
{
    if (const std::optional<Report> report = serverReport(text))
        record(report->machineId, report->state);
}

void ReportedStates::record(QStringView machineId, QStringView state)
{
    const std::optional<MachineIdentity> identity = MachineIdentity::of(machineId);
    if (!identity)
        return;
    // A later report replaces the earlier one for that identity.
    states().insert(
        *identity, state == MACHINE_STATE_UPGRADE_DONE ? stateText(MACHINE_STATE_ONLINE) : stateText(state));
}

std::optional<QString> ReportedStates::stateOf(const std::optional<QString> &machineId)
{
    const std::optional<MachineIdentity> identity
        = machineId ? MachineIdentity::of(*machineId) : std::nullopt;
    if (!identity)
        return std::nullopt;
    const auto found = states().constFind(*identity);
    if (found == states().cend())
        return std::nullopt;
    return *found;
}

void ReportedStates::forget()
{
    states().clear();
}

QString ReportedStates::stateText(QAnyStringView state)
{
    static const QString shared[]
        = {QString(MACHINE_STATE_ONLINE), QString(MACHINE_STATE_OFFLINE), QString(MACHINE_STATE_UPGRADING),
            QString(MACHINE_STATE_UPGRADE_FAILED), QString(MACHINE_STATE_UPGRADE_DONE)};
    // Returning a shared QString only raises a reference count, so many purifiers in one state
    // hold one buffer.
    for (const QString &each : shared) {
        if (QAnyStringView::equal(each, state))
            return each;
    }
    return state.toString();
}
