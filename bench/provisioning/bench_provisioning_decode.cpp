// From the start of a provisioning task to the simulated purifier's decode, on loopback with no loss,
// for a 32-byte network name and a 64-byte password, at the real pace (time scale 1). Beside it the
// protocol's minimum: the 2 s guide phase, then every data length at 8 ms a packet.
//   bench_provisioning_decode [runs]   (default 3)
#include "FreeLoopback.h"
#include "SimServer.h"
#include "SimSetupPurifier.h"
#include "platform/Log.h"
#include "platform/ProvisioningTask.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// Each run gets its own simulated purifier and task. The task runs on a worker thread while this
// thread's event loop receives the purifier's state changes, and the end of the worker ends the
// loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString &) {});
    TimeSource::setScale(1.0);
    // Text that is not a number reads as 0 and becomes one run, so there is a sample for the
    // median.
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;

    const QString ssid(32, QLatin1Char('n'));
    const QString password(64, QLatin1Char('p'));
    const int codes = ProvisioningCodec::totalLength({ssid.toUtf8(), password.toUtf8(), {}, {}}) + 6;
    // Each code costs three packets. With a 2000 ms guide phase and 8 ms a packet, 100 codes would
    // need 2000 + 100 x 3 x 8 = 4400 ms.
    const double minimumMs = ProvisioningTiming::kGuideMs + codes * 3.0 * ProvisioningTiming::kPacketPauseMs;

    QList<double> measured;
    for (int run = 0; run < runs; ++run) {
        SimServer sim;
        sim.setupPorts = {0, FreeLoopback::udpPort()};
        const QString address = FreeLoopback::address();
        // The run number is padded to five digits, so run 0 is named ZVBENCH00000AB12.
        SimSetupPurifier *purifier
            = sim.addSetupPurifier(QStringLiteral("ZVBENCH%1AB12").arg(run, 5, 10, QLatin1Char('0')), address);
        if (!purifier) {
            std::fprintf(stderr, "cannot start the simulated purifier on %s\n", qPrintable(address));
            return 1;
        }
        // The purifier's port is known only once it has started, so the overrides are set again in
        // each run, before the task is built.
        Settings::setOverride(QStringLiteral("provisioning/target"), address);
        Settings::setOverride(QStringLiteral("provisioning/port"), purifier->provisioningPort());
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), sim.setupPorts.reply);
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
        ProvisioningTask task(ssid, QStringLiteral("a4:56:02:3c:7e:10"), password, true, 75000);

        QElapsedTimer clock;
        double decodedAt = -1;
        // With the application as context, this runs on the main thread, the same one that reads
        // the result after the loop.
        QObject::connect(purifier, &SimSetupPurifier::stateChanged, &app, [&](SimSetupPurifier::State state) {
            // A negative time means not decoded yet, so only the first decode is recorded.
            if (state == SimSetupPurifier::State::Decoded && decodedAt < 0) {
                decodedAt = clock.nsecsElapsed() / 1e6;
                task.interrupt();
            }
        });
        QThread *worker = QThread::create([&task] { task.executeForResults(1); });
        // The signal comes from the worker, so the quit is queued: even a task that ends before
        // exec() starts still stops the loop.
        QObject::connect(worker, &QThread::finished, &app, &QCoreApplication::quit);
        clock.start();
        worker->start();
        app.exec();
        // The finished signal can arrive before the thread has fully ended, and a QThread must not
        // be deleted while it runs.
        worker->wait();
        delete worker;
        if (decodedAt < 0) {
            std::fprintf(stderr, "run %d: the purifier did not decode\n", run + 1);
            return 1;
        }
        measured.append(decodedAt);
        std::printf("run %d: decoded after %.1f ms\n", run + 1, decodedAt);
    }
    std::sort(measured.begin(), measured.end());
    // An even count takes the upper of the two middle values: with 4 runs, index 2, the third
    // smallest.
    const double median = measured.at(measured.size() / 2);
    std::printf("%d data codes (%d packets); minimum %.1f ms (guide %d ms + %d packets x %d ms)\n", codes, codes * 3,
        minimumMs, ProvisioningTiming::kGuideMs, codes * 3, ProvisioningTiming::kPacketPauseMs);
    std::printf("median of %d runs: %.1f ms, %.3f x the minimum\n", runs, median, median / minimumMs);
    return 0;
}
