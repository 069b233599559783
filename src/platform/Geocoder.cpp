/*
 * Asks the configured host over HTTP for the place at a coordinate and passes the result to a
 * callback. m_reply tracks the request under way. A request that cannot start reports its error on
 * a later turn of the event loop; one that ran reports from its finished handler, through
 * parseReply() when the transfer succeeded. A cancelled request reports nothing.
 */
#include "platform/Geocoder.h"

#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {
constexpr double kTimeoutSeconds = 10.0;

void completeLater(QObject *context, Geocoder::Completion completion, const QString &error)
{
    // The zero timer keeps the callback from running inside the caller's own call, and drops it if
    // the context is destroyed first.
    QTimer::singleShot(0, context, [completion = std::move(completion), error] { completion({}, error); });
}
} // namespace

Geocoder::Geocoder(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    // Without a jar, cookies are neither kept nor sent.
    m_network->setCookieJar(nullptr);
}

Geocoder::~Geocoder()
{
    cancelGeocode();
}

QList<Placemark> Geocoder::parseReply(const QByteArray &body, QString *error)
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    const QJsonObject address = json.value(QStringLiteral("address")).toObject();
    // Bytes that are not JSON, a reply that is no object and a missing address all end up here,
    // because Qt turns each into an empty object.
    if (address.isEmpty()) {
        if (error)
            *error = json.contains(QStringLiteral("error")) ? json.value(QStringLiteral("error")).toString()
                                                            : QStringLiteral("Unreadable geocoder reply");
        return {};
    }
    Placemark place;
    // A missing key gives an empty string, so a place can come back with some fields blank.
    place.locality = address.value(QStringLiteral("city")).toString();
    place.administrativeArea = address.value(QStringLiteral("state")).toString();
    place.name = json.value(QStringLiteral("display_name")).toString();
    return {place};
}

void Geocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    if (isGeocoding()) {
        completeLater(this, std::move(completion), QStringLiteral("A geocoding is already running"));
        return;
    }
    QUrl url(QStringLiteral("http://") + Settings::string(QStringLiteral("geocoder/host"))
        + QStringLiteral("/reverse"));
    QUrlQuery query;
    // Fixed notation avoids exponents: 0.00001 is sent as 0.000010.
    query.addQueryItem(QStringLiteral("lat"), QString::number(latitude, 'f', 6));
    query.addQueryItem(QStringLiteral("lon"), QString::number(longitude, 'f', 6));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty()) {
        completeLater(this, std::move(completion), QStringLiteral("No geocoder host"));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeSource::seconds(kTimeoutSeconds));
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion = std::move(completion)] {
        reply->deleteLater();
        // Cleared before the completion runs, and only if it still points to this reply.
        if (m_reply == reply)
            m_reply = nullptr;
        QString error;
        QList<Placemark> places;
        if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else
            places = parseReply(reply->readAll(), &error);
        completion(places, error);
    });
}

void Geocoder::cancelGeocode()
{
    // abort() emits finished at once, so the handler is disconnected first; otherwise the
    // cancelled request would still call its completion. That handler also frees the reply, hence
    // the deleteLater() here.
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
