#pragma once

#include <QJsonObject>
#include <QString>

class SimServer;
struct PurifierStatus;

// The seed file of the simulated cloud: what it knows when it starts. Every key is optional.
//
// {
//   "apps":      [{"phone": "phone id", "appId": "32 characters (optional)"}, {"appId": "an app only heard of"}],
//   "purifiers": [{"id": "16 characters", "name": "", "model": "", "ip": "", "loca": "广州",
//                  "online": true, "wifiVer": "", "icVer": "", "lastWifiVer": "", "lastIcVer": "",
//                  "upType": "", "failUpdate": false,
//                  "boundTo": ["app id" or "phone:phone id"], "everyApp": false,
//                  "laterApps": false (bound to the apps heard of from now on, not to those above),
//                  "lan": "127.0.0.2" (on the home network at that address: it answers discovery),
//                  "status": {"power": true, "mode": 1, "wind": 1, "airRank": 1, "airValue": 35,
//                             "humidity": 45, "temperature": 24, "pm25": 35, "tvoc": 12, "brightness": 300,
//                             "pre": 90, "hepa": 80, "cto": 70, "childLock": false, "darkScreen": false,
//                             "ion": false, "tvocAlert": 0, "timerMinutes": 0}}],
//   "setupPurifiers": [{"id": "16 characters", "address": "127.0.0.3", "network": "only this SSID (optional)",
//                       "refuse": "" | "wrongPassword" | "silent" | "neverJoins"}],
//   "accessPoints": [{"id": "16 characters", "host": "127.0.0.3", "port": 8000, "appUdpPort": 2525}],
//   "cities":    [{"city": "广州", "aqi": 68, "source": "..."}],
//   "geocoder":  {"locality": "广州市", "area": "广东省"},
//   "failNextBinds": {"count": 2, "code": 12},
//   "version":   {"v": "1.0.1", "m": "description"},
//   "config":    {"version_invisible": "false", "aqi_source": "..."},
//   "faults":    {"relay": "flood", "rate": 1000, "http": "trickle", "interval": 5000} (SimServer::setFaults)
// }
namespace SimSeed {

bool apply(SimServer &sim, const QJsonObject &seed, QString *error);
// A seed that gives a new simulation the state this one has now: its apps, purifiers (their bindings,
// status, firmware and place on the home network), the set-up purifiers and access points still
// waiting, the cities and the geocoder's place, the version and configuration replies. What tests
// and people steer it with (failing binds, faults, delays) is not state and stays out.
QJsonObject snapshot(const SimServer &sim);
// The keys of a purifier's "status" object into its status; keys that are missing stay as they are.
void readStatus(const QJsonObject &status, PurifierStatus &into);

} // namespace SimSeed
