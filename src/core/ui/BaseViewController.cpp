/*
 * Hooks a screen to the app in two steps through AppDelegate: the link managers get it as their
 * delegate before it appears, and the app records it as its view controller only afterwards.
 */
#include "core/ui/BaseViewController.h"

#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "core/link/UDPManager.h"

BaseViewController::BaseViewController(const QString &nibName, QObject *parent)
    : ViewController(nibName, parent)
{ }

void BaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (!app)
        return;
    // The two managers are checked apart, so a null one does not keep the other from getting this
    // screen.
    if (SocketManager *manager = app->socketManager())
        manager->setSocketDelegate(this);
    if (UDPManager *udp = app->udpSocketManager())
        udp->setSocketUdpDelegate(this);
}

void BaseViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setViewController(this);
}
