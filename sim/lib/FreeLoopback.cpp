/*
 * Finds loopback addresses and UDP ports that are free at the moment of asking, by binding
 * short-lived sockets to them.
 */
#include "FreeLoopback.h"

#include <QHostAddress>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QUdpSocket>

namespace {

// Port 0 lets the system choose; both sockets close on return, so nothing stays occupied.
bool usable(const QString &address)
{
    QUdpSocket udp;
    QTcpServer tcp;
    return udp.bind(QHostAddress(address), 0) && tcp.listen(QHostAddress(address), 0);
}

} // namespace

QString FreeLoopback::address()
{
    // Shared by all callers in the process, so the mutex keeps two threads from being given the
    // same address.
    static QMutex mutex;
    static QSet<QString> given;
    QMutexLocker lock(&mutex);
    QRandomGenerator *random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 64; ++attempt) {
        // 127.1.0.1 to 127.254.255.254: never the demo's block, the network or the broadcast address.
        const QString candidate = QStringLiteral("127.%1.%2.%3")
                                      .arg(random->bounded(1, 255))
                                      .arg(random->bounded(0, 256))
                                      .arg(random->bounded(1, 255));
        if (!given.contains(candidate) && usable(candidate)) {
            given.insert(candidate);
            return candidate;
        }
    }
    // Empty after 64 failed attempts; callers must check for it.
    return QString();
}

// The probe closes on return, so the port is not reserved.
quint16 FreeLoopback::udpPort(const QString &address)
{
    QUdpSocket probe;
    probe.bind(QHostAddress(address), 0);
    return probe.localPort();
}
