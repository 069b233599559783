/*
 * Defines the question and instruction pages of the wizard and where each button leads. The main
 * path runs from Step_2 through Step_3 to the provisioning screen. A "no" on either question opens
 * a side branch of one-button pages, whose last page pops back to the question that opened it, so
 * the user answers it again. The base classes lay the pages out from the texts and picture names
 * given to the constructors.
 */
#include "setup/WizardSteps.h"

#include "platform/Storyboard.h"

// Built in code; the board is how the wizard's moves find a screen by its class name.
REGISTER_SCENE("SetupScreens", "Step_2_ViewController", Step_2_ViewController)
REGISTER_SCENE("SetupScreens", "Step_3_ViewController", Step_3_ViewController)
REGISTER_SCENE("SetupScreens", "Step_2_1_ViewController", Step_2_1_ViewController)
REGISTER_SCENE("SetupScreens", "Step_2_2_ViewController", Step_2_2_ViewController)
REGISTER_SCENE("SetupScreens", "Step_3_1_ViewController", Step_3_1_ViewController)
REGISTER_SCENE("SetupScreens", "Step_3_2_ViewController", Step_3_2_ViewController)
REGISTER_SCENE("SetupScreens", "Step_3_3_ViewController", Step_3_3_ViewController)

namespace {

// Shared texts: both branches begin with the same unplug and plug-in pages, and Step_3 shows the
// same key instruction as the last page of its branch.
const QString kUnplug = QStringLiteral("拔掉沁澜宝空气净化器的插头");
const QString kWaitAndPlugIn = QStringLiteral("等待15S,\n将沁澜宝空气净化器重新插入电源");
const QString kLongPressWifiKey = QStringLiteral("长按Wi-Fi键(或长按遥控器Wi-Fi键)直至听到\"叮咚\"的声音提示后松开按键.");
const QString kNext = QStringLiteral("下一步");

} // namespace

Step_2_ViewController::Step_2_ViewController()
    : QuestionStepViewController({QStringLiteral("步骤2 (共3步)"), QStringLiteral("开启沁澜宝空气净化器"),
          QStringLiteral("image_light"),
          QStringLiteral("请将沁澜宝空气净化器放置到家庭无线路由器附近接入电源,并按下电源键开启空气净化器."),
          QStringLiteral("您的空气净化器是否已开启?")})
{ }

void Step_2_ViewController::clickYesBtn(Button *)
{
    pushWithValues(new Step_3_ViewController);
}

void Step_2_ViewController::clickNoBtn(Button *)
{
    // Opens the two-page power-cycle branch, Step_2_1 and then Step_2_2.
    pushWithValues(new Step_2_1_ViewController);
}

Step_3_ViewController::Step_3_ViewController()
    : QuestionStepViewController({QStringLiteral("步骤3 (共3步)"), QStringLiteral("确认沁澜宝空气净化器Wi-Fi连接"),
          QStringLiteral("image_wifi_light"), kLongPressWifiKey, QStringLiteral("Wi-Fi指示灯是否进入快闪状态?")})
{ }

void Step_3_ViewController::clickYesBtn(Button *)
{
    // The provisioning screen is found by its class name; without one the move is logged.
    WizardFlow::pushScreen(this, QStringLiteral("SConnectingViewController"), values());
}

void Step_3_ViewController::clickNoBtn(Button *)
{
    // Opens the three-page reset branch, Step_3_1 to Step_3_3.
    pushWithValues(new Step_3_1_ViewController);
}

Step_2_1_ViewController::Step_2_1_ViewController()
    : OneButtonStepViewController({QStringLiteral("步骤1 (共2步)"), QStringLiteral("image_plug_out"), kUnplug, kNext})
{ }

void Step_2_1_ViewController::clickNextBtn(Button *)
{
    pushWithValues(new Step_2_2_ViewController);
}

Step_2_2_ViewController::Step_2_2_ViewController()
    : OneButtonStepViewController({QStringLiteral("步骤2 (共2步)"), QStringLiteral("image_plug_in"), kWaitAndPlugIn, kNext})
{ }

void Step_2_2_ViewController::clickNextBtn(Button *)
{
    // Goes back to the question already on the stack instead of pushing a second one, so repeated
    // rounds do not pile up pages. The class name is a plain string: the compiler will not notice
    // if the class is renamed.
    popToFirstWithValues(QStringLiteral("Step_2_ViewController"));
}

// The title counts pages within the branch, not within the wizard. Step_3_2 therefore carries the
// same "步骤2 (共3步)" as the main Step_2 page, though they are different screens.
Step_3_1_ViewController::Step_3_1_ViewController()
    : OneButtonStepViewController({QStringLiteral("步骤1 (共3步)"), QStringLiteral("image_plug_out"), kUnplug, kNext})
{ }

void Step_3_1_ViewController::clickNextBtn(Button *)
{
    pushWithValues(new Step_3_2_ViewController);
}

Step_3_2_ViewController::Step_3_2_ViewController()
    : OneButtonStepViewController({QStringLiteral("步骤2 (共3步)"), QStringLiteral("image_plug_in"), kWaitAndPlugIn, kNext})
{ }

void Step_3_2_ViewController::clickNextBtn(Button *)
{
    pushWithValues(new Step_3_3_ViewController);
}

Step_3_3_ViewController::Step_3_3_ViewController()
    : OneButtonStepViewController(
          {QStringLiteral("步骤3 (共3步)"), QStringLiteral("image_wifi_light"), kLongPressWifiKey, QStringLiteral("完成")})
{ }

void Step_3_3_ViewController::clickNextBtn(Button *)
{
    // Ends the reset branch at the Wi-Fi light question, where a "yes" leads on to provisioning.
    popToFirstWithValues(QStringLiteral("Step_3_ViewController"));
}
