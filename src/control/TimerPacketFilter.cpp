/*
 * Compares parsed packets with a screen's purifier, loosely for gone notices and strictly for
 * status records.
 */
#include "control/TimerPacketFilter.h"

#include "core/protocol/Codes.h"

namespace {
constexpr qsizetype kIdentityLength = 12;
}

bool TimerPacketFilter::isGoneCode(const CommandData &packet)
{
    return packet.controlCMD == MACHINE_STATE_OFFLINE || packet.controlCMD == MACHINE_STATE_UPGRADING
        || packet.controlCMD == MACHINE_STATE_UPGRADE_FAILED;
}

bool TimerPacketFilter::samePurifier(const std::optional<QString> &packetId, const QString &machineId)
{
    if (!packetId || packetId->size() < kIdentityLength || machineId.size() < kIdentityLength)
        return false;
    // "ABCDEF1234560001" and "ABCDEF1234560002" agree here, as both start with "ABCDEF123456".
    return QStringView(*packetId).left(kIdentityLength) == QStringView(machineId).left(kIdentityLength);
}

bool TimerPacketFilter::isFullRecordFor(
    const CommandData &packet, const QString &text, const QString &machineId)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    const qsizetype lineLength = lineEnd < 0 ? text.size() : lineEnd;
    // The id must match in full, so a record with another pass is refused although samePurifier()
    // would accept it; a missing id matches no text.
    return packet.controlCMDType == CMD_TYPE_APP && packet.controlCMD == CMD_STATUS_RECORD
        && packet.machineId == machineId && lineLength >= CommandData::STATUS_LENGTH;
}
