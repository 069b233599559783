/*
 * Shared ways for purifier screens to leave, send a code and read a relay report. receivedText()
 * hands back a report's text or passes the event on to the log, and leaveIfSamePurifier() turns a
 * packet about the screen's own purifier into a toast and a pop to the root. sendPacket() wraps a
 * code in a command and gives it to the app delegate's link. Nothing is kept between calls: the
 * functions work on the screen passed in.
 */
#include "control/TimerNavigation.h"

#include "control/TimerPacketFilter.h"
#include "core/app/AppDelegate.h"
#include "core/link/SocketResultDelegate.h"
#include "core/protocol/CommandService.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Storyboard.h"
#include "platform/Transition.h"
#include "platform/View.h"
#include "platform/Window.h"

namespace {
const QString kBoard = QStringLiteral("MainStoryboard");
const QString kMenu = QStringLiteral("MenuViewController");
constexpr qsizetype kMachineIdLength = 16;
} // namespace

void TimerNavigation::showDisconnectedToast(ViewController *screen)
{
    NavigationController *nav = screen->navigationController();
    // The screen goes with the pop: the toast sits on what stays.
    showDisconnectedToastOn(nav ? static_cast<QWidget *>(nav->view()) : screen->view());
}

void TimerNavigation::showDisconnectedToastOn(QWidget *host)
{
    ProgressHud *hud = ProgressHud::showHud(host, true);
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(L(QStringLiteral("Current_device_is_disconnected")));
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kOfflineToastSeconds);
}

void TimerNavigation::leaveForList(ViewController *screen)
{
    // The toast comes first because it finds its host through the screen's navigation controller,
    // and the pop may take the screen off that stack. Without a controller the toast still shows
    // and nothing is popped.
    showDisconnectedToast(screen);
    if (NavigationController *nav = screen->navigationController())
        nav->popToRootViewController(true);
}

void TimerNavigation::leaveIfSamePurifier(
    ViewController *screen, const QString &packetId, const QString &machineId)
{
    if (!TimerPacketFilter::samePurifier(packetId, machineId))
        return;
    leaveForList(screen);
}

void TimerNavigation::back(ViewController *screen)
{
    NavigationController *nav = screen->navigationController();
    if (!nav)
        return;
    // At the root of a presented stack there is nothing to pop back to.
    if (nav->presentingViewController() && nav->viewControllers().value(0) == screen)
        dismissPresentedStack(screen);
    else
        nav->popViewController(true);
}

void TimerNavigation::dismissPresentedStack(ViewController *screen)
{
    // The slide is set on the window beforehand because the dismissal itself is not animated;
    // without a window the screen goes with no transition.
    if (Window *window = screen->window())
        Transition::pushFromLeft(window, kBackPushSeconds);
    screen->dismissViewController(false);
}

bool TimerNavigation::sendPacket(const QString &machineId, const QString &code)
{
    if (machineId.size() != kMachineIdLength) {
        Log::warn(QStringLiteral("no purifier to address, %1 not sent").arg(code));
        return false;
    }
    AppDelegate *app = AppDelegate::GetAppDelegate();
    return app->sendString(CommandService::test_buildCmdData(app->appId(), machineId, code));
}

void TimerNavigation::pushMenu(ViewController *screen, int status, bool isOpenTimer)
{
    NavigationController *nav = screen->navigationController();
    Storyboard *board = Storyboard::storyboardWithName(kBoard);
    ViewController *menu = board ? board->instantiateViewControllerWithIdentifier(kMenu) : nullptr;
    // The menu is created even when there is no stack to push it on, so it has to be deleted here;
    // deleting a null pointer does nothing.
    if (!nav || !menu) {
        Log::warn(QStringLiteral("no menu to open"));
        delete menu;
        return;
    }
    // Properties are set by name, so a misspelt one would still compile and merely add a dynamic
    // property. They go in before the push, so the menu has them when it comes up.
    menu->setProperty("status", status);
    menu->setProperty("isOpenTimer", isOpenTimer);
    nav->pushViewController(menu, true);
}

void TimerNavigation::logLinkEvent(const ViewController *screen, int type)
{
    const QString name = QString::fromLatin1(screen->metaObject()->className());
    switch (type) {
    case VALUE_MSG_CONNECTED:
        Log::write(name + QStringLiteral(" is Connected!!!!!!,"));
        break;
    case VALUE_MSG_ERROR:
        Log::write(name + QStringLiteral(" Connected Error!!!!!!,"));
        break;
    case VALUE_MSG_CLOSE:
        Log::write(name + QStringLiteral(" Connected Close!!!!!!,"));
        break;
    // Other types pass silently, so receivedText() can hand over whatever is not a received
    // packet.
    default:
        break;
    }
}

std::optional<QString> TimerNavigation::receivedText(
    const ViewController *screen, int type, const QVariantMap &value)
{
    if (type != VALUE_MSG_RECEIVER) {
        logLinkEvent(screen, type);
        return std::nullopt;
    }
    const QVariant data = value.value(QStringLiteral("data"));
    // A missing "data" entry is an invalid variant and does not convert, so the caller gets
    // nothing instead of an empty text.
    if (!data.canConvert<QString>())
        return std::nullopt;
    return data.toString();
}
