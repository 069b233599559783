// The earlier control screen, opened from its storyboard scene, against the simulated cloud, relay,
// purifier and weather service: it follows the purifier's records, commands it through its keys and
// touch views, shows the city's weather, opens its air-quality and timer screens and comes back from
// them, and reports the purifier going offline to its opener.
#include "EarlierDisplay.h"
#include "EarlierFixture.h"

#include "SimPurifier.h"
#include "control/AirQualityViewController.h"
#include "control/TimerViewController.h"
#include "core/model/City.h"
#include "platform/BarButtonItem.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QTest>

using Touch = MainViewController::Touch;

namespace {
void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QString text(ViewController *screen, const char *label)
{
    return screen->view()->findChild<Label *>(QString::fromLatin1(label))->text();
}
} // namespace

class TstEarlierE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TimeSource::setScale(0.1); }
    void followCommandAndLeave();
};

void TstEarlierE2e::followCommandAndLeave()
{
    EarlierFixture f;
    QVERIFY(f.start(true));
    SimPurifier *purifier = f.control.sim.purifier(EarlierFixture::kMachineId);
    purifier->status.wind = 3;
    purifier->status.humidity = 52;
    purifier->status.ctoLife = 64;
    Settings::setOverride(QStringLiteral("weather/host"), f.control.sim.httpHost());
    Settings::setOverride(QStringLiteral("map/host"), f.control.sim.httpHost());
    auto city = std::make_shared<City>();
    city->setCityName(QStringLiteral("广州市"));
    f.control.app->setCity(city);

    MainViewController *s = f.present(f.opener);
    QVERIFY(s);
    // The status request 2 s after it came on brings the purifier's record.
    QTRY_COMPARE_WITH_TIMEOUT(earlierMismatches(s,
                                  {"record=yes", "power=on", "windmill=on", "windSpeed=3", "number=shuzi_3",
                                      "humidity=_52", "cto=_64", "tvoc=_12.0"}),
        QStringList(), 5000);
    // The weather of the phone's city, with the observation of its city code.
    QTRY_COMPARE_WITH_TIMEOUT(text(s, "temperatureLabel"), QStringLiteral("18℃"), 5000);
    QCOMPARE(text(s, "cityLabel"), QStringLiteral("广州市"));
    QCOMPARE(text(s, "humidityLabel"), QStringLiteral("65%"));
    QVERIFY(text(s, "temperature2Label").contains(u'~'));

    // The power key: the purifier goes off, and its record shows it.
    tap(s->view()->findChild<Button *>(QStringLiteral("powerSupplyButton")));
    QTRY_COMPARE(
        earlierMismatches(s, {"power=off", "layers=shown", "windmill=off", "number=shuzi_0"}), QStringList());
    QVERIFY(!purifier->status.power);
    // Its touch views do nothing then.
    f.tap(Touch::Sleep);
    QVERIFY(f.control.flush());
    QCOMPARE(purifier->status.mode, 1);
    tap(s->view()->findChild<Button *>(QStringLiteral("powerSupplyButton")));
    QTRY_COMPARE(earlierMismatches(s, {"power=on", "layers=hidden", "windmill=on"}), QStringList());

    // Sleep, then smart: the purifier's records light what it is doing; the rank follows them.
    f.tap(Touch::Sleep);
    QTRY_COMPARE(purifier->status.mode, 3);
    QTRY_COMPARE(
        earlierMismatches(s, {"sleep=on", "smart=off", "windSpeed=1", "rank=优", "ring=bg_loop_blue"}),
        QStringList());
    f.tap(Touch::Auto);
    QTRY_COMPARE(purifier->status.mode, 2);
    QTRY_COMPARE(earlierMismatches(s, {"sleep=off", "smart=on", "drawn=ok"}), QStringList());

    // The air-quality screen follows the purifier while it is shown, and its back comes here.
    tap(s->view()->findChild<Button *>(QStringLiteral("airQualityButton")));
    auto *nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QVERIFY(nav);
    QPointer<AirQualityViewController> air
        = qobject_cast<AirQualityViewController *>(nav->topViewController());
    QVERIFY(air);
    QCOMPARE(text(air, "airQualityLabel"), QStringLiteral("35"));
    purifier->status.airValue = 212;
    QVERIFY(f.control.sim.reportStatus(EarlierFixture::kMachineId));
    QTRY_COMPARE(text(air, "airQualityLabel"), QStringLiteral("212"));
    QCOMPARE(air->view()->findChild<ImageView *>("loopImageView")->image().name(), QStringLiteral("aq_225"));
    f.control.clearSent();
    tap(air->navigationItem()->leftBarButtonItem()->customView());
    QTRY_VERIFY(!air);
    QTRY_COMPARE(f.control.sentCodes(), (QStringList {"023", "001"}));

    // The timer screen, opened from the timer view while no timer runs, and back.
    f.tap(Touch::Ion);
    nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QVERIFY(nav);
    QPointer<TimerViewController> timer = qobject_cast<TimerViewController *>(nav->topViewController());
    QVERIFY(timer);
    QTRY_VERIFY(timer->isAppeared());
    tap(timer->navigationItem()->leftBarButtonItem()->customView());
    QTRY_VERIFY(!timer);
    QTRY_VERIFY(s->isAppeared());

    // The purifier goes offline: the opener hears it once and the screen goes.
    QPointer<MainViewController> guard = s;
    QVERIFY(f.control.sim.setOnline(EarlierFixture::kMachineId, false));
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 5000);
    QCOMPARE(f.opener->reports.size(), 1);
    QCOMPARE(f.opener->reports.first().second.value("machine_id").toString(), EarlierFixture::kMachineId);
}

QTEST_MAIN(TstEarlierE2e)
#include "tst_earlier_e2e.moc"
