#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

// Asynchronous HTTP requests on the calling thread's event loop.
//
// The client keeps no cookies and no cache: nothing a server sets is ever sent back. A reply that
// arrived reports its body whatever its HTTP status; only a request that brought no reply at all
// (refused, unreachable, timed out, cut off) reports a failure.
//
// The time-out is a deadline for the whole request, however the reply trickles in. Redirects are
// followed only on the same host and port; one to anywhere else is logged and the request fails as
// unanswered. A reply body larger than the setting "http/maxReplyBytes" (1 MiB) is not read: the
// request ends with `tooLarge` and no body.
class HttpClient
{
public:
    struct Result
    {
        bool finished = false; // a reply arrived; false: the transfer failed
        int status = 0; // HTTP status, 0 without a reply
        QByteArray body;
        QString error; // the transport's description of a failure
        bool tooLarge = false; // a reply came whose body was over the size cap
    };
    // The result is the handler's own: it may move the body out and free it while it still runs.
    using Handler = std::function<void(Result result)>;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // Starts the request and returns at once; the handler runs exactly once, later, on this
    // thread. The request belongs to the context (without one, to the application object): when
    // that is destroyed first, the transfer is abandoned and the handler is dropped without running.
    static void get(
        const QUrl &url, const Headers &headers, int timeoutMs, QObject *context, Handler handler);
    // The same for a form POST whose body is already form-encoded.
    static void postForm(const QUrl &url, const Headers &headers, const QByteArray &form, int timeoutMs,
        QObject *context, Handler handler);

    // The size cap on a reply body when the setting does not say: what the stored lists that hold
    // what a reply brings are sized for.
    static constexpr qint64 kDefaultMaxReplyBytes = 1024 * 1024;

    // The size cap on a reply body, in bytes.
    static qint64 maxReplyBytes();
};
