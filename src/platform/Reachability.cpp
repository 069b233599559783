#include "platform/Reachability.h"

#include "platform/FirstFrame.h"

#include <QList>
#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>

namespace {

std::optional<Reachability::NetworkStatus> g_override;
QList<QPointer<Reachability>> g_monitors;

// Set by the first loadBackend and never cleared. Until then a status query answers without
// loading a plugin.
bool g_backendWanted = false;

std::optional<Reachability::NetworkStatus> g_standIn;
bool g_standInLoaded = false;

bool isReachable(Reachability::NetworkStatus status)
{
    return status != Reachability::NotReachable;
}

QNetworkInformation *loadBackend()
{
    g_backendWanted = true;
    // A static local, so the attempt is made once per process and a failure is remembered too;
    // glib is tried only when networkmanager fails.
    static const bool loaded = QNetworkInformation::loadBackendByName(u"networkmanager")
        || QNetworkInformation::loadBackendByName(u"glib");
    return loaded ? QNetworkInformation::instance() : nullptr;
}

// The backend once a monitor has loaded it; none before, whatever is installed.
QNetworkInformation *loadedBackend()
{
    return g_backendWanted ? loadBackend() : nullptr;
}

} // namespace

Reachability::Reachability(const QString &hostName, QObject *parent)
    : QObject(parent)
    , m_hostName(hostName)
{
    g_monitors.append(this);
}

Reachability::~Reachability()
{
    // Guards to this object still compare equal here, as QObject's destructor clears them later.
    // The second call sweeps out guards that are already null.
    g_monitors.removeAll(QPointer<Reachability>(this));
    g_monitors.removeAll(QPointer<Reachability>());
}

bool Reachability::startNotifier()
{
    if (m_notifying)
        return true;
    m_notifying = true;
    scheduleNotice();
    FirstFrame::afterFirstFrame(this, [this] { watchBackend(); });
    return true;
}

void Reachability::watchBackend()
{
    // The first frame may come after stopNotifier; a stopped monitor must not connect.
    if (!m_notifying)
        return;
    if (g_standIn) {
        g_standInLoaded = true;
    } else {
        QNetworkInformation *info = loadBackend();
        if (!info)
            return;
        // Start, stop and start again before the first frame can bring two calls here; a unique
        // connection keeps one signal from counting twice.
        connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::scheduleNotice,
            Qt::UniqueConnection);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::scheduleNotice,
            Qt::UniqueConnection);
    }
    // What the backend says at once counts as a change only where it turns reachable into not
    // reachable or back: the Wi-Fi taken for granted and a cellular answer are both reachable, and
    // a notice for that would reconnect a relay link that the device list has just opened. A notice
    // still pending reports the answer anyway.
    if (m_reported && isReachable(*m_reported) != isReachable(currentReachabilityStatus()))
        scheduleNotice();
}

void Reachability::stopNotifier()
{
    m_notifying = false;
    // instance() and not loadBackend(), so that stopping never loads a backend.
    if (QNetworkInformation *info = QNetworkInformation::instance())
        info->disconnect(this);
}

Reachability::NetworkStatus Reachability::currentReachabilityStatus() const
{
    if (g_override)
        return *g_override;
    if (g_standIn)
        return g_standInLoaded ? *g_standIn : ReachableViaWiFi;
    const QNetworkInformation *info = loadedBackend();
    if (!info)
        return ReachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return NotReachable;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                                     : ReachableViaWiFi;
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status)
{
    g_override = status;
    // scheduleNotice only queues, so no receiver runs, and none can create or delete a monitor,
    // while the list is walked.
    for (const QPointer<Reachability> &monitor : std::as_const(g_monitors)) {
        if (monitor && monitor->m_notifying)
            monitor->scheduleNotice();
    }
}

void Reachability::setBackendStandIn(std::optional<NetworkStatus> status)
{
    g_standIn = status;
    g_standInLoaded = false;
}

void Reachability::scheduleNotice()
{
    if (m_noticePending)
        return;
    m_noticePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the emission, so that a change made by a receiver can queue another
        // notice.
        m_noticePending = false;
        // A stop between queueing and this turn of the loop drops the notice.
        if (!m_notifying)
            return;
        m_reported = currentReachabilityStatus();
        Q_EMIT reachabilityChanged(this);
    });
}
