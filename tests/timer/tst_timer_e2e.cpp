#include "timer/TimerHarness.h"

#include "SimPurifier.h"
#include "SimServer.h"
#include "control/TimerViewController.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"

#include <QLineEdit>
#include <QTest>

using namespace TimerPackets;

// The timer screen against the simulated cloud relay and purifier: a timer set on the screen runs on
// the purifier, whose records count it down on the screen until the purifier switches itself off.
class TimerEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { TimeSource::setScale(1.0); }
    void countsDown();
};

void TimerEndToEndTest::countsDown()
{
    // A minute of the purifier's timer passes in 0.6 s.
    TimeSource::setScale(0.01);
    SimServer sim;
    QVERIFY(sim.start());
    sim.addPurifier(kMachineId);
    const QString appId = sim.registerPhone(u"phone-timer"_qs);
    QVERIFY(sim.bindToApp(kMachineId, appId));

    TimerHarness h(QSize(640, 1136), sim.relayPort(), appId);
    h.app->connectSocket();
    QTRY_VERIFY(h.app->isConnected());

    auto *screen = new TimerViewController();
    screen->setMachine(TimerHarness::machine());
    screen->setMachineId(kMachineId);
    h.push(screen);
    // The "001" of the appearance brings the purifier's record: no timer runs.
    QTRY_COMPARE(h.app->hour(), u"00"_qs);
    QVERIFY(!screen->setHourTextField()->isHidden());

    QTest::keyClick(screen->setHourTextField()->lineEdit(), '2');
    Q_EMIT screen->startBtn()->touchUpInside();
    QVERIFY(screen->setHourTextField()->isHidden());
    QCOMPARE(screen->hourTextField()->text(), u"2"_qs);
    SimPurifier *purifier = sim.purifier(kMachineId);
    QTRY_COMPARE(purifier->status.timerMinutes, 120);

    // The purifier counts down and says so in its records.
    QTRY_COMPARE_WITH_TIMEOUT(h.app->min(), u"59"_qs, 10000);
    QCOMPARE(h.app->hour(), u"01"_qs);
    QCOMPARE(screen->hourTextField()->text(), u"1"_qs);
    QCOMPARE(screen->minTextField()->text(), u"59"_qs);
    QVERIFY(!screen->closeBtn()->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(h.app->min(), u"58"_qs, 10000);

    // Near the end: the last minute runs out, the purifier switches off and the screen offers a new timer.
    purifier->status.timerMinutes = 1;
    QVERIFY(sim.reportStatus(kMachineId));
    QTRY_COMPARE_WITH_TIMEOUT(h.app->min(), u"00"_qs, 10000);
    QCOMPARE(h.app->hour(), u"00"_qs);
    QTRY_VERIFY(!screen->setHourTextField()->isHidden());
    QVERIFY(screen->closeBtn()->isHidden());
    QVERIFY(!purifier->status.power);
}

QTEST_MAIN(TimerEndToEndTest)
#include "tst_timer_e2e.moc"
