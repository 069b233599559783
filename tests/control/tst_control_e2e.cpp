// The control screen in the app against the simulated cloud, relay and purifier: opened from the
// device list, commanded, following the purifier's own records, and leaving for the list when the
// purifier goes offline while a screen that takes no link events is on top.
#include "ControlDisplay.h"
#include "ControlFixture.h"
#include "Slides.h"

#include "SimPurifier.h"
#include "core/model/Machine.h"
#include "launch/MachineListViewController.h"
#include "launch/MachineStatusUpdate.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QTest>

namespace {
// The purifier's state as the screen shows it once the purifier's record has come back.
QStringList shownAs(const PurifierStatus &p)
{
    QStringList out {QStringLiteral("isOpenPower=") + QLatin1String(p.power ? "on" : "off"),
        QStringLiteral("power=") + QLatin1String(p.power ? "main_power_on" : "main_power_off"),
        QStringLiteral("windSpeed=") + QString::number(p.wind)};
    if (p.power) {
        out << QStringLiteral("smart=") + QLatin1String(p.mode == 2 ? "on" : "off");
        out << QStringLiteral("sleep=") + QLatin1String(p.mode == 3 ? "on" : "off");
    }
    return out;
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}
} // namespace

class TstControlE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TimeSource::setScale(0.1);
        MachineStatusUpdate::forgetReportedStates();
    }
    void openCommandAndLeave();
};

void TstControlE2e::openCommandAndLeave()
{
    ControlFixture f;
    QVERIFY(f.start(true));
    SimPurifier *purifier = f.sim.purifier(ControlFixture::kMachineId);
    purifier->status.power = false;

    // The app's first scene: a device list at the root of a navigation stack.
    Storyboard *board = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    QVERIFY(board);
    auto *nav = qobject_cast<NavigationController *>(board->instantiateInitialViewController());
    QVERIFY(nav);
    f.window->setRootViewController(nav);
    auto *list = qobject_cast<MachineListViewController *>(nav->topViewController());
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(list->machines() && list->machines()->size() == 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        list->machines()->first()->machineState().value_or(QString()), QStringLiteral("111"), 5000);

    list->didSelectRowAtIndexPath(list->tableView(), IndexPath {0, 0});
    QTRY_VERIFY(qobject_cast<NewMainViewController *>(nav->topViewController()));
    auto *s = qobject_cast<NewMainViewController *>(nav->topViewController());
    QCOMPARE(s->machineId(), ControlFixture::kMachineId);
    QTRY_COMPARE(displayMismatches(s, shownAs(purifier->status)), QStringList());

    // Each press reaches the purifier, whose next record is what the screen then shows. The record
    // can be on screen while the screen still slides in, and a tap then is not taken.
    for (Button *key : {s->cmdPowerBtn(), s->cmdWinSpeedBtn(), s->cmdSmartBtn(), s->cmdSleepBtn()}) {
        const PurifierStatus before = purifier->status;
        QVERIFY(Slides::waitForEnd(key));
        tap(key);
        QTRY_VERIFY2(purifier->status.power != before.power || purifier->status.mode != before.mode
                || purifier->status.wind != before.wind,
            qPrintable(key->objectName()));
        QTRY_COMPARE(displayMismatches(s, shownAs(purifier->status)), QStringList());
    }
    QVERIFY(purifier->status.power);
    QCOMPARE(purifier->status.mode, 3);

    // A screen that takes no link events on top; the purifier goes offline.
    nav->pushViewController(new MenuStandIn(), false);
    f.sim.setOnline(ControlFixture::kMachineId, false);
    QTRY_COMPARE(nav->topViewController(), static_cast<ViewController *>(list));
    QCOMPARE(nav->viewControllers().size(), 1);
}

QTEST_MAIN(TstControlE2e)
#include "tst_control_e2e.moc"
