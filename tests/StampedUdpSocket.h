#pragma once

#include "StampedReceive.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The test's end of a UDP exchange on loopback, each datagram stamped with the time the system took it
// in. On loopback that is the moment the other side sent it, however late a loaded machine lets the
// test read it: what the app sends can be timed without the test's own delays in the figures.
class StampedUdpSocket : public QObject
{
public:
    struct Datagram
    {
        QByteArray data;
        qint64 ms = 0; // when it was sent, in milliseconds since the clock was last restarted
    };
    // Runs for every datagram, in the order they came.
    std::function<void(const Datagram &)> onDatagram;

    StampedUdpSocket() { restartClock(); }
    ~StampedUdpSocket() override
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // IPv4 only; `shared` lets others bind the same port (as the app does on every address).
    bool bind(const QHostAddress &address, quint16 port, bool shared = false)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0
            || (shared && ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0))
            return false;
        sockaddr_in local = socketAddress(address, port);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
            return false;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &StampedUdpSocket::readAll);
        return true;
    }

    quint16 localPort() const
    {
        sockaddr_in local {};
        socklen_t size = sizeof local;
        if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &size) != 0)
            return 0;
        return ntohs(local.sin_port);
    }

    bool writeDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port)
    {
        const sockaddr_in remote = socketAddress(to, port);
        return ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0,
                   reinterpret_cast<const sockaddr *>(&remote), sizeof remote)
            == bytes.size();
    }

    void restartClock() { m_originNs = realtimeNanoseconds(); }
    qint64 elapsed() const { return (realtimeNanoseconds() - m_originNs) / 1'000'000; }

private:
    static sockaddr_in socketAddress(const QHostAddress &address, quint16 port)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(address.toIPv4Address());
        return a;
    }

    void readAll()
    {
        for (;;) {
            char buffer[65536];
            qint64 stamp = 0;
            const ssize_t size = receiveStamped(m_fd, buffer, sizeof buffer, stamp);
            if (size < 0)
                return;
            Datagram datagram {QByteArray(buffer, qsizetype(size)), elapsed()};
            if (stamp > 0)
                datagram.ms = (stamp - m_originNs) / 1'000'000;
            if (onDatagram)
                onDatagram(datagram);
        }
    }

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_originNs = 0;
};
