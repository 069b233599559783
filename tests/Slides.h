#pragma once

#include "platform/NavigationController.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

// A tap on a screen that is still sliding is dropped, as on the phone: while a navigation controller
// pushes or pops, none reaches its view, and while a screen is presented or dismissed, none reaches
// the window. What a screen shows can be right well before its slide is over (on a loaded machine a
// whole slide's time can pass between two frames), so a test that taps once a screen shows what it
// waits for has to let the slide end first.

namespace Slides {

// Whether a presentation or dismissal runs in the chain of screens presented over `base`: the
// screen coming in (or, on a dismissal, the one coming back) has begun to appear and not yet ended.
inline bool presentationUnderWay(ViewController *base)
{
    while (base && base->presentingViewController())
        base = base->presentingViewController();
    for (ViewController *c = base; c; c = c->presentedViewController()) {
        if (c->isOnScreen() && !c->isAppeared())
            return true;
    }
    return false;
}

// Whether a tap on `widget` now would be dropped because a screen around it slides.
inline bool underWay(const QWidget *widget)
{
    ViewController *base = nullptr;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const auto *view = qobject_cast<const View *>(w);
        ViewController *owner = view ? view->owningController() : nullptr;
        if (!owner)
            continue;
        if (auto *nav = qobject_cast<NavigationController *>(owner); nav && nav->isInTransition())
            return true;
        base = owner->rootContainer();
    }
    if (Window *window = Window::windowOf(widget); window && window->rootViewController())
        base = window->rootViewController();
    return presentationUnderWay(base);
}

// Waits until no screen around `widget` slides; false when one still did after `timeoutMs`.
[[nodiscard]] inline bool waitForEnd(const QWidget *widget, int timeoutMs = 10000)
{
    const QPointer<const QWidget> guard = widget;
    return guard && QTest::qWaitFor([&guard] { return !guard || !underWay(guard); }, timeoutMs) && guard;
}

} // namespace Slides
