/*
 * Runs the cloud services against an HTTP server on the loopback address and compares what they
 * ask for, and what they hold afterwards, with rows of expected text. Control mostly goes through
 * runAgainst(): it sets the canned reply, lets make() build the service for a kind, starts it,
 * turns the event loop until a block has run and returns one line describing the result. Some
 * services leave their result in the shared AppDelegate, so init() builds a new one for each row
 * after pointing the settings at the server. The bound list is also read without a request, once
 * through CloudReply and once by the service's own one-pass reader, and both must yield the same
 * purifiers and log lines.
 */
#include "LoopbackHttpServer.h"

#include "core/app/AppDelegate.h"
#include "core/cloud/AppConfigurationService.h"
#include "core/cloud/BaiDuWeatherService.h"
#include "core/cloud/BindMachineService.h"
#include "core/cloud/CloudReply.h"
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

// Only hexadecimal digits, so it stands in the expected addresses as it is, with no
// percent-encoding to work out.
const QString kAppId = QStringLiteral("0123456789abcdef0123456789abcdef");
// Twelve characters of id followed by the four of the pass, "9z8y". The bind reply brings the same
// two parts as "uc" and "pw", and logsHideSecrets() searches the log for the tail.
const QString kMachineId = QStringLiteral("ABCDEF1234569z8y");
const QString kMapKey = QStringLiteral("MapKey0123456789abcdef0123456789");

// Reply bodies are written with single quotes for readability.
QByteArray body(const QString &text)
{
    // Every single quote is turned into a double one, so a reply written this way cannot hold an
    // apostrophe inside a value. Replies that need exact bytes are built with listRecord() and
    // listReply() instead.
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
    // The pointer keeps the service alive while its request is under way; runAgainst() holds the
    // Run until the description is made.
    std::shared_ptr<HttpInterface> service;
    // Reads the state at the moment it is called, not when it was built, so it has to be called
    // after the block has run.
    std::function<QString()> describe;
};

Run make(const QString &kind, const std::function<void()> &done)
{
    // The services hand their success blocks different first arguments, which the generic lambda
    // takes whatever their type. Success and failure both just call done(), so the end of the wait
    // says nothing about the outcome; that shows only in the description.
    auto ok = [done](auto &&, const QString &) { done(); };
    auto failed = [done](int, const std::optional<QString> &) { done(); };
    // The lambdas below keep this as a plain pointer. It stays good only until cleanup() drops the
    // AppDelegate, so a description must be made within the row that built it.
    AppDelegate *app = AppDelegate::GetAppDelegate();
    if (kind == "register") {
        // The space in the id is there to be encoded: the address row expects "PHONE-ID%201".
        auto s = RegisterAppService::create(QStringLiteral("PHONE-ID 1"), ok, failed);
        return {s, [s]() -> QString {
                    const auto &i = s->appRegisterInfo();
                    return i ? QStringLiteral("uuid=%1,online=%2").arg(i->uuid()).arg(i->isOnline())
                             : QStringLiteral("none");
                }};
    }
    // This service is described by what it wrote into the AppDelegate, since the row's interest is
    // the shared state and not the service itself.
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
        // A missing list and an empty one are different results: "none" when no list was made,
        // "n=0:" when the reply held a list without records.
        return {s, [s]() -> QString {
                    if (!s->machines())
                        return QStringLiteral("none");
                    QStringList ids;
                    for (const MachinePtr &m : *s->machines())
                        ids.append(opt(m->machineUUID()));
                    return QStringLiteral("n=%1:%2").arg(ids.size()).arg(ids.join(','));
                }};
    }
    // Takes each kind that starts with "bind". The exact names "bind" and "bindEmptyLoc" set a
    // location, and any other, such as "bindNoLoc", leaves it absent. "boundList" does not match
    // this prefix.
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
        // There is nothing to read back after a delete, so the text is fixed and proves nothing
        // about the reply. The kind is used for its address only.
        return {s, [] { return QStringLiteral("ok"); }};
    }
    if (kind == "pm25") {
        auto s = PM25DataService::create(QStringLiteral("广州"), ok, failed);
        return {s, [s]() -> QString {
                    if (!s->respData())
                        return QStringLiteral("none");
                    QStringList parts;
                    // The parts are joined in the container's own order, and the rows expect the
                    // keys alphabetically, as in "aqi=80,city=Guangzhou,source=cnemc". A container
                    // without a key order would make those rows unsteady.
                    for (auto it = s->respData()->cbegin(); it != s->respData()->cend(); ++it)
                        parts.append(it.key() + '=' + it.value());
                    return parts.join(',');
                }};
    }
    if (kind == "machineVersion") {
        auto s = MachineVersionService::create(kMachineId, ok, failed);
        return {s, [s, app]() -> QString {
                    // "shared=1" says that the version info in the AppDelegate compares equal to
                    // the one the service holds, so a row checks both places at once.
                    return s->versionInfo() ? QStringLiteral("up=%1,shared=%2")
                                                  .arg(s->versionInfo()->upType())
                                                  .arg(app->machineVersion() == s->versionInfo())
                                            : QStringLiteral("none");
                }};
    }
    if (kind == "versionUp") {
        auto s = RequesVersionUpService::create(QStringLiteral("1"), QStringLiteral("ios"), ok, failed);
        // Described through the AppDelegate, where this service leaves the store version. That
        // lets failedServiceLeavesSharedStateAlone() see whether a failed reply changed it.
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
    // Any kind not matched above ends here, "forecast" among them. A misspelt kind in a row would
    // therefore test the forecast service rather than stop with an error.
    auto s = WeatherService::create(101280101, ok, failed);
    return {s, [s]() -> QString {
                const auto &w = s->weather();
                return w ? QStringLiteral("city=%1,img3=%2").arg(w->city()).arg(w->img3())
                         : QStringLiteral("none");
            }};
}

// The list service's result, every field of every purifier with absent and null told apart from
// "", and the lines it wrote while it built them.
struct ListOutcome
{
    QList<QStringList> machines;
    QStringList lines;
    // Needed because describe() returns an empty list both for no list and for a list without
    // purifiers; this flag keeps the two apart.
    bool listed = false;
};

// QString compares a null string equal to an empty one, so a plain comparison would miss a field
// that is null in one reading and "" in the other. The marker makes the difference visible.
QString field(const QString &s)
{
    return s.isNull() ? QStringLiteral("<null>") : s;
}

QString field(const std::optional<QString> &s)
{
    return s ? field(*s) : QStringLiteral("<none>");
}

// Both readings of a reply go through this function, so the order of the columns does not matter,
// but their completeness does: a purifier field not listed here could differ between the readings
// without failing a row.
QList<QStringList> describe(const MachineListPtr &machines)
{
    QList<QStringList> out;
    if (!machines)
        return out;
    for (const MachinePtr &m : *machines)
        out.append({field(m->machineUUID()), field(m->pass()), field(m->getMachineID12()), field(m->name()),
            field(m->ip()), field(m->machineModel()), field(m->loc()), field(m->wifiVer()), field(m->icVer()),
            field(m->upState()), field(m->lastWifiVer()), field(m->lastIcVer()), field(m->icon()),
            field(m->machineState()), QString::number(m->isBind())});
    return out;
}

// Collects the log's lines while it lives.
class LogLines
{
public:
    LogLines()
    {
        // The sink holds a pointer to this object, so a LogLines must not be copied or moved while
        // it is in use.
        Log::setSink([this](const QString &line) { lines.append(line); });
    }
    // Sets an empty sink and not the one that was there before. Two of these must therefore not
    // overlap, or the end of one would silence the other.
    ~LogLines() { Log::setSink({}); }
    QStringList lines;
};

// One list record in the cloud's own order of keys, each value written as it stands.
QByteArray listRecord(const QByteArray &uc, const QByteArray &pw, const QByteArray &name)
{
    // The three arguments are pasted in without quotes or checks, so the caller brings the JSON
    // token whole: "\"1111\"" for a text, "1234" for a number, or something malformed on purpose.
    // The bytes in "loca" are the UTF-8 form of 广州.
    return "{\"icVer\":\"2.1\",\"ip\":\"10.0.0.7\",\"lastIcVer\":\"2.2\",\"lastWifiVer\":\"1.3\","
           "\"loca\":\"\xe5\xb9\xbf\xe5\xb7\x9e\",\"n\":"
        + name + ",\"pw\":" + pw + ",\"t\":\"KJ-200\",\"uc\":" + uc
        + ",\"upState\":\"0\",\"wifiVer\":\"1.2\"}";
}

// The code is pasted in raw as well, which lets a row send 01, null or a quoted text as "c". With
// no records the result still holds "list":[], an empty list and not a missing one.
QByteArray listReply(const QList<QByteArray> &records, const QByteArray &code = "0")
{
    QByteArray out = "{\"c\":" + code + ",\"d\":{\"list\":[";
    for (qsizetype i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records.at(i);
    return out + "]},\"m\":\"\"}";
}

QByteArray oneRecord(const QByteArray &record)
{
    return listReply({record});
}

} // namespace

class TestServices : public QObject
{
    Q_OBJECT

    LoopbackHttpServer m_server;
    // Made anew by init() and dropped by cleanup(), so nothing a service writes into it carries
    // over to the next row. The server, by contrast, lives as long as the test object and keeps
    // its record of requests.
    std::unique_ptr<AppDelegate> m_app;

    // Starts the service against the loopback server, waits for its block and describes it.
    QString runAgainst(const QString &kind, const QByteArray &reply, QByteArray *target = nullptr)
    {
        // The status is 200 whatever the body holds, so a failure in these tests comes from the
        // reply's own code and not from HTTP.
        m_server.respondWith(200, reply);
        // The server still remembers requests of earlier rows. Comparing the count keeps a service
        // that sent nothing from being credited with the last of those; the target then stays
        // empty and the comparison fails.
        const qsizetype before = m_server.requests().size();
        bool finished = false;
        Run run = make(kind, [&finished] { finished = true; });
        run.service->start();
        // The wait runs the event loop, without which neither the server nor the service could
        // move. After five seconds without a block the text returned matches no expected result,
        // so the row fails rather than hangs.
        if (!QTest::qWaitFor([&] { return finished; }, 5000))
            return QStringLiteral("<no block>");
        if (target && m_server.requests().size() > before)
            *target = m_server.requests().last().target;
        return run.describe();
    }

private Q_SLOTS:
    void init()
    {
        // The weather and map settings take host and port as one text, while the cloud's are two
        // settings, the address and the port number. The port is asked of the server and not fixed
        // here.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        Settings::setOverride(QStringLiteral("cloud/httpPort"), m_server.port());
        Settings::setOverride(QStringLiteral("weather/host"), host);
        Settings::setOverride(QStringLiteral("weather/forecastHost"), host);
        Settings::setOverride(QStringLiteral("map/host"), host);
        Settings::setOverride(QStringLiteral("map/key"), kMapKey);
        m_app = std::make_unique<AppDelegate>();
        // The configuration request takes its "uuid" from the AppDelegate and not from an argument
        // of create(), so the id has to be in place before that service is started.
        m_app->setAppId(kAppId);
        // A starting value that no reply contains. It tells an untouched source ("aqi=old") from
        // one that a reply without "aqi_source" has emptied ("aqi=").
        m_app->setAqiComeFrom(QStringLiteral("old"));
    }

    void cleanup()
    {
        m_app.reset();
        // The overrides are set through static calls and do not end with the fixture, so they are
        // cleared by hand.
        Settings::clearOverrides();
    }

    void requestAddresses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("target");
        // The UTF-8 bytes of 广州, three to a character, percent-encoded with capital hex digits: 广
        // is E5 B9 BF and 州 is E5 B7 9E. The targets are compared byte by byte, so lower-case
        // digits would fail.
        const QByteArray gz = "%E5%B9%BF%E5%B7%9E";
        const QByteArray app = kAppId.toLatin1();
        const QByteArray id = kMachineId.toLatin1();
        // Qt Test stores a bare literal as a QString, which would not fit the QByteArray column;
        // hence the explicit type here. The rows that add a QByteArray to a literal get there
        // without it.
        QTest::newRow("register") << "register" << QByteArray("/zever/user/reg.do?u=PHONE-ID%201&p=&t=ios");
        QTest::newRow("configuration") << "configuration"
                                       << "/zever/version/getIni.do?uuid=" + app;
        QTest::newRow("server version") << "serverVersion" << QByteArray("/zever/version/now.do?type=ios");
        QTest::newRow("bound list") << "boundList"
                                    << "/zever/user/getApparatus.do?u=" + app;
        QTest::newRow("bind") << "bind"
                              << "/zever/user/addApparatus.do?u=" + app + "&a=" + id + "&location=" + gz
                + "&n=&t=&p=";
        // An absent location leaves the parameter out altogether, while the empty one in the next
        // row still sends "&location=". "n", "t" and "p" are sent empty in either case.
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
        // The reply matters only in that it lets a block run; the description is dropped. If none
        // runs, "sent" stays empty and differs from the expected address.
        runAgainst(kind, "{}", &sent);
        QCOMPARE(sent, target);
    }

    void configurationReadsAppIdWhenSent()
    {
        bool finished = false;
        auto s = AppConfigurationService::create([&](auto &&, const QString &) { finished = true; }, nullptr);
        // The id changes between create() and start(), and the request must carry the later one. A
        // service that built its address when created would still send kAppId.
        m_app->setAppId(QStringLiteral("later"));
        m_server.respondWith(200, "{}");
        s->start();
        // No failure block was given, so the flag is set only if the service takes "{}" as a
        // success; a reply without a code has to count as one.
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
        // The new AppDelegate starts with the notice hidden, and an "ini" that does not mention it
        // leaves it so. Only the source changes here.
        QTest::newRow("configuration keeps show")
            << "configuration"
            << "{'c':0,'d':{'ini':{'aqi_source':'站点'}}}" << QStringLiteral("show=0,aqi=站点");
        // Once there is an "ini", a missing "aqi_source" empties the source: "aqi=" and not
        // "aqi=old".
        QTest::newRow("configuration shows") << "configuration"
                                             << "{'c':0,'d':{'ini':{'version_invisible':'false'}}}"
                                             << "show=1,aqi=";
        // A number is taken as its text, so 5 becomes "5".
        QTest::newRow("configuration hides")
            << "configuration"
            << "{'c':0,'d':{'ini':{'version_invisible':'true','aqi_source':5}}}"
            << "show=0,aqi=5";
        // Here "ini" is a text and no object, so nothing is applied and both values stay as init()
        // left them.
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
        // Code 1 is a success as well as 0. The full id is "uc" followed by "pw", AAAABBBBCCCC and
        // 1111; a record without a pass keeps the twelve characters alone.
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
        // The city comes from the message "m", and the number 80 is kept as text. Without an "m",
        // as in the next row, the city that was asked for is used.
        QTest::newRow("air quality") << "pm25"
                                     << "{'c':0,'m':'Guangzhou','d':{'aqi':80,'source':'cnemc'}}"
                                     << "aqi=80,city=Guangzhou,source=cnemc";
        QTest::newRow("air quality without source")
            << "pm25"
            << "{'c':0,'d':{'aqi':'80'}}" << QStringLiteral("aqi=80,city=广州");
        QTest::newRow("air quality without d") << "pm25"
                                               << "{'c':0}" << QStringLiteral("city=广州");
        // The key is spelt "deivce" in what the service reads, and a reply with "device" yields
        // nothing, as a later row shows. Of several records the last decides, so "upType" is 1
        // here and not 0.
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
        // The last entry decides even when it has no "v": the version becomes empty and does not
        // fall back to the 1.1 before it.
        QTest::newRow("version up without v") << "versionUp"
                                              << "{'c':0,'d':{'now':[{'v':'1.1'},{}]}}"
                                              << "store=";
        // "pm25" stands beside the list of days in the reply but ends up on the weather object
        // that is made from a day.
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
        // An empty object counts as no reading, so the result is "none" and not an object with
        // empty fields.
        QTest::newRow("real time empty") << "realtime"
                                         << "{'weatherinfo':{}}"
                                         << "none";
        // An image number the reply does not give is -1, which keeps it apart from a real number
        // such as 0.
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

    // The list reply is read in one pass where it is of the plain shape, and whatever that reader
    // takes comes out as the document's reading makes it: the same purifiers, field by field, and
    // the same lines in the same order. Whatever else comes is the document's to read, the verdict
    // included.
    void listReplyReadsAsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("inOnePass");
        // These are whole JSON tokens, quotes included, because listRecord() pastes them in as
        // they stand.
        const QByteArray a = "\"AAAABBBBCCCC\"";
        const QByteArray d = "\"DDDDEEEEFFFF\"";
        const QByteArray pw = "\"1111\"";
        const QByteArray n = "\"Bedroom\"";
        // Also the base for broken replies further down, which add bytes to it or cut some off, so
        // it has to be a reply the one-pass reader takes.
        const QByteArray plain = listReply({listRecord(a, pw, n), listRecord(d, "\"2222\"", "\"\"")});
        QTest::newRow("as the cloud writes it") << plain << true;
        QTest::newRow("code 1") << listReply({listRecord(a, pw, n)}, "1") << true;
        // 11 is a success code beside 0 and 1, which matters for the overflow row further down.
        QTest::newRow("code 11") << listReply({listRecord(a, pw, n)}, "11") << true;
        QTest::newRow("code -0") << listReply({listRecord(a, pw, n)}, "-0") << true;
        QTest::newRow("no code") << QByteArray("{\"d\":{\"list\":[{\"uc\":\"AAAABBBBCCCC\"}]}}") << true;
        QTest::newRow("empty list") << listReply({}) << true;
        QTest::newRow("empty records") << listReply({"{}", "{ }"}) << true;
        QTest::newRow("white space everywhere")
            << QByteArray(" \r\n{ \"m\" : \"ok\" ,\t\"d\" :{ \"list\" :[ { \"pw\" : \"1111\" , \"uc\" :"
                          " \"AAAABBBBCCCC\" } ,{\"uc\":\"DDDDEEEEFFFF\"}\n] } , \"c\" : 0 }\n\n")
            << true;
        QTest::newRow("fields missing, others empty")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"n\":\"\",\"ip\":\"\",\"loca\":\"\"}") << true;
        QTest::newRow("an id and its pass longer than 16")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"pw\":\"12345678\"}") << true;
        // Covers sequences of two, three and four bytes: é, 客 and the emoji. The byte 7F is legal
        // unescaped, since JSON forbids only control characters below 20 hex in a text.
        QTest::newRow("utf-8 names") << listReply(
            {listRecord(a, pw, "\"\xe5\xae\xa2\xe5\x8e\x85 \xf0\x9f\x98\x80 \xc3\xa9\""),
                listRecord(d, pw, "\"\x7f\"")})
                                     << true;
        QTest::newRow("every short escape")
            << oneRecord(listRecord(a, pw, "\"\\\"\\\\\\/\\b\\f\\n\\r\\t end\\n\"")) << true;
        // The hex digits come in either case, and an escaped zero character has to survive inside
        // the name. The same character as a raw byte is not JSON and is left to the document, as a
        // row below shows.
        QTest::newRow("unicode escapes")
            << oneRecord(listRecord(a, pw, "\"\\u0041\\u4e2D x\\u00e9\xe5\xae\xa2\\u0000\"")) << true;
        // A decoder may drop the bytes EF BB BF at the start of a text. The rows put them first,
        // doubled, ahead of an escape, at the end and in escaped form, so that both readings must
        // keep or drop them alike.
        QTest::newRow("a byte order mark opening a text, or an escaped one") << listReply(
            {listRecord(a, pw, "\"\xef\xbb\xbf\xef\xbb\xbfx\""), listRecord(d, pw, "\"\xef\xbb\xbfx\\n\""),
                listRecord(d, pw, "\"x\xef\xbb\xbf\""), listRecord(d, pw, "\"\\ufeffx\"")})
                                                                             << true;
        QTest::newRow("utf-8 beside escapes")
            << oneRecord(listRecord(a, pw, "\"\xf0\x9f\x98\x80\\n\xc3\xa9\\t\xe5\xae\xa2\\/\x7f\"")) << true;
        // The two halves join into one character: 10000 hex plus 3D times 400 plus 200 gives
        // 1F600, the same emoji that other rows write in UTF-8.
        QTest::newRow("an escaped surrogate pair")
            << oneRecord(listRecord(a, pw, "\"\\ud83d\\ude00\"")) << true;
        QTest::newRow("lone and reversed surrogates")
            << oneRecord(listRecord(a, pw, "\"\\ud83d x \\ude00\\ud83d \\udfff\"")) << true;
        QTest::newRow("an escaped pass") << oneRecord(listRecord(a, "\"\\u0031\\u00322\\n\"", n)) << true;
        // 999999999999999 has fifteen digits, the longest number these rows expect the one-pass
        // reader to take. One with sixteen goes to the document.
        QTest::newRow("numbers, true, false and null as fields")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"pw\":1234,\"n\":-17,\"ip\":0,\"t\":true,\"loca\":false,"
                         "\"wifiVer\":null,\"icVer\":-0,\"upState\":999999999999999}")
            << true;
        QTest::newRow("ids that name no purifier are skipped") << listReply(
            {"{\"uc\":123456789012,\"pw\":\"1111\"}", listRecord(a, pw, n), "{\"uc\":null}",
                "{\"pw\":\"1111\"}", listRecord("\"AAAABBBBCCC\"", pw, n),
                listRecord("\"AAAABBBBCCCCD\"", pw, n), listRecord("\"AAAABBBBCCC\\u0663\"", pw, n),
                listRecord("\"AAAABBBBCCCC\\n\"", pw, n), listRecord("\"AAAABBBBCCC\xc3\xa9\"", pw, n),
                listRecord(d, pw, n), "{\"uc\":true}"}) << true;
        QTest::newRow("every record skipped") << listReply({"{\"uc\":\"x\"}", "{\"n\":\"y\"}"}) << true;
        // A key given twice is harmless while no purifier reads it, and "UC" is not "uc". A
        // repeated key that is read sends the reply to the document instead.
        QTest::newRow("keys no purifier reads, given twice too") << oneRecord(
            "{\"x\":\"1\",\"uc\":\"AAAABBBBCCCC\",\"x\":2,\"\xe5\xae\xa2\":null,\"\":\"e\",\"UC\":\"b\"}")
                                                                 << true;
        QTest::newRow("other entries around the list")
            << QByteArray("{\"z\":true,\"c\":0,\"m\":\"\\u8fd4\\u56de\",\"d\":{\"n\":1,\"list\":[{\"uc\":"
                          "\"AAAABBBBCCCC\"}],\"more\":\"x\"},\"m2\":null}")
            << true;
        QByteArray many;
        QList<QByteArray> records;
        // Adding to 10000000 keeps the number at eight digits, so each id has the twelve
        // characters it needs, from AAAA10000000 to AAAA10002999, and no record is skipped.
        for (int i = 0; i < 3000; ++i)
            records.append(listRecord("\"AAAA" + QByteArray::number(10000000 + i) + "\"", pw, n));
        QTest::newRow("3,000 purifiers") << listReply(records) << true;

        // The document's to read: its verdict stands, whatever it is.
        QTest::newRow("not utf-8 in a name") << oneRecord(listRecord(a, pw, "\"\xe5\xae\"")) << false;
        QTest::newRow("not utf-8 in a key no one reads")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"x\":\"\xff\"}") << false;
        QTest::newRow("an encoded surrogate") << oneRecord(listRecord(a, pw, "\"\xed\xa0\xbd\"")) << false;
        QTest::newRow("a byte order mark") << "\xef\xbb\xbf" + plain << false;
        QTest::newRow("a failure code") << QByteArray("{\"c\":3,\"m\":\"no\",\"d\":{\"list\":[]}}") << false;
        QTest::newRow("a failure without its message")
            << QByteArray("{\"c\":-1,\"d\":{\"list\":[]}}") << false;
        QTest::newRow("code as text") << listReply({listRecord(a, pw, n)}, "\" 0\"") << false;
        QTest::newRow("code as a fraction") << listReply({listRecord(a, pw, n)}, "0.9") << false;
        QTest::newRow("code with an exponent") << listReply({listRecord(a, pw, n)}, "1e0") << false;
        // 4294967296 is 2 to the power of 32, which cut to 32 bits would be 0 and pass for a
        // success.
        QTest::newRow("code past an int") << listReply({listRecord(a, pw, n)}, "4294967296") << false;
        // 4294967307 is 2 to the power of 32 plus 11, so cutting it to 32 bits would give the
        // success code 11.
        QTest::newRow("code past an int, success when cut to one")
            << listReply({listRecord(a, pw, n)}, "4294967307") << false;
        QTest::newRow("code past 15 digits")
            << listReply({listRecord(a, pw, n)}, "1000000000000000") << false;
        QTest::newRow("code with a leading zero") << listReply({listRecord(a, pw, n)}, "01") << false;
        QTest::newRow("code null") << listReply({listRecord(a, pw, n)}, "null") << false;
        // The first code says success and the second failure. A reader going through once would
        // already have acted on the first, so a repeated entry is left to the document.
        QTest::newRow("code twice") << QByteArray("{\"c\":0,\"d\":{\"list\":[]},\"c\":3}") << false;
        QTest::newRow("data twice") << QByteArray(
            "{\"c\":0,\"d\":{\"list\":[{\"uc\":\"AAAABBBBCCCC\"}]},\"d\":{\"list\":[]}}")
                                    << false;
        QTest::newRow("list twice") << QByteArray(
            "{\"d\":{\"list\":[],\"list\":[{\"uc\":\"AAAABBBBCCCC\"}]}}")
                                    << false;
        QTest::newRow("an id twice") << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"uc\":\"DDDDEEEEFFFF\"}")
                                     << false;
        // The record has a single opening brace, so the replacement puts one extra "n" in front
        // and leaves the rest alone.
        QTest::newRow("a name twice")
            << oneRecord(listRecord(a, pw, n).replace("{", "{\"n\":\"first\",")) << false;
        QTest::newRow("an escaped key") << oneRecord("{\"u\\u0063\":\"AAAABBBBCCCC\"}") << false;
        QTest::newRow("an escaped key no one reads")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"x\\\"\":\"1\"}") << false;
        // Dropping the mark would turn this key into "ip". Whether it does is for the document to
        // say, so the one-pass reader must not decide it.
        QTest::newRow("a name after a byte order mark")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"\xef\xbb\xbfip\":\"1.2.3.4\"}") << false;
        QTest::newRow("a byte order mark as a name")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"\xef\xbb\xbf\":\"1\",\"\":\"2\"}") << false;
        QTest::newRow("an escaped list name")
            << QByteArray("{\"d\":{\"l\\u0069st\":[{\"uc\":\"AAAABBBBCCCC\"}]}}") << false;
        QTest::newRow("an unknown escape") << oneRecord(listRecord(a, pw, "\"\\x41\"")) << false;
        QTest::newRow("a short unicode escape") << oneRecord(listRecord(a, pw, "\"\\u41\"")) << false;
        QTest::newRow("a raw line break") << oneRecord(listRecord(a, pw, "\"a\nb\"")) << false;
        QTest::newRow("a raw tab in an id") << oneRecord(listRecord("\"AAAABBBB\tCCC\"", pw, n)) << false;
        // The length is given because the constructor would otherwise stop at the zero byte. The
        // five bytes are quote, a, zero, b, quote.
        QTest::newRow("a NUL in a name") << oneRecord(listRecord(a, pw, QByteArray("\"a\0b\"", 5))) << false;
        QTest::newRow("a fraction in a field") << oneRecord(listRecord(a, pw, "1.5")) << false;
        QTest::newRow("a whole fraction in a field") << oneRecord(listRecord(a, pw, "2.0")) << false;
        QTest::newRow("an exponent in a field") << oneRecord(listRecord(a, pw, "1E3")) << false;
        // 2 to the power of 53 plus 1, which a double cannot hold exactly, so its text depends on
        // how the number is read.
        QTest::newRow("a long number in a field")
            << oneRecord(listRecord(a, pw, "9007199254740993")) << false;
        QTest::newRow("a leading zero in a field") << oneRecord(listRecord(a, pw, "0123")) << false;
        QTest::newRow("a bare minus in a field") << oneRecord(listRecord(a, pw, "-")) << false;
        QTest::newRow("a word run on") << oneRecord(listRecord(a, pw, "truex")) << false;
        QTest::newRow("a nested object in a field") << oneRecord(listRecord(a, pw, "{\"x\":1}")) << false;
        QTest::newRow("an array in a key no one reads")
            << oneRecord("{\"uc\":\"AAAABBBBCCCC\",\"x\":[1]}") << false;
        // The first record is good and the second is not an object, so the reader gives up after
        // it has already seen a purifier. None of it may remain in the service.
        QTest::newRow("a record that is no object")
            << listReply({listRecord(a, pw, n), "5", "\"x\"", "null"}) << false;
        QTest::newRow("data no object") << QByteArray("{\"c\":0,\"d\":[{\"list\":[]}]}") << false;
        QTest::newRow("list no array")
            << QByteArray("{\"c\":0,\"d\":{\"list\":{\"uc\":\"AAAABBBBCCCC\"}}}") << false;
        QTest::newRow("no list") << QByteArray("{\"c\":0,\"d\":{}}") << false;
        QTest::newRow("no data") << QByteArray("{\"c\":0}") << false;
        QTest::newRow("bytes after it") << plain + "x" << false;
        QTest::newRow("two objects") << plain + plain << false;
        QTest::newRow("a trailing comma in the list") << QByteArray("{\"d\":{\"list\":[{},]}}") << false;
        QTest::newRow("a trailing comma in a record")
            << QByteArray("{\"d\":{\"list\":[{\"uc\":\"a\",}]}}") << false;
        QTest::newRow("no comma") << QByteArray("{\"d\":{\"list\":[{} {}]}}") << false;
        QTest::newRow("no colon") << QByteArray("{\"d\":{\"list\":[{\"uc\" \"a\"}]}}") << false;
        QTest::newRow("a name that is no text") << QByteArray("{\"d\":{\"list\":[{uc:\"a\"}]}}") << false;
        // Only the last closing brace is missing, so the whole list has been read before the fault
        // shows.
        QTest::newRow("cut short") << plain.left(plain.size() - 1) << false;
        QTest::newRow("cut inside a text") << plain.left(plain.indexOf("Bedroom") + 3) << false;
        QTest::newRow("an array") << QByteArray("[{\"c\":0}]") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void listReplyReadsAsTheDocument()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, inOnePass);

        // The document's reading, as the service takes any reply it does not read itself.
        const CloudReply::Verdict verdict = CloudReply::read(reply);
        ListOutcome document;
        {
            // This block ends before the second LogLines is made, which keeps the two from
            // overlapping and each set of lines to its own reading.
            LogLines log;
            auto service = GetBindMachinesService::create(kAppId, nullptr, nullptr);
            // A reply with any other verdict is not handed on, so the service keeps no list and
            // the outcome stays unlisted.
            if (verdict.outcome == CloudReply::Outcome::Success)
                service->takeResponseResult(QByteArray(), verdict.envelope);
            // Taken inside the block, while the log and the service both still exist.
            document = {describe(service->machines()), log.lines, service->machines() != nullptr};
        }

        auto service = GetBindMachinesService::create(kAppId, nullptr, nullptr);
        LogLines log;
        QCOMPARE(service->takeSuccessBytes(reply), inOnePass);
        if (inOnePass) {
            // A reply may be taken in one pass only if the document calls it a success too;
            // otherwise the short road would hide a failure.
            QCOMPARE(verdict.outcome, CloudReply::Outcome::Success);
            // The lines for the records are written by this separate call and not while reading,
            // so that the reply's own line can go first. They are compared only after it.
            service->logTakenBytes();
            QVERIFY(service->machines());
            QCOMPARE(document.listed, true);
            QCOMPARE(describe(service->machines()), document.machines);
            QCOMPARE(log.lines, document.lines);
        } else {
            // Giving up must leave no trace, neither a part of the list nor a line in the log,
            // because the document's reading comes next and would otherwise repeat or mix with it.
            QVERIFY(!service->machines());
            QVERIFY(log.lines.isEmpty());
        }
    }

    // Through the request road the one-pass reading writes the reply's line first, then the
    // records' lines, as the document's reading does; and a reply it gives up is read as ever.
    void listReplyLinesFollowTheReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        const QByteArray good = listRecord("\"AAAABBBBCCCC\"", "\"1111\"", "\"a\"");
        const QByteArray skipped = listRecord("\"AAAA\"", "\"1111\"", "\"b\"");
        // Both rows send the same three records, with the ids at places 0 and 2 too short. The
        // second takes the opening brace off and puts a new one back with an array entry "x",
        // which the one-pass reader does not take.
        QTest::newRow("in one pass") << listReply({skipped, good, skipped}) << "n=1:AAAABBBBCCCC1111";
        // An entry the one-pass reader does not read: the document reads the same list.
        QTest::newRow("given up") << "{\"x\":[]," + listReply({skipped, good, skipped}).mid(1)
                                  << "n=1:AAAABBBBCCCC1111";
    }
    void listReplyLinesFollowTheReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        LogLines log;
        QCOMPARE(runAgainst("boundList", reply), result);
        // Lines written before the reply's own, such as those about the request, are of no
        // interest here; the search finds where the comparison begins.
        const auto replyLine = std::find_if(log.lines.cbegin(), log.lines.cend(),
            [](const QString &line) { return line.startsWith(QStringLiteral(" jsonObject ===> {")); });
        QVERIFY(replyLine != log.lines.cend());
        const qsizetype at = replyLine - log.lines.cbegin();
        const QString skip
            = QStringLiteral("bound list: record %1 skipped, its \"uc\" is no id of 12 letters and digits");
        // Everything after the reply's line is compared, so an extra or repeated line fails too.
        // The numbers are places in the reply and count skipped records, hence 0 and 2. The pass
        // 1111 shows as four stars.
        QCOMPARE(log.lines.mid(at + 1),
            QStringList({skip.arg(0),
                QStringLiteral("machine id => AAAABBBBCCCC****, ip => 10.0.0.7, wifiVer => 1.2, icVer => "
                               "2.1, name => a"),
                skip.arg(2)}));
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
        // Hiding takes the text "true" or a JSON true. Another text such as "yes" shows the
        // notice, even though it was hidden before.
        QTest::newRow("any other text shows it") << false << "{'version_invisible':'yes'}" << true;
        QTest::newRow("no word leaves it shown") << true << "{}" << true;
    }
    void versionNotice()
    {
        QFETCH(bool, shownBefore);
        QFETCH(QString, ini);
        QFETCH(bool, shownAfter);
        // Set by hand because a new AppDelegate starts with the notice hidden, and a change can
        // only be seen from the opposite state.
        m_app->setIsShowVersion(shownBefore);
        runAgainst("configuration", body("{'c':0,'d':{'ini':" + ini + "}}"));
        QCOMPARE(m_app->isShowVersion(), shownAfter);
    }

    void failedServiceLeavesSharedStateAlone()
    {
        m_app->setAppStoreVersion(QStringLiteral("1.0"));
        // Code 3 is a failure, yet the body holds a usable version. "store=9" here would mean that
        // data was applied without regard to the verdict.
        QCOMPARE(runAgainst("versionUp", body("{'c':3,'m':'no','d':{'now':[{'v':'9'}]}}")), "store=1.0");
        QCOMPARE(runAgainst("configuration", body("{'c':3,'d':{'ini':{'version_invisible':'false'}}}")),
            "show=0,aqi=old");
    }

    // The layer logs addresses and whole replies: the map key, purifier passes and "pw" values stay out.
    void logsHideSecrets()
    {
        QStringList lines;
        // The sink writes to a local list, so it must be gone before this method returns.
        Log::setSink([&lines](const QString &line) { lines.append(line); });
        runAgainst("map", body("{'results':[]}"));
        runAgainst("bind", body("{'c':0,'d':{'a':{'uc':'ABCDEF123456','pw':'9z8y'}}}"));
        runAgainst("register", body("{'c':0,'d':{'user':{'uuid':'U32','pw':'AppPw-31'}}}"));
        // Comes before the checks, since a failing QVERIFY returns at once and would leave the
        // sink pointing at a list that no longer exists.
        Log::setSink({});
        // Without this the loop would pass on an empty log and prove nothing.
        QVERIFY(lines.size() > 6);
        for (const QString &line : lines) {
            // The key is part of the map request's address. The pass checked next stands both in
            // the bind address, as the tail of kMachineId, and in the reply, so each road into the
            // log is covered.
            QVERIFY2(!line.contains(kMapKey), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("9z8y")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("AppPw-31")), qPrintable(line));
        }
    }
};

// Provides a main() with a QCoreApplication, which gives the network code its event loop without
// needing a display. The .moc include that follows is needed because the Q_OBJECT class is defined
// in a source file and not in a header.
QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
