// How long a command packet takes from sendString() to the bytes at a loopback peer, beside a raw
// QTcpSocket write of the same bytes to the same peer, in the same run. Prints both and the ratio.
#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Accepts one connection at a time and counts what arrives on it.
struct Peer
{
    QTcpServer server;
    QTcpSocket *current = nullptr;
    qint64 received = 0;

    Peer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            current = server.nextPendingConnection();
            received = 0;
            QObject::connect(current, &QTcpSocket::readyRead, &server,
                [this, socket = current] { received += socket->readAll().size(); });
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
};

bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

struct Stats
{
    double median = 0;
    double mean = 0;
    double p99 = 0;
};

Stats summarize(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    Stats s;
    s.median = samples[samples.size() / 2];
    s.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    for (double v : samples)
        s.mean += v;
    s.mean /= double(samples.size());
    return s;
}

// Microseconds from `send` until the peer holds `bytes` more bytes.
std::vector<double> measure(Peer &peer, qint64 bytes, int rounds, const std::function<void()> &send)
{
    std::vector<double> samples;
    samples.reserve(size_t(rounds));
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        const qint64 before = peer.received;
        clock.start();
        send();
        if (!spinUntil([&] { return peer.received >= before + bytes; })) {
            // A send that never arrived measured nothing: no figure is better than a short one.
            std::fprintf(stderr, "round %d: the peer did not get the packet\n", i + 1);
            std::exit(1);
        }
        samples.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    return samples;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qtApp(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;
    Log::setSink([](const QString &) {}); // the log's cost is part of the manager, not of the console

    const QString appId = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const QString packet
        = CommandService::test_buildCmdData(appId, QStringLiteral("ZVAB12345678PASS"), QStringLiteral("011"));
    const QByteArray bytes = packet.toLatin1();

    Peer relay;
    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.server.serverPort());
    AppDelegate app;
    app.setAppId(appId);
    SocketManager manager(&app);
    manager.connectSocket();
    if (!spinUntil([&] { return manager.isConnected() && relay.current; })) {
        std::fprintf(stderr, "no relay connection\n");
        return 1;
    }
    manager.stopHeart(); // no heartbeat in the middle of the samples
    if (!spinUntil([&] { return relay.received > 0; })) {
        std::fprintf(stderr, "the relay got nothing from the link\n");
        return 1;
    }
    // A silent relay's new link is handed packets only once it has lived a while: not timed.
    measure(relay, bytes.size(), 1, [&] { manager.sendString(packet); });

    const Stats viaManager
        = summarize(measure(relay, bytes.size(), rounds, [&] { manager.sendString(packet); }));

    Peer raw;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, raw.server.serverPort());
    if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState && raw.current; })) {
        std::fprintf(stderr, "no raw loopback connection\n");
        return 1;
    }
    const Stats viaSocket = summarize(measure(raw, bytes.size(), rounds, [&] { socket.write(bytes); }));

    std::printf("%-30s %10s %10s %10s\n", "command packet to peer", "median us", "mean us", "p99 us");
    std::printf("%-30s %10.1f %10.1f %10.1f\n", "SocketManager::sendString", viaManager.median,
        viaManager.mean, viaManager.p99);
    std::printf(
        "%-30s %10.1f %10.1f %10.1f\n", "QTcpSocket::write", viaSocket.median, viaSocket.mean, viaSocket.p99);
    std::printf("%-30s %10.2fx %9.2fx\n", "ratio", viaManager.median / viaSocket.median,
        viaManager.mean / viaSocket.mean);
    return 0;
}
