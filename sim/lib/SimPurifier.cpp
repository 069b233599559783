/*
 * Plays one purifier: codes from an app go in through receive(), which changes the status and
 * sends a record back through the answer signal, while online and update states go out through
 * stateReported. Three timers drive what happens without an app: the switch-off countdown, the
 * wait for an update's go-ahead and the update itself. m_road says how far an update has come and
 * decides which codes count. The JSON methods at the end describe the same fields to the cloud.
 */
#include "SimPurifier.h"

#include "SimCodes.h"
#include "SimJsonText.h"
#include "SimPacket.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QJsonDocument>
#include <algorithm>

using namespace SimCode;

namespace {

// A purifier counts its switch-off timer in whole minutes.
constexpr double kTimerTickSeconds = 60.0;
// How long a purifier waits for the go-ahead ("311") before it gives the update up.
constexpr double kGoAheadPatienceSeconds = 300.0;

} // namespace

SimPurifier::SimPurifier(const QString &machineId, QObject *parent)
    : QObject(parent)
    , m_machineId(machineId)
{
    m_countdown.setSingleShot(false);
    connect(&m_countdown, &QTimer::timeout, this, &SimPurifier::timerMinutePassed);
    m_updateTimer.setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &SimPurifier::finishUpdate);
    m_goAheadTimer.setSingleShot(true);
    connect(&m_goAheadTimer, &QTimer::timeout, this, [this] {
        if (m_road == UpdateRoad::AwaitingGoAhead)
            m_road = UpdateRoad::Idle;
    });
}

void SimPurifier::setOnline(bool online)
{
    // Setting the same state again reports nothing.
    if (online == m_online)
        return;
    m_online = online;
    if (!online && m_road != UpdateRoad::Idle) {
        // A purifier that drops off the network in the middle of an update has not updated.
        m_goAheadTimer.stop();
        // Both timers must stop here, or finishUpdate() could still mark the update as done after
        // the purifier went offline.
        m_updateTimer.stop();
        m_road = UpdateRoad::Idle;
        // Only an update under way counts as failed; one that was still waiting for its go-ahead
        // leaves upState as it was.
        if (upState == MACHINE_STATE_UPGRADING)
            upState = MACHINE_STATE_UPGRADE_FAILED;
    }
    Q_EMIT stateReported(online ? QString(MACHINE_STATE_ONLINE) : QString(MACHINE_STATE_OFFLINE));
}

QString SimPurifier::currentUpType() const
{
    // A upType that has been set wins over the comparison; finishUpdate() sets it to "0" after a
    // success.
    if (!upType.isEmpty())
        return upType;
    return (lastIcVer != icVer || lastWifiVer != wifiVer) ? QStringLiteral("1") : QStringLiteral("0");
}

void SimPurifier::receive(const QString &code, const QString &payload, const QString &appId)
{
    if (m_road == UpdateRoad::Updating) {
        Log::write(QStringLiteral("sim purifier %1 is updating; ignores A%2").arg(m_machineId, code));
        return;
    }
    if (code == CMD_UPGRADE || code == CMD_UPGRADE_TYPE_4) {
        startUpdate(appId);
        return;
    }
    // A go-ahead nobody asked for, or one that comes after the wait ran out, is dropped without an
    // answer.
    if (code == CMD_UPGRADE_ANSWER) {
        if (m_road == UpdateRoad::AwaitingGoAhead)
            goAhead();
        return;
    }
    if (code == CMD_SET_TIMER)
        setTimer(payload);
    else if (code >= CMD_POWER && code <= CMD_CHILD_LOCK)
        pressKey(code);
    else if (code != CMD_STATUS_REQUEST && code != CMD_OPEN_TIMER && code != CMD_OPEN_AIR_QUALITY
        && code != CMD_OPEN_FILTER && code != CMD_SCREEN_BACK)
        return; // a code this purifier does not know: it stays silent
    Q_EMIT answer(appId, statusRecord(appId));
}

void SimPurifier::pressKey(const QString &code)
{
    PurifierStatus &s = status;
    if (code == CMD_POWER) {
        s.power = !s.power;
        if (s.power) {
            // Switching on brings back the speed from before the purifier went off, kept within 1
            // to 5.
            s.wind = qBound(1, m_lastWind, 5);
        } else {
            m_lastWind = qMax(1, s.wind);
            s.wind = 0;
            s.timerMinutes = 0;
        }
        // Switching off has cleared the timer, so this stops the countdown.
        armCountdown();
        return;
    }
    if (!s.power)
        return; // a purifier that is off only listens to its power key
    if (code == CMD_WIND) {
        // In mode 1 the speed goes up by one and from 5 back to 1. From another mode the key
        // returns to mode 1 at speed 1, whatever the speed was.
        s.wind = (s.mode != 1 || s.wind >= 5) ? 1 : s.wind + 1;
        s.mode = 1;
    } else if (code == CMD_SMART) {
        s.mode = s.mode == 2 ? 1 : 2;
        // The speed follows the air rank at the moment of the press. Leaving this mode keeps the
        // speed it had.
        if (s.mode == 2)
            s.wind = qBound(1, s.airRank, 5);
    } else if (code == CMD_SLEEP) {
        s.mode = s.mode == 3 ? 1 : 3;
        if (s.mode == 3)
            s.wind = 1;
    } else if (code == CMD_ION) {
        s.ion = !s.ion;
    } else if (code == CMD_MUTE) {
        s.mute = !s.mute;
    } else if (code == CMD_DARK_SCREEN) {
        s.darkScreen = !s.darkScreen;
    } else if (code == CMD_CHILD_LOCK) {
        s.childLock = !s.childLock;
    }
    if (s.wind > 0)
        m_lastWind = s.wind;
}

void SimPurifier::setTimer(const QString &payload)
{
    // "0000", then hours and minutes, then "00000000".
    const QString time = payload.mid(4, 4);
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = time.left(2).toInt(&hoursOk);
    const int minutes = time.mid(2, 2).toInt(&minutesOk);
    if (time.size() != 4 || !hoursOk || !minutesOk || hours < 0 || minutes < 0 || minutes > 59) {
        Log::write(QStringLiteral("sim purifier %1 ignores the timer \"%2\"").arg(m_machineId, time));
        return;
    }
    if (!status.power)
        return;
    // "0000" + "0130" + "00000000" gives 1 * 60 + 30 = 90 minutes. "0000" as the time gives 0,
    // which makes armCountdown() stop the timer.
    status.timerMinutes = hours * 60 + minutes;
    armCountdown();
}

// Goes through six steps, one a call, that keep the purifier changing: off, on, smart, sleep,
// offline, online. The power steps look at the present state first, because the key toggles and
// would otherwise undo it.
void SimPurifier::floodTurn()
{
    switch (m_floodTurns++ % 6) {
    case 0:
        if (status.power)
            pressKey(CMD_POWER);
        break;
    case 1:
        if (!status.power)
            pressKey(CMD_POWER);
        break;
    case 2:
        status.mode = 1; // so that smart is turned on, not off
        pressKey(CMD_SMART);
        break;
    case 3:
        pressKey(CMD_SLEEP);
        break;
    case 4:
        setOnline(false);
        break;
    default:
        setOnline(true);
        break;
    }
}

void SimPurifier::statusChanged()
{
    armCountdown();
}

void SimPurifier::report()
{
    if (m_online)
        Q_EMIT answer(QString(), statusRecord(QString()));
}

void SimPurifier::armCountdown()
{
    if (status.power && status.timerMinutes > 0) {
        // Starting a running timer begins its interval anew, so a change that comes through here
        // gives the current minute its full length again.
        m_countdown.start(TimeSource::seconds(kTimerTickSeconds));
    } else {
        m_countdown.stop();
    }
}

void SimPurifier::timerMinutePassed()
{
    if (!status.power || status.timerMinutes <= 0) {
        m_countdown.stop();
        return;
    }
    --status.timerMinutes;
    if (status.timerMinutes == 0) {
        // Does what the power key does when it switches off, so that the next switch-on finds the
        // old speed.
        m_lastWind = qMax(1, status.wind);
        status.power = false;
        status.wind = 0;
        m_countdown.stop();
    }
    // Sent each minute while online, with no app id. The countdown itself goes on while offline.
    report();
}

void SimPurifier::startUpdate(const QString &appId)
{
    // The state is set before the request goes out, so that a go-ahead given directly in reply to
    // the signal is accepted. Asking again restarts the wait.
    m_road = UpdateRoad::AwaitingGoAhead;
    m_goAheadTimer.start(TimeSource::seconds(kGoAheadPatienceSeconds));
    Q_EMIT answer(appId, SimPacket::purifierAnswer(CMD_UPGRADE_REQUEST, m_machineId, appId));
}

void SimPurifier::goAhead()
{
    m_goAheadTimer.stop();
    m_road = UpdateRoad::Updating;
    // Changed before the signal, so that a listener reading the record sees the new state.
    upState = MACHINE_STATE_UPGRADING;
    Q_EMIT stateReported(MACHINE_STATE_UPGRADING);
    m_updateTimer.start(TimeSource::seconds(updateSeconds));
}

void SimPurifier::finishUpdate()
{
    m_road = UpdateRoad::Idle;
    // A failed update leaves the versions alone, so the newer firmware is still on offer.
    if (failUpdate) {
        upState = MACHINE_STATE_UPGRADE_FAILED;
        Q_EMIT stateReported(MACHINE_STATE_UPGRADE_FAILED);
        return;
    }
    // Installing means that the offered versions become the current ones.
    icVer = lastIcVer;
    wifiVer = lastWifiVer;
    upType = QStringLiteral("0");
    upState = MACHINE_STATE_UPGRADE_DONE;
    Q_EMIT stateReported(MACHINE_STATE_UPGRADE_DONE);
}

QString SimPurifier::statusRecord(const QString &appId) const
{
    return SimPacket::purifierAnswer(CMD_STATUS_RECORD, m_machineId, appId, status.payload());
}

// appendCloudRecordJson() writes these same fields by hand, so a field added or renamed here must
// be changed there too.
QJsonObject SimPurifier::cloudRecord() const
{
    return QJsonObject {
        {QStringLiteral("uc"), identity()},
        {QStringLiteral("pw"), pass()},
        {QStringLiteral("n"), name},
        {QStringLiteral("ip"), ip},
        {QStringLiteral("t"), model},
        {QStringLiteral("loca"), loca},
        {QStringLiteral("wifiVer"), wifiVer},
        {QStringLiteral("icVer"), icVer},
        {QStringLiteral("upState"), upState},
        {QStringLiteral("lastWifiVer"), lastWifiVer},
        {QStringLiteral("lastIcVer"), lastIcVer},
    };
}

void SimPurifier::appendCloudRecordJson(QByteArray &out) const
{
    // The id is split by views instead of new strings: the first 12 characters go out as "uc", the
    // last 4 as "pw".
    const QStringView id(m_machineId);
    // In the order QJsonObject keeps its keys.
    const std::pair<QByteArrayView, QStringView> fields[] {{"icVer", icVer}, {"ip", ip},
        {"lastIcVer", lastIcVer}, {"lastWifiVer", lastWifiVer}, {"loca", loca}, {"n", name},
        {"pw", id.mid(12, 4)}, {"t", model}, {"uc", id.left(12)}, {"upState", upState}, {"wifiVer", wifiVer}};
    // Room for the most the fields can take, cut to what they took.
    qsizetype room = 2;
    for (const auto &[key, value] : fields)
        room += key.size() + 4 + SimJsonText::plainRoom(value.size());
    const qsizetype start = out.size();
    out.resize(start + room);
    char *to = out.data() + start;
    *to++ = '{';
    for (const auto &[key, value] : fields) {
        // Just after the opening brace the distance is exactly start + 1, so the first field gets
        // no comma.
        if (to - out.constData() > start + 1)
            *to++ = ',';
        *to++ = '"';
        to = std::copy(key.cbegin(), key.cend(), to);
        *to++ = '"';
        *to++ = ':';
        to = SimJsonText::writePlain(to, value);
        if (!to) {
            // One value needs a further escape: the part written so far is cut off and the whole
            // record is written by QJsonDocument instead, after whatever `out` held before.
            out.resize(start);
            out += QJsonDocument(cloudRecord()).toJson(QJsonDocument::Compact);
            return;
        }
    }
    *to++ = '}';
    out.resize(to - out.constData());
}

QByteArray SimPurifier::cloudRecordJson() const
{
    QByteArray out;
    appendCloudRecordJson(out);
    return out;
}

// Gives upType through currentUpType(), so a newer version shows up here as "1" even when no
// upType was set.
QJsonObject SimPurifier::firmwareRecord() const
{
    return QJsonObject {
        {QStringLiteral("wifiVer"), wifiVer},
        {QStringLiteral("icVer"), icVer},
        {QStringLiteral("upType"), currentUpType()},
        {QStringLiteral("upState"), upState},
        {QStringLiteral("lastWifiVer"), lastWifiVer},
        {QStringLiteral("lastIcVer"), lastIcVer},
        {QStringLiteral("loca"), loca},
    };
}
