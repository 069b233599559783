// The control screen's status display: what it shows before and after a status record, which
// packets it takes as its purifier's records, and when it leaves because the purifier has gone.
#include "ControlDisplay.h"
#include "ControlFixture.h"

#include "SimPacket.h"
#include "core/link/SocketManager.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/protocol/Codes.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"

#include <QTest>

using Fields = QMap<int, QString>;
// The alias keeps the comma of QMap<int, QString> out of the macro's argument. The declaration
// lets a test column carry such a map, whose keys are positions in the packet and whose values are
// the characters written from there on.
Q_DECLARE_METATYPE(Fields)

namespace {
// Positions of the status fields in a record.
constexpr int kPower = 64, kModel = 65, kWind = 66, kAir = 68, kBabyLock = 71, kPre = 109, kHepa = 113,
              kCto = 117, kTimer = 120;

// Both records of a row in record() start from this status, so a field that a row leaves out has
// these values again in the second record: wind 4 in "before" is back at 1 unless "fields" names
// the wind too.
PurifierStatus plainStatus()
{
    PurifierStatus s; // on, mode 1, wind 1, rank 1, lives 90/80/70, no timer
    return s;
}
} // namespace

// Qt Test runs a slot once for each row of its _data partner. Each run builds its own
// ControlFixture, so no row sees a screen or app state left by another. A column's name and type
// must be the same in addColumn and QFETCH, or the test aborts there.
class TstControlStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beforeFirstRecord();
    void record_data();
    void record();
    void recordFilter_data();
    void recordFilter();
    void leaving_data();
    void leaving();
};

// No record is delivered here, so what is compared is the state the screen gives itself on
// opening, after the app was seeded with values left by an earlier one.
void TstControlStatus::beforeFirstRecord()
{
    ControlFixture f;
    QVERIFY(f.start());
    // Left over from another purifier's screen; it must not decide this one's update badge.
    auto left = std::make_shared<MachineVersionBean>();
    left->setUpType(QStringLiteral("1"));
    f.app->setMachineVersion(left);
    // Like the version above, this has to be set before open(): the test is that opening drops the
    // version and ends with appTimer=off.
    f.app->setIsOpenTimer(true);
    NewMainViewController *s = f.open();
    QVERIFY(!f.app->machineVersion());
    // The flags say on while the keys show off, until a record decides.
    const QStringList expected {"power=main_power_on", "layers=hidden", "menu=on", "smart=off", "sleep=off",
        "timer=off", "lock=off", "dark=off", "wind=main_air_fun_1", "isOpenPower=on", "isOpenSmart=on",
        "isOpenSleep=on", "isOpenTimer=on", "isOpenLock=off", "isOpenDrakScreen=off", "windSpeed=1",
        "record=no", "appTimer=off"};
    QCOMPARE(displayMismatches(s, expected), QStringList());
    // The sent packets are read after the flush. value(0) gives an empty string for an empty list,
    // so a screen that sent nothing fails the comparison instead of reading past the end.
    QVERIFY(f.flush());
    QCOMPARE(f.sentCodes().value(0), QStringLiteral("001"));
}

// A "before" record puts the screen in a state the second record must change or keep. Without it,
// a value that was kept could not be told from the one the screen started with. Each row lists
// just the keys it is about.
void TstControlStatus::record_data()
{
    QTest::addColumn<Fields>("before"); // a record applied first; empty: none
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QStringList>("expected");

    const Fields none;
    QTest::newRow("on, smart, wind 3, rank 2")
        << none << Fields {{kModel, "2"}, {kWind, "3"}, {kAir, "2"}}
        << QStringList {"power=main_power_on", "layers=hidden", "menu=on", "smart=on", "sleep=off",
               "wind=main_air_fun_3", "windPressed=main_air_fun_3_press", "windSpeed=3", "isOpenSmart=on",
               "isOpenSleep=off", "rank=良", "face=main_smail_rank_1", "line=main_air_rank_line1",
               "machineAirStatus=1", "record=yes"};
    QTest::newRow("sleep") << none << Fields {{kModel, "3"}}
                           << QStringList {"smart=off", "sleep=on", "isOpenSmart=off", "isOpenSleep=on"};
    QTest::newRow("mode 1 turns both modes off")
        << Fields {{kModel, "2"}} << Fields {{kModel, "1"}}
        << QStringList {"smart=off", "sleep=off", "isOpenSmart=off", "isOpenSleep=off"};
    // Modes 0 and 4 are accepted but decide nothing: smart, set by mode 2 in the first record, has
    // to survive in both the key and the flag.
    QTest::newRow("mode 0 leaves the modes") << Fields {{kModel, "2"}} << Fields {{kModel, "0"}}
                                             << QStringList {"smart=on", "isOpenSmart=on", "sleep=off"};
    QTest::newRow("mode 4 leaves the modes")
        << Fields {{kModel, "3"}} << Fields {{kModel, "4"}} << QStringList {"sleep=on", "isOpenSleep=on"};
    // The key's picture and the flag part ways here: mode 2 still sets isOpenSmart, but the key is
    // drawn on only while the power is on too.
    QTest::newRow("power off draws the modes off and keeps their flags")
        << none << Fields {{kPower, "0"}, {kModel, "2"}}
        << QStringList {"power=main_power_off", "layers=shown", "menu=off", "isOpenPower=off", "smart=off",
               "isOpenSmart=on"};
    QTest::newRow("any character but 0 is on")
        << Fields {{kPower, "0"}} << Fields {{kPower, "a"}}
        << QStringList {"power=main_power_on", "layers=hidden", "menu=on", "isOpenPower=on"};
    // The one lock character holds two flags: q is the lock, r the dark screen, s both and p
    // neither. The p row starts from s so that both have something to clear.
    QTest::newRow("child lock q") << none << Fields {{kBabyLock, "q"}}
                                  << QStringList {
                                         "lock=on", "dark=off", "isOpenLock=on", "isOpenDrakScreen=off"};
    QTest::newRow("dark screen r") << none << Fields {{kBabyLock, "r"}}
                                   << QStringList {
                                          "lock=off", "dark=on", "isOpenLock=off", "isOpenDrakScreen=on"};
    QTest::newRow("both s") << none << Fields {{kBabyLock, "s"}} << QStringList {"lock=on", "dark=on"};
    QTest::newRow("p after s turns both off") << Fields {{kBabyLock, "s"}} << Fields {{kBabyLock, "p"}}
                                              << QStringList {"lock=off", "dark=off", "isOpenLock=off"};
    // The number and the picture are separate: windSpeed takes the 6, while the picture stays at 4
    // because there are pictures for 0 to 5 only.
    QTest::newRow("wind 6 keeps the wind picture")
        << Fields {{kWind, "4"}} << Fields {{kWind, "6"}}
        << QStringList {"windSpeed=6", "wind=main_air_fun_4", "windPressed=main_air_fun_4_press"};
    QTest::newRow("wind 0") << none << Fields {{kWind, "0"}}
                            << QStringList {"windSpeed=0", "wind=main_air_fun_0"};
    QTest::newRow("rank 5 takes the worst face")
        << none << Fields {{kAir, "5"}}
        << QStringList {"rank=重度污染", "face=main_smail_rank_5", "line=main_air_rank_line4"};
    // Rank 3 comes first and shows face 2, so face 0 afterwards proves that the unknown rank was
    // drawn as the best one and not just ignored.
    QTest::newRow("rank 7 reads as the best") << Fields {{kAir, "3"}} << Fields {{kAir, "7"}}
                                              << QStringList {"rank=优", "face=main_smail_rank_0",
                                                     "line=main_air_rank_line0", "machineAirStatus=1"};
    // The smallest of the three lives decides: of 5, 100 and 100 it is 5, which lies in the low
    // range of 1 to 10.
    QTest::newRow("filters 005 100 100 are low")
        << none << Fields {{kPre, "005"}, {kHepa, "100"}, {kCto, "100"}}
        << QStringList {"strainer=main_strainer_2", "strainerPressed=main_strainer_2_press"};
    QTest::newRow("a spent HEPA filter") << none << Fields {{kPre, "100"}, {kHepa, "000"}, {kCto, "100"}}
                                         << QStringList {"strainer=main_strainer_3"};
    // The first record shows the spent picture. The smallest life is then 11, one above the low
    // range, so the normal picture has to come back.
    QTest::newRow("filters 011 012 013 are fine")
        << Fields {{kCto, "000"}} << Fields {{kPre, "011"}, {kHepa, "012"}, {kCto, "013"}}
        << QStringList {"strainer=main_strainer", "strainerPressed=main_strainer_press"};
    QTest::newRow("timer 0130 runs") << none << Fields {{kTimer, "0130"}}
                                     << QStringList {"timer=on", "isOpenTimer=on", "appTimer=on"};
    QTest::newRow("timer 0000 stops") << Fields {{kTimer, "0001"}} << Fields {{kTimer, "0000"}}
                                      << QStringList {"timer=off", "isOpenTimer=off", "appTimer=off"};
}

// The display is compared straight after deliver(), without waiting, so the test relies on a
// record being applied by the time that call returns.
void TstControlStatus::record()
{
    QFETCH(Fields, before);
    QFETCH(Fields, fields);
    QFETCH(QStringList, expected);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    if (!before.isEmpty())
        f.deliver(f.record(plainStatus(), before));
    f.deliver(f.record(plainStatus(), fields));
    QCOMPARE(displayMismatches(s, expected), QStringList());
}

// Most rows change one part of a valid record: character 12 is the family, 13 to 15 the code and
// 16 to 31 the purifier's id, whose last four characters, 28 to 31, are the pass. Each replacement
// is as long as what it overwrites, so the later positions do not move.
void TstControlStatus::recordFilter_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<bool>("applied");
    const QString record = SimPacket::purifierAnswer(
        QStringLiteral("101"), ControlFixture::kMachineId, SimPacket::noAppId(), PurifierStatus().payload());
    QString otherPass = record;
    otherPass.replace(28, 4, QStringLiteral("XXXX"));
    QString otherPurifier = record;
    otherPurifier.replace(16, 4, QStringLiteral("QQQQ"));
    QString answerNot101 = record;
    answerNot101.replace(13, 3, QStringLiteral("102"));
    QString familyS = record;
    familyS.replace(12, 1, QStringLiteral("S"));
    QTest::newRow("the purifier's record") << record << true;
    QTest::newRow("two records in one text: the first counts") << record + otherPass << true;
    QTest::newRow("another pass of the same purifier") << otherPass << false;
    QTest::newRow("another purifier") << otherPurifier << false;
    QTest::newRow("code 102") << answerNot101 << false;
    QTest::newRow("family S") << familyS << false;
    // A record cut after its header would draw the purifier off with spent filters.
    QTest::newRow("cut to 64 characters") << record.left(64) << false;
    QTest::newRow("cut to 123 characters") << record.left(123) << false;
    // The timer is the last field and takes positions 120 to 123, so 124 characters are the least
    // that hold every field. With one fewer the whole record is refused, not applied in part.
    QTest::newRow("exactly 124 characters") << record.left(124) << true;
    // The line feed ends the record; it is no status field.
    QTest::newRow("123 characters and a line feed") << record.left(123) + u'\n' << false;
    // The length that counts ends at the first line feed: the text is long enough as a whole, but
    // its first line has only 64 characters.
    QTest::newRow("a header, then another packet") << record.left(64) + u'\n' + record << false;
    QTest::newRow("not a packet") << QStringLiteral("hello") << false;
}

void TstControlStatus::recordFilter()
{
    QFETCH(QString, packet);
    QFETCH(bool, applied);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    // A record that is applied turns the purifier off: the default wind and power pictures would change.
    QString off = packet;
    const qsizetype lineEnd = packet.indexOf(u'\n');
    // Writes power 0, mode 1 and wind 3 over positions 64 to 66, if the first line has at least 67
    // characters. In the row with a header and another packet, position 64 is the line feed, and
    // overwriting it would join the two into one long line.
    if ((lineEnd < 0 ? packet.size() : lineEnd) > 66)
        off.replace(64, 3, QStringLiteral("013"));
    f.deliver(off);
    // The values for a refused packet are those the screen shows before its first record.
    const QStringList expected = applied
        ? QStringList {"record=yes", "power=main_power_off", "wind=main_air_fun_3"}
        : QStringList {"record=no", "power=main_power_on", "wind=main_air_fun_1", "layers=hidden"};
    QCOMPARE(displayMismatches(s, expected), QStringList());
}

// Codes 000, 222 and 333 end the screen in both families, S and A, while 111 and 444 do not. The
// loop adds four rows for each of the three codes.
void TstControlStatus::leaving_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<bool>("menuOnTop");
    QTest::addColumn<bool>("leaves");
    const QString id = ControlFixture::kMachineId;
    const QString other = QStringLiteral("ZVAB99999999PASS");
    // Keeps the first 12 characters of the id and changes the pass. Such a packet still makes the
    // screen leave, although a status record with another pass is refused.
    const QString otherPass = id.left(12) + QStringLiteral("0000");
    for (const char *code : {"000", "222", "333"}) {
        const QString c = QString::fromLatin1(code);
        QTest::addRow("S%s", code) << SimPacket::serverStatus(c, id) << false << true;
        QTest::addRow("S%s with the menu on top", code) << SimPacket::serverStatus(c, id) << true << true;
        QTest::addRow("A%s", code) << SimPacket::purifierAnswer(c, id, SimPacket::noAppId()) << false << true;
        QTest::addRow("S%s for another purifier", code)
            << SimPacket::serverStatus(c, other) << false << false;
    }
    QTest::newRow("S000 with another pass")
        << SimPacket::serverStatus(QStringLiteral("000"), otherPass) << false << true;
    // The header's 64 characters are enough for leaving, whereas a status record needs 124.
    QTest::newRow("S000 header only")
        << SimPacket::serverStatus(QStringLiteral("000"), id).left(64) << false << true;
    QTest::newRow("S111 stays") << SimPacket::serverStatus(QStringLiteral("111"), id) << false << false;
    QTest::newRow("S444 stays") << SimPacket::serverStatus(QStringLiteral("444"), id) << true << false;
    QTest::newRow("shorter than a header")
        << SimPacket::serverStatus(QStringLiteral("000"), id).left(40) << false << false;
}

void TstControlStatus::leaving()
{
    QFETCH(QString, packet);
    QFETCH(bool, menuOnTop);
    QFETCH(bool, leaves);
    ControlFixture f;
    QVERIFY(f.start());
    NewMainViewController *s = f.open();
    QPointer<MenuStandIn> menu;
    if (menuOnTop) {
        menu = new MenuStandIn();
        f.nav->pushViewController(menu, false);
    }
    // Taken after the menu may have been pushed, so a row that stays expects the menu on top if
    // there is one, and the control screen otherwise.
    ViewController *top = f.nav->topViewController();
    // The screen below the menu still takes the link's events.
    QCOMPARE(f.app->socketManager()->socketDelegate(), static_cast<SocketResultDelegate *>(s));
    f.deliver(packet);
    // There is no event to wait for when nothing should happen, so the test gives a late departure
    // 50 ms to show itself before it checks that the screen and the message are unchanged.
    if (!leaves) {
        QTest::qWait(50);
        QCOMPARE(f.nav->topViewController(), top);
        QVERIFY(!ProgressHud::hudForView(f.nav->view()));
        return;
    }
    // Leaving goes back to the list and takes the menu off as well, hence the single controller
    // left. The message is looked up on the navigation view, which outlives the control screen.
    QTRY_COMPARE(f.nav->topViewController(), static_cast<ViewController *>(f.list.data()));
    QCOMPARE(f.nav->viewControllers().size(), 1);
    ProgressHud *hud = ProgressHud::hudForView(f.nav->view());
    QVERIFY(hud);
    QCOMPARE(hud->labelText(), QStringLiteral("当前设备已断开连接"));
    // The screen may be destroyed a little after it is taken off the stack, so this waits for the
    // pointer to become null.
    QTRY_VERIFY(!f.screen);
}

// The fixture opens real screens, so this test needs the full application object, unlike the table
// tests.
QTEST_MAIN(TstControlStatus)
#include "tst_control_status.moc"
