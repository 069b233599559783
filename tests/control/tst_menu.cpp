/*
 * Launches the app through ListFixture, puts a menu screen on the navigation stack and checks what
 * it shows and what pressing its buttons does to the stack, the local store and the cloud. Most
 * cases begin with openMenu(), which hands back the fixture and the menu together; a null menu
 * means that the launch or the appearance timed out, so the callers verify it before going on.
 * Slots ending in _data feed rows to the slot of the same name. Version texts and row order are
 * also checked as plain function results, apart from any screen.
 */
#include "ListFixture.h"
#include "ScreenProbes.h"

#include "SimCloud.h"
#include "control/MenuRows.h"
#include "control/MenuViewController.h"
#include "control/VersionAlertText.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/ui/FDAlertView.h"
#include "platform/AlertView.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/Storyboard.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <QApplication>
#include <QtTest>

using ScreenProbes::press;
using ScreenProbes::storedName;

namespace {

// Looks the card up afresh on each call and gives null while there is none, so the tests can poll
// it both for a card to come and for it to go.
FDAlertView *shownCard()
{
    return ScreenProbes::shown<FDAlertView>();
}

// The two purifiers that openMenu() seeds. The same ids are compared with machineUUID() and used
// to look names up through storedName().
const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");

// The screen the menu is opened from.
class OpenerScreen : public ViewController
{
    Q_OBJECT
};

// Makes a firmware record in which only the update type and the current chip version vary, the two
// values that decide between an offer and a notice. The other versions are fixed because the
// expected messages spell them out.
MachineVersionBeanPtr firmware(const QString &upType, const QString &icVer = QStringLiteral("1.0.0"))
{
    auto version = std::make_shared<MachineVersionBean>();
    version->setUpType(upType);
    version->setIcVer(icVer);
    version->setWifiVer(QStringLiteral("2.0"));
    version->setLastIcVer(QStringLiteral("1.1.0"));
    version->setLastWifiVer(QStringLiteral("2.1"));
    return version;
}

// Lists the stack from the root to the top by meta-object class name. Qt gives the nearest class
// that has Q_OBJECT, so OpenerScreen needs the macro although it adds nothing: without it the
// entry would carry its base's name.
QStringList classesOf(NavigationController *navigation)
{
    QStringList out;
    for (ViewController *screen : navigation->viewControllers())
        out.append(QString::fromLatin1(screen->metaObject()->className()));
    return out;
}

} // namespace

// The per-device menu against the simulated cloud: its rows by opener, badges, alerts, rename,
// delete and the jumps with the stack each leaves behind.
class TestMenu : public QObject
{
    Q_OBJECT

    // The app launched with two purifiers, `opened` (a or b, or none) as the purifier opened last,
    // and a menu of that status pushed over the screens named (the list is always at the root).
    struct Opened
    {
        // Held by pointer so that the struct can be returned by value while the fixture itself
        // stays at one address.
        std::unique_ptr<ListFixture> f;
        // Not owned here. Null tells the caller that the set-up did not get as far as a menu on
        // screen.
        MenuViewController *menu = nullptr;
    };
    // Pushes in the order list, `between`, menu, so the last name in `between` lies directly
    // beneath the menu. Either wait running out gives a result with a null menu but a live
    // fixture.
    Opened openMenu(int status, const QString &opened, const QStringList &between = {})
    {
        Opened o {std::make_unique<ListFixture>()};
        o.f->seed({a, b});
        MachineListViewController *list = o.f->launch();
        // A launch against the simulation can take seconds on a loaded machine.
        if (!list || !QTest::qWaitFor([list] { return list->machines()->size() == 2; }, 20000))
            return o;
        // An empty `opened` matches no seeded id, so the app's current purifier stays as the
        // launch left it. The rows for "no purifier opened" rely on that.
        for (const MachinePtr &m : *list->machines()) {
            if (m->machineUUID() == opened)
                o.f->app->setMachineApp(m);
        }
        for (const QString &name : between) {
            // "opener" stands for the plain screen declared above; any other name is taken as a
            // storyboard identifier.
            ViewController *screen = name == QLatin1String("opener")
                ? new OpenerScreen()
                : Storyboard::instantiateFromAnyBoard(name);
            o.f->navigation->pushViewController(screen, false);
        }
        o.menu = qobject_cast<MenuViewController *>(
            Storyboard::instantiateFromAnyBoard(QStringLiteral("MenuViewController")));
        // Given before the push, because the rows on screen depend on the status.
        o.menu->setStatus(status);
        o.f->navigation->pushViewController(o.menu, false);
        // The callers read rows() and press buttons straight away, so the menu is handed out only
        // once it has appeared.
        if (!QTest::qWaitFor([&o] { return o.menu->isAppeared(); }, 20000))
            o.menu = nullptr;
        return o;
    }

    // Finds a button by its row and not by its position, since positions shift with the status.
    // Null means that this menu has no such row.
    static Button *rowButton(MenuViewController *menu, MenuRows::Row row)
    {
        for (const MenuViewController::RowView &view : menu->rows()) {
            if (view.row == row)
                return view.button;
        }
        return nullptr;
    }

private Q_SLOTS:
    // The expected titles in order for each status. Status 1 has none of the rows that act on one
    // purifier, 2 lacks the timer row and 3 lacks the filter row, so neither screen offers itself.
    // Statuses 0 and 9 show that other values get the same full list as 4.
    void rows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("showVersion");
        QTest::addColumn<QStringList>("titles");
        const QStringList full {"重命名", "删除净化器", "滤网信息", "定时关机", "我的净化器", "添加净化器",
            "软件版本", "固件版本", "返回"};
        // Turning showVersion off removes the app's own version row only; the firmware row stays.
        QStringList fullNoVersion = full;
        fullNoVersion.removeAll(QStringLiteral("软件版本"));
        QTest::newRow("device list") << 1 << true << QStringList {"添加净化器", "软件版本", "返回"};
        QTest::newRow("device list, no version row") << 1 << false << QStringList {"添加净化器", "返回"};
        QTest::newRow("timer screen") << 2 << true
                                      << QStringList {"重命名", "删除净化器", "滤网信息", "我的净化器",
                                             "添加净化器", "软件版本", "固件版本", "返回"};
        QTest::newRow("filter screen") << 3 << false
                                       << QStringList {"重命名", "删除净化器", "定时关机", "我的净化器",
                                              "添加净化器", "固件版本", "返回"};
        QTest::newRow("control screen") << 4 << true << full;
        QTest::newRow("control screen, no version row") << 4 << false << fullNoVersion;
        QTest::newRow("status not set") << 0 << true << full;
        QTest::newRow("any other status") << 9 << true << full;
    }
    // Checks the order twice, first from MenuRows alone and then from the buttons of a menu on
    // screen, so a failure tells whether the table or the layout is wrong.
    void rows()
    {
        QFETCH(int, status);
        QFETCH(bool, showVersion);
        QFETCH(QStringList, titles);
        QStringList shown;
        for (const MenuRows::Row row : MenuRows::rowsFor(status, showVersion))
            shown.append(L(MenuRows::titleKey(row)));
        QCOMPARE(shown, titles);

        // On screen: consecutive 36-point slots from y 64, the badges on the two version rows only.
        Opened o = openMenu(status, a);
        QVERIFY(o.menu);
        o.f->app->setIsShowVersion(showVersion);
        // Both version rows get a reason for a badge: a store version that differs from the local
        // one, and a firmware record of update type "1".
        o.f->app->setAppStoreVersion(QStringLiteral("9.9.9"));
        o.f->app->setMachineVersion(firmware(QStringLiteral("1")));
        // The menu from openMenu() appeared before these values were set, so a second one is
        // pushed to be built with them.
        auto *menu = qobject_cast<MenuViewController *>(
            Storyboard::instantiateFromAnyBoard(QStringLiteral("MenuViewController")));
        menu->setStatus(status);
        o.f->navigation->pushViewController(menu, false);
        QTRY_VERIFY(menu->isAppeared());
        QCOMPARE(menu->title(), QStringLiteral("菜单"));
        QCOMPARE(menu->rows().size(), titles.size());
        for (int i = 0; i < menu->rows().size(); ++i) {
            const MenuViewController::RowView &row = menu->rows().at(i);
            QCOMPARE(row.button->title(), titles.at(i));
            // Slots count the rows shown, so a row left out leaves no gap. The third row, i = 2,
            // starts at 64 + 72 = 136.
            QCOMPARE(row.button->frame(), QRectF(0, 64 + 36 * i, 320, 36));
            const bool versionRow = row.row == MenuRows::Row::Version;
            const bool firmwareRow = row.row == MenuRows::Row::MachineVersion;
            QCOMPARE(row.badge != nullptr, versionRow || firmwareRow);
            // The badge sits 8 points down its slot, and its x depends on which version row it
            // marks. On the device list the app version row is second, i = 1, so its badge is at x
            // 188, y 64 + 36 + 8 = 108.
            if (row.badge)
                QCOMPARE(row.badge->frame(), QRectF(versionRow ? 188 : 205, 64 + 36 * i + 8, 10, 10));
        }
    }

    // The counterpart of rows(): with equal app versions and update type "0", not one row may
    // carry a badge.
    void noBadgesWithoutUpdates()
    {
        Opened o = openMenu(4, a);
        QVERIFY(o.menu);
        o.f->app->setIsShowVersion(true);
        // Read from the app and not written out, so the two versions stay equal whatever the local
        // one is.
        o.f->app->setAppStoreVersion(o.f->app->appLocalVersion());
        o.f->app->setMachineVersion(firmware(QStringLiteral("0")));
        auto *menu = qobject_cast<MenuViewController *>(
            Storyboard::instantiateFromAnyBoard(QStringLiteral("MenuViewController")));
        o.f->navigation->pushViewController(menu, false);
        QTRY_VERIFY(menu->isAppeared());
        for (const MenuViewController::RowView &row : menu->rows())
            QVERIFY(!row.badge);
    }

    // A newest version that could not be had and an empty one are different cases. The first gives
    // the failure text and leaves isUpdata unset; the second is compared like any other text,
    // differs from 1.0.0 and so counts as an update. Only equal versions give "upTitle".
    void appVersionText_data()
    {
        QTest::addColumn<QString>("newest"); // "-": could not be had
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("isUpdata"); // -1: left as it was
        QTest::newRow("no newest") << "-"
                                   << ""
                                   << "最新版本获取失败\n\n\n软件当前版本:1.0.0\n"
                                   << -1;
        QTest::newRow("up to date") << "1.0.0"
                                    << "upTitle"
                                    << "发现最新版本:1.0.0\n\n\n软件当前版本:1.0.0\n"
                                    << 0;
        QTest::newRow("newer") << "1.2.0"
                               << ""
                               << "发现最新版本:1.2.0\n\n\n软件当前版本:1.0.0\n"
                               << 1;
        QTest::newRow("empty newest counts as different") << ""
                                                          << ""
                                                          << "发现最新版本:\n\n\n软件当前版本:1.0.0\n"
                                                          << 1;
    }
    void appVersionText()
    {
        QFETCH(QString, newest);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, isUpdata);
        // "-" becomes std::nullopt here, while an empty text is passed on as a value that is
        // present.
        const VersionAlertText::Alert alert = VersionAlertText::appVersion(QStringLiteral("1.0.0"),
            newest == QLatin1String("-") ? std::nullopt : std::optional<QString>(newest));
        QCOMPARE(alert.title, title);
        QCOMPARE(alert.message, message);
        // Folds the optional into one number that a data column can hold: -1 when unset, otherwise
        // 0 or 1.
        QCOMPARE(alert.isUpdata ? int(*alert.isUpdata) : -1, isUpdata);
    }

    // The title is blank, which marks an offer, only for type "1" with a usual chip version. The
    // "0000" row keeps type "1" to show that this chip version alone turns the offer into a
    // notice. Chip and wifi versions are joined by a dot, so 1.1.0 and 2.1 read 1.1.0.2.1.
    void machineVersionText_data()
    {
        QTest::addColumn<QString>("upType"); // "-": no firmware record
        QTest::addColumn<QString>("icVer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("update offered") << "1"
                                        << "1.0.0"
                                        << ""
                                        << "\n固件程序最新版本:1.1.0.2.1\n\n\n固件程序当前版本:1.0.0.2.0\n";
        QTest::newRow("nothing newer") << "0"
                                       << "1.0.0"
                                       << "upTitle"
                                       << "\n固件程序最新版本:1.1.0.2.1\n\n\n固件程序当前版本:1.0.0.2.0\n";
        QTest::newRow("chip reports 0000") << "1"
                                           << "0000"
                                           << "upTitle"
                                           << "\n固件程序最新版本:1.1.0.2.1\n\n\n固件程序当前版本:0000.2.0\n";
        QTest::newRow("no record") << "-"
                                   << ""
                                   << "upTitle"
                                   << "\n固件程序最新版本:.\n\n\n固件程序当前版本:.\n";
    }
    void machineVersionText()
    {
        QFETCH(QString, upType);
        QFETCH(QString, icVer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // "-" is passed on as a null record. The function must accept it and still give the notice
        // title, with a bare dot where each version would be.
        const VersionAlertText::Alert alert = VersionAlertText::machineVersion(
            upType == QLatin1String("-") ? nullptr : firmware(upType, icVer));
        QCOMPARE(alert.title, title);
        QCOMPARE(alert.message, message);
    }

    // The cards as the menu shows them: "更新" of a notice cannot be pressed; of an offer it opens the
    // store page, or the firmware update prompt in the menu's place.
    void versionCards()
    {
        Opened o = openMenu(4, a, {"opener"});
        QVERIFY(o.menu);
        Settings::setOverride(QStringLiteral("store/url"), QStringLiteral("itms-apps://store.example/app"));
        QStringList opened;
        // The opened page is observed through the log. The sink holds a reference to the local
        // list, and it is taken off again once the store line has arrived.
        Log::setSink([&opened](const QString &line) {
            if (line.startsWith(QStringLiteral("open url")))
                opened.append(line);
        });
        // Equal versions make the first card a notice; the 9.9.9 set further down makes the second
        // one an offer.
        o.f->app->setAppStoreVersion(o.f->app->appLocalVersion());
        o.menu->checkVersion();
        QTRY_VERIFY(shownCard());
        QCOMPARE(shownCard()->tag(), MenuViewController::kAppVersionTag);
        // The notice's "更新" takes no touches.
        QVERIFY(!shownCard()->buttonArray().at(1)->isUserInteractionEnabled());
        QVERIFY(shownCard()->buttonArray().at(0)->isUserInteractionEnabled());
        press(shownCard()->buttonArray().at(0));
        // The notice has to be gone before the next check, or the wait for the second card would
        // be met by this one.
        QTRY_VERIFY(!shownCard());

        o.f->app->setAppStoreVersion(QStringLiteral("9.9.9"));
        o.menu->checkVersion();
        QTRY_VERIFY(shownCard());
        QVERIFY(o.menu->isUpdata());
        // Button 1 is "更新" and button 0 only closes the card, which is why the notice above was
        // closed with 0.
        press(shownCard()->buttonArray().at(1));
        QTRY_COMPARE(opened.size(), 1);
        Log::setSink({});
        QVERIFY(opened.first().contains(QStringLiteral("itms-apps://store.example/app")));

        // Type "1" with chip version 1.0.0 makes an offer, so button 1 takes the press here.
        o.f->app->setMachineVersion(firmware(QStringLiteral("1")));
        o.menu->checkMachineVersion();
        QTRY_VERIFY(shownCard());
        QCOMPARE(shownCard()->tag(), MenuViewController::kMachineVersionTag);
        press(shownCard()->buttonArray().at(1));
        QTRY_COMPARE(classesOf(o.f->navigation),
            (QStringList {"MachineListViewController", "OpenerScreen", "VersionRemindViewController"}));
    }

    // Each row gives the screens under the menu before the press and the whole stack after it. A
    // jump to another screen takes the menu off the stack, and a target class that was already
    // there ends up on it once, at the top. `newList` says whether a screen is presented over the
    // navigation, which the stack cannot show.
    void jumps_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("between");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<bool>("newList");
        QTest::addColumn<QString>("toast");
        // Rows are carried as int to fit the column's type; jumps() casts them back to
        // MenuRows::Row.
        const int filter = int(MenuRows::Row::StranierInfo);
        const int timer = int(MenuRows::Row::Timer);
        QTest::newRow("filter life") << 4 << a << QStringList {"opener"} << filter
                                     << QStringList {"MachineListViewController", "OpenerScreen",
                                            "FilterInfoViewController"}
                                     << false << "";
        // Before the press the stack is list, opener, filter, timer, menu. The menu goes and the
        // filter entry no longer lies under the timer, which leaves list, opener, timer, filter.
        QTest::newRow("filter life with one on the stack")
            << 2 << a << QStringList {"opener", "FilterInfoViewController", "TimerViewController"} << filter
            << QStringList {"MachineListViewController", "OpenerScreen", "TimerViewController",
                   "FilterInfoViewController"}
            << false << "";
        QTest::newRow("timer") << 4 << a << QStringList {"opener"} << timer
                               << QStringList {"MachineListViewController", "OpenerScreen",
                                      "TimerViewController"}
                               << false << "";
        QTest::newRow("timer with one on the stack")
            << 3 << a << QStringList {"opener", "TimerViewController", "FilterInfoViewController"} << timer
            << QStringList {"MachineListViewController", "OpenerScreen", "FilterInfoViewController",
                   "TimerViewController"}
            << false << "";
        // With no purifier opened the jump is refused: the menu stays on top and a toast gives the
        // reason.
        QTest::newRow("timer without a purifier")
            << 0 << QString() << QStringList {"opener"} << timer
            << QStringList {"MachineListViewController", "OpenerScreen", "MenuViewController"} << false
            << "未选择净化器，无法设置定时";
        QTest::newRow("add purifier from the list")
            << 1 << QString() << QStringList {} << int(MenuRows::Row::AddPurifier)
            << QStringList {"MachineListViewController", "SRadarViewController"} << false << "";
        // The new list is presented and not pushed, so the stack still ends with the menu and only
        // `newList` tells that something happened.
        QTest::newRow("my purifiers")
            << 4 << a << QStringList {"opener"} << int(MenuRows::Row::ControlPurifier)
            << QStringList {"MachineListViewController", "OpenerScreen", "MenuViewController"} << true << "";
        // Same press with no purifier opened: neither the stack nor the presentation changes.
        QTest::newRow("my purifiers, none opened")
            << 0 << QString() << QStringList {"opener"} << int(MenuRows::Row::ControlPurifier)
            << QStringList {"MachineListViewController", "OpenerScreen", "MenuViewController"} << false << "";
        QTest::newRow("back") << 1 << QString() << QStringList {} << int(MenuRows::Row::Back)
                              << QStringList {"MachineListViewController"} << false << "";
    }
    // Presses the real row button, so the wiring from button to jump is covered along with the
    // jump itself.
    void jumps()
    {
        QFETCH(int, status);
        QFETCH(QString, opened);
        QFETCH(QStringList, between);
        QFETCH(int, row);
        QFETCH(QStringList, stack);
        QFETCH(bool, newList);
        QFETCH(QString, toast);
        Opened o = openMenu(status, opened, between);
        QVERIFY(o.menu);
        Button *button = rowButton(o.menu, MenuRows::Row(row));
        QVERIFY(button);
        if (!toast.isEmpty())
            TimeSource::setScale(1.0); // the toast stays its 1.5 s
        press(button);
        QTRY_COMPARE(classesOf(o.f->navigation), stack);
        // Where no change is expected, the comparison above passes at once, before a wrong jump
        // had time to show. Waiting and comparing again catches that, and also a late second push
        // or pop.
        QTest::qWait(100);
        QCOMPARE(classesOf(o.f->navigation), stack);
        QCOMPARE(o.f->navigation->presentedViewController() != nullptr, newList);
        // HUD() can be null until the toast comes; the empty text then keeps the poll going
        // instead of dereferencing null.
        if (!toast.isEmpty())
            QTRY_COMPARE(o.f->app->HUD() ? o.f->app->HUD()->labelText() : QString(), toast);
        // Back on the new screen returns to the menu's opener.
        if (!newList && stack.size() >= 2 && stack.last() != QLatin1String("MenuViewController")) {
            // One pop must remove just the new screen. After the "timer" row it leaves list and
            // opener, with no menu in between.
            o.f->navigation->popViewController(false);
            QTRY_COMPARE(classesOf(o.f->navigation), stack.mid(0, stack.size() - 1));
        }
    }

    // The filter screen takes its purifier and lives from the app delegate: the menu hands it the
    // purifier opened last and drops lives read for another one.
    void filterLivesFollowThePurifier_data()
    {
        QTest::addColumn<QString>("livesFor");
        QTest::addColumn<QString>("shownCto");
        // The stored CTO life is 37 in both rows. It is shown only if the lives were read for the
        // purifier opened, which is a; lives read for b give way to 100%.
        QTest::newRow("lives of this purifier") << a << "37%";
        QTest::newRow("lives of another purifier") << b << "100%";
    }
    void filterLivesFollowThePurifier()
    {
        QFETCH(QString, livesFor);
        QFETCH(QString, shownCto);
        Opened o = openMenu(4, a, {"opener"});
        QVERIFY(o.menu);
        // This id says whose lives the three values below are. The purifier opened last remains a
        // in both rows.
        o.f->app->setMachineId(livesFor);
        o.f->app->setCurCTO(QStringLiteral("37"));
        o.f->app->setCurHEPA(QStringLiteral("38"));
        o.f->app->setCurPRE(QStringLiteral("39"));
        o.menu->jumpStranierInfo();
        QTRY_VERIFY(o.f->navigation->topViewController()->isAppeared());
        // Whichever id was set above, the jump must leave the opened purifier's id in the app
        // delegate.
        QCOMPARE(o.f->app->machineId(), a);
        Label *cto = o.f->navigation->topViewController()->view()->findChild<Label *>(
            QStringLiteral("ctoValueLabel"));
        QVERIFY(cto);
        QCOMPARE(cto->text(), shownCto);
    }

    // An empty name is a valid entry: it is stored as it is, neither refused nor replaced by the
    // old name.
    void renameFromTheMenu_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a name") << "阳台";
        QTest::newRow("empty stays empty") << "";
    }
    // Follows a rename from the row through the alert to the new list, then checks the local
    // store, the cloud binding and the window that the toast is on.
    void renameFromTheMenu()
    {
        QFETCH(QString, text);
        Opened o = openMenu(4, a, {"opener"});
        QVERIFY(o.menu);
        press(rowButton(o.menu, MenuRows::Row::Rename));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView *alert = AlertView::visibleAlerts().first();
        QCOMPARE(alert->textFieldAtIndex(0)->text(), *o.f->app->machineApp()->name());
        alert->textFieldAtIndex(0)->setText(text);
        // A QPointer, because the wait further down needs to see the window destroyed. The alert
        // must be in a window of its own for that check to mean anything.
        QPointer<Window> alertWindow = Window::windowOf(alert);
        QVERIFY(alertWindow && alertWindow != o.f->window.get());
        TimeSource::setScale(1.0); // the new list's toast stays its 1.5 s
        press(alert->buttons().at(1));
        // The presented list marks the end of the rename, so the stored names are read only after
        // it. The other purifier's name must not have changed.
        QTRY_VERIFY(o.f->navigation->presentedViewController());
        QCOMPARE(storedName(a), text);
        QVERIFY(storedName(b) != text);
        QVERIFY(o.f->sim.cloud()->isBound(a, o.f->app->appId()));
        // The new list's toast is on the list's window, which stays, not on the alert's, which goes.
        QTRY_VERIFY(!alertWindow);
        // Fetched after the alert's window has gone, so a toast that was placed on that window
        // cannot pass. The QPointer reads null if the toast is destroyed in the meantime.
        QPointer<ProgressHud> toast = o.f->app->HUD();
        QVERIFY(toast);
        QCOMPARE(toast->labelText(), QStringLiteral("长按可改名、换图标或删除"));
        QCOMPARE(Window::windowOf(toast), o.f->window.get());
        QVERIFY(toast->isShowing());
        QVERIFY(toast->isVisible());
    }

    void deleteFromTheMenu_data()
    {
        QTest::addColumn<bool>("cloudAnswers");
        QTest::newRow("unbound") << true;
        QTest::newRow("the cloud never answers") << false;
    }
    // The local record goes only together with the cloud binding. Without an answer the purifier
    // keeps its stored name, the menu stays on top and no new list is presented.
    void deleteFromTheMenu()
    {
        QFETCH(bool, cloudAnswers);
        Opened o = openMenu(4, a, {"opener"});
        QVERIFY(o.menu);
        // Set after openMenu(), so that the launch still gets its replies and only the deletion
        // goes unanswered.
        o.f->sim.setHttpWithholdReplies(!cloudAnswers);
        press(rowButton(o.menu, MenuRows::Row::DeleteMachine));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView *alert = AlertView::visibleAlerts().first();
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("删除"));
        press(alert->buttons().at(1));
        // Waits for the progress view to come before waiting for it to go; the second wait alone
        // would pass before the request had started. In the unanswered case its going means that
        // the app has stopped waiting.
        QTRY_VERIFY(ProgressHud::hudForView(o.f->window.get()));
        QTRY_VERIFY(!ProgressHud::hudForView(o.f->window.get()));
        if (cloudAnswers) {
            QTRY_VERIFY(o.f->navigation->presentedViewController());
            QVERIFY(!o.f->sim.cloud()->isBound(a, o.f->app->appId()));
            QCOMPARE(storedName(a), QStringLiteral("(none)"));
        } else {
            QTRY_COMPARE(
                o.f->app->HUD() ? o.f->app->HUD()->labelText() : QString(), QStringLiteral("删除失败"));
            QVERIFY(!o.f->navigation->presentedViewController());
            QVERIFY(storedName(a) != QStringLiteral("(none)"));
            QCOMPARE(o.f->navigation->topViewController(), o.menu);
        }
        // Holds for both outcomes: deleting one purifier must not touch the other's record.
        QVERIFY(storedName(b) != QStringLiteral("(none)"));
    }

    // The list's and the control screen's menu keys open it with their status.
    void menuKeys()
    {
        // Does without openMenu(), which sets the status itself. Here the menu has to come from
        // the list's own key handler, so that the status it passes can be checked.
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        list->menuClick();
        QTRY_COMPARE(
            classesOf(f.navigation), (QStringList {"MachineListViewController", "MenuViewController"}));
        // Status 1 is the one that rows_data() lists as the device list, with no rows for a single
        // purifier.
        QCOMPARE(qobject_cast<MenuViewController *>(f.navigation->topViewController())->status(), 1);
    }
};

// The Q_OBJECT classes are defined in this source file, so its moc output is included below;
// without it their meta-objects would not link.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
