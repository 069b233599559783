/*
 * Runs the main window and the windows laid over it, and keeps a list of them all for the static
 * lookups. Show, hide and minimise events meet in setAway(), which signals only real changes of
 * state. The root screen's appearance is driven from two places: setRootViewController() while the
 * window is visible, and showEvent() for a root that was set earlier. Stacking is put right by
 * raiseOverlays(), which childEvent() queues after a child is added.
 */
#include "platform/Window.h"

#include "platform/FirstFrame.h"
#include "platform/MainScreen.h"
#include "platform/StatusBar.h"
#include "platform/TransitionOverlay.h"
#include "platform/ViewController.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QEvent>
#include <QTimer>

namespace {

// Windows are appended as they are constructed, which gives windows() its oldest-first order. The
// entries are weak and read as null once their window is gone.
QList<QPointer<Window>> &allWindows()
{
    static QList<QPointer<Window>> list;
    return list;
}

QPointer<Window> &keyWindowSlot()
{
    static QPointer<Window> key;
    return key;
}

} // namespace

Window::Window(QWidget *over)
    : View(over)
    , m_overlay(over != nullptr)
{
    allWindows().append(this);
    if (m_overlay) {
        setGeometry(over->rect());
        // A child widget does not follow its parent's size by itself, so eventFilter() watches the
        // parent for resizes.
        over->installEventFilter(this);
        raise();
    } else {
        const QSizeF size = MainScreen::bounds().size();
        setFixedSize(qRound(size.width()), qRound(size.height()));
        setPlacedByWindowManager(true);
        setBackgroundColor(Qt::black);
        setWindowTitle(QStringLiteral("purifier"));
        m_statusBar = new StatusBar(this);
    }
}

Window::~Window()
{
    allWindows().removeAll(this);
    allWindows().removeAll(nullptr);
}

ViewController *Window::rootViewController() const
{
    return m_root;
}

void Window::setRootViewController(ViewController *controller)
{
    // Without this return, setting the same root again would delete it below as the old one.
    if (controller == m_root)
        return;
    ViewController *old = m_root;
    const bool onScreen = isVisible();
    // The four appearance calls interleave: old will-disappear, new will-appear, old
    // did-disappear, new did-appear. An invisible window makes none of them and leaves the new
    // root's to showEvent().
    if (old && onScreen)
        old->beginAppearanceTransition(false, false);
    m_root = controller;
    if (controller) {
        controller->setParent(this);
        View *view = controller->view();
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
        view->lower();
        if (onScreen)
            controller->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (onScreen)
            old->endAppearanceTransition();
        // Hidden now because deletion waits for the event loop; the delay also lets the old screen
        // itself ask for the swap.
        old->view()->hide();
        old->deleteLater();
    }
    if (controller && onScreen)
        controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    // Set before show(), so that code run by the show event already finds this window as the key
    // one.
    keyWindowSlot() = this;
    show();
}

void Window::raiseOverlays()
{
    // The strip is raised first and the others after it in child order, so they end above it and
    // keep their own order: view, A, B, strip becomes view, strip, A, B.
    if (m_statusBar)
        m_statusBar->raise();
    // raise() reorders the children, so walk a copy.
    const QObjectList kids = children();
    for (QObject *child : kids) {
        if (auto *w = qobject_cast<QWidget *>(child);
            w && (qobject_cast<Window *>(w) || w->property(TransitionOverlay::kOverlayProperty).toBool()))
            w->raise();
    }
}

// The search starts at the widget itself and stops at the nearest window, so a widget inside an
// alert gives the alert's window, not the main one.
Window *Window::windowOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<const Window *>(w))
            return const_cast<Window *>(window);
    }
    return nullptr;
}

Window *Window::keyWindow()
{
    // A window made key wins even if it is an overlay; the fallback is the oldest main window.
    if (keyWindowSlot())
        return keyWindowSlot();
    for (const QPointer<Window> &w : allWindows()) {
        if (w && !w->isOverlay())
            return w;
    }
    return nullptr;
}

QList<Window *> Window::windows()
{
    QList<Window *> out;
    for (const QPointer<Window> &w : allWindows()) {
        if (w && !w->isClosing())
            out.append(w);
    }
    return out;
}

void Window::resizeEvent(QResizeEvent *event)
{
    // view() would load the view, so a root not yet loaded is left alone.
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(rect());
    if (m_statusBar)
        m_statusBar->setGeometry(0, 0, width(), int(StatusBar::kHeight));
    View::resizeEvent(event);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (m_overlay && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return View::eventFilter(watched, event);
}

void Window::childEvent(QChildEvent *event)
{
    View::childEvent(event);
    // Whatever is put straight into the window goes under the strip and the alerts, once its adder
    // has shown and raised it.
    if (event->type() != QEvent::ChildAdded || !m_statusBar || m_raisePending)
        return;
    // Several children added in one turn share one restacking. The flag is cleared before the
    // raise, so that a child added during it queues another.
    m_raisePending = true;
    QTimer::singleShot(0, this, [this] {
        m_raisePending = false;
        raiseOverlays();
    });
}

void Window::setAway(bool away)
{
    // m_away starts true, so the first normal show emits cameBack. Minimising and then hiding
    // emits leftScreen once, as the second call finds nothing changed.
    if (m_overlay || away == m_away)
        return;
    m_away = away;
    if (away)
        Q_EMIT leftScreen();
    else
        Q_EMIT cameBack();
}

void Window::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        setAway(isMinimized());
    View::changeEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    // Hiding the window does not end the root's appearance, so a later show finds it appeared and
    // repeats no callbacks.
    if (!m_overlay && m_root && !m_root->isAppeared()) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
    setAway(isMinimized());
}

void Window::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (!m_overlay)
        FirstFrame::framePainted();
}

void Window::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    setAway(true);
}

void Window::closeEvent(QCloseEvent *event)
{
    if (!m_overlay)
        Q_EMIT closing();
    View::closeEvent(event);
}
