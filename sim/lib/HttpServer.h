#pragma once

#include "HttpMessage.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <optional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1: one request per connection, answered and closed. Each request
// goes to the handler; the reply can be held back (delay, or never) to play a slow or silent cloud.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const HttpRequest &)>;

    explicit HttpServer(QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    void close();

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Replies wait this long (TimeSource milliseconds) before they are written.
    void setReplyDelay(int ms) { m_delayMs = qMax(0, ms); }
    int replyDelay() const { return m_delayMs; }
    // Requests are read and never answered; the connection stays open until the client gives up.
    void setWithholdReplies(bool withhold) { m_withhold = withhold; }
    bool withholdsReplies() const { return m_withhold; }
    // Paths that are answered at once whatever the delay, withhold and fault knobs say (the admin endpoint).
    void setUnheldPrefix(const QString &prefix) { m_unheldPrefix = prefix; }

    // A cloud that misbehaves:
    //   Trickle    the reply's head at once, then its body one byte every `value` milliseconds (real time)
    //   Redirect   every request is sent on to `text` followed by its own path and query
    //   Oversized  a cloud envelope that succeeds, padded to `value` bytes
    enum class Fault { None, Trickle, Redirect, Oversized };
    void setFault(Fault fault, qint64 value = 0, const QString &text = QString());
    // "none", "trickle", "redirect", "oversized".
    static std::optional<Fault> faultNamed(const QString &name);

Q_SIGNALS:
    // Every request read, before it is answered.
    void requestReceived(const HttpRequest &request);

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpRequest &request);
    static void writeAndClose(QTcpSocket *socket, const HttpReply &reply);
    HttpReply faulty(const HttpRequest &request) const;
    void trickle(QTcpSocket *socket, const QByteArray &bytes);

    QTcpServer m_server;
    Handler m_handler;
    int m_delayMs = 0;
    bool m_withhold = false;
    QString m_unheldPrefix;
    Fault m_fault = Fault::None;
    qint64 m_faultValue = 0;
    QString m_faultText;
};
