/*
 * Turns a JSON seed into calls on a running simulation, and writes a simulation's state back as
 * JSON with keys that apply reads. Applying follows a fixed order, from apps through purifiers,
 * set-up purifiers and access points to faults, because later entries build on earlier ones. It
 * stops at the first entry it refuses and does not undo what came before, so a false return can
 * leave the simulation partly seeded. Small typed readers copy optional keys and leave a field
 * alone when its key is missing or has another JSON type. A new purifier field has to be added to
 * both directions to survive a round trip.
 */
#include "SimSeed.h"

#include "CloudApi.h"
#include "SimAccessPoint.h"
#include "SimCloud.h"
#include "SimLan.h"
#include "SimPurifier.h"
#include "SimServer.h"
#include "SimSetupPurifier.h"
#include "SimUdpEndpoint.h"

#include <QHostAddress>
#include <QJsonArray>

namespace {

void readText(const QJsonObject &o, const char *key, QString &field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        field = v.toString();
}

// Any JSON number passes the type test, but toInt gives 0 for one that is not whole: 35 is stored
// as 35, while 35.5 is stored as 0. The text "35" is not a number and leaves the field as it was.
void readInt(const QJsonObject &o, const char *key, int &field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        field = v.toInt();
}

// Only true and false count. A 1 or the text "true" leaves the field unchanged.
void readBool(const QJsonObject &o, const char *key, bool &field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        field = v.toBool();
}

} // namespace

// Changes only the record and checks no ranges. The caller has to call statusChanged afterwards,
// so that the switch-off countdown follows a new timerMinutes.
void SimSeed::readStatus(const QJsonObject &o, PurifierStatus &s)
{
    readBool(o, "power", s.power);
    readInt(o, "mode", s.mode);
    readInt(o, "wind", s.wind);
    readInt(o, "airRank", s.airRank);
    readInt(o, "airValue", s.airValue);
    readInt(o, "humidity", s.humidity);
    readInt(o, "temperature", s.temperature);
    readInt(o, "pm25", s.pm25);
    readInt(o, "tvoc", s.tvoc);
    readInt(o, "brightness", s.brightness);
    readInt(o, "pre", s.preLife);
    readInt(o, "hepa", s.hepaLife);
    readInt(o, "cto", s.ctoLife);
    readBool(o, "childLock", s.childLock);
    readBool(o, "darkScreen", s.darkScreen);
    readBool(o, "ion", s.ion);
    readInt(o, "tvocAlert", s.tvocAlert);
    readInt(o, "timerMinutes", s.timerMinutes);
}

namespace {

// The result is false in every case, so a caller can report and leave in one statement. A null
// error drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Adds one purifier from its seed entry. A failure at the home network comes after the purifier
// has been added and bound, and it then stays in the simulation.
bool addPurifier(SimServer &sim, const QJsonObject &o, QString *error)
{
    const QString id = o.value(QLatin1String("id")).toString();
    // An id that is missing or not a string reads as empty text and is refused here with the wrong
    // lengths, before the server is asked.
    SimPurifier *p = id.size() == 16 ? sim.addPurifier(id) : nullptr;
    if (!p)
        return fail(error, QStringLiteral("purifier id \"%1\" is not 16 characters").arg(id));
    readText(o, "name", p->name);
    readText(o, "model", p->model);
    readText(o, "ip", p->ip);
    readText(o, "loca", p->loca);
    readText(o, "wifiVer", p->wifiVer);
    readText(o, "icVer", p->icVer);
    readText(o, "lastWifiVer", p->lastWifiVer);
    readText(o, "lastIcVer", p->lastIcVer);
    readText(o, "upType", p->upType);
    readBool(o, "failUpdate", p->failUpdate);
    SimSeed::readStatus(o.value(QLatin1String("status")).toObject(), p->status);
    // Has to follow readStatus: the countdown is armed from the minutes just read.
    p->statusChanged();
    // Without the key the purifier keeps the state it has. A value that is present but not a
    // boolean counts as online.
    if (o.contains(QLatin1String("online")))
        p->setOnline(o.value(QLatin1String("online")).toBool(true));
    const QJsonArray boundTo = o.value(QLatin1String("boundTo")).toArray();
    // "phone:abc" registers the phone "abc" and binds to the app id that the registration returns;
    // mid(6) drops the six characters of the prefix. Other text is taken as an app id as it
    // stands.
    for (const QJsonValue &v : boundTo) {
        QString app = v.toString();
        if (app.startsWith(QLatin1String("phone:")))
            app = sim.registerPhone(app.mid(6));
        sim.bindToApp(id, app);
    }
    if (o.value(QLatin1String("everyApp")).toBool())
        sim.bindToEveryApp(id);
    if (o.value(QLatin1String("laterApps")).toBool())
        sim.cloud()->setBoundToLaterApps(id);
    // An empty or missing address means the purifier is not on the home network. Joining looks the
    // purifier up by id, so it has to be added first.
    const QString lan = o.value(QLatin1String("lan")).toString();
    if (!lan.isEmpty() && !sim.joinLan(id, lan))
        return fail(error, QStringLiteral("purifier %1 cannot join the home network at \"%2\"").arg(id, lan));
    return true;
}

} // namespace

// Applies the sections in an order that matters and returns at the first failure with the reason
// in error. Sections handled before that point stay applied.
bool SimSeed::apply(SimServer &sim, const QJsonObject &seed, QString *error)
{
    const QJsonArray apps = seed.value(QLatin1String("apps")).toArray();
    for (const QJsonValue &v : apps) {
        const QJsonObject app = v.toObject();
        const QString phone = app.value(QLatin1String("phone")).toString();
        const QString appId = app.value(QLatin1String("appId")).toString();
        // At least one of the two is required, and an app id that is given must have 32
        // characters. A phone alone passes, and so does a 32-character app id alone; an empty
        // object fails, and so does a phone with a 5-character app id.
        if ((phone.isEmpty() && appId.isEmpty()) || (!appId.isEmpty() && appId.size() != 32))
            return fail(error, QStringLiteral("an app needs a phone id or a 32-character app id, or both"));
        if (phone.isEmpty())
            sim.cloud()->noticeApp(appId);
        else
            sim.cloud()->registerPhone(phone, nullptr, appId);
    }
    // Purifiers come after the apps, because "laterApps" covers only apps heard of from this point
    // on and the apps of the seed must already be known.
    const QJsonArray purifiers = seed.value(QLatin1String("purifiers")).toArray();
    for (const QJsonValue &v : purifiers) {
        if (!addPurifier(sim, v.toObject(), error))
            return false;
    }
    const QJsonArray setup = seed.value(QLatin1String("setupPurifiers")).toArray();
    for (const QJsonValue &v : setup) {
        const QJsonObject entry = v.toObject();
        // parseRefusal writes the result here and returns false for a word it does not know. A
        // missing key is passed to it as empty text.
        SimSetupPurifier::Refusal refusal = SimSetupPurifier::Refusal::None;
        if (!SimSetupPurifier::parseRefusal(entry.value(QLatin1String("refuse")).toString(), &refusal))
            return fail(
                error, QStringLiteral("\"refuse\" is \"wrongPassword\", \"silent\" or \"neverJoins\""));
        // Null comes back for an id of the wrong length, an id whose first 12 characters another
        // set-up purifier already has, or a purifier that cannot start.
        SimSetupPurifier *purifier = sim.addSetupPurifier(
            entry.value(QLatin1String("id")).toString(), entry.value(QLatin1String("address")).toString());
        if (!purifier)
            return fail(error,
                QStringLiteral("a set-up purifier needs a new 16-character id and a free loopback address"));
        purifier->refusal = refusal;
        purifier->networkName = entry.value(QLatin1String("network")).toString();
    }
    const QJsonArray accessPoints = seed.value(QLatin1String("accessPoints")).toArray();
    for (const QJsonValue &v : accessPoints) {
        const QJsonObject ap = v.toObject();
        const QString id = ap.value(QLatin1String("id")).toString();
        // The default host is used only when the key is missing or not a string. Text that is not
        // an address makes a null QHostAddress, which is not loopback, so the next test refuses
        // it.
        const QHostAddress host(ap.value(QLatin1String("host")).toString(QStringLiteral("127.0.0.3")));
        if (id.size() != 16 || !host.isLoopback())
            return fail(error, QStringLiteral("an access point needs a 16-character id and a loopback host"));
        // Comes after the purifiers: addAccessPoint takes the purifier already seeded under this
        // id, or creates one, and puts it offline until it joins.
        if (!sim.addAccessPoint(id, host, quint16(ap.value(QLatin1String("port")).toInt(8000)),
                quint16(ap.value(QLatin1String("appUdpPort")).toInt(2525))))
            return fail(error, QStringLiteral("the access point of %1 cannot listen").arg(id.left(12)));
    }
    const QJsonArray cities = seed.value(QLatin1String("cities")).toArray();
    for (const QJsonValue &v : cities) {
        const QJsonObject city = v.toObject();
        sim.setCityAqi(city.value(QLatin1String("city")).toString(), city.value(QLatin1String("aqi")).toInt(),
            city.value(QLatin1String("source")).toString());
    }
    // The test for the key keeps the present place when the seed says nothing. Once the key is
    // there both parts are replaced, and a part left out becomes empty.
    if (seed.contains(QLatin1String("geocoder"))) {
        const QJsonObject place = seed.value(QLatin1String("geocoder")).toObject();
        sim.setGeocodedPlace(
            place.value(QLatin1String("locality")).toString(), place.value(QLatin1String("area")).toString());
    }
    // Armed after the purifiers are bound, so the seed's own bindings are made before the count is
    // set. Without a "code" it is 12.
    if (seed.contains(QLatin1String("failNextBinds"))) {
        const QJsonObject f = seed.value(QLatin1String("failNextBinds")).toObject();
        sim.failNextBinds(f.value(QLatin1String("count")).toInt(), f.value(QLatin1String("code")).toInt(12));
    }
    CloudApi *api = sim.cloudApi();
    // A missing section reads as an empty object, so the readers below find no keys and the
    // replies keep their texts.
    const QJsonObject version = seed.value(QLatin1String("version")).toObject();
    readText(version, "v", api->appVersion);
    readText(version, "m", api->appVersionText);
    const QJsonObject config = seed.value(QLatin1String("config")).toObject();
    readText(config, "version_invisible", api->versionInvisible);
    readText(config, "aqi_source", api->aqiSource);
    QVariantMap faults;
    const QJsonObject faultObject = seed.value(QLatin1String("faults")).toObject();
    // setFaults parses text, so numbers are written out with up to 17 significant digits. With the
    // usual 6, 2097152 would become "2.09715e+06", which does not parse as a whole number; with 17
    // it stays "2097152".
    for (auto it = faultObject.begin(); it != faultObject.end(); ++it)
        faults.insert(it.key(), it->isDouble() ? QString::number(it->toDouble(), 'g', 17) : it->toString());
    // With no "faults" section the map is empty, and setFaults then changes nothing and returns
    // true.
    return sim.setFaults(faults, error);
}

namespace {

// Has to use the same keys as readStatus. One that stands only here would be ignored when the
// snapshot is loaded.
QJsonObject statusObject(const PurifierStatus &s)
{
    return {{QStringLiteral("power"), s.power}, {QStringLiteral("mode"), s.mode},
        {QStringLiteral("wind"), s.wind}, {QStringLiteral("airRank"), s.airRank},
        {QStringLiteral("airValue"), s.airValue}, {QStringLiteral("humidity"), s.humidity},
        {QStringLiteral("temperature"), s.temperature}, {QStringLiteral("pm25"), s.pm25},
        {QStringLiteral("tvoc"), s.tvoc}, {QStringLiteral("brightness"), s.brightness},
        {QStringLiteral("pre"), s.preLife}, {QStringLiteral("hepa"), s.hepaLife},
        {QStringLiteral("cto"), s.ctoLife}, {QStringLiteral("childLock"), s.childLock},
        {QStringLiteral("darkScreen"), s.darkScreen}, {QStringLiteral("ion"), s.ion},
        {QStringLiteral("tvocAlert"), s.tvocAlert}, {QStringLiteral("timerMinutes"), s.timerMinutes}};
}

// "everyApp" is not written: the apps bound now are listed in "boundTo", and "laterApps" carries
// the binding on to apps not yet heard of.
QJsonObject purifierObject(const SimServer &sim, const SimPurifier &p)
{
    QJsonObject o {{QStringLiteral("id"), p.machineId()}, {QStringLiteral("name"), p.name},
        {QStringLiteral("model"), p.model}, {QStringLiteral("ip"), p.ip}, {QStringLiteral("loca"), p.loca},
        {QStringLiteral("online"), p.isOnline()}, {QStringLiteral("wifiVer"), p.wifiVer},
        {QStringLiteral("icVer"), p.icVer}, {QStringLiteral("lastWifiVer"), p.lastWifiVer},
        {QStringLiteral("lastIcVer"), p.lastIcVer}, {QStringLiteral("upType"), p.upType},
        {QStringLiteral("failUpdate"), p.failUpdate},
        {QStringLiteral("boundTo"), QJsonArray::fromStringList(sim.cloud()->appsOf(p.machineId()))},
        {QStringLiteral("laterApps"), sim.cloud()->isBoundToEveryApp(p.machineId())},
        {QStringLiteral("status"), statusObject(p.status)}};
    // The key is left out for a purifier off the home network, which is how addPurifier reads its
    // absence.
    if (const SimUdpEndpoint *endpoint = sim.lan()->endpoint(p.machineId()))
        o.insert(QStringLiteral("lan"), endpoint->address().toString());
    return o;
}

} // namespace

// Sorts each purifier into one list: still in set-up, behind an access point, or ordinary. The
// first two are gathered before the ordinary ones, because they decide which purifiers are left
// out there.
QJsonObject SimSeed::snapshot(const SimServer &sim)
{
    const SimCloud *cloud = sim.cloud();
    QJsonArray apps;
    QStringList registered;
    for (const SimCloud::App &app : cloud->apps()) {
        apps.append(
            QJsonObject {{QStringLiteral("phone"), app.phoneId}, {QStringLiteral("appId"), app.appId}});
        registered.append(app.appId);
    }
    // Apps known only by id follow the registered ones. An id already written with its phone is
    // skipped, so that no app appears twice.
    for (const QString &appId : cloud->knownAppIds()) {
        if (!registered.contains(appId))
            apps.append(QJsonObject {{QStringLiteral("appId"), appId}});
    }

    // A purifier still waiting in a set-up mode is written as that set-up, which brings it back.
    QStringList waiting;
    QJsonArray setup;
    for (const SimSetupPurifier *purifier : sim.setupPurifiers()) {
        // In any other state the set-up is no longer waiting, and its purifier is left to the
        // ordinary list.
        if (purifier->state() != SimSetupPurifier::State::Listening
            && purifier->state() != SimSetupPurifier::State::Decoded)
            continue;
        // Cut to 12 characters because the list is compared with identity(), which has that
        // length.
        waiting.append(purifier->machineId().left(12));
        QJsonObject o {
            {QStringLiteral("id"), purifier->machineId()}, {QStringLiteral("address"), purifier->address()}};
        if (!purifier->networkName.isEmpty())
            o.insert(QStringLiteral("network"), purifier->networkName);
        if (purifier->refusal != SimSetupPurifier::Refusal::None)
            o.insert(QStringLiteral("refuse"), SimSetupPurifier::refusalName(purifier->refusal));
        setup.append(o);
    }
    QJsonArray accessPoints;
    for (const SimAccessPoint *ap : sim.accessPoints()) {
        // Once it has joined, the purifier is written as an ordinary one.
        if (ap->hasJoined())
            continue;
        waiting.append(ap->machineId().left(12));
        accessPoints.append(QJsonObject {{QStringLiteral("id"), ap->machineId()},
            {QStringLiteral("host"), ap->host().toString()}, {QStringLiteral("port"), ap->port()},
            {QStringLiteral("appUdpPort"), ap->announcePort()}});
    }
    QJsonArray purifiers;
    for (const SimPurifier *p : cloud->purifiers()) {
        if (!waiting.contains(p->identity()))
            purifiers.append(purifierObject(sim, *p));
    }

    QJsonArray cities;
    const QHash<QString, SimCloud::Aqi> aqi = cloud->cities();
    QStringList names = aqi.keys();
    // A QHash has no fixed order, so the names are sorted to give the same state the same output.
    names.sort();
    for (const QString &city : std::as_const(names)) {
        cities.append(
            QJsonObject {{QStringLiteral("city"), city}, {QStringLiteral("aqi"), aqi.value(city).aqi},
                {QStringLiteral("source"), aqi.value(city).source}});
    }
    const CloudApi *api = sim.cloudApi();
    // Lists are written even when empty, and apply takes an empty list as nothing to add.
    return {{QStringLiteral("apps"), apps}, {QStringLiteral("purifiers"), purifiers},
        {QStringLiteral("setupPurifiers"), setup}, {QStringLiteral("accessPoints"), accessPoints},
        {QStringLiteral("cities"), cities},
        {QStringLiteral("geocoder"),
            QJsonObject {{QStringLiteral("locality"), cloud->geocodedLocality},
                {QStringLiteral("area"), cloud->geocodedArea}}},
        {QStringLiteral("version"),
            QJsonObject {{QStringLiteral("v"), api->appVersion}, {QStringLiteral("m"), api->appVersionText}}},
        {QStringLiteral("config"),
            QJsonObject {{QStringLiteral("version_invisible"), api->versionInvisible},
                {QStringLiteral("aqi_source"), api->aqiSource}}}};
}
