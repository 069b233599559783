#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class NavigationBar;
class Animator;

// A stack of screens under a navigation bar. Push slides the new screen in from the right, pop slides
// it out again, and the bar goes over to the new top screen's title and items meanwhile; every
// change gives the appearance callbacks in the phone's order (only while the navigation controller
// itself is on screen). Screens taken off the stack are deleted once the change is over, unless they
// were put somewhere else meanwhile.
class NavigationController : public ViewController
{
    Q_OBJECT

public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The presented screen over the stack when there is one, else the top screen.
    ViewController *visibleViewController() const;

    void pushViewController(ViewController *controller, bool animated);
    // The popped screen; none when only the root is left.
    ViewController *popViewController(bool animated);
    // The popped screens; none when `controller` is not in the stack.
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    NavigationBar *navigationBar();
    // The state asked for last; an animated change slides the bar up off the screen (or down onto
    // it) and the content below it follows. The bar is out of sight once it has slid away.
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Ends a running push or pop at once.
    void finishTransition();
    bool isInTransition() const { return !m_transition.isNull(); }

    static constexpr double kSlideSeconds = 0.35;
    static constexpr double kBarSlideSeconds = 0.2;

protected:
    void loadView() override;
    QList<ViewController *> appearanceChildren() const override;

private:
    enum class Direction { Forward, Backward, None };
    void changeStack(const QList<ViewController *> &stack, bool animated, Direction direction);
    void layoutChild(ViewController *controller);
    void layoutAll();
    void updateBar(Direction slide = Direction::None);
    // The height of the bar on screen: its full height shown, 0 hidden, between while it slides.
    qreal barExtent() const;
    void adopt(ViewController *controller);
    void releaseLater(ViewController *controller);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar = nullptr;
    bool m_barHidden = false;
    // How much of the bar is down on the screen, 0 to 1.
    qreal m_barShown = 1.0;
    QPointer<Animator> m_transition;
    QPointer<Animator> m_barSlide;
};
