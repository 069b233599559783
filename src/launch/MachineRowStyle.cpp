/*
 * Turns a purifier's stored id, icon and state into the text and picture names its row shows, with
 * a default where a value is missing.
 */
#include "launch/MachineRowStyle.h"

#include "core/app/AppTools.h"
#include "core/protocol/Codes.h"

QString MachineRowStyle::detailText(const QString &machineUUID)
{
    // "0123456789ABCDEF" gives "23456789AB".
    return machineUUID.mid(2, 10);
}

QString MachineRowStyle::roomPicture(const std::optional<QString> &icon)
{
    // An empty name counts as no icon.
    if (icon && !icon->isEmpty())
        return *icon;
    return AppTools::getImageIconForIndex(0);
}

QString MachineRowStyle::statePicture(const std::optional<QString> &machineState)
{
    const QString state = machineState.value_or(QString());
    if (state == MACHINE_STATE_ONLINE)
        return QStringLiteral("device_list_online_icon");
    if (state == MACHINE_STATE_UPGRADING)
        return QStringLiteral("update_ing");
    if (state == MACHINE_STATE_UPGRADE_FAILED)
        return QStringLiteral("update_failure");
    // Any state not matched above is drawn as offline too.
    return QStringLiteral("device_list_offline_icon");
}
