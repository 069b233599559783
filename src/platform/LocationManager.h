#pragma once

#include <QObject>
#include <QString>

class QGeoPositionInfoSource;

// Position updates of the phone, in degrees.
//
// From Qt Positioning's default source (geoclue2 on a desktop); when the setting location/nmeaFile
// names an NMEA log, the positions are played from it instead (tests and the demo). The source, and
// the position plugins with it, opens only after the app's first frame.
class LocationManager : public QObject
{
    Q_OBJECT

public:
    explicit LocationManager(QObject *parent = nullptr);
    ~LocationManager() override;

    // A desktop has nothing to grant: the position service asks the user itself where it must.
    void requestWhenInUseAuthorization() { m_authorizationRequested = true; }
    bool authorizationRequested() const { return m_authorizationRequested; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

Q_SIGNALS:
    void didUpdateLocation(double latitude, double longitude);
    void didFail(const QString &error);

private:
    QGeoPositionInfoSource *makeSource();
    void openSource();

    QGeoPositionInfoSource *m_source = nullptr;
    bool m_updating = false;
    bool m_openPending = false;
    bool m_authorizationRequested = false;
};
