#pragma once

#include "core/model/ModelTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class ProgressHud;
class ViewController;

// Binding a purifier to the app on the cloud, for the screens that bind one (discovery,
// provisioning, the one-key screen's test bind). A screen owns one binder; its replies are bound to
// the binder, so a reply that arrives after the screen has gone is dropped.
//
//     MachineBinder::Policy policy;                  // the screen's own choices
//     policy.location = MachineBinder::cityLocation();
//     policy.onBound = [this](const MachinePtr &m) { bindSuccess(m); };
//     policy.onError = [this](int code, const std::optional<QString> &) { ... };
//     m_binder->startBindMachineAction(machineId, policy);
//
//     void Screen::bindSuccess(const MachinePtr &m) { clearData(); MachineBinder::succeed(this, m); }
class MachineBinder : public QObject
{
    Q_OBJECT

public:
    struct Policy
    {
        // No app id: the toast "没有获取到appid,请退出程序重试一遍！" and nothing is sent.
        bool checkAppId = true;
        // The reply's purifier must match the requested id in its first 12 characters; it is then
        // marked bound. Without the check the reply's record is handed on unchanged.
        bool checkId = true;
        // Absent: the request carries no location.
        std::optional<QString> location;
        // The screen's bindSuccess: its own clean-up, then succeed().
        std::function<void(const MachinePtr &)> onBound;
        // A reply naming another purifier (after the overlay is down; before it, for a toast).
        std::function<void()> onMismatch;
        // A refusal or failure, after the overlay is down: the cloud's code (-1: unreachable) and message.
        std::function<void(int code, const std::optional<QString> &message)> onError;
    };

    explicit MachineBinder(ViewController *screen);

    // Starts the bind request for the purifier id; false when nothing was sent (no app id, or a
    // request of this screen is still in flight).
    bool startBindMachineAction(const QString &machineId, const Policy &policy);
    bool isBinding() const { return m_binding; }
    // Ends the request in flight, if any: its reply is dropped, no callback runs and the overlay goes.
    void cancel();

    // The located city's name, or absent without a located city.
    static std::optional<QString> cityLocation();

    // The success steps: the just-bound id, the local list, "OperationMachine", then go home.
    static void succeed(ViewController *screen, const MachinePtr &machine);

    static constexpr const char *kBindingText = "正在绑定...";
    static constexpr const char *kNoAppIdText = "没有获取到appid,请退出程序重试一遍！";

private:
    // The request has answered (or is dropped): nothing is in flight any more.
    void endRequest();
    void showOverlay();
    void hideOverlay();

    QPointer<ViewController> m_screen;
    QPointer<ProgressHud> m_overlay;
    // The owner of the request in flight: its end ends the request.
    QPointer<QObject> m_request;
    bool m_binding = false;
};
