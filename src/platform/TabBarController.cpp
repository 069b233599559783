/*
 * Keeps several child screens and shows the one at `m_selected`, where -1 means none. A tap
 * travels from the bar's signal to setSelectedIndex(), which swaps the views and marks the item on
 * the bar in turn. Items and controllers share their positions, so an index is valid for both
 * lists.
 */
#include "platform/TabBarController.h"

#include "platform/MainScreen.h"
#include "platform/View.h"

TabBarController::TabBarController(QObject *parent)
    : ViewController(QString(), parent)
{ }

void TabBarController::loadView()
{
    auto *view = new View();
    view->setBackgroundColor(Qt::white);
    view->setFrame(MainScreen::bounds());
    setView(view);
    m_bar = new TabBar(view);
    connect(m_bar, &TabBar::didSelectItem, this,
        [this](TabBarItem *item) { setSelectedIndex(int(m_bar->items().indexOf(item))); });
    layout();
}

TabBar *TabBarController::tabBar()
{
    // Called for its effect: loadView() is what creates `m_bar`.
    view();
    return m_bar;
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    // Destroyed screens are left out, so positions in this list can differ from tab indexes.
    for (const QPointer<ViewController> &c : m_controllers) {
        if (c)
            out.append(c);
    }
    return out;
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    m_controllers.clear();
    QList<TabBarItem *> items;
    for (ViewController *c : controllers) {
        c->setParent(this);
        c->setParentViewController(this);
        m_controllers.append(c);
        items.append(new TabBarItem(c->title(), Image()));
    }
    tabBar()->setItems(items);
    // Reset first, or selecting index 0 would return early when 0 was selected before.
    m_selected = -1;
    setSelectedIndex(controllers.isEmpty() ? -1 : 0);
}

QList<ViewController *> TabBarController::appearanceChildren() const
{
    if (m_selected < 0 || m_selected >= m_controllers.size() || !m_controllers.at(m_selected))
        return {};
    return {m_controllers.at(m_selected).data()};
}

void TabBarController::setSelectedIndex(int index)
{
    if (index == m_selected || index >= m_controllers.size())
        return;
    const bool onScreen = isOnScreen();
    ViewController *old = m_selected >= 0 ? m_controllers.value(m_selected).data() : nullptr;
    ViewController *next = index >= 0 ? m_controllers.value(index).data() : nullptr;
    // Both transitions begin before the views are swapped and end after it, the old screen's
    // first. `onScreen` is read once so that each begin gets its end.
    if (old && onScreen)
        old->beginAppearanceTransition(false, false);
    m_selected = index;
    if (next) {
        next->view()->setParent(view());
        next->view()->show();
        if (onScreen)
            next->beginAppearanceTransition(true, false);
    }
    if (old) {
        old->view()->hide();
        if (onScreen)
            old->endAppearanceTransition();
    }
    if (next && onScreen)
        next->endAppearanceTransition();
    if (m_bar && index >= 0)
        m_bar->setSelectedItem(m_bar->items().value(index));
    layout();
}

void TabBarController::layout()
{
    if (!m_bar)
        return;
    View *host = view();
    m_bar->setFrame(QRectF(0, host->height() - TabBar::kHeight, host->width(), TabBar::kHeight));
    // The new screen's view was just parented to the host and would otherwise cover the bar.
    m_bar->raise();
    if (ViewController *shown = m_controllers.value(m_selected).data())
        shown->view()->setGeometry(0, 0, host->width(), int(host->height() - TabBar::kHeight));
}
