/*
 * Shows two ways to add a device and keeps a picture blinking above them. Loading the view wires
 * the two buttons to the screens they push, and each appearance schedules the blink after a short
 * delay. The first blink also hands the app delegate a callback that starts the animation again.
 * That one callback slot is shared by all choosers, so a token per chooser records whose callback
 * is in it.
 */
#include "setup/PromptAddMachineViewController.h"

#include "core/app/AppDelegate.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/TimeSource.h"
#include "setup/AddMachineViewController.h"
#include "setup/SearchMachineViewController.h"
#include "setup/WizardFlow.h"

#include "ui_PromptAddMachineViewController.h"

#include <QPointer>
#include <QTimer>

REGISTER_INTERFACE_FILE("PromptAddMachineViewController", Ui::PromptAddMachineViewController)
REGISTER_SCENE("MainStoryboard", "PromptAddMachineViewController", PromptAddMachineViewController)

namespace {
// The chooser whose restart the app delegate holds now; a chooser that goes takes only its own.
quint64 registeredRestart = 0;
// Raised before use, so the first token is 1 and 0 can mean that a chooser has registered nothing.
quint64 nextRestartToken = 0;
} // namespace

PromptAddMachineViewController::PromptAddMachineViewController(QObject *parent)
    : ViewController(QStringLiteral("PromptAddMachineViewController"), parent)
{ }

// Empties the app delegate's slot only if this chooser's callback is still in it. With chooser 1
// holding token 1 and a later chooser 2 holding token 2, registeredRestart is 2: destroying
// chooser 1 leaves the slot alone, destroying chooser 2 clears it.
PromptAddMachineViewController::~PromptAddMachineViewController()
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (app && m_restartToken && m_restartToken == registeredRestart) {
        app->setOnOneKeyConnectWIFIAnimationActive({});
        registeredRestart = 0;
    }
}

void PromptAddMachineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(L(QStringLiteral("title_add")));
    AppDelegate::GetAppDelegate()->initBackButton(
        this, [this] { backClick(); }, [this] { menuClick(); });
    m_oneKeyConnectWIFIImageView = outlet<ImageView>(view(), "oneKeyConnectWIFIImageView");
    m_oneKeyBtn = outlet<Button>(view(), "oneKeyBtn");
    m_radarBtn = outlet<Button>(view(), "radarBtn");
    m_oneKeyBtn->setTitleColor(kTitleColor, Button::Normal);
    m_radarBtn->setTitleColor(kTitleColor, Button::Normal);
    connect(m_oneKeyBtn, &Button::touchUpInside, this, &PromptAddMachineViewController::onOneKeyClickListeren);
    connect(m_radarBtn, &Button::touchUpInside, this, &PromptAddMachineViewController::onRadarSearchClickListeren);
}

void PromptAddMachineViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // With this as the context object, Qt drops the delayed call if the chooser is destroyed
    // before the delay is over.
    QTimer::singleShot(TimeSource::seconds(kStartDelaySeconds), this,
        &PromptAddMachineViewController::startOneKeyConnectWIFIWifiAnimation);
}

void PromptAddMachineViewController::startOneKeyConnectWIFIWifiAnimation()
{
    // This method also runs as the restart callback, when the animation may still be going, so it
    // stops that one before setting the images again.
    m_oneKeyConnectWIFIImageView->stopAnimating();
    m_oneKeyConnectWIFIImageView->setAnimationImages(
        {Bundle::imageNamed(QStringLiteral("ic_prompt_wifi.png")), Bundle::imageNamed(QStringLiteral("00000000.png"))});
    m_oneKeyConnectWIFIImageView->setAnimationDuration(kBlinkSeconds);
    m_oneKeyConnectWIFIImageView->setAnimationRepeatCount(0);
    m_oneKeyConnectWIFIImageView->startAnimating();
    // Registers once per chooser: later appearances and restarts find the token set and leave the
    // slot as it is.
    if (!m_restartToken) {
        m_restartToken = ++nextRestartToken;
        registeredRestart = m_restartToken;
        QPointer<PromptAddMachineViewController> self = this;
        AppDelegate::GetAppDelegate()->setOnOneKeyConnectWIFIAnimationActive([self] {
            if (self)
                self->startOneKeyConnectWIFIWifiAnimation();
        });
    }
}

void PromptAddMachineViewController::backClick()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void PromptAddMachineViewController::menuClick()
{
    WizardFlow::pushScreen(this, QStringLiteral("MenuViewController"));
}

void PromptAddMachineViewController::onRadarSearchClickListeren()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new SearchMachineViewController, true);
}

void PromptAddMachineViewController::onOneKeyClickListeren()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new AddMachineViewController, true);
}
