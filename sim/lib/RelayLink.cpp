#include "RelayLink.h"

#include "platform/Log.h"

#include <algorithm>

namespace {

// The longest line the relay keeps waiting for a line feed; packets are far shorter.
constexpr qsizetype kMaxLineBytes = 8 * 1024;

// What a log line shows of a message that was sent: its head, as lines of received input are shown.
QString logged(const QByteArray &bytes)
{
    return Log::excerpt(QString::fromLatin1(bytes).trimmed());
}

} // namespace

QByteArray RelayLink::encode(const QString &message)
{
    for (const QChar c : message) {
        if (c.unicode() > 0xff)
            return message.toUtf8(); // JSON with text outside Latin-1 goes as UTF-8
    }
    return message.toLatin1();
}

QByteArray RelayLink::encodeUtf8(const QByteArray &message)
{
    const bool ascii = std::all_of(
        message.cbegin(), message.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? message : encode(QString::fromUtf8(message));
}

RelayLink::RelayLink(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    socket->setParent(this);
    m_gap.setSingleShot(true);
    connect(&m_gap, &QTimer::timeout, this, &RelayLink::writeNext);
    connect(socket, &QTcpSocket::readyRead, this, &RelayLink::readLines);
    connect(socket, &QTcpSocket::disconnected, this, [this] { Q_EMIT closed(this); });
}

bool RelayLink::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RelayLink::setStalled(bool stalled)
{
    m_stalled = stalled;
    if (!stalled) {
        readLines();
        writeNext();
    }
}

void RelayLink::readLines()
{
    if (!m_socket || m_stalled)
        return;
    m_buffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            Q_EMIT lineReceived(this, QString::fromLatin1(line));
    }
    if (m_buffer.size() > kMaxLineBytes) {
        Log::write(QStringLiteral("sim relay < (dropped %1 bytes without a line feed)").arg(m_buffer.size()));
        m_buffer.clear();
    }
    if (m_readOnce && m_socket) {
        m_outgoing.clear();
        m_socket->disconnectFromHost();
    }
}

void RelayLink::send(const QString &message)
{
    sendRaw(encode(message));
}

void RelayLink::sendRaw(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_outgoing.enqueue(bytes);
    if (!m_gap.isActive())
        writeNext();
}

void RelayLink::writeNext()
{
    if (!isOpen()) {
        m_outgoing.clear();
        return;
    }
    if (m_outgoing.isEmpty() || m_stalled)
        return;
    if (m_gapMs > 0 && m_sinceWrite.isValid() && m_sinceWrite.elapsed() < m_gapMs) {
        m_gap.start(int(m_gapMs - m_sinceWrite.elapsed()));
        return;
    }
    if (m_cut) {
        const QByteArray whole = m_outgoing.dequeue();
        const QByteArray half = whole.left(whole.size() / 2);
        if (Log::keeps())
            Log::write(QStringLiteral("sim relay > (cut) ") + logged(half));
        m_socket->write(half);
        m_socket->disconnectFromHost();
        m_outgoing.clear();
        return;
    }
    if (m_gapMs == 0) {
        // Everything waiting goes at once, as a busy relay's messages do.
        while (!m_outgoing.isEmpty()) {
            const QByteArray bytes = m_outgoing.dequeue();
            if (Log::keeps())
                Log::write(QStringLiteral("sim relay > ") + logged(bytes));
            m_socket->write(bytes);
        }
        m_socket->flush();
        return;
    }
    const QByteArray bytes = m_outgoing.dequeue();
    if (Log::keeps())
        Log::write(QStringLiteral("sim relay > ") + logged(bytes));
    m_socket->write(bytes);
    // On its way at once, not once the relay's other work is done: a relay is a host of its own.
    m_socket->flush();
    m_sinceWrite.start();
    if (!m_outgoing.isEmpty())
        m_gap.start(m_gapMs);
}

void RelayLink::abort()
{
    m_outgoing.clear();
    if (m_socket)
        m_socket->abort();
}
