// The earlier control screen on its own: what a status record draws, which packets it reads, the
// touch views and what they send, the sub-screens it presents and the values they get, and how it
// leaves (a right swipe, its purifier going offline) and tells its opener.
#include "EarlierDisplay.h"
#include "EarlierFixture.h"

#include "control/AirQualityViewController.h"
#include "control/FilterInfoViewController.h"
#include "control/TimerViewController.h"
#include "core/model/BaiDuWeather.h"
#include "core/model/Machine.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/Settings.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QTest>
#include <cmath>

using Fields = QMap<int, QString>;
using Touch = MainViewController::Touch;
// Test columns hold their values in QVariant, so a type used with addColumn and QFETCH has to be a
// declared metatype. The alias is needed here: written out, the comma in QMap<int, QString> would
// split the macro's argument in two.
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(MainViewController::Touch)

namespace {
// These are the keys of the map that f.record() takes. A test names the fields it cares about and
// gives each value as the text the packet carries, leading zeros included, such as "0012" for
// kTvoc.
constexpr int kPower = 64, kModel = 65, kWind = 66, kAir = 68, kTvocAlert = 70, kBabyLock = 71,
              kAirValue = 73, kHumidity = 76, kTemperature = 81, kPm25 = 88, kTvoc = 96, kPre = 109,
              kHepa = 113, kCto = 117, kTimer = 120;

// The panel has had today's weather: records may now draw the air rank.
void giveWeather(MainViewController *s)
{
    // A weather object with nothing but its temperature set is enough: the "rank 3 after the
    // weather" row gets its rank text and ring from it.
    auto today = std::make_shared<BaiDuWeather>();
    today->setTemperature(QStringLiteral("22 ~ 14℃"));
    s->setWeather(today);
}

// Sends a real press and release to the middle of the widget, so the button's own signal wiring is
// tested too. rect() is in the widget's own coordinates, which is what mouseClick expects.
void tapButton(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Waits for the status request every appearance sends and forgets what was sent so far.
bool settle(EarlierFixture &f)
{
    // The predicate flushes on every poll, so a code that is still on its way is counted as soon
    // as it arrives. On a timeout the helper returns false instead of using QVERIFY, which would
    // leave the helper alone and let the test run on; callers wrap it in QVERIFY themselves.
    if (!QTest::qWaitFor([&f] { return f.control.flush() && f.control.sentCodes().contains("001"); }, 5000))
        return false;
    // Clearing comes after the wait. Cleared earlier, the delayed "001" would turn up among the
    // codes a test compares later.
    f.control.clearSent();
    return true;
}

// The layout is 16 characters of header, the 16-character machine id and 32 zeros, 64 in all. The
// tests rely on these offsets: characters 2 and 3 are the "SA", 13 to 15 the state ("000" here,
// "111" for online), and the id starts at 16.
QString offlinePacket(const QString &machineId)
{
    return QStringLiteral("$0SA0000T000S000") + machineId + QString(32, u'0');
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named x_data fills the
// table for x. Apart from layout and ionAndUvStates, which need just a bare screen, each test
// builds its own EarlierFixture, so no screen or sent code carries over from one row to the next.
class TstEarlierScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. It shrinks the 2 s status
    // delay to about 0.1 s, and it also undoes the slower scale that atLoad sets for itself.
    void init() { TimeSource::setScale(0.05); }
    void atLoad();
    void record_data();
    void record();
    void packetFilter_data();
    void packetFilter();
    void modeNeedsTheRelay();
    void touches_data();
    void touches();
    void touchEndAfterPowerOff();
    void tapsAndRecordsShareOneOn();
    void subScreens_data();
    void subScreens();
    void subScreenBackComesHere_data();
    void subScreenBackComesHere();
    void offline_data();
    void offline();
    void swipe_data();
    void swipe();
    void backTitleReadsOnTheBar();
    void layout_data();
    void layout();
    void windmillOnBecomingActive();
    void ionAndUvStates_data();
    void ionAndUvStates();
    void airQualityScreen_data();
    void airQualityScreen();
    void airQualityFollowsItsRecords();
};

void TstEarlierScreen::atLoad()
{
    // A delay long enough to tell "2 s later" from "at once" on a loaded machine.
    TimeSource::setScale(0.5);
    // The scale is changed before the fixture exists, so the screen's delay timer starts with it:
    // 2 s at 0.5 is about 1 s, long enough for the check that nothing has been sent yet.
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    QVERIFY(s);
    QVERIFY(f.isScreenListening());
    // earlierMismatches takes "name=value" expectations and gives back those that do not hold, so
    // an empty list means the whole state matches. The other tests use it the same way.
    QCOMPARE(earlierMismatches(s,
                 {"power=off", "record=no", "windSpeed=1", "windmill=off", "smart=off", "sleep=off",
                     "timer=off", "mute=off", "lock=off", "drawn=ok"}),
        QStringList());
    // isHidden() reads the widget's own flag. Checking isVisible() instead would also pass when
    // merely a parent is hidden, and would say nothing about the widget itself.
    for (const char *hidden : {"bgWeatherImageView", "wenduLayout", "weatherInfoView", "wenduIconImageView",
             "shiduIconImageView", "wdHintLabel", "sdHintLabel", "wenduTextView", "shiduTextView"})
        QVERIFY2(s->view()->findChild<QWidget *>(QString::fromLatin1(hidden))->isHidden(), hidden);
    QCOMPARE(s->view()->findChild<Label *>("deviceAirQualityLabel")->text(), L("AIRQUALITY"));
    QCOMPARE(s->view()->findChild<Label *>("deviceFilterLabel")->text(), L("FILTER"));
    QCOMPARE(s->view()->findChild<Label *>("wdHintLabel")->text(), L("TEMP"));
    // The status request goes out once, 2 s (scaled) after the screen came on.
    QVERIFY(f.control.flush());
    // The flush just before makes this check mean something: a request sent at once would have
    // arrived by now and would show up here.
    QCOMPARE(f.control.sentCodes(), QStringList());
    QTRY_COMPARE(f.control.sentCodes(), QStringList {"001"});
    // Waits for two more delays, about 2 s at this scale. A timer that repeated instead of firing
    // once would have sent a second "001" by then, and the last comparison would fail.
    QTest::qWait(TimeSource::seconds(2 * MainViewController::kStatusRequestDelaySeconds));
    QVERIFY(f.control.flush());
    QCOMPARE(f.control.sentCodes(), QStringList {"001"});
}

void TstEarlierScreen::record_data()
{
    // A row gives an optional earlier record and then the record under test. Rows that expect
    // something to go off or disappear need the earlier one: most states are off at load, so
    // without it they would pass even if the record were ignored.
    QTest::addColumn<bool>("weather"); // the map service has answered
    QTest::addColumn<Fields>("before"); // a record applied first; empty: none
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QStringList>("expected");
    const Fields none;

    // An underscore is a blank cell of the digit display. Leading zeros are blanked and a minus
    // moves up to the first digit, so "-005" is drawn as "__-5" while the plain label reads -5°C.
    // TVOC gains a decimal, "0012" becoming 12.0.
    QTest::newRow("readouts") << false << none
                              << Fields {{kTemperature, "-005"}, {kHumidity, "45"}, {kTvoc, "0012"},
                                     {kPm25, "035"}, {kCto, "070"}, {kHepa, "100"}}
                              << QStringList {"temperature=__-5", "temperatureLabel=-5°C", "humidity=_45",
                                     "humidityLabel=45%", "tvoc=_12.0", "particle=__35", "cto=_70",
                                     "hepa=100", "record=yes"};
    // Both the plus sign and the zero after it leave blank cells, so "+025" is drawn as "__25" and
    // the label shows no sign.
    QTest::newRow("a plus sign is a blank cell") << false << none << Fields {{kTemperature, "+025"}}
                                                 << QStringList {"temperature=__25", "temperatureLabel=25°C"};
    // The rank and the ring keep their load state, since a record may not draw them until weather
    // has been given; the same "3" draws both in the next row.
    QTest::newRow("rank before the weather is untouched")
        << false << none << Fields {{kAir, "3"}} << QStringList {"rank=--", "ring="};
    QTest::newRow("rank 3 after the weather")
        << true << none << Fields {{kAir, "3"}} << QStringList {"rank=中等", "ring=bg_loop_yellow"};
    // Text and ring are handled apart: a rank without a ring of its own removes the picture, while
    // the words from rank 3 stay.
    QTest::newRow("rank 9 clears the ring and keeps the text")
        << true << Fields {{kAir, "3"}} << Fields {{kAir, "9"}} << QStringList {"rank=中等", "ring="};
    QTest::newRow("wind 3 turns the windmill")
        << false << none << Fields {{kWind, "3"}}
        << QStringList {"windmill=on", "pace=0.16", "number=shuzi_3", "windSpeed=3"};
    // The earlier wind 2 sets the windmill turning, so "off" shows that wind 0 stopped it. The
    // number picture follows to shuzi_0.
    QTest::newRow("wind 0 stops it") << false << Fields {{kWind, "2"}} << Fields {{kWind, "0"}}
                                     << QStringList {
                                            "windmill=off", "pace=0.18", "number=shuzi_0", "windSpeed=0"};
    // The recorded speed moves to 7, but the number picture stays at the shuzi_4 of the earlier
    // record. The pace stays at 0.14 as well, the value windmillOnBecomingActive expects for wind
    // 4.
    QTest::newRow("wind 7 restarts it at its pace")
        << false << Fields {{kWind, "4"}} << Fields {{kWind, "7"}}
        << QStringList {"windmill=on", "pace=0.14", "number=shuzi_4", "windSpeed=7"};
    // The power-off record first puts the layers up, so "hidden" proves that the power-on record
    // took them away.
    QTest::newRow("power on") << false << Fields {{kPower, "0"}} << Fields {{kPower, "1"}}
                              << QStringList {"power=on", "powerImage=ic_dy_open", "layers=hidden"};
    QTest::newRow("power off") << false << none << Fields {{kPower, "0"}}
                               << QStringList {"power=off", "powerImage=ic_dy_normal", "layers=shown"};
    QTest::newRow("smart") << false << none << Fields {{kModel, "2"}}
                           << QStringList {"smart=on", "sleep=off", "smartImage=bg_zd_press", "drawn=ok"};
    // Smart and sleep exclude each other: mode 3 has to light sleep and also put out the smart
    // view that mode 2 lit, picture included.
    QTest::newRow("sleep after smart") << false << Fields {{kModel, "2"}} << Fields {{kModel, "3"}}
                                       << QStringList {"smart=off", "sleep=on", "smartImage=bg_zd_normal",
                                              "sleepImage=bg_sm_press", "drawn=ok"};
    // Mode 4 clears both views, whereas mode 5 in the next row leaves them as they were. The two
    // must not be merged into one default case.
    QTest::newRow("mode 4 turns both off") << false << Fields {{kModel, "3"}} << Fields {{kModel, "4"}}
                                           << QStringList {"smart=off", "sleep=off"};
    QTest::newRow("mode 5 changes neither")
        << false << Fields {{kModel, "2"}} << Fields {{kModel, "5"}} << QStringList {"smart=on", "sleep=off"};
    // The running timer shows on the ion touch view, which is why isSelectIon goes on together
    // with timer. Any change to one of these states has to keep the other in step.
    QTest::newRow("timer running") << false << none << Fields {{kTimer, "0130"}}
                                   << QStringList {"timer=on", "isSelectIon=on", "timerImage=bg_timer_press"};
    // "0001" is the smallest time that is not zero, so the row also covers a timer in its last
    // step before it stops.
    QTest::newRow("timer 0000 stops")
        << false << Fields {{kTimer, "0001"}} << Fields {{kTimer, "0000"}}
        << QStringList {"timer=off", "isSelectIon=off", "timerImage=bg_timer_normal"};
    // Two letters light the lock, "q" here and "s" in the next row, and "r" puts it out. The r row
    // lights the lock first, since it is off at load.
    QTest::newRow("child lock q") << false << none << Fields {{kBabyLock, "q"}} << QStringList {"lock=on"};
    QTest::newRow("s is the lock too")
        << false << none << Fields {{kBabyLock, "s"}} << QStringList {"lock=on"};
    QTest::newRow("r unlights it") << false << Fields {{kBabyLock, "q"}} << Fields {{kBabyLock, "r"}}
                                   << QStringList {"lock=off"};
    // The TVOC alert has three results: 1 shows the healthy icon, 2 the warning icon and 0 hides
    // it. The particle alert stays hidden when just the TVOC field is given.
    QTest::newRow("TVOC alert 1 is healthy")
        << false << none << Fields {{kTvocAlert, "1"}}
        << QStringList {"tvocAlert=icon_jiankang", "particleAlert=hidden"};
    QTest::newRow("TVOC alert 2 warns")
        << false << none << Fields {{kTvocAlert, "2"}} << QStringList {"tvocAlert=icon_jinggao"};
    QTest::newRow("TVOC alert 0 hides") << false << Fields {{kTvocAlert, "2"}} << Fields {{kTvocAlert, "0"}}
                                        << QStringList {"tvocAlert=hidden"};
    // No field carries mute: records leave it to the taps.
    QTest::newRow("mute stays") << false << none << none << QStringList {"mute=off", "isSelectMute=off"};
}

void TstEarlierScreen::record()
{
    QFETCH(bool, weather);
    QFETCH(Fields, before);
    QFETCH(Fields, fields);
    QFETCH(QStringList, expected);
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    // The weather has to come before the records: the rank is drawn as a record is applied, so
    // weather given afterwards would come too late for this one.
    if (weather)
        giveWeather(s);
    // With no earlier record the one under test is the first the screen gets, which covers the
    // change from "record=no" as well.
    if (!before.isEmpty())
        f.deliver(f.record(before));
    f.deliver(f.record(fields));
    QCOMPARE(earlierMismatches(s, expected), QStringList());
}

void TstEarlierScreen::packetFilter_data()
{
    // The words in this column are joined with "+" and packetFilter turns them into packet text,
    // since a record can be built only once a fixture exists.
    QTest::addColumn<QString>("packet"); // "RECORD" stands for a whole record of the purifier
    QTest::addColumn<bool>("applied");
    const QString other = QStringLiteral("ZVAB12345678PASX");
    QTest::newRow("its record") << "RECORD" << true;
    QTest::newRow("followed by another packet") << "RECORD+RECORD" << true;
    QTest::newRow("another purifier's record") << "OTHER" << false;
    QTest::newRow("cut short before its fields") << "SHORT" << false;
    // The header is cut at 64 characters and a whole record follows it in the same message. That
    // record must still not be applied: the screen judges the message by how it begins.
    QTest::newRow("a header and the next packet") << "HEADER+RECORD" << false;
    QTest::newRow("a server packet") << "ONLINE" << false;
    Q_UNUSED(other)
}

void TstEarlierScreen::packetFilter()
{
    QFETCH(QString, packet);
    QFETCH(bool, applied);
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    const QString record = f.record({{kWind, "3"}});
    const QString id = EarlierFixture::kMachineId;
    QString text;
    // A row with a single word gives one part. OTHER overwrites the 16 characters at offset 16,
    // where the machine id sits, and changes nothing else. SHORT and HEADER keep the first 90 and
    // 64 characters and add a line end of their own. ONLINE is the offline packet with state
    // "111".
    for (const QString &part : packet.split(u'+')) {
        if (part == QLatin1String("RECORD"))
            text += record;
        else if (part == QLatin1String("OTHER"))
            text += QString(record).replace(16, 16, QStringLiteral("ZVAB12345678PASX"));
        else if (part == QLatin1String("SHORT"))
            text += record.left(90) + u'\n';
        else if (part == QLatin1String("HEADER"))
            text += record.left(64) + u'\n';
        else if (part == QLatin1String("ONLINE"))
            text += QStringLiteral("$0SA0000T000S111") + id + QString(32, u'0') + u'\n';
    }
    f.deliver(text);
    // Wind 3 is used because the load value is 1: an applied and an ignored packet then give
    // different speeds, and both outcomes are checked by value.
    QCOMPARE(
        earlierMismatches(s, {applied ? "record=yes" : "record=no", applied ? "windSpeed=3" : "windSpeed=1"}),
        QStringList());
}

// Without a relay connection a record still counts and its wind speed is taken, but its mode is
// not shown: the smart view stays dark although the field says 2.
void TstEarlierScreen::modeNeedsTheRelay()
{
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    f.control.sim.stop();
    // The app notices the lost relay some time after stop(). If the record were delivered before
    // that, the screen would still see a connection and light smart.
    QTRY_VERIFY(!f.control.app->isConnected());
    f.deliver(f.record({{kModel, "2"}, {kWind, "2"}}));
    QCOMPARE(earlierMismatches(s, {"record=yes", "windSpeed=2", "smart=off"}), QStringList());
}

void TstEarlierScreen::touches_data()
{
    // An empty map means that no record is delivered, which is not the same as a record with
    // default fields: the latter reads as power on, while before any record the power reads off.
    QTest::addColumn<Fields>("status"); // the record the screen has; none: no record yet
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("presented"); // the class of the screen it presents, "" none
    const Fields on {{kPower, "1"}};
    const Fields off {{kPower, "0"}};

    // The record starts in sleep, so the tap has two visible effects: it lights smart and puts
    // sleep out. The wind and sleep rows start from smart for the same reason.
    QTest::newRow("smart") << Fields {{kModel, "3"}} << Touch::Auto << QStringList {"013"}
                           << QStringList {"smart=on", "sleep=off", "drawn=ok"} << "";
    QTest::newRow("wind") << Fields {{kModel, "2"}} << Touch::Wind << QStringList {"012"}
                          << QStringList {"smart=off", "sleep=off"} << "";
    QTest::newRow("sleep") << Fields {{kModel, "2"}} << Touch::Sleep << QStringList {"014"}
                           << QStringList {"smart=off", "sleep=on", "drawn=ok"} << "";
    QTest::newRow("mute on") << on << Touch::Mute << QStringList {"016"}
                             << QStringList {"mute=on", "isSelectMute=on", "drawn=ok"} << "";
    // A tap on the lock sends its code and clears the mode, but does not light the lock itself.
    // The light comes with a record, as the "child lock q" row shows.
    QTest::newRow("child lock") << Fields {{kModel, "2"}} << Touch::WindJQ << QStringList {"018"}
                                << QStringList {"smart=off", "sleep=off", "lock=off"} << "";
    // While the timer runs, the tap sends "019" and opens nothing. The view stays lit, because it
    // follows the time in the records and not the tap.
    QTest::newRow("timer while it runs")
        << Fields {{kTimer, "0030"}} << Touch::Ion << QStringList {"019"} << QStringList {"timer=on"} << "";
    // The timer screen asks for the status as it comes on.
    QTest::newRow("timer while it does not run") << on << Touch::Ion << QStringList {"019", "001"}
                                                 << QStringList {"timer=off"} << "TimerViewController";
    // With the power off a tap has no effect at all: no code goes out and no view changes. The
    // three power-off rows and the one without a record hold the screen to that.
    QTest::newRow("power off: smart")
        << off << Touch::Auto << QStringList {} << QStringList {"smart=off"} << "";
    QTest::newRow("power off: mute") << off << Touch::Mute << QStringList {} << QStringList {"mute=off"}
                                     << "";
    QTest::newRow("power off: timer") << off << Touch::Ion << QStringList {} << QStringList {} << "";
    // Before the first record the power reads off.
    QTest::newRow("no record: sleep")
        << Fields() << Touch::Sleep << QStringList {} << QStringList {"sleep=off"} << "";
}

void TstEarlierScreen::touches()
{
    QFETCH(Fields, status);
    QFETCH(Touch, touch);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, expected);
    QFETCH(QString, presented);
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    // Gets the screen's own "001" out of the way first. The rows list exact codes, and the timer
    // row expects an "001" of its own that could otherwise not be told apart.
    QVERIFY(settle(f));
    if (!status.isEmpty())
        f.deliver(f.record(status));
    f.tap(touch);
    QVERIFY(f.control.flush());
    QCOMPARE(f.control.sentCodes(), sent);
    QCOMPARE(earlierMismatches(s, expected), QStringList());
    // A touch dims its view until the finger lifts. All six views are checked, so the test also
    // catches a tap that was ignored but left a view dim.
    for (Touch t : {Touch::Auto, Touch::Wind, Touch::Ion, Touch::Sleep, Touch::Mute, Touch::WindJQ})
        QCOMPARE(s->touchView(t).image()->alpha(), 1.0);
    // Sub-screens are presented inside a navigation controller, so the class of interest is that
    // of its top controller. When nothing is presented the cast gives null and the name compares
    // as an empty string.
    auto *nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QCOMPARE(nav && nav->topViewController()
            ? QString::fromLatin1(nav->topViewController()->metaObject()->className())
            : QString(),
        presented);
}

// Lifting the finger has to restore the view even though the power went off in between. If the
// power check came before the restoring, the picture would stay at half strength.
void TstEarlierScreen::touchEndAfterPowerOff()
{
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    f.deliver(f.record());
    for (Touch t : {Touch::Auto, Touch::Mute}) {
        f.touchDown(t);
        QCOMPARE(s->touchView(t).image()->alpha(), 0.5);
        // The purifier is switched off at its own keys while the finger is down.
        f.deliver(f.record({{kPower, "0"}}));
        f.touchUp(t);
        QCOMPARE(s->touchView(t).image()->alpha(), 1.0);
        // Switches the purifier on again, so that the second view starts under the same conditions
        // as the first.
        f.deliver(f.record());
    }
}

// Lights the modes by a record, then a tap, then a record again. If taps and records kept separate
// flags, the tap on sleep would leave smart lit, or the last record would leave sleep lit.
void TstEarlierScreen::tapsAndRecordsShareOneOn()
{
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    f.deliver(f.record({{kModel, "2"}}));
    QCOMPARE(earlierMismatches(s, {"smart=on", "smartImage=bg_zd_press"}), QStringList());
    // A tap on sleep puts the smart view out, whatever lit it.
    f.tap(Touch::Sleep);
    QCOMPARE(
        earlierMismatches(s, {"smart=off", "sleep=on", "smartImage=bg_zd_normal", "sleepImage=bg_sm_press"}),
        QStringList());
    // And the purifier's next record, still in smart, lights smart and puts sleep out again.
    f.deliver(f.record({{kModel, "2"}}));
    QCOMPARE(
        earlierMismatches(s, {"smart=on", "sleep=off", "smartImage=bg_zd_press", "sleepImage=bg_sm_normal"}),
        QStringList());
}

void TstEarlierScreen::subScreens_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("air quality") << "air" << QStringList {"021"};
    QTest::newRow("filter") << "filter" << QStringList {"022"};
    // The timer screen asks for the status as it comes on.
    QTest::newRow("timer") << "timer" << QStringList {"019", "001"};
}

void TstEarlierScreen::subScreens()
{
    QFETCH(QString, which);
    QFETCH(QStringList, sent);
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    QVERIFY(settle(f));
    // Air quality and filter are opened with real clicks on their buttons, the timer by a direct
    // call. The lambda is used three times: before any record, with the power off, and with the
    // power on.
    auto open = [&] {
        if (which == QLatin1String("air"))
            tapButton(s->view()->findChild<Button *>("airQualityButton"));
        else if (which == QLatin1String("filter"))
            tapButton(s->view()->findChild<Button *>("filterInfoButton"));
        else
            s->jumpTimerViewController();
    };
    // Nothing before the first record, nor while the purifier is off.
    open();
    f.deliver(f.record({{kPower, "0"}}));
    open();
    QVERIFY(f.control.flush());
    QCOMPARE(f.control.sentCodes(), QStringList());
    QVERIFY(!s->presentedViewController());
    // A refused opening must leave this flag alone too, not just present nothing. It goes on when
    // a sub-screen really opens.
    QVERIFY(!s->isJumpAirQualityOrFilterInfoOrTimer());

    // No power field is named, and the default in f.record() is power on, so this record also ends
    // the power-off state set above.
    f.deliver(f.record(
        {{kAirValue, "142"}, {kPm25, "035"}, {kTvoc, "0012"}, {kCto, "070"}, {kHepa, "080"}, {kPre, "090"}}));
    open();
    QVERIFY(s->isJumpAirQualityOrFilterInfoOrTimer());
    QVERIFY(f.control.flush());
    QCOMPARE(f.control.sentCodes(), sent);
    auto *nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QVERIFY(nav);
    // The sub-screen has to be the root of its own stack: its back key then closes the whole
    // presentation, which subScreenBackComesHere relies on.
    QCOMPARE(nav->viewControllers().size(), 1);
    ViewController *top = nav->topViewController();
    if (which == QLatin1String("air")) {
        auto *air = qobject_cast<AirQualityViewController *>(top);
        QVERIFY(air);
        // Sub-screens get the raw field text, not what the control screen draws: TVOC is handed
        // over as "0012", not as 12.0, and does its own formatting there.
        QCOMPARE(air->airQualityString(), QStringLiteral("142"));
        QCOMPARE(air->pm25String(), QStringLiteral("035"));
        QCOMPARE(air->tvocString(), QStringLiteral("0012"));
        QCOMPARE(air->machineId(), EarlierFixture::kMachineId);
    } else if (which == QLatin1String("filter")) {
        auto *filter = qobject_cast<FilterInfoViewController *>(top);
        QVERIFY(filter);
        QCOMPARE(filter->ctoString(), QStringLiteral("070"));
        QCOMPARE(filter->hepaString(), QStringLiteral("080"));
        QCOMPARE(filter->preString(), QStringLiteral("090"));
        QCOMPARE(filter->machineId(), EarlierFixture::kMachineId);
    } else {
        auto *timer = qobject_cast<TimerViewController *>(top);
        QVERIFY(timer);
        QCOMPARE(timer->machineId(), EarlierFixture::kMachineId);
        // The timer screen is given a whole Machine besides the id. Its pointer is checked first,
        // so that a missing one fails the test instead of crashing on the next line.
        QVERIFY(timer->machine());
        QCOMPARE(timer->machine()->machineUUID(), EarlierFixture::kMachineId);
    }
    // The sub-screen takes the link events while it is shown.
    QTRY_VERIFY(!f.isScreenListening());
}

void TstEarlierScreen::subScreenBackComesHere_data()
{
    // Uses the same table, so both tests share the columns "which" and "sent", and a new
    // sub-screen added there is tested on its way back as well.
    subScreens_data();
}

void TstEarlierScreen::subScreenBackComesHere()
{
    QFETCH(QString, which);
    QFETCH(QStringList, sent);
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    // The screen's own delayed status request is out before the sub-screen opens, so that what the
    // opening sends can be counted whatever the machine's load did to the timers.
    QVERIFY(settle(f));
    f.deliver(f.record());
    if (which == QLatin1String("air"))
        s->onAirQualityButtonClick();
    else if (which == QLatin1String("filter"))
        s->onFilterInfoButtonClick();
    else
        s->jumpTimerViewController();
    auto *nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QVERIFY(nav);
    // The codes may be compared only after the sub-screen has appeared: the timer screen sends its
    // "001" at that moment, and an earlier count would miss it.
    QTRY_VERIFY(nav->topViewController()->isAppeared());
    QVERIFY(f.control.flush());
    QCOMPARE(f.control.sentCodes(), sent);
    f.control.clearSent();
    // Each back key is at the root of the presented stack: it brings the control screen back.
    tapButton(nav->topViewController()->navigationItem()->leftBarButtonItem()->customView());
    // These are two separate moments: first the presented stack is let go, then the control screen
    // reports itself as appeared. It must be listening again by the second one.
    QTRY_VERIFY(!s->presentedViewController());
    QTRY_VERIFY(s->isAppeared());
    QVERIFY(f.isScreenListening());
    QVERIFY(f.control.flush());
    // value(0) gives an empty string for an empty list, so a missing code fails the comparison
    // instead of asserting. "023" goes out on the return itself; the "001" of the new appearance
    // follows after the status delay.
    QCOMPARE(f.control.sentCodes().value(0), QStringLiteral("023"));
    QTRY_COMPARE(f.control.sentCodes(), (QStringList {"023", "001"}));
}

void TstEarlierScreen::offline_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("opener"); // "implements", "silent" or "none"
    QTest::addColumn<bool>("leaves");
    const QString id = EarlierFixture::kMachineId;
    // Keeps the first 12 characters of the id and changes the last four. The screen must still
    // take the packet as its own, so comparing the full 16 characters would break this row.
    const QString samePurifier = id.left(12) + QStringLiteral("XXXX");
    QTest::newRow("its purifier, told") << offlinePacket(id) << "implements" << true;
    QTest::newRow("the same 12 characters") << offlinePacket(samePurifier) << "implements" << true;
    // Two packets for the same purifier in one message must still lead to a single report, which
    // the count of 1 in offline() checks.
    QTest::newRow("twice in one message")
        << offlinePacket(id) + u'\n' + offlinePacket(id) << "implements" << true;
    QTest::newRow("an opener without the operation") << offlinePacket(id) << "silent" << true;
    QTest::newRow("no opener") << offlinePacket(id) << "none" << true;
    QTest::newRow("another purifier")
        << offlinePacket(QStringLiteral("ZVAB99995678PASS")) << "implements" << false;
    // A packet for another purifier must not end the reading: the screen has to go on to the
    // second line, where its own packet stands.
    QTest::newRow("after another one's packet") << offlinePacket(QStringLiteral("ZVAB99995678PASS")) + u'\n'
            + offlinePacket(id) << "implements" << true;
    // Puts "111" over the state at characters 13 to 15; the rest is the same packet, so the state
    // alone decides. The next row does likewise with the "SA" at 2.
    QTest::newRow("online") << QString(offlinePacket(id)).replace(13, 3, QStringLiteral("111"))
                            << "implements" << false;
    QTest::newRow("not from the server")
        << QString(offlinePacket(id)).replace(2, 2, QStringLiteral("MA")) << "implements" << false;
}

void TstEarlierScreen::offline()
{
    QFETCH(QString, packet);
    QFETCH(QString, opener);
    QFETCH(bool, leaves);
    EarlierFixture f;
    QVERIFY(f.start());
    SilentOpener silent;
    ResultControllerDelegate *delegate = opener == QLatin1String("implements")
        ? static_cast<ResultControllerDelegate *>(f.opener.data())
        : opener == QLatin1String("silent") ? &silent
                                            : nullptr;
    // The screen is destroyed once it has left. A QPointer turns null at that point, which is how
    // the test sees it go and avoids a dangling pointer.
    QPointer<MainViewController> s = f.present(delegate);
    f.deliver(packet);
    // The screen may already be gone after the delivery, hence the check of s. The direct call
    // must not add a second report or a second departure.
    if (leaves && s) {
        // A second report of the same state while the screen is leaving.
        s->machineOffline(EarlierFixture::kMachineId);
    }
    if (!leaves) {
        // Staying can be shown just by waiting: one scaled second, about 50 ms, gives a wrong
        // departure time to happen before the checks.
        QTest::qWait(TimeSource::seconds(1.0));
        QVERIFY(s);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(f.opener->presentedViewController(), static_cast<ViewController *>(s.data()));
        QCOMPARE(f.opener->reports.size(), 0);
        return;
    }
    // The message hangs on the window and not on the screen's view, so it does not depend on a
    // view that is about to be destroyed.
    ProgressHud *hud = ProgressHud::hudForView(f.control.window.get());
    QVERIFY(hud);
    QCOMPARE(hud->labelText(), L("Current_device_is_disconnected"));
    QTRY_VERIFY(!s);
    QVERIFY(!f.opener->presentedViewController());
    // The other two openers have nothing to inspect. For them it is enough that the screen left
    // without a crash when it could not tell anyone.
    if (opener != QLatin1String("implements"))
        return;
    QCOMPARE(f.opener->reports.size(), 1);
    QCOMPARE(f.opener->reports.first().first, 0);
    const QVariantMap value = f.opener->reports.first().second;
    // The type is checked before the value, because toBool() also gives false for a missing key.
    // Without this line a report that lacked "online" would pass.
    QCOMPARE(value.value("online").metaType(), QMetaType::fromType<bool>());
    QCOMPARE(value.value("online").toBool(), false);
    // The report carries the screen's own id, not the one in the packet: in the row with the
    // "XXXX" ending it is still the full kMachineId.
    QCOMPARE(value.value("machine_id").toString(), EarlierFixture::kMachineId);
}

void TstEarlierScreen::swipe_data()
{
    QTest::addColumn<bool>("pushed"); // opened on a navigation stack rather than presented
    QTest::newRow("presented") << false;
    QTest::newRow("pushed") << true;
}

void TstEarlierScreen::swipe()
{
    QFETCH(bool, pushed);
    EarlierFixture f;
    QVERIFY(f.start());
    QPointer<MainViewController> s;
    QPointer<NavigationController> nav;
    // On a navigation stack, leaving means popping and not dismissing. The opener is the root here
    // and the screen is pushed on top of it, with no delegate set.
    if (pushed) {
        auto *opener = new OpenerStandIn();
        nav = new NavigationController(opener);
        f.control.window->setRootViewController(nav);
        s = new MainViewController();
        nav->pushViewController(s, false);
    } else {
        s = f.present(f.opener);
    }
    QWidget *v = s->view();
    // The stroke runs 240 pixels to the right and 5 down, so it is clearly horizontal without
    // being perfectly straight, as a finger's would be.
    const QPoint from(40, 250);
    const QPoint to(280, 255);
    QTest::mousePress(v, Qt::LeftButton, {}, from);
    // The move is split into eight steps of 30 pixels, 5 ms apart, so the recogniser sees a stroke
    // and not a jump. The first lands at x = 70 and the eighth exactly on the end point.
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(v, from + (to - from) * i / 8, 5);
    QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    QTRY_VERIFY(!s);
    if (pushed) {
        QCOMPARE(nav->viewControllers().size(), 1);
        return;
    }
    QVERIFY(f.opener->isAppeared());
    // The opener was passed as the delegate, so it could have been told. A swipe must stay silent:
    // reports are for the purifier going offline.
    QCOMPARE(f.opener->reports.size(), 0);
}

namespace {
// The contrast ratio of two colours as the accessibility guidelines reckon it (1 to 21); they ask
// 4.5 of body text.
qreal contrast(const QColor &a, const QColor &b)
{
    // Each channel is made linear before it is weighted, since screen values do not grow in step
    // with light. The weights add up to 1, so white gives a luminance of 1 and black 0.
    const auto luminance = [](const QColor &c) {
        const auto channel
            = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
} // namespace

// Pushed onto the device list's stack (the demo's scene preview opens it so), the way back is on a
// bar whose tint the list has made white: the back title must still read against the bar.
void TstEarlierScreen::backTitleReadsOnTheBar()
{
    EarlierFixture f;
    QVERIFY(f.start());
    auto *list = new OpenerStandIn();
    list->setTitle(QStringLiteral("我的净化器"));
    auto *nav = new NavigationController(list);
    f.control.window->setRootViewController(nav);
    // The tint is set before the push, so the bar is already in the list's state when the back
    // button is made. A title drawn in that white would be hard to read on a light bar.
    nav->navigationBar()->setTintColor(Qt::white);
    QPointer<MainViewController> s = new MainViewController();
    nav->pushViewController(s, false);
    QTRY_VERIFY(s->isAppeared());
    NavigationBar *bar = nav->navigationBar();
    Button *back = bar->backButton();
    QVERIFY(back && back->isVisible());
    QCOMPARE(back->currentTitle(), QStringLiteral("‹ 我的净化器"));
    const qreal ratio = contrast(back->currentTitleColor(), bar->barTintColor());
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

void TstEarlierScreen::airQualityScreen_data()
{
    QTest::addColumn<QString>("air");
    QTest::addColumn<QString>("pm25");
    QTest::addColumn<QString>("tvoc");
    QTest::addColumn<QStringList>("shown"); // air-quality label, ring, PM2.5 label, TVOC label
    // Labels drop leading zeros and TVOC gains a decimal, as on the control screen. The ring is
    // one of a set of pictures chosen by the value: 142 takes aq_150 here and 305 takes aq_350 in
    // the next row.
    QTest::newRow("all three") << "142"
                               << "035"
                               << "0012" << QStringList {"142", "aq_150", "35", "12.0"};
    QTest::newRow("a band's edge") << "305"
                                   << "1"
                                   << "5" << QStringList {"305", "aq_350", "1", "5.0"};
    // The interface file's own state stays where a value is empty.
    QTest::newRow("no air quality") << ""
                                    << "035"
                                    << "0012" << QStringList {"--", "aq_0", "35", "12.0"};
    // Each value is judged by itself: here all three are empty and all keep "--", while the row
    // before leaves out one and still draws the other two.
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << QStringList {"--", "aq_0", "--", "--"};
}

void TstEarlierScreen::airQualityScreen()
{
    QFETCH(QString, air);
    QFETCH(QString, pm25);
    QFETCH(QString, tvoc);
    QFETCH(QStringList, shown);
    EarlierFixture f;
    QVERIFY(f.start());
    auto *screen = new AirQualityViewController();
    // The values go in before the screen is presented, as the control screen does it, so they are
    // there when the view is first drawn. No record is delivered in this test.
    screen->setAirQualityString(air);
    screen->setPm25String(pm25);
    screen->setTvocString(tvoc);
    screen->setMachineId(EarlierFixture::kMachineId);
    f.opener->presentViewController(new NavigationController(screen), false);
    QCOMPARE(screen->title(), L("AirQualityTitle"));
    View *root = screen->view();
    QCOMPARE(
        (QStringList {root->findChild<Label *>("airQualityLabel")->text(),
            root->findChild<ImageView *>("loopImageView")->image().name(),
            root->findChild<Label *>("pm25Label")->text(), root->findChild<Label *>("tvocLabel")->text()}),
        shown);
}

void TstEarlierScreen::airQualityFollowsItsRecords()
{
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    f.deliver(f.record({{kAirValue, "014"}}));
    s->onAirQualityButtonClick();
    auto *nav = qobject_cast<NavigationController *>(s->presentedViewController());
    QVERIFY(nav);
    QPointer<AirQualityViewController> air
        = qobject_cast<AirQualityViewController *>(nav->topViewController());
    QVERIFY(air);
    // The sub-screen takes over the link events as it comes on, so a record delivered before this
    // point could miss it.
    QTRY_VERIFY(air->isAppeared());
    // The lambdas look the views up again at each call and read what is shown at that moment, so
    // the same two serve before and after each packet.
    auto ring = [&air] { return air->view()->findChild<ImageView *>("loopImageView")->image().name(); };
    auto value = [&air] { return air->view()->findChild<Label *>("airQualityLabel")->text(); };
    QCOMPARE(ring(), QStringLiteral("aq_0"));
    // Its purifier's record moves the ring at once; another purifier's, and what the server says, do not.
    f.deliver(f.record({{kAirValue, "085"}, {kPm25, "101"}}));
    QCOMPARE(ring(), QStringLiteral("aq_100"));
    QCOMPARE(value(), QStringLiteral("85"));
    QCOMPARE(air->view()->findChild<Label *>("pm25Label")->text(), QStringLiteral("101"));
    // The value 300 would move the ring far from aq_100 if the id were ignored. The id is replaced
    // in place at offset 16, which leaves the rest of the record valid.
    f.deliver(QString(f.record({{kAirValue, "300"}})).replace(16, 16, QStringLiteral("ZVAB99995678PASS")));
    f.deliver(offlinePacket(EarlierFixture::kMachineId));
    QCOMPARE(ring(), QStringLiteral("aq_100"));
    // The offline packet was for this very purifier, yet the air quality screen must still exist:
    // leaving on it is the control screen's behaviour.
    QVERIFY(air);
    // Back brings the control screen back.
    tapButton(air->navigationItem()->leftBarButtonItem()->customView());
    QTRY_VERIFY(!air);
    QTRY_VERIFY(s->isAppeared());
}

void TstEarlierScreen::layout_data()
{
    QTest::addColumn<QString>("system");
    // The mode is in pixels while the frames are in points, two pixels to a point: 640 x 1136 is a
    // 320 x 568 screen.
    QTest::addColumn<QSize>("mode");
    QTest::addColumn<QRectF>("view1");
    QTest::addColumn<QRectF>("weather");
    QTest::addColumn<QRectF>("view2");
    QTest::addColumn<QRectF>("view4");
    QTest::addColumn<QRectF>("shutdown");
    QTest::newRow("7, 4-inch") << "8.0" << QSize(640, 1136) << QRectF(0, 81, 320, 121)
                               << QRectF(11, 0, 297, 20) << QRectF(0, 249, 320, 137)
                               << QRectF(0, 20, 320, 568) << QRectF(0, 0, 320, 397);
    // The interface file's own frame stays for the overlay.
    QTest::newRow("7, other") << "8.0" << QSize(640, 960) << QRectF(0, 48, 320, 100)
                              << QRectF(11, 0, 297, 100) << QRectF(0, 182, 320, 137)
                              << QRectF(0, 20, 320, 480) << QRectF(0, 0, 320, 309);
    // The version is read as the number it begins with: "8.0.1" is 8.0, "6.1.6" is 6.1.
    QTest::newRow("8.0.1, 4-inch") << "8.0.1" << QSize(640, 1136) << QRectF(0, 81, 320, 121)
                                   << QRectF(11, 0, 297, 20) << QRectF(0, 249, 320, 137)
                                   << QRectF(0, 20, 320, 568) << QRectF(0, 0, 320, 397);
    // The frames equal those of "7, other" except the overlay, which is 311 high instead of 309.
    QTest::newRow("6.1.6, other: only the overlay")
        << "6.1.6" << QSize(640, 960) << QRectF(0, 48, 320, 100) << QRectF(11, 0, 297, 100)
        << QRectF(0, 182, 320, 137) << QRectF(0, 20, 320, 480) << QRectF(0, 0, 320, 311);
    // The taller screen under 6.1 has its own frames: view4 starts at 0 and is 548 high, 20 less
    // than the 568 it has under 8.0, where it starts at 20. The weather strip and view2 differ as
    // well.
    QTest::newRow("6, 4-inch") << "6.1" << QSize(640, 1136) << QRectF(0, 81, 320, 121)
                               << QRectF(11, 0, 297, 35) << QRectF(0, 232, 320, 137) << QRectF(0, 0, 320, 548)
                               << QRectF(0, 0, 320, 397);
    QTest::newRow("6, other: only the overlay")
        << "6.1" << QSize(640, 960) << QRectF(0, 48, 320, 100) << QRectF(11, 0, 297, 100)
        << QRectF(0, 182, 320, 137) << QRectF(0, 20, 320, 480) << QRectF(0, 0, 320, 311);
}

void TstEarlierScreen::layout()
{
    QFETCH(QString, system);
    QFETCH(QSize, mode);
    QFETCH(QRectF, view1);
    QFETCH(QRectF, weather);
    QFETCH(QRectF, view2);
    QFETCH(QRectF, view4);
    QFETCH(QRectF, shutdown);
    // The overrides have to be in place before the screen is built, as its layout is chosen from
    // them.
    Settings::setOverride(QStringLiteral("screen/system"), system);
    Settings::setOverride(QStringLiteral("screen/width"), mode.width());
    Settings::setOverride(QStringLiteral("screen/height"), mode.height());
    MainViewController screen;
    auto frame = [&screen](const char *name) {
        return screen.view()->findChild<View *>(QString::fromLatin1(name))->frame();
    };
    // All frames are copied first and the overrides cleared before the comparison. QCOMPARE
    // returns from the function when it fails, so clearing afterwards would let the override
    // values leak into the tests that follow.
    const QList<QRectF> frames {
        frame("view1"), frame("viewWeather"), frame("view2"), frame("view4"), frame("shutdownLayer")};
    Settings::clearOverrides();
    QCOMPARE(frames, (QList<QRectF> {view1, weather, view2, view4, shutdown}));
}

void TstEarlierScreen::windmillOnBecomingActive()
{
    EarlierFixture f;
    QVERIFY(f.start());
    MainViewController *s = f.present();
    f.deliver(f.record({{kWind, "4"}}));
    ImageView *windmill = s->view()->findChild<ImageView *>("windmillImageView");
    // The phone stops image animations while the app is away; coming back restarts this one.
    windmill->stopAnimating();
    QVERIFY(f.control.app->onWindmillAnimationActive());
    // The first pair of brackets fetches the stored block from the app, the second runs it, as the
    // app does when it becomes active.
    f.control.app->onWindmillAnimationActive()();
    QCOMPARE(earlierMismatches(s, {"windmill=on", "pace=0.14", "windSpeed=4"}), QStringList());
    // Coming back must not start a windmill that wind 0 has stopped: the block has to look at the
    // current speed and not simply start the animation.
    f.deliver(f.record({{kWind, "0"}}));
    f.control.app->onWindmillAnimationActive()();
    QCOMPARE(earlierMismatches(s, {"windmill=off", "number=shuzi_0"}), QStringList());
    // Once the screen has gone the block does nothing.
    QPointer<MainViewController> guard = s;
    s->handleSwipeFrom(s->view()->findChild<SwipeGestureRecognizer *>());
    QTRY_VERIFY(!guard);
    // The app still holds the block after the screen is destroyed. The test passes if the call
    // returns, so the block must notice that its screen is gone before it touches it.
    f.control.app->onWindmillAnimationActive()();
}

void TstEarlierScreen::ionAndUvStates_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ion 0") << "ion"
                           << "0" << false << "bg_qlzq_normal";
    QTest::newRow("ion empty") << "ion"
                               << "" << false << "bg_qlzq_normal";
    // Ion has two lit states: 1 and 2 both count as on but show different pictures, so the flag
    // alone does not tell which one is drawn.
    QTest::newRow("ion 1") << "ion"
                           << "1" << true << "bg_qlzq_press";
    QTest::newRow("ion 2") << "ion"
                           << "2" << true << "bg_qlzq_cy";
    // UV has no view of its own in this test: its state is read from the same flag and the same
    // touch view as ion, just with other pictures.
    QTest::newRow("UV 0") << "uv"
                          << "0" << false << "bg_uv_normal";
    QTest::newRow("UV 3") << "uv"
                          << "3" << true << "bg_uv_press";
}

void TstEarlierScreen::ionAndUvStates()
{
    QFETCH(QString, which);
    QFETCH(QString, value);
    QFETCH(bool, on);
    QFETCH(QString, shown);
    MainViewController screen;
    // The result is dropped on purpose: the call makes sure that the view exists before a status
    // is drawn on it.
    screen.view();
    if (which == QLatin1String("ion"))
        screen.setIonStatus(value);
    else
        screen.setUVStatus(value);
    QCOMPARE(screen.isSelectIon(), on);
    QCOMPARE(screen.touchView(Touch::Ion).image()->shownImage().name(), shown);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstEarlierScreen)
#include "tst_earlier_screen.moc"
