#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One named place of a reverse geocoding.
struct Placemark
{
    QString locality; // the city
    QString administrativeArea; // the province or state
    QString name; // the whole address as one line
};

// Reverse geocoding of a position to places, over HTTP to the service at the setting geocoder/host:
//   GET http://HOST/reverse?lat=LAT&lon=LON&format=json
//   -> {"display_name": text, "address": {"city": text, "state": text, ...}}, or {"error": text}
// The completion runs once, on this object's thread, after the call has returned. While one
// geocoding runs, another fails at once, like the phone's geocoder.
class Geocoder : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const QList<Placemark> &placemarks, const QString &error)>;

    explicit Geocoder(QObject *parent = nullptr);
    ~Geocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const { return !m_reply.isNull(); }

    // The places of one reply body; empty with the reason when it names none.
    static QList<Placemark> parseReply(const QByteArray &body, QString *error = nullptr);

private:
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
};
