// What a user waits for on the control screen: a key press until its command is on the relay, and a
// status record on the relay until the screen has drawn it. Beside each, the same bytes over a bare
// loopback socket pair in the same run, the floor any link could reach.
#include "ControlFixture.h"
#include "RatioReporter.h"

#include "platform/Log.h"
#include "platform/View.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

ControlFixture *g_fixture = nullptr;

// Runs the event loop until the condition holds; false after 5 s.
template<class Condition> bool spinUntil(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (clock.elapsed() > 5000)
            return false;
    }
    return true;
}

void pressToRelay(benchmark::State &state)
{
    ControlFixture &f = *g_fixture;
    NewMainViewController *s = f.screen;
    int seen = 0;
    QObject::connect(&f.sim, &SimServer::relayReceived, s, [&seen](const QString &) { ++seen; });
    for (auto _ : state) {
        const int before = seen;
        Q_EMIT s->cmdLockBtn()->touchUpInside();
        if (!spinUntil([&] { return seen > before; })) {
            state.SkipWithError("the command did not reach the relay");
            break;
        }
    }
    QObject::disconnect(&f.sim, &SimServer::relayReceived, s, nullptr);
}

void recordToScreen(benchmark::State &state)
{
    ControlFixture &f = *g_fixture;
    NewMainViewController *s = f.screen;
    PurifierStatus status;
    int wind = 1;
    for (auto _ : state) {
        // The sim spaces the messages of one link 25 ms apart to keep their boundaries; let that
        // pause pass outside the measured time, so each record is written the moment it is sent.
        state.PauseTiming();
        QElapsedTimer gap;
        gap.start();
        spinUntil([&] { return gap.elapsed() >= 30; });
        state.ResumeTiming();
        wind = wind == 5 ? 1 : wind + 1;
        status.wind = wind;
        f.sim.sendRawOnRelay(f.record(status).toLatin1(), f.appId);
        if (!spinUntil([&] { return s->windSpeed() == wind; })) {
            state.SkipWithError("the record was not drawn");
            break;
        }
        s->view()->repaint();
    }
}

// One packet from one loopback socket to another.
void loopback(benchmark::State &state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!spinUntil([&] { return server.hasPendingConnections(); })) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    const QByteArray packet = g_fixture->record(PurifierStatus()).toLatin1();
    for (auto _ : state) {
        client.write(packet);
        qint64 got = 0;
        if (!spinUntil([&] {
                got += peer->readAll().size();
                return got >= packet.size();
            })) {
            state.SkipWithError("loopback lost the packet");
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setSink([](const QString &) {});

    ControlFixture fixture;
    if (!fixture.start())
        return 1;
    fixture.open();
    fixture.deliver(fixture.record(PurifierStatus()));
    g_fixture = &fixture;

    benchmark::RegisterBenchmark("control/press to relay", pressToRelay)->UseRealTime();
    benchmark::RegisterBenchmark("control/record to screen", recordToScreen)->UseRealTime();
    benchmark::RegisterBenchmark("loopback/one packet", loopback)->UseRealTime();

    RatioReporter reporter("loopback ns");
    reporter.addPair("control/press to relay/real_time", "loopback/one packet/real_time");
    reporter.addPair("control/record to screen/real_time", "loopback/one packet/real_time");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_fixture = nullptr;
    return 0;
}
