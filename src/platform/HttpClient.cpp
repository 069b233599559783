#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// A jar that keeps nothing and gives nothing: the services hold no session.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QNetworkAccessManager *manager()
{
    // One manager per thread that asks (in practice the main thread), owned by that thread's
    // application object so it goes away with it.
    thread_local QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager;
        if (QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread())
            nam->setParent(QCoreApplication::instance());
        nam->setCookieJar(new NoCookieJar(nam));
        nam->setCache(nullptr);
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

// Owns one transfer. It lives as a child of the caller's context, so the context's end ends it.
class Exchange : public QObject
{
public:
    Exchange(QNetworkReply *reply, QObject *context, HttpClient::Handler handler)
        : QObject(context)
        , m_reply(reply)
        , m_handler(std::move(handler))
    {
        connect(reply, &QNetworkReply::finished, this, &Exchange::deliver);
        // A reply can be finished before anyone listened; report it on the next turn all the same.
        if (reply->isFinished())
            QTimer::singleShot(0, this, &Exchange::deliver);
    }

    ~Exchange() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void deliver()
    {
        if (!m_reply || !m_handler)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);

        HttpClient::Result result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.finished = replyArrived(reply);
        if (result.finished)
            result.body = reply->readAll();
        else
            result.error = reply->errorString();
        reply->deleteLater();

        HttpClient::Handler handler = std::move(m_handler);
        m_handler = nullptr;
        deleteLater();
        handler(result);
    }

    QPointer<QNetworkReply> m_reply;
    HttpClient::Handler m_handler;
};

QNetworkRequest makeRequest(const QUrl &url, const HttpClient::Headers &headers, int timeoutMs)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(timeoutMs);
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
    QNetworkReply *reply = manager()->get(makeRequest(url, headers, timeoutMs));
    new Exchange(reply, context, std::move(handler));
}

void HttpClient::postForm(const QUrl &url, const Headers &headers, const QByteArray &form, int timeoutMs,
    QObject *context, Handler handler)
{
    QNetworkRequest request = makeRequest(url, headers, timeoutMs);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager()->post(request, form);
    new Exchange(reply, context, std::move(handler));
}
