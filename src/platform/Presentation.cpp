/*
 * Shows one screen over another and takes it away again, sliding it vertically or fading it. Both
 * operations act on the root container of the screen they are given. The link is kept on both
 * sides, m_presented on the lower screen and m_presenting on the upper, while the running
 * animation is stored on the lower one. Each operation first finishes a running animation, then
 * starts the appearance transitions, and leaves ending them, the cleanup and the caller's
 * completion to a done callback that also runs when nothing is animated.
 */
#include "platform/Presentation.h"

#include "platform/Animator.h"
#include "platform/InteractionBlock.h"
#include "platform/Log.h"
#include "platform/View.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QPointer>

namespace {

// Prefers the Window around the view, then the top-level widget; a view with no parent is its own
// host.
QWidget *hostOf(ViewController *context)
{
    View *view = context->view();
    if (Window *window = Window::windowOf(view))
        return window;
    return view->parentWidget() ? view->window() : view;
}

// The screen that is on top of the presented chain starting at `c`.
ViewController *topOfChain(ViewController *c)
{
    while (c->presentedViewController())
        c = c->presentedViewController();
    return c;
}

// Progress 0 is fully away and 1 fully in place. Sliding in a host 480 high, 0.25 puts the view at
// y = 360; a fade stays at the origin and changes only the alpha.
void place(View *view, QWidget *host, qreal progress, bool fade)
{
    if (fade) {
        view->move(0, 0);
        view->setAlpha(progress);
    } else {
        view->move(0, qRound((1.0 - progress) * host->height()));
    }
}

} // namespace

void Presentation::finish(ViewController *controller)
{
    ViewController *context = controller->rootContainer();
    if (auto *animator = qobject_cast<Animator *>(context->m_presentationAnimation))
        animator->finish();
}

void Presentation::present(
    ViewController *from, ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!from || !controller)
        return;
    ViewController *context = from->rootContainer();
    // A dismissal still running clears m_presented only when it ends, so it is finished before the
    // check below.
    finish(context);
    if (context->m_presented) {
        Log::warn(QStringLiteral("present: a screen is already presented here; nothing more is presented"));
        return;
    }
    // A screen that already has a presenter or sits in a container cannot be presented as well,
    // since its view can have only one parent.
    if (controller->m_presenting || controller->parentViewController()) {
        Log::warn(QStringLiteral("present: the screen is shown elsewhere already"));
        return;
    }
    QWidget *host = hostOf(context);
    controller->setParent(context);
    controller->m_presenting = context;
    context->m_presented = controller;

    View *view = controller->view();
    view->setParent(host);
    view->setGeometry(host->rect());
    view->raise();
    view->show();
    // The view was just raised above its siblings, so the window's overlays have to be brought
    // back over it.
    if (auto *window = qobject_cast<Window *>(host))
        window->raiseOverlays();

    const bool onScreen = context->isAppeared();
    if (onScreen)
        context->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    const bool fade = controller->modalTransition() == ViewController::ModalTransition::CrossDissolve;
    QPointer<ViewController> guardContext = context;
    QPointer<ViewController> guardPresented = controller;
    auto done = [guardContext, guardPresented, onScreen, completion = std::move(completion)] {
        if (guardContext) {
            guardContext->m_presentationAnimation = nullptr;
            if (guardPresented && guardContext->m_presented == guardPresented) {
                // The lower view is hidden only now, as it can be seen until the new screen covers
                // it; dismiss shows it again.
                guardContext->view()->hide();
            }
            if (onScreen)
                guardContext->endAppearanceTransition();
        }
        if (guardPresented) {
            // Brings the view to full alpha however the animation ended.
            guardPresented->view()->setAlpha(1.0);
            guardPresented->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (!animated) {
        place(view, host, 1.0, fade);
        done();
        return;
    }
    QPointer<View> guardView = view;
    QPointer<QWidget> guardHost = host;
    Animator *animation = Animator::run(
        context, kSlideSeconds,
        [guardView, guardHost, fade](qreal p) {
            if (guardView && guardHost)
                place(guardView, guardHost, p, fade);
        },
        done, QEasingCurve::OutCubic);
    context->m_presentationAnimation = animation;
    InteractionBlock::during(animation, host);
}

void Presentation::dismiss(ViewController *from, bool animated, std::function<void()> completion)
{
    if (!from)
        return;
    ViewController *self = from->rootContainer();
    ViewController *dismissed = nullptr;
    // A screen that presents another dismisses that one; otherwise it dismisses itself. If A
    // presents B and B presents C, a call on A removes B and C, while a call on B or C removes
    // only C.
    if (self->m_presented)
        dismissed = self->m_presented;
    else if (self->m_presenting)
        dismissed = self;
    if (!dismissed)
        return;
    ViewController *presenter = dismissed->m_presenting;
    // An animation is stored on the presenting side, so both the one that brought this screen in
    // and one above it are finished.
    finish(presenter);
    finish(dismissed);

    // Screens presented above the dismissed one go at once; the top one is what the user sees leave.
    ViewController *top = topOfChain(dismissed);
    QList<ViewController *> gone;
    // Collected now, because the done callback clears the links that this walk follows.
    for (ViewController *c = dismissed; c; c = c->m_presented)
        gone.append(c);

    QWidget *host = hostOf(presenter);
    View *presenterView = presenter->view();
    // present() hid this view, and the host may have been resized since, so it is shown and fitted
    // before the upper screen moves away.
    presenterView->show();
    presenterView->setGeometry(host->rect());
    const bool topOnScreen = top->isAppeared();
    if (topOnScreen)
        top->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    for (ViewController *c : gone) {
        if (c != top && c != dismissed)
            c->view()->hide();
    }
    // Only the top screen animates. One left visible beneath it would cover the presenter until
    // the end.
    if (dismissed != top)
        dismissed->view()->hide();

    QList<QPointer<ViewController>> guards;
    for (ViewController *c : gone)
        guards.append(c);
    QPointer<ViewController> guardPresenter = presenter;
    QPointer<ViewController> guardTop = top;
    auto done = [guards, guardPresenter, guardTop, topOnScreen, completion = std::move(completion)] {
        if (guardTop && topOnScreen)
            guardTop->endAppearanceTransition();
        for (const QPointer<ViewController> &c : guards) {
            if (!c)
                continue;
            c->view()->hide();
            // Deletion is deferred, so the links are cleared first and nothing can follow them to
            // a screen that is about to go.
            c->m_presenting = nullptr;
            c->m_presented = nullptr;
            c->deleteLater();
        }
        if (guardPresenter) {
            guardPresenter->m_presented = nullptr;
            guardPresenter->m_presentationAnimation = nullptr;
            guardPresenter->endAppearanceTransition();
        }
        // Called last, when the presenter is free again, so the caller can present another screen
        // from it.
        if (completion)
            completion();
    };
    if (!animated) {
        done();
        return;
    }
    QPointer<View> topView = top->view();
    QPointer<QWidget> guardHost = host;
    const bool fade = top->modalTransition() == ViewController::ModalTransition::CrossDissolve;
    Animator *animation = Animator::run(
        presenter, kSlideSeconds,
        [topView, guardHost, fade](qreal p) {
            // The progress is reversed, so the view leaves along the path by which it came.
            if (topView && guardHost)
                place(topView, guardHost, 1.0 - p, fade);
        },
        done, QEasingCurve::InCubic);
    presenter->m_presentationAnimation = animation;
    InteractionBlock::during(animation, host);
}
