/*
 * Checks the text rules behind the timer and filter screens as plain values, with no window, app
 * or connection. Each test function takes its rows from the _data function of the same name,
 * builds one small object or calls a static function, and compares the results. The rows sit
 * mostly on the edges of a rule: the ends of a number range, a cut text, an id that matches only
 * in part. The functions share no state, so they can run in any order.
 */
#include "control/FilterInfoBand.h"
#include "control/TimerHourEntry.h"
#include "control/TimerPacketFilter.h"
#include "control/TimerRecord.h"
#include "control/TimerText.h"

#include "timer/TimerPackets.h"

#include <QTest>

using namespace TimerPackets;

// The rules the timer and filter screens apply to texts: numbers as the purifier and the user write
// them, the hour entry, the reported remaining time, the filter bands.
class TimerRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void integerValue_data();
    void integerValue();
    void hourEntry_data();
    void hourEntry();
    void record_data();
    void record();
    void band_data();
    void band();
    void packetFilter_data();
    void packetFilter();
};

// The rows describe a prefix parser: leading spaces are skipped, one sign is taken, and digits are
// read up to the first other character. "12ab" gives 12, "abc" has no digits and gives 0, and an
// absent text counts as 0 too, so callers cannot tell a missing number from a zero.
void TimerRulesTest::integerValue_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("absent") << std::optional<QString>() << qint64(0);
    QTest::newRow("empty") << std::optional<QString>(u""_qs) << qint64(0);
    QTest::newRow("leading zeros") << std::optional<QString>(u"005"_qs) << qint64(5);
    QTest::newRow("letters") << std::optional<QString>(u"abc"_qs) << qint64(0);
    QTest::newRow("digits then letters") << std::optional<QString>(u"12ab"_qs) << qint64(12);
    QTest::newRow("negative") << std::optional<QString>(u"-05"_qs) << qint64(-5);
    QTest::newRow("plus") << std::optional<QString>(u"+7"_qs) << qint64(7);
    QTest::newRow("spaces first") << std::optional<QString>(u"  42"_qs) << qint64(42);
    QTest::newRow("sign alone") << std::optional<QString>(u"-"_qs) << qint64(0);
    // Twenty nines do not fit in 64 bits, whose largest signed value has nineteen digits. The
    // result stops at the limit of the type and does not wrap round or fall back to 0.
    QTest::newRow("too large") << std::optional<QString>(u"99999999999999999999"_qs)
                               << std::numeric_limits<qint64>::max();
    QTest::newRow("too small") << std::optional<QString>(u"-99999999999999999999"_qs)
                               << std::numeric_limits<qint64>::min();
}

void TimerRulesTest::integerValue()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(qint64, value);
    QCOMPARE(TimerText::integerValue(text), value);
}

// The typed text is first cut to two characters and then read as a number. 1 to 12 is kept, any
// other number is rejected and leaves an empty text. Start is enabled when the number read is not
// zero, even if it was rejected, and full tells whether two characters were typed, whatever is
// kept.
void TimerRulesTest::hourEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<bool>("rejected");
    QTest::addColumn<bool>("full");
    // Empty input also reads as 0, but it is not a rejection, so clearing the field must not be
    // reported to the user.
    QTest::newRow("nothing") << u""_qs << u""_qs << false << false << false;
    QTest::newRow("1") << u"1"_qs << u"1"_qs << true << false << false;
    QTest::newRow("9") << u"9"_qs << u"9"_qs << true << false << false;
    QTest::newRow("12 keeps the keyboard") << u"12"_qs << u"12"_qs << true << false << true;
    QTest::newRow("0") << u"0"_qs << u""_qs << false << true << false;
    // Full is judged by what was typed, not by what is kept: two characters came in, although the
    // kept text is empty.
    QTest::newRow("00") << u"00"_qs << u""_qs << false << true << true;
    QTest::newRow("13") << u"13"_qs << u""_qs << true << true << true;
    QTest::newRow("99") << u"99"_qs << u""_qs << true << true << true;
    QTest::newRow("third character dropped") << u"123"_qs << u"12"_qs << true << false << true;
    // The cut comes before the range check: "130" becomes "13", which is above 12, so nothing is
    // kept. "123" in the row before becomes "12" and passes.
    QTest::newRow("pasted 130") << u"130"_qs << u""_qs << true << true << true;
    QTest::newRow("letters") << u"a"_qs << u""_qs << false << true << false;
    // The number is the leading 1, which is in range, and the text is kept as typed, letter
    // included.
    QTest::newRow("digit and letter") << u"1a"_qs << u"1a"_qs << true << false << true;
    QTest::newRow("negative") << u"-5"_qs << u""_qs << true << true << true;
}

void TimerRulesTest::hourEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, startEnabled);
    QFETCH(bool, rejected);
    QFETCH(bool, full);
    const TimerHourEntry entry(typed);
    QCOMPARE(entry.text(), kept);
    QCOMPARE(entry.startEnabled(), startEnabled);
    QCOMPARE(entry.rejected(), rejected);
    QCOMPARE(entry.full(), full);
}

// The text is four digits, hours then minutes: "0230" gives 2 and 30 as numbers, "02" and "30" as
// texts. ToDisplay needs time left, the edit page showing and nobody typing; ToEdit needs no time
// left and the edit page not showing; the other combinations stay. Typing occurs here only
// together with the edit page.
void TimerRulesTest::record_data()
{
    using Change = TimerRecord::ModeChange;
    QTest::addColumn<QString>("timerClose");
    QTest::addColumn<bool>("editShowing");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<qint64>("hours");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("hourText");
    QTest::addColumn<QString>("minuteText");
    QTest::addColumn<Change>("change");
    QTest::newRow("running, edit page idle") << u"0230"_qs << true << false << qint64(2) << qint64(30)
                                             << u"02"_qs << u"30"_qs << Change::ToDisplay;
    QTest::newRow("running, user typing")
        << u"0230"_qs << true << true << qint64(2) << qint64(30) << u"02"_qs << u"30"_qs << Change::Stay;
    QTest::newRow("running, displaying")
        << u"1159"_qs << false << false << qint64(11) << qint64(59) << u"11"_qs << u"59"_qs << Change::Stay;
    // Hours are 0 here, yet the timer still runs for a minute, so hours alone must not decide that
    // it has ended.
    QTest::newRow("minutes only") << u"0001"_qs << true << false << qint64(0) << qint64(1) << u"00"_qs
                                  << u"01"_qs << Change::ToDisplay;
    // With "0000" there is nothing left to count down, so the display page gives way to the edit
    // page.
    QTest::newRow("ran out while displaying")
        << u"0000"_qs << false << false << qint64(0) << qint64(0) << u"00"_qs << u"00"_qs << Change::ToEdit;
    QTest::newRow("none while editing")
        << u"0000"_qs << true << false << qint64(0) << qint64(0) << u"00"_qs << u"00"_qs << Change::Stay;
    QTest::newRow("none while typing")
        << u"0000"_qs << true << true << qint64(0) << qint64(0) << u"00"_qs << u"00"_qs << Change::Stay;
}

void TimerRulesTest::record()
{
    QFETCH(QString, timerClose);
    QFETCH(bool, editShowing);
    QFETCH(bool, typing);
    QFETCH(qint64, hours);
    QFETCH(qint64, minutes);
    QFETCH(QString, hourText);
    QFETCH(QString, minuteText);
    QFETCH(TimerRecord::ModeChange, change);
    const TimerRecord record(timerClose);
    QCOMPARE(record.hours(), hours);
    QCOMPARE(record.minutes(), minutes);
    QCOMPARE(record.hourText(), hourText);
    QCOMPARE(record.minuteText(), minuteText);
    QCOMPARE(record.modeChange(editShowing, typing), change);
}

// Three bands by remaining life: 0 and below is red with the error prompt, 1 to 10 is orange with
// the warning prompt, and from 11 up it is grey with no prompt. The edge between the last two is
// covered by "hepa 10" and "pre 11". The kind changes only the picture and the prompt key, not the
// limits or colours.
void TimerRulesTest::band_data()
{
    QTest::addColumn<FilterInfoKind>("kind");
    QTest::addColumn<qint64>("life");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("promptImage");
    QTest::addColumn<QString>("promptKey");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("value");
    const QColor red(222, 37, 38), orange(237, 143, 37), grey(114, 113, 113);
    QTest::newRow("cto 0") << FilterInfoKind::CTO << qint64(0) << u"strainer_cto_3"_qs
                           << u"strainer_prompt_2"_qs << u"stranier_cto_error_prompt"_qs << red << u"0%"_qs;
    // A negative life falls in the red band and is shown as 0%, so the user never sees a minus
    // sign.
    QTest::newRow("cto negative") << FilterInfoKind::CTO << qint64(-5) << u"strainer_cto_3"_qs
                                  << u"strainer_prompt_2"_qs << u"stranier_cto_error_prompt"_qs << red
                                  << u"0%"_qs;
    QTest::newRow("hepa 1") << FilterInfoKind::HEPA << qint64(1) << u"strainer_hepa_2"_qs
                            << u"strainer_prompt_1"_qs << u"stranier_hepa_warn_prompt"_qs << orange
                            << u"1%"_qs;
    QTest::newRow("hepa 10") << FilterInfoKind::HEPA << qint64(10) << u"strainer_hepa_2"_qs
                             << u"strainer_prompt_1"_qs << u"stranier_hepa_warn_prompt"_qs << orange
                             << u"10%"_qs;
    QTest::newRow("hepa 0") << FilterInfoKind::HEPA << qint64(0) << u"strainer_hepa_3"_qs
                            << u"strainer_prompt_2"_qs << u"stranier_hepa_error_prompt"_qs << red << u"0%"_qs;
    // A null QString in both prompt columns stands for "no prompt"; band() relies on it being
    // null.
    QTest::newRow("pre 11") << FilterInfoKind::PRE << qint64(11) << u"strainer_pre"_qs << QString()
                            << QString() << grey << u"11%"_qs;
    QTest::newRow("pre 5") << FilterInfoKind::PRE << qint64(5) << u"strainer_pre_2"_qs
                           << u"strainer_prompt_1"_qs << u"stranier_pre_warn_prompt"_qs << orange << u"5%"_qs;
    QTest::newRow("pre 0") << FilterInfoKind::PRE << qint64(0) << u"strainer_pre_3"_qs
                           << u"strainer_prompt_2"_qs << u"stranier_pre_error_prompt"_qs << red << u"0%"_qs;
    QTest::newRow("cto 85") << FilterInfoKind::CTO << qint64(85) << u"strainer_cto"_qs << QString()
                            << QString() << grey << u"85%"_qs;
    QTest::newRow("hepa 100") << FilterInfoKind::HEPA << qint64(100) << u"strainer_hepa"_qs << QString()
                              << QString() << grey << u"100%"_qs;
}

void TimerRulesTest::band()
{
    QFETCH(FilterInfoKind, kind);
    QFETCH(qint64, life);
    QFETCH(QString, picture);
    QFETCH(QString, promptImage);
    QFETCH(QString, promptKey);
    QFETCH(QColor, colour);
    QFETCH(QString, value);
    const FilterInfoBand band(kind, life);
    QCOMPARE(band.picture(), picture);
    // QCOMPARE treats a null and an empty QString as equal, so the two value_or comparisons below
    // cannot tell an absent prompt from an empty one. This line checks the absence itself.
    QCOMPARE(band.promptShown(), !promptImage.isNull());
    QCOMPARE(band.promptImage().value_or(QString()), promptImage);
    QCOMPARE(band.promptKey().value_or(QString()), promptKey);
    QCOMPARE(band.colour(), colour);
    QCOMPARE(band.valueText(), value);
}

// Two questions are asked of the same packet, with different rules for the id. A status record
// must carry the screen's whole id, pass included, while a gone code needs only the first twelve
// characters to agree. So otherPass fails as a record but still counts as offline.
void TimerRulesTest::packetFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("screenId");
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("gone");
    const QString otherPass = kMachineId.left(12) + u"WXYZ"_qs;
    const QString otherPurifier = u"ZZ12CD34EF56PASS"_qs;
    QTest::newRow("own record") << statusRecord(kMachineId, u"0200"_qs) << kMachineId << true << false;
    QTest::newRow("record with another pass")
        << statusRecord(otherPass, u"0200"_qs) << kMachineId << false << false;
    QTest::newRow("record of 123 characters") << statusRecord(kMachineId, u"0200"_qs, u"100"_qs, u"100"_qs,
        u"100"_qs, 123) << kMachineId << false << false;
    // A full record behind a short one does not make up for it: the text as a whole is long
    // enough, but the packet it starts with is not.
    QTest::newRow("short record, then a full one")
        << statusRecord(kMachineId, u"0200"_qs, u"100"_qs, u"100"_qs, u"100"_qs, 100)
            + statusRecord(kMachineId, u"0200"_qs)
        << kMachineId << false << false;
    QTest::newRow("server offline") << statePacket(u"S"_qs, u"000"_qs, kMachineId) << kMachineId << false
                                    << true;
    QTest::newRow("offline, another pass")
        << statePacket(u"S"_qs, u"000"_qs, otherPass) << kMachineId << false << true;
    QTest::newRow("upgrading") << statePacket(u"S"_qs, u"222"_qs, kMachineId) << kMachineId << false << true;
    QTest::newRow("upgrade failed") << statePacket(u"S"_qs, u"333"_qs, kMachineId) << kMachineId << false
                                    << true;
    // The state code decides, not the family letter: 000 means gone under A as well as under S.
    QTest::newRow("000 in the A family")
        << statePacket(u"A"_qs, u"000"_qs, kMachineId) << kMachineId << false << true;
    QTest::newRow("online") << statePacket(u"S"_qs, u"111"_qs, kMachineId) << kMachineId << false << false;
    QTest::newRow("upgrade done") << statePacket(u"S"_qs, u"444"_qs, kMachineId) << kMachineId << false
                                  << false;
    QTest::newRow("another purifier offline")
        << statePacket(u"S"_qs, u"000"_qs, otherPurifier) << kMachineId << false << false;
    QTest::newRow("screen without purifier")
        << statePacket(u"S"_qs, u"000"_qs, kMachineId) << QString() << false << false;
    // Eleven characters agree with the packet, but twelve are needed for a match, so a cut id
    // matches nothing.
    QTest::newRow("short id on the screen")
        << statePacket(u"S"_qs, u"000"_qs, kMachineId) << kMachineId.left(11) << false << false;
    QTest::newRow("not a packet") << u"{}"_qs << kMachineId << false << false;
}

void TimerRulesTest::packetFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, screenId);
    QFETCH(bool, record);
    QFETCH(bool, gone);
    const CommandData packet(text);
    QCOMPARE(TimerPacketFilter::isFullRecordFor(packet, text, screenId), record);
    // Both halves are needed. "online" carries the right id but no gone code, and "another
    // purifier offline" carries a gone code but the wrong id.
    QCOMPARE(
        TimerPacketFilter::isGoneCode(packet) && TimerPacketFilter::samePurifier(packet.machineId, screenId),
        gone);
}

// The values under test need no GUI application, so a core application is enough; a test that
// creates widgets here would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TimerRulesTest)
#include "tst_timerrules.moc"
