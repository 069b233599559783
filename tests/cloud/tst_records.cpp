/*
 * Checks how JSON from the cloud becomes the app's records, and what a record holds when keys are
 * missing or values have an unexpected type. A test parses a literal with json(), hands the value
 * to the record's static factory and compares the accessors, using shown() where absent and empty
 * text must be told apart. Factories differ in what they refuse: several return null for anything
 * but an object, the weather ones for an empty object too, while the system version always gives a
 * record. Some parsing also acts on shared state, namely the version record held by AppDelegate
 * and the log.
 */
#include "core/app/AppDelegate.h"
#include "core/model/AppRegisterInfo.h"
#include "core/model/BaiDuWeather.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/model/SystemVersionInfo.h"
#include "core/model/Weather.h"
#include "core/model/WeatherRealTime.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

namespace {

// Parses a literal to the value a factory takes. An empty object or array still counts as one, so
// "{}" arrives as an object without keys and not as null.
QJsonValue json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    // Text that does not parse as an object or array becomes a string value. A typing mistake in a
    // test's JSON therefore reaches the factory as something that is no record.
    return QJsonValue(QString::fromUtf8(text));
}

// Stands for an absent optional in the text columns, so that a row can expect "absent" and "empty"
// separately.
const QString kNone = QStringLiteral("<none>");

QString shown(const std::optional<QString> &value)
{
    return value ? *value : kNone;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void machineFromCloud_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("id12");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("loc");
        QTest::addColumn<QString>("wifiVer");

        // The full id is "uc" followed by "pw": 12 characters and 4 give the 16 of
        // ABCDEF1234569z8y, and the short id is the first 12 of them.
        QTest::newRow("identity and pass") << QByteArray(
            "{\"uc\":\"ABCDEF123456\",\"pw\":\"9z8y\",\"n\":\"客厅\",\"loca\":\"广州\",\"wifiVer\":\"1.2\"}")
                                           << "ABCDEF1234569z8y"
                                           << "9z8y"
                                           << "ABCDEF123456" << QStringLiteral("客厅")
                                           << QStringLiteral("广州") << "1.2";
        // Without "pw" the id stays at 12 characters and the pass is absent, while the missing
        // name, place and version read as empty text.
        QTest::newRow("no pass") << QByteArray("{\"uc\":\"ABCDEF123456\"}") << "ABCDEF123456" << kNone
                                 << "ABCDEF123456"
                                 << ""
                                 << ""
                                 << "";
        // An object without keys still makes a purifier. Its id is empty text, unlike that of a
        // Machine whose id was never set, which is absent.
        QTest::newRow("empty object") << QByteArray("{}") << "" << kNone << ""
                                      << ""
                                      << ""
                                      << "";
        // Values that are not text arrive as the text they stand for, never as something else.
        QTest::newRow("numbers and flags")
            << QByteArray("{\"uc\":123456789012,\"pw\":1234,\"n\":7,\"loca\":true,\"wifiVer\":2.5}")
            << "1234567890121234"
            << "1234"
            << "123456789012"
            << "7"
            << "1"
            << "2.5";
        // Null, an object and a list have no text to stand for and read as empty, the same as a
        // missing key.
        QTest::newRow("null object list")
            << QByteArray("{\"uc\":null,\"n\":{},\"loca\":[1],\"wifiVer\":null}") << "" << kNone << ""
            << ""
            << ""
            << "";
    }

    void machineFromCloud()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, uuid);
        QFETCH(QString, pass);
        QFETCH(QString, id12);
        QFETCH(QString, name);
        QFETCH(QString, loc);
        QFETCH(QString, wifiVer);

        const MachinePtr m = Machine::machineWithDictionay(json(object.constData()));
        QVERIFY(m);
        // For the row of numbers, 123456789012 and 1234 are joined as text to 1234567890121234,
        // not added.
        QCOMPARE(shown(m->machineUUID()), uuid);
        QCOMPARE(shown(m->pass()), pass);
        QCOMPARE(shown(m->getMachineID12()), id12);
        QCOMPARE(shown(m->name()), name);
        QCOMPARE(shown(m->loc()), loc);
        QCOMPARE(m->wifiVer(), wifiVer);
        // No row's object carries an icon, a state or a binding: the first two stay absent and the
        // purifier starts unbound.
        QCOMPARE(m->icon(), std::nullopt);
        QCOMPARE(m->machineState(), std::nullopt);
        QVERIFY(!m->isBind());
    }

    // Each field is read from its own key, whatever the keys around it (those the purifier does
    // not take, and keys that only begin like one of its own).
    void everyFieldFromItsKey()
    {
        // The values under neighbouring keys differ, so a mix-up shows: "icVer" holds "ic" but
        // "lastIcVer" holds "L-ic", and the "x" of "tt" and "u" is expected nowhere.
        const MachinePtr m
            = Machine::machineWithDictionay(json("{\"lastIcVer\":\"L-ic\",\"icVer\":\"ic\","
                                                 "\"upState\":\"2\",\"t\":\"model\",\"tt\":\"x\","
                                                 "\"ip\":\"10.0.0.9\",\"lastWifiVer\":\"L-wifi\","
                                                 "\"wifiVer\":\"wifi\",\"loca\":\"广州\",\"n\":\"客厅\","
                                                 "\"pw\":\"9z8y\",\"uc\":\"ABCDEF123456\",\"u\":\"x\"}"));
        QVERIFY(m);
        QCOMPARE(shown(m->machineUUID()), QStringLiteral("ABCDEF1234569z8y"));
        QCOMPARE(shown(m->pass()), QStringLiteral("9z8y"));
        QCOMPARE(shown(m->name()), QStringLiteral("客厅"));
        QCOMPARE(shown(m->loc()), QStringLiteral("广州"));
        QCOMPARE(m->ip(), QStringLiteral("10.0.0.9"));
        QCOMPARE(m->machineModel(), QStringLiteral("model"));
        QCOMPARE(m->wifiVer(), QStringLiteral("wifi"));
        QCOMPARE(m->icVer(), QStringLiteral("ic"));
        QCOMPARE(m->upState(), QStringLiteral("2"));
        QCOMPARE(m->lastWifiVer(), QStringLiteral("L-wifi"));
        QCOMPARE(m->lastIcVer(), QStringLiteral("L-ic"));
        // A field the record lacks reads as empty text, as every other missing one does.
        const MachinePtr bare = Machine::machineWithDictionay(json("{\"uc\":\"ABCDEF123456\"}"));
        QVERIFY(bare);
        for (const QString &field : {bare->ip(), bare->machineModel(), bare->icVer(), bare->upState(),
                 bare->lastWifiVer(), bare->lastIcVer()}) {
            // Comparing with an empty text would not do, since Qt treats a null QString as equal
            // to it; the field has to be empty and not null.
            QVERIFY(!field.isNull());
            QVERIFY(field.isEmpty());
        }
    }

    // A purifier record's fields come from the cloud: its log line shows an excerpt of each.
    void recordLineHoldsExcerpts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << QStringLiteral("n");
        QTest::newRow("address") << QStringLiteral("ip");
        QTest::newRow("version") << QStringLiteral("icVer");
    }
    void recordLineHoldsExcerpts()
    {
        QFETCH(QString, field);
        QJsonObject record {{QStringLiteral("uc"), QStringLiteral("ZVAB12345678")},
            {QStringLiteral("pw"), QStringLiteral("PASS")}};
        // The field under test is far longer than any excerpt, while the id and pass keep an
        // ordinary length.
        record.insert(field, QString(200000, QLatin1Char('x')));
        QStringList lines;
        Log::setSink([&](const QString &line) { lines.append(line); });
        QVERIFY(Machine::machineWithDictionay(record));
        Log::setSink({});
        // Other lines may be logged during the parse, so only those with this marker are counted,
        // and one record has to give exactly one.
        const QStringList recordLines = lines.filter(QStringLiteral("machine id => "));
        QCOMPARE(recordLines.size(), 1);
        // The limit is 6144 characters for the whole line, about 3% of the 200,000 in the one
        // field.
        QVERIFY2(
            recordLines.first().size() < 6 * 1024, qPrintable(QString::number(recordLines.first().size())));
        // The line has to state the full length, so a reader can tell that the value was cut.
        QVERIFY(recordLines.first().contains(QStringLiteral("(200000 characters)")));
    }

    void noObjectNoRecord()
    {
        // Null, a text and an array stand for the kinds of value that are not an object.
        for (const QJsonValue &v : {QJsonValue(), QJsonValue(QJsonValue::Null),
                 QJsonValue(QStringLiteral("x")), QJsonValue(QJsonArray {1})}) {
            QVERIFY(!Machine::machineWithDictionay(v));
            QVERIFY(!AppRegisterInfo::appRegisterInfoWithDictionay(v));
            QVERIFY(!MachineVersionBean::machineVersionInfoWithDictionay(v));
            // The version record is the one that always comes back.
            const SystemVersionInfoPtr info = SystemVersionInfo::systemVersionInfoWithDictionay(v);
            QVERIFY(info);
            // The fields are absent here, not empty as they are for an object that lacks the keys
            // (see versionInfoFromObject), so the two cases can be told apart.
            QCOMPARE(info->versionCode(), std::nullopt);
            QCOMPARE(info->os(), std::nullopt);
        }
    }

    void idSetLater_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("id12");
        // From 16 characters on, setting the id also sets the pass, to the four characters after
        // the first 12.
        QTest::newRow("16 characters") << "ABCDEF123456wxyz"
                                       << "wxyz"
                                       << "ABCDEF123456";
        // Only "wxy" follows the first 12 characters, too few for a pass, so the old one stays and
        // the short id is still cut to 12.
        QTest::newRow("15 keeps the old pass") << "ABCDEF123456wxy"
                                               << "old!"
                                               << "ABCDEF123456";
        QTest::newRow("12") << "ABCDEF123456"
                            << "old!"
                            << "ABCDEF123456";
        // An id shorter than 12 characters is given back whole, neither padded nor dropped.
        QTest::newRow("11 unchanged") << "ABCDEF12345"
                                      << "old!"
                                      << "ABCDEF12345";
        // The pass is taken from a fixed place and not from the end: "wxyz" follows the first 12
        // characters, and the trailing "99" is in neither part.
        QTest::newRow("longer than 16") << "ABCDEF123456wxyz99"
                                        << "wxyz"
                                        << "ABCDEF123456";
    }

    void idSetLater()
    {
        QFETCH(QString, id);
        QFETCH(QString, pass);
        QFETCH(QString, id12);
        Machine m;
        // The pass has to be set before the id, as it is the id's setter that may replace it.
        m.setPass(QStringLiteral("old!"));
        m.setMachineUUID(id);
        QCOMPARE(shown(m.pass()), pass);
        QCOMPARE(shown(m.getMachineID12()), id12);
    }

    void absentIdStaysAbsent()
    {
        Machine m;
        QCOMPARE(m.getMachineID12(), std::nullopt);
    }

    void versionRecordReplacesSharedOne()
    {
        // The delegate has to exist before the parse: the factory is not given it, yet leaves its
        // new record there.
        AppDelegate app;
        const MachineVersionBeanPtr first = MachineVersionBean::machineVersionInfoWithDictionay(
            json("{\"wifiVer\":\"w1\",\"icVer\":\"i1\",\"upType\":\"1\",\"upState\":\"0\",\"lastIcVer\":"
                 "\"i2\",\"lastWifiVer\":\"w2\"}"));
        // Both sides are pointers, so this asks for the very same record and not for an equal
        // copy.
        QCOMPARE(app.machineVersion(), first);
        QCOMPARE(first->upType().toInt(), 1);
        QCOMPARE(first->lastWifiVer(), QStringLiteral("w2"));
        QCOMPARE(first->machineState(), QString());

        // An empty object counts as a record, so it replaces the shared one; nothing of the first
        // is carried over, and the update type reads as 0.
        const MachineVersionBeanPtr empty = MachineVersionBean::machineVersionInfoWithDictionay(json("{}"));
        QCOMPARE(app.machineVersion(), empty);
        QCOMPARE(empty->wifiVer(), QStringLiteral(""));
        QCOMPARE(empty->upType().toInt(), 0);

        // Something that is no record leaves the shared one alone.
        QVERIFY(!MachineVersionBean::machineVersionInfoWithDictionay(json("[]")));
        QCOMPARE(app.machineVersion(), empty);
    }

    // The flag may come as a JSON boolean, a number or text, and the three forms have to agree.
    // Missing and null both mean offline.
    void registrationOnlineFlag_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("online");
        QTest::newRow("true") << QByteArray("{\"o\":true}") << true;
        QTest::newRow("1") << QByteArray("{\"o\":1}") << true;
        QTest::newRow("text 1") << QByteArray("{\"o\":\"1\"}") << true;
        QTest::newRow("text true") << QByteArray("{\"o\":\"true\"}") << true;
        QTest::newRow("missing") << QByteArray("{}") << false;
        QTest::newRow("false") << QByteArray("{\"o\":false}") << false;
        QTest::newRow("0") << QByteArray("{\"o\":0}") << false;
        QTest::newRow("text 0") << QByteArray("{\"o\":\"0\"}") << false;
        QTest::newRow("null") << QByteArray("{\"o\":null}") << false;
    }

    void registrationOnlineFlag()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, online);
        const AppRegisterInfoPtr info
            = AppRegisterInfo::appRegisterInfoWithDictionay(json(object.constData()));
        // Even "{}" gives a registration, so being offline is told by the flag and not by a null
        // record.
        QVERIFY(info);
        QCOMPARE(info->isOnline(), online);
    }

    void registrationFieldsAndNoPasswordInLog()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        // Keys mean different things from record to record: "uc" is the phone's id here but the
        // purifier's id in Machine, and "t" is the system here but the model there.
        const AppRegisterInfoPtr info = AppRegisterInfo::appRegisterInfoWithDictionay(
            json("{\"uuid\":\"0123456789abcdef0123456789abcdef\",\"uc\":\"PHONE1\",\"ll\":\"2015-01-01\","
                 "\"lli\":\"10.0.0.1\","
                 "\"pw\":\"AppPass#77\",\"un\":\"li\",\"e\":\"li@example.com\",\"t\":\"ios\"}"));
        // The sink refers to the local list of lines, so it is taken off before the first check
        // that could leave the function.
        Log::setSink({});
        QVERIFY(info);
        QCOMPARE(info->uuid(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(info->phoneId(), QStringLiteral("PHONE1"));
        QCOMPARE(info->firstAppLoginTime(), QStringLiteral("2015-01-01"));
        QCOMPARE(info->firstAppLoginIP(), QStringLiteral("10.0.0.1"));
        // The record itself gives the password in full; it is hidden in the log only.
        QCOMPARE(info->appPassword(), QStringLiteral("AppPass#77"));
        QCOMPARE(info->appName(), QStringLiteral("li"));
        QCOMPARE(info->appEmail(), QStringLiteral("li@example.com"));
        QCOMPARE(info->appOS(), QStringLiteral("ios"));
        // The list of bound purifiers is there and empty although the JSON says nothing of it.
        QVERIFY(info->bindMachines() && info->bindMachines()->isEmpty());
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QStringLiteral("AppPass#77")), qPrintable(line));
        // The password stays out of every later line too.
        QVERIFY(!Log::mask(QStringLiteral("echo AppPass#77")).contains(QStringLiteral("AppPass#77")));
    }

    void versionInfoFromObject()
    {
        const SystemVersionInfoPtr info
            = SystemVersionInfo::systemVersionInfoWithDictionay(json("{\"v\":\"2.1\"}"));
        QCOMPARE(info->versionCode(), std::optional<QString>(QStringLiteral("2.1")));
        // Keys missing from an object read as empty text, but the download path stays absent.
        QCOMPARE(info->os(), std::optional<QString>(QStringLiteral("")));
        QCOMPARE(info->mDescription(), std::optional<QString>(QStringLiteral("")));
        QCOMPARE(info->downloadPath(), std::nullopt);
    }

    void weatherImages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("image");
        // The code is padded to two digits, so 0 gives weather_00 and 7 gives weather_07.
        QTest::newRow("0") << 0 << "weather_00";
        QTest::newRow("7") << 7 << "weather_07";
        QTest::newRow("31") << 31 << "weather_31";
        // Codes 0 to 31 have an image of their own. One past the end, like a negative one, falls
        // back to weather_02, which is also the image of code 2.
        QTest::newRow("32") << 32 << "weather_02";
        QTest::newRow("2") << 2 << "weather_02";
        QTest::newRow("-1") << -1 << "weather_02";
        QTest::newRow("-20") << -20 << "weather_02";
    }

    void weatherImages()
    {
        QFETCH(int, code);
        QFETCH(QString, image);
        QCOMPARE(Weather::getWeatherImageName(code), image);
    }

    void forecastRecord()
    {
        // Unlike a purifier, a forecast without any key is refused, just as an array is.
        QVERIFY(!Weather::weatherWithDictionary(json("{}")));
        QVERIFY(!Weather::weatherWithDictionary(json("[]")));
        // Image codes come both as text and as numbers: "7" and 31 have to end up as the integers
        // 7 and 31.
        const WeatherPtr w
            = Weather::weatherWithDictionary(json("{\"city\":\"广州\",\"date_y\":\"2015年1月1日\",\"temp1\":"
                                                  "\"20℃~12℃\",\"weather6\":\"晴\",\"index_ag\":\"a\","
                                                  "\"img1\":\"7\",\"img2\":31,\"img12\":\"99\"}"));
        QVERIFY(w);
        QCOMPARE(w->city(), QStringLiteral("广州"));
        QCOMPARE(w->date_y(), QStringLiteral("2015年1月1日"));
        QCOMPARE(w->temp1(), QStringLiteral("20℃~12℃"));
        QCOMPARE(w->weather6(), QStringLiteral("晴"));
        QCOMPARE(w->index_ag(), QStringLiteral("a"));
        QCOMPARE(w->week(), QStringLiteral(""));
        QCOMPARE(w->img1(), 7);
        QCOMPARE(w->img2(), 31);
        // The record keeps a code that has no image; the range is applied only when
        // getWeatherImageName() picks one.
        QCOMPARE(w->img12(), 99);
        // A missing code is -1 and not 0, because 0 would name a real image, weather_00. From -1
        // the lookup falls back to weather_02.
        QCOMPARE(w->img3(), -1);
        QCOMPARE(w->img_single(), -1);
        QCOMPARE(Weather::getWeatherImageName(w->img3()), QStringLiteral("weather_02"));
        // This one is absent when its key is missing, while the missing week above is empty text.
        QCOMPARE(w->img_title_single(), std::nullopt);
    }

    void realTimeAndMapRecords()
    {
        QVERIFY(!WeatherRealTime::objectWithDictionary(json("{}")));
        // One key is enough for a record; the fields without a key are empty text.
        const WeatherRealTimePtr r = WeatherRealTime::objectWithDictionary(json("{\"temp\":\"21\"}"));
        QVERIFY(r);
        QCOMPARE(r->temp(), QStringLiteral("21"));
        QCOMPARE(r->city(), QStringLiteral(""));
        QCOMPARE(r->SD(), QStringLiteral(""));

        QVERIFY(!BaiDuWeather::weatherWithDictionary(json("{}")));
        const BaiDuWeatherPtr b = BaiDuWeather::weatherWithDictionary(json("{\"temperature\":\"20 ~ 12℃\"}"));
        QVERIFY(b);
        QCOMPARE(b->temperature(), QStringLiteral("20 ~ 12℃"));
        QCOMPARE(b->wind(), QStringLiteral(""));
        // The missing pm25 is absent, while the equally missing wind is empty.
        QCOMPARE(b->pm25(), std::nullopt);
    }

    void bundledCityList()
    {
        const auto cities = Weather::getCitys(QStringLiteral("weather_city"));
        QVERIFY(cities);
        QVERIFY(cities->size() > 300);
        // A set drops repeats, so the comparison of sizes after the loop holds only if no two
        // cities share a code.
        QSet<qint32> codes;
        for (const CityPtr &city : *cities) {
            QVERIFY2(!city->cityName().isEmpty(), qPrintable(QString::number(city->cityCode())));
            // Both ends of the range are allowed. The message names the city, as a bad code alone
            // would be hard to find in the list.
            QVERIFY2(
                city->cityCode() >= 101010100 && city->cityCode() <= 101349999, qPrintable(city->cityName()));
            codes.insert(city->cityCode());
        }
        QCOMPARE(codes.size(), cities->size());

        // The lookup accepts a longer name with province and city and finds the entry whose own
        // name is just 广州.
        const CityPtr guangzhou = Weather::exisWeatherCityName(QStringLiteral("广东省广州市"));
        QVERIFY(guangzhou);
        QCOMPARE(guangzhou->cityCode(), 101280101);
        QCOMPARE(guangzhou->cityName(), QStringLiteral("广州"));
        // An unknown list name gives no list at all, not an empty one, so callers have to check
        // before they go through it.
        QVERIFY(!Weather::getCitys(QStringLiteral("no_such_list")));
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
