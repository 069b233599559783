// Writes on a full disk: a tmpfs of a few pages, mounted in a mount namespace of the suite's own,
// is the app's data folder (TMPDIR points the fixtures' temporary folders into it). The namespace
// comes from root, or for any other user from a user namespace of its own (unprivileged user
// namespaces, as a stock Debian allows them). Where neither is possible the suite says why in one
// line and is skipped, or fails where PURIFIER_REQUIRE_MOUNTNS=1 says it must run (CI).
// A failed sync (EIO) is made by this program's own fsync(), which the app's code links to.
#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/model/Machine.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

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

        g_failSync = false;
        release();
        UserDefaults::setValue(QStringLiteral("cityCode"), QStringLiteral("101280101"));
        UserDefaults::synchronize();
        DiskWriter::drain();
        QSettings onDisk(UserDefaults::filePath(), QSettings::IniFormat);
        QCOMPARE(onDisk.value(QStringLiteral("unbound")).toString(), QString(6000, u'x'));
        QCOMPARE(onDisk.value(QStringLiteral("cityCode")).toString(), QStringLiteral("101280101"));
    }
};

// What CTest reads as a suite that did not run (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int main(int argc, char **argv)
{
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
