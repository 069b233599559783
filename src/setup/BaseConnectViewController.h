#pragma once

#include "platform/ViewController.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <functional>

// The base of every Wi-Fi set-up screen (discovery, one-key, step, provisioning, retry, failure and
// no-network screens). It is a plain screen, not BaseViewController: a set-up screen never takes the
// relay's events, so the screen below the wizard keeps receiving them while the wizard is up.
//
// What it gives a subclass:
// - viewDidLoad(): white view, content below the navigation bar (system 7.0 and later), the grey bar
//   title, the custom back button (calls backClick()) and the title L("Wi-Fi设置"). Subclasses call
//   it first, then build their own views (SetupLayout.h has the shared layout rules).
// - backClick(): pops one screen, animated; the retry, failure, prompt and provisioning screens
//   override it (WizardFlow.h has the pops they need).
// - viewDidAppear(): records the screen as the app's visible screen; call it first when overriding.
// Set-up screens build their views in code and are reached by class name through the storyboard
// registry (WizardFlow::pushScreen), so each registers itself with REGISTER_SCENE.
class BaseConnectViewController : public ViewController
{
    Q_OBJECT

public:
    explicit BaseConnectViewController(QObject *parent = nullptr);

    // Pops one screen, animated.
    Q_INVOKABLE virtual void backClick();
    void viewDidLoad() override;
    virtual void didReceiveMemoryWarning() { }
    // A label's text colour or a button's normal title colour; other views are left alone.
    static void setStyleColor(QWidget *view, const QColor &color);
    // The text's bounding rectangle within the size, from the origin, in the font of the attributes.
    static QRectF boundingRectWithSize(const QString &text, const QSizeF &size, const QFont &attr);
    // Grey bar title and the custom back button "btn_back_2" as the screen's left bar item; the
    // button sends the action on a tap. Without an action the button has neither pictures nor action.
    static void initBackButton(ViewController *screen, std::function<void()> action);
    void viewDidAppear(bool animated) override;
};
