/*
 * Plays the relay between app links and simulated purifiers. A line from a link is parsed, teaches
 * the relay which app the link belongs to, and, if it is a command, is checked against the cloud
 * and handed to the purifier. Purifiers reply through signals, which are sent to the links whose
 * app id matches. A link has no app id until its first heartbeat or command, so nothing addressed
 * to an app reaches it before that. Fault, delay and withhold settings bend this path for tests.
 */
#include "RelayServer.h"

#include "RelayLink.h"
#include "SimCloud.h"
#include "SimCodes.h"
#include "SimJsonText.h"
#include "SimPacket.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

using namespace SimCode;

namespace {

// {"key":[packets]} as the JSON writer writes it, encoded as the link encodes a message's text.
QByteArray jsonMessage(const QString &key, const QStringList &packets)
{
    // Packets are plain text, and the "online" message names every purifier of the app: written
    // straight, as the JSON writer would write them, without a document of thousands of values.
    qsizetype size = key.size() + 8;
    for (const QString &packet : packets)
        size += packet.size() + 4;
    QByteArray plain;
    // Only an estimate to avoid regrowth: quotes and commas are counted, but characters that take
    // two bytes in UTF-8 are not.
    plain.reserve(size);
    plain += '{';
    // False means the text cannot be written straight; the half-built bytes are then dropped and
    // the whole message is made again by the JSON writer below.
    bool isPlain = SimJsonText::appendPlain(plain, key);
    plain += ":[";
    for (qsizetype n = 0; isPlain && n < packets.size(); ++n) {
        if (n > 0)
            plain += ',';
        isPlain = SimJsonText::appendPlain(plain, packets.at(n));
    }
    if (isPlain) {
        plain += "]}";
        return RelayLink::encodeUtf8(plain);
    }
    QJsonArray array;
    for (const QString &packet : packets)
        array.append(packet);
    return RelayLink::encodeUtf8(QJsonDocument(QJsonObject {{key, array}}).toJson(QJsonDocument::Compact));
}

const QString &onlineCode(const SimPurifier *p)
{
    // Built once and returned by reference, since an "online" message asks for a code per
    // purifier.
    static const QString online(MACHINE_STATE_ONLINE);
    static const QString offline(MACHINE_STATE_OFFLINE);
    return p->isOnline() ? online : offline;
}

} // namespace

RelayServer::RelayServer(SimCloud *cloud, QObject *parent)
    : QObject(parent)
    , m_cloud(cloud)
{
    connect(&m_server, &QTcpServer::newConnection, this, &RelayServer::accept);
    connect(cloud, &SimCloud::purifierAdded, this, &RelayServer::watch);
    connect(cloud, &SimCloud::bindingChanged, this,
        [this](const QString &machineId, const QString &appId, bool bound) {
            SimPurifier *p = m_cloud->purifier(machineId);
            // Only a new binding is announced, and only for the purifier concerned; an unbinding
            // sends nothing.
            if (!bound || !p)
                return;
            for (RelayLink *link : linksOf(appId))
                pushOnlineStates(link, {p});
        });
    // purifierAdded covers only purifiers added from now on, so those the cloud already holds are
    // connected here.
    const QList<SimPurifier *> existing = cloud->purifiers();
    for (SimPurifier *p : existing)
        watch(p);
    // Milliseconds between two messages on a link; 0 sends them back to back.
    m_gapMs = qMax(0, Settings::integer(QStringLiteral("sim/messageGap"), 25));
    m_floodTimer.setInterval(10);
    connect(&m_floodTimer, &QTimer::timeout, this, &RelayServer::flood);
}

std::optional<RelayServer::Fault> RelayServer::faultNamed(const QString &name)
{
    static const QList<std::pair<QLatin1StringView, Fault>> names {{QLatin1StringView("none"), Fault::None},
        {QLatin1StringView("accept-close"), Fault::AcceptClose},
        {QLatin1StringView("read-close"), Fault::ReadClose}, {QLatin1StringView("stall"), Fault::Stall},
        {QLatin1StringView("cut"), Fault::Cut}, {QLatin1StringView("flood"), Fault::Flood}};
    for (const auto &[text, fault] : names) {
        if (name == text)
            return fault;
    }
    return std::nullopt;
}

// Cut and Stall take effect on open links at once, and any other fault lifts them. AcceptClose and
// ReadClose are looked at only in accept(), so they leave existing links alone.
void RelayServer::setFault(Fault fault, double floodPerSecond)
{
    m_fault = fault;
    m_floodPerSecond = qMax(0.0, floodPerSecond);
    for (RelayLink *link : std::as_const(m_links))
        applyFault(link);
    // Starts the flood's count afresh, so that time spent under an earlier setting is not made up
    // in one burst.
    m_floodOwed = 0;
    m_sinceFlood.start();
    if (fault == Fault::Flood && m_floodPerSecond > 0)
        m_floodTimer.start();
    else
        m_floodTimer.stop();
    Log::write(QStringLiteral("sim relay: fault %1").arg(int(fault)));
}

void RelayServer::applyFault(RelayLink *link)
{
    link->setCut(m_fault == Fault::Cut);
    link->setStalled(m_fault == Fault::Stall);
}

void RelayServer::flood()
{
    // The rate is kept by elapsed time, not by ticks, and the fraction is carried over. At 250 per
    // second a 10 ms tick owes 2.5: two records go out, 0.5 stays, and the next such tick sends
    // three. A late tick sends correspondingly more.
    m_floodOwed += m_floodPerSecond * (m_sinceFlood.restart() / 1000.0);
    const int count = int(m_floodOwed);
    m_floodOwed -= count;
    if (count == 0)
        return;
    // A purifier's turn can take it offline, which writes to the links: walk a copy.
    const QList<RelayLink *> links = m_links;
    for (RelayLink *link : links) {
        // A link in the copy may have left m_links during an earlier link's turn; one without an
        // app id has no purifiers to report.
        if (link->appId().isEmpty() || !m_links.contains(link))
            continue;
        const QList<SimPurifier *> bound = m_cloud->boundPurifiers(link->appId());
        if (bound.isEmpty())
            continue;
        // Each link remembers where it stopped, so successive ticks go round all its purifiers
        // instead of starting with the first every time.
        qsizetype &next = m_floodNext[link];
        for (int i = 0; i < count; ++i) {
            // The remainder is taken on reading too, because the list may have become shorter
            // since the position was stored.
            SimPurifier *p = bound.at(next % bound.size());
            next = (next + 1) % bound.size();
            p->floodTurn();
            // A turn may have taken the purifier offline; its record is then left out, though the
            // turn still counts.
            if (p->isOnline())
                link->sendRaw(jsonMessage(QStringLiteral("data"), {p->statusRecord(link->appId())}));
        }
    }
}

bool RelayServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 RelayServer::port() const
{
    return m_server.serverPort();
}

void RelayServer::close()
{
    m_server.close();
    dropLinks();
}

int RelayServer::linkCount() const
{
    return int(m_links.size());
}

QStringList RelayServer::appIds() const
{
    QStringList out;
    for (const RelayLink *link : m_links) {
        if (!link->appId().isEmpty())
            out.append(link->appId());
    }
    return out;
}

void RelayServer::dropLinks()
{
    const QList<RelayLink *> links = m_links;
    // Emptied before the aborts: abort() can emit closed() at once, and the handler set in
    // accept() then finds the link gone from the list and neither logs nor deletes it a second
    // time.
    m_links.clear();
    m_floodNext.clear();
    for (RelayLink *link : links) {
        link->abort();
        link->deleteLater();
    }
    if (!links.isEmpty())
        Log::write(QStringLiteral("sim relay: dropped %1 link(s)").arg(links.size()));
}

// An empty appId addresses all links in the list, including those that have not named their app
// yet.
void RelayServer::sendRaw(const QByteArray &bytes, const QString &appId)
{
    for (RelayLink *link : std::as_const(m_links)) {
        if (appId.isEmpty() || link->appId() == appId)
            link->sendRaw(bytes);
    }
}

void RelayServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The link takes over the socket as its child, so deleting the link also disposes of the
        // socket.
        auto *link = new RelayLink(socket, this);
        Log::write(QStringLiteral("sim relay: link from port %1").arg(socket->peerPort()));
        if (m_fault == Fault::AcceptClose) {
            Log::write(QStringLiteral("sim relay: closed at once"));
            ++m_closedByFault;
            socket->disconnectFromHost();
            // Never added to m_links, so linkCount() does not include it and m_closedByFault is
            // its only trace.
            link->deleteLater();
            continue;
        }
        if (m_fault == Fault::ReadClose) {
            // Not among the links: nothing the relay sends reaches it.
            link->setReadOnce(true);
            // Its lines are still handled, so a command sent on such a link can reach a purifier
            // although the app hears nothing back.
            connect(link, &RelayLink::lineReceived, this, &RelayServer::handleLine);
            connect(link, &RelayLink::closed, this, [this](RelayLink *closedLink) {
                Log::write(QStringLiteral("sim relay: read and closed without a word"));
                ++m_closedByFault;
                closedLink->deleteLater();
            });
            continue;
        }
        m_links.append(link);
        link->setGap(m_gapMs);
        // A link accepted while Cut or Stall is set gets the fault from its start.
        applyFault(link);
        connect(link, &RelayLink::lineReceived, this, &RelayServer::handleLine);
        connect(link, &RelayLink::closed, this, [this](RelayLink *closedLink) {
            m_floodNext.remove(closedLink);
            // Absent from the list means dropLinks() has already taken charge of the link's
            // deletion.
            if (m_links.removeAll(closedLink) > 0) {
                Log::write(QStringLiteral("sim relay: link closed"));
                closedLink->deleteLater();
            }
        });
    }
}

// Takes one line from any link. Heartbeats serve only to learn the app id; app commands for a
// machine do that first and are then routed, so the online states are queued ahead of the
// command's answer. Other families are logged and ignored.
void RelayServer::handleLine(RelayLink *link, const QString &line)
{
    Log::write(QStringLiteral("sim relay < ") + line);
    Q_EMIT received(line);
    const std::optional<SimPacket::Header> header = SimPacket::readHeader(line);
    if (!header) {
        Log::write(QStringLiteral("sim relay: not a packet, ignored"));
        return;
    }
    // A link read once is told nothing: neither the online states nor a purifier's offline state.
    const bool silent = link->readsOnce();
    if (header->type == DATA_TYPE_HEARTBEAT) {
        if (!silent)
            learnAppId(link, header->appId);
        return;
    }
    if (header->family == CMD_TYPE_APP && header->receiver == PEER_MACHINE) {
        if (!silent)
            learnAppId(link, header->appId);
        // A null link tells routeCommand() that there is nobody to answer.
        routeCommand(silent ? nullptr : link, *header, line.mid(HEADER_LENGTH));
        return;
    }
    Log::write(QStringLiteral("sim relay: nothing to do with family ") + header->family);
}

void RelayServer::learnAppId(RelayLink *link, const QString &appId)
{
    // The placeholder id, a blank id and the id already known change nothing, so repeated
    // heartbeats do not push the online states again. A different id replaces the old one and does
    // push.
    if (appId == SimPacket::noAppId() || appId.trimmed().isEmpty() || appId == link->appId())
        return;
    // Known to the cloud first, so that binding it to the purifiers of every app pushes nothing of its own.
    m_cloud->noticeApp(appId);
    // Until this is set linksOf() does not match the link, which is what keeps bindings made by
    // noticeApp() from pushing to it. The push below reads the id from the link, so it has to come
    // after.
    link->setAppId(appId);
    pushOnlineStates(link, m_cloud->boundPurifiers(appId));
    Q_EMIT linkAppIdLearnt(appId);
}

// A command passes only if the purifier exists, the pass matches, the app is bound and the
// purifier is online, tested in that order. The first three failures are only logged; the sender
// is told about the last one alone.
void RelayServer::routeCommand(RelayLink *link, const SimPacket::Header &header, const QString &payload)
{
    const QString &machineId = header.machineId;
    const QString &appId = header.appId;
    SimPurifier *p = m_cloud->purifier(machineId);
    if (!p) {
        Log::write(QStringLiteral("sim relay: no purifier %1").arg(machineId));
        return;
    }
    // The pass is read from the machine id in the command, characters 12 to 15 counted from 0.
    if (machineId.mid(12, 4) != p->pass()) {
        Log::write(QStringLiteral("sim relay: wrong pass for %1").arg(p->identity()));
        return;
    }
    if (!m_cloud->isBound(machineId, appId)) {
        Log::write(QStringLiteral("sim relay: %1 is not bound to the sender").arg(machineId));
        return;
    }
    if (!p->isOnline()) {
        if (link) {
            link->sendRaw(jsonMessage(QStringLiteral("online"),
                {SimPacket::serverStatus(MACHINE_STATE_OFFLINE, machineId, appId)}));
        }
        return;
    }
    p->receive(header.code, payload, appId);
}

// Called once per purifier, from the constructor or on purifierAdded; a second call would connect
// the signals twice and double every message.
void RelayServer::watch(SimPurifier *purifier)
{
    connect(
        purifier, &SimPurifier::answer, this, [this, purifier](const QString &appId, const QString &packet) {
            deliverAnswer(purifier, appId, packet);
        });
    connect(purifier, &SimPurifier::stateReported, this,
        [this, purifier](const QString &code) { pushState(purifier, code); });
}

// An answer with an appId goes to that app's links; an empty one stands for a report to all apps
// of the purifier. Withholding drops the packet for good: it is not sent once withholding ends.
void RelayServer::deliverAnswer(SimPurifier *purifier, const QString &appId, const QString &packet)
{
    if (m_withhold) {
        Log::write(QStringLiteral("sim relay: withheld ") + packet.trimmed());
        return;
    }
    const QStringList apps = appId.isEmpty() ? m_cloud->appsOf(purifier->machineId()) : QStringList {appId};
    for (const QString &app : apps) {
        for (RelayLink *link : linksOf(app)) {
            // A record of the purifier's own carries each receiving app's id.
            const QString text = appId.isEmpty() ? purifier->statusRecord(app) : packet;
            const QByteArray message
                = m_bareAnswers ? RelayLink::encode(text) : jsonMessage(QStringLiteral("data"), {text});
            if (m_delayMs == 0) {
                link->sendRaw(message);
                continue;
            }
            QPointer<RelayLink> guard(link);
            // The message is fixed now and the delay is read now, so changing the delay later does
            // not affect answers already waiting. With the link as context, the timer dies with
            // it.
            QTimer::singleShot(TimeSource::ms(m_delayMs), link, [guard, message] {
                if (guard)
                    guard->sendRaw(message);
            });
        }
    }
}

// Online and offline codes go wrapped in an "online" message, any other code as bare packet text.
// Neither withholding nor the answer delay applies here.
void RelayServer::pushState(SimPurifier *purifier, const QString &code)
{
    const QStringList apps = m_cloud->appsOf(purifier->machineId());
    const bool online = code == MACHINE_STATE_ONLINE || code == MACHINE_STATE_OFFLINE;
    for (const QString &app : apps) {
        for (RelayLink *link : linksOf(app)) {
            const QString packet = SimPacket::serverStatus(code, purifier->machineId(), app);
            link->sendRaw(
                online ? jsonMessage(QStringLiteral("online"), {packet}) : RelayLink::encode(packet));
        }
    }
}

void RelayServer::pushOnlineStates(RelayLink *link, const QList<SimPurifier *> &purifiers)
{
    if (purifiers.isEmpty())
        return;
    const QString appId = link->appId();
    QStringList packets;
    packets.reserve(purifiers.size());
    for (const SimPurifier *p : purifiers)
        packets.append(SimPacket::serverStatus(onlineCode(p), p->machineId(), appId));
    // All states travel in one message, however many purifiers there are, so the gap between
    // messages does not add up per purifier.
    link->sendRaw(jsonMessage(QStringLiteral("online"), packets));
}

QList<RelayLink *> RelayServer::linksOf(const QString &appId) const
{
    QList<RelayLink *> out;
    for (RelayLink *link : m_links) {
        // An empty id matches nothing; otherwise it would pick the links that have not named their
        // app. Several links may share one id, and all of them are returned.
        if (!appId.isEmpty() && link->appId() == appId)
            out.append(link);
    }
    return out;
}
