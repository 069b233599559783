// The per-device menu opened from the device list and from a purifier's control screen (with both
// update badges), its app-version and firmware cards, and the firmware update prompt.
#include "GalleryCase.h"

#include "control/MenuViewController.h"
#include "core/app/AppDelegate.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "launch/VersionRemindViewController.h"
#include "platform/NavigationController.h"
#include "platform/Window.h"

#include <QTest>

namespace {

// An update known for the app and for the purifier "客厅", as the launch and its control screen
// would have found them; all of it is forgotten with the window.
void updatesKnown(Window *window, const QString &upType)
{
    AppDelegate *app = AppDelegate::GetAppDelegate();
    auto machine = std::make_shared<Machine>();
    machine->setMachineUUID(QStringLiteral("AB12CD34EF56PASS"));
    machine->setName(QStringLiteral("客厅"));
    auto version = std::make_shared<MachineVersionBean>();
    version->setUpType(upType);
    version->setIcVer(QStringLiteral("1.0.0"));
    version->setWifiVer(QStringLiteral("2.0"));
    version->setLastIcVer(QStringLiteral("1.1.0"));
    version->setLastWifiVer(QStringLiteral("2.1"));
    app->setMachineApp(machine);
    app->setMachineVersion(version);
    app->setIsShowVersion(true);
    app->setAppStoreVersion(QStringLiteral("1.2.0"));
    app->setAppLocalVersion(QStringLiteral("1.0.0"));
    QObject::connect(window, &QObject::destroyed, [] {
        if (AppDelegate *app = AppDelegate::GetAppDelegate()) {
            app->setMachineApp(nullptr);
            app->setMachineVersion(nullptr);
            app->setIsShowVersion(false);
            app->setAppStoreVersion(QString());
        }
    });
}

MenuViewController *menuOver(Window *window, int status, const QString &openerTitle)
{
    auto *opener = new ViewController();
    opener->setTitle(openerTitle);
    auto *nav = new NavigationController(opener);
    window->setRootViewController(nav);
    auto *menu = new MenuViewController();
    menu->setStatus(status);
    nav->pushViewController(menu, false);
    QTest::qWait(30);
    return menu;
}

} // namespace

GALLERY_CASE("menu_from_device_list")
{
    updatesKnown(window, QStringLiteral("1"));
    menuOver(window, 1, QStringLiteral("我的净化器"));
}

GALLERY_CASE("menu_from_control_screen_with_badges")
{
    updatesKnown(window, QStringLiteral("1"));
    menuOver(window, 4, QStringLiteral("客厅"));
}

GALLERY_CASE("menu_app_version_card")
{
    updatesKnown(window, QStringLiteral("1"));
    menuOver(window, 4, QStringLiteral("客厅"))->checkVersion();
}

GALLERY_CASE("menu_firmware_card_update")
{
    updatesKnown(window, QStringLiteral("1"));
    menuOver(window, 4, QStringLiteral("客厅"))->checkMachineVersion();
}

// Nothing newer: a notice whose "更新" is greyed and takes no touches.
GALLERY_CASE("menu_firmware_card_notice")
{
    updatesKnown(window, QStringLiteral("0"));
    menuOver(window, 2, QStringLiteral("定时"))->checkMachineVersion();
}

GALLERY_CASE("menu_delete_confirmation")
{
    updatesKnown(window, QStringLiteral("0"));
    menuOver(window, 4, QStringLiteral("客厅"))->deleteMachine();
}

GALLERY_CASE("firmware_update_prompt")
{
    updatesKnown(window, QStringLiteral("1"));
    auto *opener = new ViewController();
    opener->setTitle(QStringLiteral("客厅"));
    auto *nav = new NavigationController(opener);
    window->setRootViewController(nav);
    nav->pushViewController(new VersionRemindViewController(), false);
}

// The app already the newest: a notice whose "更新" is shown but cannot be pressed.
GALLERY_CASE("menu_app_version_card_current")
{
    updatesKnown(window, QStringLiteral("1"));
    AppDelegate::GetAppDelegate()->setAppStoreVersion(QStringLiteral("1.0.0"));
    menuOver(window, 4, QStringLiteral("客厅"))->checkVersion();
}
