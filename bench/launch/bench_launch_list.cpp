// A device list of many purifiers, each figure beside its baseline in the same process and printed
// as a ratio (medians of pairs measured in turn):
//   record  a relay state record into a shown list of N purifiers, handled and redrawn, beside the
//           same into a shown list of 3;
//   launch  a second launch over N stored purifiers until a screenful of its rows is drawn, what
//           the user sees first (as bench/launch/second_launch.sh times it), beside the same with 3,
//           and what it costs for each purifier beyond the 3 (the file is read whole first);
//           then the same until every row shows its purifier online (the cloud's list merged, the
//           relay's "online" message of N records shown), which is work in proportion to the rows
//           and only reported; then the peak memory after launches with 3 only and after those with N
//           (the process's, the simulated cloud and relay of each launch included in both);
//   merge   merging 10 M cloud purifiers into the local store, per purifier, beside merging M
//           (1,000, or fewer where ten times as many would not read back).
// The launches' simulated cloud and relay answer from a thread of their own: a real cloud and relay
// are other hosts and work while the app does, so the time of the app's thread is the app's alone.
// A figure whose work was not done (rows not shown or not online, records not taken, a merged
// list that does not read back) stops the benchmark instead.
// Run under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/rel/bench/launch/bench_launch_list [N=1000] [M] [RUNS=7]
#include "Paired.h"
#include "SimPacket.h"
#include "SimServer.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppTools.h"
#include "core/link/SocketResultDelegate.h"
#include "core/model/Machine.h"
#include "core/protocol/Codes.h"
#include "core/store/MachinesCapacity.h"
#include "core/store/MachinesStore.h"
#include "launch/LocalListMerge.h"
#include "launch/MachineListViewController.h"
#include "launch/MachineStatusUpdate.h"
#include "platform/AppDataLocation.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/Storyboard.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <semaphore>
#include <sys/resource.h>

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

// Runs the event loop until the condition holds; false after 10 s.
template<class Condition> bool spinUntil(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (clock.elapsed() > 10000)
            return false;
    }
    return true;
}

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

MachineListViewController *showList(Window &window)
{
    auto *navigation = qobject_cast<NavigationController *>(
        Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))->instantiateInitialViewController());
    window.setRootViewController(navigation);
    window.show();
    return qobject_cast<MachineListViewController *>(navigation->viewControllers().first());
}

// A shown device list over that many stored purifiers; its cloud and relay never answer.
struct ShownList
{
    explicit ShownList(int count)
    {
        AppDataLocation::setPath(documents.path());
        AppTools::updateMachines(cloudList(count));
        list = showList(window);
        require(spinUntil([&] {
            return list->isAppeared() && !list->tableView()->needsReload()
                && list->machines()->size() == count;
        }),
            "the shown list did not get its rows");
        id = list->machines()->at(1)->machineUUID().value_or(QString());
    }
    // The list's writes land before its folder goes.
    ~ShownList() { DiskWriter::drain(); }

    // Nanoseconds per record: each handled as the link hands it on, then drawn. Each record turns
    // the row's state over: a record that changed nothing was not taken.
    double records(int count)
    {
        int taken = 0;
        const MachinePtr row = list->machines()->at(1);
        const double ns = nanosecondsOf([&] {
            for (int n = 0; n < count; ++n) {
                const QString code = n % 2 ? QStringLiteral("111") : QStringLiteral("000");
                const std::optional<QString> before = row->machineState();
                list->onResult(
                    VALUE_MSG_RECEIVER, {{QStringLiteral("data"), SimPacket::serverStatus(code, id, appId)}});
                QCoreApplication::processEvents();
                taken += row->machineState() != before ? 1 : 0;
            }
        }) / count;
        require(taken >= count - 1, "the list did not take the records");
        return ns;
    }

    QTemporaryDir documents;
    Window window;
    MachineListViewController *list = nullptr;
    QString id;
    QString appId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
};

bool isOnline(const MachinePtr &machine)
{
    return machine->machineState() == std::optional<QString>(MACHINE_STATE_ONLINE);
}

// What a second launch may spend for each stored purifier before a screenful of rows is drawn.
constexpr double kScreenfulMicrosecondsPerPurifier = 20;

// Milliseconds from building the list until a screenful of its rows is drawn, and until every row
// shows its purifier online.
struct LaunchTimes
{
    double screenful = 0;
    double all = 0;
    quint64 parses = 0; // of the list file, until every row is online
};

// The simulated cloud and relay of one launch, with the purifiers of those ids bound to every app,
// on a thread of their own: the simulation is made, set up, run and destroyed there and is handed
// nothing of the app's but the ids. Its ports and the phone's app id are read once it listens.
// The cloud and the relay share that thread, as two hosts would not: a heartbeat that comes while
// the list reply is being written waits for it. Each flushes what it writes at once, so a reply
// written does not wait for the other's work.
class PeerThread : public QThread
{
public:
    explicit PeerThread(const QStringList &purifierIds)
        : m_purifierIds(purifierIds)
    {
        setObjectName(QStringLiteral("peer")); // the thread's name in a profile
        start();
        m_ready.acquire();
        require(m_listening, "the simulated cloud and relay could not listen");
    }
    // Ends the thread's event loop: the simulation, its links and timers go in their own thread.
    ~PeerThread() override
    {
        quit();
        wait();
    }

    quint16 httpPort = 0;
    quint16 relayPort = 0;
    QString httpHost;
    QString appId;

private:
    void run() override
    {
        SimServer sim;
        m_listening = sim.start();
        for (const QString &id : m_purifierIds) {
            sim.addPurifier(id, QStringLiteral("广州"));
            sim.bindToEveryApp(id);
        }
        appId = sim.registerPhone(QStringLiteral("bench-phone"));
        httpPort = sim.httpPort();
        relayPort = sim.relayPort();
        httpHost = sim.httpHost();
        m_ready.release();
        if (m_listening)
            exec();
    }

    const QStringList m_purifierIds;
    std::binary_semaphore m_ready {0};
    bool m_listening = false;
};

// One second launch over that many stored purifiers, the rows' states as the relay's "online"
// message says.
LaunchTimes secondLaunch(int count, const MachineListPtr &stored)
{
    MachineStatusUpdate::forgetReportedStates();
    QStringList ids;
    for (const MachinePtr &machine : *stored)
        ids.append(*machine->machineUUID());
    PeerThread peer(ids);
    const QString appId = peer.appId;
    Settings::setOverride(QStringLiteral("cloud/httpPort"), peer.httpPort);
    Settings::setOverride(QStringLiteral("cloud/relayPort"), peer.relayPort);
    Settings::setOverride(QStringLiteral("geocoder/host"), peer.httpHost);
    QTemporaryDir documents;
    AppDataLocation::setPath(documents.path());
    UserDefaults::setFilePath(documents.filePath(QStringLiteral("defaults.ini")));
    AppTools::updateMachines(stored);
    DiskWriter::drain(); // a second launch reads the list from the file
    // As a new process does, knowing nothing of it.
    MachinesStore::forget(AppTools::machinesFilePath());
    const quint64 parsed = MachinesStore::fileReads();

    QElapsedTimer clock;
    clock.start();
    // The app shell as a launch makes it; the launch screen's registration is not timed here (the
    // list is shown at once, as after a known app id).
    auto app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    app->setAppId(appId);
    auto window = std::make_unique<Window>();
    app->setWindow(window.get());
    MachineListViewController *list = showList(*window);
    LaunchTimes times;
    const auto drawn = [&] {
        return list->isAppeared() && list->machines()->size() == count && !list->tableView()->needsReload();
    };
    // What second_launch.sh waits for: the rows of the whole list, a screenful of them drawn.
    const auto screenful = [&] { return list->tableView()->visibleCells().size() >= qMin(count, 6); };
    const bool shown = spinUntil([&] {
        if (!drawn())
            return false;
        if (times.screenful == 0 && screenful()) {
            QCoreApplication::processEvents(); // the rows' last pictures drawn
            times.screenful = double(clock.nsecsElapsed()) / 1e6;
        }
        return std::all_of(list->machines()->cbegin(), list->machines()->cend(), isOnline);
    });
    QCoreApplication::processEvents(); // the rows' last pictures drawn
    times.all = double(clock.nsecsElapsed()) / 1e6;
    times.parses = MachinesStore::fileReads() - parsed;
    if (times.screenful == 0)
        times.screenful = times.all;
    if (!shown) {
        int online = 0;
        for (const MachinePtr &row : *list->machines())
            online += row->machineState() == std::optional<QString>(MACHINE_STATE_ONLINE) ? 1 : 0;
        std::fprintf(stderr, "launch over %d purifiers: %d rows, %d online, appeared %d, connected %d\n",
            count, int(list->machines()->size()), online, int(list->isAppeared()), int(app->isConnected()));
        require(false, "a launch did not show every row online within 10 s");
    }
    app->setWindow(nullptr);
    window.reset();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The list the launch merged is written before its folder goes, and the store lets it go.
    DiskWriter::drain();
    MachinesStore::forget(AppTools::machinesFilePath());
    return times;
}

// Nanoseconds per purifier of merging that many cloud purifiers into an empty local store.
double mergePerPurifier(const MachineListPtr &cloud)
{
    QTemporaryDir documents;
    AppDataLocation::setPath(documents.path());
    // The file written included, as the disk writer does it.
    const double ns = nanosecondsOf([&] {
        LocalListMerge::addMachinesToLocal(*cloud);
        DiskWriter::drain();
    }) / double(cloud->size());
    // The next read parses the file, as a new process would: it must hold the merged list.
    MachinesStore::forget(AppTools::machinesFilePath());
    require(
        AppTools::getMachineToLocal()->size() == cloud->size(), "the merged list is not what the file holds");
    return ns;
}

// The most cloud purifiers whose stored list the app reads back (the list's size bound, MachinesCapacity),
// with a tenth to spare: a merge of more would time a write that the next read refuses.
int largestStoredList()
{
    constexpr int kSample = 100;
    QTemporaryDir documents;
    AppDataLocation::setPath(documents.path());
    LocalListMerge::addMachinesToLocal(*cloudList(kSample));
    DiskWriter::drain();
    const qint64 perPurifier = QFileInfo(AppTools::machinesFilePath()).size() / kSample;
    require(perPurifier > 0, "the sample list was not stored");
    return int(MachinesCapacity::kMaxBytes * 9 / 10 / perPurifier);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 1000;
    const int merged = args.size() > 2 ? args.at(2).toInt() : 0;
    const int runs = args.size() > 3 ? args.at(3).toInt() : 7;
    // Which figures: any of "record", "launch", "merge", comma-separated (all by default).
    const QStringList parts
        = args.size() > 4 ? args.at(4).split(QLatin1Char(',')) : QStringList {"record", "launch", "merge"};
    if (rows < 3 || merged < 0 || runs < 1) {
        std::fprintf(
            stderr, "usage: bench_launch_list [N >= 3] [M >= 1] [RUNS >= 1] [record,launch,merge]\n");
        return 2;
    }
    // What is timed is the list's own work: its log lines are dropped by their category.
    QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false"));
    QStandardPaths::setTestModeEnabled(true);
    Reachability::setStatusOverride(Reachability::ReachableViaWiFi);
    QTemporaryDir home;
    UserDefaults::setFilePath(home.filePath(QStringLiteral("defaults.ini")));
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
    Settings::setOverride(QStringLiteral("cloud/httpPort"), silent.serverPort());
    Settings::setOverride(QStringLiteral("cloud/relayPort"), silent.serverPort());
    Settings::setOverride(
        QStringLiteral("geocoder/host"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    Settings::setOverride(QStringLiteral("wifi/ssid"), QStringLiteral("HomeNet"));
    Settings::setOverride(QStringLiteral("wifi/bssid"), QStringLiteral("aa:bb:cc:00:11:22"));
    Settings::setOverride(QStringLiteral("location/nmeaFile"), home.filePath(QStringLiteral("none.nmea")));
    if (parts.contains(QStringLiteral("record"))) {
        AppDelegate delegate;
        ShownList small(3);
        ShownList large(rows);
        small.records(50);
        large.records(50);
        const PairedResult record = paired(
            runs, [&] { return large.records(200); }, [&] { return small.records(200); });
        const QByteArray label = QByteArray::number(rows) + " purifiers";
        printPaired("record: a state record into a shown list, handled and drawn", "ns per record",
            label.constData(), "3 purifiers", record, runs, 1.5);
    }

    if (parts.contains(QStringLiteral("launch"))) {
        const MachineListPtr few = cloudList(3);
        const MachineListPtr many = cloudList(rows);
        secondLaunch(3, few);
        const long peakFew = peakKilobytes();
        std::vector<LaunchTimes> manyTimes, fewTimes;
        for (int run = 0; run < runs; ++run) {
            manyTimes.push_back(secondLaunch(rows, many));
            fewTimes.push_back(secondLaunch(3, few));
        }
        const long peakMany = peakKilobytes();
        const auto pairs = [&](double LaunchTimes::*figure) {
            std::vector<double> s, b, r;
            for (int run = 0; run < runs; ++run) {
                s.push_back(manyTimes[size_t(run)].*figure);
                b.push_back(fewTimes[size_t(run)].*figure);
                r.push_back(b.back() > 0 ? s.back() / b.back() : 0);
            }
            return pairedOf(s, b, r);
        };
        const QByteArray label = QByteArray::number(rows) + " stored purifiers";
        // The whole file is read before its first rows show, so the screenful too costs a little
        // for every stored purifier: its goal is that cost, which a list that slows down with
        // its length (a quadratic step) exceeds.
        printPaired("launch: a second launch until a screenful of the list's rows is drawn", "ms",
            label.constData(), "3 stored purifiers", pairs(&LaunchTimes::screenful), runs, 0);
        std::vector<double> perRow;
        for (int run = 0; run < runs; ++run)
            perRow.push_back((manyTimes[size_t(run)].screenful - fewTimes[size_t(run)].screenful) * 1000.0
                / double(rows - 3));
        std::printf("  beyond the 3: %.1f us per stored purifier (median of %d pairs; goal at most %.0f)\n",
            median(perRow), runs, kScreenfulMicrosecondsPerPurifier);
        printPaired(
            "launch: the same until every row shows the relay's state (work in proportion to the rows)", "ms",
            label.constData(), "3 stored purifiers", pairs(&LaunchTimes::all), runs, 0);
        std::vector<double> parses;
        for (const LaunchTimes &run : manyTimes)
            parses.push_back(double(run.parses));
        std::printf("  the list file parsed %.0f times a launch with %d (median of %d; goal 1)\n",
            median(parses), rows, runs);
        std::printf("  peak memory after launches with 3 only: %ld KB; with %d too: %ld KB; ratio %.2f\n",
            peakFew, rows, peakMany, double(peakMany) / double(peakFew));
    }

    if (parts.contains(QStringLiteral("merge"))) {
        // 1,000 unless the app holds fewer than ten times as many (a size given must fit).
        const int largest = largestStoredList() / 10;
        require(merged <= largest,
            qPrintable(QStringLiteral("the app reads back lists of up to %1 purifiers: M at most %2")
                           .arg(largest * 10)
                           .arg(largest)));
        const int m = merged > 0 ? merged : std::min(1000, largest);
        const MachineListPtr few = cloudList(m);
        const MachineListPtr many = cloudList(m * 10);
        mergePerPurifier(few);
        const PairedResult merge = paired(
            runs, [&] { return mergePerPurifier(many); }, [&] { return mergePerPurifier(few); });
        const QByteArray subject = QByteArray::number(m * 10) + " purifiers";
        const QByteArray baseline = QByteArray::number(m) + " purifiers";
        printPaired("merge: cloud purifiers into the local store", "ns per purifier", subject.constData(),
            baseline.constData(), merge, runs, 1.5);
    }
    AppDataLocation::setPath(QString());
    UserDefaults::setFilePath(QString());
    Settings::clearOverrides();
    return 0;
}
