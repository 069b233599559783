#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <optional>

namespace SimPacket {
struct Header;
}
class RelayLink;
class SimCloud;
class SimPurifier;

// The cloud relay: accepts app links on 127.0.0.1, learns each link's app id from its heartbeats and
// commands, pushes the online state of the app's purifiers when it learns the id and whenever a state
// changes, and carries family "A" commands to the purifier named in the packet and its answers back.
//
// Online states travel as {"online": [...]}, purifier answers as {"data": [...]} (or bare), and the firmware
// road's states ("222", "333", "444") as bare packet text, so the app meets every form a relay message takes.
// A command for a purifier that is unknown, not bound to the app or whose pass is wrong gets no answer;
// one for a purifier that is offline gets its "000" status.
class RelayServer : public QObject
{
    Q_OBJECT

public:
    explicit RelayServer(SimCloud *cloud, QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    void close();

    int linkCount() const;
    // Links that have told their app id.
    QStringList appIds() const;
    void dropLinks();
    // A server status packet for the purifier to the links of every app it is bound to.
    void pushState(SimPurifier *purifier, const QString &code);
    // Bytes as given, to every link (or only those of one app).
    void sendRaw(const QByteArray &bytes, const QString &appId = QString());

    // Purifier answers wait this long (TimeSource milliseconds) or are never sent.
    void setReplyDelay(int ms) { m_delayMs = qMax(0, ms); }
    int replyDelay() const { return m_delayMs; }
    void setWithholdReplies(bool withhold) { m_withhold = withhold; }
    bool withholdsReplies() const { return m_withhold; }
    // Purifier answers as bare packet text instead of {"data": [...]}.
    void setBareAnswers(bool bare) { m_bareAnswers = bare; }

    // A relay that misbehaves, for the app's link to show it copes:
    //   AcceptClose  every new link is closed as soon as it is accepted
    //   ReadClose    every new link is read once, the commands of that read carried to their purifiers,
    //                and closed without a word sent on it
    //   Stall        links read and write nothing more (the peer's system still acknowledges)
    //   Cut          each link writes the first half of its next message and closes
    //   Flood        every link with an app id gets floodPerSecond status records, its purifiers taking
    //                turns in their bound order; each turn changes the purifier first
    //                (SimPurifier::floodTurn), so that every record differs from the one before and some
    //                turns go offline and back
    enum class Fault { None, AcceptClose, ReadClose, Stall, Cut, Flood };
    void setFault(Fault fault, double floodPerSecond = 0);
    Fault fault() const { return m_fault; }
    // Links the AcceptClose and ReadClose faults have closed so far.
    int closedByFault() const { return m_closedByFault; }
    // "none", "accept-close", "read-close", "stall", "cut", "flood".
    static std::optional<Fault> faultNamed(const QString &name);

Q_SIGNALS:
    // Every line a link delivered (for tests that watch the traffic).
    void received(const QString &line);
    void linkAppIdLearnt(const QString &appId);

private:
    void accept();
    void handleLine(RelayLink *link, const QString &line);
    void learnAppId(RelayLink *link, const QString &appId);
    // An offline purifier's state is answered on the link, when there is one.
    void routeCommand(RelayLink *link, const SimPacket::Header &header, const QString &payload);
    void watch(SimPurifier *purifier);
    void deliverAnswer(SimPurifier *purifier, const QString &appId, const QString &packet);
    void pushOnlineStates(RelayLink *link, const QList<SimPurifier *> &purifiers);
    QList<RelayLink *> linksOf(const QString &appId) const;
    void applyFault(RelayLink *link);
    void flood();

    SimCloud *m_cloud;
    QTcpServer m_server;
    QList<RelayLink *> m_links;
    int m_delayMs = 0;
    bool m_withhold = false;
    bool m_bareAnswers = false;
    int m_gapMs = 25;
    Fault m_fault = Fault::None;
    double m_floodPerSecond = 0;
    int m_closedByFault = 0;
    double m_floodOwed = 0;
    // Where each link's next flood turn starts among its bound purifiers.
    QHash<const RelayLink *, qsizetype> m_floodNext;
    QTimer m_floodTimer;
    QElapsedTimer m_sinceFlood;
};
