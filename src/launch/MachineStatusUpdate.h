#pragma once

#include "core/model/ModelTypes.h"

#include <QString>
#include <QStringView>
#include <optional>

class AppDelegate;

// How the device list's rows follow the states the relay reports, and when the list answers a
// purifier that asks to start its firmware upgrade.
class MachineStatusUpdate
{
public:
    // Every row of the purifier (rows match on the first 12 id characters) takes the state; "444"
    // ends the upgrade and is kept as online. Gives the row to open when it is the purifier an
    // add-device screen has just bound and it is now online: the bound id is then cleared, so
    // it opens once.
    static MachinePtr setMachineStatus(MachineList &rows, const std::optional<QString> &machineId,
        const QString &machineState, AppDelegate &app);
    // The same where the purifier's rows are known: `positions` are those of its rows in `rows`.
    static MachinePtr setMachineStatus(MachineList &rows, const QList<int> &positions,
        const std::optional<QString> &machineId, const QString &machineState, AppDelegate &app);
    // The same for a state the relay reported, which the link has recorded already
    // (ReportedStates): the rows alone take it. `machineState` as ReportedStates::stateText gives it
    // is shared by every row, not copied for each.
    static MachinePtr applyReported(MachineList &rows, const QList<int> &positions, QStringView machineId,
        const QString &machineState, AppDelegate &app);

    // Every row offline: a relay link that has just (re)connected or closed vouches for none.
    static void setAllOffline(MachineList &rows);

    // The relay reports a state once, when it changes (and for every purifier when the link comes
    // up), so rows loaded afterwards (after a merge, in a list presented later) would show every
    // purifier offline until it changes again, and a list covered by a screen that takes the link's
    // events misses what that screen was told. The last state reported for each purifier
    // (ReportedStates) is kept for them; a link that closes or reconnects forgets them all. Gives
    // the positions of the rows whose state changed.
    static QList<int> applyReportedStates(MachineList &rows);
    static void forgetReportedStates();

    // True when the text is the opened purifier's "A321" while an upgrade runs: the go-ahead
    // "311" is then due.
    static bool isUpgradeRequestToAnswer(const QString &text, const AppDelegate &app);
};
