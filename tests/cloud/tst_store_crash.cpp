#include "StoreFixture.h"

#include "core/app/AppTools.h"
#include "core/app/LeftoverWrites.h"
#include "core/store/MachinesFile.h"
#include "core/store/MachinesStore.h"
#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"
#include "platform/QuitSignals.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

// A child process of this suite stops where a crash or a slow disk would stop the app, by the file
// calls it makes (the calls are this program's own, in front of the C library's):
//   CRASH_AT=list      ends the process (exit code kCrashed) as it renames a file over the list;
//   CRASH_AT=link      ends it as it links the list to a second name;
//   CRASH_AT=copy      ends it as it renames a file to a kept-aside name of the list;
//   NO_LINKS=1         hard links fail as on a file system that has none (EPERM);
//   HOLD_SYNC=n        the n-th sync of the process says "held" on standard output and waits
//                      until the file GO exists (for ever without GO).
namespace {

constexpr int kCrashed = 70;

bool isSet(const char *name, const char *value)
{
    const char *set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

bool named(const char *path, const char *prefix, bool whole)
{
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    return whole ? std::strcmp(name, prefix) == 0 : std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

template<typename Call> Call next(const char *name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

std::atomic<int> g_syncs {0};

void holdIfAsked(int fd)
{
    const char *at = std::getenv("HOLD_SYNC");
    if (!at || ++g_syncs != std::atoi(at))
        return;
    char link[64];
    char target[1024] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    [[maybe_unused]] const ssize_t length = ::readlink(link, target, sizeof target - 1);
    std::printf("held %s\n", target);
    std::fflush(stdout);
    const char *go = std::getenv("GO");
    while (!go || ::access(go, F_OK) != 0) {
        timespec wait {0, 10 * 1000 * 1000};
        ::nanosleep(&wait, nullptr);
    }
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    if ((isSet("CRASH_AT", "list") && named(to, "machines.plist", true))
        || (isSet("CRASH_AT", "copy") && named(to, "machines.plist.damaged-", false)))
        ::_exit(kCrashed);
    return real(from, to);
}

int link(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("link");
    if (isSet("CRASH_AT", "link") && named(from, "machines.plist", true))
        ::_exit(kCrashed);
    if (isSet("NO_LINKS", "1")) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    holdIfAsked(fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    holdIfAsked(fd);
    return real(fd);
}

} // extern "C"

namespace {

QVariantList entries(const QString &name, bool damaged = false)
{
    QVariantList list;
    for (int n = 0; n < 3; ++n) {
        QVariantMap entry {{MachinesFile::kId, QStringLiteral("ZV%1PASS").arg(n, 10, 10, QLatin1Char('0'))},
            {MachinesFile::kName, name}};
        if (damaged)
            entry.insert(QStringLiteral("machine_extra"), QStringLiteral("kept only in the old file"));
        list.append(entry);
    }
    return list;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString identityPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/identifierForVendor");
}

// The list over a damaged one, which the rewrite keeps aside; ends where CRASH_AT says.
int keepAsideAndCrash(char **argv)
{
    AppDataLocation::setPath(QString::fromLocal8Bit(argv[2]));
    return MachinesFile::write(AppTools::machinesFilePath(), entries(QStringLiteral("new"))) ? 0 : 1;
}

// The list's first write, or a user default's, without an application object: the call returns
// once it is on disk (or is ended where HOLD_SYNC holds it).
int writeOnce(char **argv)
{
    AppDataLocation::setPath(QString::fromLocal8Bit(argv[2]));
    if (qstrcmp(argv[3], "list") == 0)
        return MachinesFile::write(AppTools::machinesFilePath(), entries(QStringLiteral("new"))) ? 0 : 1;
    UserDefaults::setValue(QStringLiteral("app_id"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // A value the INI form must quote is rendered by the library in its scratch folder.
    if (qstrcmp(argv[3], "quoted defaults") == 0)
        UserDefaults::setValue(QStringLiteral("city"), QStringLiteral("a=b, \"c\""));
    return 0;
}

// The app with a list and a user default handed to the disk writer, waiting for the signals that
// end it; says "quitting" once its event loop has ended, before the writes are waited for.
int changeUntilSignalled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuitSignals::install();
    AppDataLocation::setPath(QString::fromLocal8Bit(argv[2]));
    MachinesStore::write(AppTools::machinesFilePath(), entries(QStringLiteral("new")));
    UserDefaults::setValue(QStringLiteral("app_id"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    const int code = app.exec();
    std::printf("quitting\n");
    std::fflush(stdout);
    return code;
}

void startChild(QProcess &child, const QStringList &arguments, const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForStarted());
}

void waitForLine(QProcess &child, const QByteArray &start)
{
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 30000);
    const QByteArray line = child.readLine();
    QVERIFY2(line.startsWith(start), line.constData());
}

} // namespace

// The files the app writes through crashes and kills: no moment leaves the folder without the
// list, a finished write whose rename a crash stopped is not thrown away, what killed writes left
// is gone after the next launch (and never a write under way), and a second signal to quit ends
// an app that waits for a slow disk.
class TestStoreCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The stored identifier's folder: never the person's own.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    }
    void cleanupTestCase() { qunsetenv("XDG_DATA_HOME"); }

    // A damaged list is kept aside as it is rewritten; wherever a crash stops that, the list's own
    // name holds the old list or the new one, and the launch after it finds the list.
    void aCrashWhileKeepingAsideLeavesTheList_data()
    {
        QTest::addColumn<QString>("crashAt");
        QTest::addColumn<bool>("noLinks");
        QTest::addColumn<bool>("listIsNew");
        QTest::addColumn<int>("copiesAside");
        QTest::newRow("at the rename over the list") << "list" << false << false << 1;
        QTest::newRow("at the link aside") << "link" << false << false << 0;
        QTest::newRow("without links, at the copy's rename") << "copy" << true << false << 0;
        QTest::newRow("without links, at the rename over the list") << "list" << true << false << 1;
        QTest::newRow("without links, no crash") << "" << true << true << 1;
        QTest::newRow("no crash") << "" << false << true << 1;
    }
    void aCrashWhileKeepingAsideLeavesTheList()
    {
        QFETCH(QString, crashAt);
        QFETCH(bool, noLinks);
        QFETCH(bool, listIsNew);
        QFETCH(int, copiesAside);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        QVERIFY(PropertyList::write(path, entries(QStringLiteral("old"), true)));
        const QByteArray old = bytesOf(path);

        QProcess child;
        startChild(child, {QStringLiteral("--keep-aside-and-crash"), store.path()},
            {QStringLiteral("CRASH_AT=") + crashAt, QStringLiteral("NO_LINKS=") + (noLinks ? "1" : "0")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), crashAt.isEmpty() ? 0 : kCrashed);

        auto check = [&] {
            if (listIsNew)
                QCOMPARE(MachinesFile::read(path), std::optional(entries(QStringLiteral("new"))));
            else
                QCOMPARE(bytesOf(path), old);
            const QStringList aside
                = QDir(AppDataLocation::documents()).entryList({QStringLiteral("machines.plist.damaged-*")});
            QCOMPARE(aside.size(), copiesAside);
            for (const QString &name : aside)
                QCOMPARE(bytesOf(AppDataLocation::documents() + u'/' + name), old);
        };
        check();
        LeftoverWrites::removeAtLaunch();
        check();
        QCOMPARE(filesIn(AppDataLocation::documents()).size(), 1 + copiesAside);
    }

    // What killed writes left, as a launch finds it: a finished write where the list is missing is
    // the list (the newest when there are several); anything else goes.
    void aFinishedWriteWithNoListIsRecovered_data()
    {
        QTest::addColumn<bool>("listThere");
        QTest::addColumn<QList<QByteArray>>("left"); // oldest first
        QTest::addColumn<int>("recovered"); // the one that becomes the list, or -1
        const QByteArray whole = PropertyList::toXml(entries(QStringLiteral("new")));
        const QByteArray older = PropertyList::toXml(entries(QStringLiteral("older")));
        const QByteArray cut = whole.first(whole.size() / 2);
        QTest::newRow("a finished write, no list") << false << QList {whole} << 0;
        QTest::newRow("a cut write, no list") << false << QList {cut} << -1;
        QTest::newRow("an empty write, no list") << false << QList {QByteArray()} << -1;
        QTest::newRow("two finished writes, no list") << false << QList {older, whole} << 1;
        QTest::newRow("a finished write and a cut one, no list") << false << QList {whole, cut} << 0;
        QTest::newRow("a finished write beside the list") << true << QList {whole} << -1;
    }
    void aFinishedWriteWithNoListIsRecovered()
    {
        QFETCH(bool, listThere);
        QFETCH(QList<QByteArray>, left);
        QFETCH(int, recovered);
        StoreFixture store;
        const QString path = AppTools::machinesFilePath();
        const QByteArray list = PropertyList::toXml(entries(QStringLiteral("list")));
        if (listThere)
            put(path, list);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (qsizetype n = 0; n < left.size(); ++n) {
            const QString name = path + QStringLiteral(".Left0") + QString::number(n);
            put(name, left.at(n));
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(n - left.size()), QFileDevice::FileModificationTime));
        }
        LeftoverWrites::removeAtLaunch();
        QCOMPARE(filesIn(AppDataLocation::documents()),
            listThere || recovered >= 0 ? QStringList {QStringLiteral("machines.plist")} : QStringList {});
        if (listThere)
            QCOMPARE(bytesOf(path), list);
        else if (recovered >= 0)
            QCOMPARE(bytesOf(path), left.at(recovered));
    }

    // The launch of a second process while a first one writes takes none of its files: the write
    // lands as if the launch had not been.
    void aWriteUnderWayIsLeftAlone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("sync");
        QTest::newRow("the list") << "list"
                                  << "Documents" << 1;
        QTest::newRow("the user defaults' scratch lock") << "quoted defaults"
                                                         << "Preferences" << 1;
        QTest::newRow("the user defaults' scratch file") << "quoted defaults"
                                                         << "Preferences" << 2;
        QTest::newRow("the quoted user defaults") << "quoted defaults"
                                                  << "Preferences" << 3;
        QTest::newRow("the user defaults") << "defaults"
                                           << "Preferences" << 1;
    }
    void aWriteUnderWayIsLeftAlone()
    {
        QFETCH(QString, what);
        QFETCH(QString, folder);
        QFETCH(int, sync);
        StoreFixture store;
        UserDefaults::setFilePath(QString());
        const QString go = store.path() + QStringLiteral("/go");
        QProcess child;
        startChild(child, {QStringLiteral("--write-once"), store.path(), what},
            {QStringLiteral("HOLD_SYNC=%1").arg(sync), QStringLiteral("GO=") + go});
        waitForLine(child, "held");
        const QStringList underWay = filesIn(store.path() + u'/' + folder);
        QVERIFY(!underWay.isEmpty());
        LeftoverWrites::removeAtLaunch();
        QCOMPARE(filesIn(store.path() + u'/' + folder), underWay);
        put(go, {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        if (what == QStringLiteral("list")) {
            QCOMPARE(MachinesFile::read(AppTools::machinesFilePath()),
                std::optional(entries(QStringLiteral("new"))));
        } else {
            QCOMPARE(
                QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(QStringLiteral("app_id")),
                QVariant(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
        }
        QCOMPARE(filesIn(store.path() + u'/' + folder),
            QStringList {what == QStringLiteral("list") ? QStringLiteral("machines.plist")
                                                        : QStringLiteral("userdefaults.ini")});
    }

    // Killed at each sync of a write (the user defaults: the library's lock and scratch file, then
    // the temporary file and the folder; the list: the temporary file and the folder), the process leaves
    // files that the next launch removes, whatever made them.
    void aKilledWriteLeavesNothingAfterTheLaunch_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<int>("sync");
        for (const bool rewrite : {false, true}) {
            const char *which = rewrite ? "rewrite" : "first write";
            // Plain values: the file's sync and its folder's.
            for (int sync = 1; sync <= 2; ++sync)
                QTest::addRow("user defaults, %s, sync %d", which, sync) << "defaults"
                                                                         << "Preferences" << rewrite << sync;
            // Quoted values: the library's lock and scratch file first.
            for (int sync = 1; sync <= 4; ++sync)
                QTest::addRow("quoted user defaults, %s, sync %d", which, sync)
                    << "quoted defaults"
                    << "Preferences" << rewrite << sync;
            for (int sync = 1; sync <= 2; ++sync)
                QTest::addRow("list, %s, sync %d", which, sync) << "list"
                                                                << "Documents" << rewrite << sync;
        }
    }
    void aKilledWriteLeavesNothingAfterTheLaunch()
    {
        QFETCH(QString, what);
        QFETCH(QString, folder);
        QFETCH(bool, rewrite);
        QFETCH(int, sync);
        StoreFixture store;
        UserDefaults::setFilePath(QString());
        const QString file
            = what == QStringLiteral("list") ? AppTools::machinesFilePath() : UserDefaults::filePath();
        if (rewrite)
            put(file,
                what == QStringLiteral("list") ? PropertyList::toXml(entries(QStringLiteral("old")))
                                               : QByteArray("[General]\napp_id=old\n"));
        const QStringList before = filesIn(store.path() + u'/' + folder);
        QProcess child;
        startChild(child, {QStringLiteral("--write-once"), store.path(), what},
            {QStringLiteral("HOLD_SYNC=%1").arg(sync)});
        waitForLine(child, "held");
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        LeftoverWrites::removeAtLaunch();
        const QStringList after = filesIn(store.path() + u'/' + folder);
        // The file itself may have been renamed in before the folder's sync.
        QVERIFY2(after == before || after == QStringList {QFileInfo(file).fileName()},
            qPrintable(after.join(u' ')));
    }

    // Every file's leftovers go at launch, and nothing that only looks like one.
    void leftoversOfEveryFileGoAtLaunch_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the list") << "list";
        QTest::newRow("the user defaults") << "defaults";
        QTest::newRow("the stored identifier") << "identifier";
    }
    void leftoversOfEveryFileGoAtLaunch()
    {
        QFETCH(QString, file);
        StoreFixture store;
        UserDefaults::setFilePath(QString());
        const QString path = file == QStringLiteral("list") ? AppTools::machinesFilePath()
            : file == QStringLiteral("defaults")            ? UserDefaults::filePath()
                                                            : identityPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QString folder = QFileInfo(path).absolutePath();
        put(path, "kept");
        const QStringList kept {QStringLiteral(".unreadable-20260101-000000-000"), QStringLiteral(".bak"),
            QStringLiteral(".Ab12C"), QStringLiteral(".Ab12Cd.Ef34G"), QStringLiteral(".Ab12Cd.lockfile")};
        const QStringList leftovers {QStringLiteral(".Ab12Cd"), QStringLiteral(".Qw56Er.lock"),
            QStringLiteral(".Qw56Er.Ty78Ui"), QStringLiteral(".Zx90Cv.lock")};
        for (const QString &suffix : kept + leftovers)
            put(path + suffix, "x");
        put(folder + QStringLiteral("/other.Ab12Cd"), "x");
        // A scratch folder, as a kill in the library's write leaves it.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".Sc12Rt")));
        put(path + QStringLiteral(".Sc12Rt/") + QFileInfo(path).fileName() + QStringLiteral(".lock"), "x");
        // Nor is a folder that holds a folder.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".Fo12Ld/kept")));
        // A link named as a leftover is not one, and what it points at stays.
        put(store.path() + QStringLiteral("/elsewhere"), "x");
        QVERIFY(QFile::link(store.path() + QStringLiteral("/elsewhere"), path + QStringLiteral(".Sy12Mb")));

        LeftoverWrites::removeAtLaunch();
        QStringList expected {QFileInfo(path).fileName(), QStringLiteral("other.Ab12Cd"),
            QFileInfo(path).fileName() + QStringLiteral(".Sy12Mb"),
            QFileInfo(path).fileName() + QStringLiteral(".Fo12Ld")};
        for (const QString &suffix : kept)
            expected.append(QFileInfo(path).fileName() + suffix);
        QStringList left = filesIn(folder);
        left.removeAll(QStringLiteral("Documents"));
        left.removeAll(QStringLiteral("Preferences"));
        left.removeAll(QStringLiteral("elsewhere"));
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(bytesOf(path), QByteArray("kept"));
        QVERIFY(QFile::exists(store.path() + QStringLiteral("/elsewhere")));
        QFile::remove(path);
    }

    // Asked again to quit while it waits for a disk whose sync never ends, the app ends at once;
    // a SIGHUP after a SIGTERM (a session's end sends both) still waits for the writes.
    void aSecondQuitSignalEndsTheAppAtOnce_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("SIGTERM, SIGTERM") << int(SIGTERM) << int(SIGTERM) << true;
        QTest::newRow("SIGINT, SIGINT") << int(SIGINT) << int(SIGINT) << true;
        QTest::newRow("SIGTERM, SIGINT") << int(SIGTERM) << int(SIGINT) << true;
        QTest::newRow("SIGTERM, SIGHUP") << int(SIGTERM) << int(SIGHUP) << false;
        QTest::newRow("SIGHUP, SIGTERM") << int(SIGHUP) << int(SIGTERM) << false;
    }
    void aSecondQuitSignalEndsTheAppAtOnce()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, atOnce);
        StoreFixture store;
        UserDefaults::setFilePath(QString());
        const QString go = store.path() + QStringLiteral("/go");
        QProcess child;
        startChild(child, {QStringLiteral("--change-until-signalled"), store.path()},
            {QStringLiteral("HOLD_SYNC=1"), QStringLiteral("GO=") + go});
        waitForLine(child, "held");
        QCOMPARE(::kill(pid_t(child.processId()), first), 0);
        waitForLine(child, "quitting");
        QCOMPARE(::kill(pid_t(child.processId()), second), 0);
        if (atOnce) {
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // What is on disk is whole, and the next launch leaves nothing beside it.
            LeftoverWrites::removeAtLaunch();
            const auto list = MachinesFile::read(AppTools::machinesFilePath());
            QVERIFY(list && (list->isEmpty() || *list == entries(QStringLiteral("new"))));
            const QStringList documents = filesIn(AppDataLocation::documents());
            QVERIFY(documents.isEmpty() || documents == QStringList {QStringLiteral("machines.plist")});
            QVERIFY(filesIn(store.path() + QStringLiteral("/Preferences")).size() <= 1);
        } else {
            put(go, {});
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(MachinesFile::read(AppTools::machinesFilePath()),
                std::optional(entries(QStringLiteral("new"))));
        }
    }

private:
    QTemporaryDir m_home;
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--keep-aside-and-crash") == 0)
        return keepAsideAndCrash(argv);
    if (argc == 4 && qstrcmp(argv[1], "--write-once") == 0)
        return writeOnce(argv);
    if (argc == 3 && qstrcmp(argv[1], "--change-until-signalled") == 0)
        return changeUntilSignalled(argc, argv);
    QCoreApplication app(argc, argv);
    TestStoreCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_crash.moc"
