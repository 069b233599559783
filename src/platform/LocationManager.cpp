/*
 * Passes on fixes and errors from a position source as signals. m_updating says whether the caller
 * wants updates, m_openPending whether a deferred opening is already on its way. Starting only
 * asks for openSource() after the first frame, and the wish is checked again there.
 */
#include "platform/LocationManager.h"

#include "platform/FirstFrame.h"
#include "platform/Settings.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

LocationManager::LocationManager(QObject *parent)
    : QObject(parent)
{ }

LocationManager::~LocationManager() = default;

QGeoPositionInfoSource *LocationManager::makeSource()
{
    const QString log = Settings::string(QStringLiteral("location/nmeaFile"));
    if (log.isEmpty())
        return QGeoPositionInfoSource::createDefaultSource(this);
    auto *file = new QFile(log);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    // The source owns the log file, so the device lives as long as its reader.
    file->setParent(source);
    source->setDevice(file);
    return source;
}

void LocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    m_updating = true;
    // Start, stop and start again before the first frame leaves one callback, which opens one
    // source. After start and stop alone, it opens none.
    if (m_openPending)
        return;
    m_openPending = true;
    FirstFrame::afterFirstFrame(this, [this] {
        m_openPending = false;
        if (m_updating)
            openSource();
    });
}

void LocationManager::openSource()
{
    // A fresh source each time, so a played log starts again from its first fix.
    if (m_source)
        m_source->deleteLater();
    // Assigned even when null, so m_source does not keep pointing at the source just scheduled for
    // deletion.
    m_source = makeSource();
    if (!m_source) {
        // Cleared before the signal, so a slot may call startUpdatingLocation() again.
        m_updating = false;
        Q_EMIT didFail(QStringLiteral("No position source"));
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        // A fix that still arrives after stopUpdatingLocation() is not passed on.
        if (m_updating && info.isValid())
            Q_EMIT didUpdateLocation(info.coordinate().latitude(), info.coordinate().longitude());
    });
    connect(
        m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
            // An error leaves m_updating set, so a new source is opened only after a stop and
            // another start.
            if (error != QGeoPositionInfoSource::NoError)
                Q_EMIT didFail(QStringLiteral("position error %1").arg(int(error)));
        });
    m_source->startUpdates();
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
    if (m_source)
        m_source->stopUpdates();
}
