#include "timer/TimerHarness.h"

#include "SimPurifier.h"
#include "SimServer.h"
#include "control/FilterInfoViewController.h"
#include "control/NewMainViewController.h"
#include "control/TimerViewController.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Settings.h"
#include "platform/TextField.h"
#include "platform/TimeSource.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace TimerPackets;

namespace {
bool timerKeyOn(NewMainViewController *control)
{
    return control->cmdTimerBtn()->backgroundImage(Button::Normal).name().startsWith(u"main_timer_on");
}
} // namespace

// The timer and filter screens against the simulated cloud relay and purifier: a timer set from the
// control screen runs on the purifier, whose records count it down on both screens until the purifier
// switches itself off; the filter screen follows the purifier's lives.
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
    SimPurifier *purifier = sim.addPurifier(kMachineId);
    const QString appId = sim.registerPhone(u"phone-timer"_qs);
    QVERIFY(sim.bindToApp(kMachineId, appId));
    // The control screen's own requests go to the simulated cloud too.
    Settings::setOverride(u"cloud/httpPort"_qs, sim.httpPort());
    for (const char *host : {"weather/host", "weather/forecastHost", "map/host"})
        Settings::setOverride(QString::fromLatin1(host), sim.httpHost());

    TimerHarness h(QSize(640, 1136), sim.relayPort(), appId);
    h.app->connectSocket();
    QTRY_VERIFY(h.app->isConnected());
    QPointer<NewMainViewController> control = new NewMainViewController();
    control->setMachine(TimerHarness::machine());
    control->setMachineId(kMachineId);
    h.nav->setViewControllers({h.list.data(), control.data()}, false);
    QTRY_VERIFY(control->commandData().has_value());
    QVERIFY(!timerKeyOn(control));

    // The control screen's timer key opens the timer screen; no timer runs yet.
    Q_EMIT control->cmdTimerBtn()->touchUpInside();
    h.nav->finishTransition();
    QPointer<TimerViewController> timer = qobject_cast<TimerViewController *>(h.nav->topViewController());
    QVERIFY(timer);
    QTRY_COMPARE(h.app->hour(), u"00"_qs);
    QVERIFY(!timer->setHourTextField()->isHidden());

    QTest::keyClick(timer->setHourTextField()->lineEdit(), '2');
    Q_EMIT timer->startBtn()->touchUpInside();
    QVERIFY(timer->setHourTextField()->isHidden());
    QCOMPARE(timer->hourTextField()->text(), u"2"_qs);
    QTRY_COMPARE(purifier->status.timerMinutes, 120);

    // The purifier counts down and says so in its records.
    QTRY_COMPARE_WITH_TIMEOUT(h.app->min(), u"59"_qs, 10000);
    QCOMPARE(h.app->hour(), u"01"_qs);
    QCOMPARE(timer->hourTextField()->text(), u"1"_qs);
    QCOMPARE(timer->minTextField()->text(), u"59"_qs);
    QVERIFY(!timer->closeBtn()->isHidden());

    // Back on the control screen the timer key shows the timer running, record after record.
    timer->backClick();
    h.nav->finishTransition();
    QCOMPARE(h.nav->topViewController(), control.data());
    QVERIFY(timerKeyOn(control));
    const int minutesBefore = purifier->status.timerMinutes;
    QTRY_VERIFY_WITH_TIMEOUT(purifier->status.timerMinutes < minutesBefore, 10000);
    QTest::qWait(100);
    QVERIFY(timerKeyOn(control));

    // Opened again, the timer screen shows the time last seen at once, in display mode.
    Q_EMIT control->cmdTimerBtn()->touchUpInside();
    h.nav->finishTransition();
    timer = qobject_cast<TimerViewController *>(h.nav->topViewController());
    QVERIFY(timer);
    QVERIFY(timer->setHourTextField()->isHidden());
    QCOMPARE(timer->hourTextField()->text(), u"1"_qs);

    // Near the end: the last minute runs out, the purifier switches off and the screen offers a new timer.
    purifier->status.timerMinutes = 1;
    QVERIFY(sim.reportStatus(kMachineId));
    QTRY_COMPARE_WITH_TIMEOUT(h.app->min(), u"00"_qs, 10000);
    QCOMPARE(h.app->hour(), u"00"_qs);
    QTRY_VERIFY(!timer->setHourTextField()->isHidden());
    QVERIFY(timer->closeBtn()->isHidden());
    QVERIFY(!purifier->status.power);

    // And the control screen, back on top, shows the timer off with the next record it gets.
    timer->backClick();
    h.nav->finishTransition();
    QTRY_VERIFY_WITH_TIMEOUT(!timerKeyOn(control), 10000);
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
