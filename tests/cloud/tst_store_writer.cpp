#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesCapacity.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/DeviceIdentity.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/QuitSignals.h"
#include "platform/Settings.h"
#include "platform/WriteRetry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>

namespace {

// Every sync the process makes, on any thread: a slow disk makes each one wait.
std::atomic<int> g_syncs {0};

// While g_meet is set, each sync waits, up to kMeetingMs, until that many are under way at once
// (then none waits any longer): a writer that syncs one file after another never gets them there,
// and g_mostAtOnce tells how many it did get there.
constexpr int kMeetingMs = 10000;
std::atomic<int> g_meet {0};
std::atomic<int> g_atOnce {0};
std::atomic<int> g_mostAtOnce {0};

void meet()
{
    const int meeting = g_meet.load();
    if (meeting <= 0)
        return;
    const int now = ++g_atOnce;
    int most = g_mostAtOnce.load();
    while (most < now && !g_mostAtOnce.compare_exchange_weak(most, now)) { }
    QElapsedTimer waited;
    waited.start();
    while (g_mostAtOnce.load() < meeting && waited.elapsed() < kMeetingMs)
        QThread::msleep(1);
    --g_atOnce;
}

int countedSync(const char *name, int fd)
{
    using Sync = int (*)(int);
    ++g_syncs;
    meet();
    const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
    return real ? real(fd) : -1;
}

} // namespace

extern "C" int fsync(int fd)
{
    return countedSync("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return countedSync("fdatasync", fd);
}

namespace {

// Holds the disk writer: every write handed over after it waits until the gate opens. reached()
// tells once the writer is at the gate, so that everything handed over before it has run.
class WriterGate
{
public:
    WriterGate()
        : m_state(std::make_shared<State>())
    {
        DiskWriter::write([state = m_state] {
            state->entered.release();
            state->open.acquire();
            return true;
        });
    }
    ~WriterGate() { release(); }
    void release()
    {
        if (!m_released)
            m_state->open.release();
        m_released = true;
    }
    bool reached() { return m_state->entered.tryAcquire(1, 5000); }

private:
    struct State
    {
        QSemaphore open;
        QSemaphore entered;
    };
    std::shared_ptr<State> m_state;
    bool m_released = false;
};

QString purifierId(int n)
{
    return QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0'));
}

MachineListPtr machines(int count, const QString &name)
{
    auto list = std::make_shared<MachineList>();
    for (int n = 0; n < count; ++n) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(purifierId(n));
        machine->setName(name);
        list->append(machine);
    }
    return list;
}

QVariantList entries(int count)
{
    QVariantList list;
    for (int n = 0; n < count; ++n)
        list.append(QVariantMap {{MachinesFile::kId, purifierId(n)}});
    return list;
}

QStringList namesOf(const MachineListPtr &list)
{
    QStringList names;
    for (const MachinePtr &machine : *list)
        names.append(machine->name().value_or(QString()));
    return names;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariant onDisk(const QString &key)
{
    if (!QFile::exists(UserDefaults::filePath()))
        return {};
    return QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(key);
}

// The purifier list written again and again until the process is killed: each write the list of
// one more purifier than the last, two writes handed over at any time, and the length of each
// written list printed on standard output once the writer says it is on disk.
int writeUntilKilled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppDataLocation::setPath(QString::fromLocal8Bit(argv[2]));
    const QString path = AppTools::machinesFilePath();
    int next = 1;
    std::function<void()> hand = [&] {
        const int length = next++;
        MachinesStore::write(path, entries(length), &app, [&, length](bool written) {
            if (written) {
                std::printf("%d\n", length);
                std::fflush(stdout);
            }
            hand();
        });
    };
    hand();
    hand();
    return app.exec();
}

// Hands a list and a user default over behind a slow write, in the data folder `folder`: the
// writes that the process's end must wait for.
void handChangesBehindASlowWrite(const char *folder)
{
    AppDataLocation::setPath(QString::fromLocal8Bit(folder));
    UserDefaults::setFilePath(QString::fromLocal8Bit(folder) + QStringLiteral("/defaults.ini"));
    DiskWriter::write([] {
        QThread::msleep(300);
        return true;
    });
    AppTools::updateMachines(machines(3, QStringLiteral("kept")));
    UserDefaults::setValue(QStringLiteral("app_id"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
}

// What handChangesBehindASlowWrite() handed over, as it is on disk in `folder`.
void checkChangesLanded(const QString &folder)
{
    AppDataLocation::setPath(folder);
    const auto list = MachinesFile::read(AppTools::machinesFilePath());
    AppDataLocation::setPath(QString());
    QVERIFY(list);
    QCOMPARE(list->size(), 3);
    QCOMPARE(QSettings(folder + QStringLiteral("/defaults.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("app_id"))
                 .toString(),
        QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
}

// A first launch's three files (the list, the user defaults and the phone's identifier) handed to
// the disk writer in the data folder argv[2] (XDG_DATA_HOME points there too) and the application
// ended at once, as a window closed while they are written: prints how many syncs its end made
// and the most that were under way at once.
int threeFilesAndEnd(int argc, char **argv)
{
    {
        QCoreApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(argv[2]);
        AppDataLocation::setPath(folder);
        UserDefaults::setFilePath(folder + QStringLiteral("/Preferences/userdefaults.ini"));
        g_syncs = 0;
        g_meet = 3;
        AppTools::updateMachines(machines(3, QStringLiteral("first")));
        DeviceIdentity::identifierForVendor();
        UserDefaults::setValue(QStringLiteral("app_id"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    }
    std::printf("%d %d\n", g_syncs.load(), g_mostAtOnce.load());
    return 0;
}

// Returns from main at once: the application's end must wait for the writes.
int writeAndEnd(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    handChangesBehindASlowWrite(argv[2]);
    return 0;
}

// As a person's last change before the session ends: says so on standard output, then waits for a
// signal to end it.
int changeUntilSignalled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuitSignals::install();
    handChangesBehindASlowWrite(argv[2]);
    std::printf("changed\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

// The store's writes go to the disk writer's thread: the main thread never waits for them, reads
// see them at once, and they reach the disk in order, by the app's end and through a kill.
class TestStoreWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesRunInTurnOffTheMainThread()
    {
        WriterGate gate;
        QVERIFY(gate.reached());
        std::vector<int> ran;
        std::atomic<bool> offMainThread {true};
        QThread *main = QThread::currentThread();
        QList<std::pair<int, bool>> answers;
        QObject context;
        for (int n = 0; n < 5; ++n) {
            DiskWriter::write(
                [&, n] {
                    offMainThread = offMainThread && QThread::currentThread() != main;
                    ran.push_back(n);
                    return n % 2 == 0;
                },
                &context,
                [&, n](bool written) {
                    QCOMPARE(QThread::currentThread(), main);
                    answers.append({n, written});
                });
        }
        // Every call returned while the writer was held.
        QVERIFY(ran.empty());
        gate.release();
        DiskWriter::drain();
        QCOMPARE(ran, (std::vector<int> {0, 1, 2, 3, 4}));
        QVERIFY(offMainThread);
        QVERIFY(answers.isEmpty()); // answers come through the main thread's event loop
        QTRY_COMPARE(answers.size(), 5);
        QCOMPARE(
            answers, (QList<std::pair<int, bool>> {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}}));
    }

    void answerIsBoundToItsContext()
    {
        int answered = 0;
        auto *gone = new QObject;
        QObject kept;
        {
            WriterGate gate;
            DiskWriter::write([] { return false; }, gone, [&](bool) { ++answered; });
            DiskWriter::write(
                [] { return false; }, &kept, [&](bool written) { answered += written ? 100 : 10; });
            delete gone;
        }
        DiskWriter::drain();
        QTRY_COMPARE(answered, 10);
        QTest::qWait(50);
        QCOMPARE(answered, 10);
    }

    // Until a write is on disk its value answers from memory, and the file keeps what an earlier
    // write left there.
    void readsSeeWhatIsNotOnDiskYet()
    {
        StoreFixture store;
        const QString key = QStringLiteral("OperationMachine");
        auto first = std::make_unique<WriterGate>();
        UserDefaults::setValue(key, QStringLiteral("first"));
        UserDefaults::synchronize();
        AppTools::updateMachines(machines(2, QStringLiteral("first")));
        QVERIFY(!onDisk(key).isValid());
        QVERIFY(!QFile::exists(AppTools::machinesFilePath()));
        WriterGate second;
        // The first writes land.
        first->release();
        QVERIFY(second.reached());
        UserDefaults::setValue(key, QStringLiteral("second"));
        UserDefaults::synchronize();
        AppTools::updateMachines(machines(3, QStringLiteral("second")));

        QCOMPARE(onDisk(key), QVariant(QStringLiteral("first")));
        QCOMPARE(MachinesFile::read(AppTools::machinesFilePath())->size(), 2);
        QCOMPARE(UserDefaults::value(key), QVariant(QStringLiteral("second")));
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), QStringList(3, QStringLiteral("second")));

        second.release();
        DiskWriter::drain();
        QCOMPARE(onDisk(key), QVariant(QStringLiteral("second")));
        QCOMPARE(MachinesFile::read(AppTools::machinesFilePath())->size(), 3);
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), QStringList(3, QStringLiteral("second")));
    }

    // Writes of one whole file handed over while it is being written, or while a barrier holds
    // the writer, are one write, of the last content, in the last one's turn; each caller still
    // hears how the file's write went, in the order of handing. The write under way is never
    // dropped, another file's write runs beside it, and a barrier runs after what came before it
    // and before what came after.
    void waitingWritesOfAFileAreOne_data()
    {
        QTest::addColumn<QString>("running"); // the file of the write under way; none: a barrier
        QTest::addColumn<bool>("lastWritten"); // what the last write of "a" answers
        QTest::newRow("behind a barrier") << QString() << true;
        QTest::newRow("behind a write of the same file") << QStringLiteral("a") << true;
        QTest::newRow("the last one refused") << QStringLiteral("a") << false;
    }
    void waitingWritesOfAFileAreOne()
    {
        QFETCH(QString, running);
        QFETCH(bool, lastWritten);
        constexpr int kBurst = 50;
        QMutex ranMutex;
        QStringList ran; // in the order the writes ran, on whichever writer's thread
        auto note = [&](const QString &what) {
            QMutexLocker lock(&ranMutex);
            ran.append(what);
        };
        QSemaphore entered;
        QSemaphore open;
        const std::function<bool()> held = [&] {
            entered.release();
            open.acquire();
            note(QStringLiteral("running"));
            return true;
        };
        if (running.isEmpty())
            DiskWriter::write(held);
        else
            DiskWriter::writeFile(running, held);
        QVERIFY(entered.tryAcquire(1, 5000));
        QObject context;
        QList<std::pair<int, bool>> answers;
        for (int n = 0; n < kBurst; ++n) {
            DiskWriter::writeFile(
                QStringLiteral("a"),
                [&, n] {
                    note(QStringLiteral("a%1").arg(n));
                    return n < kBurst - 1 || lastWritten;
                },
                &context,
                [&, n](bool written) {
                    answers.append({n, written});
                });
            if (n == 10)
                DiskWriter::writeFile(QStringLiteral("b"), [&] {
                    note(QStringLiteral("b"));
                    return true;
                });
            if (n == 20)
                DiskWriter::write([&] {
                    note(QStringLiteral("any"));
                    return true;
                });
        }
        open.release();
        DiskWriter::drain();
        QCOMPARE(ran.size(), 4);
        if (running.isEmpty())
            QCOMPARE(ran.first(2), (QStringList {QStringLiteral("running"), QStringLiteral("b")}));
        else // "b" did not wait for "a": they ran side by side, in either order
            QVERIFY(ran.contains(QStringLiteral("running")) && ran.contains(QStringLiteral("b")));
        QCOMPARE(ran.mid(2), (QStringList {QStringLiteral("any"), QStringLiteral("a%1").arg(kBurst - 1)}));
        QTRY_COMPARE(answers.size(), kBurst);
        for (int n = 0; n < kBurst; ++n)
            QCOMPARE(answers.at(n), std::make_pair(n, lastWritten));
    }

    // Closed while a first launch's three files are written, the app waits for them side by side:
    // a slow disk costs its end the slowest file's syncs, not the sum of all, and each file is
    // written once (its own sync and its folder's).
    void aQuitSyncsItsFilesSideBySide()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
        child.setProcessEnvironment(environment);
        child.start(
            QCoreApplication::applicationFilePath(), {QStringLiteral("--three-files-and-end"), dir.path()});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> counts = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(counts.size(), 2);
        QCOMPARE(counts.at(0).toInt(), 6); // syncs
        QCOMPARE(counts.at(1).toInt(), 3); // the most under way at once

        AppDataLocation::setPath(dir.path());
        const auto list = MachinesFile::read(AppTools::machinesFilePath());
        AppDataLocation::setPath(QString());
        QVERIFY(list);
        QCOMPARE(list->size(), 3);
        QCOMPARE(QSettings(dir.path() + QStringLiteral("/Preferences/userdefaults.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("app_id"))
                     .toString(),
            QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        QFile identity(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/identifierForVendor"));
        qunsetenv("XDG_DATA_HOME");
        QVERIFY2(identity.open(QIODevice::ReadOnly), qPrintable(identity.fileName()));
        QVERIFY(!QUuid::fromString(QString::fromLatin1(identity.readAll().trimmed())).isNull());
    }

    // Values set again as the file holds them (as a launch sets the app's id and city again) cost
    // no write, whatever type the file gave them back as; any change costs a write, and so does
    // a change set back while the write of it waits: the file will hold the change.
    void userDefaultsSetAgainAreNotWritten_data()
    {
        QTest::addColumn<QVariantMap>("set");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("setBack"); // what `set` changed, set back once it was handed over
        QTest::addColumn<bool>("written");
        const QVariantMap same {
            {QStringLiteral("app_id"), QStringLiteral("0123456789abcdef0123456789ABCDEF")},
            {QStringLiteral("cityCode"), 0}, {QStringLiteral("cityName"), QStringLiteral("广州市")},
            {QStringLiteral("shown"), true}, {QStringLiteral("list"), QStringList {"x", "y"}}};
        const QVariantMap changed {{QStringLiteral("cityName"), QStringLiteral("北京市")}};
        QTest::newRow("the same values") << same << QStringList() << false << false;
        QTest::newRow("the same values as texts")
            << QVariantMap {{QStringLiteral("cityCode"), QStringLiteral("0")},
                   {QStringLiteral("shown"), QStringLiteral("true")}}
            << QStringList() << false << false;
        QTest::newRow("a key never there removed")
            << QVariantMap() << QStringList {"never"} << false << false;
        QTest::newRow("a text changed") << changed << QStringList() << false << true;
        QTest::newRow("a number changed")
            << QVariantMap {{QStringLiteral("cityCode"), 1}} << QStringList() << false << true;
        QTest::newRow("a number become a text")
            << QVariantMap {{QStringLiteral("cityCode"), QStringLiteral(" 0")}} << QStringList() << false
            << true;
        QTest::newRow("a list changed")
            << QVariantMap {{QStringLiteral("list"), QStringList {"x"}}} << QStringList() << false << true;
        QTest::newRow("a key added") << QVariantMap {{QStringLiteral("other"), QString()}} << QStringList()
                                     << false << true;
        QTest::newRow("a key removed") << QVariantMap() << QStringList {"shown"} << false << true;
        QTest::newRow("changed and set back while its write waits")
            << changed << QStringList() << true << true;
    }
    void userDefaultsSetAgainAreNotWritten()
    {
        QFETCH(QVariantMap, set);
        QFETCH(QStringList, removed);
        QFETCH(bool, setBack);
        QFETCH(bool, written);
        StoreFixture store;
        const QVariantMap first {
            {QStringLiteral("app_id"), QStringLiteral("0123456789abcdef0123456789ABCDEF")},
            {QStringLiteral("cityCode"), 0}, {QStringLiteral("cityName"), QStringLiteral("广州市")},
            {QStringLiteral("shown"), true}, {QStringLiteral("list"), QStringList {"x", "y"}}};
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            UserDefaults::setValue(it.key(), it.value());
        UserDefaults::synchronize();
        DiskWriter::drain();
        // As the next launch finds it.
        UserDefaults::setFilePath(UserDefaults::filePath());
        const QByteArray before = bytesOf(UserDefaults::filePath());
        QVariantMap expected = first;
        const int syncs = g_syncs.load();
        {
            WriterGate gate;
            QVERIFY(gate.reached());
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                UserDefaults::setValue(it.key(), it.value());
                expected.insert(it.key(), it.value());
            }
            for (const QString &key : removed) {
                UserDefaults::remove(key);
                expected.remove(key);
            }
            UserDefaults::synchronize();
            if (setBack) {
                for (auto it = set.cbegin(); it != set.cend(); ++it) {
                    UserDefaults::setValue(it.key(), first.value(it.key()));
                    expected.insert(it.key(), first.value(it.key()));
                }
                UserDefaults::synchronize();
            }
        }
        DiskWriter::drain();
        if (written)
            QVERIFY(g_syncs.load() - syncs >= 2);
        else
            QCOMPARE(g_syncs.load() - syncs, 0);
        if (!written)
            QCOMPARE(bytesOf(UserDefaults::filePath()), before);
        // Read afresh from the file, each value is what was set last.
        UserDefaults::setFilePath(UserDefaults::filePath());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QCOMPARE(UserDefaults::value(it.key()).toString(), it.value().toString());
            QCOMPARE(UserDefaults::value(it.key()).toStringList(),
                it.value().typeId() == QMetaType::QStringList ? it.value().toStringList()
                                                              : QStringList {it.value().toString()});
        }
        for (const QString &key : removed)
            QVERIFY(!UserDefaults::value(key).isValid());
    }

    // A burst of list and user-default changes behind a busy writer leaves the last list and every
    // change of every batch on disk.
    void aBurstLandsWhole()
    {
        StoreFixture store;
        {
            WriterGate gate;
            QVERIFY(gate.reached());
            UserDefaults::setValue(QStringLiteral("only-first"), QStringLiteral("kept"));
            for (int n = 0; n < 100; ++n) {
                AppTools::updateMachines(machines(n % 7 + 1, QStringLiteral("burst-%1").arg(n)));
                UserDefaults::setValue(QStringLiteral("key-%1").arg(n % 10), n);
                UserDefaults::synchronize();
            }
            UserDefaults::remove(QStringLiteral("key-3"));
            UserDefaults::synchronize();
        }
        DiskWriter::drain();
        const auto list = MachinesFile::read(AppTools::machinesFilePath());
        QVERIFY(list);
        QStringList names;
        for (const QVariant &entry : *list)
            names.append(entry.toMap().value(MachinesFile::kName).toString());
        QCOMPARE(names, QStringList(99 % 7 + 1, QStringLiteral("burst-99")));
        QCOMPARE(onDisk(QStringLiteral("only-first")), QVariant(QStringLiteral("kept")));
        for (int k = 0; k < 10; ++k)
            QCOMPARE(onDisk(QStringLiteral("key-%1").arg(k)).toInt(), k == 3 ? 0 : 90 + k);
        QVERIFY(!onDisk(QStringLiteral("key-3")).isValid());
    }

    // The user defaults' file is what QSettings itself would write for the values, and where
    // QSettings writes them as they stand, its write costs the file's sync and its folder's alone:
    // no scratch file synced on the way.
    void userDefaultsAreOneWriteOfTheirFile_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("syncs"); // 0: not counted, made the way QSettings makes them
        QTest::newRow("texts, numbers, truth values")
            << QVariantMap {{QStringLiteral("app_id"), QStringLiteral("0123456789abcdef0123456789ABCDEF")},
                   {QStringLiteral("cityName"), QStringLiteral("广州")},
                   {QStringLiteral("cityCode"), QStringLiteral("101280101")},
                   {QStringLiteral("OperationMachine"), QString()}, {QStringLiteral("key-3.x"), 7},
                   {QStringLiteral("shown"), true},
                   {QStringLiteral("path"), QStringLiteral("a/b:c d+e_f-g.h")}}
            << 2;
        QTest::newRow("a text QSettings quotes")
            << QVariantMap {{QStringLiteral("a"), QStringLiteral("x;y,z=\"w\"")},
                   {QStringLiteral("b"), QStringLiteral(" edge ")}}
            << 0;
        QTest::newRow("a text QSettings escapes")
            << QVariantMap {{QStringLiteral("a"), QStringLiteral("@at")},
                   {QStringLiteral("b"), QStringLiteral("1\t2\n3")}}
            << 0;
        QTest::newRow("a list") << QVariantMap {{QStringLiteral("a"), QStringList {"x", "y"}}} << 0;
        QTest::newRow("keys QSettings escapes")
            << QVariantMap {{QStringLiteral("with space"), QStringLiteral("v")},
                   {QStringLiteral("group/key"), QStringLiteral("v")},
                   {QStringLiteral("é"), QStringLiteral("v")}}
            << 0;
    }
    void userDefaultsAreOneWriteOfTheirFile()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, syncs);
        StoreFixture store;
        const QString reference = store.path() + QStringLiteral("/reference.ini");
        {
            QSettings settings(reference, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        DiskWriter::drain();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            UserDefaults::setValue(it.key(), it.value());
        const int before = g_syncs.load();
        UserDefaults::synchronize();
        DiskWriter::drain();
        if (syncs > 0)
            QCOMPARE(g_syncs.load() - before, syncs);
        QFile written(UserDefaults::filePath());
        QFile expected(reference);
        QVERIFY(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected.readAll());
        // Read afresh from the file, each value is what was set.
        UserDefaults::setFilePath(UserDefaults::filePath());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QCOMPARE(UserDefaults::value(it.key()).toString(), it.value().toString());
            if (it.value().typeId() == QMetaType::QStringList)
                QCOMPARE(UserDefaults::value(it.key()).toStringList(), it.value().toStringList());
        }
    }

    void vendorIdentifierAnswersBeforeItIsStored()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        DeviceIdentity::resetCache();
        const QString stored = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/identifierForVendor");
        QUuid id;
        {
            WriterGate gate;
            id = DeviceIdentity::identifierForVendor();
            QVERIFY(!id.isNull());
            QCOMPARE(DeviceIdentity::identifierForVendor(), id);
            QVERIFY(!QFile::exists(stored));
        }
        DeviceIdentity::resetCache();
        QCOMPARE(DeviceIdentity::identifierForVendor(), id);
        QVERIFY(QFile::exists(stored));
        qunsetenv("XDG_DATA_HOME");
        DeviceIdentity::resetCache();
    }

    // A list write the disk refuses is still told in the log, once the writer has tried it.
    void refusedWriteIsLogged()
    {
        // The answers of earlier writes are told first.
        DiskWriter::drain();
        QCoreApplication::sendPostedEvents();
        StoreFixture store;
        // A file where the Documents folder belongs: the list cannot be made there, root or not.
        QFile blocker(store.path() + QStringLiteral("/Documents"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList lines;
        Log::setSink([&](const QString &line) { lines.append(line); });
        {
            WriterGate gate;
            AppTools::updateMachines(machines(1, QStringLiteral("x")));
            QVERIFY(lines.filter(QStringLiteral("write data flag")).isEmpty());
        }
        QTRY_COMPARE(lines.filter(QStringLiteral("write data flag")),
            QStringList {QStringLiteral("write data flag = 0")});
        Log::setSink({});
    }

    // A list write that failed waits in memory and is tried again until it lands; a later change
    // takes its place.
    void aFailedListWriteIsTriedAgain()
    {
        Settings::setOverride(QStringLiteral("disk/retrySeconds"), 0.05);
        StoreFixture store;
        const QString documents = store.path() + QStringLiteral("/Documents");
        const QString path = AppTools::machinesFilePath();
        QVERIFY(QDir(documents).removeRecursively());
        // A file where the Documents folder belongs: the list cannot be made there, root or not.
        QFile blocker(documents);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppTools::updateMachines(machines(2, QStringLiteral("first")));
        AppTools::updateMachines(machines(3, QStringLiteral("later")));
        DiskWriter::drain();
        QTest::qWait(5 * WriteRetry::interval());
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), QStringList(3, QStringLiteral("later")));

        QVERIFY(QFile::remove(documents));
        QVERIFY(QDir().mkpath(documents));
        QTRY_VERIFY(MachinesFile::read(path).value_or(QVariantList()).size() == 3);
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), QStringList(3, QStringLiteral("later")));
        Settings::clearOverride(QStringLiteral("disk/retrySeconds"));
    }

    // A list past what the file holds is never written, however often it would be tried: it stays
    // what reads get, the old file stays, and no retry writes it again and again.
    void aListPastTheCapacityIsNotTriedAgain()
    {
        Settings::setOverride(QStringLiteral("disk/retrySeconds"), 0.05);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        AppTools::updateMachines(machines(1, QStringLiteral("old")));
        DiskWriter::drain();
        QStringList lines;
        Log::setSink([&](const QString &line) { lines.append(line); });
        const QVariantList tooMany(
            MachinesCapacity::kMaxPurifiers + 1, QVariantMap {{MachinesFile::kId, QStringLiteral("A")}});
        bool answered = false;
        bool written = true;
        MachinesStore::write(path, tooMany, nullptr, [&](bool ok) {
            answered = true;
            written = ok;
        });
        DiskWriter::drain();
        QTRY_VERIFY(answered);
        QVERIFY(!written);
        QTest::qWait(5 * WriteRetry::interval());
        DiskWriter::drain();
        Log::setSink({});
        QCOMPARE(lines.filter(QStringLiteral("machines.plist not written")).size(), 1);
        QVERIFY(lines.filter(QStringLiteral("writing again")).isEmpty());
        QCOMPARE(MachinesStore::read(path).value_or(QVariantList()).size(), tooMany.size());
        QCOMPARE(MachinesFile::read(path).value_or(QVariantList()).size(), 1);
        Settings::clearOverride(QStringLiteral("disk/retrySeconds"));
    }

    void theApplicationsEndWaitsForTheWriter()
    {
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-end"), dir.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        checkChangesLanded(dir.path());
    }

    // The signals that end a session end the app as closing its window does: what it handed to the
    // disk writer is on disk when the process has ended, and it ends normally.
    void aQuitSignalEndsTheAppAfterItsWrites_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aQuitSignalEndsTheAppAfterItsWrites()
    {
        QFETCH(int, number);
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--change-until-signalled"), dir.path()});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 30000);
        QCOMPARE(child.readLine(), QByteArray("changed\n"));
        QCOMPARE(::kill(pid_t(child.processId()), number), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        checkChangesLanded(dir.path());
    }

    // Killed at any moment while it writes, the process leaves a whole list, at least as long as
    // the last one the writer said was on disk; what a killed write left beside it goes at launch.
    void aKillLeavesTheOldOrTheNewList()
    {
        QTemporaryDir dir;
        AppDataLocation::setPath(dir.path());
        const QString path = AppTools::machinesFilePath();
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write-until-killed"), dir.path()});
            QVERIFY(child.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 10000);
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 60)));
            child.kill();
            QVERIFY(child.waitForFinished());
            int written = 0;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                written = qMax(written, line.toInt());
            QVERIFY(written > 0);

            const auto list = MachinesFile::read(path);
            QVERIFY2(list, qPrintable(QStringLiteral("round %1: the list does not read").arg(round)));
            QVERIFY2(list->size() >= written,
                qPrintable(QStringLiteral("round %1: %2 entries, %3 written")
                               .arg(round)
                               .arg(list->size())
                               .arg(written)));
            QCOMPARE(*list, entries(int(list->size())));

            // Beside it at most what killed writes left, which the launch removes.
            MachinesFile::removeLeftoverWrites(path);
            QCOMPARE(QDir(AppDataLocation::documents()).entryList(QDir::Files | QDir::Hidden),
                QStringList {QStringLiteral("machines.plist")});
        }
        AppDataLocation::setPath(QString());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--three-files-and-end") == 0)
        return threeFilesAndEnd(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--write-and-end") == 0)
        return writeAndEnd(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--change-until-signalled") == 0)
        return changeUntilSignalled(argc, argv);
    QCoreApplication app(argc, argv);
    TestStoreWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_writer.moc"
