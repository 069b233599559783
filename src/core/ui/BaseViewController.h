#pragma once

#include "core/link/SocketResultDelegate.h"
#include "core/link/SocketUdpResultDelegate.h"
#include "platform/ViewController.h"

// The base of every screen that shows live purifier data. Each time such a screen is about to come
// on screen it becomes the one listener of the links (relay, access point, UDP), and once on screen
// it is the app's visible screen. Screens that do not derive from it leave the listener as it was,
// so the screen below them keeps receiving. The listener is not cleared when a screen leaves.
class BaseViewController : public ViewController, public SocketResultDelegate, public SocketUdpResultDelegate
{
    Q_OBJECT

public:
    explicit BaseViewController(const QString &nibName = QString(), QObject *parent = nullptr);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
};
