/*
 * Drives the timer screen as a user and a purifier would, by keys, taps and delivered packets, and
 * checks its page, its fields, the timer state kept in the app and the packets sent. Each test
 * gets a fresh TimerHarness from init, and open() puts the app state in place before it builds and
 * pushes the screen. The harness collects sent packets from the opening on, so the expected lists
 * begin with the status request of the first appearance. Packets go out through the event loop,
 * hence the waiting comparisons.
 */
#include "timer/TimerHarness.h"

#include "control/TimerHourEntry.h"
#include "control/TimerViewController.h"
#include "core/protocol/CommandService.h"
#include "platform/BarButtonItem.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationItem.h"
#include "platform/Storyboard.h"
#include "platform/TextField.h"

#include <QLineEdit>
#include <QTest>

using namespace TimerPackets;

namespace {

enum class Mode {
    Edit,
    Display,
};

// Reads the page from four views that must switch together: the hour entry field and Start for
// Edit, the view group and Close for Display. The two conditions exclude each other, so they can
// only be equal when both are false, which means a half-finished switch; the run is then aborted.
Mode modeOf(TimerViewController *screen)
{
    const bool edit = !screen->setHourTextField()->isHidden() && screen->viewGroup()->isHidden()
        && !screen->startBtn()->isHidden() && screen->closeBtn()->isHidden();
    const bool display = screen->setHourTextField()->isHidden() && !screen->viewGroup()->isHidden()
        && screen->startBtn()->isHidden() && !screen->closeBtn()->isHidden();
    if (edit == display)
        qFatal("timer screen in neither mode");
    return edit ? Mode::Edit : Mode::Display;
}

// Time is hours and minutes in four digits, and "0000" switches the timer off. The text comes from
// the same service that the app sends through, so the tests compare whole packets without
// repeating their format.
QString timerPacket(const QString &time)
{
    return CommandService::test_timerCmdData(kAppId, kMachineId, time);
}

QString statusRequest()
{
    return CommandService::test_buildCmdData(kAppId, kMachineId, u"001"_qs);
}

} // namespace

// Lets Mode travel through a QVariant as a test column. The macro specialises a Qt template in the
// global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Mode)

// The switch-off timer screen on a launched app, pushed over a control screen.
class TimerScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TimerHarness> h;
    // Becomes null by itself when the navigation stack deletes the screen, which cleanup() relies
    // on.
    QPointer<TimerViewController> screen;

    void open(bool timerRunning = false, const QString &hour = QString(), const QString &min = QString(),
        MachinePtr machine = TimerHarness::machine(), const QString &machineId = kMachineId)
    {
        // The screen chooses its first page from these app values, so they are set before it is
        // created and pushed. With a running timer it opens on Display, otherwise on Edit.
        h->app->setIsOpenTimer(timerRunning);
        h->app->setHour(hour);
        h->app->setMin(min);
        screen = new TimerViewController();
        screen->setMachine(machine);
        screen->setMachineId(machineId);
        h->push(screen);
    }

    // Sends one key at a time through the line edit, so each key meets the field's own checks.
    // "13" is therefore a kept "1" followed by a rejected "13", not one pasted text.
    void type(const QString &keys)
    {
        TextField *field = screen->setHourTextField();
        for (const QChar c : keys)
            QTest::keyClick(field->lineEdit(), c.toLatin1());
    }

private Q_SLOTS:
    void init() { h = std::make_unique<TimerHarness>(); }
    // Runs after failed rows too. A screen without a parent belongs to no stack and is deleted
    // here; one still on the stack is left to the harness, so it is not deleted twice.
    void cleanup()
    {
        if (screen && !screen->parent())
            delete screen.data();
        h.reset();
    }

    void entry_data();
    void entry();
    void startAndClose_data();
    void startAndClose();
    void record_data();
    void record();
    void opensWithRunningTimer();
    void asksOnEachAppearance();
    void refusesWithoutPurifier_data();
    void refusesWithoutPurifier();
    void layout_data();
    void layout();
    void belowTheBarsFromSystemSeven_data();
    void belowTheBarsFromSystemSeven();
    void fieldLengths();
    void menuButton();
};

void TimerScreenTest::entry_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("toast");
    QTest::addColumn<bool>("startEnabled");
    QTest::newRow("5") << u"5"_qs << u"5"_qs << false << true;
    QTest::newRow("1 then 3") << u"13"_qs << u""_qs << true << true;
    QTest::newRow("0 alone") << u"0"_qs << u""_qs << true << false;
    QTest::newRow("12") << u"12"_qs << u"12"_qs << false << true;
    QTest::newRow("third digit dropped") << u"123"_qs << u"12"_qs << false << true;
    // Letters do not get as far as the hour entry: there is no toast and Start stays enabled,
    // whereas TimerHourEntry itself rejects an "a".
    QTest::newRow("letters are no digits") << u"ab"_qs << u""_qs << false << true;
    QTest::newRow("9 then 9") << u"99"_qs << u""_qs << true << true;
}

void TimerScreenTest::entry()
{
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(bool, toast);
    QFETCH(bool, startEnabled);
    open();
    QCOMPARE(modeOf(screen), Mode::Edit);
    type(keys);
    QCOMPARE(screen->setHourTextField()->text(), kept);
    QCOMPARE(TimerHarness::toastOver(screen->view()), toast ? TimerHourEntry::rejectionMessage() : QString());
    QCOMPARE(screen->startBtn()->isEnabled(), startEnabled);
    // The hour field keeps the keyboard whatever was typed; minutes cannot be entered.
    QVERIFY(screen->setHourTextField()->isFirstResponder());
    QVERIFY(!screen->minTextField()->isEnabled());
    // Typing sends nothing; only the status request of the screen's appearance went out.
    QTRY_COMPARE(h->sent(), QStringList {statusRequest()});
}

// The packet pads the hours and adds zero minutes, so "5" is sent as "0500", while the field and
// the app keep the plain "5".
void TimerScreenTest::startAndClose_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("hours");
    QTest::newRow("5 hours") << u"5"_qs << u"0500"_qs << u"5"_qs;
    QTest::newRow("12 hours") << u"12"_qs << u"1200"_qs << u"12"_qs;
    QTest::newRow("1 hour") << u"1"_qs << u"0100"_qs << u"1"_qs;
}

// Goes once round the cycle: typing, Start, Display, Close, Edit. Each step must change the page,
// the app state and the sent packets together, since a later visit to the screen opens from the
// app state alone.
void TimerScreenTest::startAndClose()
{
    QFETCH(QString, keys);
    QFETCH(QString, time);
    QFETCH(QString, hours);
    open();
    type(keys);
    Q_EMIT screen->startBtn()->touchUpInside();
    QCOMPARE(modeOf(screen), Mode::Display);
    QCOMPARE(screen->hourTextField()->text(), hours);
    QCOMPARE(screen->minTextField()->text(), QString());
    QVERIFY(h->app->isOpenTimer());
    QCOMPARE(h->app->hour(), keys);
    QTRY_COMPARE(h->sent(), (QStringList {statusRequest(), timerPacket(time)}));

    Q_EMIT screen->closeBtn()->touchUpInside();
    QCOMPARE(modeOf(screen), Mode::Edit);
    QVERIFY(screen->setHourTextField()->isFirstResponder());
    QCOMPARE(screen->setHourTextField()->text(), QString());
    QVERIFY(!h->app->isOpenTimer());
    QCOMPARE(h->app->hour(), QString());
    QCOMPARE(h->app->min(), QString());
    // The list is compared from the beginning, so this also shows that Close sent exactly one
    // packet and that Start was not repeated.
    QTRY_COMPARE(h->sent(), (QStringList {statusRequest(), timerPacket(time), timerPacket(u"0000"_qs)}));

    // Start with nothing entered does nothing.
    Q_EMIT screen->startBtn()->touchUpInside();
    QCOMPARE(modeOf(screen), Mode::Edit);
    // A waiting comparison would succeed at once, because three packets are already there. The
    // pause gives an unwanted fourth one time to arrive.
    QTest::qWait(50);
    QCOMPARE(h->sent().size(), 3);
}

// A record for this screen updates the display fields and the app in every mode, and may switch
// the page. The app keeps two digits while the fields drop the leading zero: "0230" gives "02" and
// "30" in the app, "2" and "30" on the screen. Zero minutes show as an empty field, zero hours as
// "0".
void TimerScreenTest::record_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("tapped");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("appHour");
    QTest::addColumn<QString>("appMin");
    const QString otherPass = kMachineId.left(12) + u"WXYZ"_qs;
    QTest::newRow("running timer shows on the edit page")
        << false << false << statusRecord(kMachineId, u"0230"_qs) << Mode::Display << u"2"_qs << u"30"_qs
        << u"02"_qs << u"30"_qs;
    // The display fields take the new time although the edit page hides them; only the switch of
    // page is held back while the user types.
    QTest::newRow("user typing after a tap keeps editing")
        << true << true << statusRecord(kMachineId, u"0230"_qs) << Mode::Edit << u"2"_qs << u"30"_qs
        << u"02"_qs << u"30"_qs;
    QTest::newRow("ran out while displaying") << true << false << statusRecord(kMachineId, u"0000"_qs)
                                              << Mode::Edit << u"0"_qs << u""_qs << u"00"_qs << u"00"_qs;
    QTest::newRow("no timer while editing") << false << false << statusRecord(kMachineId, u"0000"_qs)
                                            << Mode::Edit << u"0"_qs << u""_qs << u"00"_qs << u"00"_qs;
    QTest::newRow("counting down while displaying")
        << true << false << statusRecord(kMachineId, u"1159"_qs) << Mode::Display << u"11"_qs << u"59"_qs
        << u"11"_qs << u"59"_qs;
    QTest::newRow("minutes only") << false << false << statusRecord(kMachineId, u"0045"_qs) << Mode::Display
                                  << u"0"_qs << u"45"_qs << u"00"_qs << u"45"_qs;
    // Records that are not for this screen change nothing.
    QTest::newRow("another pass") << true << false << statusRecord(otherPass, u"0000"_qs) << Mode::Display
                                  << u"3"_qs << u"15"_qs << u"03"_qs << u"15"_qs;
    QTest::newRow("record too short to carry the timer")
        << true << false << statusRecord(kMachineId, u"0000"_qs, u"100"_qs, u"100"_qs, u"100"_qs, 123)
        << Mode::Display << u"3"_qs << u"15"_qs << u"03"_qs << u"15"_qs;
    QTest::newRow("header only") << true << false << statusRecord(kMachineId, u"0000"_qs, {}, {}, {}, 64)
                                 << Mode::Display << u"3"_qs << u"15"_qs << u"03"_qs << u"15"_qs;
    QTest::newRow("online state") << true << false << statePacket(u"S"_qs, u"111"_qs, kMachineId)
                                  << Mode::Display << u"3"_qs << u"15"_qs << u"03"_qs << u"15"_qs;
}

void TimerScreenTest::record()
{
    QFETCH(bool, running);
    QFETCH(bool, tapped);
    QFETCH(QString, text);
    QFETCH(Mode, mode);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, appHour);
    QFETCH(QString, appMin);
    if (running)
        open(true, u"03"_qs, u"15"_qs);
    else
        open();
    if (tapped) {
        QCOMPARE(modeOf(screen), Mode::Display);
        // The tap on the shown time leads from Display to Edit, so the screen must have opened
        // with a running timer; rows with tapped set also set running.
        screen->hourTextFieldPress();
        QCOMPARE(modeOf(screen), Mode::Edit);
        type(u"4"_qs);
    }
    h->deliver(text);
    QCOMPARE(modeOf(screen), mode);
    QCOMPARE(screen->hourTextField()->text(), hours);
    QCOMPARE(screen->minTextField()->text(), minutes);
    QCOMPARE(h->app->hour(), appHour);
    QCOMPARE(h->app->min(), appMin);
    // Records never change whether the app thinks the timer runs; start and close do.
    QCOMPARE(h->app->isOpenTimer(), running);
    // The record must not overwrite what the user has typed so far.
    if (tapped)
        QCOMPARE(screen->setHourTextField()->text(), u"4"_qs);
}

void TimerScreenTest::opensWithRunningTimer()
{
    open(true, u"02"_qs, u"05"_qs);
    QCOMPARE(modeOf(screen), Mode::Display);
    QCOMPARE(screen->hourTextField()->text(), u"2"_qs);
    QCOMPARE(screen->minTextField()->text(), u"5"_qs);
    QVERIFY(screen->isOpenTimer());
    QCOMPARE(screen->title(), u"定时关机"_qs);
    QCOMPARE(screen->hourLabel()->text(), u"小时"_qs);

    // A tap on the shown time goes back to editing with the keyboard.
    QTest::mouseClick(screen->hourTextField()->lineEdit(), Qt::LeftButton);
    QCOMPARE(modeOf(screen), Mode::Edit);
    QVERIFY(screen->isPress());
    QVERIFY(screen->setHourTextField()->isFirstResponder());
}

void TimerScreenTest::asksOnEachAppearance()
{
    open();
    QTRY_COMPARE(h->sent(), QStringList {statusRequest()});
    auto *over = new TimerHarness::LiveScreen(u"over"_qs);
    h->push(over);
    h->nav->popViewController(false);
    // The screen below counts as appeared again only after the pop has finished, and that
    // appearance is what sends the second request.
    h->nav->finishTransition();
    QTRY_COMPARE(h->sent(), (QStringList {statusRequest(), statusRequest()}));
    // The screen takes the link events again once it is back on top.
    QCOMPARE(dynamic_cast<TimerViewController *>(h->app->socketManager()->socketDelegate()), screen.data());
}

// Sending needs the full id with its pass. The first twelve characters are enough to recognise a
// purifier in an offline packet, but not to address a command to it.
void TimerScreenTest::refusesWithoutPurifier_data()
{
    QTest::addColumn<bool>("hasMachine");
    QTest::addColumn<QString>("machineId");
    QTest::newRow("no purifier record") << false << QString();
    QTest::newRow("purifier without an id") << true << QString();
    QTest::newRow("id of 12 characters") << true << kMachineId.left(12);
}

void TimerScreenTest::refusesWithoutPurifier()
{
    QFETCH(bool, hasMachine);
    QFETCH(QString, machineId);
    open(false, {}, {}, hasMachine ? TimerHarness::machine(machineId) : MachinePtr(), machineId);
    type(u"3"_qs);
    Q_EMIT screen->startBtn()->touchUpInside();
    // The screen does not pretend a timer runs, and the user learns why.
    QCOMPARE(modeOf(screen), Mode::Edit);
    QVERIFY(!h->app->isOpenTimer());
    QVERIFY(!TimerHarness::toastOver(screen->view()).isEmpty());
    // Nothing may go out here, not even the status request, so the test waits before it compares
    // with an empty list.
    QTest::qWait(100);
    QCOMPARE(h->sent(), QStringList());
}

// Only 640 by 1136 gets the tall background. 750 by 1334 has more rows of pixels and still gets
// 410, so the mode is matched as such and not by a minimum height.
void TimerScreenTest::layout_data()
{
    QTest::addColumn<QSize>("mode");
    QTest::addColumn<double>("backgroundHeight");
    QTest::newRow("4-inch") << QSize(640, 1136) << 504.0;
    QTest::newRow("3.5-inch") << QSize(640, 960) << 410.0;
    QTest::newRow("4.7-inch") << QSize(750, 1334) << 410.0;
    QTest::newRow("no mode") << QSize(0, 0) << 410.0;
}

void TimerScreenTest::layout()
{
    QFETCH(QSize, mode);
    QFETCH(double, backgroundHeight);
    // The harness made by init() has to go first. Assigning the new one directly would build it
    // while the old one still exists.
    h.reset();
    h = std::make_unique<TimerHarness>(mode);
    open();
    QCOMPARE(screen->bgImageView()->frame().height(), backgroundHeight);
    QCOMPARE(screen->bgImageView()->frame().width(), 320.0);
    QVERIFY(!screen->extendsUnderBars());
}

void TimerScreenTest::belowTheBarsFromSystemSeven_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("underBars");
    QTest::newRow("8.0.1") << "8.0.1" << false;
    QTest::newRow("7.0") << "7.0" << false;
    QTest::newRow("6.1.6") << "6.1.6" << true;
}

void TimerScreenTest::belowTheBarsFromSystemSeven()
{
    // The version is read as the number it begins with: "8.0.1" is 8.0.
    QFETCH(QString, system);
    QFETCH(bool, underBars);
    // The version has to be in place before open(), because the screen settles its position under
    // the bars while it is being set up.
    Settings::setOverride(QStringLiteral("screen/system"), system);
    open();
    QCOMPARE(screen->extendsUnderBars(), underBars);
}

// The arguments are the field, the start and length of the replaced part, and the new text. The
// hour field shows "12", so inserting "3" would make three characters and is refused. The minute
// field shows "5", and replacing that one character by "4" leaves one. The entry field accepts the
// key even at position 2, since its surplus characters are dropped later by the hour entry.
void TimerScreenTest::fieldLengths()
{
    open(true, u"12"_qs, u"05"_qs);
    // The display fields take two characters at most; the return key always passes.
    QVERIFY(screen->textFieldShouldChangeCharacters(screen->hourTextField(), 1, 0, u"3"_qs) == false);
    QVERIFY(screen->textFieldShouldChangeCharacters(screen->minTextField(), 0, 1, u"4"_qs));
    QVERIFY(screen->textFieldShouldChangeCharacters(screen->hourTextField(), 1, 0, u"\n"_qs));
    QVERIFY(screen->textFieldShouldChangeCharacters(screen->setHourTextField(), 2, 0, u"7"_qs));
}

void TimerScreenTest::menuButton()
{
    open(true, u"02"_qs, u"05"_qs);
    BarButtonItem *right = screen->navigationItem()->rightBarButtonItem();
    QVERIFY(right);
    auto *button = qobject_cast<Button *>(right->customView());
    QVERIFY(button);
    Q_EMIT button->touchUpInside();
    h->nav->finishTransition();
    ViewController *menu = h->nav->topViewController();
    QVERIFY(menu != screen);
    // The values are read by property name, so the menu's class is not needed here. A missing
    // property would read as 0 or false and fail both checks.
    QCOMPARE(menu->property("status").toInt(), 2);
    QCOMPARE(menu->property("isOpenTimer").toBool(), true);
}

QTEST_MAIN(TimerScreenTest)
#include "tst_timerscreen.moc"
