// Writes on a full disk: a tmpfs of a few pages, mounted in a mount namespace of the suite's own,
// is the app's data folder (TMPDIR points the fixtures' temporary folders into it). The namespace
// comes from root, or for any other user from a user namespace of its own (unprivileged user
// namespaces, as a stock Debian allows them). Where neither is possible the suite says why in one
// line and is skipped, or fails where PURIFIER_REQUIRE_MOUNTNS=1 says it must run (CI).
// A failed sync (EIO) is made by this program's own fsync(), which the app's code links to.
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "core/store/MachinesStore.h"
#include "launch/LocalListMerge.h"
#include "platform/DeviceIdentity.h"
#include "platform/PropertyList.h"
#include "platform/QuitSignals.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/WriteRetry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// The user's change to the list of `machines(count)`, made while the disk is full.
enum class Change { Rename, RenameThenMerge, DeleteThenMerge };
Q_DECLARE_METATYPE(Change)

namespace {

std::atomic<bool> g_failSync {false};
QByteArray g_mountPoint;

bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Before any thread exists: a mount namespace of its own, whose mounts stay in it.
QString enterOwnMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        if (errno != EPERM)
            return QStringLiteral("no mount namespace of its own: %1").arg(errorText());
        const QByteArray uid = QByteArray::number(::getuid());
        const QByteArray gid = QByteArray::number(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: not root, and no user namespace (%1)")
                .arg(errorText());
        if (!writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return QStringLiteral("user namespace without an id map: %1").arg(errorText());
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts not made private: %1").arg(errorText());
    if (::mount("tmpfs", g_mountPoint.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        return QStringLiteral("no tmpfs: %1").arg(errorText());
    return {};
}

const QString kFiller = QStringLiteral("filler");

// Fills the file system but for `pagesLeft` pages.
void fill(int pagesLeft)
{
    const QByteArray filler = g_mountPoint + '/' + kFiller.toLatin1();
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray page(4096, 'f');
    off_t size = 0;
    while (::write(fd, page.constData(), size_t(page.size())) == page.size())
        size += page.size();
    QVERIFY(::ftruncate(fd, std::max<off_t>(0, size - off_t(pagesLeft) * page.size())) == 0);
    ::close(fd);
}

void release()
{
    QFile::remove(QString::fromLocal8Bit(g_mountPoint) + QLatin1Char('/') + kFiller);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QVariantList entries(int count)
{
    QVariantList list;
    for (int n = 0; n < count; ++n)
        list.append(QVariantMap {{"machine_id", QStringLiteral("AAAABBBB%1").arg(n, 8, 10, QLatin1Char('0'))},
            {"machine_name", QStringLiteral("卧室-%1").arg(n)}});
    return list;
}

MachineListPtr machines(int count)
{
    auto list = std::make_shared<MachineList>();
    for (int n = 0; n < count; ++n) {
        auto machine = std::make_shared<Machine>();
        machine->setMachineUUID(QStringLiteral("CCCCDDDD%1").arg(n, 8, 10, QLatin1Char('0')));
        machine->setName(QStringLiteral("客厅-%1").arg(n));
        list->append(machine);
    }
    return list;
}

// The purifiers' names, in the list's order.
QStringList namesOf(const MachineListPtr &list)
{
    QStringList names;
    for (const MachinePtr &machine : *list)
        names.append(machine->name().value_or(QString()));
    return names;
}

// The names the list file holds; "(unreadable)" when it does not read.
QStringList namesOnDisk(const QString &path)
{
    const auto value = PropertyList::read(path);
    if (!value)
        return {QStringLiteral("(unreadable)")};
    QStringList names;
    for (const QVariant &entry : value->toList())
        names.append(entry.toMap().value(QStringLiteral("machine_name")).toString());
    return names;
}

// The list the change leaves, as the user sees it.
MachineListPtr changed(int count, Change change)
{
    MachineListPtr list = machines(count);
    if (change == Change::DeleteThenMerge)
        list->removeAt(5);
    else
        list->at(5)->setName(QStringLiteral("书房"));
    return list;
}

// The cloud's list as a merge gets it: every purifier under the cloud's own name, but one the user
// deleted (the cloud took the delete).
MachineListPtr cloudAfter(int count, Change change)
{
    MachineListPtr list = machines(count);
    for (const MachinePtr &machine : *list)
        machine->setName(QStringLiteral("cloud"));
    if (change == Change::DeleteThenMerge)
        list->removeAt(5);
    return list;
}

const QString kUuidFile = QStringLiteral("/identifierForVendor");

// The identifier's file under a data home.
QString identityFile(const QString &dataHome)
{
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + kUuidFile;
    qunsetenv("XDG_DATA_HOME");
    return path;
}

// A session on a full disk, in the data folder `folder`: renames a purifier of the stored list,
// writes a user default and makes the phone's identifier, says "waiting ID" on standard output once
// every write has failed, and is then ended by a quit signal. Its retries come only at the end.
int changeOnAFullDiskThenQuit(int argc, char **argv)
{
    const QString folder = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    QuitSignals::install();
    Settings::setOverride(QStringLiteral("disk/retrySeconds"), 3600);
    AppDataLocation::setPath(folder);
    UserDefaults::setFilePath(folder + QStringLiteral("/userdefaults.ini"));
    AppTools::updateMachines(changed(60, Change::Rename));
    UserDefaults::setValue(QStringLiteral("unbound"), QString(6000, u'x'));
    UserDefaults::synchronize();
    const QUuid id = DeviceIdentity::identifierForVendor();
    DiskWriter::drain();
    // The writes' answers: each failure schedules its retry.
    QCoreApplication::sendPostedEvents();
    std::printf("waiting %s\n", qPrintable(id.toString(QUuid::WithoutBraces)));
    std::fflush(stdout);
    return app.exec();
}

// Everything in the folder but the list itself: temporary files, copies kept aside.
QStringList besideTheList(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeAll(QStringLiteral("machines.plist"));
    return names;
}

// The disk full, nearly full, or failing its sync; what is written takes a few pages.
void faults()
{
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<bool>("failSync");
    QTest::newRow("no room at all") << 0 << false;
    QTest::newRow("room for part of it") << 1 << false;
    QTest::newRow("the sync fails (EIO)") << 16 << true;
}

void expectWarning(const char *pattern)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(pattern)));
}

} // namespace

// The app's code calls this in place of the C library's.
extern "C" int fsync(int fd)
{
    if (g_failSync) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

class TestFullDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Retries come soon, so that a test sees several fail before the disk has room again.
    void initTestCase()
    {
        Settings::setOverride(QStringLiteral("disk/retrySeconds"), 0.1);
        QLoggingCategory::setFilterRules(QStringLiteral("purifier.*.debug=false"));
    }
    void init() { release(); }
    void cleanup()
    {
        g_failSync = false;
        release();
    }

    // The list of 60 entries takes three pages.
    void listWriteKeepsOldFile_data() { faults(); }
    void listWriteKeepsOldFile()
    {
        QFETCH(int, pagesLeft);
        QFETCH(bool, failSync);
        StoreFixture store;
        const QString path = store.path() + QStringLiteral("/machines.plist");
        QVERIFY(PropertyList::write(path, entries(1)));
        const QByteArray old = bytesOf(path);
        fill(pagesLeft);
        g_failSync = failSync;

        expectWarning("machines.plist not written: .* failed");
        QVERIFY(!PropertyList::write(path, entries(60)));
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(QDir(store.path()).entryList(QDir::Files), QStringList {QStringLiteral("machines.plist")});

        // Once the disk has room again, the next write lands.
        g_failSync = false;
        release();
        QVERIFY(PropertyList::write(path, entries(60)));
        QCOMPARE(PropertyList::read(path), QVariant(entries(60)));
    }

    // The launch's merge rewrites the list whole, again and again while the disk stays full: the
    // file stays as it was, and nothing is kept aside (an unreadable file is moved aside only once
    // its replacement is on the disk).
    void mergeKeepsList_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("the user's list") << PropertyList::toXml(entries(3));
        QTest::newRow("an unreadable list") << QByteArray("garbage");
    }
    void mergeKeepsList()
    {
        QFETCH(QByteArray, before);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        }
        const QString folder = QFileInfo(path).absolutePath();
        fill(0);
        for (int n = 0; n < 20; ++n) {
            expectWarning("machines.plist not written: .* failed");
            AppTools::updateMachines(machines(40));
            DiskWriter::drain();
        }
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(besideTheList(folder), QStringList());

        release();
        AppTools::updateMachines(machines(40));
        DiskWriter::drain();
        QCOMPARE(PropertyList::read(path).value_or(QVariant()).toList().size(), 40);
        const QStringList kept = besideTheList(folder);
        QCOMPARE(kept.size(), before == "garbage" ? 1 : 0);
        if (!kept.isEmpty())
            QCOMPARE(bytesOf(folder + QLatin1Char('/') + kept.first()), before);
    }

    void userDefaultsKeepOldFile_data() { faults(); }
    void userDefaultsKeepOldFile()
    {
        QFETCH(int, pagesLeft);
        QFETCH(bool, failSync);
        StoreFixture store;
        UserDefaults::setValue(QStringLiteral("cityName"), QStringLiteral("广州"));
        UserDefaults::synchronize();
        DiskWriter::drain();
        const QByteArray old = bytesOf(UserDefaults::filePath());
        QVERIFY(old.contains("cityName"));
        fill(pagesLeft);
        g_failSync = failSync;

        expectWarning("user defaults could not be written");
        UserDefaults::setValue(QStringLiteral("unbound"), QString(6000, u'x'));
        UserDefaults::synchronize();
        DiskWriter::drain();
        QCOMPARE(bytesOf(UserDefaults::filePath()), old);
        QCOMPARE(QDir(store.path()).entryList(QDir::Files), QStringList {QStringLiteral("userdefaults.ini")});
        // Retries fail while the disk stays full; the value is there for the app meanwhile.
        QTest::qWait(3 * WriteRetry::interval());
        DiskWriter::drain();
        QCOMPARE(bytesOf(UserDefaults::filePath()), old);
        QCOMPARE(UserDefaults::value(QStringLiteral("unbound")), QVariant(QString(6000, u'x')));

        // Once the disk has room again, the values land without another change.
        g_failSync = false;
        release();
        QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(QStringLiteral("unbound")),
            QVariant(QString(6000, u'x')), 10000);
        // And a later change lands with them.
        UserDefaults::setValue(QStringLiteral("cityCode"), QStringLiteral("101280101"));
        UserDefaults::synchronize();
        DiskWriter::drain();
        QSettings onDisk(UserDefaults::filePath(), QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("unbound")).toString(), QString(6000, u'x'));
        QCOMPARE(onDisk.value(QStringLiteral("cityCode")).toString(), QStringLiteral("101280101"));
    }

    // A change of the list that could not be written waits in memory: the list shows it, a merge
    // (which reads the list back) keeps it, the failed write is tried again while the disk stays
    // full, and it lands once there is room, without another change or a restart.
    void aChangeNotWrittenLandsOnceThereIsRoom_data()
    {
        QTest::addColumn<int>("pagesLeft");
        QTest::addColumn<bool>("failSync");
        QTest::addColumn<Change>("change");
        const std::pair<const char *, Change> changes[]
            = {{"rename", Change::Rename}, {"rename, then a merge", Change::RenameThenMerge},
                {"delete, then a merge", Change::DeleteThenMerge}};
        for (const auto &[name, change] : changes) {
            QTest::addRow("%s, no room at all", name) << 0 << false << change;
            QTest::addRow("%s, room for part of it", name) << 1 << false << change;
            QTest::addRow("%s, the sync fails (EIO)", name) << 16 << true << change;
        }
    }
    void aChangeNotWrittenLandsOnceThereIsRoom()
    {
        QFETCH(int, pagesLeft);
        QFETCH(bool, failSync);
        QFETCH(Change, change);
        constexpr int kCount = 60; // three pages
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        AppTools::updateMachines(machines(kCount));
        DiskWriter::drain();
        const QByteArray old = bytesOf(path);
        fill(pagesLeft);
        g_failSync = failSync;

        expectWarning("machines.plist not written: .* failed");
        AppTools::updateMachines(changed(kCount, change));
        DiskWriter::drain();
        QCOMPARE(bytesOf(path), old);
        const QStringList meant = namesOf(changed(kCount, change));
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), meant);
        if (change != Change::Rename) {
            // The launch's merge of the cloud's list, while the change waits.
            LocalListMerge::addMachinesToLocal(*cloudAfter(kCount, change));
            QCOMPARE(namesOf(AppTools::getMachineToLocal()), meant);
        }
        // Retries fail while the disk stays full.
        QTest::qWait(3 * WriteRetry::interval());
        DiskWriter::drain();
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), meant);

        g_failSync = false;
        release();
        QTRY_COMPARE_WITH_TIMEOUT(namesOnDisk(path), meant, 10000);
        // As the next launch reads it.
        DiskWriter::drain();
        MachinesStore::forget(path);
        QCOMPARE(namesOf(AppTools::getMachineToLocal()), meant);
        QCOMPARE(besideTheList(QFileInfo(path).absolutePath()), QStringList());
    }

    // A change that waits when the app is quit is written as it ends, once there is room.
    void aChangeNotWrittenLandsAtQuit()
    {
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        AppTools::updateMachines(machines(60));
        DiskWriter::drain();
        const QByteArray old = bytesOf(path);
        fill(0);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--change-on-a-full-disk-then-quit"), store.path()});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, 30000);
        const QByteArray line = child.readLine().trimmed();
        QVERIFY2(line.startsWith("waiting "), line.constData());
        const QString id = QString::fromLatin1(line.mid(8));
        const QString identity = identityFile(store.path() + QStringLiteral("/data"));
        QCOMPARE(bytesOf(path), old);
        QVERIFY(!QFile::exists(UserDefaults::filePath()));
        QVERIFY(!QFile::exists(identity));

        release();
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(namesOnDisk(path), namesOf(changed(60, Change::Rename)));
        QCOMPARE(QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(QStringLiteral("unbound")),
            QVariant(QString(6000, u'x')));
        QCOMPARE(bytesOf(identity), id.toLatin1());
    }

    // The identifier made on a full disk is stored once there is room: the next launch is the same
    // phone.
    void identityLandsOnceThereIsRoom_data()
    {
        QTest::addColumn<int>("pagesLeft");
        QTest::addColumn<bool>("failSync");
        QTest::newRow("no room at all") << 0 << false;
        QTest::newRow("the sync fails (EIO)") << 16 << true;
    }
    void identityLandsOnceThereIsRoom()
    {
        QFETCH(int, pagesLeft);
        QFETCH(bool, failSync);
        StoreFixture store;
        const QString dataHome = store.path() + QStringLiteral("/data");
        const QString stored = identityFile(dataHome);
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        DeviceIdentity::resetCache();
        fill(pagesLeft);
        g_failSync = failSync;
        expectWarning("identifierForVendor could not be stored");
        const QUuid id = DeviceIdentity::identifierForVendor();
        DiskWriter::drain();
        QTest::qWait(3 * WriteRetry::interval());
        DiskWriter::drain();
        QVERIFY(!QFile::exists(stored));
        QCOMPARE(DeviceIdentity::identifierForVendor(), id);

        g_failSync = false;
        release();
        QTRY_COMPARE_WITH_TIMEOUT(bytesOf(stored), id.toByteArray(QUuid::WithoutBraces), 10000);
        DeviceIdentity::resetCache();
        QCOMPARE(DeviceIdentity::identifierForVendor(), id);
        qunsetenv("XDG_DATA_HOME");
        DeviceIdentity::resetCache();
    }
};

// What CTest reads as a suite that did not run (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int main(int argc, char **argv)
{
    // The child a test starts: in the suite's mounts already.
    if (argc == 3 && qstrcmp(argv[1], "--change-on-a-full-disk-then-quit") == 0)
        return changeOnAFullDiskThenQuit(argc, argv);
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/purifier-full-disk-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "FAIL: no temporary folder: %s\n", std::strerror(errno));
        return 1;
    }
    g_mountPoint = folder;
    const QString problem = enterOwnMounts();
    int result = kSkipped;
    if (!problem.isEmpty()) {
        const bool required = qEnvironmentVariable("PURIFIER_REQUIRE_MOUNTNS") == QLatin1String("1");
        std::fprintf(stderr, "%s: %s (this suite needs root or a user namespace)\n",
            required ? "FAIL" : "SKIP", qPrintable(problem));
        result = required ? 1 : kSkipped;
    } else {
        qputenv("TMPDIR", g_mountPoint);
        QCoreApplication application(argc, argv);
        TestFullDisk suite;
        result = QTest::qExec(&suite, argc, argv);
        ::umount2(g_mountPoint.constData(), MNT_DETACH);
    }
    ::rmdir(g_mountPoint.constData());
    return result;
}

#include "tst_store_full_disk.moc"
