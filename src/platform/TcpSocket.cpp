#include "platform/TcpSocket.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#endif

namespace {

// This many of a connection's newest writes are kept to tell which of them the peer never
// acknowledged; when it has not acknowledged more than these, every write counts.
constexpr qsizetype kRecentWrites = 1024;
// The longest a host holds back an acknowledgement to ride on its reply (Linux's bound; 500 ms is the
// most the standard allows, and hosts keep well below it).
constexpr qint64 kAcknowledgementDelayMs = 200;
#ifdef Q_OS_LINUX
// The system's TCP_ESTABLISHED, as its connection counters show the state.
constexpr quint8 kEstablished = 1;

bool readInfo(int fd, tcp_info &info)
{
    socklen_t length = sizeof info;
    return fd >= 0 && ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
        && length >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked;
}
#endif

} // namespace

TcpSocket::TcpSocket(QObject *parent)
    : QObject(parent)
{
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this,
        [this] { fail(QStringLiteral("Attempt to connect to host timed out")); });
}

TcpSocket::~TcpSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
    closeProbe();
}

bool TcpSocket::connectToHost(const QString &host, quint16 port, int timeoutMs, QString *error)
{
    if (m_state != State::Idle) {
        if (error)
            *error = QStringLiteral("Attempting to connect while connected. Disconnect first.");
        return false;
    }
    if (host.isEmpty()) {
        if (error)
            *error = QStringLiteral("Invalid host parameter (empty)");
        return false;
    }
    // A fresh QTcpSocket per connection: one that has just failed may not be ready to reconnect,
    // and its late signals must not reach the next connection.
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QTcpSocket::connected, this, &TcpSocket::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocket::deliverRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocket::onBytesWritten);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
        [this] { fail(m_socket ? m_socket->errorString() : QString()); });
    // A close without an error (seldom seen, but possible) is still the link lost.
    connect(m_socket, &QTcpSocket::disconnected, this,
        [this] { fail(QStringLiteral("Socket closed by remote peer")); });
    m_writeCount = 0;
    m_bytesWritten = 0;
    m_recentWrites.clear();
    m_recentFrom = 0;
    m_firstUnhanded = 0;
    m_clock.start();
    m_state = State::Connecting;
    if (timeoutMs > 0)
        m_connectTimer.start(timeoutMs);
    m_socket->connectToHost(host, port);
    return true;
}

void TcpSocket::disconnectSocket()
{
    if (m_state == State::Idle)
        return;
    teardown(End::Local);
    Q_EMIT didDisconnect();
}

void TcpSocket::readData(int tag)
{
    m_readTags.append(tag);
    // Bytes already waiting are handed over from the event loop, never from inside the caller
    // (which is often a didRead handler).
    if (m_socket && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &TcpSocket::deliverRead, Qt::QueuedConnection);
}

void TcpSocket::writeData(const QByteArray &bytes, int tag)
{
    if (bytes.isEmpty() || m_state == State::Idle)
        return;
    Write write {bytes, bytes.size(), tag};
    ++m_writeCount;
    m_bytesWritten += bytes.size();
    m_recentWrites.append({m_bytesWritten, -1});
    if (m_recentWrites.size() > kRecentWrites) {
        m_recentFrom = m_recentWrites.takeFirst().end;
        m_firstUnhanded = qMax<qsizetype>(0, m_firstUnhanded - 1);
    }
    if (m_state == State::Connecting) {
        m_waiting.append(write);
        return;
    }
    if (peerHasClosed()) {
        // Its host would throw it away unread: it is not sent, and the connection is lost as the peer
        // meant, a little before its close is read.
        m_waiting.append(write);
        fail(QStringLiteral("Socket closed by remote peer"));
        return;
    }
    m_inFlight.append(write);
    m_socket->write(bytes);
    flush();
    noteHanded();
}

void TcpSocket::noteHanded()
{
    if (m_state != State::Connected || !m_socket)
        return;
    const qint64 handed = m_bytesWritten - m_socket->bytesToWrite();
    const qint64 now = m_clock.elapsed();
    for (; m_firstUnhanded < m_recentWrites.size() && m_recentWrites.at(m_firstUnhanded).end <= handed;
         ++m_firstUnhanded)
        m_recentWrites[m_firstUnhanded].handedMs = now;
}

bool TcpSocket::peerHasClosed() const
{
#ifdef Q_OS_LINUX
    tcp_info info {};
    return readInfo(m_probe, info) && info.tcpi_state != kEstablished;
#else
    return false;
#endif
}

void TcpSocket::flush()
{
    // Out at once: left to the event loop the bytes would wait behind whatever it does first, such
    // as the repaint of the key that was just pressed.
    m_flushing = true;
    m_socket->flush();
    m_flushing = false;
}

QString TcpSocket::connectedHost() const
{
    return m_socket ? m_socket->peerAddress().toString() : QString();
}

quint16 TcpSocket::connectedPort() const
{
    return m_socket ? m_socket->peerPort() : 0;
}

QString TcpSocket::localHost() const
{
    return m_socket ? m_socket->localAddress().toString() : QString();
}

quint16 TcpSocket::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

qint64 TcpSocket::heldBytes() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

void TcpSocket::applyLiveness()
{
    const Liveness &l = m_liveness;
    if (l.idleSeconds <= 0 && l.intervalSeconds <= 0 && l.count <= 0 && l.userTimeoutMs <= 0)
        return;
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const int fd = int(m_socket->socketDescriptor());
    const auto set = [fd](int option, int value) {
        if (value > 0)
            ::setsockopt(fd, IPPROTO_TCP, option, &value, sizeof value);
    };
    set(TCP_KEEPIDLE, l.idleSeconds);
    set(TCP_KEEPINTVL, l.intervalSeconds);
    set(TCP_KEEPCNT, l.count);
    set(TCP_USER_TIMEOUT, l.userTimeoutMs);
#endif
}

void TcpSocket::onConnected()
{
    m_connectTimer.stop();
    m_state = State::Connected;
#ifdef Q_OS_LINUX
    m_probe = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
#endif
    applyLiveness();
    const QList<Write> waiting = std::exchange(m_waiting, {});
    for (const Write &write : waiting) {
        m_inFlight.append(write);
        m_socket->write(write.bytes);
    }
    if (!waiting.isEmpty()) {
        flush();
        noteHanded();
    }
    Q_EMIT didConnect(connectedHost(), connectedPort());
}

void TcpSocket::onBytesWritten(qint64 count)
{
    noteHanded();
    if (m_flushing) {
        // Written while the caller is still in writeData: the report comes from the event loop,
        // as it would without the flush, and only for this connection.
        QPointer<QTcpSocket> socket = m_socket;
        QMetaObject::invokeMethod(
            this,
            [this, socket, count] {
                if (socket && socket == m_socket)
                    onBytesWritten(count);
            },
            Qt::QueuedConnection);
        return;
    }
    QList<int> finished;
    while (count > 0 && !m_inFlight.isEmpty()) {
        Write &front = m_inFlight.first();
        const qint64 taken = qMin(count, front.remaining);
        front.remaining -= taken;
        count -= taken;
        if (front.remaining == 0)
            finished.append(m_inFlight.takeFirst().tag);
    }
    for (int tag : finished) {
        if (m_state != State::Connected)
            break; // a handler disconnected us: the rest was never written
        Q_EMIT didWrite(tag);
    }
}

void TcpSocket::deliverRead()
{
    if (m_state != State::Connected || !m_socket || m_readTags.isEmpty() || m_socket->bytesAvailable() <= 0)
        return;
    const int tag = m_readTags.takeFirst();
    // What the bounded buffer holds, no more; reading it lets the socket take the next bytes from the
    // system.
    const QByteArray bytes = m_socket->readAll();
    Q_EMIT didRead(bytes, tag);
}

void TcpSocket::fail(const QString &error, End end)
{
    if (m_state == State::Idle)
        return;
    teardown(end);
    Q_EMIT didFail(error);
    Q_EMIT didDisconnect();
}

int TcpSocket::unacknowledgedWrites() const
{
    switch (m_state) {
    case State::Idle:
        return m_unacknowledgedWrites;
    case State::Connecting:
        return m_writeCount;
    case State::Connected:
        break;
    }
    return qMax(countUnsent(), acknowledgement().unacknowledged);
}

// Counted from the newest write back: those the peer's system has not acknowledged to their last byte.
TcpSocket::Acknowledgement TcpSocket::acknowledgement() const
{
    Acknowledgement a;
#ifdef Q_OS_LINUX
    tcp_info info {};
    if (!readInfo(m_probe, info))
        return a;
    // The system counts the connection's SYN among the acknowledged bytes: 1 before any byte is
    // written. It would count our FIN too, but that is never acknowledged before this is read.
    const qint64 acknowledged = qMax<qint64>(0, qint64(info.tcpi_bytes_acked) - 1);
    int count = 0;
    for (auto it = m_recentWrites.crbegin(); it != m_recentWrites.crend() && it->end > acknowledged; ++it)
        ++count;
    a.unacknowledged = m_recentFrom > acknowledged ? m_writeCount : count;
    a.roundTripMs = qint64(info.tcpi_rtt) / 1000 + 1;
#endif
    return a;
}

// Of the unacknowledged writes, those the peer cannot have read: all of them when the oldest went out
// long enough ago to have been acknowledged, whatever the host's delay; none otherwise.
int TcpSocket::countUnread(const Acknowledgement &acknowledged) const
{
    const int unacknowledged = acknowledged.unacknowledged;
    if (unacknowledged <= 0)
        return 0;
    if (unacknowledged > m_recentWrites.size())
        return unacknowledged; // the oldest went out before every write kept
    const qint64 handedMs = m_recentWrites.at(m_recentWrites.size() - unacknowledged).handedMs;
    if (handedMs < 0)
        return 0; // not all with the system yet: counted as unsent
    const qint64 waitedMs = m_clock.elapsed() - handedMs;
    return waitedMs > kAcknowledgementDelayMs + acknowledged.roundTripMs ? unacknowledged : 0;
}

// Counted from the newest write back: those whose bytes are not all with the system yet.
int TcpSocket::countUnsent() const
{
    int count = int(m_waiting.size());
    qint64 unsent = m_socket ? m_socket->bytesToWrite() : 0;
    for (auto it = m_inFlight.crbegin(); it != m_inFlight.crend() && unsent > 0; ++it) {
        ++count;
        unsent -= it->bytes.size();
    }
    return count;
}

void TcpSocket::closeProbe()
{
#ifdef Q_OS_LINUX
    if (m_probe >= 0)
        ::close(m_probe);
#endif
    m_probe = -1;
}

void TcpSocket::teardown(End end)
{
    // A close of our own shows nothing of the peer: the system still sends what it holds.
    const int unsent = countUnsent();
    m_unsentWrites = unsent;
    m_unacknowledgedWrites = unsent;
    m_unreadWrites = unsent;
    if (end == End::Lost) {
        const Acknowledgement acknowledged = acknowledgement();
        m_unacknowledgedWrites = qMax(unsent, acknowledged.unacknowledged);
        m_unreadWrites = qMax(unsent, countUnread(acknowledged));
    }
    m_state = State::Idle;
    m_connectTimer.stop();
    m_waiting.clear();
    m_inFlight.clear();
    m_readTags.clear();
    if (QTcpSocket *socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Last: while it is open, the connection outlives QTcpSocket's descriptor.
    closeProbe();
}
