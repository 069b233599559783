/*
 * Turns requests below the admin prefix into calls on the SimServer and reports how they went as
 * JSON. handle() strips the prefix and sends "state" to a read-only snapshot and the rest to
 * control(), which compares the action name with one branch after another. The branches read their
 * parameters through the helpers in the unnamed namespace and answer through done(), so success
 * and failure have one form. No state is kept here beyond the SimServer pointer, which is not
 * owned and must outlive this object.
 */
#include "AdminApi.h"

#include "HttpServer.h"
#include "RelayServer.h"
#include "SimCloud.h"
#include "SimPurifier.h"
#include "SimSeed.h"
#include "SimServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The error text is used only when ok is false; if it is empty then, the general message takes its
// place, so a failed reply has a non-empty "error".
HttpReply done(bool ok, const QString &error = QString())
{
    QJsonObject body {{QStringLiteral("ok"), ok}};
    if (!ok)
        body.insert(QStringLiteral("error"),
            error.isEmpty() ? QStringLiteral("no such purifier or bad value") : error);
    return HttpReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact), ok ? 200 : 400);
}

// A parameter that is present counts as true unless its value is exactly "0", "false" or "no":
// "fail=" and "fail=False" both read as true. The fallback is for an absent parameter only.
bool flag(const HttpRequest &request, const QString &name, bool fallback)
{
    if (!request.has(name))
        return fallback;
    const QString v = request.value(name);
    return v != QLatin1String("0") && v != QLatin1String("false") && v != QLatin1String("no");
}

// Clears *ok on a value that is not an integer but never sets it, so a caller starts with true,
// reads several numbers and tests once. An absent parameter leaves *ok alone; an invalid one
// returns 0, which must not be used.
int number(const HttpRequest &request, const QString &name, int fallback, bool *ok)
{
    if (!request.has(name))
        return fallback;
    bool valid = false;
    const int v = request.value(name).toInt(&valid);
    if (!valid)
        *ok = false;
    return v;
}

// The query of a status change as the seed's "status" object: true/false as flags, numbers as numbers.
QJsonObject statusObject(const HttpRequest &request)
{
    // For "id=ZVAA00000001&power=false&wind=3" the result is {"power": false, "wind": 3}: text
    // that is neither a flag nor an integer, such as the id or "1.5", is left out.
    QJsonObject out;
    const QList<std::pair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        if (value == QLatin1String("true") || value == QLatin1String("false"))
            out.insert(name, value == QLatin1String("true"));
        else if (isNumber)
            out.insert(name, number);
    }
    return out;
}

} // namespace

AdminApi::AdminApi(SimServer *sim)
    : m_sim(sim)
{ }

std::optional<HttpReply> AdminApi::handle(const HttpRequest &request)
{
    // Nothing is returned for a path outside the prefix, so that the caller can tell "not an admin
    // request" from a refused one.
    if (!request.path.startsWith(prefix()))
        return std::nullopt;
    const QString action = request.path.mid(prefix().size());
    if (action == QLatin1String("state"))
        return state();
    return control(action, request);
}

HttpReply AdminApi::control(const QString &action, const HttpRequest &request)
{
    const QString id = request.value(QStringLiteral("id"));
    bool ok = true;
    if (action == QLatin1String("add")) {
        SimPurifier *p = m_sim->addPurifier(id, request.value(QStringLiteral("loca")));
        if (p) {
            // The present values serve as fallbacks, so a name or model not given in the query
            // keeps what addPurifier() set.
            p->name = request.value(QStringLiteral("name"), p->name);
            p->model = request.value(QStringLiteral("model"), p->model);
        }
        // The pointer converts to bool: a null one gives the general error with status 400.
        return done(p);
    }
    if (action == QLatin1String("remove"))
        return done(m_sim->removePurifier(id));
    if (action == QLatin1String("bind") || action == QLatin1String("unbind")) {
        QString app = request.value(QStringLiteral("app"));
        // "app" wins when both are given. The phone is registered before the purifier id is tried,
        // so the registration stands even if the bind then fails.
        if (app.isEmpty() && request.has(QStringLiteral("phone")))
            app = m_sim->registerPhone(request.value(QStringLiteral("phone")));
        if (app.isEmpty())
            return done(false, QStringLiteral("app or phone is needed"));
        return done(
            action == QLatin1String("bind") ? m_sim->bindToApp(id, app) : m_sim->unbindFromApp(id, app));
    }
    if (action == QLatin1String("offline") || action == QLatin1String("online"))
        return done(m_sim->setOnline(id, action == QLatin1String("online")));
    if (action == QLatin1String("fail-binds")) {
        const int count = number(request, QStringLiteral("count"), 1, &ok);
        const int code = number(request, QStringLiteral("code"), 12, &ok);
        // Both numbers are read before anything is applied: "count=3&code=x" changes nothing and
        // answers 400.
        if (ok)
            m_sim->failNextBinds(count, code);
        return done(ok);
    }
    if (action == QLatin1String("update-fails"))
        return done(m_sim->setUpdateFails(id, flag(request, QStringLiteral("fail"), true)));
    if (action == QLatin1String("firmware"))
        return done(m_sim->offerFirmware(
            id, request.value(QStringLiteral("lastIcVer")), request.value(QStringLiteral("upType"))));
    if (action == QLatin1String("loca"))
        return done(m_sim->setLocation(id, request.value(QStringLiteral("loca"))));
    if (action == QLatin1String("aqi")) {
        const int aqi = number(request, QStringLiteral("aqi"), 0, &ok);
        const QString city = request.value(QStringLiteral("city"));
        // The city is required, but an absent "aqi" is accepted as 0.
        if (ok && !city.isEmpty())
            m_sim->setCityAqi(city, aqi, request.value(QStringLiteral("source")));
        return done(ok && !city.isEmpty());
    }
    if (action == QLatin1String("geocoder")) {
        m_sim->setGeocodedPlace(
            request.value(QStringLiteral("locality")), request.value(QStringLiteral("area")));
        return done(true);
    }
    if (action == QLatin1String("status")) {
        SimPurifier *p = m_sim->purifier(id);
        if (!p)
            return done(false);
        // The status is written in place before the two calls below, so that both run with the new
        // values already in the purifier.
        SimSeed::readStatus(statusObject(request), p->status);
        p->statusChanged();
        p->report();
        return done(true);
    }
    if (action == QLatin1String("push-state"))
        return done(m_sim->pushServerState(id, request.value(QStringLiteral("code"))));
    if (action == QLatin1String("drop-links")) {
        m_sim->dropRelayLinks();
        return done(true);
    }
    if (action == QLatin1String("raw")) {
        m_sim->sendRawOnRelay(
            request.value(QStringLiteral("text")).toUtf8(), request.value(QStringLiteral("app")));
        return done(true);
    }
    if (action == QLatin1String("delay")) {
        // -1 stands for "not given": "http=200" sets the HTTP delay and leaves the relay's as it
        // was, while 0 is a value and is applied. A negative number is ignored and still answered
        // as success.
        const int http = number(request, QStringLiteral("http"), -1, &ok);
        const int relay = number(request, QStringLiteral("relay"), -1, &ok);
        if (ok && http >= 0)
            m_sim->setHttpReplyDelay(http);
        if (ok && relay >= 0)
            m_sim->setRelayReplyDelay(relay);
        return done(ok);
    }
    if (action == QLatin1String("withhold")) {
        // The presence test matters: without it, a request naming only one side would switch the
        // other to false.
        if (request.has(QStringLiteral("http")))
            m_sim->setHttpWithholdReplies(flag(request, QStringLiteral("http"), false));
        if (request.has(QStringLiteral("relay")))
            m_sim->setRelayWithholdReplies(flag(request, QStringLiteral("relay"), false));
        return done(true);
    }
    if (action == QLatin1String("fault")) {
        // The whole query is handed on as text; if a name is repeated, its last value stays in the
        // map.
        QVariantMap faults;
        const QList<std::pair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
        for (const auto &[name, value] : items)
            faults.insert(name, value);
        QString error;
        // done() takes the error by reference, so it sees the text setFaults() wrote, whichever
        // argument is evaluated first.
        return done(m_sim->setFaults(faults, &error), error);
    }
    return done(false, QStringLiteral("unknown control \"%1\"").arg(action));
}

// Each entry starts as the purifier's cloud record and gains the simulator's own keys; insert()
// would replace a record key of the same name.
HttpReply AdminApi::state() const
{
    QJsonArray purifiers;
    const QList<SimPurifier *> all = m_sim->cloud()->purifiers();
    for (const SimPurifier *p : all) {
        QJsonObject o = p->cloudRecord();
        o.insert(QStringLiteral("online"), p->isOnline());
        o.insert(QStringLiteral("apps"), QJsonArray::fromStringList(m_sim->cloud()->appsOf(p->machineId())));
        o.insert(QStringLiteral("record"), p->status.payload());
        o.insert(QStringLiteral("failUpdate"), p->failUpdate);
        purifiers.append(o);
    }
    const QJsonObject body {{QStringLiteral("purifiers"), purifiers},
        {QStringLiteral("relayLinks"), m_sim->relayLinkCount()},
        {QStringLiteral("relayApps"), QJsonArray::fromStringList(m_sim->relay()->appIds())}};
    return HttpReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
