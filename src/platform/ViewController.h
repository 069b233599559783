#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/View.h"

class View;
class NavigationController;
class NavigationItem;
class Storyboard;
class Window;

// A screen. Its view is made on first use: loadView() (the interface file named at construction,
// else a plain white view as big as the screen), then viewDidLoad(). The appearance callbacks come in
// the phone's order: on every change the outgoing screen hears will-disappear, then the incoming
// will-appear; after the animation the outgoing did-disappear, then the incoming did-appear.
//
// Presenting puts a screen (or a whole navigation controller) over the current ones without
// removing them; the presented one is owned by its presenter until it is dismissed.
class ViewController : public QObject
{
    Q_OBJECT

public:
    explicit ViewController(const QString &nibName = QString(), QObject *parent = nullptr);
    ~ViewController() override;

    View *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the view before it is loaded (a screen that builds its own root view).
    void setView(View *view);
    QString nibName() const { return m_nibName; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();

    NavigationController *navigationController() const;
    ViewController *parentViewController() const { return m_parentController; }
    ViewController *presentingViewController() const { return m_presenting; }
    ViewController *presentedViewController() const { return m_presented; }
    // The storyboard this screen was made from (none when made in code).
    Storyboard *storyboard() const { return m_storyboard; }
    void setStoryboard(Storyboard *board) { m_storyboard = board; }
    // The window its view is in.
    Window *window() const;

    // Content under the navigation bar (the phone's default) or starting below it.
    bool extendsUnderBars() const { return m_extendsUnderBars; }
    void setExtendsUnderBars(bool extends) { m_extendsUnderBars = extends; }

    enum class ModalTransition { CoverVertical, CrossDissolve };
    ModalTransition modalTransition() const { return m_modalTransition; }
    void setModalTransition(ModalTransition transition) { m_modalTransition = transition; }

    // The presentation starts from the outermost container of this screen. A container that already
    // presents a screen presents nothing more (the phone refuses it too) and logs it.
    void presentViewController(
        ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents; a screen that presents nothing is dismissed by its presenter.
    // Screens presented above the dismissed one go with it.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // Touches that no subview took, in the view's coordinates.
    virtual void touchesBegan(const QPointF &point) { Q_UNUSED(point) }
    virtual void touchesMoved(const QPointF &point) { Q_UNUSED(point) }
    virtual void touchesEnded(const QPointF &point) { Q_UNUSED(point) }
    virtual void touchesCancelled() { }

    // Kit internals: containers and the window drive the appearance of their children through these.
    // Repeated calls for the same state call nothing again.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    // Appeared, or on its way in.
    bool isOnScreen() const
    {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }
    void setParentViewController(ViewController *parent) { m_parentController = parent; }
    // The outermost container (navigation controller) of this screen, or the screen itself.
    ViewController *rootContainer();
    // Makes the presented chain above this screen end at once (used when a window is torn down).
    void finishTransitions();

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    virtual void loadView();
    // The screens whose appearance follows this one's (a navigation controller's top screen).
    virtual QList<ViewController *> appearanceChildren() const { return {}; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    friend class Presentation;

    QString m_nibName;
    QString m_title;
    QPointer<View> m_view;
    NavigationItem *m_navigationItem = nullptr;
    ViewController *m_parentController = nullptr;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    Storyboard *m_storyboard = nullptr;
    bool m_extendsUnderBars = true;
    ModalTransition m_modalTransition = ModalTransition::CoverVertical;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    QPointer<QObject> m_presentationAnimation;
};
