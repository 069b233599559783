/*
 * Gives the set-up screens their common look and way back. Loading the view paints it white,
 * titles it and installs a back button whose tap runs the virtual backClick(), so an override
 * changes where the button leads. Each appearance reports the screen to the app delegate. The
 * static helpers work only on what they are passed, so other screens can use them too.
 */
#include "setup/BaseConnectViewController.h"

#include "core/app/AppDelegate.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/MainScreen.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/View.h"

namespace {
const QColor kBarTitleColor(114, 113, 113);
} // namespace

BaseConnectViewController::BaseConnectViewController(QObject *parent)
    : ViewController(QString(), parent)
{ }

void BaseConnectViewController::backClick()
{
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void BaseConnectViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    if (MainScreen::systemVersionNumber() >= 7.0)
        setExtendsUnderBars(false);
    initBackButton(this, [this] { backClick(); });
    setTitle(L(QStringLiteral("Wi-Fi设置")));
}

void BaseConnectViewController::setStyleColor(QWidget *view, const QColor &color)
{
    // A null view fails both casts and is left alone like any other kind of widget.
    if (auto *label = qobject_cast<Label *>(view))
        label->setTextColor(color);
    else if (auto *button = qobject_cast<Button *>(view))
        button->setTitleColor(color, Button::Normal);
}

QRectF BaseConnectViewController::boundingRectWithSize(
    const QString &text, const QSizeF &size, const QFont &attr)
{
    return QRectF(QPointF(0, 0), Label::measure(text, attr, size));
}

void BaseConnectViewController::initBackButton(ViewController *screen, std::function<void()> action)
{
    if (!screen)
        return;
    // A screen outside a navigation controller has no bar to colour but still gets its button.
    if (NavigationController *navigation = screen->navigationController())
        navigation->navigationBar()->setTitleColor(kBarTitleColor);
    const Image back = Bundle::imageNamed(QStringLiteral("btn_back_2"));
    // The picture sets the button's size even when there is no action and the picture itself is
    // not shown.
    auto *button = new Button(QRectF(QPointF(0, 0), back.size()));
    if (action) {
        button->setBackgroundImage(back, Button::Normal);
        button->setBackgroundImage(
            Bundle::imageNamed(QStringLiteral("btn_back_2_press")), Button::Highlighted);
        // The screen is the connection's context object, so the action cannot run once the screen
        // is destroyed.
        QObject::connect(button, &Button::touchUpInside, screen, [action = std::move(action)] { action(); });
    }
    screen->navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
}

void BaseConnectViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (AppDelegate *app = AppDelegate::GetAppDelegate())
        app->setViewController(this);
}
