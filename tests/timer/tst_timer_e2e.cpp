#include "timer/TimerHarness.h"

#include "SimPurifier.h"
#include "SimServer.h"
#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"

#include <QLineEdit>
#include <QSignalSpy>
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
    void filterLivesFollowThePurifier();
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

void TimerEndToEndTest::filterLivesFollowThePurifier()
{
    SimServer sim;
    QVERIFY(sim.start());
    SimPurifier *purifier = sim.addPurifier(kMachineId);
    const QString appId = sim.registerPhone(u"phone-filter"_qs);
    QVERIFY(sim.bindToApp(kMachineId, appId));
    // The relay learns whose link it is from the first heartbeat, 0.5 s after connecting.
    TimeSource::setScale(0.1);
    QSignalSpy linked(&sim, &SimServer::relayLinked);
    TimerHarness h(QSize(640, 1136), sim.relayPort(), appId);
    h.app->connectSocket();
    QTRY_VERIFY(h.app->isConnected());
    QTRY_COMPARE(linked.count(), 1);

    // Opened before any record was read: nothing is known to be spent.
    h.app->setMachineId(kMachineId);
    auto *screen = new FilterInfoViewController();
    h.push(screen);
    QCOMPARE(screen->views(FilterInfoKind::CTO).value->text(), u"100%"_qs);

    // The filter screen asks nothing itself; the purifier's next record redraws all three.
    purifier->status.ctoLife = 0;
    purifier->status.hepaLife = 7;
    purifier->status.preLife = 64;
    QVERIFY(sim.reportStatus(kMachineId));
    QTRY_COMPARE(screen->views(FilterInfoKind::CTO).value->text(), u"0%"_qs);
    QCOMPARE(screen->views(FilterInfoKind::HEPA).value->text(), u"7%"_qs);
    QCOMPARE(screen->views(FilterInfoKind::PRE).value->text(), u"64%"_qs);
    QCOMPARE(screen->views(FilterInfoKind::CTO).picture->image().name(), u"strainer_cto_3"_qs);
    QVERIFY(!screen->views(FilterInfoKind::HEPA).prompt->isHidden());
    QVERIFY(screen->views(FilterInfoKind::PRE).prompt->isHidden());

    // The purifier goes offline: back to the list.
    QVERIFY(sim.setOnline(kMachineId, false));
    QTRY_COMPARE(h.nav->viewControllers().size(), 1);
}

QTEST_MAIN(TimerEndToEndTest)
#include "tst_timer_e2e.moc"
