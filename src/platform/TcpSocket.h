#pragma once

#include <QByteArray>
#include <QElapsedTimer>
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

    // How many of the connection's newest writes the peer's system has not acknowledged in full: while
    // connected, as of now; while didFail() and didDisconnect() are reported, as the connection ended.
    // The writes never handed to the system count, and so do those it sent that the peer's system never
    // confirmed (it closed before they came, or the path died under them). What the peer's system
    // acknowledged has reached its host, however the connection then ends: a reset says only that the
    // peer left something unread, not what. A close of our own counts only the writes never handed to
    // the system (it still sends the rest), as does a system without counters of the connection.
    int unacknowledgedWrites() const;

    // As the last connection ended: how many of its newest writes cannot have been read by the peer,
    // and how many of those were never handed to the system (a write made once the peer had closed its
    // side is not: the connection is taken as lost as it is made). A host may hold back its
    // acknowledgement for up to 200 ms to ride on its reply, so an unacknowledged write counts as
    // unread only when it went out longer than that, and the connection's round trip, before the end:
    // then the host never had it, and nothing after it either, as the peer reads in order. A write
    // closer to the end may have been read by a peer that then reset: it counts as read.
    int unreadWrites() const { return m_unreadWrites; }
    int unsentWrites() const { return m_unsentWrites; }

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
    // Who ended the connection: this side, or not (the peer closed or reset it, a time-out, a dead path,
    // a refusal).
    enum class End { Local, Lost };
    void fail(const QString &error, End end = End::Lost);
    void teardown(End end);
    struct Sent
    {
        // Where its bytes end among the connection's.
        qint64 end = 0;
        // When its last byte was handed to the system, on the connection's clock; -1 while it is not.
        qint64 handedMs = -1;
    };
    // What the peer's system has acknowledged of the connection, as of now.
    struct Acknowledgement
    {
        // Of the newest writes; -1 where the system does not tell.
        int unacknowledged = -1;
        qint64 roundTripMs = 0;
    };
    // Notes the writes whose bytes are all with the system now.
    void noteHanded();
    // The peer's system has closed its side or reset the connection.
    bool peerHasClosed() const;
    Acknowledgement acknowledgement() const;
    int countUnread(const Acknowledgement &acknowledged) const;
    int countUnsent() const;
    void closeProbe();

    State m_state = State::Idle;
    QTcpSocket *m_socket = nullptr;
    QTimer m_connectTimer;
    QList<Write> m_waiting; // queued before the connection was up
    QList<Write> m_inFlight; // handed to the socket, not yet all written
    QList<int> m_readTags;
    bool m_flushing = false;
    Liveness m_liveness;
    // As the last connection ended.
    int m_unacknowledgedWrites = 0;
    int m_unreadWrites = 0;
    int m_unsentWrites = 0;
    // The connection's writes so far, their bytes, and the newest of them, oldest first: where the
    // first of those begins, and the first not yet all with the system.
    int m_writeCount = 0;
    qint64 m_bytesWritten = 0;
    QList<Sent> m_recentWrites;
    qint64 m_recentFrom = 0;
    qsizetype m_firstUnhanded = 0;
    QElapsedTimer m_clock;
    // A second descriptor of the connection: QTcpSocket closes its own before it reports the peer's
    // close, and what the peer acknowledged is read from the system afterwards through this one.
    int m_probe = -1;
};
