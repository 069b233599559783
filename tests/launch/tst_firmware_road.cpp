/*
 * Walks the app's screens through a firmware update while the fixture's simulated purifier plays
 * the device's side. A test seeds its purifiers, launches the device list, reaches the prompt and
 * presses labelSure. It then judges the result by the commands f.sent() counts, the app object's
 * state and the picture on the row. The app object carries that state from screen to screen: the
 * opened machine, its version record, the command and the updating flag. Confirming presents a
 * second device list over the first, so the later checks have to look at the presented one.
 */
#include "ListFixture.h"
#include "ScreenProbes.h"

#include "SimPacket.h"
#include "SimPurifier.h"
#include "control/MenuRows.h"
#include "control/MenuViewController.h"
#include "control/NewMainViewController.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/ui/FDAlertView.h"
#include "launch/VersionRemindViewController.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/ProgressHud.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"

#include <QApplication>
#include <QtTest>

using ScreenProbes::press;

namespace {

FDAlertView *shownCard()
{
    return ScreenProbes::shown<FDAlertView>();
}

// Every lookup and count below goes by id, so the two must stay different for a command sent to
// one not to count for the other.
const QString a = QStringLiteral("ZVAA00000001PASA");
const QString b = QStringLiteral("ZVBB00000002PASB");

// Gives null while the list has no row with that id, so callers can poll it during a launch. The
// pointer shares the list's own Machine, and if an id is listed twice the first row wins.
MachinePtr rowMachine(MachineListViewController *list, const QString &id)
{
    for (const MachinePtr &m : *list->machines()) {
        if (m->machineUUID() == id)
            return m;
    }
    return nullptr;
}

// The state picture on the purifier's row.
QString statePicture(MachineListViewController *list, const QString &id)
{
    // The index in machines() is also the table row in section 0, which is how a machine leads to
    // its cell.
    for (int row = 0; row < list->machines()->size(); ++row) {
        if (list->machines()->at(row)->machineUUID() != id)
            continue;
        TableViewCell *cell = list->tableView()->cellForRowAtIndexPath({0, row});
        // A missing cell or an accessory view of another kind gives an empty name, so a polling
        // comparison goes on trying until the picture is there.
        auto *state = cell ? qobject_cast<ImageView *>(cell->accessoryView()) : nullptr;
        return state ? state->image().name() : QString();
    }
    return QString();
}

// The device list on top of everything: the one the prompt presented, if it did.
MachineListViewController *topList(ListFixture &f)
{
    // Follows the presented controllers to the last one and takes the first controller of that
    // navigation stack. With nothing presented this is the launched list itself, which is why
    // callers also compare the result with their own list.
    ViewController *top = f.navigation;
    while (top->presentedViewController())
        top = top->presentedViewController();
    auto *navigation = qobject_cast<NavigationController *>(top);
    return navigation ? qobject_cast<MachineListViewController *>(navigation->viewControllers().first())
                      : nullptr;
}

} // namespace

// A purifier's firmware update from the menu to its end on the device list, against the simulated
// purifier: the prompt's command, the list sending it again, A321 answered with 311, the upgrading
// picture, then online again or the failure picture and its help.
class TestFirmwareRoad : public QObject
{
    Q_OBJECT

    static VersionRemindViewController *pushPrompt(ListFixture &f)
    {
        auto *prompt = qobject_cast<VersionRemindViewController *>(
            Storyboard::instantiateFromAnyBoard(QStringLiteral("VersionRemindViewController")));
        f.navigation->pushViewController(prompt, false);
        // Null after five seconds without appearing, so the caller's QVERIFY ends the test before
        // the prompt is touched.
        return QTest::qWaitFor([prompt] { return prompt->isAppeared(); }, 5000) ? prompt : nullptr;
    }

private Q_SLOTS:
    void command_data()
    {
        QTest::addColumn<QString>("upType"); // "-": no firmware record
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("sent"); // "": nothing
        // Of the types listed only "4" leads to A303; the others, and a missing record, lead to
        // A301. The last row has type "4" too, so with no purifier opened even that type sends
        // nothing.
        QTest::newRow("type 4") << "4" << true << "A303";
        QTest::newRow("type 1") << "1" << true << "A301";
        QTest::newRow("type 2") << "2" << true << "A301";
        QTest::newRow("type 0") << "0" << true << "A301";
        QTest::newRow("no firmware record") << "-" << true << "A301";
        QTest::newRow("no purifier opened") << "4" << false << "";
    }
    // The prompt sends the command once and records it; the list it presents sends it once more.
    void command()
    {
        QFETCH(QString, upType);
        QFETCH(bool, opened);
        QFETCH(QString, sent);
        ListFixture f;
        f.seed({a});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        // A launch against the simulation can take seconds on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(rowMachine(list, a), 20000);
        // The purifier keeps quiet, so nothing but the app's own sends counts.
        f.sim.setRelayWithholdReplies(true);
        if (opened)
            f.app->setMachineApp(rowMachine(list, a));
        if (upType != QLatin1String("-")) {
            auto version = std::make_shared<MachineVersionBean>();
            version->setUpType(upType);
            f.app->setMachineVersion(version);
        }
        VersionRemindViewController *prompt = pushPrompt(f);
        QVERIFY(prompt);
        QCOMPARE(prompt->title(), QStringLiteral("固件程序升级"));
        // Has to come before the press. If the fixture runs 60 seconds in three, as road()
        // reckons, a 1.5 s toast would be gone in about 75 ms and polling could miss it.
        TimeSource::setScale(1.0); // the toast stays its 1.5 s
        press(prompt->labelSure());
        if (sent.isEmpty()) {
            QTRY_COMPARE(
                f.app->HUD() ? f.app->HUD()->labelText() : QString(), QStringLiteral("请退出程序再试一次"));
            // That nothing happens can't be polled for, so the event loop runs a little longer to
            // let a late send or a presented list show itself.
            QTest::qWait(200);
            QVERIFY(!f.app->isUpMachineVersion());
            QCOMPARE(f.app->versionCmd(), QString());
            QVERIFY(!prompt->presentedViewController());
            QCOMPARE(f.sent(QStringLiteral("A301"), a) + f.sent(QStringLiteral("A303"), a), 0);
            return;
        }
        // Checked without polling: the flag and the prompt's id must be set by the time press()
        // returns.
        QVERIFY(f.app->isUpMachineVersion());
        QCOMPARE(prompt->uuId(), std::optional<QString>(a));
        QTRY_VERIFY(topList(f) && topList(f) != list && topList(f)->isAppeared());
        QTRY_COMPARE(f.sent(sent, a), 2);
        QCOMPARE(f.app->versionCmd(), QString());
        // The polling above stops at the first moment the count is 2, so a third send would only
        // show after this wait.
        QTest::qWait(200);
        QCOMPARE(f.sent(sent, a), 2);
    }

    // The prompt tells only its own purifier to go ahead, and nothing before "确认升级".
    void promptAnswersOnlyItsPurifier()
    {
        ListFixture f;
        f.seed({a, b});
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_VERIFY(rowMachine(list, a) && rowMachine(list, b));
        f.sim.setRelayWithholdReplies(true);
        f.app->setMachineApp(rowMachine(list, a));
        // The flag is on before the prompt is confirmed, so the first ask() shows that the flag
        // alone doesn't make the prompt answer.
        f.app->setIsUpMachineVersion(true);
        VersionRemindViewController *prompt = pushPrompt(f);
        QVERIFY(prompt);
        // Hands the prompt a 321 packet from the given purifier by calling onResult directly. The
        // simulation's own replies are withheld, so these are the only ones the prompt is asked to
        // judge.
        const auto ask = [&](const QString &id) {
            prompt->onResult(VALUE_MSG_RECEIVER,
                {{QStringLiteral("data"),
                    SimPacket::purifierAnswer(QStringLiteral("321"), id, f.app->appId())}});
        };
        ask(a); // before confirming
        press(prompt->labelSure());
        QTRY_VERIFY(topList(f) && topList(f)->isAppeared());
        ask(b);
        QTest::qWait(200);
        // One sum covers both refusals: purifier a asking too early and purifier b asking after
        // the confirmation.
        QCOMPARE(f.sent(QStringLiteral("A311"), a) + f.sent(QStringLiteral("A311"), b), 0);
        ask(a);
        QTRY_COMPARE(f.sent(QStringLiteral("A311"), a), 1);
        QCOMPARE(f.sent(QStringLiteral("A311"), b), 0);
    }

    void road_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("the update succeeds") << false;
        QTest::newRow("the update fails") << true;
    }
    void road()
    {
        QFETCH(bool, fails);
        ListFixture f;
        f.seed({a, b});
        // The version offered here comes back twice below, in the card's message and, after a
        // successful update, as the purifier's icVer.
        f.sim.offerFirmware(a, QStringLiteral("1.1.0"));
        f.sim.setUpdateFails(a, fails);
        f.sim.purifier(a)->updateSeconds = 60; // three seconds at the fixture's pace: time to see it upgrading
        MachineListViewController *list = f.launch();
        QVERIFY(list);
        QTRY_COMPARE(f.stateOf(a), QStringLiteral("111"));

        // Open the purifier; its control screen learns of the newer firmware.
        list->jumpMainViewController(rowMachine(list, a));
        QTRY_COMPARE(f.navigation->viewControllers().size(), 2);
        auto *control = qobject_cast<NewMainViewController *>(f.navigation->topViewController());
        QVERIFY(control);
        // Type "1" is one of those answered with A301, the command counted further down.
        QTRY_VERIFY(f.app->machineVersion() && f.app->machineVersion()->upType() == QLatin1String("1"));
        control->menuClick();
        QTRY_COMPARE(f.navigation->viewControllers().size(), 3);
        auto *menu = qobject_cast<MenuViewController *>(f.navigation->topViewController());
        QVERIFY(menu);
        QTRY_VERIFY(menu->isAppeared());
        Button *firmwareRow = nullptr;
        for (const MenuViewController::RowView &row : menu->rows()) {
            if (row.row == MenuRows::Row::MachineVersion) {
                firmwareRow = row.button;
                QVERIFY(row.badge);
            }
        }
        QVERIFY(firmwareRow);
        press(firmwareRow);
        QTRY_VERIFY(shownCard());
        QVERIFY(shownCard()->message().contains(QStringLiteral("固件程序最新版本:1.1.0.1.0.0")));
        press(shownCard()->buttonArray().at(1));
        // The stack holds three controllers with the menu on top and three again with the prompt
        // there, so the cast of the top controller is what tells them apart.
        QTRY_COMPARE(f.navigation->viewControllers().size(), 3);
        auto *prompt = qobject_cast<VersionRemindViewController *>(f.navigation->topViewController());
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->isAppeared());

        press(prompt->labelSure());
        QTRY_VERIFY(topList(f) && topList(f) != list);
        MachineListViewController *next = topList(f);
        QTRY_VERIFY(next->isAppeared());
        QTRY_VERIFY(f.sent(QStringLiteral("A301"), a) >= 2);
        // The purifier may answer both A301 with an A321, and each is answered.
        QTRY_VERIFY(f.sent(QStringLiteral("A311"), a) >= 1);
        QTRY_COMPARE(statePicture(next, a), QStringLiteral("update_ing"));
        QCOMPARE(f.app->isUpMachineVersion(), true);

        if (!fails) {
            // The update alone takes about three seconds, so this waits longer than QTRY_COMPARE's
            // usual five.
            QTRY_COMPARE_WITH_TIMEOUT(statePicture(next, a), QStringLiteral("device_list_online_icon"), 15000);
            QCOMPARE(rowMachine(next, a)->machineState(), std::optional<QString>(QStringLiteral("111")));
            QVERIFY(!f.app->isUpMachineVersion());
            QCOMPARE(f.sim.purifier(a)->icVer, QStringLiteral("1.1.0"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(statePicture(next, a), QStringLiteral("update_failure"), 15000);
        // The row is worked out from the machine's place in the presented list, so the test
        // doesn't depend on the order of the two purifiers.
        TableViewCell *cell = next->tableView()->cellForRowAtIndexPath(
            {0, int(next->machines()->indexOf(rowMachine(next, a)))});
        // Tapping the failed row brings up the help. Its button and its view must both be there,
        // and both must be null again once the button is pressed.
        press(cell);
        QTRY_VERIFY(next->failureCanle());
        QVERIFY(next->upFailView());
        press(next->failureCanle());
        QTRY_VERIFY(!next->failureCanle());
        QTRY_VERIFY(!next->upFailView());
    }
};

// QTEST_MAIN makes a QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFirmwareRoad)
#include "tst_firmware_road.moc"
