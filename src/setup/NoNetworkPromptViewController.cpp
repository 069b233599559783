/*
 * Lays out a static help page, a title with one picture below it, after the base class has loaded,
 * and routes back through WizardFlow instead of a plain one-screen pop.
 */
#include "setup/NoNetworkPromptViewController.h"

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Storyboard.h"
#include "setup/SetupLayout.h"
#include "setup/WizardFlow.h"

REGISTER_SCENE("SetupScreens", "NoNetworkPromptViewController", NoNetworkPromptViewController)

using namespace SetupLayout;

void NoNetworkPromptViewController::viewDidLoad()
{
    BaseConnectViewController::viewDidLoad();
    initView();
}

void NoNetworkPromptViewController::backClick()
{
    // The target screen is named as text, so a change to that name has to be made here too.
    WizardFlow::popToFirstOrOne(this, QStringLiteral("SRadarViewController"));
}

void NoNetworkPromptViewController::initView()
{
    View *root = view();
    // The title comes first because the picture's top is taken from it, 20 below.
    m_label2 = addLabel(root, QStringLiteral("选择家庭Wi-Fi"), 20, darkGrey(), 20);
    m_imageView = addPromptPicture(root, QStringLiteral("prompt_page"), below(m_label2, 20));
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_label2->setObjectName(QStringLiteral("label2"));
}

void NoNetworkPromptViewController::viewDidAppear(bool animated)
{
    BaseConnectViewController::viewDidAppear(animated);
}

void NoNetworkPromptViewController::viewDidDisappear(bool animated)
{
    BaseConnectViewController::viewDidDisappear(animated);
}
