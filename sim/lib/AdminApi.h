#pragma once

#include "HttpMessage.h"

#include <QJsonObject>
#include <optional>

class SimServer;

// The admin endpoint: the same controls as SimServer's calls, as GET requests below "/sim/" on the HTTP
// port, for a person or a script. Each answers {"ok": true} or {"ok": false, "error": "..."} (status 400).
//   /sim/state                                   purifiers, bindings and relay links
//   /sim/add?id=ID[&loca=&name=&model=]          /sim/remove?id=ID
//   /sim/bind?id=ID&app=APPID (or &phone=PHONE)  /sim/unbind?id=ID&app=APPID
//   /sim/offline?id=ID                           /sim/online?id=ID
//   /sim/fail-binds?count=N[&code=12]            /sim/update-fails?id=ID[&fail=0]
//   /sim/firmware?id=ID&lastIcVer=V[&upType=4]   /sim/loca?id=ID&loca=TEXT
//   /sim/aqi?city=NAME&aqi=N[&source=TEXT]       /sim/geocoder?locality=NAME[&area=NAME]
//   /sim/status?id=ID&power=false&wind=3&...      status keys of the seed (SimSeed.h); the purifier reports
//   /sim/push-state?id=ID&code=333               the relay reports that state of the purifier to its apps
//   /sim/drop-links                              /sim/raw?text=TEXT[&app=APPID]
//   /sim/delay?http=MS&relay=MS                  /sim/withhold?http=0|1&relay=0|1
//   /sim/fault?relay=accept-close|read-close|stall|cut|flood|none[&rate=N]
//   /sim/fault?http=trickle|redirect|oversized|none[&interval=MS][&location=URL][&bytes=N]
// Its own replies are never delayed or withheld.
class AdminApi
{
public:
    explicit AdminApi(SimServer *sim);

    static QString prefix() { return QStringLiteral("/sim/"); }
    std::optional<HttpReply> handle(const HttpRequest &request);

private:
    HttpReply state() const;
    HttpReply control(const QString &action, const HttpRequest &request);

    SimServer *m_sim;
};
