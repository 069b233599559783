// Runs against its own city list (fixtures/plist/weather_city.plist), not the bundle's.
#include "core/model/Weather.h"

#include <QtTest>

class TestCityList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesSplitAtUnderscores()
    {
        const auto cities = Weather::getCitys(QStringLiteral("weather_city"));
        QVERIFY(cities);
        QStringList seen;
        for (const CityPtr &c : *cities)
            seen.append(QStringLiteral("%1|%2").arg(c->cityCode()).arg(c->cityName()));
        // No "_": skipped; not a text: skipped; a second "_" ends the name; no digits: code 0.
        QCOMPARE(seen, QStringList({"1|Alpha", "2|", "33|Beta", "0|Gamma", "44|Delta"}));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("found"); // "" for nothing found
        QTest::newRow("other case") << "the BETA district" << false << "33|Beta";
        QTest::newRow("first in file order") << "alpha and delta" << false << "1|Alpha";
        // The entry without a name would be found in any text at all.
        QTest::newRow("no listed name") << "Omega" << false << "";
        QTest::newRow("empty text") << "" << false << "";
        QTest::newRow("no text") << "" << true << "";
    }

    void lookup()
    {
        QFETCH(QString, text);
        QFETCH(bool, absent);
        QFETCH(QString, found);
        const CityPtr city
            = Weather::exisWeatherCityName(absent ? std::nullopt : std::optional<QString>(text));
        QCOMPARE(
            city ? QStringLiteral("%1|%2").arg(city->cityCode()).arg(city->cityName()) : QString(), found);
    }
};

QTEST_GUILESS_MAIN(TestCityList)
#include "tst_city_list.moc"
