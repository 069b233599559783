#pragma once

#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QPointer>

// A window with the wizard's navigation stack over a plain root screen (the device list's place),
// where a test presses the keys a person would.
struct WizardStack
{
    Window window;
    QPointer<NavigationController> nav = new NavigationController(new ViewController);

    WizardStack()
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    void push(ViewController *screen)
    {
        nav->pushViewController(screen, false);
        settle();
    }
    ViewController *top() const { return nav->topViewController(); }
    // The screens above the root.
    QList<ViewController *> screens() const { return nav->viewControllers().mid(1); }
    void settle() const
    {
        nav->finishTransition();
        QCoreApplication::processEvents();
    }
    // A key of the top screen by its name ("btnYES", "btnNO", "btnNext"), or its back button ("back").
    bool press(const QString &key)
    {
        ViewController *screen = top();
        Button *button = nullptr;
        if (key == QLatin1String("back")) {
            BarButtonItem *item = screen->navigationItem()->leftBarButtonItem();
            button = item ? qobject_cast<Button *>(item->customView()) : nullptr;
        } else {
            button = screen->view()->findChild<Button *>(key, Qt::FindDirectChildrenOnly);
        }
        if (!button)
            return false;
        Q_EMIT button->touchUpInside();
        settle();
        return true;
    }
};
