/*
 * Keeps a stack of child screens with a bar above them and animates the change from one top screen
 * to the next. The push, pop and set methods work out a new list of screens and pass it to
 * changeStack, which replaces m_stack first and then lays out, shows and slides the views. A
 * running slide is held in m_transition, and most changes finish it before they read the stack, so
 * that two slides do not overlap. m_barShown drives both the bar's position and the top edge of
 * the screens, through barExtent. The stack holds guarded pointers, so code reads it through
 * viewControllers or topViewController, which skip deleted screens.
 */
#include "platform/NavigationController.h"

#include "platform/Animator.h"
#include "platform/InteractionBlock.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/View.h"

#include <QTimer>

namespace {

// The navigation controller's own view: keeps the stack's views and the bar laid out.
class NavigationView : public View
{
public:
    explicit NavigationView(std::function<void()> relayout)
        : m_relayout(std::move(relayout))
    { }

protected:
    // The widget already has its new size when this event arrives, so the layout callback can read
    // it from the view.
    void resizeEvent(QResizeEvent *event) override
    {
        View::resizeEvent(event);
        if (m_relayout)
            m_relayout();
    }

private:
    std::function<void()> m_relayout;
};

} // namespace

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(QString(), parent)
{
    if (root) {
        // The root goes straight onto the stack, since there is no view to lay out yet; loadView
        // does that later.
        adopt(root);
        m_stack.append(root);
    }
}

NavigationController::~NavigationController() = default;

void NavigationController::loadView()
{
    auto *view = new NavigationView([this] { layoutAll(); });
    view->setBackgroundColor(Qt::white);
    view->setFrame(MainScreen::bounds());
    // The view has to be set before the screens are laid out, because layoutChild asks for view()
    // to find their parent.
    setView(view);
    m_bar = new NavigationBar(view);
    connect(m_bar, &NavigationBar::backPressed, this, [this] { popViewController(true); });
    for (const QPointer<ViewController> &c : std::as_const(m_stack)) {
        if (c)
            layoutChild(c);
    }
    // layoutChild hides a view when it attaches it, so the top one is shown explicitly and the
    // rest stay hidden.
    if (ViewController *top = topViewController())
        top->view()->show();
    updateBar();
    layoutAll();
}

NavigationBar *NavigationController::navigationBar()
{
    // Called for its side effect: the bar exists only after loadView has run.
    view();
    return m_bar;
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    for (const QPointer<ViewController> &c : m_stack) {
        if (c)
            out.append(c);
    }
    return out;
}

ViewController *NavigationController::topViewController() const
{
    // Walks down from the top past deleted screens, so the result matches the last entry of
    // viewControllers().
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    if (presentedViewController())
        return presentedViewController();
    return topViewController();
}

QList<ViewController *> NavigationController::appearanceChildren() const
{
    ViewController *top = topViewController();
    if (!top)
        return {};
    return {top};
}

void NavigationController::adopt(ViewController *controller)
{
    // The QObject parent decides ownership, and releaseLater checks it again before deleting; the
    // second call records the container for the screen itself.
    controller->setParent(this);
    controller->setParentViewController(this);
}

void NavigationController::releaseLater(ViewController *controller)
{
    // After the caller's own call returns: a screen popped and handed elsewhere meanwhile lives on.
    QPointer<ViewController> guard = controller;
    QPointer<NavigationController> self = this;
    // The controller is the timer's context, so the call is dropped if it dies first. Deletion
    // goes ahead only when the screen is not back on the stack, still has this parent and is not
    // being presented; a caller that wants to keep a popped screen can give it another parent
    // before the event loop runs again.
    QTimer::singleShot(0, controller, [guard, self] {
        if (!guard)
            return;
        if (self && self->m_stack.contains(guard))
            return;
        if (guard->parent() == self.data() && !guard->presentingViewController())
            guard->deleteLater();
    });
}

qreal NavigationController::barExtent() const
{
    return NavigationBar::kHeight * m_barShown;
}

void NavigationController::layoutChild(ViewController *controller)
{
    View *host = view();
    View *child = controller->view();
    // Only a newly attached view gets its x reset to 0; later calls can come in the middle of a
    // slide.
    if (child->parentWidget() != host) {
        child->setParent(host);
        child->hide();
        child->move(0, child->y());
    }
    // The x stays: a push or pop may be sliding the view.
    const qreal top = controller->extendsUnderBars() ? 0 : barExtent();
    child->setGeometry(QRectF(child->x(), top, host->width(), host->height() - top).toRect());
}

void NavigationController::layoutAll()
{
    if (!isViewLoaded())
        return;
    View *host = view();
    // With a 44-point bar and m_barShown at 0.5, the extent is 22: the bar's top is at -22 and a
    // screen that does not extend under bars starts at 22.
    const int barTop = qRound(barExtent() - NavigationBar::kHeight);
    m_bar->setGeometry(0, barTop, host->width(), int(NavigationBar::kHeight));
    // A bar asked to hide stays visible until its slide has reached 0.
    m_bar->setVisible(!m_barHidden || m_barShown > 0);
    for (const QPointer<ViewController> &c : std::as_const(m_stack)) {
        // Screens whose view has not been loaded are skipped, so a resize does not load them.
        if (c && c->isViewLoaded())
            layoutChild(c);
    }
    m_bar->raise();
}

void NavigationController::updateBar(Direction slide)
{
    if (!m_bar)
        return;
    const QList<ViewController *> stack = viewControllers();
    ViewController *top = stack.isEmpty() ? nullptr : stack.last();
    QString back;
    if (stack.size() > 1) {
        // The title of the screen below names the button if it has 1 to 10 characters: "Settings"
        // is used as it is, while "Notifications" with its 13 becomes "Back". For a lone root the
        // text stays empty, which means no button.
        back = stack.at(stack.size() - 2)->navigationItem()->title();
        if (back.isEmpty() || back.size() > 10)
            back = QStringLiteral("Back");
    }
    NavigationBar::Slide barSlide = NavigationBar::Slide::None;
    if (slide == Direction::Forward)
        barSlide = NavigationBar::Slide::Push;
    else if (slide == Direction::Backward)
        barSlide = NavigationBar::Slide::Pop;
    m_bar->showItem(top ? top->navigationItem() : nullptr, back, barSlide);
    m_bar->raise();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    // A slide the other way turns back from where the bar is now.
    delete m_barSlide.data();
    const qreal to = hidden ? 0.0 : 1.0;
    if (!animated || !isViewLoaded() || !view()->isVisible()) {
        m_barShown = to;
        layoutAll();
        return;
    }
    // Starts from the present position. If hiding was cut short at 0.4, showing again gives 0.4 +
    // 0.6 * 0.5 = 0.7 at p = 0.5.
    const qreal from = m_barShown;
    QPointer<NavigationController> self = this;
    m_barSlide = Animator::run(this, kBarSlideSeconds, [self, from, to](qreal p) {
        if (!self)
            return;
        self->m_barShown = from + (to - from) * p;
        self->layoutAll();
    });
}

void NavigationController::finishTransition()
{
    if (m_transition)
        m_transition->finish();
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return;
    // Ends the running slide before the stack is read, since ending it can run screen callbacks
    // that change the stack.
    finishTransition();
    if (m_stack.contains(controller)) {
        Log::warn(QStringLiteral("push: the screen is on the stack already"));
        return;
    }
    QList<ViewController *> stack = viewControllers();
    stack.append(controller);
    changeStack(stack, animated, Direction::Forward);
}

ViewController *NavigationController::popViewController(bool animated)
{
    finishTransition();
    QList<ViewController *> stack = viewControllers();
    // The root is never popped; the bar's back button comes through here too.
    if (stack.size() < 2)
        return nullptr;
    // The returned screen is still alive, because deletion waits for the event loop even when
    // nothing is animated.
    ViewController *popped = stack.takeLast();
    changeStack(stack, animated, Direction::Backward);
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    finishTransition();
    QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0)
        return {};
    // From A, B, C, D, popping to B returns C, D and keeps A, B. If the target is already on top,
    // nothing is popped and the stack is left untouched.
    const QList<ViewController *> popped = stack.mid(index + 1);
    stack = stack.mid(0, index + 1);
    if (!popped.isEmpty())
        changeStack(stack, animated, Direction::Backward);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    // A change below the screen that is sliding in (a screen that pushed another takes itself off)
    // lets the slide run on.
    if (controllers.isEmpty() || controllers.last() != topViewController())
        finishTransition();
    const QList<ViewController *> old = viewControllers();
    // A new top that was already in the stack below is a way back; anything else goes forward.
    Direction direction = Direction::Forward;
    if (!controllers.isEmpty() && !old.isEmpty()) {
        // With A, B, C on the stack, setting A, B finds B at index 1, below the top, and goes
        // backward. Setting A, C finds C on top already, so the direction stays forward but
        // changeStack does not slide.
        const qsizetype was = old.indexOf(controllers.last());
        if (was >= 0 && was < old.size() - 1)
            direction = Direction::Backward;
    }
    changeStack(controllers, animated, direction);
}

void NavigationController::changeStack(
    const QList<ViewController *> &stack, bool animated, Direction direction)
{
    // The old top and list must be taken before m_stack is replaced, as both are read from it.
    ViewController *oldTop = topViewController();
    const QList<ViewController *> old = viewControllers();
    ViewController *newTop = stack.isEmpty() ? nullptr : stack.last();
    for (ViewController *c : stack)
        adopt(c);
    m_stack.clear();
    for (ViewController *c : stack)
        m_stack.append(c);
    QList<QPointer<ViewController>> removed;
    for (ViewController *c : old) {
        if (!stack.contains(c))
            removed.append(c);
    }
    // Screens taken off go once the change is over (they still hear their did-disappear).
    auto release = [this, removed] {
        for (const QPointer<ViewController> &c : removed) {
            if (c)
                releaseLater(c);
        }
    };
    // Without a view there is nothing to lay out or announce; loadView will build from the new
    // stack.
    if (!isViewLoaded()) {
        release();
        return;
    }
    const bool onScreen = isOnScreen();
    // A slide needs two different screens and a visible controller; otherwise the same steps run
    // at once through done().
    const bool animate
        = animated && onScreen && oldTop && newTop && oldTop != newTop && direction != Direction::None;
    if (newTop)
        layoutChild(newTop);
    updateBar(animate ? direction : Direction::None);
    layoutAll();
    // With the same top only the bar's back button can differ, so no screen appears or disappears.
    if (oldTop == newTop) {
        // Screens taken off while the top one slides in go when the slide is over.
        if (m_transition)
            connect(m_transition, &QObject::destroyed, this, release);
        else
            release();
        return;
    }
    // The old top is told it is leaving before the new one is told it is arriving, and done() ends
    // the two in the same order.
    if (onScreen && oldTop)
        oldTop->beginAppearanceTransition(false, animate);
    if (newTop) {
        newTop->view()->show();
        if (onScreen)
            newTop->beginAppearanceTransition(true, animate);
    }
    QPointer<ViewController> outgoing = oldTop;
    QPointer<ViewController> incoming = newTop;
    QPointer<NavigationController> self = this;
    // Runs once the views have settled, with or without a slide. It may outlive this controller or
    // either screen, so it works through guarded pointers; release uses a plain this and is
    // therefore called only while self is set.
    auto done = [self, outgoing, incoming, onScreen, release] {
        if (self && self->m_bar)
            self->m_bar->setFadeProgress(1.0);
        if (outgoing) {
            // The outgoing view is hidden unless its screen has become the top again during the
            // slide.
            if (!self || outgoing != self->topViewController())
                outgoing->view()->hide();
            // The slide leaves the view off to one side and layoutChild keeps the x it finds, so
            // it is put back to 0 here for its next use.
            outgoing->view()->move(0, outgoing->view()->y());
            if (onScreen)
                outgoing->endAppearanceTransition();
        }
        if (incoming) {
            incoming->view()->move(0, incoming->view()->y());
            if (onScreen)
                incoming->endAppearanceTransition();
        }
        if (self)
            release();
    };
    if (!animate) {
        done();
        return;
    }
    const bool forward = direction == Direction::Forward;
    View *inView = newTop->view();
    View *outView = oldTop->view();
    // The moving screen that covers the other is the new one on a push and the old one on a pop.
    View *above = forward ? inView : outView;
    above->raise();
    // At rest a screen is seen over this controller's background, and so it is while it slides: a
    // screen whose own view leaves parts clear never shows the one under it through them.
    QPointer<View> backdrop = new View(view());
    backdrop->setBackgroundColor(static_cast<View *>(view())->backgroundColor());
    backdrop->setUserInteractionEnabled(false);
    backdrop->setGeometry(above->geometry());
    backdrop->stackUnder(above);
    backdrop->show();
    m_bar->raise();
    const int w = view()->width();
    QPointer<View> guardIn = inView;
    QPointer<View> guardOut = outView;
    QPointer<View> guardAbove = above;
    QPointer<NavigationBar> bar = m_bar;
    // On a push with a width of 320, p = 0.5 puts the incoming view at 160 and the outgoing one at
    // -48, as the lower view travels only 0.3 of the width. A pop runs the same path in reverse:
    // the lower view starts at -96 and ends at 0.
    m_transition = Animator::run(
        this, kSlideSeconds,
        [guardIn, guardOut, guardAbove, backdrop, bar, forward, w](qreal p) {
            if (bar)
                bar->setFadeProgress(p);
            if (forward) {
                if (guardIn)
                    guardIn->move(qRound((1 - p) * w), guardIn->y());
                if (guardOut)
                    guardOut->move(qRound(-p * w * 0.3), guardOut->y());
            } else {
                if (guardOut)
                    guardOut->move(qRound(p * w), guardOut->y());
                if (guardIn)
                    guardIn->move(qRound(-(1 - p) * w * 0.3), guardIn->y());
            }
            if (backdrop && guardAbove)
                backdrop->setGeometry(guardAbove->geometry());
        },
        [backdrop, done] {
            // The backdrop belongs to this one slide and goes before done() tells the screens that
            // the change is over.
            delete backdrop.data();
            done();
        },
        QEasingCurve::OutCubic);
    InteractionBlock::during(m_transition, view());
}
