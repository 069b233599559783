// A device list of many purifiers: merging the cloud's list into the local store, sorting the rows
// by name, and the list's first frame. Run under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/dev/bench/launch/bench_launch_list
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "launch/LocalListMerge.h"
#include "launch/MachineListOrder.h"
#include "platform/AppDataLocation.h"
#include "platform/Log.h"

#include <QApplication>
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
