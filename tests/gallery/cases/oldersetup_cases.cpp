// The older add-device pages and the access-point set-up, on a stack over a list as the app shows
// them, in the states a user meets.
#include "GalleryCase.h"

#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/TextField.h"
#include "platform/Window.h"
#include "setup/AddMachineViewController.h"
#include "setup/CreateMachineViewController.h"
#include "setup/MachineConfigViewController.h"
#include "setup/PromptAddMachineViewController.h"
#include "setup/SearchMachineViewController.h"
#include "setup/SetupOverlay.h"

#include <QTest>

namespace {

// Puts a bare list page at the root and pushes `top` over it, so the page under test is drawn with
// something to go back to. The window gets the controller before the push, and the transition is
// finished before returning, so callers can go on to fill the page at once.
NavigationController *stack(Window *window, ViewController *top)
{
    auto *list = new ViewController();
    list->setTitle(QStringLiteral("设备列表"));
    auto *nav = new NavigationController(list);
    window->setRootViewController(nav);
    nav->pushViewController(top, false);
    nav->finishTransition();
    return nav;
}

} // namespace

GALLERY_CASE("oldersetup_chooser")
{
    stack(window, new PromptAddMachineViewController);
}

GALLERY_CASE("oldersetup_search_found")
{
    auto *screen = new SearchMachineViewController;
    stack(window, screen);
    // The override is in place just for the presses below and is cleared straight after them, so
    // no later case sees this id.
    Settings::setOverride(QStringLiteral("search/testMachineId"), QStringLiteral("ZVOL00000002TEST"));
    // The number of presses comes from the screen's own constant, so the case follows if that
    // constant changes.
    for (int k = 0; k < SearchMachineViewController::kTestPresses; ++k)
        screen->onTestButton();
    Settings::clearOverride(QStringLiteral("search/testMachineId"));
}

GALLERY_CASE("oldersetup_onekey_connecting")
{
    auto *page = new AddMachineViewController;
    stack(window, page);
    page->passwordTextField()->setText(QStringLiteral("12345678"));
    SetupOverlay::showProgress(page->view(), QStringLiteral("正在连接，请稍等..."));
}

GALLERY_CASE("oldersetup_ap_tutorial")
{
    stack(window, new CreateMachineViewController);
}

GALLERY_CASE("oldersetup_ap_config_submitting")
{
    auto *page = new MachineConfigViewController;
    stack(window, page);
    page->fieldUsername()->setText(QStringLiteral("HomeNet"));
    page->fieldPassword()->setText(QStringLiteral("secret123"));
    // The overlay is put up directly over the filled fields. No submit button is pressed, so the
    // case itself starts no exchange with a device.
    SetupOverlay::showProgress(page->view(), QStringLiteral("Submit network configuration to device…"));
}
