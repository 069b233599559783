/*
 * Loads a screen's view on first use, ties it to its controller and runs the appearance callbacks.
 * view() goes through loadView() and then viewDidLoad(); later calls return the same view. Showing
 * and dismissing other screens is left to Presentation. Appearance changes come as a begin and an
 * end call that step m_appearance, each running this controller's callback before passing on to
 * appearanceChildren().
 */
#include "platform/ViewController.h"

#include "platform/InterfaceFile.h"
#include "platform/Log.h"
#include "platform/MainScreen.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Presentation.h"
#include "platform/View.h"
#include "platform/Window.h"

ViewController::ViewController(const QString &nibName, QObject *parent)
    : QObject(parent)
    , m_nibName(nibName)
{ }

ViewController::~ViewController()
{
    // The view may sit in another widget (the window, a navigation view); it goes with its screen.
    delete m_view;
}

View *ViewController::view()
{
    // A loadView() that sets nothing gets an empty view of the screen's size. m_view is set before
    // viewDidLoad(), so calling view() from there does not load again.
    if (!m_view) {
        loadView();
        if (!m_view) {
            m_view = new View();
            m_view->setFrame(MainScreen::bounds());
        }
        m_view->setOwningController(this);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(View *view)
{
    // Without this check, setting the current view again would delete it. Setting null makes the
    // next view() load afresh.
    if (view == m_view)
        return;
    delete m_view;
    m_view = view;
    if (m_view)
        m_view->setOwningController(this);
}

void ViewController::loadView()
{
    if (!m_nibName.isEmpty()) {
        View *loaded = InterfaceFile::load(m_nibName);
        if (!loaded)
            qFatal("no interface file named %s", qPrintable(m_nibName));
        m_view = loaded;
        m_view->setOwningController(this);
        return;
    }
    m_view = new View();
    m_view->setBackgroundColor(Qt::white);
    m_view->setFrame(MainScreen::bounds());
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

NavigationController *ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest one wins.
    for (ViewController *p = m_parentController; p; p = p->m_parentController) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

Window *ViewController::window() const
{
    return m_view ? Window::windowOf(m_view) : nullptr;
}

ViewController *ViewController::rootContainer()
{
    ViewController *c = this;
    while (c->m_parentController)
        c = c->m_parentController;
    return c;
}

void ViewController::presentViewController(
    ViewController *controller, bool animated, std::function<void()> completion)
{
    Presentation::present(this, controller, animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    Presentation::dismiss(this, animated, std::move(completion));
}

void ViewController::finishTransitions()
{
    Presentation::finish(this);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Only a repeat in the same direction is ignored; the opposite one may interrupt. Begin
        // appearing, begin disappearing, then end runs viewWillAppear(), viewWillDisappear() and
        // viewDidDisappear(), without viewDidAppear().
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        // Loads the view if needed, so that viewDidLoad() comes before viewWillAppear().
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The callback gets the animated flag stored at the begin call. With no transition under way
    // nothing runs, and the children are not asked either.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (ViewController *child : appearanceChildren())
        child->endAppearanceTransition();
}
