#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// A TCP client socket with the callbacks of a run-loop socket library, on top of QTcpSocket.
//
// It differs from QTcpSocket in the two ways its users rely on:
// - disconnectSocket() on a socket whose connection has been started reports didDisconnect() before
//   it returns and drops every write not yet sent;
// - every failure (refusal, time-out, a lost link, the peer closing) is reported as didFail() and
//   then didDisconnect(), in that order, exactly once per connection.
// Reads have no terminator: each readData() asks for the next bytes that arrive, up to
// kReadBufferBytes. No more than that is ever taken from the system ahead of the reads: a reader that
// falls behind leaves the rest with the system, whose receive window then closes on the sender, so a
// peer that floods the link cannot make the socket hold more than that.
// Every signal is emitted on the thread that owns the socket.
class TcpSocket : public QObject
{
    Q_OBJECT

public:
    // Far above what one read brings while the reader keeps up, even with a busy relay (a few tens of
    // KiB); a message larger than this reaches the reader in more than one read, as it may over any
    // TCP link.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit TcpSocket(QObject *parent = nullptr);
    ~TcpSocket() override;

    // Starts connecting with a time-out (0: none). Refused at once, with the reason, when the
    // host is empty or a connection has already been started.
    bool connectToHost(const QString &host, quint16 port, int timeoutMs, QString *error = nullptr);
    void disconnectSocket();

    // One didRead() per request, with the tag given here.
    void readData(int tag = 0);
    // didWrite(tag) once the last byte of this write has gone out. Writes made while connecting
    // go out, in order, once connected. An empty write is ignored.
    void writeData(const QByteArray &bytes, int tag = 0);

    // How a connection that has gone quiet is found dead by the system itself: keep-alive probes after
    // idleSeconds without traffic, every intervalSeconds, count of them unanswered; and a write left
    // unacknowledged for userTimeoutMs. Zero leaves the system's own value. Applied to each connection
    // as it comes up; the death is reported as a failure like any other.
    struct Liveness
    {
        int idleSeconds = 0;
        int intervalSeconds = 0;
        int count = 0;
        int userTimeoutMs = 0;
    };
    void setLiveness(const Liveness &liveness) { m_liveness = liveness; }

    // While didFail() and didDisconnect() are reported: how many of the connection's last writes had not
    // all been handed to the system and were dropped with it (their didWrite() never comes). The writes
    // before them did go out, even when their didWrite() had not been reported yet.
    int droppedWrites() const { return m_droppedWrites; }
    // While they are reported: how many of the connection's last writes the peer is shown never to have
    // read, at least droppedWrites(). Those it never acknowledged count (it closed before they came, or
    // the path died under them). A peer that read all it got closes in order; one that closes with bytes
    // it never read resets the connection, and TCP does not say which bytes those were, so after a reset
    // every write of the connection counts. A close of our own shows nothing of the peer, and neither
    // does a system without counters of the connection: then only the dropped writes count.
    int unreadWrites() const { return m_unreadWrites; }

    // Bytes taken from the system that no read has handed over yet; never more than kReadBufferBytes.
    qint64 heldBytes() const;

    bool isConnected() const { return m_state == State::Connected; }
    bool isConnecting() const { return m_state == State::Connecting; }
    bool isDisconnected() const { return m_state == State::Idle; }

    QString connectedHost() const;
    quint16 connectedPort() const;
    QString localHost() const;
    quint16 localPort() const;

Q_SIGNALS:
    void didConnect(const QString &host, quint16 port);
    void didRead(const QByteArray &data, int tag);
    void didWrite(int tag);
    void didFail(const QString &error);
    void didDisconnect();

private:
    enum class State { Idle, Connecting, Connected };
    struct Write
    {
        QByteArray bytes;
        qint64 remaining = 0;
        int tag = 0;
    };

    void onConnected();
    void applyLiveness();
    void onBytesWritten(qint64 count);
    void flush();
    void deliverRead();
    // Who ended the connection: this side, nobody (a time-out, a dead path, a refusal), or the peer
    // (closed or reset).
    enum class End { Local, Lost, Peer };
    void fail(const QString &error, End end = End::Lost);
    void teardown(End end);
    int countUnread(End end) const;
    void closeProbe();

    State m_state = State::Idle;
    QTcpSocket *m_socket = nullptr;
    QTimer m_connectTimer;
    QList<Write> m_waiting; // queued before the connection was up
    QList<Write> m_inFlight; // handed to the socket, not yet all written
    QList<int> m_readTags;
    bool m_flushing = false;
    Liveness m_liveness;
    int m_droppedWrites = 0;
    int m_unreadWrites = 0;
    // The connection's writes so far, and the sizes of the newest of them, oldest first.
    int m_writeCount = 0;
    QList<qint64> m_recentWrites;
    // Bytes taken from the system for the reads of this connection.
    qint64 m_bytesTaken = 0;
    // A second descriptor of the connection: QTcpSocket closes its own before it reports the peer's
    // close, and how the peer closed is read from the system afterwards through this one.
    int m_probe = -1;
};
