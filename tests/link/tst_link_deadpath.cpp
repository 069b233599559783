// A relay whose network path goes dead without a close: nothing acknowledges the app's bytes any
// more and nothing comes back. The suite runs in a network namespace of its own, where an nftables
// rule really drops every packet to and from the relay's port, so the system's own keep-alive and
// user time-out have to find the dead link; then the rule goes and the ordinary reconnect brings the
// link back. It needs root (CAP_NET_ADMIN); without it the suite is skipped, or fails where
// PURIFIER_REQUIRE_NETNS=1 says it must run (scripts/test, CI).
#include "LoopbackServer.h"
#include "ResultRecorder.h"
#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kTable = QStringLiteral("purifier_deadpath");

// Before any thread exists, so that every socket of the suite lives in the new namespace.
QString enterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("no network namespace of its own: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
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

QString g_networkProblem;

// nft with its arguments; the reason when it did not succeed.
QString nft(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("nft"), arguments);
    if (!process.waitForFinished(10000))
        return QStringLiteral("nft did not run: %1").arg(process.errorString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("nft %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

QString dropPort(quint16 port)
{
    const QString p = QString::number(port);
    for (const QStringList &args : {QStringList {"add", "table", "inet", kTable},
             QStringList {"add", "chain", "inet", kTable, "input", "{ type filter hook input priority 0 ; }"},
             QStringList {"add", "rule", "inet", kTable, "input", "tcp", "sport", p, "drop"},
             QStringList {"add", "rule", "inet", kTable, "input", "tcp", "dport", p, "drop"}}) {
        if (const QString error = nft(args); !error.isEmpty())
            return error;
    }
    return {};
}

void undrop()
{
    nft({QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), kTable});
}

} // namespace

class TestDeadPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<SocketManager> manager;
    ResultRecorder recorder;

private Q_SLOTS:
    void initTestCase()
    {
        QString problem = g_networkProblem;
        if (problem.isEmpty())
            problem = nft({QStringLiteral("list"), QStringLiteral("ruleset")});
        if (problem.isEmpty())
            return;
        if (qEnvironmentVariable("PURIFIER_REQUIRE_NETNS") == QLatin1String("1"))
            QFAIL(qPrintable(problem + QStringLiteral(" (this suite must run here: root and nftables)")));
        QSKIP(qPrintable(problem));
    }

    void init()
    {
        Log::setSink([](const QString &) {});
        Settings::setOverride(QStringLiteral("cloud/server"), QStringLiteral("127.0.0.1"));
        // Small on purpose, so that the system gives up within seconds even on a loaded machine.
        Settings::setOverride(QStringLiteral("relay/keepAliveIdle"), 1);
        Settings::setOverride(QStringLiteral("relay/keepAliveInterval"), 1);
        Settings::setOverride(QStringLiteral("relay/keepAliveCount"), 2);
        Settings::setOverride(QStringLiteral("relay/userTimeout"), 1.5);
        TimeSource::setScale(0.2); // the heartbeat every second, the retry 0.6 s after a failure
        app = std::make_unique<AppDelegate>();
        app->setAppId(kAppId);
        manager = std::make_unique<SocketManager>(app.get());
        recorder = ResultRecorder();
        manager->setSocketDelegate(&recorder);
    }

    void cleanup()
    {
        undrop();
        manager.reset();
        app.reset();
        Settings::clearOverrides();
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
};

int main(int argc, char **argv)
{
    g_networkProblem = enterOwnNetwork();
    QCoreApplication application(argc, argv);
    TestDeadPath suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_link_deadpath.moc"
