#pragma once

#include <QString>
#include <optional>

class BaseData;

// The last state the relay reported for each purifier (by the 12 characters of its id that
// identify it), for every screen of this run. Only the screen on top receives a packet: the device
// list learns from here what it could not see itself, such as the offline state that made a
// control screen above it leave.
class ReportedStates
{
public:
    // A state the server reports (family "S" with a code): the only packets whose state the
    // list shows. A purifier's own packet with such a code ("A000") is no report
    // of its state: the relay may still hold it online.
    static bool isServerReport(const BaseData &packet);
    // Records the state of a server report that names its purifier; any other packet changes
    // nothing.
    static void record(const BaseData &packet);
    // "444" (upgrade done) is kept as online. An id shorter than 12 characters is ignored.
    static void record(const QString &machineId, const QString &state);
    // The last state reported for the purifier of that id, none when nothing was.
    static std::optional<QString> stateOf(const std::optional<QString> &machineId);
    // A relay link that has just (re)connected or closed vouches for nobody.
    static void forget();
};
