#pragma once

#include "core/cloud/HttpInterfaceDelegate.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// The base of every cloud and weather service: one object per request.
//
// A service is made through its create(), started once, and ends with exactly one call of one
// of its two blocks, on the main thread, after start() has returned (only a missing address is
// reported at once, from inside start()). The request in flight keeps the service alive, so a
// caller may drop it right after start(). The request belongs to the context object passed to
// start() (without one, to the application): once that object is gone, the request and the
// service's blocks are gone with it, and no block runs.
class HttpInterface : public std::enable_shared_from_this<HttpInterface>
{
public:
    using SuccessBlock = std::function<void(HttpInterface *service, const QString &message)>;
    // The message is absent when a cloud reply failed without an "m".
    using ErrorBlock = std::function<void(int code, const std::optional<QString> &message)>;

    virtual ~HttpInterface();

    void start(QObject *context = nullptr);

    // "http://<cloud server>:<port>", without a trailing "/".
    static QString cloudBaseUrl();

    const SuccessBlock &onSuccess() const { return m_onSuccess; }
    void setOnSuccess(const SuccessBlock &onSuccess) { m_onSuccess = onSuccess; }
    const ErrorBlock &onError() const { return m_onError; }
    void setOnError(const ErrorBlock &onError) { m_onError = onError; }
    bool isExternalInterface() const { return m_isExternalInterface; }
    void setIsExternalInterface(bool external) { m_isExternalInterface = external; }
    bool isPostRequestMethod() const { return m_isPostRequestMethod; }
    void setIsPostRequestMethod(bool post) { m_isPostRequestMethod = post; }
    bool test() const { return m_test; }
    void setTest(bool test) { m_test = test; }
    const std::optional<QString> &url() const { return m_url; }
    void setUrl(const std::optional<QString> &url) { m_url = url; }
    const std::optional<QString> &sessionId() const { return m_sessionId; }
    void setSessionId(const std::optional<QString> &sessionId) { m_sessionId = sessionId; }
    HttpInterfaceDelegate *delegate() const { return m_delegate; }
    void setDelegate(HttpInterfaceDelegate *delegate) { m_delegate = delegate; }

    // The address followed by the pairs, each value percent-encoded as a query value.
    static QString appendGetParams(const QString &url, const RequestParams &params);

protected:
    HttpInterface() = default;

    // The common making of a service: it is its own delegate, keeps its blocks and its address.
    void setUp(HttpInterfaceDelegate *self, const QString &url, SuccessBlock onSuccess, ErrorBlock onError,
        bool external = false);
    // The "d" of a cloud envelope when it is an object.
    static std::optional<QJsonObject> data(const QJsonObject &envelope);

    // Wraps a block that takes the service's own type.
    template<class Service>
    static SuccessBlock typed(std::function<void(const std::shared_ptr<Service> &, const QString &)> block)
    {
        if (!block)
            return {};
        return [block = std::move(block)](HttpInterface *service, const QString &message) {
            block(std::static_pointer_cast<Service>(service->shared_from_this()), message);
        };
    }

private:
    // Held by the request in flight; a request that ends without its reply lets the blocks go.
    struct Pending
    {
        explicit Pending(std::shared_ptr<HttpInterface> s)
            : service(std::move(s))
        { }
        ~Pending();
        std::shared_ptr<HttpInterface> service;
    };

    void run(QObject *context);
    void dropBlocks();
    void onReply(bool finished, QByteArray body, const QString &error, bool tooLarge);
    // The body is freed once its document is read, before the delegate builds from it (or once
    // the delegate has read it, for one that reads the bytes themselves).
    void parseInternal(QByteArray body);
    void parseExternal(const QByteArray &body);
    // The reply's own line: the body's head, or the warning that it was no JSON object.
    static void logReply(const QByteArray &body, bool parsed);
    // The body for the delegate, when it reads it (shared, not copied).
    QByteArray responseBytes(const QByteArray &body) const;
    void succeed(const QString &message);
    void fail(int code, const std::optional<QString> &message);

    SuccessBlock m_onSuccess;
    ErrorBlock m_onError;
    bool m_isExternalInterface = false;
    bool m_isPostRequestMethod = false;
    bool m_test = false;
    std::optional<QString> m_url;
    std::optional<QString> m_sessionId;
    HttpInterfaceDelegate *m_delegate = nullptr;
    bool m_started = false;
};
