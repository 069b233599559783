#pragma once

#include <QObject>
#include <QPointer>

class Window;

// The app's life-cycle events, as the phone sends them to its app delegate.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching() { return true; }
    virtual void willResignActive() { }
    virtual void didEnterBackground() { }
    virtual void willEnterForeground() { }
    virtual void didBecomeActive() { }
    virtual void willTerminate() { }
};

// The life cycle on a desktop: the main window minimised or hidden is leaving the app (resign active,
// then background); shown again is coming back (foreground, then active). Focus changes are not: a
// desktop window that loses focus is still the app on screen.
class Application : public QObject
{
    Q_OBJECT

public:
    static Application *sharedApplication();

    // Launches: didFinishLaunching now, didBecomeActive once the window is on screen.
    void launch(ApplicationDelegate *delegate, Window *window);
    ApplicationDelegate *delegate() const;
    bool isActive() const { return m_active; }

    enum class State { Active, Inactive, Background };
    State applicationState() const { return m_state; }

    // Drive the life cycle (the window does it; tests may too).
    void resignActive();
    void becomeActive();
    void terminate();

    enum class StatusBarStyle { Default, LightContent };
    void setStatusBarStyle(StatusBarStyle style);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }

Q_SIGNALS:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willTerminate();
    void statusBarStyleChanged();

private:
    Application() = default;

    ApplicationDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_launched = false;
    bool m_active = false;
    bool m_terminated = false;
    State m_state = State::Inactive;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
};
