#include "platform/HttpClient.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <optional>

namespace {

// A jar that keeps nothing and gives nothing: the services hold no session.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QObject *applicationOnThisThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? app : nullptr;
}

QPointer<QNetworkAccessManager> &mainManager()
{
    static QPointer<QNetworkAccessManager> nam;
    return nam;
}

void endRequestsInFlight();

QNetworkAccessManager *manager()
{
    // One manager per thread that asks (in practice the main thread), owned by that thread's
    // application object so it goes away with it.
    thread_local QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        QObject *app = applicationOnThisThread();
        nam = new QNetworkAccessManager(app);
        nam->setCookieJar(new NoCookieJar(nam));
        nam->setCache(nullptr);
        if (app) {
            mainManager() = nam;
            qAddPostRoutine(endRequestsInFlight);
        }
    }
    return nam;
}

// A transport error means no usable reply; content and server errors still came with a body.
bool replyArrived(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError e = reply->error();
    if (e == QNetworkReply::NoError)
        return true;
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
        || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(80) == b.port(80);
}

// Owns one request, through any redirects it follows. It lives as a child of the caller's context
// (without one, of the application), so the context's end ends it, handler and all.
class Exchange : public QObject
{
public:
    static constexpr int kMaxRedirects = 5;

    Exchange(const QNetworkRequest &request, std::optional<QByteArray> form, QObject *context, int timeoutMs,
        HttpClient::Handler handler)
        : QObject(context ? context : applicationOnThisThread())
        , m_request(request)
        , m_form(std::move(form))
        , m_handler(std::move(handler))
        , m_maxBytes(HttpClient::maxReplyBytes())
    {
        live().append(this);
        // The transfer time-out only counts silence; a reply that trickles must still end in time.
        if (timeoutMs > 0) {
            m_deadline.setSingleShot(true);
            connect(&m_deadline, &QTimer::timeout, this, [this] {
                if (m_reply)
                    m_reply->abort();
            });
            m_deadline.start(timeoutMs);
        }
        send();
    }

    ~Exchange() override
    {
        live().removeOne(this);
        drop();
    }

    // Every request of this thread still in flight.
    static QList<Exchange *> &live()
    {
        thread_local QList<Exchange *> exchanges;
        return exchanges;
    }

private:
    void send()
    {
        QNetworkReply *reply = m_form ? manager()->post(m_request, *m_form) : manager()->get(m_request);
        m_reply = reply;
        connect(reply, &QNetworkReply::finished, this, &Exchange::deliver);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::checkSize);
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::checkSize);
        // A reply can be finished before anyone listened; report it on the next turn all the same.
        if (reply->isFinished())
            QTimer::singleShot(0, this, &Exchange::deliver);
    }

    void drop()
    {
        if (QNetworkReply *reply = m_reply.data()) {
            m_reply = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }

    void checkSize()
    {
        if (!m_reply || m_tooLarge)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : 0;
        if (announced <= m_maxBytes && m_reply->bytesAvailable() <= m_maxBytes)
            return;
        Log::warn(QStringLiteral("HTTP reply over %1 bytes not read: %2")
                      .arg(m_maxBytes)
                      .arg(m_reply->url().toDisplayString()));
        m_tooLarge = true;
        m_reply->abort();
    }

    // Same host and port: followed (a GET only). Anywhere else: the request has no answer.
    bool followRedirect(QNetworkReply *reply, HttpClient::Result &result)
    {
        const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (m_tooLarge || !target.isValid())
            return false;
        const QUrl from = reply->url();
        const QUrl to = from.resolved(target.toUrl());
        if (sameOrigin(from, to) && !m_form && ++m_redirects <= kMaxRedirects) {
            m_request.setUrl(to);
            send();
            return true;
        }
        Log::warn(QStringLiteral("HTTP redirect not followed: %1 -> %2")
                      .arg(from.toDisplayString(), to.toDisplayString()));
        result.finished = false;
        result.error = QStringLiteral("Redirect to %1 not followed").arg(to.toDisplayString());
        return false;
    }

    void deliver()
    {
        if (!m_reply || !m_handler)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();

        HttpClient::Result result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.tooLarge = m_tooLarge;
        result.finished = m_tooLarge || replyArrived(reply);
        if (!result.finished)
            result.error = reply->errorString();
        else if (followRedirect(reply, result))
            return;
        else if (result.finished && !m_tooLarge)
            result.body = reply->readAll();
        m_deadline.stop();

        HttpClient::Handler handler = std::move(m_handler);
        m_handler = nullptr;
        deleteLater();
        handler(std::move(result));
    }

    QNetworkRequest m_request;
    std::optional<QByteArray> m_form;
    QPointer<QNetworkReply> m_reply;
    HttpClient::Handler m_handler;
    QTimer m_deadline;
    qint64 m_maxBytes;
    bool m_tooLarge = false;
    int m_redirects = 0;
};

// The application is ending: the requests still in flight end first, then the manager, before the
// rest of the application's objects go.
void endRequestsInFlight()
{
    while (!Exchange::live().isEmpty())
        delete Exchange::live().takeLast();
    delete mainManager().data();
}

QNetworkRequest makeRequest(const QUrl &url, const HttpClient::Headers &headers, int timeoutMs)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

} // namespace

void HttpClient::get(
    const QUrl &url, const Headers &headers, int timeoutMs, QObject *context, Handler handler)
{
    new Exchange(makeRequest(url, headers, timeoutMs), std::nullopt, context, timeoutMs, std::move(handler));
}

void HttpClient::postForm(const QUrl &url, const Headers &headers, const QByteArray &form, int timeoutMs,
    QObject *context, Handler handler)
{
    QNetworkRequest request = makeRequest(url, headers, timeoutMs);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    new Exchange(request, form, context, timeoutMs, std::move(handler));
}

qint64 HttpClient::maxReplyBytes()
{
    return qMax<qint64>(0, Settings::integer(QStringLiteral("http/maxReplyBytes"), kDefaultMaxReplyBytes));
}
