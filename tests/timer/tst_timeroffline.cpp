/*
 * Delivers one packet to an open timer or filter screen and checks whether the navigation stack
 * drops back to the device list or stays as it was. leave_data builds the same ten packets for
 * both screens; leave opens the screen in a fresh harness, delivers the text, then reads the stack
 * and the toast. The packets differ in family, state code and machine id, so the rows show which
 * of these decides.
 */
#include "timer/TimerHarness.h"

#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "platform/Bundle.h"

#include <QTest>

using namespace TimerPackets;

// The timer and filter screens leave for the device list when their purifier goes offline, starts
// or fails a firmware update; packets for other purifiers leave them where they are.
class TimerOfflineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leave_data();
    void leave();
};

void TimerOfflineTest::leave_data()
{
    QTest::addColumn<bool>("timerScreen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("leaves");
    const QString otherPass = kMachineId.left(12) + u"WXYZ"_qs;
    const QString otherPurifier = u"ZZ12CD34EF56PASS"_qs;
    // Differs from kMachineId at index 11 alone, the last of the twelve characters that identify
    // the purifier. otherPass keeps those twelve and changes only what follows, so its packet
    // still counts.
    const QString oneOff = kMachineId.left(11) + u"X"_qs + kMachineId.mid(12);
    for (const bool timer : {true, false}) {
        const char *name = timer ? "timer" : "filter";
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::newRow(
                qPrintable(u"%1: %2"_qs.arg(QString::fromLatin1(name), QString::fromLatin1(what))));
        };
        row("offline") << timer << statePacket(u"S"_qs, u"000"_qs, kMachineId) << true;
        row("upgrading") << timer << statePacket(u"S"_qs, u"222"_qs, kMachineId) << true;
        row("upgrade failed") << timer << statePacket(u"S"_qs, u"333"_qs, kMachineId) << true;
        row("offline code in the A family") << timer << statePacket(u"A"_qs, u"000"_qs, kMachineId) << true;
        row("offline, another pass") << timer << statePacket(u"S"_qs, u"000"_qs, otherPass) << true;
        row("online") << timer << statePacket(u"S"_qs, u"111"_qs, kMachineId) << false;
        row("upgrade done") << timer << statePacket(u"S"_qs, u"444"_qs, kMachineId) << false;
        row("another purifier offline") << timer << statePacket(u"S"_qs, u"000"_qs, otherPurifier) << false;
        row("12th character differs") << timer << statePacket(u"S"_qs, u"000"_qs, oneOff) << false;
        row("status record") << timer << statusRecord(kMachineId, u"0100"_qs) << false;
    }
}

void TimerOfflineTest::leave()
{
    QFETCH(bool, timerScreen);
    QFETCH(QString, text);
    QFETCH(bool, leaves);
    TimerHarness h;
    // The filter screen gets no id through a setter below, so the app has to know the purifier
    // before the screen is made.
    h.app->setMachineId(kMachineId);
    ViewController *screen = nullptr;
    if (timerScreen) {
        auto *timer = new TimerViewController();
        timer->setMachine(TimerHarness::machine());
        timer->setMachineId(kMachineId);
        screen = timer;
    } else {
        screen = new FilterInfoViewController();
    }
    h.push(screen);
    h.deliver(text);
    // Completes a running transition, so that the checks see the final stack and not one in
    // mid-pop.
    h.nav->finishTransition();
    if (leaves) {
        // Back to the list at the root, whatever stood between, with the reason on what stays.
        QCOMPARE(h.nav->viewControllers(), QList<ViewController *> {h.list.data()});
        QCOMPARE(TimerHarness::toastOver(h.nav->view()), L(u"Current_device_is_disconnected"_qs));
        // toastOver yields an empty string when no toast shows, so an empty translation would let
        // the comparison above pass without a toast.
        QVERIFY(!L(u"Current_device_is_disconnected"_qs).isEmpty());
    } else {
        QCOMPARE(h.nav->topViewController(), screen);
        QCOMPARE(h.nav->viewControllers().size(), 3);
        QCOMPARE(TimerHarness::toastOver(h.nav->view()), QString());
    }
}

QTEST_MAIN(TimerOfflineTest)
#include "tst_timeroffline.moc"
