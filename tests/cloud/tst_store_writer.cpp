#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/DeviceIdentity.h"
#include "platform/DiskWriter.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>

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

// Hands writes behind a slow one and returns from main at once: the application's end must wait
// for all of them.
int writeAndEnd(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppDataLocation::setPath(QString::fromLocal8Bit(argv[2]));
    UserDefaults::setFilePath(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/defaults.ini"));
    DiskWriter::write([] {
        QThread::msleep(300);
        return true;
    });
    AppTools::updateMachines(machines(3, QStringLiteral("kept")));
    UserDefaults::setValue(QStringLiteral("app_id"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    return 0;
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

    // Until a write is on disk its value answers from memory; a later value handed over for the
    // same key or file keeps answering when an earlier write lands.
    void readsSeeWhatIsNotOnDiskYet()
    {
        StoreFixture store;
        const QString key = QStringLiteral("OperationMachine");
        auto first = std::make_unique<WriterGate>();
        UserDefaults::setValue(key, QStringLiteral("first"));
        UserDefaults::synchronize();
        AppTools::updateMachines(machines(2, QStringLiteral("first")));
        WriterGate second;
        UserDefaults::setValue(key, QStringLiteral("second"));
        UserDefaults::synchronize();
        AppTools::updateMachines(machines(3, QStringLiteral("second")));

        QCOMPARE(UserDefaults::value(key), QVariant(QStringLiteral("second")));
        QCOMPARE(AppTools::getMachineToLocal()->size(), 3);
        QVERIFY(!onDisk(key).isValid());
        QVERIFY(!QFile::exists(AppTools::machinesFilePath()));

        // The first writes land; the second ones still wait.
        first->release();
        QVERIFY(second.reached());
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

    void theApplicationsEndWaitsForTheWriter()
    {
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-and-end"), dir.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        AppDataLocation::setPath(dir.path());
        QCOMPARE(MachinesFile::read(AppTools::machinesFilePath())->size(), 3);
        AppDataLocation::setPath(QString());
        QCOMPARE(QSettings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat)
                     .value(QStringLiteral("app_id"))
                     .toString(),
            QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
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
            MachinesStore::removeLeftoverWrites(path);
            DiskWriter::drain();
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
    if (argc == 3 && qstrcmp(argv[1], "--write-and-end") == 0)
        return writeAndEnd(argc, argv);
    QCoreApplication app(argc, argv);
    TestStoreWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_writer.moc"
