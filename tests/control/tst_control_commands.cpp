// The control screen's keys: what each press changes at once, the code it sends to the purifier,
// the screens it opens, and how the screen comes back and leaves.
#include "ControlDisplay.h"
#include "ControlFixture.h"

#include "control/TimerViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QTest>

using Fields = QMap<int, QString>;
// Lets a Fields value travel through QTest::addColumn and QFETCH, which carry cells as meta types.
Q_DECLARE_METATYPE(Fields)

namespace {
// Keys for the Fields given to ControlFixture::record(); a row lists only what must differ from
// the default PurifierStatus. In kModel the rows use "2" for smart mode and "3" for sleep mode.
constexpr int kPower = 64, kModel = 65, kWind = 66, kAir = 68, kPre = 109, kHepa = 113, kCto = 117;
const QString kControl = QStringLiteral("NewMainViewController");

// Looks the key up by the word a table row uses. An unlisted word gives a null pointer, which
// tap() would dereference, so a new word in a row needs an entry here first.
Button *keyNamed(NewMainViewController *s, const QString &name)
{
    const QMap<QString, Button *> keys {{"power", s->cmdPowerBtn()}, {"wind", s->cmdWinSpeedBtn()},
        {"smart", s->cmdSmartBtn()}, {"sleep", s->cmdSleepBtn()}, {"lock", s->cmdLockBtn()},
        {"dark", s->cmdDarkScreenBtn()}, {"timer", s->cmdTimerBtn()}, {"strainer", s->cmdStrainerBtn()}};
    return keys.value(name);
}

// A finger's tap on the key, through whatever lies over it.
void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Reads the name from the meta object, so it is the controller's real class whatever pointer type
// holds it. An empty stack gives an empty string, which lets a polling comparison go on instead of
// crashing.
QString topClass(const ControlFixture &f)
{
    ViewController *top = f.nav->topViewController();
    return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
}
} // namespace

// Each test has a table function of the same name plus _data, and each row builds its own
// ControlFixture, so no row inherits a screen or sent codes from the one before. Only the time
// scale is set outside the rows.
class TstControlCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every row, so the scale is in place before the row's fixture is
    // built.
    void init() { TimeSource::setScale(0.05); }
    void presses_data();
    void presses();
    void filterLivesHandedOver_data();
    void filterLivesHandedOver();
    void filterScreenVariant_data();
    void filterScreenVariant();
    void comingBack_data();
    void comingBack();
    void backAndSwipe_data();
    void backAndSwipe();
};

// Each row is a starting record, a series of presses, the exact list of codes they must send and
// the display afterwards. The display is given as key=value texts, and a row names just the ones
// it cares about; an empty list leaves the display unchecked.
void TstControlCommands::presses_data()
{
    // Cells are matched to columns by position, so the values in each row must keep this order.
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<Fields>("fields"); // of the record applied before the presses
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("top"); // the screen on top afterwards

    // No field is replaced, so the record is the default one, which has the purifier switched on.
    const Fields on;
    // The code is 011 in both directions, so this row and the next differ only in what the screen
    // shows at once. While the purifier is off the layers are shown and the menu key is off.
    QTest::newRow("power on to off") << true << on << QStringList {"power"} << QStringList {"011"}
                                     << QStringList {"power=main_power_off", "layers=shown", "menu=off",
                                            "isOpenPower=off"}
                                     << kControl;
    QTest::newRow("power off to on") << true << Fields {{kPower, "0"}} << QStringList {"power"}
                                     << QStringList {"011"}
                                     << QStringList {"power=main_power_on", "layers=hidden", "menu=on",
                                            "isOpenPower=on"}
                                     << kControl;
    // The three plain wind rows fix the cycle: 3 goes to 4, 5 wraps to 1 and 0 starts at 1. The
    // code stays 012 whatever the new level is.
    QTest::newRow("wind 3 to 4") << true << Fields {{kWind, "3"}} << QStringList {"wind"}
                                 << QStringList {"012"} << QStringList {"windSpeed=4", "wind=main_air_fun_4"}
                                 << kControl;
    QTest::newRow("wind 5 to 1") << true << Fields {{kWind, "5"}} << QStringList {"wind"}
                                 << QStringList {"012"} << QStringList {"windSpeed=1", "wind=main_air_fun_1"}
                                 << kControl;
    QTest::newRow("wind 0 to 1") << true << Fields {{kWind, "0"}} << QStringList {"wind"}
                                 << QStringList {"012"} << QStringList {"windSpeed=1", "wind=main_air_fun_1"}
                                 << kControl;
    // Level 4 would otherwise go to 5; leaving smart mode restarts the count at 1 instead.
    QTest::newRow("wind in smart mode goes to 1 and ends smart")
        << true << Fields {{kModel, "2"}, {kWind, "4"}} << QStringList {"wind"} << QStringList {"012"}
        << QStringList {"windSpeed=1", "wind=main_air_fun_1", "smart=off", "isOpenSmart=off"} << kControl;
    // Unlike smart mode, sleep mode does not restart the count: 2 goes on to 3 and only the mode
    // ends.
    QTest::newRow("wind in sleep mode ends sleep")
        << true << Fields {{kModel, "3"}, {kWind, "2"}} << QStringList {"wind"} << QStringList {"012"}
        << QStringList {"windSpeed=3", "sleep=off", "isOpenSleep=off"} << kControl;
    // The wrap happens at 5 alone, so 6 counts on to 7, and the picture is not changed for that
    // level.
    QTest::newRow("wind after level 6 gives 7 and keeps the picture")
        << true << Fields {{kWind, "6"}} << QStringList {"wind"} << QStringList {"012"}
        << QStringList {"windSpeed=7", "wind=main_air_fun_1"} << kControl;
    // The level comes from the air value, not from the level before: air 3 gives 2, while the
    // record's 4 would still show if smart left the speed alone.
    QTest::newRow("smart takes the air rank's width plus one")
        << true << Fields {{kWind, "4"}, {kAir, "3"}} << QStringList {"smart"} << QStringList {"013"}
        << QStringList {"smart=on", "sleep=off", "isOpenSmart=on", "windSpeed=2", "wind=main_air_fun_2"}
        << kControl;
    // Smart is no toggle. The second press sends 013 again and the mode stays on.
    QTest::newRow("smart twice stays smart")
        << true << on << QStringList {"smart", "smart"} << QStringList {"013", "013"}
        << QStringList {"smart=on", "isOpenSmart=on"} << kControl;
    // Sleep and smart exclude each other, and sleep drops the speed from 4 to 1.
    QTest::newRow("sleep from smart")
        << true << Fields {{kModel, "2"}, {kWind, "4"}} << QStringList {"sleep"} << QStringList {"014"}
        << QStringList {"sleep=on", "smart=off", "isOpenSleep=on", "isOpenSmart=off", "windSpeed=1",
               "wind=main_air_fun_1"}
        << kControl;
    QTest::newRow("sleep while sleeping stays sleep")
        << true << Fields {{kModel, "3"}} << QStringList {"sleep"} << QStringList {"014"}
        << QStringList {"sleep=on", "isOpenSleep=on"} << kControl;
    // The lock, unlike smart and sleep, is a toggle: both presses send 018 and the second undoes
    // the first.
    QTest::newRow("child lock on and off")
        << true << on << QStringList {"lock", "lock"} << QStringList {"018", "018"}
        << QStringList {"lock=off", "isOpenLock=off"} << kControl;
    QTest::newRow("child lock") << true << on << QStringList {"lock"} << QStringList {"018"}
                                << QStringList {"lock=on", "isOpenLock=on"} << kControl;
    QTest::newRow("dark screen") << true << on << QStringList {"dark"} << QStringList {"017"}
                                 << QStringList {"dark=on", "isOpenDrakScreen=on"} << kControl;
    // The presses run in one go on the same screen. No code may go out, level 2 from the record
    // must survive the wind press, and neither the timer nor the strainer may open its screen.
    QTest::newRow("off: every key but power is refused")
        << true << Fields {{kPower, "0"}, {kWind, "2"}}
        << QStringList {"wind", "smart", "sleep", "lock", "dark", "timer", "strainer"} << QStringList {}
        << QStringList {"windSpeed=2", "smart=off", "sleep=off", "lock=off", "dark=off", "isOpenSmart=off"}
        << kControl;
    // The timer screen itself asks for a record as it comes on screen.
    QTest::newRow("timer opens the timer screen")
        << true << on << QStringList {"timer"} << QStringList {"001"} << QStringList {}
        << "TimerViewController";
    QTest::newRow("strainer sends 022 and opens the filter screen")
        << true << on << QStringList {"strainer"} << QStringList {"022"} << QStringList {}
        << "FilterInfoViewController";
    // The timer key needs a record; the strainer row below shows that its key does not.
    QTest::newRow("before the first record the timer key does nothing")
        << false << on << QStringList {"timer"} << QStringList {} << QStringList {} << kControl;
    // Until a record arrives the screen takes the purifier to be in smart mode, so wind follows
    // the smart rule and goes to 1.
    QTest::newRow("before the first record wind ends the assumed smart mode at 1")
        << false << on << QStringList {"wind"} << QStringList {"012"}
        << QStringList {"windSpeed=1", "isOpenSmart=off"} << kControl;
    QTest::newRow("before the first record the strainer opens the filter screen")
        << false << on << QStringList {"strainer"} << QStringList {"022"} << QStringList {}
        << "FilterInfoViewController";
}

// Opens the screen, applies the record if the row has one, taps the keys in order, then compares
// codes, top screen and display.
void TstControlCommands::presses()
{
    QFETCH(bool, withRecord);
    QFETCH(Fields, fields);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, expected);
    QFETCH(QString, top);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    if (withRecord)
        f.deliver(f.record(PurifierStatus(), fields));
    // What opening the screen sent must have arrived before the list is cleared, or it would be
    // counted among the codes of the presses.
    QVERIFY(f.flush());
    f.clearSent();
    for (const QString &press : presses)
        tap(keyNamed(s, press));
    // Waits for the codes still on their way, so that a missing one is really missing and an extra
    // one is seen.
    QVERIFY(f.flush());
    QCOMPARE(f.sentCodes(), codes);
    QTRY_COMPARE(topClass(f), top);
    // The display is read only while the control screen still exists.
    if (f.screen)
        QCOMPARE(displayMismatches(s, expected), QStringList());
    if (top == QLatin1String("TimerViewController")) {
        auto *timer = qobject_cast<TimerViewController *>(f.nav->topViewController());
        QCOMPARE(timer->machineId(), ControlFixture::kMachineId);
        // The timer screen works on the control screen's own machine, not on one looked up again.
        QCOMPARE(timer->machine(), s->machine());
        QVERIFY(s->isJumpAirQualityOrFilterInfoOrTimer());
    }
}

// The three lives differ from each other in the record, so a mix-up between the filters would show
// in the order CTO, HEPA, PRE.
void TstControlCommands::filterLivesHandedOver_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QString>("via"); // "strainer" or "menu"
    QTest::addColumn<QStringList>("lives"); // CTO, HEPA, PRE as the app holds them afterwards
    QTest::newRow("strainer with a record") << true << "strainer" << QStringList {"070", "080", "090"};
    // None are handed over, and the filter screen falls back to full filters.
    QTest::newRow("strainer before a record") << false << "strainer" << QStringList {"100", "100", "100"};
    QTest::newRow("menu with a record") << true << "menu" << QStringList {"070", "080", "090"};
}

void TstControlCommands::filterLivesHandedOver()
{
    QFETCH(bool, withRecord);
    QFETCH(QString, via);
    QFETCH(QStringList, lives);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    if (withRecord)
        f.deliver(f.record(PurifierStatus(), {{kPre, "090"}, {kHepa, "080"}, {kCto, "070"}}));
    // Leftovers of an earlier purifier: both must be overwritten by this press, even when no
    // record has come yet.
    f.app->setCurCTO(QStringLiteral("stale"));
    f.app->setMachineId(QString());
    if (via == QLatin1String("menu"))
        s->menuClick();
    else
        tap(s->cmdStrainerBtn());
    // A null QString compares equal to an empty one; spelling it out keeps the two apart in the
    // comparison.
    const auto shown = [](const QString &v) { return v.isNull() ? QStringLiteral("null") : v; };
    // Compared without waiting, so the values must be in the app by the time the press returns.
    QCOMPARE((QStringList {shown(f.app->curCTO()), shown(f.app->curHEPA()), shown(f.app->curPRE())}), lives);
    QCOMPARE(f.app->machineId(), ControlFixture::kMachineId);
}

void TstControlCommands::filterScreenVariant_data()
{
    QTest::addColumn<QSize>("mode"); // the screen's mode in pixels; empty: it reports none
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("interfaceFile");
    const QString small = QStringLiteral("FilterInfoViewController_iPhone4");
    QTest::newRow("4-inch") << QSize(640, 1136) << "iPhone"
                            << "FilterInfoViewController";
    QTest::newRow("3.5-inch") << QSize(640, 960) << "iPhone" << small;
    QTest::newRow("iPad") << QSize(1536, 2048) << "iPad" << small;
    // A default QSize counts as empty, which the test turns into empty width and height settings.
    QTest::newRow("no mode, iPhone") << QSize() << "iPhone"
                                     << "FilterInfoViewController";
}

void TstControlCommands::filterScreenVariant()
{
    QFETCH(QSize, mode);
    QFETCH(QString, model);
    QFETCH(QString, interfaceFile);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    // Set after the screen is open and before the tap, so the interface file has to be chosen at
    // the press and not when the control screen loads.
    Settings::setOverride(
        QStringLiteral("screen/width"), mode.isEmpty() ? QVariant(QString()) : mode.width());
    Settings::setOverride(
        QStringLiteral("screen/height"), mode.isEmpty() ? QVariant(QString()) : mode.height());
    Settings::setOverride(QStringLiteral("screen/model"), model);
    tap(s->cmdStrainerBtn());
    QTRY_COMPARE(topClass(f), QStringLiteral("FilterInfoViewController"));
    QCOMPARE(f.nav->topViewController()->nibName(), interfaceFile);
}

void TstControlCommands::comingBack_data()
{
    QTest::addColumn<QString>("opened"); // what the screen opened before the plain screen went on top
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("never opened the filter or timer") << "" << QStringList {};
    QTest::newRow("after the filter screen") << "strainer" << QStringList {"023"};
    QTest::newRow("after the timer screen") << "timer" << QStringList {"023"};
}

// Makes two returns when a row opens something: first from the filter or timer screen, then from a
// plain one. Only the codes of the second return are compared, so the 023 shows that having opened
// either screen is still remembered then.
void TstControlCommands::comingBack()
{
    QFETCH(QString, opened);
    QFETCH(QStringList, codes);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    f.deliver(f.record(PurifierStatus()));
    if (!opened.isEmpty()) {
        tap(keyNamed(s, opened));
        QTRY_VERIFY(f.nav->topViewController() != s);
        // The timer screen may start the timer while it is up.
        f.app->setIsOpenTimer(true);
        f.nav->popViewController(false);
        QTRY_COMPARE(f.nav->topViewController(), static_cast<ViewController *>(s));
    }
    // Coming back from a screen that does not take link events (like the menu).
    f.nav->pushViewController(new MenuStandIn(), false);
    // Drops everything sent up to here, including what the first return sent.
    QVERIFY(f.flush());
    f.clearSent();
    f.nav->popViewController(false);
    QTRY_COMPARE(f.nav->topViewController(), static_cast<ViewController *>(s));
    QVERIFY(f.flush());
    QCOMPARE(f.sentCodes(), codes);
    // The flag was set in the app while another screen was up, so the timer key can only show it
    // if the screen reads it again on coming back.
    if (!opened.isEmpty())
        QCOMPARE(displayMismatches(s, {"timer=on"}), QStringList());
}

void TstControlCommands::backAndSwipe_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("back button") << "back" << true;
    QTest::newRow("right swipe") << "right" << true;
    QTest::newRow("left swipe") << "left" << false;
}

void TstControlCommands::backAndSwipe()
{
    QFETCH(QString, gesture);
    QFETCH(bool, leaves);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    if (gesture == QLatin1String("back")) {
        tap(s->navigationItem()->leftBarButtonItem()->customView());
    } else {
        QWidget *v = s->view();
        // The finger travels 240 pixels sideways and drifts 5 down. In eight moves that is 30
        // pixels each: a right swipe goes from x 40 to 70, 100 and on to 280.
        const QPoint from(gesture == QLatin1String("right") ? 40 : 280, 200);
        const QPoint to(gesture == QLatin1String("right") ? 280 : 40, 205);
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(v, from + (to - from) * i / 8, 5);
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }
    if (leaves) {
        QTRY_COMPARE(f.nav->topViewController(), static_cast<ViewController *>(f.list.data()));
    } else {
        // Staying put gives nothing to wait for; a polling check would pass at once, so the swipe
        // first gets time to take effect.
        QTest::qWait(100);
        QCOMPARE(f.nav->topViewController(), static_cast<ViewController *>(s));
    }
}

QTEST_MAIN(TstControlCommands)
#include "tst_control_commands.moc"
