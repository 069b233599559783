/*
 * Gives one simulated purifier a UDP socket and hands what arrives to registered handlers.
 * Datagrams from the socket and those passed in by the network both go through hear(), which reads
 * the header, announces the text and looks up the handler. Both bind() and send() refuse addresses
 * that are not loopback, which keeps the traffic on this machine.
 */
#include "SimUdpEndpoint.h"

#include "platform/Log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

SimUdpEndpoint::SimUdpEndpoint(const QString &machineId, const QHostAddress &address, QObject *parent)
    : QObject(parent)
    , m_machineId(machineId)
    , m_address(address)
{ }

SimUdpEndpoint::~SimUdpEndpoint()
{
    close();
}

bool SimUdpEndpoint::bind(quint16 port)
{
    // Binding again replaces the old socket; the handlers stay registered.
    close();
    if (!m_address.isLoopback()) {
        Log::write(QStringLiteral("sim: a purifier on the network lives on a loopback address, not %1")
                       .arg(m_address.toString()));
        return false;
    }
    m_socket = new QUdpSocket(this);
    // The sharing flags let the bind succeed beside other sockets on this port that also allow
    // sharing, as far as the platform permits.
    if (!m_socket->bind(m_address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        Log::write(QStringLiteral("sim: purifier %1 cannot listen on %2:%3: %4")
                       .arg(Log::maskId(m_machineId), m_address.toString())
                       .arg(port)
                       .arg(m_socket->errorString()));
        close();
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &SimUdpEndpoint::readPending);
    return true;
}

void SimUdpEndpoint::close()
{
    delete m_socket;
    m_socket = nullptr;
}

quint16 SimUdpEndpoint::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void SimUdpEndpoint::on(const QString &familyAndCode, Handler handler)
{
    // One handler per key: a second call with the same family and code replaces the first.
    m_handlers.insert(familyAndCode, std::move(handler));
}

void SimUdpEndpoint::hear(const QByteArray &bytes, const QHostAddress &from, quint16 fromPort)
{
    Datagram datagram {bytes, QString::fromLatin1(bytes), std::nullopt, from, fromPort};
    datagram.header = SimPacket::readHeader(datagram.text);
    // Emitted before the lookup, so listeners also see datagrams that are then ignored.
    Q_EMIT heard(datagram.text);
    // Family "P" and code "001" make the key "P001"; text without a readable header gets an empty
    // key.
    const QString key = datagram.header ? datagram.header->family + datagram.header->code : QString();
    const auto handler = m_handlers.constFind(key);
    if (handler == m_handlers.constEnd()) {
        Log::write(QStringLiteral("sim: purifier %1 ignores a datagram of %2 bytes")
                       .arg(Log::maskId(m_machineId))
                       .arg(bytes.size()));
        return;
    }
    (*handler)(datagram);
}

void SimUdpEndpoint::send(const QString &text, const QHostAddress &to, quint16 port)
{
    if (!m_socket || !to.isLoopback())
        return;
    Log::write(QStringLiteral("sim: purifier %1 sends %2").arg(Log::maskId(m_machineId), text.trimmed()));
    m_socket->writeDatagram(text.toLatin1(), to, port);
}

void SimUdpEndpoint::readPending()
{
    // The socket is tested on each pass because a handler may call close(), which sets it to null.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        hear(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}
