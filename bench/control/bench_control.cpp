// What a user waits for on the control screen, each beside its floor measured the same way in the
// same run, and printed as a ratio:
//   tap to wire        a key press until its command arrives at a relay socket (the time the system
//                      took it in, not when the reading thread got to it), beside a raw loopback
//                      write of the same bytes to such a socket; the ratios' range beside their median;
//   record to screen   a status record written by the relay until the screen has taken it;
//   burst              records at 100 and at 1,000 a second for 5 s, written from another thread:
//                      p50 and p99 of record-to-redraw and the main thread's share of a core;
//   idle               5 s with nothing but heartbeats: the main thread's share of a core.
// Run: build/rel/bench/control/bench_control [RUNS=15]
#include "ControlFixture.h"
#include "Paired.h"
#include "SimPacket.h"
#include "WireTap.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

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

// Nanoseconds from `act` until the kernel received the chunk holding `mark` on the tap's socket
// (its receive stamp: when the tap's thread next runs plays no part). No such chunk within 5 s, or
// one without a stamp, fails the benchmark.
qint64 untilOnWire(WireTap &tap, const QByteArray &mark, const std::function<void()> &act)
{
    tap.takeChunks();
    const qint64 start = WireTap::realtimeNanoseconds();
    act();
    qint64 arrived = 0;
    require(spinUntil([&] {
        for (const WireTap::Chunk &chunk : tap.takeChunks()) {
            if (chunk.bytes.contains(mark)) {
                require(chunk.receivedNs > 0, "the tap's socket gave no receive time");
                arrived = chunk.receivedNs;
            }
        }
        return arrived != 0;
    }),
        "no chunk with the mark came on the wire within 5 s");
    return arrived - start;
}

double medianOf(int count, const std::function<double()> &one)
{
    std::vector<double> values;
    for (int n = 0; n < count; ++n)
        values.push_back(one());
    return median(values);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

qint64 threadCpuNanoseconds()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
        + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

// Paints of the window: for each, the newest record the screen had taken when it was drawn.
class PaintWatch : public QObject
{
public:
    PaintWatch(NewMainViewController *screen, QWidget *window)
        : m_screen(screen)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    struct Paint
    {
        qint64 ns;
        int shown;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_screen)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        const auto &data = m_screen->commandData();
        const int shown = data && data->airQualityValue ? data->airQualityValue->toInt() : -1;
        if (paints.empty() || paints.back().shown != shown)
            paints.push_back({WireTap::steadyNanoseconds(), shown});
        return false;
    }

private:
    QPointer<NewMainViewController> m_screen;
    QWidget *m_window;
};

// Records at that rate for that long into the screen; prints p50/p99 redraw and CPU.
void burst(ControlFixture &f, WireTap &tap, int perSecond, int seconds)
{
    const int count = perSecond * seconds;
    PaintWatch watch(f.screen, f.window.get());
    // Made here, before the clock starts: the relay's thread only writes them.
    auto messages = std::make_shared<std::vector<QByteArray>>();
    for (int i = 0; i < count; ++i) {
        PurifierStatus status;
        status.wind = 1 + i % 5;
        status.airValue = i % 1000;
        const QString record = f.record(status);
        messages->push_back(QByteArray("{\"data\":[\"") + record.toLatin1().replace("\n", "\\n") + "\"]}");
    }
    const auto message = [messages](int i) { return messages->at(size_t(i)); };
    const qint64 cpuBefore = threadCpuNanoseconds();
    const qint64 wallBefore = WireTap::steadyNanoseconds();
    tap.startBurst(message, perSecond, count);
    // The event loop as the app runs it, idle between records (a spinning loop would count as CPU).
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000 + 200, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu
        = double(threadCpuNanoseconds() - cpuBefore) / double(WireTap::steadyNanoseconds() - wallBefore);

    // Each record counts from its write to the first paint that showed it or a later one.
    std::vector<double> redraw;
    const int sent = tap.burstSent();
    int next = 0;
    for (const PaintWatch::Paint &paint : watch.paints) {
        if (paint.shown < 0)
            continue;
        // The newest record written before the paint that carries the value shown.
        int newest = -1;
        for (int i = sent - 1; i >= next; --i) {
            if (i % 1000 == paint.shown && tap.burstTime(i) <= paint.ns) {
                newest = i;
                break;
            }
        }
        for (; next <= newest; ++next)
            redraw.push_back(double(paint.ns - tap.burstTime(next)) / 1e6);
    }
    require(sent == count && !redraw.empty(), "a burst was not written whole, or none of it was drawn");
    std::printf("burst: %d records a second for %d s (%d written, %zu drawn)\n"
                "  record to redraw  p50 %.2f ms  p99 %.2f ms  (goal p99 within 16 ms)\n"
                "  main thread CPU   %.0f%% of a core (goal under 25%% at 1,000 a second)\n",
        perSecond, seconds, sent, redraw.size(), percentile(redraw, 0.5), percentile(redraw, 0.99),
        cpu * 100);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false"));

    ControlFixture fixture;
    if (!fixture.start())
        return 1;
    fixture.open();
    fixture.deliver(fixture.record(PurifierStatus()));

    // The app's relay link goes through the tap from now on.
    WireTap tap(fixture.sim.relayPort());
    Settings::setOverride(QStringLiteral("cloud/relayPort"), tap.port());
    TimeSource::setScale(0.01);
    fixture.sim.dropRelayLinks();
    if (!spinUntil([&] { return tap.hasClient() && fixture.app->isConnected(); })) {
        std::fprintf(stderr, "the app did not link through the tap\n");
        return 1;
    }
    TimeSource::setScale(1.0);
    NewMainViewController *screen = fixture.screen;

    // The same bytes as a key press sends, written raw from this thread to a tap of their own.
    QByteArray command;
    // A first press warms the path up; what it sends is not looked at.
    Q_EMIT screen->cmdLockBtn()->touchUpInside();
    spinUntil([&] { return !tap.takeChunks().isEmpty(); });
    for (int n = 0; n < 3 && command.isEmpty(); ++n) {
        tap.takeChunks();
        Q_EMIT screen->cmdLockBtn()->touchUpInside();
        spinUntil([&] {
            for (const WireTap::Chunk &chunk : tap.takeChunks())
                command += chunk.bytes;
            return !command.isEmpty();
        });
    }
    WireTap rawTap;
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, rawTap.port());
    raw.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (command.isEmpty() || !raw.waitForConnected(5000) || !spinUntil([&] { return rawTap.hasClient(); })) {
        std::fprintf(stderr, "no command seen, or no raw loopback link\n");
        return 1;
    }
    const QByteArray mark = fixture.kMachineId.toLatin1();
    const auto press = [&] {
        return double(untilOnWire(tap, mark, [&] { Q_EMIT screen->cmdLockBtn()->touchUpInside(); }));
    };
    const auto rawWrite = [&] {
        return double(untilOnWire(rawTap, mark, [&] {
            raw.write(command);
            raw.flush();
        }));
    };
    const PairedResult wire = paired(
        runs, [&] { return medianOf(20, press); }, [&] { return medianOf(20, rawWrite); });
    printPaired("tap to wire: a key press until its command is read on the relay's socket (other thread)",
        "ns", "key press", "raw loopback write", wire, runs, 1.5);

    // A record on the relay until the screen has taken it, beside the raw loopback trip.
    int wind = 1;
    PurifierStatus status;
    const auto record = [&] {
        wind = wind == 5 ? 1 : wind + 1;
        status.wind = wind;
        const QByteArray bytes = fixture.record(status).toLatin1();
        // The sim spaces one link's messages 25 ms apart: let that pass first.
        QElapsedTimer gap;
        gap.start();
        spinUntil([&] { return gap.elapsed() >= 30; });
        const qint64 start = WireTap::steadyNanoseconds();
        fixture.sim.sendRawOnRelay(bytes, fixture.appId);
        require(spinUntil([&] { return screen->windSpeed() == wind; }),
            "the screen did not take a record in 5 s");
        return double(WireTap::steadyNanoseconds() - start);
    };
    const PairedResult screenTrip = paired(
        runs, [&] { return medianOf(5, record); }, [&] { return medianOf(20, rawWrite); });
    printPaired("record to screen: a status record on the relay until the screen took it", "ns",
        "record to screen", "raw loopback write", screenTrip, runs, 0);

    burst(fixture, tap, 100, 5);
    burst(fixture, tap, 1000, 5);

    // Idle: nothing arrives but the link's heartbeats.
    const qint64 cpuBefore = threadCpuNanoseconds();
    const qint64 wallBefore = WireTap::steadyNanoseconds();
    QEventLoop idle;
    QTimer::singleShot(5000, &idle, &QEventLoop::quit);
    idle.exec();
    std::printf("idle: 5 s of heartbeats only, main thread CPU %.2f%% of a core (goal near zero)\n",
        100.0 * double(threadCpuNanoseconds() - cpuBefore)
            / double(WireTap::steadyNanoseconds() - wallBefore));
    return 0;
}
