#pragma once

#include "SimSetupPurifier.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class AdminApi;
class CloudApi;
class HttpServer;
class RelayServer;
class SimCloud;
class SimAccessPoint;
class SimLan;
class SimPurifier;
class SimUdpEndpoint;
class WeatherApi;

// The simulated cloud service, relay and purifiers, on 127.0.0.1 only.
//
// In a QtTest:
//     SimServer sim;
//     QVERIFY(sim.start());                            // any free ports
//     sim.addPurifier("ZVAB12345678PASS");
//     const QString app = sim.registerPhone("phone-1"); // the id the app will be given for that phone
//     sim.bindToApp("ZVAB12345678PASS", app);
//     Settings::setOverride("cloud/httpPort", sim.httpPort());
//     Settings::setOverride("cloud/relayPort", sim.relayPort());
//     Settings::setOverride("weather/host", sim.httpHost()); // and forecastHost, map/host, geocoder/host
//
// The HTTP port serves the cloud's "/zever/" paths, the weather, map and reverse-geocoding services
// (WeatherApi.h) and the admin endpoint below "/sim/" (AdminApi.h). The relay port takes the app's link.
// Purifier ids are 16 characters (12 identity + 4 pass); any call that takes one finds the purifier by
// its first 12. Delays are in milliseconds of TimeSource time, like the app's own time-outs.
// Every message received and sent is written to Log::write, one line each.
class SimServer : public QObject
{
    Q_OBJECT

public:
    explicit SimServer(QObject *parent = nullptr);
    ~SimServer() override;

    // Listens on 127.0.0.1; port 0 takes any free port. False when either port cannot be had.
    bool start(quint16 httpPort = 0, quint16 relayPort = 0);
    void stop();
    quint16 httpPort() const;
    quint16 relayPort() const;
    // "127.0.0.1:PORT" of the HTTP side: the value for the weather, map and geocoder host settings.
    QString httpHost() const;

    // Purifiers. A new one is online, bound to nobody, powered on, with firmware that is up to date.
    SimPurifier *addPurifier(const QString &machineId, const QString &loca = QString());
    bool removePurifier(const QString &machineId);
    SimPurifier *purifier(const QString &machineId) const;
    bool setOnline(const QString &machineId, bool online);
    bool setLocation(const QString &machineId, const QString &loca);
    // A newer firmware for the purifier (so the app offers the update), and whether installing it fails.
    bool offerFirmware(const QString &machineId, const QString &lastIcVer, const QString &upType = QString());
    bool setUpdateFails(const QString &machineId, bool fails = true);
    // After a test changed purifier(id)->status: re-arms its timer and sends the record to its apps.
    bool reportStatus(const QString &machineId);

    // Purifiers in their set-up mode, each on a loopback address of its own (127.0.0.2 and up), waiting
    // for one-touch provisioning on setupPorts (set them before adding). None when it cannot listen.
    SimSetupPurifier *addSetupPurifier(const QString &machineId, const QString &address);
    SimSetupPurifier *setupPurifier(const QString &machineId) const;
    QList<SimSetupPurifier *> setupPurifiers() const { return m_setupPurifiers; }
    SimSetupPurifier::Ports setupPorts;

    // Purifiers on the home network (SimLan.h): each answers discovery on its own loopback address
    // (127.0.0.2 and up) and the network's UDP port, lan()->defaultPort unless the network was
    // started on another (tests start it on port 0: any free one). None when it cannot listen there.
    SimUdpEndpoint *joinLan(const QString &machineId, const QString &address);
    SimLan *lan() const { return m_lan; }

    // Apps and binding.
    QString registerPhone(const QString &phoneId);
    bool bindToApp(const QString &machineId, const QString &appId);
    bool unbindFromApp(const QString &machineId, const QString &appId);
    // Bound to every app the cloud hears of, now and later (the demo's purifiers).
    bool bindToEveryApp(const QString &machineId, bool every = true);
    // The next count binds answer this code instead of binding.
    void failNextBinds(int count, int code = 12);

    // Outdoor air quality of a city, and the place the reverse geocoder names ("" locality: none).
    void setCityAqi(const QString &city, int aqi, const QString &source = QString());
    void setGeocodedPlace(const QString &locality, const QString &area = QString());

    // A purifier in its access-point set-up, listening on its own loopback address (port 0: any free
    // one). It is offline until the app has handed it the home network and confirmed; then it joins:
    // it comes online (bound to nobody until the app binds it) and announces itself with "P106" to
    // the app's set-up UDP port. None when the address cannot be had.
    SimAccessPoint *addAccessPoint(const QString &machineId,
        const QHostAddress &host = QHostAddress(QStringLiteral("127.0.0.3")), quint16 port = 8000,
        quint16 appUdpPort = 2525);
    QList<SimAccessPoint *> accessPoints() const { return m_accessPoints; }

    // Relay.
    int relayLinkCount() const;
    void dropRelayLinks();
    // The relay reports a state ("111", "000", "222", "333", "444") of the purifier to its apps, whatever
    // the purifier is doing.
    bool pushServerState(const QString &machineId, const QString &code);
    // Raw bytes to every relay link, or to those of one app.
    void sendRawOnRelay(const QByteArray &bytes, const QString &appId = QString());

    // Holding replies back: HTTP replies (not the admin endpoint's) and purifier answers on the relay.
    void setHttpReplyDelay(int ms);
    void setHttpWithholdReplies(bool withhold);
    void setRelayReplyDelay(int ms);
    void setRelayWithholdReplies(bool withhold);
    // Purifier answers as bare packet text rather than inside {"data": [...]}.
    void setRelayBareAnswers(bool bare);

    // Faults of the relay and of the cloud's HTTP side, by name (RelayServer.h, HttpServer.h):
    //   relay=none|accept-close|read-close|stall|cut|flood [rate=messages a second, a fraction too]
    //   http=none|trickle|redirect|oversized [interval=ms] [location=http://host:port] [bytes=N]
    // Keys that are missing leave that side as it is. False with a message for an unknown name or value.
    bool setFaults(const QVariantMap &faults, QString *error = nullptr);

    // Seeds the state from a JSON object or file (format in SimSeed.h).
    bool loadSeed(const QJsonObject &seed, QString *error = nullptr);
    bool loadSeedFile(const QString &path, QString *error = nullptr);

    // The parts, for knobs the calls above do not cover.
    SimCloud *cloud() const { return m_cloud; }
    CloudApi *cloudApi() const { return m_cloudApi.get(); }
    RelayServer *relay() const { return m_relay; }
    HttpServer *http() const { return m_http; }

Q_SIGNALS:
    // Every line an app link delivered to the relay.
    void relayReceived(const QString &line);
    // A relay link told its app id (its first heartbeat or command); its online states have been sent.
    void relayLinked(const QString &appId);
    // Every HTTP request, as "/path?query" the way it was sent (values still percent-encoded).
    void httpReceived(const QString &target);

private:
    SimCloud *m_cloud;
    std::unique_ptr<CloudApi> m_cloudApi;
    std::unique_ptr<WeatherApi> m_weatherApi;
    std::unique_ptr<AdminApi> m_adminApi;
    HttpServer *m_http;
    RelayServer *m_relay;
    SimLan *m_lan;
    QList<SimSetupPurifier *> m_setupPurifiers;
    QList<SimAccessPoint *> m_accessPoints;
};
