// How the control screen reads a status record's fields and the city's air-quality index, and
// which pictures it picks for them.
#include "control/ControlImages.h"
#include "control/NewMainViewController.h"
#include "control/OutdoorAirBand.h"
#include "control/StatusFields.h"

#include <QTest>

using Opt = std::optional<QString>;
// Lets a test column hold an optional string, so that a row can tell a missing field, Opt(), from
// one that is there but empty, text("").
Q_DECLARE_METATYPE(Opt)

namespace {
// Gives a row a value of the column's exact type. A bare literal would be stored as a QString and
// would not match an Opt column. The result holds a string even for "", so it never stands for a
// missing field.
Opt text(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

// These tests call the reading and picture functions directly, without a fixture or an open
// screen, so a failure here points to a table and not to the link or the display. Each slot takes
// its rows from the _data slot of the same name.
class TstControlTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void power_data();
    void power();
    void lockAndScreen_data();
    void lockAndScreen();
    void timer_data();
    void timer();
    void strainer_data();
    void strainer();
    void wind_data();
    void wind();
    void indoorRank_data();
    void indoorRank();
    void outdoorBand_data();
    void outdoorBand();
    void formatLabelText_data();
    void formatLabelText();
};

// On means exactly one character that is not 0. So "10" is off although it starts with 1, and an
// empty or missing field is off as well, not unchanged as it is for the lock and the timer.
void TstControlTables::power_data()
{
    QTest::addColumn<Opt>("powerStatus");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << text("1") << true;
    QTest::newRow("any other character") << text("a") << true;
    QTest::newRow("0") << text("0") << false;
    QTest::newRow("empty") << text("") << false;
    QTest::newRow("two characters") << text("10") << false;
    QTest::newRow("missing") << Opt() << false;
}

void TstControlTables::power()
{
    QFETCH(Opt, powerStatus);
    QFETCH(bool, on);
    QCOMPARE(StatusFields::powerIsOn(powerStatus), on);
}

// "changes" says whether a result comes back at all. Where it is false, the last two columns are
// only fillers that the test does not compare.
void TstControlTables::lockAndScreen_data()
{
    QTest::addColumn<Opt>("babyLock");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("darkScreen");
    QTest::newRow("q: lock") << text("q") << true << true << false;
    QTest::newRow("r: dark screen") << text("r") << true << false << true;
    QTest::newRow("s: both") << text("s") << true << true << true;
    QTest::newRow("p: neither") << text("p") << true << false << false;
    // An unknown character is not the same as an empty field: it does give a result, with both
    // flags off, so it clears a lock that was on.
    QTest::newRow("upper-case S is no flag") << text("S") << true << false << false;
    QTest::newRow("empty: unchanged") << text("") << false << false << false;
    QTest::newRow("missing: unchanged") << Opt() << false << false << false;
}

void TstControlTables::lockAndScreen()
{
    QFETCH(Opt, babyLock);
    QFETCH(bool, changes);
    QFETCH(bool, lock);
    QFETCH(bool, darkScreen);
    const auto flags = StatusFields::lockAndScreen(babyLock);
    // Presence is checked first, and the value is read only if there is one, because reading an
    // empty optional is undefined.
    QCOMPARE(flags.has_value(), changes);
    if (flags)
        QCOMPARE(*flags, (StatusFields::LockAndScreen {lock, darkScreen}));
}

// The four characters are read as one number, and the timer runs when it is not 0: 0001 and 0130
// run, 0000 does not.
void TstControlTables::timer_data()
{
    QTest::addColumn<Opt>("timerClose");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("running");
    QTest::newRow("0000 off") << text("0000") << true << false;
    QTest::newRow("0001 on") << text("0001") << true << true;
    QTest::newRow("0130 on") << text("0130") << true << true;
    // Text that is no number still gives a result, namely off, while an empty or missing field
    // gives none and leaves the timer as it was.
    QTest::newRow("garbage reads as 0") << text("ab12") << true << false;
    QTest::newRow("empty: unchanged") << text("") << false << false;
    QTest::newRow("missing: unchanged") << Opt() << false << false;
}

void TstControlTables::timer()
{
    QFETCH(Opt, timerClose);
    QFETCH(bool, changes);
    QFETCH(bool, running);
    const auto result = StatusFields::timerRunning(timerClose);
    QCOMPARE(result.has_value(), changes);
    if (result)
        QCOMPARE(*result, running);
}

// The columns stand in the order pre, cto, hepa, the same as the arguments of smallestLife(). The
// status record has another order, with HEPA before CTO.
void TstControlTables::strainer_data()
{
    QTest::addColumn<Opt>("pre");
    QTest::addColumn<Opt>("cto");
    QTest::addColumn<Opt>("hepa");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("highlighted");
    const QString spent = QStringLiteral("main_strainer_3.png");
    const QString low = QStringLiteral("main_strainer_2.png");
    const QString fine = QStringLiteral("main_strainer.png");
    QTest::newRow("005 100 100: low")
        << text("005") << text("100") << text("100") << low << QStringLiteral("main_strainer_2_press.png");
    // 10 is the upper end of the low range and 11, in the next row, the first normal value. The
    // low life moves between columns from row to row, so each filter is shown to count.
    QTest::newRow("010 is still low")
        << text("100") << text("010") << text("100") << low << QStringLiteral("main_strainer_2_press.png");
    QTest::newRow("011 012 013: normal")
        << text("011") << text("012") << text("013") << fine << QStringLiteral("main_strainer_press.png");
    QTest::newRow("000 in pre") << text("000") << text("100") << text("100") << spent
                                << QStringLiteral("main_strainer_3_press.png");
    QTest::newRow("000 in cto") << text("100") << text("000") << text("100") << spent
                                << QStringLiteral("main_strainer_3_press.png");
    QTest::newRow("000 in hepa") << text("100") << text("100") << text("000") << spent
                                 << QStringLiteral("main_strainer_3_press.png");
    // 1 is the lower end of the low range. The spent picture starts at 0 and also covers the
    // negative value below.
    QTest::newRow("001 is low, not spent")
        << text("001") << text("100") << text("100") << low << QStringLiteral("main_strainer_2_press.png");
    // A missing life outweighs two full ones: it counts as spent and is not skipped when the
    // smallest is taken.
    QTest::newRow("missing counts as spent")
        << Opt() << text("100") << text("100") << spent << QStringLiteral("main_strainer_3_press.png");
    QTest::newRow("negative is spent")
        << text("-05") << text("100") << text("100") << spent << QStringLiteral("main_strainer_3_press.png");
}

void TstControlTables::strainer()
{
    QFETCH(Opt, pre);
    QFETCH(Opt, cto);
    QFETCH(Opt, hepa);
    QFETCH(QString, normal);
    QFETCH(QString, highlighted);
    // Tests two steps as one: the three texts are reduced to their smallest number, and that
    // number picks the pair of pictures. For 011, 012 and 013 it is 11, which gives the normal
    // pair.
    const auto images = ControlImages::strainer(StatusFields::smallestLife(pre, cto, hepa));
    QCOMPARE(images.normal, normal);
    QCOMPARE(images.highlighted, highlighted);
}

// An empty "normal" stands for no picture at all. The level needs the qint64 type in each row,
// since a plain int would not match the column.
void TstControlTables::wind_data()
{
    QTest::addColumn<qint64>("level");
    QTest::addColumn<QString>("normal");
    for (qint64 level = 0; level <= 5; ++level)
        QTest::addRow("level %lld", level) << level << QStringLiteral("main_air_fun_%1").arg(level);
    QTest::newRow("6 keeps the picture") << qint64(6) << QString();
    QTest::newRow("-1 keeps the picture") << qint64(-1) << QString();
}

void TstControlTables::wind()
{
    QFETCH(qint64, level);
    QFETCH(QString, normal);
    const auto images = ControlImages::wind(level);
    // For a level outside 0 to 5 the function returns nothing, which tells the caller to keep the
    // picture it has. That is how wind 6 leaves the picture of wind 4 in the status tests.
    QCOMPARE(images.has_value(), !normal.isEmpty());
    if (images) {
        QCOMPARE(images->normal, normal);
        QCOMPARE(images->highlighted, normal + QStringLiteral("_press"));
    }
}

void TstControlTables::indoorRank_data()
{
    QTest::addColumn<QString>("airQuality");
    QTest::addColumn<QString>("textKey");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("line");
    QTest::newRow("1") << "1"
                       << "air_rank_1"
                       << "main_smail_rank_0"
                       << "main_air_rank_line0";
    QTest::newRow("2") << "2"
                       << "air_rank_2"
                       << "main_smail_rank_1"
                       << "main_air_rank_line1";
    QTest::newRow("3") << "3"
                       << "air_rank_3"
                       << "main_smail_rank_2"
                       << "main_air_rank_line2";
    QTest::newRow("4") << "4"
                       << "air_rank_4"
                       << "main_smail_rank_3"
                       << "main_air_rank_line3";
    QTest::newRow("5 skips the fifth face") << "5"
                                            << "air_rank_5"
                                            << "main_smail_rank_5"
                                            << "main_air_rank_line4";
    QTest::newRow("7 reads as the best") << "7"
                                         << "air_rank_1"
                                         << "main_smail_rank_0"
                                         << "main_air_rank_line0";
    // Anything but 1 to 5 falls back to the first rank, so neither a wrong number nor text leaves
    // the screen without a picture.
    QTest::newRow("text reads as the best") << "x"
                                            << "air_rank_1"
                                            << "main_smail_rank_0"
                                            << "main_air_rank_line0";
}

void TstControlTables::indoorRank()
{
    QFETCH(QString, airQuality);
    QFETCH(QString, textKey);
    QFETCH(QString, face);
    QFETCH(QString, line);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(ControlImages::indoorRank(airQuality), (ControlImages::Rank {textKey, face, line}));
}

// The rows take the first and last index of each band: 1 to 50, 51 to 100, 101 to 150, 151 to 200,
// 201 to 300, and from 301 on. A limit moved by one makes a row fail.
void TstControlTables::outdoorBand_data()
{
    QTest::addColumn<qint64>("aqi");
    QTest::addColumn<QString>("rankKey"); // "" when the views hide
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("promptIsKey");
    QTest::addColumn<QString>("image");
    const QString band3 = QStringLiteral("敏感人群应减少长时间或高强度的户外活动");
    const QString band4 = QStringLiteral("一般人群应减少长时间或高强度的户外运动");
    QTest::newRow("0 hides") << qint64(0) << ""
                             << "" << true << "";
    // -11 is a single special value like 0, not a lower limit: -5 and -12, on either side of it,
    // both read as the best band.
    QTest::newRow("-11 hides") << qint64(-11) << ""
                               << "" << true << "";
    QTest::newRow("-5 as best") << qint64(-5) << "outdoor_air_rank_1"
                                << "outdoor_air_prompt_00" << true << "main_smail_rank_0";
    QTest::newRow("-12 as best") << qint64(-12) << "outdoor_air_rank_1"
                                 << "outdoor_air_prompt_00" << true << "main_smail_rank_0";
    QTest::newRow("1") << qint64(1) << "outdoor_air_rank_1"
                       << "outdoor_air_prompt_00" << true << "main_smail_rank_0";
    QTest::newRow("50") << qint64(50) << "outdoor_air_rank_1"
                        << "outdoor_air_prompt_00" << true << "main_smail_rank_0";
    QTest::newRow("51") << qint64(51) << "outdoor_air_rank_2"
                        << "outdoor_air_prompt_01" << true << "main_smail_rank_1";
    QTest::newRow("100") << qint64(100) << "outdoor_air_rank_2"
                         << "outdoor_air_prompt_01" << true << "main_smail_rank_1";
    // Bands 3 and 4 carry the sentence itself instead of a key, so promptIsKey is false. A caller
    // that looked it up as a key would be treating plain text as a name.
    QTest::newRow("101") << qint64(101) << "outdoor_air_rank_3" << band3 << false << "main_smail_rank_2";
    QTest::newRow("150") << qint64(150) << "outdoor_air_rank_3" << band3 << false << "main_smail_rank_2";
    QTest::newRow("151") << qint64(151) << "outdoor_air_rank_4" << band4 << false << "main_smail_rank_3";
    QTest::newRow("200") << qint64(200) << "outdoor_air_rank_4" << band4 << false << "main_smail_rank_3";
    // Outdoors, band n uses face n - 1 throughout, so face 4 appears here and face 5 belongs to
    // band 6.
    QTest::newRow("201") << qint64(201) << "outdoor_air_rank_5"
                         << "outdoor_air_prompt_04" << true << "main_smail_rank_4";
    QTest::newRow("300") << qint64(300) << "outdoor_air_rank_5"
                         << "outdoor_air_prompt_04" << true << "main_smail_rank_4";
    QTest::newRow("301") << qint64(301) << "outdoor_air_rank_6"
                         << "outdoor_air_prompt_05" << true << "main_smail_rank_5";
    QTest::newRow("999") << qint64(999) << "outdoor_air_rank_6"
                         << "outdoor_air_prompt_05" << true << "main_smail_rank_5";
}

void TstControlTables::outdoorBand()
{
    QFETCH(qint64, aqi);
    QFETCH(QString, rankKey);
    QFETCH(QString, prompt);
    QFETCH(bool, promptIsKey);
    QFETCH(QString, image);
    const OutdoorAirBand band = OutdoorAirBand::forAqi(aqi);
    // The empty rank key in a row marks a hidden band. The other fields are then not compared, so
    // the test sets no rule for what they hold.
    QCOMPARE(band.hidden, rankKey.isEmpty());
    if (band.hidden)
        return;
    QCOMPARE(band.rankKey, rankKey);
    QCOMPARE(band.prompt, prompt);
    QCOMPARE(band.promptIsKey, promptIsKey);
    QCOMPARE(band.image, image);
}

// Zeros and points are dropped from the front until another character or the last one is reached:
// "0.05" loses "0", "." and "0" and leaves "5".
void TstControlTables::formatLabelText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("zeros and points") << "0.05"
                                      << "5";
    // Without the stop at the last character, a value of zero would show as an empty label.
    QTest::newRow("the last character stays") << "000"
                                              << "0";
    QTest::newRow("inner zeros stay") << "105"
                                      << "105";
    QTest::newRow("empty") << ""
                           << "";
}

void TstControlTables::formatLabelText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // A static call, so no controller has to be built for it.
    QCOMPARE(NewMainViewController::formatLabelText(text), shown);
}

// No widget is created in these tests, so an application object without a GUI is enough. A test
// that opens a screen would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TstControlTables)
#include "tst_control_tables.moc"
