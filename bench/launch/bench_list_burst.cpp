// A burst of purifier-list changes, as the disk writer takes them: N changes of a list of M rows
// handed over in one turn of the event loop (`bench_list_burst [N=1000] [M=1000]`), beside one
// change of the same list, from the first change handed over to the last write on disk. Prints
// both times, the burst's from its last change on beside the single write as a ratio, the peak
// memory after each, and, with libslow_sync.so preloaded (bench/launch/list_burst.sh), the syncs
// each made. Checks that the last change is what the file holds.
#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesFile.h"
#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

// Given by libslow_sync.so when it is preloaded.
extern "C" long purifier_sync_count() __attribute__((weak));

namespace {

long syncs()
{
    return purifier_sync_count ? purifier_sync_count() : -1;
}

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

MachineListPtr list(int rows, int change)
{
    auto machines = std::make_shared<MachineList>();
    for (int n = 0; n < rows; ++n) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0')));
        machine->setName(QStringLiteral("客厅-%1-%2").arg(n).arg(change));
        machine->setIcon(AppTools::getImageIconForIndex(n % 5));
        machines->append(machine);
    }
    return machines;
}

struct Figures
{
    qint64 handedMs = 0; // the changes handed over
    qint64 ms = 0; // the last write on disk
    long syncs = 0;
};

// Hands `changes` lists over, one after the other, each made as a screen makes it and let go once
// handed over, and waits until the writer has run them.
Figures burst(int changes, int rows, int first)
{
    const long before = syncs();
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < changes; ++k)
        AppTools::updateMachines(list(rows, first + k));
    const qint64 handed = clock.elapsed();
    DiskWriter::drain();
    Figures figures {handed, clock.elapsed(), syncs() - before};
    QCoreApplication::processEvents(); // the answers of the writes
    return figures;
}

bool holdsChange(int rows, int change)
{
    const auto entries = MachinesFile::read(AppTools::machinesFilePath());
    return entries && entries->size() == rows
        && entries->last().toMap().value(MachinesFile::kName)
        == QStringLiteral("客厅-%1-%2").arg(rows - 1).arg(change);
}

} // namespace

int main(int argc, char **argv)
{
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/list-burst-XXXXXX"));
    AppDataLocation::setPath(dir.path());
    UserDefaults::setFilePath(dir.filePath(QStringLiteral("userdefaults.ini")));

    const Figures one = burst(1, rows, 0);
    const long onePeak = peakKb();
    if (!holdsChange(rows, 0)) {
        std::fprintf(stderr, "the single change is not on disk\n");
        return 1;
    }
    const Figures many = burst(changes, rows, 1);
    const long manyPeak = peakKb();
    if (!holdsChange(rows, changes)) {
        std::fprintf(stderr, "the last change of the burst is not on disk\n");
        return 1;
    }
    std::printf("%d changes of %d rows: handed over in %lld ms, %lld ms to the last write (%lld ms after the "
                "last change), %ld syncs, peak %ld KB\n",
        changes, rows, static_cast<long long>(many.handedMs), static_cast<long long>(many.ms),
        static_cast<long long>(many.ms - many.handedMs), many.syncs, manyPeak);
    std::printf("1 change of %d rows:  %lld ms to the write, %ld syncs, peak %ld KB\n", rows,
        static_cast<long long>(one.ms), one.syncs, onePeak);
    const qint64 after = many.ms - many.handedMs;
    std::printf("ratio burst / single: time after the last change %.3f, syncs %s\n",
        one.ms > 0 ? double(after) / one.ms : 0.0,
        one.syncs > 0 ? qPrintable(QString::number(double(many.syncs) / one.syncs, 'f', 3)) : "n/a");
    return 0;
}
