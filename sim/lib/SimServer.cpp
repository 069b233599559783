/*
 * Assembles the simulation around one shared cloud object: the HTTP interfaces, the relay and the
 * home network are all built on it, so a change made through one is seen by the others. HTTP
 * requests are offered to the admin, cloud and weather interfaces in turn, and the first reply
 * wins. Most of the other methods find a purifier by id and change it, or pass a setting to the
 * HTTP server or the relay. Set-up purifiers and access points are listed only once they have
 * started. Methods that take a purifier id report an unknown one by returning false or null.
 */
#include "SimServer.h"

#include "SimAccessPoint.h"

#include "AdminApi.h"
#include "CloudApi.h"
#include "HttpServer.h"
#include "RelayServer.h"
#include "SimCloud.h"
#include "SimLan.h"
#include "SimSeed.h"
#include "WeatherApi.h"
#include "platform/Log.h"

#include <QFile>
#include <QJsonDocument>

// The interfaces, the relay and the home network use m_cloud or this while being built. Members
// are initialised in the order the class declares them, so m_cloud has to be declared before those
// that take it. Objects given a parent are deleted by Qt, the three interfaces by their
// unique_ptr.
SimServer::SimServer(QObject *parent)
    : QObject(parent)
    , m_cloud(new SimCloud(this))
    , m_cloudApi(std::make_unique<CloudApi>(m_cloud))
    , m_weatherApi(std::make_unique<WeatherApi>(m_cloud))
    , m_adminApi(std::make_unique<AdminApi>(this))
    , m_http(new HttpServer(this))
    , m_relay(new RelayServer(m_cloud, this))
    , m_lan(new SimLan(m_cloud, this))
{
    m_http->setUnheldPrefix(AdminApi::prefix());
    // An interface returns an empty optional for a request it does not answer, which passes the
    // request on. A path that two of them would answer goes to the earlier one, and one that none
    // answers gets the 404 page.
    m_http->setHandler([this](const HttpRequest &request) {
        if (auto reply = m_adminApi->handle(request))
            return *reply;
        if (auto reply = m_cloudApi->handle(request))
            return *reply;
        if (auto reply = m_weatherApi->handle(request))
            return *reply;
        return HttpReply::text("<html><body>404 Not Found</body></html>", 404);
    });
    connect(m_relay, &RelayServer::received, this, &SimServer::relayReceived);
    connect(m_relay, &RelayServer::linkAppIdLearnt, this, &SimServer::relayLinked);
    connect(m_http, &HttpServer::requestReceived, this,
        [this](const HttpRequest &request) { Q_EMIT httpReceived(request.target); });
}

// Defined here because destroying the unique_ptr members needs the full types of the interfaces,
// which the includes above supply.
SimServer::~SimServer() = default;

// Either both servers listen or neither does: when the relay cannot have its port, the HTTP server
// that has just opened is closed again.
bool SimServer::start(quint16 httpPort, quint16 relayPort)
{
    if (!m_http->listen(httpPort)) {
        Log::write(QStringLiteral("sim: cannot listen for HTTP on 127.0.0.1:%1").arg(httpPort));
        return false;
    }
    if (!m_relay->listen(relayPort)) {
        Log::write(QStringLiteral("sim: cannot listen for the relay on 127.0.0.1:%1").arg(relayPort));
        m_http->close();
        return false;
    }
    return true;
}

// The set-up purifiers are stopped but stay in the list, so their ids remain taken.
void SimServer::stop()
{
    for (SimSetupPurifier *purifier : std::as_const(m_setupPurifiers))
        purifier->stop();
    m_lan->stop();
    m_relay->close();
    m_http->close();
}

// The list receives a purifier only after it has started. One that cannot start is deleted and
// null is returned, so the same id can be tried again with another address.
SimSetupPurifier *SimServer::addSetupPurifier(const QString &machineId, const QString &address)
{
    if (machineId.size() != 16 || setupPurifier(machineId)) {
        Log::write(
            QStringLiteral("sim: a set-up purifier needs a new 16-character id, not \"%1\"").arg(machineId));
        return nullptr;
    }
    auto *purifier = new SimSetupPurifier(this, machineId, address, this);
    if (!purifier->start(setupPorts)) {
        delete purifier;
        return nullptr;
    }
    m_setupPurifiers.append(purifier);
    return purifier;
}

// Hands on the purifier's own id instead of the caller's text, so the home network holds the id in
// the form the cloud keeps.
SimUdpEndpoint *SimServer::joinLan(const QString &machineId, const QString &address)
{
    if (!purifier(machineId)) {
        Log::write(
            QStringLiteral("sim: no purifier %1 to put on the home network").arg(Log::maskId(machineId)));
        return nullptr;
    }
    return m_lan->join(purifier(machineId)->machineId(), address);
}

// Compares the first 12 characters only, the part that identifies a purifier. "ABCDEFGHIJKL0001"
// and "ABCDEFGHIJKL9999" therefore count as the same one, and addSetupPurifier refuses the second.
SimSetupPurifier *SimServer::setupPurifier(const QString &machineId) const
{
    for (SimSetupPurifier *purifier : m_setupPurifiers) {
        if (purifier->machineId().left(12) == machineId.left(12))
            return purifier;
    }
    return nullptr;
}

quint16 SimServer::httpPort() const
{
    return m_http->port();
}

quint16 SimServer::relayPort() const
{
    return m_relay->port();
}

QString SimServer::httpHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(httpPort());
}

SimPurifier *SimServer::addPurifier(const QString &machineId, const QString &loca)
{
    if (machineId.size() != 16) {
        Log::write(QStringLiteral("sim: a purifier id has 16 characters, not \"%1\"").arg(machineId));
        return nullptr;
    }
    SimPurifier *p = m_cloud->addPurifier(machineId);
    // Null and empty differ here: a null loca leaves the purifier's own value alone, while an
    // empty text that is not null clears it.
    if (!loca.isNull())
        p->loca = loca;
    return p;
}

// Uses the purifier with this id or creates it. If the access point cannot listen, a purifier
// created here stays in the cloud, and its online state has not been touched.
SimAccessPoint *SimServer::addAccessPoint(
    const QString &machineId, const QHostAddress &host, quint16 port, quint16 appUdpPort)
{
    SimPurifier *p = purifier(machineId);
    if (!p)
        p = addPurifier(machineId);
    if (!p)
        return nullptr;
    auto *ap = new SimAccessPoint(machineId, this);
    if (!ap->listen(host, port)) {
        Log::write(QStringLiteral("sim: cannot listen for the access point on %1:%2")
                       .arg(host.toString())
                       .arg(port));
        delete ap;
        return nullptr;
    }
    ap->setAnnounceTarget(QHostAddress::LocalHost, appUdpPort);
    // Done only after listening has succeeded: the purifier is offline until the access point
    // reports that it has joined.
    p->setOnline(false);
    // Captures the id and not the pointer, so a purifier removed before the join is simply not
    // found.
    connect(ap, &SimAccessPoint::joined, this, [this, machineId] { setOnline(machineId, true); });
    m_accessPoints.append(ap);
    return ap;
}

bool SimServer::removePurifier(const QString &machineId)
{
    return m_cloud->removePurifier(machineId);
}

SimPurifier *SimServer::purifier(const QString &machineId) const
{
    return m_cloud->purifier(machineId);
}

// The pointer becomes the result: true means the purifier exists, even if it already was in the
// wanted state.
bool SimServer::setOnline(const QString &machineId, bool online)
{
    SimPurifier *p = purifier(machineId);
    if (p)
        p->setOnline(online);
    return p;
}

bool SimServer::setLocation(const QString &machineId, const QString &loca)
{
    SimPurifier *p = purifier(machineId);
    if (p)
        p->loca = loca;
    return p;
}

// An empty upType leaves the answer to the version comparison, "1" while a newer firmware exists
// and "0" otherwise; other text is set as given.
bool SimServer::offerFirmware(const QString &machineId, const QString &lastIcVer, const QString &upType)
{
    SimPurifier *p = purifier(machineId);
    if (!p)
        return false;
    p->lastIcVer = lastIcVer;
    p->upType = upType;
    return true;
}

bool SimServer::setUpdateFails(const QString &machineId, bool fails)
{
    SimPurifier *p = purifier(machineId);
    if (p)
        p->failUpdate = fails;
    return p;
}

// For use after the status was changed from outside. The countdown is re-armed before the record
// goes out to the bound apps.
bool SimServer::reportStatus(const QString &machineId)
{
    SimPurifier *p = purifier(machineId);
    if (!p)
        return false;
    p->statusChanged();
    p->report();
    return true;
}

QString SimServer::registerPhone(const QString &phoneId)
{
    return m_cloud->registerPhone(phoneId).appId;
}

bool SimServer::bindToApp(const QString &machineId, const QString &appId)
{
    // Done before the binding, so the app is made known even when the cloud refuses to bind.
    m_cloud->noticeApp(appId);
    return m_cloud->bind(machineId, appId);
}

bool SimServer::unbindFromApp(const QString &machineId, const QString &appId)
{
    return m_cloud->unbind(machineId, appId);
}

bool SimServer::bindToEveryApp(const QString &machineId, bool every)
{
    // The call below gives no result to pass on, so an unknown id has to be caught here.
    if (!purifier(machineId))
        return false;
    m_cloud->setBoundToEveryApp(machineId, every);
    return true;
}

void SimServer::failNextBinds(int count, int code)
{
    m_cloud->failNextBinds(count, code);
}

void SimServer::setCityAqi(const QString &city, int aqi, const QString &source)
{
    m_cloud->setCityAqi(city, aqi, source);
}

void SimServer::setGeocodedPlace(const QString &locality, const QString &area)
{
    m_cloud->geocodedLocality = locality;
    m_cloud->geocodedArea = area;
}

int SimServer::relayLinkCount() const
{
    return m_relay->linkCount();
}

void SimServer::dropRelayLinks()
{
    m_relay->dropLinks();
}

bool SimServer::pushServerState(const QString &machineId, const QString &code)
{
    SimPurifier *p = purifier(machineId);
    // Server states are three characters long, such as "111" or "000"; other lengths are refused,
    // but the characters themselves are not checked.
    if (!p || code.size() != 3)
        return false;
    m_relay->pushState(p, code);
    return true;
}

void SimServer::sendRawOnRelay(const QByteArray &bytes, const QString &appId)
{
    m_relay->sendRaw(bytes, appId);
}

void SimServer::setHttpReplyDelay(int ms)
{
    m_http->setReplyDelay(ms);
}

void SimServer::setHttpWithholdReplies(bool withhold)
{
    m_http->setWithholdReplies(withhold);
}

void SimServer::setRelayReplyDelay(int ms)
{
    m_relay->setReplyDelay(ms);
}

void SimServer::setRelayWithholdReplies(bool withhold)
{
    m_relay->setWithholdReplies(withhold);
}

void SimServer::setRelayBareAnswers(bool bare)
{
    m_relay->setBareAnswers(bare);
}

// Checks every value before it sets anything, so a false return leaves the present faults as they
// were. A fault whose key is absent also stays as it is.
bool SimServer::setFaults(const QVariantMap &faults, QString *error)
{
    // A missing key counts as success and keeps the default already in the variable. Text that is
    // not a whole number, such as "1.5", is refused, and so is a negative one.
    const auto number = [&faults](const char *key, qint64 *into) {
        if (!faults.contains(QLatin1String(key)))
            return true;
        bool ok = false;
        *into = faults.value(QLatin1String(key)).toString().toLongLong(&ok);
        return ok && *into >= 0;
    };
    qint64 interval = 1000, bytes = 2 * 1024 * 1024;
    if (!number("interval", &interval) || !number("bytes", &bytes)) {
        if (error)
            *error = QStringLiteral("interval and bytes are whole numbers");
        return false;
    }
    // A fraction lets a few purifiers each send once every few seconds (1.5 a second: three every 2 s).
    double rate = 0;
    if (faults.contains(QStringLiteral("rate"))) {
        bool ok = false;
        rate = faults.value(QStringLiteral("rate")).toString().toDouble(&ok);
        // Written as a negation so that "nan" is refused as well: every comparison with it is
        // false, and a plain test for less than 0 would let it through.
        if (!ok || !(rate >= 0)) {
            if (error)
                *error = QStringLiteral("rate is a number of messages a second");
            return false;
        }
    }
    // Empty means the key was not given. A given name that faultNamed does not know also yields
    // empty, and that case returns an error below.
    std::optional<RelayServer::Fault> relay;
    std::optional<HttpServer::Fault> http;
    if (faults.contains(QStringLiteral("relay"))
        && !(relay = RelayServer::faultNamed(faults.value(QStringLiteral("relay")).toString()))) {
        if (error)
            *error = QStringLiteral("relay fault is none, accept-close, read-close, stall, cut or flood");
        return false;
    }
    if (faults.contains(QStringLiteral("http"))
        && !(http = HttpServer::faultNamed(faults.value(QStringLiteral("http")).toString()))) {
        if (error)
            *error = QStringLiteral("http fault is none, trickle, redirect or oversized");
        return false;
    }
    // The cap also turns an infinite rate into 1000000. A rate given without a "relay" key is
    // checked but not used.
    if (relay)
        m_relay->setFault(*relay, qMin(rate, 1000000.0));
    if (http) {
        // The HTTP server takes one number, whose meaning depends on the fault. "trickle" with an
        // interval of 5000 passes 5000; another fault without "bytes" passes 2097152.
        const qint64 value = *http == HttpServer::Fault::Trickle ? interval : bytes;
        m_http->setFault(*http, value, faults.value(QStringLiteral("location")).toString());
    }
    return true;
}

bool SimServer::loadSeed(const QJsonObject &seed, QString *error)
{
    return SimSeed::apply(*this, seed, error);
}

// Fails before the simulation is touched if the file cannot be read or parsed; after that,
// loadSeed's rules on partly applied seeds hold.
bool SimServer::loadSeedFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Catches both text that does not parse, which gives a null document, and valid JSON with an
    // array at the top.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    return loadSeed(doc.object(), error);
}
