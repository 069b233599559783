/*
 * Answers the cloud's HTTP paths from the state held in SimCloud. handle() picks a method by exact
 * path; the method checks its parameters, reads or changes SimCloud, and wraps the result with
 * envelope(). Refusals such as a missing parameter or an unknown purifier travel in the envelope's
 * code "c", so a client has to look there and not only at the HTTP status. Several methods also
 * pass the app id to noticeApp() before doing their own work. The SimCloud pointer is not owned
 * and must outlive this object.
 */
#include "CloudApi.h"

#include "SimCloud.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The cloud's own result codes besides 0 (success), 1 (success, nothing new) and 12 (purifier not yet
// on the cloud, which the app retries).
constexpr int kMissingParameter = 2;
constexpr int kUnknownPurifier = 13;

// Despite the name it also builds refusals: the code alone tells success from failure.
HttpReply ok(int code, const QString &message, const QJsonObject &data = QJsonObject())
{
    return HttpReply::json(CloudApi::envelope(code, message, data));
}

// The parameter's name is appended to the message, so a missing "u" reads "缺少参数u".
HttpReply missing(const QString &name)
{
    return ok(kMissingParameter, QStringLiteral("缺少参数") + name);
}

} // namespace

CloudApi::CloudApi(SimCloud *cloud)
    : m_cloud(cloud)
{ }

// "d" is present even without data, as an empty object, so a reader can rely on all three keys.
// The compact form has no spaces, which purifierList() depends on when it searches the text.
QByteArray CloudApi::envelope(int code, const QString &message, const QJsonObject &data)
{
    QJsonObject top {{QStringLiteral("c"), code}, {QStringLiteral("m"), message}};
    top.insert(QStringLiteral("d"), data);
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

std::optional<HttpReply> CloudApi::handle(const HttpRequest &request)
{
    const QString &path = request.path;
    if (path == QLatin1String("/zever/user/reg.do"))
        return registerApp(request);
    if (path == QLatin1String("/zever/version/getIni.do"))
        return configuration(request);
    if (path == QLatin1String("/zever/version/now.do"))
        return newestVersion();
    if (path == QLatin1String("/zever/user/getApparatus.do"))
        return purifierList(request);
    if (path == QLatin1String("/zever/user/addApparatus.do"))
        return bindPurifier(request);
    if (path == QLatin1String("/zever/user/delApparatus.do"))
        return unbindPurifier(request);
    if (path == QLatin1String("/zever/user/getCityAqi.do"))
        return cityAqi(request);
    if (path == QLatin1String("/zever/user/getApparatusInfo.do"))
        return firmwareInfo(request);
    if (path == QLatin1String("/") || path.isEmpty())
        return versionList();
    // Must come after the exact matches, since it catches whatever is left below "/zever/". Other
    // paths return nothing, which leaves them to the caller.
    if (path.startsWith(QLatin1String("/zever/")))
        return HttpReply::text("<html><body>404 Not Found</body></html>", 404);
    return std::nullopt;
}

HttpReply CloudApi::registerApp(const HttpRequest &request)
{
    const QString phone = request.value(QStringLiteral("u"));
    if (phone.isEmpty())
        return missing(QStringLiteral("u"));
    bool isNew = false;
    const SimCloud::App app = m_cloud->registerPhone(phone, &isNew);
    const QJsonObject user {
        {QStringLiteral("uuid"), app.appId},
        {QStringLiteral("uc"), phone},
        {QStringLiteral("o"), true},
        {QStringLiteral("ll"), app.registeredAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("lli"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("pw"), app.password},
        {QStringLiteral("un"), QString()},
        {QStringLiteral("e"), QString()},
        {QStringLiteral("t"), request.value(QStringLiteral("t"), QStringLiteral("ios"))},
    };
    // A phone that registers again gets its first id back, with the "nothing new" success code.
    return ok(isNew ? 0 : 1, isNew ? QStringLiteral("注册成功") : QStringLiteral("已注册"),
        QJsonObject {{QStringLiteral("user"), user}});
}

HttpReply CloudApi::configuration(const HttpRequest &request)
{
    // The app id arrives as "uuid" on this path, where the list, bind and unbind paths use "u".
    m_cloud->noticeApp(request.value(QStringLiteral("uuid")));
    QJsonObject ini {{QStringLiteral("version_invisible"), versionInvisible}};
    if (!aqiSource.isEmpty())
        ini.insert(QStringLiteral("aqi_source"), aqiSource);
    return ok(0, QString(), QJsonObject {{QStringLiteral("ini"), ini}});
}

HttpReply CloudApi::newestVersion() const
{
    const QJsonObject now {{QStringLiteral("t"), QStringLiteral("ios")}, {QStringLiteral("v"), appVersion},
        {QStringLiteral("m"), appVersionText}};
    return ok(0, QString(), QJsonObject {{QStringLiteral("now"), now}});
}

// Here "now" is an array of one object without the "m" text, whereas newestVersion() sends "now"
// as a single object; the two forms are not interchangeable.
HttpReply CloudApi::versionList() const
{
    const QJsonArray now {
        QJsonObject {{QStringLiteral("t"), QStringLiteral("ios")}, {QStringLiteral("v"), appVersion}}};
    return ok(0, QString(), QJsonObject {{QStringLiteral("now"), now}});
}

HttpReply CloudApi::purifierList(const HttpRequest &request)
{
    const QString appId = request.value(QStringLiteral("u"));
    if (appId.isEmpty())
        return missing(QStringLiteral("u"));
    m_cloud->noticeApp(appId);
    // The envelope around an empty list, the records written into it: what QJsonDocument writes of
    // the whole reply, without building thousands of objects first.
    const QByteArray shell = envelope(0, QString(), QJsonObject {{QStringLiteral("list"), QJsonArray()}});
    const QByteArray emptyList = "\"list\":[]";
    // The position of the closing bracket, where the records go in. The shell is
    // {"c":0,"d":{"list":[]},"m":""}: the nine characters of emptyList start at 12, so at is 12 +
    // 9 - 1 = 20. This holds only while the search text matches the compact JSON exactly.
    const qsizetype at = shell.indexOf(emptyList) + emptyList.size() - 1;
    QByteArray body = shell.left(at);
    const QList<SimPurifier *> bound = m_cloud->boundPurifiers(appId);
    // A comma goes before each record but the first. With no bound purifier the loop is skipped
    // and the body ends up equal to the shell.
    for (qsizetype i = 0; i < bound.size(); ++i) {
        if (i > 0)
            body += ',';
        bound.at(i)->appendCloudRecordJson(body);
        // Room for as many more of the first one's size, so that the body grows once.
        if (i == 0)
            body.reserve(at + (body.size() - at + 1) * bound.size() + shell.size());
    }
    // The rest of the shell starts with the bracket that closes the list.
    body += shell.mid(at);
    return HttpReply::json(body);
}

HttpReply CloudApi::bindPurifier(const HttpRequest &request)
{
    const QString appId = request.value(QStringLiteral("u"));
    const QString machineId = request.value(QStringLiteral("a"));
    if (appId.isEmpty())
        return missing(QStringLiteral("u"));
    // An id of fewer than 12 characters is answered as a missing parameter, not as an unknown
    // purifier.
    if (machineId.size() < 12)
        return missing(QStringLiteral("a"));
    m_cloud->noticeApp(appId);
    // A non-zero code ends the request before the purifier is looked up, so a planned failure also
    // comes first for an unknown id, and neither the location nor the bindings change.
    if (const int code = m_cloud->takeBindFailure())
        return ok(code, code == 12 ? QStringLiteral("设备尚未连接服务器") : QStringLiteral("绑定失败"));
    SimPurifier *p = m_cloud->purifier(machineId);
    if (!p)
        return ok(kUnknownPurifier, QStringLiteral("设备不存在"));
    // The cloud keeps where the purifier was bound; the control screen shows it.
    const QString location = request.value(QStringLiteral("location"));
    // An empty or absent location keeps the one the purifier already has.
    if (!location.isEmpty())
        p->loca = location;
    // Binds under the purifier's own id, not the request's text, which may have been written
    // differently.
    m_cloud->bindByApp(p->machineId(), appId);
    // With bindAnswerAs set, the reply shows another purifier's record although the binding made
    // above is for p. If that id is not found, the reply falls back to p.
    const SimPurifier *answered
        = m_cloud->bindAnswerAs.isEmpty() ? p : m_cloud->purifier(m_cloud->bindAnswerAs);
    return ok(0, QStringLiteral("绑定成功"),
        QJsonObject {{QStringLiteral("a"), (answered ? answered : p)->cloudRecord()}});
}

// Unlike bindPurifier(), this checks the id only for being empty, and it neither looks the
// purifier up nor calls noticeApp().
HttpReply CloudApi::unbindPurifier(const HttpRequest &request)
{
    const QString appId = request.value(QStringLiteral("u"));
    const QString machineId = request.value(QStringLiteral("a"));
    if (appId.isEmpty())
        return missing(QStringLiteral("u"));
    if (machineId.isEmpty())
        return missing(QStringLiteral("a"));
    // Removing a purifier that is not bound leaves the cloud as the app wants it: success all the same.
    m_cloud->unbind(machineId, appId);
    return ok(0, QStringLiteral("删除成功"));
}

HttpReply CloudApi::cityAqi(const HttpRequest &request) const
{
    const QString city = request.value(QStringLiteral("city"));
    SimCloud::Aqi aqi;
    // A city without a value is still a success: the name comes back as the message and "d" is
    // empty.
    if (!m_cloud->cityAqi(city, &aqi))
        return ok(0, city);
    // The number is sent as text, so 57 becomes "57"; the source is added only when there is one.
    QJsonObject data {{QStringLiteral("aqi"), QString::number(aqi.aqi)}};
    if (!aqi.source.isEmpty())
        data.insert(QStringLiteral("source"), aqi.source);
    return ok(0, city, data);
}

HttpReply CloudApi::firmwareInfo(const HttpRequest &request) const
{
    // For "ZVAA00000001PASS", mid(12, 4) is "PASS" and must equal the purifier's pass. A wrong
    // pass gets the same answer as an unknown id.
    const QString machineId = request.value(QStringLiteral("a"));
    const SimPurifier *p = m_cloud->purifier(machineId);
    // An id with a pass must carry the purifier's own; an id of 12 characters names it without one.
    if (!p || (machineId.size() >= 16 && machineId.mid(12, 4) != p->pass()))
        return ok(kUnknownPurifier, QStringLiteral("设备不存在"));
    return ok(0, QString(), QJsonObject {{QStringLiteral("deivce"), p->firmwareRecord()}});
}
