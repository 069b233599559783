// However a relay ends a link, no key reaches it twice: what its host acknowledged counts as
// delivered, what it never acknowledged goes out again on the next link, and keys that waited for a
// link go out on it only once the link has shown it holds (the relay spoke, or it lived a while).
#include "EndingRelay.h"
#include "ManagerUnderTest.h"
#include "core/protocol/CommandService.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QTest>

namespace {

const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
constexpr int kWait = 20000;

// Power, wind, smart, sleep: four keys whose packets differ.
QString packet(int i)
{
    return CommandService::test_buildCmdData(
        kAppId, QStringLiteral("ABCDEF1234560001"), QStringLiteral("01") + QString::number(i));
}

// A key's packet as the relay reads it, a line without its line feed.
QByteArray key(int i)
{
    return packet(i).toLatin1().chopped(1);
}

// "1 1 1 1": a failure shows every count.
QString counts(const QList<int> &list)
{
    QStringList out;
    for (int n : list)
        out << QString::number(n);
    return out.join(QLatin1Char(' '));
}

bool isHeartbeat(const QByteArray &line)
{
    return line.startsWith("$0") && SocketManager::isHeartbeat(QString::fromLatin1(line));
}

bool isKey(const QByteArray &line)
{
    return line.startsWith("$0") && !isHeartbeat(line);
}

// A connection to the relay's port that is not the app's, open for the whole case; it says nothing.
class StrayConnection
{
public:
    explicit StrayConnection(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ~StrayConnection() { ::close(m_fd); }
    StrayConnection(const StrayConnection &) = delete;
    StrayConnection &operator=(const StrayConnection &) = delete;

private:
    int m_fd = -1;
};

} // namespace

class TestRelayEnds : public QObject, ManagerUnderTest
{
    Q_OBJECT

    int closesSeen() const { return int(recorder.relay.count(QStringLiteral("4"))); }

private Q_SLOTS:
    void init()
    {
        // 3 s to the retry are 600 ms, the 5 s heartbeat 1 s.
        TimeSource::setScale(0.2);
        start(kAppId);
    }
    void cleanup()
    {
        stop();
        TimeSource::setScale(1.0);
    }

    // The relay ends the app's first two links its way and reads the third to its end. Key 1 waits for
    // the first link, key 2 for the second, key 3 for the third; key 4 goes out on the third while it
    // is up. Power and wind are cycles: a key twice leaves the purifier elsewhere. A relay that speaks
    // acknowledges late, so a key it reads just before it resets is never seen acknowledged. A stray
    // connection to the relay's port is no link of the app's.
    void noKeyReachesTheRelayTwice_data()
    {
        QTest::addColumn<EndingRelay::End>("end");
        QTest::addColumn<bool>("speaks"); // answers the first heartbeat before it ends the link
        QTest::addColumn<QList<int>>("deliveries"); // of keys 1 to 4
        using E = EndingRelay::End;
        const QList<int> once {1, 1, 1, 1};
        QTest::newRow("closes at once") << E::ClosesAtOnce << false << once;
        QTest::newRow("resets at once") << E::ResetsAtOnce << false << once;
        const struct
        {
            const char *name;
            E end;
        } readers[] = {
            {"reads a key and closes", E::ReadsAKeyAndCloses},
            {"reads a key and resets", E::ReadsAKeyAndResets},
            {"reads a key, closes later with bytes unread", E::ReadsAKeyThenClosesWithBytesUnread},
            {"reads a key, shuts its write side, reads on", E::ReadsAKeyThenShutsItsWriteSide},
            {"reads a key, sends part of a reply, closes", E::ReadsAKeySendsPartOfAReplyAndCloses},
        };
        for (const auto &reader : readers) {
            QTest::newRow(reader.name) << reader.end << false << once;
            QTest::addRow("speaks, %s", reader.name) << reader.end << true << once;
        }
        // Its host acknowledged keys 1 and 2, or was about to, and then it threw them away unread.
        // Nothing TCP shows tells that from a relay that read them and reset, which must not have them
        // twice.
        QTest::newRow("speaks, then closes without reading")
            << E::SpeaksThenClosesUnread << true << QList<int> {0, 0, 1, 1};
        // The keys handed over on reading its message are written once its close has come: unread.
        QTest::newRow("closes as it speaks, a key on its way") << E::ClosesAsItSpeaks << true << once;
    }
    void noKeyReachesTheRelayTwice()
    {
        QFETCH(EndingRelay::End, end);
        QFETCH(bool, speaks);
        QFETCH(QList<int>, deliveries);
        EndingRelay relay(end, speaks, 2, isKey, isHeartbeat);
        Settings::setOverride(QStringLiteral("cloud/relayPort"), relay.port());
        StrayConnection stray(relay.port());

        QVERIFY(manager->sendString(packet(1))); // and the first link is dialled
        QTRY_VERIFY_WITH_TIMEOUT(closesSeen() >= 1, kWait);
        QVERIFY(manager->sendString(packet(2)));
        QTRY_VERIFY_WITH_TIMEOUT(closesSeen() >= 2, kWait);
        QVERIFY(manager->sendString(packet(3)));
        QTRY_VERIFY_WITH_TIMEOUT(relay.count(key(3)) >= 1, kWait);
        QVERIFY(manager->sendString(packet(4)));
        QTRY_VERIFY_WITH_TIMEOUT(relay.count(key(4)) >= 1, kWait);
        // A heartbeat behind key 4: the third link has carried all the app had for it.
        QTRY_VERIFY_WITH_TIMEOUT(relay.lines().lastIndexOf(key(4)) < relay.lines().size() - 1, kWait);

        QList<int> counted;
        QList<QByteArray> expectedOrder;
        for (int i = 1; i <= 4; ++i) {
            counted << relay.count(key(i));
            if (deliveries.at(i - 1) > 0)
                expectedOrder << key(i);
        }
        QCOMPARE(counts(counted), counts(deliveries));
        QList<QByteArray> order = relay.lines();
        order.removeIf([](const QByteArray &line) { return !isKey(line); });
        QCOMPARE(order, expectedOrder);
        QCOMPARE(relay.linkCount(), 3);
        QVERIFY(manager->isConnected());
        QCOMPARE(manager->backlogSize(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRelayEnds)
#include "tst_link_relayends.moc"
