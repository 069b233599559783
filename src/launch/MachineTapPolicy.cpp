#include "launch/MachineTapPolicy.h"

#include "core/protocol/Codes.h"

MachineTapPolicy::Action MachineTapPolicy::actionFor(
    const std::optional<QString> &machineState, bool relayConnected)
{
    const QString state = machineState.value_or(QString());
    if (state == MACHINE_STATE_ONLINE)
        return Action::Open;
    if (state == MACHINE_STATE_OFFLINE)
        return Action::ToastOffline;
    if (state == MACHINE_STATE_UPGRADING)
        return Action::ToastUpgrading;
    if (state == MACHINE_STATE_UPGRADE_FAILED)
        return Action::ShowFailurePanel;
    // A state the list does not know: the purifier may well be online, but until the relay
    // says so the only help is a connection, when there is none.
    return relayConnected ? Action::ToastOffline : Action::ToastNetworkAndReconnect;
}

QString MachineTapPolicy::offlineToast()
{
    return QStringLiteral("净化器处于离线状态，请稍后再试!");
}

QString MachineTapPolicy::upgradingToast()
{
    return QStringLiteral("机器正在升级中，请稍候！");
}
