#pragma once

#include <QString>
#include <optional>

// What a tap on a purifier row does outside edit mode, by the row's last reported state.
class MachineTapPolicy
{
public:
    enum class Action {
        Open, // remember it as the purifier last operated and open its control screen
        ToastOffline,
        ToastUpgrading,
        ShowFailurePanel,
        ToastNetworkAndReconnect, // no state yet and the relay is down: ask for a connection
    };

    static Action actionFor(const std::optional<QString> &machineState, bool relayConnected);

    // The fixed texts of the toasts.
    static QString offlineToast();
    static QString upgradingToast();
};
