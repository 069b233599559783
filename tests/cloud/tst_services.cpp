#include "LoopbackHttpServer.h"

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

#include <QtTest>

namespace {

const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kMachineId = QStringLiteral("ABCDEF1234569z8y");
const QString kMapKey = QStringLiteral("MapKey0123456789abcdef0123456789");

// Reply bodies are written with single quotes for readability.
QByteArray body(const QString &text)
{
    QString json = text;
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return json.toUtf8();
}

QString opt(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("<none>");
}

// One service of each kind, and what it holds once its block has run, as one line of text.
struct Run
{
    std::shared_ptr<HttpInterface> service;
    std::function<QString()> describe;
};

Run make(const QString &kind, const std::function<void()> &done)
{
    auto ok = [done](auto &&, const QString &) { done(); };
    auto failed = [done](int, const std::optional<QString> &) { done(); };
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (kind == "register") {
        auto s = RegisterAppService::create(QStringLiteral("PHONE-ID 1"), ok, failed);
        return {s, [s]() -> QString {
                    const auto &i = s->appRegisterInfo();
                    return i ? QStringLiteral("uuid=%1,online=%2").arg(i->uuid()).arg(i->isOnline())
                             : QStringLiteral("none");
                }};
    }
    if (kind == "configuration") {
        auto s = AppConfigurationService::create(ok, failed);
        return {s, [app]() -> QString {
                    return QStringLiteral("show=%1,aqi=%2").arg(app->isShowVersion()).arg(app->aqiComeFrom());
                }};
    }
    if (kind == "serverVersion") {
        auto s = ServerVersionInfoService::create(ok, failed);
        return {s, [s]() -> QString {
                    return s->versionInfo() ? QString("v=" + opt(s->versionInfo()->versionCode()))
                                            : QStringLiteral("none");
                }};
    }
    if (kind == "boundList") {
        auto s = GetBindMachinesService::create(kAppId, ok, failed);
        return {s, [s]() -> QString {
                    if (!s->machines())
                        return QStringLiteral("none");
                    QStringList ids;
                    for (const MachinePtr &m : *s->machines())
                        ids.append(opt(m->machineUUID()));
                    return QStringLiteral("n=%1:%2").arg(ids.size()).arg(ids.join(','));
                }};
    }
    if (kind.startsWith("bind")) {
        std::optional<QString> loc;
        if (kind == "bind")
            loc = QStringLiteral("广州");
        else if (kind == "bindEmptyLoc")
            loc = QStringLiteral("");
        auto s = BindMachineService::create(kAppId, kMachineId, loc, ok, failed);
        return {s, [s]() -> QString {
                    return s->machine() ? opt(s->machine()->machineUUID()) : QStringLiteral("none");
                }};
    }
    if (kind == "delete") {
        auto s = DeleteMachineService::create(kAppId, kMachineId, ok, failed);
        return {s, [] { return QStringLiteral("ok"); }};
    }
    if (kind == "pm25") {
        auto s = PM25DataService::create(QStringLiteral("广州"), ok, failed);
        return {s, [s]() -> QString {
                    if (!s->respData())
                        return QStringLiteral("none");
                    QStringList parts;
                    for (auto it = s->respData()->cbegin(); it != s->respData()->cend(); ++it)
                        parts.append(it.key() + '=' + it.value());
                    return parts.join(',');
                }};
    }
    if (kind == "machineVersion") {
        auto s = MachineVersionService::create(kMachineId, ok, failed);
        return {s, [s, app]() -> QString {
                    return s->versionInfo() ? QStringLiteral("up=%1,shared=%2")
                                                  .arg(s->versionInfo()->upType())
                                                  .arg(app->machineVersion() == s->versionInfo())
                                            : QStringLiteral("none");
                }};
    }
    if (kind == "versionUp") {
        auto s = RequesVersionUpService::create(QStringLiteral("1"), QStringLiteral("ios"), ok, failed);
        return {s, [app]() -> QString { return QString("store=" + app->appStoreVersion()); }};
    }
    if (kind == "map") {
        auto s = BaiDuWeatherService::create(QStringLiteral("广州"), ok, failed);
        return {s, [s]() -> QString {
                    const auto &w = s->baiduWeather();
                    return w ? QStringLiteral("temp=%1,pm25=%2").arg(w->temperature(), opt(w->pm25()))
                             : QStringLiteral("none");
                }};
    }
    if (kind == "realtime") {
        auto s = WeatherRealTimeService::create(101280101, ok, failed);
        return {s, [s]() -> QString {
                    const auto &r = s->weatherRealTime();
                    return r ? QStringLiteral("temp=%1,SD=%2").arg(r->temp(), r->SD())
                             : QStringLiteral("none");
                }};
    }
    auto s = WeatherService::create(101280101, ok, failed);
    return {s, [s]() -> QString {
                const auto &w = s->weather();
                return w ? QStringLiteral("city=%1,img3=%2").arg(w->city()).arg(w->img3())
                         : QStringLiteral("none");
            }};
}

} // namespace

class TestServices : public QObject
{
    Q_OBJECT

    LoopbackHttpServer m_server;
    std::unique_ptr<AppDelegate> m_app;

    // Starts the service against the loopback server, waits for its block and describes it.
    QString runAgainst(const QString &kind, const QByteArray &reply, QByteArray *target = nullptr)
    {
        m_server.respondWith(200, reply);
        const qsizetype before = m_server.requests().size();
        bool finished = false;
        Run run = make(kind, [&finished] { finished = true; });
        run.service->start();
        if (!QTest::qWaitFor([&] { return finished; }, 5000))
            return QStringLiteral("<no block>");
        if (target && m_server.requests().size() > before)
            *target = m_server.requests().last().target;
        return run.describe();
    }

private Q_SLOTS:
    void init()
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), m_server.port());
        Settings::setOverride(QStringLiteral("weather/host"), host);
        Settings::setOverride(QStringLiteral("weather/forecastHost"), host);
        Settings::setOverride(QStringLiteral("map/host"), host);
        Settings::setOverride(QStringLiteral("map/key"), kMapKey);
        m_app = std::make_unique<AppDelegate>();
        m_app->setAppId(kAppId);
        m_app->setAqiComeFrom(QStringLiteral("old"));
    }

    void cleanup()
    {
        m_app.reset();
        Settings::clearOverrides();
    }

    void requestAddresses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("target");
        const QByteArray gz = "%E5%B9%BF%E5%B7%9E";
        const QByteArray app = kAppId.toLatin1();
        const QByteArray id = kMachineId.toLatin1();
        QTest::newRow("register") << "register" << QByteArray("/zever/user/reg.do?u=PHONE-ID%201&p=&t=ios");
        QTest::newRow("configuration") << "configuration"
                                       << "/zever/version/getIni.do?uuid=" + app;
        QTest::newRow("server version") << "serverVersion" << QByteArray("/zever/version/now.do?type=ios");
        QTest::newRow("bound list") << "boundList"
                                    << "/zever/user/getApparatus.do?u=" + app;
        QTest::newRow("bind") << "bind"
                              << "/zever/user/addApparatus.do?u=" + app + "&a=" + id + "&location=" + gz
                + "&n=&t=&p=";
        QTest::newRow("bind without location")
            << "bindNoLoc"
            << "/zever/user/addApparatus.do?u=" + app + "&a=" + id + "&n=&t=&p=";
        QTest::newRow("bind with empty location")
            << "bindEmptyLoc"
            << "/zever/user/addApparatus.do?u=" + app + "&a=" + id + "&location=&n=&t=&p=";
        QTest::newRow("delete") << "delete"
                                << "/zever/user/delApparatus.do?u=" + app + "&a=" + id;
        QTest::newRow("air quality") << "pm25"
                                     << "/zever/user/getCityAqi.do?city=" + gz;
        QTest::newRow("firmware") << "machineVersion"
                                  << "/zever/user/getApparatusInfo.do?a=" + id;
        QTest::newRow("version up asks the base address") << "versionUp" << QByteArray("/");
        QTest::newRow("map weather") << "map"
                                     << "/telematics/v3/weather?location=" + gz
                + "&output=json&ak=" + kMapKey.toLatin1();
        QTest::newRow("real time") << "realtime" << QByteArray("/data/sk/101280101.html");
        QTest::newRow("forecast") << "forecast" << QByteArray("/data/101280101.html");
    }

    void requestAddresses()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, target);
        QByteArray sent;
        runAgainst(kind, "{}", &sent);
        QCOMPARE(sent, target);
    }

    void configurationReadsAppIdWhenSent()
    {
        bool finished = false;
        auto s = AppConfigurationService::create([&](auto &&, const QString &) { finished = true; }, nullptr);
        m_app->setAppId(QStringLiteral("later"));
        m_server.respondWith(200, "{}");
        s->start();
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 5000));
        QCOMPARE(m_server.requests().last().target, QByteArray("/zever/version/getIni.do?uuid=later"));
    }

    void replies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("result");

        QTest::newRow("register") << "register"
                                  << "{'c':0,'d':{'user':{'uuid':'U32','o':'1','pw':'x1y2'}}}"
                                  << "uuid=U32,online=1";
        QTest::newRow("register without user") << "register"
                                               << "{'c':0,'d':{'user':[]}}"
                                               << "none";
        QTest::newRow("configuration keeps show")
            << "configuration"
            << "{'c':0,'d':{'ini':{'aqi_source':'站点'}}}" << QStringLiteral("show=0,aqi=站点");
        QTest::newRow("configuration shows") << "configuration"
                                             << "{'c':0,'d':{'ini':{'version_invisible':'false'}}}"
                                             << "show=1,aqi=";
        QTest::newRow("configuration hides")
            << "configuration"
            << "{'c':0,'d':{'ini':{'version_invisible':'true','aqi_source':5}}}"
            << "show=0,aqi=5";
        QTest::newRow("configuration without ini") << "configuration"
                                                   << "{'c':0,'d':{'ini':'x'}}"
                                                   << "show=0,aqi=old";
        QTest::newRow("server version") << "serverVersion"
                                        << "{'c':0,'d':{'now':{'v':'2.0','t':'ios'}}}"
                                        << "v=2.0";
        QTest::newRow("server version without now") << "serverVersion"
                                                    << "{'c':0}"
                                                    << "none";
        QTest::newRow("empty list") << "boundList"
                                    << "{'c':0,'d':{'list':[]}}"
                                    << "n=0:";
        QTest::newRow("no d no list") << "boundList"
                                      << "{'c':0}"
                                      << "none";
        QTest::newRow("d not an object") << "boundList"
                                         << "{'c':0,'d':[{'list':[]}]}"
                                         << "none";
        QTest::newRow("list skips non-objects")
            << "boundList"
            << "{'c':1,'d':{'list':[{'uc':'AAAABBBBCCCC','pw':'1111'},5,'x',{'uc':'DDDDEEEEFFFF'}]}}"
            << "n=2:AAAABBBBCCCC1111,DDDDEEEEFFFF";
        // Each record the list gives is stored for good: one that names no purifier is skipped.
        QTest::newRow("list skips ids that are no twelve letters and digits")
            << "boundList"
            << "{'c':0,'d':{'list':[{'uc':123456789012,'pw':'1111'},{'uc':'AAAABBBBCCC','pw':'1111'},"
               "{'uc':'AAAABBBBCCCCD'},{'uc':'AAAA-BBBCCCC'},{'pw':'1111'},{'uc':null},"
               "{'uc':'AAAABBBBCCCC\\n','pw':'1111'},{'uc':'AAAABBBBCCC\\u0663'},"
               "{'uc':'AAAABBBBCCCC','pw':'1111'}]}}"
            << "n=1:AAAABBBBCCCC1111";
        QTest::newRow("bind answered") << "bind"
                                       << "{'c':0,'d':{'a':{'uc':'ABCDEF123456','pw':'9z8y'}}}"
                                       << "ABCDEF1234569z8y";
        QTest::newRow("bind without a") << "bind"
                                        << "{'c':0,'d':{}}"
                                        << "none";
        QTest::newRow("air quality") << "pm25"
                                     << "{'c':0,'m':'Guangzhou','d':{'aqi':80,'source':'cnemc'}}"
                                     << "aqi=80,city=Guangzhou,source=cnemc";
        QTest::newRow("air quality without source")
            << "pm25"
            << "{'c':0,'d':{'aqi':'80'}}" << QStringLiteral("aqi=80,city=广州");
        QTest::newRow("air quality without d") << "pm25"
                                               << "{'c':0}" << QStringLiteral("city=广州");
        QTest::newRow("firmware last wins")
            << "machineVersion"
            << "{'c':0,'d':{'deivce':[{'upType':'0'},{'upType':'1','icVer':'2'}]}}"
            << "up=1,shared=1";
        QTest::newRow("firmware as one record") << "machineVersion"
                                                << "{'c':0,'d':{'deivce':{'upType':'1','icVer':'2'}}}"
                                                << "up=1,shared=1";
        QTest::newRow("firmware neither list nor record") << "machineVersion"
                                                          << "{'c':0,'d':{'deivce':'1'}}"
                                                          << "none";
        QTest::newRow("firmware empty list") << "machineVersion"
                                             << "{'c':0,'d':{'deivce':[]}}"
                                             << "none";
        QTest::newRow("firmware other spelling") << "machineVersion"
                                                 << "{'c':0,'d':{'device':[{'upType':'1'}]}}"
                                                 << "none";
        QTest::newRow("version up last wins") << "versionUp"
                                              << "{'c':0,'d':{'now':[{'v':'1.1'},{'v':'1.2'}]}}"
                                              << "store=1.2";
        QTest::newRow("version up without v") << "versionUp"
                                              << "{'c':0,'d':{'now':[{'v':'1.1'},{}]}}"
                                              << "store=";
        QTest::newRow("map weather")
            << "map"
            << "{'results':[{'pm25':'55','weather_data':[{'temperature':'20 ~ 12'}]}]}"
            << "temp=20 ~ 12,pm25=55";
        QTest::newRow("map weather without pm25") << "map"
                                                  << "{'results':[{'weather_data':[{'wind':'n'}]}]}"
                                                  << "temp=,pm25=<none>";
        QTest::newRow("map no results") << "map"
                                        << "{'results':[]}"
                                        << "none";
        // A reading without a day to hang it on is dropped, not stored on nothing.
        QTest::newRow("map no day but pm25") << "map"
                                             << "{'results':[{'pm25':'55','weather_data':[]}]}"
                                             << "none";
        QTest::newRow("map result not an object") << "map"
                                                  << "{'results':[5]}"
                                                  << "none";
        QTest::newRow("real time") << "realtime"
                                   << "{'weatherinfo':{'temp':'21','SD':'50%'}}"
                                   << "temp=21,SD=50%";
        QTest::newRow("real time empty") << "realtime"
                                         << "{'weatherinfo':{}}"
                                         << "none";
        QTest::newRow("forecast") << "forecast"
                                  << QStringLiteral("{'weatherinfo':{'city':'广州','img1':'7'}}")
                                  << QStringLiteral("city=广州,img3=-1");
        QTest::newRow("forecast not an object") << "forecast"
                                                << "{'weatherinfo':'x'}"
                                                << "none";
    }

    void replies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reply);
        QFETCH(QString, result);
        QCOMPARE(runAgainst(kind, body(reply)), result);
    }

    // The configuration's word on the app-update notice, from either state the notice may be in.
    void versionNotice_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("the text true hides it") << true << "{'version_invisible':'true'}" << false;
        QTest::newRow("a JSON true hides it too") << true << "{'version_invisible':true}" << false;
        QTest::newRow("a JSON false shows it") << false << "{'version_invisible':false}" << true;
        QTest::newRow("any other text shows it") << false << "{'version_invisible':'yes'}" << true;
        QTest::newRow("no word leaves it shown") << true << "{}" << true;
    }
    void versionNotice()
    {
        QFETCH(bool, shownBefore);
        QFETCH(QString, ini);
        QFETCH(bool, shownAfter);
        m_app->setIsShowVersion(shownBefore);
        runAgainst("configuration", body("{'c':0,'d':{'ini':" + ini + "}}"));
        QCOMPARE(m_app->isShowVersion(), shownAfter);
    }

    void failedServiceLeavesSharedStateAlone()
    {
        m_app->setAppStoreVersion(QStringLiteral("1.0"));
        QCOMPARE(runAgainst("versionUp", body("{'c':3,'m':'no','d':{'now':[{'v':'9'}]}}")), "store=1.0");
        QCOMPARE(runAgainst("configuration", body("{'c':3,'d':{'ini':{'version_invisible':'false'}}}")),
            "show=0,aqi=old");
    }

    // The layer logs addresses and whole replies: the map key, purifier passes and "pw" values stay out.
    void logsHideSecrets()
    {
        QStringList lines;
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        runAgainst("map", body("{'results':[]}"));
        runAgainst("bind", body("{'c':0,'d':{'a':{'uc':'ABCDEF123456','pw':'9z8y'}}}"));
        runAgainst("register", body("{'c':0,'d':{'user':{'uuid':'U32','pw':'AppPw-31'}}}"));
        Log::setSink({});
        QVERIFY(lines.size() > 6);
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(kMapKey), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("9z8y")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("AppPw-31")), qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
