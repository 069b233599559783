#pragma once

#include "core/link/ListenerRef.h"
#include "core/link/ReadJoiner.h"
#include "core/link/SocketResultDelegate.h"
#include "platform/RefusalLog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class AppDelegate;
class TcpSocket;

// The app's two TCP links, the relay to the cloud and the link to a purifier's own access point,
// turned into result codes for the one listener (the screen on top, see BaseViewController).
//
// The relay stays up for the app's life: a failure is retried 3 s later, for ever, with one
// reconnect timer. A key is a toggle or a step, so a second copy would undo or overshoot the first,
// while a key lost leaves the screen unchanged for the user to tap again: a relay packet reaches the
// relay at most once, and none is lost to a link's end where TCP tells. So every packet waits, in
// order, until a link takes it, and a packet the link wrote is kept until the relay's host is seen to
// have acknowledged it. When a link ends, what its host acknowledged has reached the relay, however the
// link ended (a reset says only that the relay left something unread, not what). A relay that talks
// acknowledges late, so what it had no time to acknowledge may have been read too, and counts as
// delivered; what it had time for and did not acknowledge, what the link never sent, and what was
// written once the relay had closed its side go out again on the next link, in order, and no packet
// goes out on more than two links. A host acknowledges what reaches it whether or not the relay
// then reads it: a relay that takes each new link and closes it at once would make every packet the link
// wrote acknowledged and lost. So a new link is handed the packets that waited only once it has shown
// that it holds: the relay has spoken on it, or it has lived a short while (longer than a relay that
// closes at once takes). Heartbeats go out at once and are never kept (each link sends its own). A
// connect pending longer than the ordinary 5 s (a 3000 s one after a network change) is restarted with
// 5 s by the next send or heartbeat. A relay whose path has gone dead without a close is found by the
// system's keep-alive and user time-out (settings "relay/*"), and then takes the ordinary road of a lost
// link. The access-point link is opened on demand and never retried.
class SocketManager : public QObject
{
    Q_OBJECT

public:
    // Relay packets waiting for a link, and written ones kept until the relay's host is seen to have
    // them; the oldest go first when more arrive.
    static constexpr int kMaxBacklog = 64;

    explicit SocketManager(AppDelegate *delegate, QObject *parent = nullptr);
    ~SocketManager() override;

    // Every connect restarts the link, also a link that is up (code 4, then 2 once up again).
    void connectSocket(double timeoutSeconds = 5.0);
    void connectMachineSocket(double timeoutSeconds = 5.0);

    // Each returns whether the packet was taken; a text outside ISO Latin-1 is refused and logged.
    // Relay: written at once when connected, otherwise kept and a connect started (unless one is
    // already under way).
    bool sendString(const QString &text);
    // Relay, only when connected.
    bool sendData(const QByteArray &bytes);
    // Access point: written when connected; otherwise a connect starts and the packet is dropped
    // (the screen sends again on code 2).
    bool sendMachineString(const QString &text, int tag = 0);
    bool sendMachineData(const QByteArray &bytes);

    void startHeart();
    void stopHeart();
    void executeHeart();
    void reconnect();

    bool isConnected() const { return m_isConnected; }
    bool isConnecting() const { return m_isConnecting; }
    bool isMachineConnected() const { return m_isMachineConnected; }
    bool isMachineConnecting() const { return m_isMachineConnecting; }

    // The listener. Kept after its screen has left (it goes on receiving until the next screen
    // takes over), but never called once destroyed.
    SocketResultDelegate *socketDelegate() const { return m_socketDelegate.get(); }
    void setSocketDelegate(SocketResultDelegate *listener);

    QString appid() const { return m_appid; }
    void setAppid(const QString &appid) { m_appid = appid; }
    AppDelegate *delegate() const;
    QObject *machineDelegate() const { return m_machineDelegate.data(); }
    void setMachineDelegate(QObject *delegate) { m_machineDelegate = delegate; }

    // For tests and the log: the pending reconnect, the heartbeat, the packets waiting, a relay read
    // held until the rest of its message comes.
    bool isReconnectPending() const { return m_connectionTimer.isActive(); }
    bool isHeartRunning() const { return m_heartTimer.isActive(); }
    int backlogSize() const { return int(m_backlog.size()); }
    bool isHoldingRead() const { return m_relayJoiner.isHolding(); }

    // A packet as the log may show it: a Wi-Fi account packet only as its header.
    static QString loggable(const QString &packet);
    static bool isHeartbeat(const QString &packet);

private:
    enum class Link { Relay, Machine };
    struct Pending
    {
        QByteArray bytes;
        bool heartbeat = false;
        // Its number among the writes of the link that took it.
        int write = -1;
        // An earlier link sent it, and the relay cannot have read it there.
        bool sentBefore = false;
    };

    TcpSocket *makeSocket(Link link);
    void connectLink(Link link, double timeoutSeconds);
    void onConnected(Link link, const QString &host, quint16 port);
    void onRead(Link link, const QByteArray &bytes);
    void onFailed(Link link, const QString &error);
    void onDisconnected(Link link);
    void keep(const QByteArray &bytes, bool heartbeat);
    // The new link holds: the packets that waited go out.
    void handOver();
    void flushBacklog();
    void writeOnLink(Pending packet);
    // Lets go of the written packets the relay's host has acknowledged.
    void settleWritten();
    // The link is gone: what it wrote that the relay cannot have read waits again.
    void takeBackUnread(int unread, int unsent);
    bool isConnectOverdue() const;

    // The most the relay's joiner holds: what the relay's largest message needs.
    static qsizetype relayReadBound();
    // A relay message: its "online" then its "data" packets, or the text itself.
    void handleMessage(Link link, const ReadJoiner::Chunk &message);
    // A piece of a message that never came whole: dropped, and logged as refused input.
    void dropPiece(Link link, const QByteArray &bytes);
    void sendBroadcase(Link link, const std::optional<QString> &text);
    void report(Link link, int code, const QVariantMap &value = {});
    void socketLog(const QString &label, const QString &packet);

    QString m_appid;
    QPointer<AppDelegate> m_delegate;
    QPointer<QObject> m_machineDelegate;
    ListenerRef<SocketResultDelegate> m_socketDelegate;
    QTimer m_connectionTimer;
    QTimer m_heartTimer;
    TcpSocket *m_relaySocket = nullptr;
    TcpSocket *m_machineSocket = nullptr;
    bool m_isConnected = false;
    bool m_isConnecting = false;
    bool m_isMachineConnected = false;
    bool m_isMachineConnecting = false;
    ReadJoiner m_relayJoiner {relayReadBound()};
    ReadJoiner m_machineJoiner;
    // Messages that carry no packet, per link: a flood of them must not flood the log.
    RefusalLog *m_relayRefused = new RefusalLog(QStringLiteral("relay messages"), this, Log::coreRecords());
    RefusalLog *m_machineRefused
        = new RefusalLog(QStringLiteral("access-point messages"), this, Log::coreRecords());
    // Pieces of messages that never came whole, dropped unread, per link.
    RefusalLog *m_relayPiecesRefused = new RefusalLog(QStringLiteral("relay message pieces"), this);
    RefusalLog *m_machinePiecesRefused = new RefusalLog(QStringLiteral("access-point message pieces"), this);
    // The packets waiting for a link, oldest first.
    QList<Pending> m_backlog;
    // Written on the current link and not yet seen acknowledged, oldest first; never a heartbeat.
    QList<Pending> m_written;
    // Writes made on the current link.
    int m_linkWrites = 0;
    // The current link has been handed the backlog: the relay spoke on it, or it lived a while.
    bool m_handedOver = false;
    QTimer m_handOverTimer;
    QElapsedTimer m_connectClock;
};
