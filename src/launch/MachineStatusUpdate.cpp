/*
 * Writes reported states into the device list's rows and keeps ReportedStates in step with them.
 * Both setMachineStatus forms record the state and end in applyReported, which sets the rows and
 * picks the one to open. applyReportedStates later copies the recorded states into rows, until
 * setAllOffline or forgetReportedStates clears the record.
 */
#include "launch/MachineStatusUpdate.h"

#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/model/ReportedStates.h"
#include "core/protocol/Codes.h"

namespace {
constexpr qsizetype identityLength = 12;
constexpr qsizetype machineIdPosition = 16;
constexpr qsizetype machineIdLength = 16;
} // namespace

MachinePtr MachineStatusUpdate::setMachineStatus(
    MachineList &rows, const std::optional<QString> &machineId, const QString &machineState, AppDelegate &app)
{
    QList<int> positions;
    if (machineId && machineId->size() >= identityLength) {
        const QString id12 = machineId->left(identityLength);
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row) && rows.at(row)->getMachineID12() == id12)
                positions.append(row);
        }
    }
    return setMachineStatus(rows, positions, machineId, machineState, app);
}

MachinePtr MachineStatusUpdate::setMachineStatus(MachineList &rows, const QList<int> &positions,
    const std::optional<QString> &machineId, const QString &machineState, AppDelegate &app)
{
    if (!machineId || machineId->size() < identityLength)
        return nullptr;
    // Recorded even when no row matches, so that applyReportedStates can give the state to rows
    // loaded later.
    ReportedStates::record(*machineId, machineState);
    return applyReported(rows, positions, *machineId, ReportedStates::stateText(machineState), app);
}

MachinePtr MachineStatusUpdate::applyReported(MachineList &rows, const QList<int> &positions,
    QStringView machineId, const QString &machineState, AppDelegate &app)
{
    if (machineId.size() < identityLength)
        return nullptr;
    const QStringView id12 = machineId.left(identityLength);
    MachinePtr toOpen;
    for (int position : positions) {
        // Each position must lie within the list and hold a purifier.
        const MachinePtr &row = rows.at(position);
        row->setMachineState(machineState);
        if (machineState == MACHINE_STATE_UPGRADE_DONE) {
            // Set to online before the test below, so a purifier just bound can open on the report
            // that ends its upgrade.
            row->setMachineState(ReportedStates::stateText(MACHINE_STATE_ONLINE));
            app.setIsUpMachineVersion(false);
        }
        if (id12 == app.bindmachineId() && row->machineState() == MACHINE_STATE_ONLINE) {
            // Once cleared, the bound id no longer matches, so with several rows the first one is
            // returned.
            app.setBindmachineId(QString());
            toOpen = row;
        }
    }
    return toOpen;
}

void MachineStatusUpdate::setAllOffline(MachineList &rows)
{
    // Otherwise applyReportedStates would bring the old states back.
    forgetReportedStates();
    // One text that every row shares, rather than one made for each row.
    const std::optional<QString> offline = QString(MACHINE_STATE_OFFLINE);
    for (const MachinePtr &row : rows) {
        if (row)
            row->setMachineState(offline);
    }
}

QList<int> MachineStatusUpdate::applyReportedStates(MachineList &rows)
{
    QList<int> changed;
    for (int position = 0; position < rows.size(); ++position) {
        const MachinePtr &row = rows.at(position);
        const std::optional<QString> reported
            = row ? ReportedStates::stateOf(row->machineUUID()) : std::nullopt;
        // A purifier without a recorded state keeps the one it has.
        if (reported && row->machineState() != reported) {
            row->setMachineState(reported);
            changed.append(position);
        }
    }
    return changed;
}

void MachineStatusUpdate::forgetReportedStates()
{
    ReportedStates::forget();
}

bool MachineStatusUpdate::isUpgradeRequestToAnswer(const QString &text, const AppDelegate &app)
{
    if (!app.isUpMachineVersion() || !AppTools::isContainType(text, TYPE_UPGRADE_REQUEST))
        return false;
    // The id fills characters 16 to 31 and at least one more must follow, so 32 characters are too
    // few and 33 are enough.
    if (text.size() < machineIdPosition + machineIdLength + 1)
        return false;
    const MachinePtr opened = app.machineApp();
    // The whole id is compared here, not just its first 12 characters.
    return opened && opened->machineUUID() == text.mid(machineIdPosition, machineIdLength);
}
