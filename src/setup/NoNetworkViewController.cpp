/*
 * Builds a yes/no page in code and wires its two buttons: the left one leaves for the device list,
 * the right one pushes the page on choosing a Wi-Fi network. Nothing here checks the network
 * itself; the page just states the situation and waits for a press.
 */
#include "setup/NoNetworkViewController.h"

#include "core/ui/ScreenMoves.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "setup/LabelPlacement.h"
#include "setup/NoNetworkPromptViewController.h"
#include "setup/SetupLayout.h"

REGISTER_SCENE("SetupScreens", "NoNetworkViewController", NoNetworkViewController)

using namespace SetupLayout;

void NoNetworkViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
}

void NoNetworkViewController::initView()
{
    View *root = view();
    m_label1 = addLabel(root, QStringLiteral("系统检测到您的手机还没有连接到任何Wi-Fi网络."), 18, darkGrey(),
        isTall() ? 184 : 140);
    // Built from the bottom up: the buttons come first, label2 sits 20 above one of them and
    // label3 20 above label2. The 0 given to both labels is a temporary top that placeAbove
    // replaces, so this order has to stay.
    m_btnNO = addButton(root, QStringLiteral("否"), Side::Left);
    m_btnYES = addButton(root, QStringLiteral("是"), Side::Right);
    m_label2 = addLabel(root, QStringLiteral("返回列表请选择[否]."), 14, lightGrey(), 0);
    placeAbove(m_label2, m_btnYES, 20);
    m_label3 = addLabel(root, QStringLiteral("前往设置(查看)网络设置 , 请选择[是];"), 14, lightGrey(), 0);
    placeAbove(m_label3, m_label2, 20);
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label3->setObjectName(QStringLiteral("label3"));
    m_btnNO->setObjectName(QStringLiteral("btnNO"));
    m_btnYES->setObjectName(QStringLiteral("btnYES"));
    connect(m_btnNO, &Button::touchUpInside, this, [this] { clickNoBtn(m_btnNO); });
    connect(m_btnYES, &Button::touchUpInside, this, [this] { clickYesBtn(m_btnYES); });
}

void NoNetworkViewController::clickYesBtn(Button *)
{
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(new NoNetworkPromptViewController, true);
}

void NoNetworkViewController::clickNoBtn(Button *)
{
    ScreenMoves::goHomeWithoutFade(this);
}
