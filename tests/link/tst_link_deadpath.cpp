// A relay whose network path goes dead without a close: nothing acknowledges the app's bytes any
// more and nothing comes back. The suite runs in a network namespace of its own, where an nftables
// rule really drops every packet to and from the relay's port, so the system's own keep-alive and
// user time-out have to find the dead link; then the rule goes and the ordinary reconnect brings the
// link back. The namespace comes from root, or for any other user from a user namespace of its own
// that owns the network namespace (unprivileged user namespaces, as a stock Debian allows them), and
// nft must be installed. Where neither is possible the suite says why in one line and is skipped, or
// fails where PURIFIER_REQUIRE_NETNS=1 says it must run (CI).
#include "LoopbackServer.h"
#include "ManagerUnderTest.h"
#include "core/protocol/CommandService.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TcpSocket.h"
#include "platform/TimeSource.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kTable = QStringLiteral("purifier_deadpath");

bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A user namespace in which this process is root, mapped to the user it was started as: it owns the
// network namespace made with it, so nft may change that namespace's rules. Only a process without
// threads may make one.
QString enterOwnUserAndNetwork()
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return QStringLiteral("no network namespace of its own: not root, and no user namespace (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    // The group map may only be written once the process has given up setgroups().
    if (!writeProcFile("/proc/self/setgroups", "deny")
        || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1")
        || !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return QStringLiteral("user namespace without an id map: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Before any thread exists, so that every socket of the suite lives in the new namespace.
QString enterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        if (errno != EPERM)
            return QStringLiteral("no network namespace of its own: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (const QString problem = enterOwnUserAndNetwork(); !problem.isEmpty())
            return problem;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP | IFF_RUNNING, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0)
        ::close(fd);
    return up ? QString()
              : QStringLiteral("loopback of the new namespace not up: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// nft with its arguments; the reason when it did not succeed.
QString nft(const QStringList &arguments)
{
    // A user who is not root seldom has the system's sbin folders on the path.
    QString program = QStandardPaths::findExecutable(QStringLiteral("nft"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(
            QStringLiteral("nft"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty())
        return QStringLiteral("nft not found (Debian's package nftables)");
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QStringLiteral("nft did not run: %1").arg(process.errorString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("nft %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

QString addRules(const QList<QStringList> &rules)
{
    for (const QStringList &args :
        QList<QStringList> {{"add", "table", "inet", kTable},
            {"add", "chain", "inet", kTable, "input", "{ type filter hook input priority 0 ; }"}}
            + rules) {
        if (const QString error = nft(args); !error.isEmpty())
            return error;
    }
    return {};
}

// Every packet to and from the port.
QString dropPort(quint16 port)
{
    const QString p = QString::number(port);
    return addRules({{"add", "rule", "inet", kTable, "input", "tcp", "sport", p, "drop"},
        {"add", "rule", "inet", kTable, "input", "tcp", "dport", p, "drop"}});
}

// What carries bytes to the port: a connection still comes up, and nothing written on it arrives. A
// packet without bytes is no longer than 60 (IPv4, TCP and its options); a heartbeat is far longer.
QString dropWritesTo(quint16 port)
{
    return addRules({{"add", "rule", "inet", kTable, "input", "tcp", "dport", QString::number(port), "ip",
        "length", "gt", "100", "drop"}});
}

QString key()
{
    return CommandService::test_buildCmdData(
        kAppId, QStringLiteral("ABCDEF1234560001"), QStringLiteral("011"));
}

int keysIn(const QByteArray &bytes)
{
    return int(bytes.count(key().toLatin1()));
}

int heartbeatsIn(const QByteArray &bytes)
{
    int n = 0;
    for (const QString &line : QString::fromLatin1(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        n += SocketManager::isHeartbeat(line) ? 1 : 0;
    return n;
}

void undrop()
{
    nft({QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), kTable});
}

} // namespace

class TestDeadPath : public QObject, ManagerUnderTest
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Log::setSink([](const QString &) {});
        // Small on purpose, so that the system gives up within seconds even on a loaded machine.
        Settings::setOverride(QStringLiteral("relay/keepAliveIdle"), 1);
        Settings::setOverride(QStringLiteral("relay/keepAliveInterval"), 1);
        Settings::setOverride(QStringLiteral("relay/keepAliveCount"), 2);
        Settings::setOverride(QStringLiteral("relay/userTimeout"), 1.5);
        TimeSource::setScale(0.2); // the heartbeat every second, the retry 0.6 s after a failure
        start(kAppId);
    }

    void cleanup()
    {
        undrop();
        stop();
        TimeSource::setScale(1.0);
        Log::setSink({});
    }

    void aDeadPathIsFoundAndTheLinkComesBack_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("heartbeats go unacknowledged: the user time-out") << false;
        QTest::newRow("nothing is written: the keep-alive") << true;
    }
    void aDeadPathIsFoundAndTheLinkComesBack()
    {
        QFETCH(bool, quiet);
        LoopbackServer server;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), server.port());
        manager->connectSocket();
        QTRY_VERIFY(manager->isConnected());
        if (quiet)
            manager->stopHeart();
        const QString error = dropPort(server.port());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.relay.contains(QStringLiteral("4")), 20000);
        QVERIFY(!manager->isConnected());
        undrop();
        QTRY_VERIFY_WITH_TIMEOUT(manager->isConnected(), 20000);
        QCOMPARE(recorder.relay.first(), QStringLiteral("2"));
        QCOMPARE(recorder.relay.last(), QStringLiteral("2"));
    }

    // A write the dead path never let through is unacknowledged to its last byte, down to a write of
    // one byte after acknowledged ones; it went out long before the end, so the peer cannot have read it.
    void whatTheDeadPathNeverAcknowledgedIsUnread_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::newRow("a key") << key().toLatin1();
        QTest::newRow("one byte") << QByteArray("x");
    }
    void whatTheDeadPathNeverAcknowledgedIsUnread()
    {
        QFETCH(QByteArray, last);
        LoopbackServer server;
        TcpSocket socket;
        TcpSocket::Liveness liveness;
        liveness.userTimeoutMs = 1500;
        socket.setLiveness(liveness);
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QTRY_VERIFY(socket.isConnected());
        socket.writeData("first;");
        QTRY_COMPARE(server.received(), QByteArray("first;"));
        QTRY_COMPARE(socket.unacknowledgedWrites(), 0);
        const QString error = dropPort(server.port());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        socket.writeData(last);
        QCOMPARE(socket.unacknowledgedWrites(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(socket.isDisconnected(), 20000);
        QCOMPARE(socket.unacknowledgedWrites(), 1);
        QCOMPARE(socket.unreadWrites(), 1);
        QCOMPARE(socket.unsentWrites(), 0);
    }

    // The relay's host never has the key while the path takes no bytes to it: the key goes out again
    // on the next link, and again after that only when that link did not deliver it either. No write
    // goes out on a third link.
    void aKeyGoesOutOnTwoLinksAtMost_data()
    {
        QTest::addColumn<int>("deadLinks");
        QTest::addColumn<int>("delivered"); // on the first link with a live path
        QTest::newRow("one link takes no bytes") << 1 << 1;
        QTest::newRow("two links take no bytes") << 2 << 0;
    }
    void aKeyGoesOutOnTwoLinksAtMost()
    {
        QFETCH(int, deadLinks);
        QFETCH(int, delivered);
        LoopbackServer server;
        Settings::setOverride(QStringLiteral("cloud/relayPort"), server.port());
        manager->connectSocket();
        QTRY_VERIFY(manager->isConnected());
        const QString error = dropWritesTo(server.port());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(manager->sendString(key()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.relay.count(QStringLiteral("4")) >= deadLinks, 30000);
        undrop();
        QTRY_VERIFY_WITH_TIMEOUT(server.connectionCount() > deadLinks, 20000);
        // Its second heartbeat comes after the link has been handed what waited.
        QTRY_VERIFY_WITH_TIMEOUT(heartbeatsIn(server.received(deadLinks)) >= 2, 20000);
        QCOMPARE(keysIn(server.received(deadLinks)), delivered);
        for (int link = 0; link < deadLinks; ++link)
            QCOMPARE(keysIn(server.received(link)), 0);
        QCOMPARE(manager->backlogSize(), 0);
    }
};

// What CTest reads as a suite that did not run (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int main(int argc, char **argv)
{
    QString problem = enterOwnNetwork();
    QCoreApplication application(argc, argv);
    if (problem.isEmpty())
        problem = nft({QStringLiteral("list"), QStringLiteral("ruleset")});
    if (!problem.isEmpty()) {
        if (qEnvironmentVariable("PURIFIER_REQUIRE_NETNS") == QLatin1String("1")) {
            std::fprintf(stderr,
                "FAIL: %s (this suite must run here: root or a user namespace, and nftables)\n",
                qPrintable(problem));
            return 1;
        }
        std::fprintf(stderr, "SKIP: %s\n", qPrintable(problem));
        return kSkipped;
    }
    TestDeadPath suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_link_deadpath.moc"
