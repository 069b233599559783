#pragma once

#include "PurifierStatus.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

// One simulated purifier: its identity, firmware and status record, and how it answers the keys of
// family "A". It never touches a socket: what it says leaves through its signals, and the relay carries it.
//
// Answers to a command go to the app that sent it; records of its own (the switch-off timer's minutes)
// and its server states go to every app it is bound to. The switch-off timer counts minutes of
// TimeSource time, so a test that shortens the time source watches it count down quickly.
class SimPurifier : public QObject
{
    Q_OBJECT

public:
    enum class UpdateRoad { Idle, AwaitingGoAhead, Updating };

    explicit SimPurifier(const QString &machineId, QObject *parent = nullptr);

    const QString &machineId() const { return m_machineId; }
    // The first 12 characters, by which the cloud and the relay know the purifier.
    QString identity() const { return m_machineId.left(12); }
    QString pass() const { return m_machineId.mid(12, 4); }

    QString name;
    QString model = QStringLiteral("KJ300F");
    QString ip = QStringLiteral("127.0.0.1");
    QString loca;
    QString wifiVer = QStringLiteral("1.0.0");
    QString icVer = QStringLiteral("1.0.0");
    QString lastWifiVer = QStringLiteral("1.0.0");
    QString lastIcVer = QStringLiteral("1.0.0");
    // Empty: "1" while a newer firmware exists, "0" otherwise. "4" makes the app start it with A303.
    QString upType;
    QString upState = QStringLiteral("0");
    bool failUpdate = false;
    // How long the firmware download and flash take once the app has given the go-ahead.
    double updateSeconds = 5.0;

    PurifierStatus status;

    bool isOnline() const { return m_online; }
    // Changing it reports "111" or "000" through stateReported.
    void setOnline(bool online);

    QString currentUpType() const;

    // A family "A" packet that reached the purifier: its code, the payload after the header, the sender.
    void receive(const QString &code, const QString &payload, const QString &appId);

    // The status record as the purifier sends it, addressed to the given app.
    QString statusRecord(const QString &appId) const;

    // The record the cloud keeps of it: "uc", "pw", "n", "ip", "t", "loca" and the firmware keys.
    QJsonObject cloudRecord() const;
    // The same record as compact JSON text, byte for byte what QJsonDocument writes of it, written
    // without building the object: a list of thousands is answered in about a millisecond.
    QByteArray cloudRecordJson() const;
    // The same text appended to `out`.
    void appendCloudRecordJson(QByteArray &out) const;
    // The firmware-information record ("deivce").
    QJsonObject firmwareRecord() const;

    // One turn of the relay's flood fault: the next change in a round of six, as its keys and the network
    // would make it: power off, power on, smart, sleep, offline, online again. Each record it sends after
    // a turn differs from the one before; the two network turns report "000" and "111".
    void floodTurn();

    // Re-arms the switch-off countdown after the status was changed from outside.
    void statusChanged();
    // Sends its status record to every app it is bound to, as a purifier does when its readings change.
    void report();

Q_SIGNALS:
    // A packet for one app; an empty app id means every app the purifier is bound to.
    void answer(const QString &appId, const QString &packet);
    // A state the relay reports as a server status packet: "111", "000", "222", "333", "444".
    void stateReported(const QString &code);

private:
    void pressKey(const QString &code);
    void setTimer(const QString &payload);
    void startUpdate(const QString &appId);
    void goAhead();
    void finishUpdate();
    void timerMinutePassed();
    void armCountdown();

    QString m_machineId;
    bool m_online = true;
    UpdateRoad m_road = UpdateRoad::Idle;
    int m_lastWind = 1;
    int m_floodTurns = 0;
    QTimer m_countdown;
    QTimer m_updateTimer;
    QTimer m_goAheadTimer;
};
