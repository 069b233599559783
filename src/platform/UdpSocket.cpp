/*
 * Wraps a QUdpSocket so that set-up calls answer at once with a bool and optional error text,
 * while datagrams and send results arrive as signals. The port is bound first, since
 * enableBroadcast() and beginReceiving() refuse an unbound socket. Incoming datagrams go from
 * readyRead to readPending(), which takes them only while m_receiving is set.
 */
#include "platform/UdpSocket.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <sys/socket.h>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

UdpSocket::UdpSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpSocket::readPending);
}

UdpSocket::~UdpSocket()
{
    // The socket is a child, deleted after this class's part is gone, so its signals must no
    // longer reach readPending().
    m_socket->disconnect(this);
}

bool UdpSocket::bindToPort(quint16 port, QString *error)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        setError(error, QStringLiteral("Cannot bind a socket more than once"));
        return false;
    }
    if (!m_socket->bind(
            QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        setError(error, m_socket->errorString());
        return false;
    }
    return true;
}

bool UdpSocket::enableBroadcast(bool enable, QString *error)
{
    const qintptr fd = m_socket->socketDescriptor();
    if (m_socket->state() != QAbstractSocket::BoundState || fd < 0) {
        setError(error, QStringLiteral("Socket is not bound"));
        return false;
    }
    const int flag = enable ? 1 : 0;
    if (::setsockopt(int(fd), SOL_SOCKET, SO_BROADCAST, &flag, sizeof flag) != 0) {
        setError(error, QStringLiteral("Cannot change the broadcast option"));
        return false;
    }
    return true;
}

bool UdpSocket::beginReceiving(QString *error)
{
    if (m_socket->state() != QAbstractSocket::BoundState) {
        setError(error, QStringLiteral("Socket is not bound"));
        return false;
    }
    m_receiving = true;
    // readyRead is not emitted again for datagrams left unread before receiving began, so they
    // need a read of their own; it is queued so that no signal fires inside this call.
    if (m_socket->hasPendingDatagrams())
        QMetaObject::invokeMethod(this, &UdpSocket::readPending, Qt::QueuedConnection);
    return true;
}

void UdpSocket::sendData(const QByteArray &bytes, const QString &host, quint16 port, int tag)
{
    const QHostAddress address(host);
    QString error;
    // Only numeric addresses parse; a host name gives a null address and fails without a lookup.
    if (address.isNull())
        error = QStringLiteral("Unknown host ") + host;
    else if (m_socket->writeDatagram(bytes, address, port) != bytes.size())
        error = m_socket->errorString();
    // With this as context, the report is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this, tag, error] {
        if (error.isEmpty())
            Q_EMIT didSendData(tag);
        else
            Q_EMIT didNotSendData(tag, error);
    });
}

void UdpSocket::close()
{
    // Read before closing, so that closing a second time emits no didClose().
    const bool wasOpen = m_socket->state() != QAbstractSocket::UnconnectedState;
    m_receiving = false;
    m_socket->close();
    if (wasOpen)
        Q_EMIT didClose(QString());
}

bool UdpSocket::isClosed() const
{
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

quint16 UdpSocket::localPort() const
{
    return m_socket->localPort();
}

void UdpSocket::readPending()
{
    // Tested each round, because a slot may call close() while datagrams still wait.
    while (m_receiving && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        Q_EMIT didReceiveData(
            datagram.data(), datagram.senderAddress().toString(), quint16(datagram.senderPort()));
    }
}
