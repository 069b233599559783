/*
 * Keeps the simulated cloud's records in memory and reports changes to them by signals. Purifiers
 * are found by the first 12 characters of their id, and one map from app id to an ordered set of
 * purifiers holds the bindings and also serves as the list of known apps. Binding goes through
 * addBinding(), and its callers decide when bindingChanged is sent. Purifiers marked for every app
 * are bound as noticeApp() meets a new app id.
 */
#include "SimCloud.h"

#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

namespace {

// Storing and looking up both use this key, so "广州市" and "广州" reach the same entry. Trimming comes
// first, or a trailing space would hide the suffix.
QString cityKey(const QString &city)
{
    // The app asks with the name as it shows it, without a trailing "市".
    QString key = city.trimmed();
    if (key.endsWith(QStringLiteral("市")))
        key.chop(1);
    return key;
}

QString randomPassword()
{
    // Leaves out l, o, 0 and 1, which are easily misread; 32 characters remain and bounded() picks
    // an index from 0 to 31.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < 8; ++i)
        out += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return out;
}

} // namespace

SimCloud::SimCloud(QObject *parent)
    : QObject(parent)
{
    setCityAqi(QStringLiteral("广州"), 68, QStringLiteral("中国环境监测总站"));
    setCityAqi(QStringLiteral("北京"), 156, QStringLiteral("中国环境监测总站"));
    setCityAqi(QStringLiteral("上海"), 42, QStringLiteral("中国环境监测总站"));
}

SimCloud::App SimCloud::registerPhone(const QString &phoneId, bool *isNew, const QString &presetAppId)
{
    auto found = m_apps.constFind(phoneId);
    if (isNew)
        *isNew = found == m_apps.constEnd();
    // A phone already registered keeps its app id and password, and a preset id given now is
    // ignored.
    if (found != m_apps.constEnd())
        return *found;
    App app;
    app.appId = presetAppId.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : presetAppId;
    app.phoneId = phoneId;
    app.registeredAt = QDateTime::currentDateTime();
    app.password = randomPassword();
    m_apps.insert(phoneId, app);
    noticeApp(app.appId);
    return app;
}

void SimCloud::noticeApp(const QString &appId)
{
    if (appId.isEmpty() || m_bound.contains(appId))
        return;
    // The entry is made even when no purifier is marked, because its presence is what makes the
    // app known and stops a second round of binding.
    m_bound.insert(appId, {});
    const QStringList every = m_everyApp.values();
    for (const QString &identity : every) {
        // A mark can name a purifier that does not exist, as setBoundToLaterApps() does not check;
        // such a mark is skipped.
        if (SimPurifier *p = m_purifiers.value(identity))
            bind(p, appId);
    }
}

// Ids that differ only after the 12th character are the same purifier: adding "ABCDEF1234560002"
// after "ABCDEF1234560001" returns the first, with its id unchanged.
SimPurifier *SimCloud::addPurifier(const QString &machineId)
{
    const QString identity = machineId.left(12);
    if (SimPurifier *existing = m_purifiers.value(identity)) {
        Log::write(QStringLiteral("sim: purifier %1 already exists").arg(machineId));
        return existing;
    }
    auto *p = new SimPurifier(machineId, this);
    m_purifiers.insert(identity, p);
    Q_EMIT purifierAdded(p);
    return p;
}

bool SimCloud::removePurifier(const QString &machineId)
{
    const QString identity = machineId.left(12);
    SimPurifier *p = m_purifiers.take(identity);
    if (!p)
        return false;
    m_everyApp.remove(identity);
    for (auto it = m_bound.begin(); it != m_bound.end(); ++it) {
        if (it->remove(p))
            Q_EMIT bindingChanged(p->machineId(), it.key(), false);
    }
    // Slots of the signals above may still hold the pointer, so deletion waits for the event loop.
    p->deleteLater();
    return true;
}

SimPurifier *SimCloud::purifier(const QString &machineId) const
{
    if (machineId.size() < 12)
        return nullptr;
    return m_purifiers.value(machineId.left(12));
}

QList<SimPurifier *> SimCloud::purifiers() const
{
    return m_purifiers.values();
}

void SimCloud::setBoundToEveryApp(const QString &machineId, bool every)
{
    const QString identity = machineId.left(12);
    // Marked again, it moves to the end: the apps heard of later are bound to it last.
    m_everyApp.remove(identity);
    // Unmarking leaves existing bindings in place; it only affects apps heard of later.
    if (!every)
        return;
    m_everyApp.append(identity);
    SimPurifier *p = purifier(machineId);
    // The keys are copied because bind() writes to m_bound while the loop runs.
    const QStringList apps = m_bound.keys();
    for (const QString &appId : apps)
        bind(p, appId);
}

void SimCloud::setBoundToLaterApps(const QString &machineId)
{
    // This is the same set setBoundToEveryApp() uses, so isBoundToEveryApp() is true for this
    // purifier too.
    m_everyApp.append(machineId.left(12));
}

bool SimCloud::bind(const QString &machineId, const QString &appId)
{
    return bind(purifier(machineId), appId);
}

// Binding again also returns true and sends the signal; false means no such purifier or an empty
// app id.
bool SimCloud::bind(SimPurifier *p, const QString &appId)
{
    if (!addBinding(p, appId))
        return false;
    Q_EMIT bindingChanged(p->machineId(), appId, true);
    return true;
}

bool SimCloud::bindByApp(const QString &machineId, const QString &appId)
{
    SimPurifier *p = purifier(machineId);
    if (!addBinding(p, appId))
        return false;
    // The purifier hears of its new owner a moment after the cloud has answered the app, so the
    // list the app shows after binding is there to hear its state.
    const QString id = p->machineId();
    // The timer carries the id, not the pointer, since the purifier may be removed within the 300
    // ms. isBound() then drops the notice if the binding has gone by that time.
    QTimer::singleShot(TimeSource::ms(kNoticeAfterBindMs), this, [this, id, appId] {
        if (isBound(id, appId))
            Q_EMIT bindingChanged(id, appId, true);
    });
    return true;
}

bool SimCloud::addBinding(SimPurifier *p, const QString &appId)
{
    if (!p || appId.isEmpty())
        return false;
    // Creates the entry of an app not yet known, after which noticeApp() returns at once for it;
    // the marked purifiers are bound only if noticeApp() came first.
    m_bound[appId].append(p);
    return true;
}

bool SimCloud::unbind(const QString &machineId, const QString &appId)
{
    auto it = m_bound.find(appId);
    SimPurifier *p = purifier(machineId);
    // The app's entry stays even when its set becomes empty, so the app remains known.
    if (it == m_bound.end() || !p || !it->remove(p))
        return false;
    Q_EMIT bindingChanged(machineId, appId, false);
    return true;
}

bool SimCloud::isBound(const QString &machineId, const QString &appId) const
{
    const auto it = m_bound.constFind(appId);
    SimPurifier *p = purifier(machineId);
    return it != m_bound.constEnd() && p && it->contains(p);
}

QList<SimPurifier *> SimCloud::boundPurifiers(const QString &appId) const
{
    const auto it = m_bound.constFind(appId);
    return it == m_bound.constEnd() ? QList<SimPurifier *>() : it->values();
}

QStringList SimCloud::appsOf(const QString &machineId) const
{
    QStringList out;
    SimPurifier *p = purifier(machineId);
    if (!p)
        return out;
    // There is no map from purifier to apps, so every app is searched; the result follows the hash
    // and has no fixed order.
    for (auto it = m_bound.constBegin(); it != m_bound.constEnd(); ++it) {
        if (it->contains(p))
            out.append(it.key());
    }
    return out;
}

void SimCloud::failNextBinds(int count, int code)
{
    m_bindFailures = qMax(0, count);
    m_bindFailureCode = code;
}

// After failNextBinds(2) three calls give 12, 12 and 0. The bind methods do not consult this
// counter, so the caller has to ask before binding.
int SimCloud::takeBindFailure()
{
    if (m_bindFailures <= 0)
        return 0;
    --m_bindFailures;
    return m_bindFailureCode;
}

void SimCloud::setCityAqi(const QString &city, int aqi, const QString &source)
{
    m_aqi.insert(cityKey(city), Aqi {aqi, source});
}

bool SimCloud::cityAqi(const QString &city, Aqi *out) const
{
    auto found = m_aqi.constFind(cityKey(city));
    // On a miss *out is left untouched.
    if (found == m_aqi.constEnd())
        return false;
    *out = *found;
    return true;
}
