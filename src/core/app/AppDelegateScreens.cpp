#include "core/app/AppDelegate.h"

#include "core/app/AppTools.h"
#include "core/model/MachineVersionBean.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

const QColor kTitleColor(114, 113, 113);
// The bar's width in points that the menu button is placed against.
constexpr qreal kBarWidth = 320;

void applyAppearance(NavigationBar *bar)
{
    bar->setBackgroundImage(Bundle::imageNamed(QStringLiteral("menu_title_nav")).stretchable(1, 0));
    bar->setTitleColor(Qt::white);
    QFont font = bar->titleFont();
    font.setFamily(QStringLiteral("AmericanTypewriter")); // size 0: the bar's own size
    bar->setTitleFont(font);
}

// Dresses navigation bars made after customizeAppearance() as well as those already there.
class AppearanceFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *bar = qobject_cast<NavigationBar *>(watched))
                applyAppearance(bar);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AppDelegate::showProgressWithText(QWidget *view, const QString &text, double duration)
{
    if (!view)
        return;
    auto *hud = new ProgressHud(view);
    m_HUD = hud;
    const QList<Window *> windows = Window::windows();
    if (windows.size() >= 2) {
        // An alert is up: the toast goes over it, in the app's second window.
        Window *second = windows.at(1);
        second->addSubview(hud);
        hud->setGeometry(second->rect());
    }
    hud->setMode(ProgressHud::Mode::Text);
    hud->setDelegate(this);
    hud->setLabelText(text);
    hud->raise();
    hud->show(true);
    hud->hide(true, duration);
}

void AppDelegate::hudWasHidden(ProgressHud *hud)
{
    // Only the toast that hid itself goes; a newer one stays up for its own time.
    if (hud) {
        hud->removeFromSuperview();
        hud->deleteLater();
    }
    if (m_HUD == hud)
        m_HUD = nullptr;
}

void AppDelegate::initBackButton(
    ViewController *screen, std::function<void()> left, std::function<void()> right)
{
    const bool firmwareUpdate = m_machineVersion && m_machineVersion->upType().toInt() != 0;
    dressNavigationBar(
        screen, std::move(left), std::move(right), firmwareUpdate || AppTools::checkAppVersion());
}

void AppDelegate::initMainListBackButton(
    ViewController *screen, std::function<void()> left, std::function<void()> right)
{
    dressNavigationBar(screen, std::move(left), std::move(right), AppTools::checkAppVersion());
}

void AppDelegate::dressNavigationBar(
    ViewController *screen, std::function<void()> left, std::function<void()> right, bool badge)
{
    if (!screen)
        return;
    if (NavigationController *navigation = screen->navigationController())
        navigation->navigationBar()->setTitleColor(kTitleColor);

    const Image back = Bundle::imageNamed(QStringLiteral("btn_back"));
    auto *leftButton = new Button(QRectF(QPointF(0, 0), back.size()));
    if (left) {
        leftButton->setBackgroundImage(back, Button::Normal);
        leftButton->setBackgroundImage(
            Bundle::imageNamed(QStringLiteral("btn_back_press")), Button::Highlighted);
        connect(leftButton, &Button::touchUpInside, screen, [left = std::move(left)] { left(); });
    }
    screen->navigationItem()->setLeftBarButtonItem(new BarButtonItem(leftButton));

    const QString menu = badge ? QStringLiteral("btn_menu_news") : QStringLiteral("btn_menu");
    const QSizeF size = Bundle::imageNamed(QStringLiteral("btn_back_press")).size();
    auto *rightButton = new Button(QRectF(QPointF(kBarWidth - size.width(), 0), size));
    rightButton->setBackgroundImage(Bundle::imageNamed(menu), Button::Normal);
    rightButton->setBackgroundImage(Bundle::imageNamed(menu + QStringLiteral("_press")), Button::Highlighted);
    if (right)
        connect(rightButton, &Button::touchUpInside, screen, [right = std::move(right)] { right(); });
    screen->navigationItem()->setRightBarButtonItem(new BarButtonItem(rightButton));
}

void AppDelegate::customizeAppearance()
{
    static AppearanceFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new AppearanceFilter(qApp);
        qApp->installEventFilter(filter);
    }
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *bar = qobject_cast<NavigationBar *>(widget))
            applyAppearance(bar);
    }
}

void AppDelegate::initProgressHUD()
{
    // The overlay was meant to stay up while a task of the app delegate ran; there is no such task,
    // so it comes up over the window and goes again as soon as the event loop turns.
    if (!m_window)
        return;
    auto *hud = new ProgressHud(m_window);
    m_HUD = hud;
    hud->setDelegate(this);
    hud->show(true);
    QTimer::singleShot(0, hud, [hud] { hud->hide(true); });
}
