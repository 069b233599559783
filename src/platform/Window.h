#pragma once

#include "platform/View.h"

#include <QPointer>

class StatusBar;
class ViewController;

// The phone's window. The app's main window is a top-level widget as big as the screen in points;
// alerts put up windows of their own over it (child windows that cover it), so "more than one window"
// means an alert is up, as on the phone. The root screen's view fills the window; presented screens
// are stacked over it inside the same window. The main window's status strip stays above them all,
// alert windows and transitions above it.
class Window : public View
{
    Q_OBJECT

public:
    // A top-level window when `over` is none, else a window covering `over`.
    explicit Window(QWidget *over = nullptr);
    ~Window() override;

    ViewController *rootViewController() const;
    // The new root's view fills the window; a root that it replaces disappears and is deleted.
    void setRootViewController(ViewController *controller);
    void makeKeyAndVisible();

    bool isOverlay() const { return m_overlay; }
    // Keeps the status strip above the screens presented in this window, and alert windows above that.
    void raiseOverlays();
    // The status strip of a main window (none for alert windows).
    StatusBar *statusBar() const { return m_statusBar; }

    // An alert window whose answer is being handled: it goes once that has unwound, so what is
    // shown from the answer (a toast, a new screen) belongs in a window that stays.
    void setClosing() { m_closing = true; }
    bool isClosing() const { return m_closing; }

    // The window that shows `widget` (none when it is in no window).
    static Window *windowOf(const QWidget *widget);
    static Window *keyWindow();
    // Every live window, oldest first, but those closing.
    static QList<Window *> windows();

Q_SIGNALS:
    // The desktop side of the life cycle: minimised or hidden, shown again, closed.
    void leftScreen();
    void cameBack();
    void closing();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void setAway(bool away);

    QPointer<ViewController> m_root;
    bool m_overlay = false;
    bool m_closing = false;
    bool m_away = true;
    StatusBar *m_statusBar = nullptr;
    bool m_raisePending = false;
};
