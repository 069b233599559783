/*
 * Turns a window's leaving, returning and closing into life-cycle steps, each told to the delegate
 * first and then emitted as a signal. launch() stores the delegate and connects the window to
 * resignActive(), becomeActive() and terminate(). The flags m_launched, m_active and m_terminated
 * drop calls that come too early or twice, so several sources may drive the same step.
 */
#include "platform/Application.h"

#include "platform/Window.h"

#include <QCoreApplication>

Application *Application::sharedApplication()
{
    // The check for a QCoreApplication runs on the first call alone, and without one the object
    // gets neither a parent nor the aboutToQuit connection.
    static Application *app = [] {
        auto *a = new Application();
        if (QCoreApplication::instance()) {
            a->setParent(QCoreApplication::instance());
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, a, [a] { a->terminate(); });
        }
        return a;
    }();
    return app;
}

ApplicationDelegate *Application::delegate() const
{
    if (m_delegateGuard.isNull() && dynamic_cast<QObject *>(m_delegate))
        return nullptr;
    return m_delegate;
}

void Application::launch(ApplicationDelegate *delegate, Window *window)
{
    m_delegate = delegate;
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_launched = true;
    if (window) {
        connect(window, &Window::leftScreen, this, &Application::resignActive);
        connect(window, &Window::cameBack, this, &Application::becomeActive);
        connect(window, &Window::closing, this, &Application::terminate);
    }
    if (ApplicationDelegate *d = this->delegate())
        d->didFinishLaunching();
    if (window && window->isVisible() && !window->isMinimized())
        becomeActive();
}

void Application::resignActive()
{
    if (!m_active)
        return;
    m_active = false;
    m_state = State::Inactive;
    if (ApplicationDelegate *d = delegate())
        d->willResignActive();
    Q_EMIT willResignActive();
    m_state = State::Background;
    if (ApplicationDelegate *d = delegate())
        d->didEnterBackground();
    Q_EMIT didEnterBackground();
}

void Application::becomeActive()
{
    if (m_active || !m_launched || m_terminated)
        return;
    // The first activation after launch finds Inactive and skips this step; later ones follow
    // resignActive(), which ends in Background.
    if (m_state == State::Background) {
        if (ApplicationDelegate *d = delegate())
            d->willEnterForeground();
        Q_EMIT willEnterForeground();
    }
    m_active = true;
    m_state = State::Active;
    if (ApplicationDelegate *d = delegate())
        d->didBecomeActive();
    Q_EMIT didBecomeActive();
}

void Application::terminate()
{
    if (m_terminated || !m_launched)
        return;
    // Set before the callbacks, so that closing the window and then quitting reports the end once;
    // it also stops becomeActive() from then on.
    m_terminated = true;
    if (ApplicationDelegate *d = delegate())
        d->willTerminate();
    Q_EMIT willTerminate();
}

void Application::setStatusBarStyle(StatusBarStyle style)
{
    if (style == m_statusBarStyle)
        return;
    m_statusBarStyle = style;
    Q_EMIT statusBarStyleChanged();
}
