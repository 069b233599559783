#pragma once

#include <QString>
#include <optional>

class ViewController;

// The values the wizard hands from screen to screen: the shown Wi-Fi name and the typed password,
// and for the retry and failure screens `isConnect`. A screen receives them through its Qt
// properties "ssid", "password" and "isConnect", so it declares
//     Q_PROPERTY(QString ssid READ ssid WRITE setSsid)
//     Q_PROPERTY(QString password READ password WRITE setPassword)
struct WizardValues
{
    QString ssid;
    QString password;
    std::optional<bool> isConnect;
};

// The moves of the Wi-Fi set-up wizard, on the navigation stack of the device list. Every set-up
// screen moves with these, as the flow's table says:
//
//   discovery "add"                 pushScreen(this, "SOnekeyViewController") or "NoNetworkViewController"
//   one-key "是", step 2/3 "是"/"否"  pushScreen(this, "Step_2_ViewController", {ssid, password}) ...
//   power-cycle step 2 "下一步"     popToFirst(this, "Step_2_ViewController", values)
//   reset step 3 "完成"             popToFirst(this, "Step_3_ViewController", values)
//   provisioning -> retry/failure   pushScreen(this, "SConnectRetryViewController", {ssid, password, true})
//   retry/failure "否", bind success ScreenMoves::goHome(this)
//   no network "否"                 ScreenMoves::goHomeWithoutFade(this)
//   retry/failure back, provisioning active again   returnToStep3(this)
//   no-network prompt back          popToFirstOrOne(this, "SRadarViewController")
//   any other back                  BaseConnectViewController::backClick() (pop one)
//
// A screen is found by its class name through the storyboard registry (ScreenMoves::instantiate);
// a class that no board registers is logged and nothing moves.
namespace WizardFlow {

// A new screen of that class pushed, animated, over `from`, with the values set on it first.
// False (and logged) when no board registers such a screen or `from` has no navigation stack.
bool pushScreen(
    ViewController *from, const QString &className, const std::optional<WizardValues> &values = {});

// Pops, animated, to the first (lowest) screen of that class on `from`'s stack, after setting the
// values on it. False when the stack holds none: nothing moves.
bool popToFirst(
    ViewController *from, const QString &className, const std::optional<WizardValues> &values = {});
// The same; with no such screen, pops one.
void popToFirstOrOne(ViewController *from, const QString &className);
// The first Step_3_ViewController of the stack, from its root upward.
bool returnToStep3(ViewController *from);

// True when the screen is of the class, or derives from it (the name without any namespace).
bool isScreenOfClass(const ViewController *screen, const QString &className);
// Sets what the values hold on the screen; a missing property is logged.
void setValues(ViewController *screen, const WizardValues &values);

} // namespace WizardFlow
