// The weather panel of the earlier control screen against a scripted weather service: which city it
// asks for, what the answers fill in and in what order they may come, the one 60 s real-time timer
// that goes with the screen; the weather tile's taps and the forecast screen's days.
#include "EarlierFixture.h"

#include "ScriptedCloud.h"
#include "control/DetailWeatherViewController.h"
#include "control/WeatherView.h"
#include "core/model/City.h"
#include "platform/BarButtonItem.h"
#include "platform/Bundle.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Settings.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TimeSource.h"
#include "platform/Window.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QThread>

namespace {
const QByteArray kMapAnswer = R"({"error":0,"status":"success","results":[{"currentCity":"广州","pm25":"48",
    "weather_data":[{"date":"周五","weather":"多云","wind":"微风","temperature":"12 ~ 5℃"}]}]})";
const QByteArray kRealTimeAnswer
    = R"({"weatherinfo":{"city":"广州","cityid":"101280101","temp":"18","SD":"65%"}})";

struct Panel
{
    QString city, temperature, range, description, humidity, rank;
    bool captions = false;
    bool operator==(const Panel &) const = default;
};

Panel panel(MainViewController *s)
{
    auto text
        = [s](const char *name) { return s->view()->findChild<Label *>(QString::fromLatin1(name))->text(); };
    return {text("cityLabel"), text("temperatureLabel"), text("temperature2Label"),
        text("weatherDescriptionLabel"), text("humidityLabel"), text("airQualityLabel"),
        !s->view()->findChild<Label *>(QStringLiteral("weather_wdLabel"))->isHidden()};
}

char *describe(const Panel &p)
{
    return QTest::toString(QStringList {p.city, p.temperature, p.range, p.description, p.humidity, p.rank,
        p.captions ? "captions" : "no captions"}
                               .join(" | "));
}

CityPtr city(qint32 code, const QString &name)
{
    auto c = std::make_shared<City>();
    c->setCityCode(code);
    c->setCityName(name);
    return c;
}

// The weather and map hosts point at a scripted service that answers by path.
struct WeatherService
{
    explicit WeatherService(ScriptedCloud::Script script)
        : cloud(std::move(script))
    { }
    bool listen()
    {
        if (!cloud.listen())
            return false;
        const QString host = QStringLiteral("127.0.0.1:%1").arg(cloud.port());
        Settings::setOverride(QStringLiteral("weather/host"), host);
        Settings::setOverride(QStringLiteral("map/host"), host);
        return true;
    }
    // The fixture started, the service listening, the app's city set (none: no city).
    bool serve(EarlierFixture &f, const CityPtr &city)
    {
        if (!f.start() || !listen())
            return false;
        f.control.app->setCity(city);
        return true;
    }
    int count(const QString &part) const
    {
        return int(std::count_if(cloud.targets.cbegin(), cloud.targets.cend(),
            [&part](const QString &t) { return t.contains(part); }));
    }
    ScriptedCloud cloud;
};

ScriptedCloud::Answer plainAnswers(const HttpRequest &request)
{
    if (request.target.startsWith(QLatin1String("/data/sk/")))
        return {kRealTimeAnswer};
    return {kMapAnswer};
}
} // namespace

namespace QTest {
template<> char *toString(const Panel &p)
{
    return describe(p);
}
} // namespace QTest

class TstEarlierWeather : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Short enough for the 60 s round, long enough for a held answer to beat the 10 s time-out.
    void init() { TimeSource::setScale(0.05); }
    void noCity();
    void cityCode_data();
    void cityCode();
    void answers_data();
    void answers();
    void realTimeBeforeMap();
    void unreadableRealTime();
    void rankAfterWeather();
    void oneTimerThatGoes();
    void timerStopsWhenTheScreenLeaves();
    void tile();
    void forecastScreen();
};

void TstEarlierWeather::noCity()
{
    EarlierFixture f;
    WeatherService w(plainAnswers);
    QVERIFY(w.serve(f, nullptr));
    MainViewController *s = f.present();
    QTest::qWait(TimeSource::seconds(3 * MainViewController::kRealTimeWeatherSeconds));
    QCOMPARE(w.cloud.targets, QStringList());
    QVERIFY(!s->isPollingWeather());
}

void TstEarlierWeather::cityCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("realTime"); // the real-time page asked for; "" none
    QTest::newRow("located by name") << 0 << "广州市"
                                     << "/data/sk/101280101.html";
    QTest::newRow("a stored code") << 101010100 << "北京"
                                   << "/data/sk/101010100.html";
    QTest::newRow("a city the list lacks") << 0 << "Atlantis"
                                           << "";
}

void TstEarlierWeather::cityCode()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, realTime);
    EarlierFixture f;
    WeatherService w(plainAnswers);
    QVERIFY(w.serve(f, city(code, name)));
    f.present();
    QTRY_VERIFY(w.count("/telematics/v3/weather") == 1);
    QTest::qWait(100);
    QStringList asked;
    for (const QString &t : std::as_const(w.cloud.targets)) {
        if (t.startsWith(QLatin1String("/data/sk/")))
            asked << t;
    }
    QCOMPARE(asked, realTime.isEmpty() ? QStringList() : QStringList {realTime});
    QVERIFY(w.cloud.targets.first().contains(QUrl::toPercentEncoding(name)));
}

void TstEarlierWeather::answers_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("realTime");
    QTest::addColumn<Panel>("expected");
    const Panel blank {"", "", "", "", "", "--", false};
    QTest::newRow("both") << kMapAnswer << kRealTimeAnswer
                          << Panel {"广州市", "18℃", "12 ~ 5℃", "多云", "65%", "良", true};
    QTest::newRow("no observation: the range after ~")
        << kMapAnswer << QByteArray("{}") << Panel {"广州市", " 5℃", "12 ~ 5℃", "多云", "", "良", true};
    QTest::newRow("a temperature without ~ goes to both")
        << QByteArray(kMapAnswer).replace("12 ~ 5℃", "8℃") << QByteArray("{}")
        << Panel {"广州市", "8℃", "8℃", "多云", "", "良", true};
    QTest::newRow("no results") << QByteArray(R"({"results":[]})") << kRealTimeAnswer << blank;
    QTest::newRow("an empty day list")
        << QByteArray(R"({"results":[{"weather_data":[]}]})") << kRealTimeAnswer << blank;
    QTest::newRow("not JSON") << QByteArray("<html>") << QByteArray("<html>") << blank;
}

void TstEarlierWeather::answers()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, realTime);
    QFETCH(Panel, expected);
    EarlierFixture f;
    QVERIFY(f.start());
    WeatherService w([&](const HttpRequest &request) -> ScriptedCloud::Answer {
        // The map answer waits for the real-time one, as the panel shows the observation it has.
        if (request.target.startsWith(QLatin1String("/data/sk/")))
            return {realTime};
        return {map, true};
    });
    QVERIFY(w.listen());
    f.control.app->setCity(city(0, QStringLiteral("广州市")));
    MainViewController *s = f.present();
    QTRY_COMPARE(w.cloud.heldCount(), 1);
    QTRY_VERIFY(w.count("/data/sk/") == 1);
    w.cloud.release(QStringLiteral("/telematics"));
    QTRY_COMPARE(panel(s), expected);
}

void TstEarlierWeather::realTimeBeforeMap()
{
    EarlierFixture f;
    QVERIFY(f.start());
    WeatherService w([](const HttpRequest &request) -> ScriptedCloud::Answer {
        return {plainAnswers(request).body, request.target.startsWith(QLatin1String("/telematics"))};
    });
    QVERIFY(w.listen());
    f.control.app->setCity(city(0, QStringLiteral("广州市")));
    MainViewController *s = f.present();
    QTRY_VERIFY(s->weatherRealTime());
    // Stored, not shown: the panel is drawn with the map service's day.
    QCOMPARE(panel(s).temperature, QString());
    QCOMPARE(panel(s).humidity, QString());
    w.cloud.release(QStringLiteral("/telematics"));
    QTRY_COMPARE(panel(s).temperature, QStringLiteral("18℃"));
    QCOMPARE(panel(s).humidity, QStringLiteral("65%"));
}

void TstEarlierWeather::unreadableRealTime()
{
    EarlierFixture f;
    QVERIFY(f.start());
    bool readable = true;
    WeatherService w([&readable](const HttpRequest &request) -> ScriptedCloud::Answer {
        if (request.target.startsWith(QLatin1String("/data/sk/")))
            return {readable ? kRealTimeAnswer : QByteArray(R"({"weatherinfo":"none"})")};
        return {kMapAnswer};
    });
    QVERIFY(w.listen());
    f.control.app->setCity(city(0, QStringLiteral("广州市")));
    MainViewController *s = f.present();
    QTRY_COMPARE(panel(s).temperature, QStringLiteral("18℃"));
    readable = false;
    // The next round's answer has nothing to read: the record goes, and the next fill falls back.
    QTRY_VERIFY_WITH_TIMEOUT(!s->weatherRealTime(), 5000);
    s->createWeatherView(s->weather());
    QCOMPARE(panel(s).temperature, QStringLiteral(" 5℃"));
}

void TstEarlierWeather::rankAfterWeather()
{
    EarlierFixture f;
    WeatherService w(plainAnswers);
    QVERIFY(w.serve(f, city(0, QStringLiteral("广州市"))));
    MainViewController *s = f.present();
    f.deliver(f.record({{68, "4"}}));
    QCOMPARE(panel(s).rank, QStringLiteral("--"));
    QTRY_COMPARE(panel(s).rank, QStringLiteral("良"));
    f.deliver(f.record({{68, "4"}}));
    QCOMPARE(panel(s).rank, QStringLiteral("较差"));
}

void TstEarlierWeather::oneTimerThatGoes()
{
    TimeSource::setScale(0.02);
    EarlierFixture f;
    WeatherService w(plainAnswers);
    QVERIFY(w.serve(f, city(0, QStringLiteral("广州市"))));
    QPointer<MainViewController> s = f.present();
    QTRY_COMPARE(w.count("/data/sk/"), 1);
    // Asked for again and again: still one real-time request a period.
    s->requestWeatherData();
    s->requestWeatherData();
    QTRY_COMPARE(w.count("/telematics"), 3);
    // Five more rounds take at least four periods (less the coarse timers' early margin): more
    // than one timer would bring them sooner. A loaded machine only makes them later.
    const int period = TimeSource::seconds(MainViewController::kRealTimeWeatherSeconds);
    const int before = w.count("/data/sk/");
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(w.count("/data/sk/") - before >= 5, 30 * period);
    QVERIFY2(clock.elapsed() >= 3 * period, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(s->isPollingWeather());
    // Once the screen has gone, nobody asks.
    s->handleSwipeFrom(s->view()->findChild<SwipeGestureRecognizer *>());
    QTRY_VERIFY(!s);
    const int after = w.count("/data/sk/");
    QTest::qWait(period * 3);
    QCOMPARE(w.count("/data/sk/"), after);
}

// The purifier goes offline just as the next real-time round is due: the screen leaves, and while it
// slides away (it is not gone yet) that round is not asked for. The main thread is held past the
// period first, so the timer is overdue whatever the machine's load when the screen leaves.
void TstEarlierWeather::timerStopsWhenTheScreenLeaves()
{
    TimeSource::setScale(0.01);
    EarlierFixture f;
    WeatherService w(plainAnswers);
    QVERIFY(w.serve(f, city(0, QStringLiteral("广州市"))));
    QPointer<MainViewController> s = f.present();
    QTRY_VERIFY(w.count("/data/sk/") >= 1);
    QVERIFY(s->isPollingWeather());
    // Each round says so in the log as it starts: what the service hears of a round cut short by
    // the screen's going is not the measure.
    int rounds = 0;
    Log::setSink([&rounds](const QString &line) {
        if (line.startsWith(QStringLiteral("天气城市代码")))
            ++rounds;
    });
    QThread::msleep(2 * TimeSource::seconds(MainViewController::kRealTimeWeatherSeconds));
    f.deliver(QStringLiteral("$0SA0000T000S000") + EarlierFixture::kMachineId + QString(32, u'0'));
    QVERIFY(s);
    QVERIFY(!s->isPollingWeather());
    QTRY_VERIFY(!s);
    QTest::qWait(TimeSource::seconds(MainViewController::kRealTimeWeatherSeconds));
    Log::setSink({});
    QCOMPARE(rounds, 0);
}

namespace {
class TapRecorder : public QObject, public WeatherDelegate
{
public:
    void onWeatherItemClick(const WeatherPtr &weather) override { taps << weather; }
    QList<WeatherPtr> taps;
};

class Ignorer : public QObject, public WeatherDelegate
{
};

WeatherPtr forecast(const QString &week)
{
    QJsonObject info {{"city", "广州"}, {"date_y", "2026年12月19日"}, {"week", week}, {"wind1", "微风"},
        {"temp1", "20℃~12℃"}, {"weather1", "多云"}, {"img1", "1"}};
    for (int day = 2; day <= 6; ++day) {
        info.insert(QStringLiteral("temp%1").arg(day), QStringLiteral("%1℃").arg(day));
        info.insert(QStringLiteral("weather%1").arg(day), QStringLiteral("w%1").arg(day));
    }
    // Day 2 has the code 7; day 3's code is missing.
    info.insert("img3", "7");
    info.insert("img7", "0");
    info.insert("img9", "31");
    info.insert("img11", "32");
    return Weather::weatherWithDictionary(info);
}
} // namespace

void TstEarlierWeather::tile()
{
    Window window;
    auto *screen = new ViewController();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WeatherView *tile = WeatherView::create(screen->view());
    tile->setFrame(QRectF(10, 40, 297, 100));
    tile->show();
    const WeatherPtr today = forecast(QStringLiteral("星期五"));
    tile->initWeatherViewData(today);
    QCOMPARE(tile->weather(), today);
    QCOMPARE(tile->findChild<Label *>("cityLabel")->text(), QStringLiteral("广州"));
    QCOMPARE(tile->findChild<Label *>("temperatureLabel")->text(), QStringLiteral("20℃~12℃"));
    QCOMPARE(tile->findChild<Label *>("dateLabel")->text(), QStringLiteral("2026年12月19日"));
    QCOMPARE(tile->findChild<Label *>("weekLabel")->text(), QStringLiteral("星期五"));
    QCOMPARE(tile->findChild<Label *>("windLable")->text(), QStringLiteral("微风"));
    QCOMPARE(tile->findChild<ImageView *>("weatherImageView")->image().name(), QStringLiteral("weather_01"));

    ImageView *background = tile->findChild<ImageView *>("backgroundImageView");
    QCOMPARE(background->highlightedImage().size(), QSizeF(1, 1));
    QWidget *label = tile->findChild<Label *>("cityLabel");
    TapRecorder recorder;
    Ignorer ignorer;
    for (WeatherDelegate *delegate :
        std::initializer_list<WeatherDelegate *> {&recorder, &ignorer, nullptr}) {
        tile->setDelegate(delegate);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(background->isHighlighted());
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!background->isHighlighted());
    }
    QCOMPARE(recorder.taps, QList<WeatherPtr> {today});
    // A touch that is taken away only ends the flash.
    tile->setDelegate(&recorder);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    label->hide();
    QVERIFY(!background->isHighlighted());
    QCOMPARE(recorder.taps.size(), 1);
}

void TstEarlierWeather::forecastScreen()
{
    EarlierFixture f;
    QVERIFY(f.start());
    auto *screen = new DetailWeatherViewController(forecast(QStringLiteral("星期六")));
    f.opener->presentViewController(new NavigationController(screen), false);
    QTRY_VERIFY(screen->isAppeared());
    QCOMPARE(screen->title(), L("Weather"));
    QCOMPARE(screen->view()->findChild<Label *>("cityLabel")->text(), QStringLiteral("广州"));
    QCOMPARE(screen->view()->findChild<Label *>("temperatureLabel")->text(), QStringLiteral("20℃~12℃"));
    const QStringList weeks {"星期日", "星期一", "星期二", "星期三", "星期四"};
    const QStringList images {"weather_07", "weather_02", "weather_00", "weather_31", "weather_02"};
    for (int k = 1; k <= 5; ++k) {
        auto label = [&](const char *name) {
            return screen->view()->findChild<Label *>(QString::fromLatin1(name) + QString::number(k))->text();
        };
        QCOMPARE(label("weekLabel"), weeks.at(k - 1));
        QCOMPARE(label("temperatureLabel"), QStringLiteral("%1℃").arg(k + 1));
        QCOMPARE(label("weatherDescriptionLabel"), QStringLiteral("w%1").arg(k + 1));
        QCOMPARE(screen->view()
                     ->findChild<ImageView *>(QStringLiteral("weatherImageView%1").arg(k))
                     ->image()
                     .name(),
            images.at(k - 1));
    }
    QPointer<DetailWeatherViewController> guard = screen;
    QTest::mouseClick(screen->navigationItem()->leftBarButtonItem()->customView(), Qt::LeftButton);
    QTRY_VERIFY(!guard);
    QVERIFY(!f.opener->presentedViewController());
}

QTEST_MAIN(TstEarlierWeather)
#include "tst_earlier_weather.moc"
