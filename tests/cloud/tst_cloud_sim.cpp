// Every cloud and weather service against the simulated cloud on loopback.
#include "core/app/AppDelegate.h"
#include "core/cloud/AppConfigurationService.h"
#include "core/cloud/BaiDuWeatherService.h"
#include "core/cloud/BindMachineService.h"
#include "core/cloud/DeleteMachineService.h"
#include "core/cloud/GetBindMachinesService.h"
#include "core/cloud/MachineVersionService.h"
#include "core/cloud/PM25DataService.h"
#include "core/cloud/RegisterAppService.h"
#include "core/cloud/RequesVersionUpService.h"
#include "core/cloud/ServerVersionInfoService.h"
#include "core/cloud/WeatherRealTimeService.h"
#include "core/cloud/WeatherService.h"
#include "core/model/AppRegisterInfo.h"
#include "core/model/Machine.h"
#include "core/model/MachineVersionBean.h"
#include "core/model/SystemVersionInfo.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include "CloudApi.h"
#include "FreeLoopback.h"
#include "SimServer.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// Sixteen characters, of which bindListAndDelete compares the first 12, "ZVAB12345678", with the
// machine's short id. init() makes this purifier known to the simulated cloud, so a bind of it can
// succeed, while "ZZZZ00000000ZZZZ" is refused.
const QString kPurifier = QStringLiteral("ZVAB12345678PA55");

// Waits for whichever block a started service calls.
struct Wait
{
    // The flags are not reset, so a used Wait reports done() at once. That is why each request in
    // a test has a Wait of its own.
    bool succeeded = false;
    bool failed = false;
    // Stays 0 until the error block runs, so a check for -1 or 12 cannot pass by accident.
    int code = 0;
    // Optional because an error may come without a text; the success block fills it in whenever it
    // runs.
    std::optional<QString> message;

    // The generic first parameter lets this one block fit services of different types, whose
    // success blocks are handed differing first arguments. The block writes through this, so the
    // Wait has to outlive the request; the tests declare it ahead of the service.
    auto ok()
    {
        return [this](auto &&, const QString &m) {
            succeeded = true;
            message = m;
        };
    }
    // The counterpart for failures: code becomes -1 when no usable answer came, or the cloud's own
    // code when it refused the request.
    HttpInterface::ErrorBlock error()
    {
        return [this](int c, const std::optional<QString> &m) {
            failed = true;
            code = c;
            message = m;
        };
    }
    // Runs the event loop until either block has been called, or returns false after 5 s of real
    // time, which TimeSource's scale does not shorten. A failed request also yields true, so a
    // test still has to look at succeeded, failed or the service's result.
    bool done()
    {
        return QTest::qWaitFor([this] { return succeeded || failed; }, 5000);
    }
};

} // namespace

// Each test function starts with a new simulated cloud, a new AppDelegate and one registered
// phone, so binds, faults and versions set in one test do not reach the next.
class TestCloudSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimServer> m_sim;
    // Declared after m_sim and therefore destroyed before it, the same order cleanup() uses: the
    // app goes while its cloud is still there.
    std::unique_ptr<AppDelegate> m_app;
    // The id the cloud gave "phone-1". Bind, list and delete requests are made in its name.
    QString m_appId;

private Q_SLOTS:
    // The order matters: the server is started before its port and host are put into the settings,
    // and the settings are in place before the AppDelegate is made. A failed check here makes Qt
    // Test leave out the test function itself.
    void init()
    {
        // Discards the log lines during a test; cleanup() takes this sink away again.
        Log::setSink([](const QString &) {});
        m_sim = std::make_unique<SimServer>();
        QVERIFY(m_sim->start());
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), m_sim->httpPort());
        // The weather and map services have addresses of their own besides cloud/server. All three
        // are turned to the same simulator, so that no test depends on a public service.
        for (const char *key : {"weather/host", "weather/forecastHost", "map/host"})
            Settings::setOverride(QString::fromLatin1(key), m_sim->httpHost());
        m_app = std::make_unique<AppDelegate>();
        m_appId = m_sim->registerPhone(QStringLiteral("phone-1"));
        m_app->setAppId(m_appId);
        m_sim->addPurifier(kPurifier, QStringLiteral("广州"));
    }

    // Qt Test calls this after a failed test too, so the time scale of 0.05 set by
    // silentCloudTimesOut and misbehavingCloud does not carry over to later tests.
    void cleanup()
    {
        m_app.reset();
        m_sim.reset();
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
        Log::setSink({});
    }

    void registration()
    {
        Wait w;
        auto s = RegisterAppService::create(QStringLiteral("phone-2"), w.ok(), w.error());
        s->start();
        QVERIFY(w.done());
        QVERIFY(w.succeeded);
        QVERIFY(s->appRegisterInfo());
        QCOMPARE(s->appRegisterInfo()->uuid().size(), 32);
        // registerPhone() gives back the existing id for a phone the cloud already knows, so this
        // compares the id the service read with the one the cloud holds.
        QCOMPARE(s->appRegisterInfo()->uuid(), m_sim->registerPhone(QStringLiteral("phone-2")));
        QCOMPARE(s->appRegisterInfo()->phoneId(), QStringLiteral("phone-2"));

        // Registering again is the cloud's code 1: still a success, with the same id.
        Wait again;
        auto s2 = RegisterAppService::create(QStringLiteral("phone-2"), again.ok(), again.error());
        s2->start();
        QVERIFY(again.done());
        QVERIFY(again.succeeded);
        QCOMPARE(s2->appRegisterInfo()->uuid(), s->appRegisterInfo()->uuid());
    }

    void configurationAndVersions()
    {
        // Both values are set before the first request, because the replies are made from them.
        // The switch is a negative one sent as text: "false" for invisible ends up as
        // isShowVersion() being true.
        m_sim->cloudApi()->versionInvisible = QStringLiteral("false");
        m_sim->cloudApi()->appVersion = QStringLiteral("2.3.0");
        Wait c;
        auto config = AppConfigurationService::create(c.ok(), c.error());
        config->start();
        QVERIFY(c.done());
        QVERIFY(c.succeeded);
        QVERIFY(m_app->isShowVersion());
        QCOMPARE(m_app->aqiComeFrom(), m_sim->cloudApi()->aqiSource);

        // This service keeps its result on itself, whereas the configuration above and the
        // version-up request below leave theirs in the AppDelegate.
        Wait v;
        auto version = ServerVersionInfoService::create(v.ok(), v.error());
        version->start();
        QVERIFY(v.done());
        QVERIFY(version->versionInfo());
        QCOMPARE(version->versionInfo()->versionCode(), std::optional<QString>(QStringLiteral("2.3.0")));

        Wait u;
        auto up
            = RequesVersionUpService::create(QStringLiteral("1"), QStringLiteral("ios"), u.ok(), u.error());
        up->start();
        QVERIFY(u.done());
        QVERIFY(u.succeeded);
        QCOMPARE(m_app->appStoreVersion(), QStringLiteral("2.3.0"));
    }

    // The steps build on each other: the bind gives the first list its one entry, and the delete
    // empties the second list. The second listing needs a new service, since starting the same one
    // again sends nothing.
    void bindListAndDelete()
    {
        Wait b;
        auto bind = BindMachineService::create(m_appId, kPurifier, QStringLiteral("广州"), b.ok(), b.error());
        bind->start();
        QVERIFY(b.done());
        QVERIFY(b.succeeded);
        QVERIFY(bind->machine());
        QCOMPARE(bind->machine()->getMachineID12(), std::optional<QString>(kPurifier.left(12)));

        Wait l;
        auto list = GetBindMachinesService::create(m_appId, l.ok(), l.error());
        list->start();
        QVERIFY(l.done());
        QVERIFY(list->machines());
        QCOMPARE(list->machines()->size(), 1);
        QCOMPARE(list->machines()->first()->machineUUID(), std::optional<QString>(kPurifier));

        Wait d;
        auto del = DeleteMachineService::create(m_appId, kPurifier, d.ok(), d.error());
        del->start();
        QVERIFY(d.done());
        QVERIFY(d.succeeded);

        Wait l2;
        auto after = GetBindMachinesService::create(m_appId, l2.ok(), l2.error());
        after->start();
        QVERIFY(l2.done());
        // An account without machines gives an empty list, not an absent one. Checking the pointer
        // first keeps a reply that was not read from passing as "no machines".
        QVERIFY(after->machines());
        QVERIFY(after->machines()->isEmpty());
    }

    void bindRefusedWithTheCloudsCode()
    {
        // One bind is to be refused with code 12. The count of 1 leaves the second bind below to
        // fail for its own reason, the unknown purifier.
        m_sim->failNextBinds(1, 12);
        Wait b;
        auto bind = BindMachineService::create(m_appId, kPurifier, std::nullopt, b.ok(), b.error());
        bind->start();
        QVERIFY(b.done());
        QVERIFY(b.failed);
        QCOMPARE(b.code, 12);
        QVERIFY(b.message && !b.message->isEmpty());
        // A refused bind must not leave a machine behind that a caller could take for a bound one.
        QVERIFY(!bind->machine());

        Wait unknown;
        auto other = BindMachineService::create(
            m_appId, QStringLiteral("ZZZZ00000000ZZZZ"), std::nullopt, unknown.ok(), unknown.error());
        other->start();
        QVERIFY(unknown.done());
        QVERIFY(unknown.failed);
        // Neither -1, which stands for no usable answer, nor 0, the value an untouched Wait has:
        // the code must have come from the cloud.
        QVERIFY(unknown.code != -1 && unknown.code != 0);
    }

    void airQualityAndFirmware()
    {
        m_sim->setCityAqi(QStringLiteral("广州"), 80, QStringLiteral("监测站"));
        Wait a;
        auto pm = PM25DataService::create(QStringLiteral("广州"), a.ok(), a.error());
        pm->start();
        QVERIFY(a.done());
        QVERIFY(pm->respData());
        // The number 80 handed to the simulator is read back as the text "80".
        QCOMPARE(pm->respData()->value(QStringLiteral("aqi")), QStringLiteral("80"));
        QCOMPARE(pm->respData()->value(QStringLiteral("city")), QStringLiteral("广州"));

        // This cloud sends the firmware record as one object: it is read as the one record.
        m_sim->offerFirmware(kPurifier, QStringLiteral("2.0"), QStringLiteral("1"));
        Wait f;
        auto fw = MachineVersionService::create(kPurifier, f.ok(), f.error());
        fw->start();
        QVERIFY(f.done());
        QVERIFY(f.succeeded);
        QVERIFY(fw->versionInfo());
        QCOMPARE(fw->versionInfo()->upType(), QStringLiteral("1"));
        QCOMPARE(fw->versionInfo()->lastIcVer(), QStringLiteral("2.0"));
        // The service also passes its record on to the AppDelegate, so both places must give the
        // same one.
        QCOMPARE(m_app->machineVersion(), fw->versionInfo());
    }

    void weather()
    {
        Wait m;
        auto map = BaiDuWeatherService::create(QStringLiteral("广州"), m.ok(), m.error());
        map->start();
        QVERIFY(m.done());
        // This is the success text of replies read without the cloud's "c" envelope; replies with
        // the envelope succeed with "返回成功".
        QCOMPARE(m.message, std::optional<QString>(QStringLiteral("请求成功")));
        QVERIFY(map->baiduWeather());
        QVERIFY(map->baiduWeather()->temperature().contains(QLatin1Char('~')));

        Wait r;
        auto now = WeatherRealTimeService::create(101280101, r.ok(), r.error());
        now->start();
        QVERIFY(r.done());
        QVERIFY(now->weatherRealTime());
        QVERIFY(!now->weatherRealTime()->temp().isEmpty());

        Wait f;
        auto forecast = WeatherService::create(101280101, f.ok(), f.error());
        forecast->start();
        QVERIFY(f.done());
        QVERIFY(forecast->weather());
        QVERIFY(!forecast->weather()->temp1().isEmpty());
    }

    void silentCloudTimesOut()
    {
        // Turns the 10 s limit into 500 ms. Unscaled, the limit would come after the 5 s that
        // done() waits, and the test would fail before the request did.
        TimeSource::setScale(0.05);
        m_sim->setHttpWithholdReplies(true);
        Wait w;
        auto list = GetBindMachinesService::create(m_appId, w.ok(), w.error());
        list->start();
        QVERIFY(w.done());
        QVERIFY(w.failed);
        QCOMPARE(w.code, -1);
        QCOMPARE(w.message, std::optional<QString>(QStringLiteral("链接服务器失败,请检查网络是否正常")));
    }

    // A cloud that misbehaves: each request still ends in time, with one block, and takes nothing
    // from anywhere but the cloud.
    void misbehavingCloud_data()
    {
        QTest::addColumn<QVariantMap>("fault");
        QTest::addColumn<QString>("message");
        const QString noAnswer = QStringLiteral("链接服务器失败,请检查网络是否正常");
        // Data keeps arriving, so a limit that starts anew with each piece would not be reached;
        // the deadline has to cover the request as a whole.
        QTest::newRow("a reply trickling in meets the deadline of the whole request")
            << QVariantMap {{"http", "trickle"}, {"interval", "100"}} << noAnswer;
        QTest::newRow("a redirect to another host is not followed")
            << QVariantMap {{"http", "redirect"}} << noAnswer;
        // 2097152 bytes are 2 MiB. The cloud did answer here, so the message speaks of bad data
        // instead of a lost connection.
        QTest::newRow("a body over the size cap is not read")
            << QVariantMap {{"http", "oversized"}, {"bytes", "2097152"}} << QStringLiteral("返回数据错误");
    }
    void misbehavingCloud()
    {
        QFETCH(QVariantMap, fault);
        QFETCH(QString, message);
        TimeSource::setScale(0.05); // the 10 s are 500 ms
        // Another address of loopback, where a redirect points: it must never be asked.
        QTcpServer elsewhere;
        const QString address = FreeLoopback::address();
        // Port 0 lets the system pick a free port. The redirect's target is put together further
        // down because the port is known only once the server listens.
        QVERIFY(elsewhere.listen(QHostAddress(address), 0));
        int asked = 0;
        connect(&elsewhere, &QTcpServer::newConnection, this, [&asked] { ++asked; });
        fault.insert(QStringLiteral("location"),
            QStringLiteral("http://%1:%2").arg(address).arg(elsewhere.serverPort()));
        QString error;
        QVERIFY2(m_sim->setFaults(fault, &error), qPrintable(error));
        Wait w;
        auto reg = RegisterAppService::create(QStringLiteral("phone-9"), w.ok(), w.error());
        reg->start();
        QVERIFY(w.done());
        QVERIFY(w.failed);
        QCOMPARE(w.code, -1);
        QCOMPARE(w.message, std::optional<QString>(message));
        // A connection made late would be counted only while the event loop runs, so the test
        // gives it another 100 ms before it looks.
        QTest::qWait(100);
        QCOMPARE(asked, 0);
    }

    void stoppedCloudRefuses()
    {
        // With the server gone the connection is refused, and the caller gets the same code and
        // text as for a time-out.
        m_sim->stop();
        Wait w;
        auto reg = RegisterAppService::create(QStringLiteral("phone-3"), w.ok(), w.error());
        reg->start();
        QVERIFY(w.done());
        QVERIFY(w.failed);
        QCOMPARE(w.code, -1);
        QCOMPARE(w.message, std::optional<QString>(QStringLiteral("链接服务器失败,请检查网络是否正常")));
    }
};

QTEST_GUILESS_MAIN(TestCloudSim)
#include "tst_cloud_sim.moc"
