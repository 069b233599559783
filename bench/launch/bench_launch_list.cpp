// A device list of many purifiers: merging the cloud's list into the local store, sorting the rows
// by name, and the list's first frame. Run under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/dev/bench/launch/bench_launch_list
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "launch/LocalListMerge.h"
#include "launch/MachineListOrder.h"
#include "platform/AppDataLocation.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/Window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString purifierId(int n)
{
    return QStringLiteral("ZV%1").arg(n, 10, 10, QLatin1Char('0')) + QStringLiteral("PASS");
}

MachineListPtr cloudList(int count)
{
    auto list = std::make_shared<MachineList>();
    for (int n = 0; n < count; ++n) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(purifierId(n));
        machine->setName(QStringLiteral("净化器-%1").arg((n * 7919) % count));
        machine->setLoc(QStringLiteral("广州"));
        list->append(machine);
    }
    return list;
}

// The list's merge: the cloud's records into the local store in one pass.
void BM_MergeIntoLocalStore(benchmark::State &state)
{
    const int count = int(state.range(0));
    const MachineListPtr cloud = cloudList(count);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir documents;
        AppDataLocation::setPath(documents.path());
        state.ResumeTiming();
        LocalListMerge::addMachinesToLocal(*cloud);
        benchmark::DoNotOptimize(AppTools::getMachineToLocal());
    }
    AppDataLocation::setPath(QString());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeIntoLocalStore)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Beside it, the same records added one by one (a whole-file read and write each).
void BM_AddOneByOne(benchmark::State &state)
{
    const int count = int(state.range(0));
    const MachineListPtr cloud = cloudList(count);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir documents;
        AppDataLocation::setPath(documents.path());
        state.ResumeTiming();
        for (const MachinePtr &machine : *cloud)
            AppTools::addMachineToLocal(machine);
    }
    AppDataLocation::setPath(QString());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddOneByOne)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortByName(benchmark::State &state)
{
    const MachineListPtr cloud = cloudList(int(state.range(0)));
    for (auto _ : state) {
        MachineList rows = *cloud;
        MachineListOrder::sortByName(rows);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_SortByName)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The list's first frame: the storyboard's device list built over a stored list of that many
// purifiers, loaded, sorted and painted once. The cloud and relay it asks are a loopback port
// that takes every connection and never answers.
void BM_FirstFrame(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/httpPort"), silent.serverPort());
    Settings::setOverride(QStringLiteral("cloud/relayPort"), silent.serverPort());
    QTemporaryDir documents;
    AppDataLocation::setPath(documents.path());
    AppTools::updateMachines(cloudList(count));

    AppDelegate delegate;
    for (auto _ : state) {
        auto window = std::make_unique<Window>();
        delegate.setWindow(window.get());
        auto *navigation = qobject_cast<NavigationController *>(
            Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                ->instantiateInitialViewController());
        window->setRootViewController(navigation);
        window->show();
        // What the event loop does before a first paint: polish and lay out what was built.
        QCoreApplication::sendPostedEvents();
        QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
        // Tearing the screens down is not the first frame.
        state.PauseTiming();
        delegate.setWindow(nullptr);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    AppDataLocation::setPath(QString());
    Settings::clearOverrides();
}
BENCHMARK(BM_FirstFrame)->Arg(3)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Log::setSink([](const QString &) {}); // the store logs every write; keep the timings clean
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
