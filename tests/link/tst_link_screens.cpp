/*
 * Checks which screen hears the link and what the app shell draws around screens. Most cases build
 * a Screens, which launches the shell, shows a list screen inside a navigation controller and
 * keeps more screens ready to push or present. A case then moves between screens and reads back,
 * by object name, whom the TCP and UDP managers report to, or inspects toasts, bar buttons and bar
 * looks. One case sends real lines from a LoopbackServer, whose port must be in the settings
 * before the app connects. The case that customizes the appearance runs last, because that look
 * outlives it.
 */
#include "LoopbackServer.h"
#include "ShellFixture.h"
#include "core/app/AppTools.h"
#include "core/link/SocketManager.h"
#include "core/link/UDPManager.h"
#include "core/model/MachineVersionBean.h"
#include "core/ui/BaseViewController.h"
#include "platform/AlertView.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Window.h"

#include <QPointer>
#include <QTest>
#include <functional>

namespace {

// A screen that shows purifier data: it takes the link events while it is the listener.
class LiveScreen : public BaseViewController
{
public:
    explicit LiveScreen(const QString &name) { setObjectName(name); }
    // Keeps each event as "type:data", so a relay line of type 1 is stored as "1:$0SA...". A map
    // without "data" leaves just the type and the colon.
    void onResult(int type, const QVariantMap &value) override
    {
        received << QString::number(type) + QLatin1Char(':') + value.value(QStringLiteral("data")).toString();
    }
    QStringList received;
};

// A screen that does not (the menu, the set-up screens).
class PlainScreen : public ViewController
{
public:
    explicit PlainScreen(const QString &name) { setObjectName(name); }
};

// Member order matters: members are built from top to bottom, and app is initialised by calling
// launch() on shell. The screens are held by QPointer because navigation may destroy them during a
// case; a destroyed one then reads as null, which some cases wait for.
struct Screens
{
    ShellFixture shell;
    AppDelegate *app = shell.launch();
    Window window;
    QPointer<LiveScreen> list = new LiveScreen(QStringLiteral("list"));
    QPointer<NavigationController> nav = new NavigationController(list);
    QPointer<LiveScreen> control = new LiveScreen(QStringLiteral("control"));
    QPointer<PlainScreen> menu = new PlainScreen(QStringLiteral("menu"));
    QPointer<LiveScreen> modal = new LiveScreen(QStringLiteral("modal"));

    Screens()
    {
        // Set before the window shows the list, since listenerHandOff expects the list to be the
        // UDP listener as soon as this constructor returns.
        app->setUdpSocketManager(UDPManager::shared());
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    ~Screens()
    {
        // A screen that was never put on display has no parent and would leak, so it is deleted
        // here. One that has a parent is left to it, as deleting it here would pull it out from
        // under its owner. One that a pop has already destroyed is null and skipped.
        for (QPointer<ViewController> screen : {QPointer<ViewController>(control),
                 QPointer<ViewController>(menu), QPointer<ViewController>(modal)}) {
            if (screen && !screen->parent())
                delete screen.data();
        }
        // The members are destroyed only after this body, so the shell is still there to take the
        // call.
        app->setUdpSocketManager(nullptr);
    }

    QString listener() const
    {
        // The cast to QObject gives access to the object name. It yields null both for no delegate
        // and for one that is not a QObject, and either reads as "none".
        auto *screen = dynamic_cast<QObject *>(app->socketManager()->socketDelegate());
        return screen ? screen->objectName() : QStringLiteral("none");
    }
    QString udpListener() const
    {
        auto *screen = dynamic_cast<QObject *>(UDPManager::shared()->socketUdpDelegate());
        return screen ? screen->objectName() : QStringLiteral("none");
    }
    QString visible() const
    {
        return app->viewController() ? app->viewController()->objectName() : QStringLiteral("none");
    }
};

using Step = std::function<void(Screens &)>;

} // namespace

// A test column takes only types known to Qt's meta-type system. Declaring Step is enough for
// QList<Step>, because Qt handles lists of a declared type itself. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One second of scaled time takes 50 ms. No case here sets the scale back, so it holds for the
    // whole run.
    void initTestCase() { TimeSource::setScale(0.05); }

    // Each step is followed by the listener and the visible screen it leaves.
    void listenerHandOff_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("expected");
        // All steps pass false for the animation, because listenerHandOff reads the listener right
        // after each step without waiting.
        const Step pushControl = [](Screens &s) { s.nav->pushViewController(s.control, false); };
        const Step pushMenu = [](Screens &s) { s.nav->pushViewController(s.menu, false); };
        const Step pop = [](Screens &s) { s.nav->popViewController(false); };
        const Step present = [](Screens &s) { s.nav->presentViewController(s.modal, false); };
        const Step dismiss = [](Screens &s) { s.modal->dismissViewController(false); };
        QTest::newRow("the list on screen") << QList<Step> {} << QStringList {};
        QTest::newRow("push a live screen") << QList<Step> {pushControl} << QStringList {"control/control"};
        // The second entry is still "control/control" although the menu is now on top: a plain
        // screen becomes neither the listener nor the app's viewController().
        QTest::newRow("a plain screen over it leaves it listening")
            << QList<Step> {pushControl, pushMenu} << QStringList {"control/control", "control/control"};
        QTest::newRow("popping back to it takes the events back") << QList<Step> {pushControl, pushMenu,
            pop} << QStringList {"control/control", "control/control", "control/control"};
        QTest::newRow("popping to the list")
            << QList<Step> {pushControl, pop} << QStringList {"control/control", "list/list"};
        QTest::newRow("present a live screen, dismiss it")
            << QList<Step> {present, dismiss} << QStringList {"modal/modal", "list/list"};
        QTest::newRow("a plain screen over the list")
            << QList<Step> {pushMenu, pop} << QStringList {"list/list", "list/list"};
    }
    void listenerHandOff()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, expected);
        Screens s;
        QCOMPARE(s.listener(), QStringLiteral("list"));
        QCOMPARE(s.udpListener(), QStringLiteral("list"));
        QCOMPARE(s.visible(), QStringLiteral("list"));
        // Stays empty for the row without steps and so matches its empty list; that row tests only
        // the starting state checked above.
        QStringList seen;
        for (const Step &step : steps) {
            step(s);
            // Both managers must have moved together, which lets a single name in the entry stand
            // for both.
            QCOMPARE(s.listener(), s.udpListener());
            seen << s.listener() + QLatin1Char('/') + s.visible();
        }
        QCOMPARE(seen, expected);
    }

    void theScreenUnderTheMenuKeepsReceiving()
    {
        Screens s;
        LoopbackServer relay;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.port());
        s.nav->pushViewController(s.control, false);
        s.nav->pushViewController(s.menu, false);
        s.app->setAppId(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        s.app->setCanConnectSocket(true);
        s.app->connectSocket();
        QVERIFY(relay.waitForConnection());
        relay.send("$0SA0000S000ABCDEF1234560000\n");
        // Two results reach the covered control screen, and the relay's line is the last of them,
        // with its line feed kept. The list's empty record then shows that events go to the
        // listener alone and not to each live screen.
        QTRY_COMPARE(s.control->received.size(), 2);
        QCOMPARE(s.control->received.last(), QStringLiteral("1:$0SA0000S000ABCDEF1234560000\n"));
        QVERIFY(s.list->received.isEmpty());
        // Popped with animation: the list takes over as the pop starts, and the popped screen, once
        // gone, is never called.
        s.nav->popToRootViewController(true);
        QCOMPARE(s.listener(), QStringLiteral("list"));
        QTRY_VERIFY(s.control.isNull());
        // Sent only after the control screen is destroyed, so a stale delegate would show up here.
        // The list had received nothing until the pop, so its first result is enough to show the
        // hand-over.
        relay.send("$0SA0000S111ABCDEF1234560000\n");
        QTRY_COMPARE(s.list->received.size(), 1);
    }

    void aPoppedScreenListensUntilTheNextLiveScreenAppears()
    {
        Screens s;
        s.nav->pushViewController(s.control, false);
        // A plain screen replaces the whole stack: nothing derived appears, so the popped live
        // screen stays the listener as long as it exists...
        auto *plain = new PlainScreen(QStringLiteral("plain"));
        s.nav->setViewControllers({plain}, false);
        // Whether the popped screen is already destroyed at this point is left open; the QPointer
        // tells which of the two answers is right.
        QCOMPARE(s.listener(), s.control ? QStringLiteral("control") : QStringLiteral("none"));
        // ...and once it is destroyed the events go nowhere rather than to freed memory.
        QTRY_VERIFY(s.control.isNull());
        QCOMPARE(s.listener(), QStringLiteral("none"));
        // No comparison follows: the case passes if connecting without a delegate returns
        // normally.
        s.app->socketManager()->connectSocket(); // reports to nobody
    }

    void toasts()
    {
        Screens s;
        QWidget *view = s.list->view();
        s.app->showProgressWithText(view, QStringLiteral("first"), 1.0);
        QPointer<ProgressHud> first = s.app->HUD();
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), view);
        QCOMPARE(first->labelText(), QStringLiteral("first"));
        QCOMPARE(first->mode(), ProgressHud::Mode::Text);
        QTest::qWait(20);
        // Asks for 30.0 against the first toast's 1.0, so that it is still up when the first has
        // gone.
        s.app->showProgressWithText(view, QStringLiteral("second"), 30.0);
        QPointer<ProgressHud> second = s.app->HUD();
        QVERIFY(second != first);
        // The first one hides and goes; the second stays up for its own time.
        QTRY_VERIFY(first.isNull());
        // The end of the older toast must not clear or replace the app's HUD(), which by now names
        // the newer one.
        QCOMPARE(s.app->HUD(), second.data());
        QVERIFY(second->isShowing());
    }

    void aToastWhileAnAlertIsUpGoesOverTheAlert()
    {
        Screens s;
        auto *alert = new AlertView(QStringLiteral("t"), QStringLiteral("m"), nullptr, QStringLiteral("OK"));
        alert->show();
        // The alert brings a window of its own: the main window is at index 0 and the alert's at
        // index 1. The toast below is asked for on a view in the main window, yet has to land in
        // window 1.
        QTRY_COMPARE(Window::windows().size(), 2);
        s.app->showProgressWithText(s.list->view(), QStringLiteral("over the alert"));
        QCOMPARE(Window::windowOf(s.app->HUD()), Window::windows().at(1));
    }

    void navigationBar_data()
    {
        QTest::addColumn<QString>("upType"); // "" for no firmware record
        QTest::addColumn<QString>("newest"); // the cloud's app version
        // Chooses between initMainListBackButton and initBackButton. With the latter, an upType of
        // "1" or a differing app version gives btn_menu_news; with the former, only the app
        // version counts.
        QTest::addColumn<bool>("mainList");
        QTest::addColumn<QString>("menuImage");
        QTest::newRow("nothing offered") << ""
                                         << "" << false << "btn_menu";
        QTest::newRow("firmware without update") << "0"
                                                 << "" << false << "btn_menu";
        QTest::newRow("firmware update") << "1"
                                         << "" << false << "btn_menu_news";
        QTest::newRow("app update") << ""
                                    << "2.0.0" << false << "btn_menu_news";
        QTest::newRow("the same version is no update") << "" << PURIFIER_VERSION << false << "btn_menu";
        QTest::newRow("the list ignores firmware") << "1"
                                                   << "" << true << "btn_menu";
        QTest::newRow("the list shows an app update") << ""
                                                      << "2.0.0" << true << "btn_menu_news";
    }
    void navigationBar()
    {
        QFETCH(QString, upType);
        QFETCH(QString, newest);
        QFETCH(bool, mainList);
        QFETCH(QString, menuImage);
        Screens s;
        // An empty upType leaves the app without any firmware record, which is a different case
        // from a record that says "0".
        if (!upType.isEmpty()) {
            auto version = std::make_shared<MachineVersionBean>();
            version->setUpType(upType);
            s.app->setMachineVersion(version);
        }
        s.app->setIsShowVersion(true);
        s.app->setAppStoreVersion(newest);
        int menuTaps = 0;
        auto right = [&] { ++menuTaps; };
        if (mainList)
            s.app->initMainListBackButton(s.list, {}, right);
        else
            s.app->initBackButton(s.list, {}, right);
        auto *menu = qobject_cast<Button *>(s.list->navigationItem()->rightBarButtonItem()->customView());
        QVERIFY(menu);
        QCOMPARE(menu->backgroundImage(Button::Normal), Bundle::imageNamed(menuImage));
        // The pressed image is found by suffix: btn_menu_news goes with btn_menu_news_press.
        QCOMPARE(menu->backgroundImage(Button::Highlighted),
            Bundle::imageNamed(menuImage + QStringLiteral("_press")));
        Q_EMIT menu->touchUpInside();
        QCOMPARE(menuTaps, 1);
        // Without a left action the back button is there, empty.
        auto *back = qobject_cast<Button *>(s.list->navigationItem()->leftBarButtonItem()->customView());
        QVERIFY(back);
        QVERIFY(back->backgroundImage(Button::Normal).isNull());
        // This is the title colour before customizeAppearance(); customizedBarsLookAlike expects
        // white after it.
        QCOMPARE(s.nav->navigationBar()->titleColor(), QColor(114, 113, 113));
    }

    void theBackButtonSendsItsAction()
    {
        Screens s;
        s.nav->pushViewController(s.control, false);
        int backs = 0;
        s.app->initBackButton(s.control, [&] { ++backs; }, {});
        auto *back = qobject_cast<Button *>(s.control->navigationItem()->leftBarButtonItem()->customView());
        QCOMPARE(back->backgroundImage(Button::Normal), Bundle::imageNamed(QStringLiteral("btn_back")));
        // The button takes its size from its image.
        QCOMPARE(back->frame().size(), Bundle::imageNamed(QStringLiteral("btn_back")).size());
        Q_EMIT back->touchUpInside();
        QCOMPARE(backs, 1);
    }

    // The notice is due when it is switched on, a newest version is known and that version differs
    // from PURIFIER_VERSION. Only equality is tested, not order, so "0.9" gives true just as
    // "1.1.0" does.
    void checkAppVersion_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<bool>("expected");
        QTest::newRow("a newer version") << true << "1.1.0" << true;
        QTest::newRow("an older one also differs") << true << "0.9" << true;
        QTest::newRow("the same version") << true << PURIFIER_VERSION << false;
        QTest::newRow("no version known") << true << "" << false;
        QTest::newRow("the notice is hidden") << false << "1.1.0" << false;
    }
    void checkAppVersion()
    {
        QFETCH(bool, show);
        QFETCH(QString, newest);
        QFETCH(bool, expected);
        ShellFixture shell;
        AppDelegate *app = shell.launch();
        app->setIsShowVersion(show);
        app->setAppStoreVersion(newest);
        QCOMPARE(AppTools::checkAppVersion(), expected);
    }

    void phoneHelpers()
    {
        ShellFixture shell;
        QCOMPARE(AppTools::getWifiName(), std::optional<QString>(QStringLiteral("HomeNet")));
        Settings::setOverride(QStringLiteral("screen/model"), QStringLiteral("iPad"));
        QCOMPARE(AppTools::deviceString(), QStringLiteral("iPad"));
        QVERIFY(AppTools::isConnectionAvailable());
        Reachability::setStatusOverride(Reachability::NotReachable);
        // The status is read at the time of the call, so the override shows at once, without a
        // turn of the event loop.
        QVERIFY(!AppTools::isConnectionAvailable());
    }

    // Last: the look stays set for the rest of the run.
    void customizedBarsLookAlike()
    {
        Screens s;
        // Called when the fixture's bar already exists, so the first checks cover restyling a live
        // bar and the later ones a bar made afterwards.
        AppDelegate::customizeAppearance();
        const Image background = Bundle::imageNamed(QStringLiteral("menu_title_nav")).stretchable(1, 0);
        QCOMPARE(s.nav->navigationBar()->backgroundImage(), background);
        QCOMPARE(s.nav->navigationBar()->titleColor(), QColor(Qt::white));
        // A bar made afterwards gets the same look.
        Window other;
        auto *later = new NavigationController(new PlainScreen(QStringLiteral("later")));
        other.setRootViewController(later);
        other.makeKeyAndVisible();
        QTRY_COMPARE(later->navigationBar()->backgroundImage(), background);
        QCOMPARE(later->navigationBar()->titleFont().family(), QStringLiteral("AmericanTypewriter"));
    }
};

// The cases create widgets, so they need the application object that QTEST_MAIN sets up. The moc
// include follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestScreens)
#include "tst_link_screens.moc"
