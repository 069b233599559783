// Adding a purifier: the discovery screen before and after purifiers answered, its back key held
// down, and the one-key screen empty and typed in, each on the device list's stack as the app shows
// them.
#include "GalleryCase.h"

#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/TextField.h"
#include "platform/Window.h"
#include "setup/SOnekeyViewController.h"
#include "setup/SRadarViewController.h"

namespace {

NavigationController *stackWith(Window *window, ViewController *top)
{
    auto *list = new ViewController();
    list->setTitle(QStringLiteral("我的净化器"));
    auto *nav = new NavigationController(list);
    window->setRootViewController(nav);
    nav->pushViewController(top, false);
    return nav;
}

QByteArray reply(const QString &machineId)
{
    return (
        QStringLiteral("$0MA0000T000P101") + machineId + QString(32, QLatin1Char('0')) + QLatin1Char('\n'))
        .toLatin1();
}

} // namespace

GALLERY_CASE("setup_discovery_empty")
{
    stackWith(window, new SRadarViewController);
}

GALLERY_CASE("setup_discovery_found")
{
    auto *radar = new SRadarViewController;
    stackWith(window, radar);
    for (const char *id : {"ZV0100000004D3MO", "ZV01A0B1C2D3E4F5", "ZV0100000001D3MO"})
        radar->didReceiveData(reply(QString::fromLatin1(id)));
}

GALLERY_CASE("setup_discovery_back_pressed")
{
    auto *radar = new SRadarViewController;
    stackWith(window, radar);
    if (auto *back = qobject_cast<Button *>(radar->navigationItem()->leftBarButtonItem()->customView()))
        back->setHighlighted(true);
}

GALLERY_CASE("setup_onekey_empty")
{
    Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet-5G"));
    auto *onekey = new SOnekeyViewController;
    stackWith(window, onekey);
    // As before any password was stored: the field shows its hint.
    onekey->fieldPass()->setText(QString());
}

GALLERY_CASE("setup_onekey")
{
    Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet-5G"));
    auto *onekey = new SOnekeyViewController;
    stackWith(window, onekey);
    onekey->fieldPass()->setText(QStringLiteral("password1"));
}
