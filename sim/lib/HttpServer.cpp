/*
 * Accepts local connections, collects each one's bytes until the blank line that ends a request
 * head, and answers through the handler or through a fault set beforehand. Per-connection state
 * (the partial head and a done flag) lives in properties of the socket, so it goes away with it.
 * The delay, withhold and fault settings are shared by the whole server and read when a request is
 * answered, so a change also affects connections that are already open.
 */
#include "HttpServer.h"

#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Nothing the app sends comes near this; a peer that sends more is not speaking HTTP to us.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;
const char *const kBufferProperty = "simHttpBuffer";
const char *const kDoneProperty = "simHttpDone";

} // namespace

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const
{
    return m_server.serverPort();
}

void HttpServer::close()
{
    m_server.close();
}

void HttpServer::accept()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied
    // here.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::readFrom(QTcpSocket *socket)
{
    if (socket->property(kDoneProperty).toBool()) {
        socket->readAll(); // one request per connection: the rest is ignored
        return;
    }
    // A head may arrive in pieces, even split inside the blank line, so the search runs over
    // everything kept so far plus the new bytes.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // The limit applies only while the blank line is still missing.
        if (buffer.size() > kMaxRequestBytes) {
            socket->setProperty(kDoneProperty, true);
            writeAndClose(socket, HttpReply::text("request too large\n", 400));
        } else {
            socket->setProperty(kBufferProperty, buffer);
        }
        return;
    }
    // Marked done before anything is answered, so that bytes arriving during a delay or a trickle
    // cannot start a second request.
    socket->setProperty(kDoneProperty, true);
    socket->setProperty(kBufferProperty, QVariant());
    HttpRequest request;
    if (!request.parseHead(buffer.left(end))) {
        Log::write(QStringLiteral("sim http < (not a request) ") + QString::fromLatin1(buffer.left(120)));
        writeAndClose(socket, HttpReply::text("bad request\n", 400));
        return;
    }
    Log::write(QStringLiteral("sim http < ") + request.method + QLatin1Char(' ') + request.target);
    Q_EMIT requestReceived(request);
    answer(socket, request);
}

std::optional<HttpServer::Fault> HttpServer::faultNamed(const QString &name)
{
    static const QList<std::pair<QLatin1StringView, Fault>> names {{QLatin1StringView("none"), Fault::None},
        {QLatin1StringView("trickle"), Fault::Trickle}, {QLatin1StringView("redirect"), Fault::Redirect},
        {QLatin1StringView("oversized"), Fault::Oversized}};
    for (const auto &[text, fault] : names) {
        if (name == text)
            return fault;
    }
    return std::nullopt;
}

void HttpServer::setFault(Fault fault, qint64 value, const QString &text)
{
    m_fault = fault;
    m_faultValue = qMax<qint64>(0, value);
    m_faultText = text;
}

// Builds the replies of Redirect and Oversized only; answer() calls it for no other fault.
HttpReply HttpServer::faulty(const HttpRequest &request) const
{
    if (m_fault == Fault::Redirect) {
        HttpReply reply = HttpReply::text("", 302);
        reply.location = m_faultText.toUtf8() + request.target.toUtf8();
        return reply;
    }
    const QByteArray head = R"({"c":0,"m":"","d":{"pad":")";
    const QByteArray tail = R"("}})";
    // The envelope itself takes 26 + 3 = 29 bytes, so a value of 100 gives 71 pad characters, and
    // a value below 29 still gives a body of 29 bytes.
    const qint64 pad = qMax<qint64>(0, m_faultValue - head.size() - tail.size());
    return HttpReply::json(head + QByteArray(pad, 'x') + tail);
}

// Writes one byte and hands the rest to a timer that calls this again; the empty rest ends the
// connection. With a value of 200, a body of 3 bytes goes out at about 0, 200 and 400 ms and the
// close follows at 600.
void HttpServer::trickle(QTcpSocket *socket, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(bytes.left(1));
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(int(qMax<qint64>(1, m_faultValue)), socket, [this, guard, rest = bytes.mid(1)] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            trickle(guard, rest);
    });
}

void HttpServer::answer(QTcpSocket *socket, const HttpRequest &request)
{
    const bool unheld = !m_unheldPrefix.isEmpty() && request.path.startsWith(m_unheldPrefix);
    const bool faulty = !unheld && (m_fault == Fault::Redirect || m_fault == Fault::Oversized);
    // The handler runs before the withhold, trickle and delay checks, so a request whose reply is
    // held back has still had its effect. Redirect and Oversized bypass the handler.
    const HttpReply reply = faulty ? this->faulty(request)
        : m_handler                ? m_handler(request)
                                   : HttpReply::text("no handler\n", 500);
    if (!unheld && m_withhold) {
        Log::write(QStringLiteral("sim http > (withheld) ") + request.path);
        return;
    }
    if (!unheld && m_fault == Fault::Trickle) {
        Log::write(QStringLiteral("sim http > (trickled) ") + QString::number(reply.status));
        // The head at once, so the client knows an answer is coming; then the body, byte by byte.
        const QByteArray whole = reply.serialized();
        // The head is whatever precedes the body's length counted from the end.
        const qsizetype bodyAt = whole.size() - reply.body.size();
        socket->write(whole.left(bodyAt));
        trickle(socket, whole.mid(bodyAt));
        return;
    }
    if (unheld || m_delayMs == 0) {
        writeAndClose(socket, reply);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    // The finished reply is captured by value: what is sent later is the state at the time of the
    // request. With the socket as the timer's context, nothing fires once it is deleted.
    QTimer::singleShot(TimeSource::ms(m_delayMs), socket, [guard, reply] {
        if (guard)
            writeAndClose(guard, reply);
    });
}

void HttpServer::writeAndClose(QTcpSocket *socket, const HttpReply &reply)
{
    Log::write(QStringLiteral("sim http > ") + QString::number(reply.status) + QLatin1Char(' ')
        + QString::fromUtf8(reply.body.left(4096)));
    // The body as it is, not copied behind the head: a list of thousands is most of a megabyte.
    socket->write(reply.head());
    socket->write(reply.body);
    // On its way at once, as a server of its own sends it, not once this thread's other work is done.
    socket->flush();
    // Qt closes the connection only after the pending bytes are written, so a large body is not
    // cut off.
    socket->disconnectFromHost();
}
