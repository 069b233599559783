// What the earlier control screen, its air-quality screen and the forecast screen draw for a value:
// the digit readouts, the state tables, the ring bands, the week names and the panel's temperature.
#include "control/AirQualityRing.h"
#include "control/DetailWeatherViewController.h"
#include "control/DigitReadout.h"
#include "control/MainStatusTables.h"
#include "control/MainViewController.h"
#include "core/model/City.h"

#include <QTest>

using Field = DigitReadout::Field;
using OptText = std::optional<QString>;
// QTest columns carry their values by meta-type, so both types are declared here before addColumn
// and QFETCH use them.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(OptText)

namespace {
// Typed as OptText so that streaming it into a row matches the column's type; a bare std::nullopt
// has a type of its own and would not.
const OptText none = std::nullopt;
}

// The functions under test are called by scope, with no screen built, so the tests share no state
// and can run in any order.
class TstEarlierTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once per row. The slots without such a partner run once.
    void readout_data();
    void readout();
    void temperatureLabel_data();
    void temperatureLabel();
    void airRank_data();
    void airRank();
    void windmill_data();
    void windmill();
    void states();
    void ring_data();
    void ring();
    void week_data();
    void week();
    void weekText_data();
    void weekText();
    void rangeTemperature_data();
    void rangeTemperature();
    void realTimeCityCode();
};

// Each expected list is as long as its cells value. Text sits against the right edge, so a short
// value leaves blank cells on the left.
void TstEarlierTables::readout_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<OptText>("value");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QStringList>("expected"); // picture per cell, left to right; "" blank

    // The leading zeros go and the sign moves up to the first digit left: "-005" becomes -5, two
    // pictures after two blanks.
    QTest::newRow("temperature -005")
        << Field::Temperature << OptText("-005") << 4 << QStringList {"", "", "fuhao", "shuzi_5"};
    // "+" has no picture: a blank cell before the digits.
    QTest::newRow("temperature +025")
        << Field::Temperature << OptText("+025") << 4 << QStringList {"", "", "shuzi_2", "shuzi_5"};
    // The TVOC text is read as a number and gets one decimal: "0012" becomes 12.0, whose four
    // characters, the point included, fill the last four of five cells.
    QTest::newRow("TVOC 0012") << Field::Tvoc << OptText("0012") << 5
                               << QStringList {"", "shuzi_1", "shuzi_2", "xiaoshudian", "shuzi_0"};
    QTest::newRow("particles 035") << Field::Particle << OptText("035") << 4
                                   << QStringList {"", "", "shuzi_3", "shuzi_5"};
    QTest::newRow("humidity 45") << Field::Humidity << OptText("45") << 3
                                 << QStringList {"", "shuzi_4", "shuzi_5"};
    QTest::newRow("CTO 005") << Field::Cto << OptText("005") << 3 << QStringList {"", "", "shuzi_5"};
    // Only leading zeros are dropped; those inside or at the end of a number keep their pictures.
    QTest::newRow("HEPA 100") << Field::Hepa << OptText("100") << 3
                              << QStringList {"shuzi_1", "shuzi_0", "shuzi_0"};
    // "9875" becomes 9875.0, six characters for four cells. The rightmost four, 75.0, are kept and
    // the leading 98 is lost.
    QTest::newRow("too long loses its left") << Field::Tvoc << OptText("9875") << 4
                                             << QStringList {"shuzi_7", "shuzi_5", "xiaoshudian", "shuzi_0"};
    QTest::newRow("TVOC garbage reads 0")
        << Field::Tvoc << OptText("ab") << 3 << QStringList {"shuzi_0", "xiaoshudian", "shuzi_0"};
    QTest::newRow("missing is blank") << Field::Humidity << none << 3 << QStringList {"", "", ""};
    QTest::newRow("empty is blank") << Field::Particle << OptText("") << 3 << QStringList {"", "", ""};
}

void TstEarlierTables::readout()
{
    QFETCH(Field, field);
    QFETCH(OptText, value);
    QFETCH(int, cells);
    QFETCH(QStringList, expected);
    const OptText text = DigitReadout::displayText(field, value);
    // A value without display text never reaches cellImages: the test builds the row of blanks
    // itself. Its null strings compare equal to the "" in the table, since QString's == treats
    // null and empty alike.
    QCOMPARE(text ? DigitReadout::cellImages(*text, cells) : QStringList(cells, QString()), expected);
}

// The label drops a plus sign and leading zeros but keeps a minus, then adds the unit. Unlike the
// readout, a plus leaves no gap here.
void TstEarlierTables::temperatureLabel_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("-005") << "-005"
                          << "-5°C";
    QTest::newRow("+025") << "+025"
                          << "25°C";
    QTest::newRow("0031") << "0031"
                          << "31°C";
}

void TstEarlierTables::temperatureLabel()
{
    QFETCH(QString, value);
    QFETCH(QString, label);
    QCOMPARE(DigitReadout::temperatureLabel(value), label);
}

void TstEarlierTables::airRank_data()
{
    QTest::addColumn<QString>("rank");
    QTest::addColumn<OptText>("text");
    QTest::addColumn<QString>("ring");
    QTest::newRow("1") << "1" << OptText("优") << "bg_loop_blue";
    QTest::newRow("2") << "2" << OptText("良好") << "bg_loop_green";
    QTest::newRow("3") << "3" << OptText("中等") << "bg_loop_yellow";
    QTest::newRow("4") << "4" << OptText("较差") << "bg_loop_orange";
    QTest::newRow("5") << "5" << OptText("差") << "bg_loop_red";
    // The two columns differ on purpose: an absent text means the label is not to be touched,
    // while an empty ring name is itself an answer that takes the picture away.
    QTest::newRow("9 keeps the text, clears the ring") << "9" << none << "";
    QTest::newRow("0") << "0" << none << "";
}

void TstEarlierTables::airRank()
{
    QFETCH(QString, rank);
    QFETCH(OptText, text);
    QFETCH(QString, ring);
    // The extra parentheses keep the comma inside the braces from being read by the preprocessor
    // as another macro argument.
    QCOMPARE(MainStatusTables::airRank(rank), (MainStatusTables::AirRank {text, ring}));
}

void TstEarlierTables::windmill_data()
{
    QTest::addColumn<OptText>("winLevel");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("seconds"); // -1: the pace stays
    QTest::addColumn<QString>("number");
    // Level 0 still changes the number picture but brings no pace. From 1 to 5 the seconds shrink
    // from 0.2 to 0.1 as the level rises.
    QTest::newRow("0 stops at shuzi_0") << OptText("0") << true << -1.0 << "shuzi_0";
    QTest::newRow("1") << OptText("1") << true << 0.2 << "shuzi_1";
    QTest::newRow("2") << OptText("2") << true << 0.18 << "shuzi_2";
    QTest::newRow("3") << OptText("3") << true << 0.16 << "shuzi_3";
    QTest::newRow("4") << OptText("4") << true << 0.14 << "shuzi_4";
    QTest::newRow("5") << OptText("5") << true << 0.1 << "shuzi_5";
    // "7" is a valid level, yet the windmill table has no entry for it, so the test returns early
    // and the last two columns go unused.
    QTest::newRow("7 changes neither") << OptText("7") << false << -1.0 << "";
    QTest::newRow("a non-digit is 0") << OptText("x") << true << -1.0 << "shuzi_0";
}

void TstEarlierTables::windmill()
{
    QFETCH(OptText, winLevel);
    QFETCH(bool, changes);
    QFETCH(double, seconds);
    QFETCH(QString, number);
    const std::optional<qint64> level = MainStatusTables::windLevel(winLevel);
    // This has to come before *level below: QVERIFY leaves the function on failure, so an empty
    // optional is never dereferenced.
    QVERIFY(level);
    const auto windmill = MainStatusTables::windmill(*level);
    QCOMPARE(bool(windmill), changes);
    if (!windmill)
        return;
    // An absent pace reads as -1.0, which matches the rows that expect the pace to stay. QCOMPARE
    // on doubles allows for rounding, so 0.18 need not match bit for bit.
    QCOMPARE(windmill->passSeconds.value_or(-1.0), seconds);
    QCOMPARE(windmill->numberImage, number);
}

// These checks share one function, so the first that fails ends it and the later ones do not run.
void TstEarlierTables::states()
{
    // A wind field of another length is no level at all.
    QVERIFY(!MainStatusTables::windLevel(QStringLiteral("12")));
    QVERIFY(!MainStatusTables::windLevel(none));

    using Modes = MainStatusTables::Modes;
    QCOMPARE(MainStatusTables::modes(1), (Modes {false, false}));
    QCOMPARE(MainStatusTables::modes(2), (Modes {true, false}));
    QCOMPARE(MainStatusTables::modes(3), (Modes {false, true}));
    QCOMPARE(MainStatusTables::modes(4), (Modes {false, false}));
    // 0 and 5 lie just outside the accepted range of 1 to 4. They give no result at all, which is
    // not the same as the pair of false values that 1 and 4 give.
    QVERIFY(!MainStatusTables::modes(0));
    QVERIFY(!MainStatusTables::modes(5));

    using Alert = MainStatusTables::Alert;
    QVERIFY(!MainStatusTables::alert(none));
    // "0" is a real answer that says no alert and has no picture; a missing field above gives no
    // answer.
    QCOMPARE(MainStatusTables::alert(QStringLiteral("0")), (Alert {false, QString()}));
    QCOMPARE(MainStatusTables::alert(QStringLiteral("1")), (Alert {true, QStringLiteral("icon_jiankang")}));
    QCOMPARE(MainStatusTables::alert(QStringLiteral("2")), (Alert {true, QStringLiteral("icon_jinggao")}));

    QCOMPARE(MainStatusTables::power(QStringLiteral("0")), std::optional<bool>(false));
    // A single character other than "0" counts as on, even a letter, whereas two characters or a
    // missing field give no state.
    QCOMPARE(MainStatusTables::power(QStringLiteral("a")), std::optional<bool>(true));
    QVERIFY(!MainStatusTables::power(QStringLiteral("10")));
    QVERIFY(!MainStatusTables::power(none));
    // Mute is on for "0".
    QCOMPARE(MainStatusTables::mute(QStringLiteral("0")), std::optional<bool>(true));
    QCOMPARE(MainStatusTables::mute(QStringLiteral("1")), std::optional<bool>(false));
    QVERIFY(!MainStatusTables::mute(none));
    // The lock has two letters for on, q and s, with r between them for off, so the state can't be
    // had by comparing order.
    QCOMPARE(MainStatusTables::childLock(QStringLiteral("q")), std::optional<bool>(true));
    QCOMPARE(MainStatusTables::childLock(QStringLiteral("s")), std::optional<bool>(true));
    QCOMPARE(MainStatusTables::childLock(QStringLiteral("r")), std::optional<bool>(false));
    QVERIFY(!MainStatusTables::childLock(QStringLiteral("")));
    QVERIFY(!MainStatusTables::timerRunning(QStringLiteral("0000")));
    QVERIFY(MainStatusTables::timerRunning(QStringLiteral("0001")));
    QVERIFY(!MainStatusTables::timerRunning(QStringLiteral("")));
    // The timer needs a number above zero: 0001 runs, while zero, an empty text and a negative
    // number do not.
    QVERIFY(!MainStatusTables::timerRunning(QStringLiteral("-5")));
}

void TstEarlierTables::ring_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("image");
    const struct
    {
        int from;
        const char *image;
    } bands[] = {{15, "aq_25.png"}, {35, "aq_50.png"}, {65, "aq_75.png"}, {85, "aq_100.png"},
        {105, "aq_125.png"}, {135, "aq_150.png"}, {165, "aq_175.png"}, {185, "aq_200.png"},
        {205, "aq_225.png"}, {235, "aq_250.png"}, {265, "aq_275.png"}, {285, "aq_300.png"},
        {305, "aq_350.png"}, {365, "aq_400.png"}, {435, "aq_450.png"}, {485, "aq_500.png"}};
    // Holds the picture of the band before the current one, starting with the one for values under
    // 15. The bands must therefore stay in ascending order.
    QString below = QStringLiteral("aq_0.png");
    // Each band's first value and the last value of the band before it.
    for (const auto &band : bands) {
        // For the band from 35 this adds 34 with aq_25.png, and the next line adds 35 with
        // aq_50.png, so a limit shifted by one fails a row.
        QTest::addRow("%d", band.from - 1) << band.from - 1 << below;
        QTest::addRow("%d", band.from) << band.from << QString::fromLatin1(band.image);
        below = QString::fromLatin1(band.image);
    }
    // The last band is open at the top, and the lowest picture also serves zero and negative
    // values.
    QTest::newRow("999") << 999 << "aq_500.png";
    QTest::newRow("0") << 0 << "aq_0.png";
    QTest::newRow("negative") << -20 << "aq_0.png";
}

void TstEarlierTables::ring()
{
    QFETCH(int, value);
    QFETCH(QString, image);
    QCOMPARE(AirQualityRing::imageName(value), image);
}

void TstEarlierTables::week_data()
{
    QTest::addColumn<OptText>("week");
    QTest::addColumn<QStringList>("next"); // the five following days' labels
    QTest::newRow("星期六") << OptText("星期六")
                            << QStringList {"星期日", "星期一", "星期二", "星期三", "星期四"};
    QTest::newRow("星期日") << OptText("星期日")
                            << QStringList {"星期一", "星期二", "星期三", "星期四", "星期五"};
    QTest::newRow("星期三 with spaces and a line end")
        << OptText(" 星期三\n") << QStringList {"星期四", "星期五", "星期六", "星期日", "星期一"};
    // A text that is not one of the known names is treated like a missing one: the five days start
    // at 星期一, just as they do after 星期日.
    QTest::newRow("another text") << OptText("周六")
                                  << QStringList {"星期一", "星期二", "星期三", "星期四", "星期五"};
    QTest::newRow("missing") << none << QStringList {"星期一", "星期二", "星期三", "星期四", "星期五"};
}

void TstEarlierTables::week()
{
    QFETCH(OptText, week);
    QFETCH(QStringList, next);
    // The flag is the day's number, and the following days are asked for by adding 1 to 5 without
    // wrapping. With a flag of 6 that is 7 to 11, so getWeekText has to accept numbers above 7.
    const qint64 flag = DetailWeatherViewController::getWeekFlag(week);
    QStringList shown;
    for (int k = 1; k <= 5; ++k)
        shown << DetailWeatherViewController::getWeekText(flag + k).value_or(QStringLiteral("(none)"));
    QCOMPARE(shown, next);
}

void TstEarlierTables::weekText_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<OptText>("text");
    // Numbers below 1 have no name. Above 7 the names repeat: 8 is 星期一 again, and 13 is 13 - 7 =
    // 6, 星期六.
    QTest::newRow("0") << 0 << none;
    QTest::newRow("-3") << -3 << none;
    QTest::newRow("7") << 7 << OptText("星期日");
    QTest::newRow("8") << 8 << OptText("星期一");
    QTest::newRow("13") << 13 << OptText("星期六");
}

void TstEarlierTables::weekText()
{
    QFETCH(int, day);
    QFETCH(OptText, text);
    QCOMPARE(DetailWeatherViewController::getWeekText(day), text);
}

void TstEarlierTables::rangeTemperature_data()
{
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("shown");
    // The text is cut at ~ and nothing is trimmed, so the space after the sign stays in the
    // result.
    QTest::newRow("a range gives its part after ~") << "12 ~ 5℃"
                                                    << " 5℃";
    QTest::newRow("no range goes unchanged") << "12℃"
                                             << "12℃";
    QTest::newRow("only the part before a second ~") << "1~2~3"
                                                     << "2";
}

void TstEarlierTables::rangeTemperature()
{
    QFETCH(QString, temperature);
    QFETCH(QString, shown);
    QCOMPARE(MainViewController::rangeTemperature(temperature), shown);
}

void TstEarlierTables::realTimeCityCode()
{
    auto city = [](qint32 code, const QString &name) {
        auto c = std::make_shared<City>();
        c->setCityCode(code);
        c->setCityName(name);
        return c;
    };
    // A null city gives no code instead of being dereferenced.
    QVERIFY(!MainViewController::realTimeCityCode(nullptr));
    // The located city comes with code 0: its name finds the code in the city list.
    QCOMPARE(MainViewController::realTimeCityCode(city(0, QStringLiteral("广州市"))), 101280101);
    // A code other than 0 is returned as it is.
    QCOMPARE(MainViewController::realTimeCityCode(city(101010100, QStringLiteral("北京"))), 101010100);
    // With code 0 the name is all there is to go by, so an unlisted or null name gives no code.
    QVERIFY(!MainViewController::realTimeCityCode(city(0, QStringLiteral("Atlantis"))));
    QVERIFY(!MainViewController::realTimeCityCode(city(0, QString())));
}

// Supplies main(), which creates the application object and runs the slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstEarlierTables)
#include "tst_earlier_tables.moc"
