#pragma once

#include "core/protocol/CommandData.h"

#include <QString>

// Which relay packets the control, timer and filter screens act on: status records of their own purifier,
// and packets that say a purifier has gone (offline, upgrading, upgrade failed), whatever their family.
class TimerPacketFilter
{
public:
    // "000", "222" or "333" in the code field.
    static bool isGoneCode(const CommandData &packet);
    // True when both ids have the 12 characters that identify a purifier and these agree; the pass
    // (last 4) does not count. An id too short to carry them matches nothing.
    static bool samePurifier(const std::optional<QString> &packetId, const QString &machineId);
    // A status record ("A" "101") for exactly this purifier id (all 16 characters) whose first line
    // (`text` up to its line feed) is long enough to carry the status fields. A shorter record would
    // draw spent filters and a zero timer; counting its line feed would read that as a field.
    static bool isFullRecordFor(const CommandData &packet, const QString &text, const QString &machineId);
};
