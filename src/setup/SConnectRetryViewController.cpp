#include "setup/SConnectRetryViewController.h"

#include "platform/Storyboard.h"

REGISTER_SCENE("SetupScreens", "SConnectRetryViewController", SConnectRetryViewController)

SConnectRetryViewController::SConnectRetryViewController()
    : ConnectResultViewController(
          QStringLiteral(" 增加沁澜宝空气净化器失败!\n\n若需要再试一次,请长按净化器 Wi-Fi 键直到听到 \"叮咚\" 的声音后松开按键"),
          QStringLiteral("是否再试一次?"))
{ }

void SConnectRetryViewController::clickYesBtn(Button *)
{
    // The new one-key screen reads the network name and the stored password itself: nothing is handed on.
    WizardFlow::pushScreen(this, QStringLiteral("SOnekeyViewController"));
}
