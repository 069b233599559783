/*
 * Plays a purifier being set up by one-touch provisioning, driven by arriving datagrams and
 * timers. Datagram lengths feed the decoder until it yields a message; the purifier then gets an
 * endpoint on the simulated network, waits kJoinMs and joins. From there two timers run side by
 * side: one repeats the binary reply from the provisioning socket, the other the text announcement
 * from the endpoint. m_state moves from Listening through Decoded and Joined to Acknowledged and
 * gates these steps, while m_decoded supplies the phone's address, so nothing can be sent before
 * decoding.
 */
#include "SimSetupPurifier.h"

#include "SimCodes.h"
#include "SimPacket.h"
#include "SimLan.h"
#include "SimServer.h"
#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// A module answers the phone 30 times, 100 ms apart.
constexpr int kReplies = 30;
constexpr int kReplyIntervalMs = 100;
// From hearing the network's name to having joined it.
constexpr int kJoinMs = 1000;
// It repeats its announcement until it is acknowledged, for at most this many times.
constexpr int kAnnounceIntervalMs = 1000;
constexpr int kMostAnnouncements = 120;

} // namespace

// The MAC is three fixed bytes plus three identity characters: for ZVAB12345678PASS the last seven
// characters are "678PASS", and their first three, "678", fill the last three bytes.
SimSetupPurifier::SimSetupPurifier(SimServer *server, const QString &machineId, const QString &address, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_machineId(machineId)
    , m_address(address)
{
    // A made-up MAC from its identity, so each purifier answers with its own.
    mac = QByteArray::fromHex("18fe34") + machineId.toLatin1().right(7).left(3);
    // The cloud has to hold the purifier before setOnline() can mark it offline; join() turns it
    // online.
    m_server->addPurifier(machineId);
    m_server->setOnline(machineId, false);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &SimSetupPurifier::sendReply);
    m_announceTimer.setSingleShot(true);
    connect(&m_announceTimer, &QTimer::timeout, this, &SimSetupPurifier::announce);
}

SimSetupPurifier::~SimSetupPurifier() = default;

// False for an unknown name, and *refusal is then left as it was. An empty text means None, which
// is also what refusalName() gives for None, so names survive a round trip.
bool SimSetupPurifier::parseRefusal(const QString &text, Refusal *refusal)
{
    static const QHash<QString, Refusal> names {{QString(), Refusal::None}, {QStringLiteral("none"), Refusal::None},
        {QStringLiteral("wrongPassword"), Refusal::WrongPassword}, {QStringLiteral("silent"), Refusal::Silent},
        {QStringLiteral("neverJoins"), Refusal::NeverJoins}};
    const auto found = names.constFind(text);
    if (found == names.constEnd())
        return false;
    *refusal = found.value();
    return true;
}

QString SimSetupPurifier::refusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::WrongPassword:
        return QStringLiteral("wrongPassword");
    case Refusal::Silent:
        return QStringLiteral("silent");
    case Refusal::NeverJoins:
        return QStringLiteral("neverJoins");
    }
    return QString();
}

bool SimSetupPurifier::start(const Ports &ports)
{
    // Drops the socket, timers and endpoint of an earlier start, so starting twice does not leave
    // two sockets behind.
    stop();
    m_ports = ports;
    const QHostAddress address(m_address);
    if (address.isNull() || !address.isLoopback()) {
        Log::write(QStringLiteral("sim: a set-up purifier lives on a loopback address, not \"%1\"").arg(m_address));
        return false;
    }
    m_provisioning = new QUdpSocket(this);
    if (!m_provisioning->bind(address, ports.provisioning)) {
        Log::write(QStringLiteral("sim: set-up purifier %1 cannot listen on %2: %3")
                .arg(Log::maskId(m_machineId), m_address, m_provisioning->errorString()));
        // The error text is read before this, because stop() deletes the socket it comes from.
        stop();
        return false;
    }
    connect(m_provisioning, &QUdpSocket::readyRead, this, &SimSetupPurifier::readProvisioning);
    Log::write(QStringLiteral("sim: set-up purifier %1 waits for provisioning on %2:%3")
            .arg(Log::maskId(m_machineId), m_address)
            .arg(ports.provisioning));
    return true;
}

quint16 SimSetupPurifier::provisioningPort() const
{
    // The port really bound, which matters when start() was given port 0; 0 while not listening.
    return m_provisioning ? m_provisioning->localPort() : 0;
}

void SimSetupPurifier::stop()
{
    m_replyTimer.stop();
    m_announceTimer.stop();
    delete m_provisioning;
    m_provisioning = nullptr;
    if (m_endpoint)
        m_server->lan()->leave(m_machineId);
}

void SimSetupPurifier::readProvisioning()
{
    while (m_provisioning && m_provisioning->hasPendingDatagrams()) {
        const qint64 length = m_provisioning->pendingDatagramSize();
        // The content is thrown away, as only the length carries data. The read is still needed:
        // an unread datagram stays pending, and readyRead would not be emitted for later ones.
        m_provisioning->readDatagram(nullptr, 0);
        if (refusal == Refusal::Silent)
            continue;
        // Once the state has left Listening, further datagrams are drained but not decoded, so a
        // phone that keeps sending cannot start a second join.
        if (m_state == State::Listening && m_decoder.feed(int(length)))
            decodedMessage(*m_decoder.message());
    }
}

void SimSetupPurifier::decodedMessage(const ProvisioningDecoder::Message &message)
{
    // Kept before any refusal is looked at, so decoded() shows what was heard even when the
    // network turns the purifier away.
    m_decoded = message;
    const QString ssid = QString::fromUtf8(message.ssid);
    Log::write(QStringLiteral("sim: set-up purifier %1 decoded network \"%2\" and a password of %3 bytes")
            .arg(Log::maskId(m_machineId), ssid)
            .arg(message.password.size()));
    if (refusal == Refusal::WrongPassword || (!networkName.isEmpty() && ssid != networkName)) {
        Log::write(QStringLiteral("sim: set-up purifier %1 was turned away by \"%2\"").arg(Log::maskId(m_machineId), ssid));
        // The state is still Listening, so with a cleared decoder the phone's next attempt is
        // decoded from the beginning.
        m_decoder.reset();
        return;
    }
    // On the network now: its endpoint there hears the acknowledgement.
    if (!m_endpoint) {
        m_endpoint = m_server->joinLan(m_machineId, m_address);
        if (!m_endpoint) {
            Log::write(QStringLiteral("sim: set-up purifier %1 cannot get on the home network").arg(Log::maskId(m_machineId)));
            return;
        }
        m_endpoint->on(SimCode::CMD_TYPE_SETUP + SimCode::SETUP_ACK,
            [this](const SimUdpEndpoint::Datagram &datagram) { acknowledged(datagram); });
    }
    // Set only after the endpoint exists, since sendToApp() drops its text without one.
    setState(State::Decoded);
    sendToApp(SimCode::SETUP_PROGRESS, QStringLiteral("01"));
    if (refusal == Refusal::NeverJoins)
        return;
    QTimer::singleShot(TimeSource::ms(kJoinMs), this, &SimSetupPurifier::join);
}

void SimSetupPurifier::join()
{
    // Runs from a timer, so the state is checked again; only a purifier that is still Decoded may
    // join.
    if (m_state != State::Decoded)
        return;
    setState(State::Joined);
    m_server->setOnline(m_machineId, true);
    m_repliesSent = 0;
    sendReply();
    announce();
}

void SimSetupPurifier::sendReply()
{
    // Ends the series by returning without arming the timer again.
    if (!m_provisioning || !m_decoded || m_repliesSent >= kReplies)
        return;
    ++m_repliesSent;
    const quint32 own = QHostAddress(m_address).toIPv4Address();
    QByteArray reply(1, char(m_decoded->total & 0xFF));
    reply += mac;
    for (int shift = 24; shift >= 0; shift -= 8)
        reply += char((own >> shift) & 0xFF);
    const QString phone = phoneAddress();
    if (!phone.isEmpty())
        m_provisioning->writeDatagram(reply, QHostAddress(phone), m_ports.reply);
    // Armed after the last reply too, and the count check then stops it: 30 replies span 29
    // intervals, 2900 ms.
    m_replyTimer.start(TimeSource::ms(kReplyIntervalMs));
}

void SimSetupPurifier::announce()
{
    // An acknowledgement changes the state, which ends the announcements here even if the timer
    // has already fired.
    if (m_state != State::Joined || m_announcements >= kMostAnnouncements)
        return;
    ++m_announcements;
    sendToApp(SimCode::SETUP_JOINED);
    m_announceTimer.start(TimeSource::ms(kAnnounceIntervalMs));
}

void SimSetupPurifier::sendToApp(const QString &code, const QString &payload)
{
    const QString phone = phoneAddress();
    if (!m_endpoint || phone.isEmpty())
        return;
    const QString text = SimPacket::setupReply(code, m_machineId, payload);
    Log::write(QStringLiteral("sim: set-up purifier sends %1").arg(text.trimmed()));
    // The phone is addressed on the same port number the endpoint is bound to, so both sides use
    // the network's port.
    m_endpoint->send(text, QHostAddress(phone), m_endpoint->port());
}

void SimSetupPurifier::acknowledged(const SimUdpEndpoint::Datagram &datagram)
{
    // The id sits in characters 16 to 31 and has to match in full, pass included. Acknowledging
    // one purifier therefore leaves another announcing.
    if (datagram.text.mid(16, 16) != m_machineId) {
        Log::write(QStringLiteral("sim: set-up purifier %1 ignores an acknowledgement for another id")
                .arg(Log::maskId(m_machineId)));
        return;
    }
    // Repeated acknowledgements find the state already changed and do nothing. The binary replies
    // are not cut short by an acknowledgement.
    if (m_state == State::Joined) {
        Log::write(QStringLiteral("sim: set-up purifier %1 acknowledged").arg(Log::maskId(m_machineId)));
        m_announceTimer.stop();
        setState(State::Acknowledged);
    }
}

void SimSetupPurifier::setState(State state)
{
    // Stored before the signal, so a slot that asks state() sees the new value.
    m_state = state;
    Q_EMIT stateChanged(state);
}

QString SimSetupPurifier::phoneAddress() const
{
    if (!m_decoded)
        return QString();
    const auto &ip = m_decoded->ip;
    const QString address = QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
    // The address comes from the air: the simulation never sends beyond this machine.
    if (!QHostAddress(address).isLoopback()) {
        Log::write(QStringLiteral("sim: set-up purifier will not answer %1, which is not a loopback address").arg(address));
        return QString();
    }
    return address;
}
