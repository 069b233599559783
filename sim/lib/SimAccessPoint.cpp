/*
 * Plays a purifier's side of the Wi-Fi set-up over one TCP server and one UDP socket. Bytes from a
 * link are cut into lines and handed to handleLine(), which acts on the four type characters: an
 * account packet is stored and answered, a confirmation closes the links and the server. From
 * there a chain of single-shot timers drives announce() until the set count is reached. listen()
 * has to succeed first, as it also creates the UDP socket, and the announcement target and count
 * are read when each datagram is due.
 */
#include "SimAccessPoint.h"

#include "platform/Log.h"
#include "platform/TimeSource.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Characters 12-15 of a packet: its family and code.
QString typeOf(const QString &line)
{
    // A line shorter than 13 characters gives an empty string, which matches no packet type, so
    // handleLine() only logs and signals it.
    return line.mid(12, 4);
}

// Clears *ok on a bad field but never sets it, so one flag can cover several calls: "07" gives 7,
// while "7x" or a field cut off by the end of the line gives 0 and a false flag.
int twoDigits(const QString &text, int at, bool *ok)
{
    const QString field = text.mid(at, 2);
    bool good = field.size() == 2 && field.at(0).isDigit() && field.at(1).isDigit();
    *ok = *ok && good;
    return good ? field.toInt() : 0;
}

} // namespace

SimAccessPoint::SimAccessPoint(const QString &machineId, QObject *parent)
    : QObject(parent)
    , m_machineId(machineId)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SimAccessPoint::onConnection);
}

SimAccessPoint::~SimAccessPoint() = default;

bool SimAccessPoint::listen(const QHostAddress &host, quint16 port)
{
    if (!m_server->listen(host, port))
        return false;
    m_udp = new QUdpSocket(this);
    // Announcements come from the purifier's own address, as from a device on the home network.
    if (!m_udp->bind(host, 0))
        Log::write(QStringLiteral("sim access point: no UDP socket on %1").arg(host.toString()));
    // A failed UDP bind is only logged: the TCP exchange can still run, so listen() reports
    // success.
    return true;
}

// Gives 0 before listen() has succeeded and again once the join has closed the server.
quint16 SimAccessPoint::port() const
{
    return m_server->serverPort();
}

QHostAddress SimAccessPoint::host() const
{
    return m_server->serverAddress();
}

void SimAccessPoint::setAnnounceTarget(const QHostAddress &host, quint16 port)
{
    m_announceHost = host;
    m_announcePort = port;
}

void SimAccessPoint::setAnnouncements(int count, int intervalMs)
{
    m_announceCount = count;
    m_announceIntervalMs = intervalMs;
}

QString SimAccessPoint::answerPacket(const QString &code, const QString &machineId)
{
    // 13 fixed characters, a 3-character code, the id cut or zero-padded to 16 and 32 zeros make
    // the 64-character header; the newline ends the line.
    return QStringLiteral("$0MA0000T000P") + code + machineId.left(16).leftJustified(16, QLatin1Char('0'))
        + QString(32, QLatin1Char('0')) + QLatin1Char('\n');
}

void SimAccessPoint::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        Log::write(QStringLiteral("sim access point: link from port %1").arg(socket->peerPort()));
        m_links.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // deleteLater waits for the event loop, so a socket closed from within handleLine() is
        // still valid when onReadable() goes on with its loop.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimAccessPoint::onReadable(QTcpSocket *socket)
{
    // One readyRead may bring several lines or part of one; an unfinished line stays in the
    // socket's buffer until its newline arrives.
    while (socket->canReadLine()) {
        const QString line = QString::fromLatin1(socket->readLine()).chopped(1);
        handleLine(socket, line);
    }
}

void SimAccessPoint::handleLine(QTcpSocket *socket, const QString &line)
{
    const QString type = typeOf(line);
    // The account packet carries the password: only its header reaches the log.
    Log::write(QStringLiteral("sim access point < ") + line.left(64));
    Q_EMIT lineReceived(line);
    if (type == QStringLiteral("P001") && line.size() >= 72) {
        bool ok = true;
        const int userLength = twoDigits(line, 64, &ok);
        const int passLength = twoDigits(line, 66, &ok);
        // The name starts at 72 with the password right behind it. Lengths "04" and "08" need 84
        // characters: the name is at 72-75, the password at 76-83.
        if (!ok || line.size() < 72 + userLength + passLength) {
            Log::write(QStringLiteral("sim access point: account packet malformed"));
            return;
        }
        m_ssid = line.mid(72, userLength);
        m_password = line.mid(72 + userLength, passLength);
        Q_EMIT accountReceived(m_ssid);
        if (m_silent)
            return;
        const QString answer = answerPacket(QStringLiteral("101"), m_machineId);
        Log::write(QStringLiteral("sim access point > ") + answer.trimmed());
        socket->write(answer.toLatin1());
        return;
    }
    if (type == QStringLiteral("P003")) {
        // A repeated confirmation is ignored, so only one chain of announcements ever runs.
        if (m_joined)
            return;
        m_joined = true;
        Log::write(QStringLiteral("sim access point: confirmed, joining the home network"));
        // The purifier leaves its access point: the phone's link to it goes.
        for (const QPointer<QTcpSocket> &link : std::as_const(m_links)) {
            if (link)
                link->disconnectFromHost();
        }
        m_server->close();
        Q_EMIT joined();
        QTimer::singleShot(TimeSource::ms(m_announceIntervalMs), this, &SimAccessPoint::announce);
    }
}

void SimAccessPoint::announce()
{
    // With a count of 3 and an interval of 1000 the packets leave 1000, 2000 and 3000 ms after the
    // join; a count of 0 sends none.
    if (!m_udp || m_announced >= m_announceCount)
        return;
    ++m_announced;
    const QString packet = answerPacket(QStringLiteral("106"), m_machineId);
    m_udp->writeDatagram(packet.toLatin1(), m_announceHost, m_announcePort);
    Log::write(QStringLiteral("sim access point: announced P106 (%1)").arg(m_announced));
    if (m_announced < m_announceCount)
        QTimer::singleShot(TimeSource::ms(m_announceIntervalMs), this, &SimAccessPoint::announce);
}
