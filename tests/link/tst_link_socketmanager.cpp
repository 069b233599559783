#include "LogCapture.h"
#include "LoopbackServer.h"
#include "ManagerUnderTest.h"
#include "OnlineMessage.h"
#include "StalledListener.h"
#include "core/app/AppDelegate.h"
#include "core/link/SocketManager.h"
#include "core/model/ReportedStates.h"
#include "core/protocol/CommandService.h"
#include "platform/Settings.h"
#include "platform/TcpSocket.h"
#include "platform/TimeSource.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QString kAppId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

QString command(int i)
{
    return CommandService::test_buildCmdData(kAppId,
        QStringLiteral("ABCDEF123456") + QString::number(i).rightJustified(4, QLatin1Char('0')),
        QStringLiteral("011"));
}

// The packets a peer received, heartbeats left out.
QStringList commandsIn(const QByteArray &bytes)
{
    QStringList out;
    for (const QString &line : QString::fromLatin1(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!SocketManager::isHeartbeat(line))
            out << line + QLatin1Char('\n');
    }
    return out;
}

int heartbeatsIn(const QByteArray &bytes)
{
    int n = 0;
    for (const QString &line : QString::fromLatin1(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        n += SocketManager::isHeartbeat(line) ? 1 : 0;
    return n;
}

// A listener that reads the relay's texts itself and, told the first, opens another screen that
// takes the link over, as the device list does when the purifier it waits for comes online.
class HandingOver : public ResultRecorder
{
public:
    HandingOver(SocketManager &manager, SocketResultDelegate &next)
        : m_manager(manager)
        , m_next(next)
    { }

    void onRelayText(const std::optional<QString> &text) override
    {
        relay << QStringLiteral("text:") + text.value_or(QStringLiteral("(none)"));
        m_manager.setSocketDelegate(&m_next);
    }

private:
    SocketManager &m_manager;
    SocketResultDelegate &m_next;
};

} // namespace

class TestSocketManager : public QObject, ManagerUnderTest
{
    Q_OBJECT

    void useRelayPort(quint16 port) { Settings::setOverride(QStringLiteral("cloud/relayPort"), port); }
    void useAccessPointPort(quint16 port) { Settings::setOverride(QStringLiteral("accessPoint/port"), port); }

    void connectRelay(LoopbackServer &server)
    {
        useRelayPort(server.port());
        manager->connectSocket();
        QTRY_VERIFY(manager->isConnected());
        QVERIFY(server.waitForConnection());
    }

private Q_SLOTS:
    void init()
    {
        Settings::setOverride(QStringLiteral("accessPoint/host"), QStringLiteral("127.0.0.1"));
        TimeSource::setScale(1.0);
        start(kAppId);
        // Received messages are counted by their log lines, which are record lines.
        QLoggingCategory::setFilterRules(QStringLiteral("*.records.debug=true"));
    }
    void cleanup()
    {
        QLoggingCategory::setFilterRules(QString());
        stop();
        TimeSource::setScale(1.0);
    }

    void connectReportsConnectedAndSendsOneHeartbeat()
    {
        LoopbackServer server;
        QVERIFY(!manager->isConnected());
        connectRelay(server);
        QCOMPARE(recorder.relay, QStringList {"2"});
        QTRY_COMPARE(heartbeatsIn(server.received()), 1);
        QVERIFY(server.received().contains(kAppId.toLatin1()));
        // A second start while the heartbeat runs sends nothing more.
        manager->startHeart();
        QTest::qWait(200);
        QCOMPARE(heartbeatsIn(server.received()), 1);
    }

    void connectOnAConnectedRelayRestartsIt()
    {
        LoopbackServer server;
        connectRelay(server);
        QTRY_COMPARE(heartbeatsIn(server.received(0)), 1);
        manager->connectSocket();
        QCOMPARE(recorder.relay, (QStringList {"2", "4"})); // reported before the call returned
        QTRY_COMPARE(recorder.relay, (QStringList {"2", "4", "2"}));
        QVERIFY(server.waitForConnection(2));
        // The heartbeat kept running, so the new link gets no immediate one.
        QVERIFY(manager->isHeartRunning());
        QTest::qWait(200);
        QCOMPARE(heartbeatsIn(server.received(1)), 0);
    }

    void relayMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("messages"); // how many messages the read holds
        QTest::newRow("online then data, in order")
            << QByteArray(R"({"data":["$0D1"],"online":["$0S1","$0S2"]})")
            << QStringList {"1:$0S1", "1:$0S2", "1:$0D1"} << 1;
        QTest::newRow("only text elements")
            << QByteArray(R"({"online":[7,"$0S1",{"a":1}],"data":"$0X"})") << QStringList {"1:$0S1"} << 1;
        QTest::newRow("an object with neither array gives nothing")
            << QByteArray(R"({"c":0})") << QStringList {} << 1;
        QTest::newRow("an empty object is text") << QByteArray("{}") << QStringList {"1:{}"} << 1;
        QTest::newRow("two bare packets in one read are one text")
            << QByteArray("$0SA1\n$0SA2\n") << QStringList {"1:$0SA1\n$0SA2\n"} << 1;
        QTest::newRow("a top-level array is text")
            << QByteArray(R"(["$0S1"])") << QStringList {R"(1:["$0S1"])"} << 1;
        QTest::newRow("escapes are decoded") << QByteArray("\\u5ba2\\u5385") << QStringList {"1:客厅"} << 1;
        QTest::newRow("undecodable bytes give no data") << QByteArray("$0\xff\n") << QStringList {"1"} << 1;
        QTest::newRow("messages back to back in one read each give their packets") << QByteArray(
            R"({"data":["$0D1"]}{"online":["$0S1"]})"
            "\n"
            R"({"data":["$0D2"]})") << QStringList {"1:$0D1", "1:$0S1", "1:$0D2"} << 3;
    }
    void relayMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, expected);
        QFETCH(int, messages);
        LoopbackServer server;
        connectRelay(server);
        LogCapture log;
        server.send(message);
        QTRY_COMPARE(log.count(QStringLiteral("ReceiverData=")), messages);
        QCOMPARE(recorder.relay.mid(1), expected);
    }

    void aJsonMessageSplitOverTwoReadsGivesItsPackets()
    {
        LoopbackServer server;
        connectRelay(server);
        LogCapture log;
        server.send(R"({"online":["$0S1",)");
        QTest::qWait(100);
        QCOMPARE(recorder.relay, QStringList {"2"});
        server.send(R"("$0S2"],"data":["$0D1"]})");
        QTRY_COMPARE(recorder.relay, (QStringList {"2", "1:$0S1", "1:$0S2", "1:$0D1"}));
        QCOMPARE(log.count(QStringLiteral("ReceiverData=")), 1);
    }

    // A read that begins a message and does not close it is held for the next one.
    void heldReads_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the rest opens inside a packet text")
            << QByteArray(R"({"data":[")") << QByteArray(R"($0D1","$0D2"]})")
            << QStringList {"1:$0D1", "1:$0D2"};
        QTest::newRow("a message cut short does not swallow the next one, nor is it read") << QByteArray(
            R"({"online":["$0S1",)") << QByteArray(R"({"data":["$0D1"]})") << QStringList {"1:$0D1"};
    }
    void heldReads()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, expected);
        LoopbackServer server;
        connectRelay(server);
        server.send(first);
        QTRY_VERIFY(manager->isHoldingRead());
        QCOMPARE(recorder.relay, QStringList {"2"});
        server.send(second);
        QTRY_COMPARE(recorder.relay.mid(1), expected);
        QVERIFY(!manager->isHoldingRead());
    }

    // The relay names every purifier of the app in one message, however long the list: each gives
    // its packet, in order, from one message. Past the relay's bound (here made small through the
    // list reply's cap that it follows) the message is dropped, logged, and nothing of it is read.
    void aLargeOnlineMessage_data()
    {
        QTest::addColumn<int>("purifiers");
        QTest::addColumn<QList<qsizetype>>("writes"); // where the relay's writes are cut
        QTest::addColumn<qint64>("listReplyBytes");
        QTest::addColumn<bool>("read");
        constexpr qint64 oneMiB = 1024 * 1024;
        QTest::newRow("3,000 purifiers written at once") << 3000 << QList<qsizetype> {} << oneMiB << true;
        QTest::newRow("3,000 in writes of 128,000, 68,608 and 10,404 bytes")
            << 3000 << QList<qsizetype> {128000, 128000 + 68608} << oneMiB << true;
        QTest::newRow("1,000 written as 66,000 bytes and the rest")
            << 1000 << QList<qsizetype> {66000} << oneMiB << true;
        QTest::newRow("past the bound of a list reply of 1,000 bytes")
            << 3000 << QList<qsizetype> {128000, 128000 + 68608} << qint64(1000) << false;
    }
    void aLargeOnlineMessage()
    {
        QFETCH(int, purifiers);
        QFETCH(QList<qsizetype>, writes);
        QFETCH(qint64, listReplyBytes);
        QFETCH(bool, read);
        Settings::setOverride(QStringLiteral("http/maxReplyBytes"), listReplyBytes);
        manager = std::make_unique<SocketManager>(app.get());
        manager->setSocketDelegate(&recorder);
        QLoggingCategory::setFilterRules(QString()); // a line per record would drown the output
        LoopbackServer server;
        connectRelay(server);
        LogCapture log;
        const QByteArray message = OnlineMessage::of(purifiers);
        for (const QByteArray &part : OnlineMessage::cut(message, writes)) {
            server.send(part);
            QTest::qWait(20); // each write a read of its own, as a busy link hands them over
        }
        const QByteArray next = OnlineMessage::answer(1);
        server.send(next);
        QStringList expected {"2"};
        for (int n = 0; read && n < purifiers; ++n)
            expected << QStringLiteral("1:") + QString::fromLatin1(OnlineMessage::packet(n));
        expected << QStringLiteral("1:") + QString::fromLatin1(OnlineMessage::packet(1));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.relay.size(), expected.size(), 20000);
        QCOMPARE(recorder.relay, expected);
        QCOMPARE(log.anyContains(QStringLiteral("a piece of a message that never came whole")), !read);
        QVERIFY(!manager->isHoldingRead());
    }

    // A flood that reaches the app far faster than it reads comes in reads no larger than the
    // socket's bound, cut wherever the bound falls: every record still gives its packet, once and
    // in order.
    void aFloodPastTheReadBoundGivesEveryRecordOnceInOrder()
    {
        QLoggingCategory::setFilterRules(QString()); // a line per record would drown the output
        LoopbackServer server;
        connectRelay(server);
        QByteArray flood;
        QStringList expected {"2"};
        for (int i = 0; flood.size() < 6 * TcpSocket::kReadBufferBytes; ++i) {
            // Records of varying length, so that the cuts fall at every place in one.
            const QByteArray packet = "$0MA0000T000A101ZVAB" + QByteArray::number(i * 7919 % 100003);
            flood += "{\"data\":[\"" + packet + "\"]}";
            expected << QStringLiteral("1:") + QString::fromLatin1(packet);
        }
        server.send(flood);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.relay.size(), expected.size(), 60000);
        QCOMPARE(recorder.relay, expected);
        QVERIFY(!manager->isHoldingRead());
    }

    void commandsSentWhileDownAllArriveInOrder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("codes"); // a send while a connect is under way does not restart it
        QTest::newRow("not yet connected") << "idle" << QStringList {"2"};
        QTest::newRow("the shell restarts the connect meanwhile") << "restart" << QStringList {"4", "2"};
        QTest::newRow("refused, then back after the reconnect") << "refused" << QStringList {"4", "2"};
    }
    void commandsSentWhileDownAllArriveInOrder()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, codes);
        TimeSource::setScale(0.05);
        const quint16 port = refusedPort();
        useRelayPort(port);
        std::unique_ptr<LoopbackServer> server;
        if (how != QLatin1String("refused"))
            server = std::make_unique<LoopbackServer>(port);
        QVERIFY(manager->sendString(command(1)));
        if (how == QLatin1String("restart"))
            manager->connectSocket();
        QVERIFY(manager->sendString(command(2)));
        if (how == QLatin1String("refused")) {
            QTRY_VERIFY(manager->isReconnectPending());
            server = std::make_unique<LoopbackServer>(port);
            QVERIFY(server->isListening());
        }
        QVERIFY(manager->sendString(command(3)));
        QVERIFY(server->waitForConnection());
        QTRY_COMPARE(commandsIn(server->allReceived()), (QStringList {command(1), command(2), command(3)}));
        QTest::qWait(100);
        QCOMPARE(commandsIn(server->allReceived()).size(), 3);
        QCOMPARE(recorder.relay, codes);
    }

    // A packet leaves the backlog only once its socket has handed it to the system: what a relay
    // that stopped taking data left in the socket goes out on the next link.
    void packetsALinkLostBeforeWritingGoOutOnTheNext()
    {
        LoopbackServer server;
        server.makeDeaf(0);
        connectRelay(server);
        const QByteArray blob = QByteArray(8 * 1024 * 1024, 'x') + '\n'; // more than the system buffers
        QVERIFY(manager->sendData(blob));
        QVERIFY(manager->sendString(command(1)));
        QTRY_COMPARE(manager->backlogSize(), 0); // the link has lived long enough to take them
        manager->connectSocket(); // the screen restarts the link
        QVERIFY(server.waitForConnection(2));
        const QByteArray expected = blob + command(1).toLatin1();

        QTRY_VERIFY(server.received(1).endsWith(expected));
        QTRY_COMPARE(manager->backlogSize(), 0);
    }

    // What a link wrote goes out again on the next link, once and in order, only where the relay's host
    // never acknowledged it; what it acknowledged has reached the relay, whether or not the relay then
    // read it or spoke. A second copy would undo a toggle.
    void whatALinkWroteGoesOutAgainOnlyWhenNeverAcknowledged_data()
    {
        QTest::addColumn<QString>("relay"); // what the relay does with the link before it closes it
        QTest::addColumn<QStringList>("again"); // what the next link carries
        QTest::newRow("reads the commands, closes without a word") << "reads" << QStringList {};
        QTest::newRow("reads the first, closes as the second goes out")
            << "crossed" << QStringList {command(2)};
        QTest::newRow("reads the commands, answers, closes") << "answers" << QStringList {};
    }
    void whatALinkWroteGoesOutAgainOnlyWhenNeverAcknowledged()
    {
        QFETCH(QString, relay);
        QFETCH(QStringList, again);
        TimeSource::setScale(0.05); // the retry after 150 ms
        const bool crossed = relay == QLatin1String("crossed");
        const QByteArray message = R"({"online":["$0SA1"]})";
        LoopbackServer server;
        connectRelay(server);
        QTRY_COMPARE(heartbeatsIn(server.received(0)), 1);
        manager->stopHeart(); // no later heartbeat crosses the close
        QVERIFY(manager->sendString(command(1)));
        if (!crossed)
            QVERIFY(manager->sendString(command(2)));
        const QStringList read = crossed ? QStringList {command(1)} : QStringList {command(1), command(2)};
        QTRY_COMPARE(commandsIn(server.received(0)), read);
        if (relay == QLatin1String("answers")) {
            server.send(message);
            QTRY_COMPARE(recorder.relay.size(), 2);
        }
        server.peer(0)->disconnectFromHost();
        if (crossed)
            QVERIFY(manager->sendString(command(2))); // the close not yet seen here
        QVERIFY(server.waitForConnection(2));
        // The next link's second heartbeat comes after it has been handed what waited.
        QTRY_COMPARE(heartbeatsIn(server.received(1)), 2);
        QCOMPARE(commandsIn(server.received(1)), again);
        QCOMPARE(manager->backlogSize(), 0);
    }

    // A connect given 3000 s after a network change would hold every packet until the system gives
    // up; a send that finds it pending past the ordinary 5 s restarts it with 5 s.
    void aSendRestartsAConnectPendingPastFiveSeconds()
    {
        TimeSource::setScale(0.05); // 5 s are 250 ms, 3000 s are 150 s
        StalledListener stalled;
        useRelayPort(stalled.port());
        LogCapture log;
        manager->connectSocket(3000);
        QVERIFY(manager->sendString(command(1))); // within 5 s: the connect goes on
        QTest::qWait(100);
        QVERIFY(recorder.relay.isEmpty());
        QTest::qWait(250);
        QVERIFY(manager->isConnecting());
        QVERIFY(!log.anyContains(QStringLiteral("timed out")));
        QVERIFY(manager->sendString(command(2)));
        QCOMPARE(recorder.relay, QStringList {"4"}); // restarted
        QTRY_VERIFY_WITH_TIMEOUT(log.anyContains(QStringLiteral("timed out")), 2000);
        QCOMPARE(manager->backlogSize(), 2);
    }

    void twoFailuresLeaveOneReconnectTimer()
    {
        TimeSource::setScale(0.05); // the 3 s retry comes after 150 ms
        const quint16 port = refusedPort();
        useRelayPort(port);
        manager->connectSocket();
        QTRY_VERIFY(manager->isReconnectPending());
        // At once, with nothing run in between: the retry is still to come when the second connect
        // fails, however loaded the machine.
        manager->connectSocket();
        QTRY_VERIFY(!manager->isConnecting());
        LoopbackServer server(port);
        QVERIFY(server.isListening());
        QTRY_VERIFY(manager->isConnected());
        QVERIFY(!manager->isReconnectPending());
        QTest::qWait(400);
        QCOMPARE(server.connectionCount(), 1);
        QVERIFY(manager->isConnected());
        QCOMPARE(recorder.relay.count(QStringLiteral("2")), 1);
    }

    void theRetryComesThreeSecondsAfterAFailure()
    {
        TimeSource::setScale(0.1);
        const quint16 port = refusedPort();
        useRelayPort(port);
        QElapsedTimer clock; // the refusal itself takes next to no time
        clock.start();
        manager->connectSocket();
        QTRY_VERIFY(manager->isReconnectPending());
        QCOMPARE(recorder.relay, QStringList {"4"}); // a failure reaches the screen only as a close
        QVERIFY(!manager->isHeartRunning());
        LoopbackServer server(port);
        QVERIFY(server.waitForConnection());
        QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    }

    void theRetryIsGivenFiveSeconds()
    {
        TimeSource::setScale(0.05); // the retry after 150 ms, its time-out 250 ms
        StalledListener stalled;
        QElapsedTimer clock;
        clock.start();
        useRelayPort(refusedPort());
        manager->connectSocket();
        useRelayPort(stalled.port()); // where the retry goes
        QTRY_VERIFY(manager->isReconnectPending());
        QTRY_VERIFY(manager->isConnecting() && !manager->isReconnectPending());
        QTRY_VERIFY_WITH_TIMEOUT(manager->isReconnectPending(), 3000);
        QVERIFY2(clock.elapsed() >= 380, qPrintable(QString::number(clock.elapsed())));
    }

    void aLostRelayStopsTheHeartAndComesBack()
    {
        TimeSource::setScale(0.05);
        LoopbackServer server;
        connectRelay(server);
        QVERIFY(manager->isHeartRunning());
        server.peer()->disconnectFromHost();
        QTRY_VERIFY(!manager->isConnected());
        QVERIFY(!manager->isHeartRunning());
        QVERIFY(server.waitForConnection(2));
        QTRY_VERIFY(manager->isConnected());
        QCOMPARE(recorder.relay, (QStringList {"2", "4", "2"}));
    }

    void backlogIsBoundedAndHoldsOneHeartbeat()
    {
        LoopbackServer server;
        useRelayPort(server.port());
        for (int i = 0; i < 3; ++i)
            manager->executeHeart();
        QCOMPARE(manager->backlogSize(), 1);
        const int extra = 3;
        for (int i = 0; i < SocketManager::kMaxBacklog + extra; ++i)
            manager->sendString(command(i));
        QCOMPARE(manager->backlogSize(), SocketManager::kMaxBacklog);
        QVERIFY(server.waitForConnection());
        QTRY_COMPARE(commandsIn(server.received()).size(), SocketManager::kMaxBacklog);
        // The heartbeat and the oldest commands made room; the newest all arrived.
        QCOMPARE(commandsIn(server.received()).first(), command(extra));
        QCOMPARE(commandsIn(server.received()).last(), command(SocketManager::kMaxBacklog + extra - 1));
    }

    void aPacketOutsideLatin1IsRefused()
    {
        LoopbackServer server;
        connectRelay(server);
        LogCapture log;
        QVERIFY(!manager->sendString(QStringLiteral("$0AS名字\n")));
        QVERIFY(log.anyContains(QStringLiteral("refused")));
        QVERIFY(manager->sendString(command(1)));
        QTRY_COMPARE(commandsIn(server.received()), QStringList {command(1)});
    }

    void accessPointLink()
    {
        LoopbackServer server;
        useAccessPointPort(server.port());
        // Down: the packet is dropped and a connect starts.
        QVERIFY(!manager->sendMachineString(command(1)));
        QTRY_COMPARE(recorder.machine, QStringList {"2"});
        QVERIFY(manager->isMachineConnected());
        // A network name outside ISO Latin-1 cannot be sent; the caller is told.
        const std::optional<QString> chinese
            = CommandService::test_buildWifiAccountData(QStringLiteral("我家"), QStringLiteral("password"));
        QVERIFY(chinese);
        QVERIFY(!manager->sendMachineString(*chinese, 9));
        QVERIFY(manager->sendMachineString(CommandService::test_buildWifiAccountConfirmData(), 15));
        QTRY_COMPARE(recorder.machine, (QStringList {"2", "5:15"}));
        QVERIFY(server.waitForConnection());
        server.send("$0SAP101\n");
        QTRY_COMPARE(recorder.machine, (QStringList {"2", "5:15", "1:$0SAP101\n"}));
        QCOMPARE(
            commandsIn(server.received()), QStringList {CommandService::test_buildWifiAccountConfirmData()});
        QVERIFY(recorder.relay.isEmpty());
        // Lost: an error, then the close; never retried.
        server.peer()->disconnectFromHost();
        QTRY_COMPARE(recorder.machine.mid(3), (QStringList {"3", "4"}));
        QTest::qWait(100);
        QCOMPARE(server.connectionCount(), 1);
    }

    void accessPointRefused()
    {
        useAccessPointPort(refusedPort());
        manager->connectMachineSocket();
        QTRY_COMPARE(recorder.machine, (QStringList {"3", "4"}));
        QVERIFY(!manager->isMachineConnecting());
    }

    void theLogShowsNoWifiPasswordAndNoPass()
    {
        LoopbackServer relay;
        LoopbackServer accessPoint;
        connectRelay(relay);
        useAccessPointPort(accessPoint.port());
        manager->connectMachineSocket();
        QTRY_VERIFY(manager->isMachineConnected());
        LogCapture log;
        const QString password = QStringLiteral("s3cretPassw0rd");
        const std::optional<QString> account
            = CommandService::test_buildWifiAccountData(QStringLiteral("HomeNet"), password);
        QVERIFY(account);
        QVERIFY(manager->sendMachineString(*account));
        QVERIFY(manager->sendString(command(42)));
        QVERIFY(!log.lines.isEmpty());
        QVERIFY2(!log.anyContains(password), qPrintable(log.lines.join('\n')));
        QVERIFY(log.anyContains(QStringLiteral("ABCDEF123456****")));
        QVERIFY(!log.anyContains(QStringLiteral("ABCDEF1234560042")));
        QTRY_VERIFY(accessPoint.received().contains(password.toLatin1())); // the purifier still gets it
    }

    // The listener of the moment is told each text: one that hands the link over as it is told
    // leaves the message's later texts to the next, which takes them as a map each (as the control
    // screens do). Every state is kept for the device list, whoever was told.
    void theTextsAfterAHandOverGoToTheNextListener()
    {
        ReportedStates::forget();
        LoopbackServer server;
        connectRelay(server);
        ResultRecorder next;
        HandingOver first(*manager, next);
        manager->setSocketDelegate(&first);
        server.send(OnlineMessage::of(3));
        QTRY_COMPARE(next.relay.size(), 2);
        const auto packet = [](int n) { return QString::fromLatin1(OnlineMessage::packet(n)); };
        QCOMPARE(first.relay, QStringList {QStringLiteral("text:") + packet(0)});
        QCOMPARE(
            next.relay, (QStringList {QStringLiteral("1:") + packet(1), QStringLiteral("1:") + packet(2)}));
        for (int n = 0; n < 3; ++n)
            QCOMPARE(ReportedStates::stateOf(packet(n).mid(16, 16)), std::optional<QString>("111"));
        // Bytes that are no text reach a listener that reads texts itself as none.
        manager->setSocketDelegate(&first);
        server.send("$0\xff\n");
        QTRY_COMPARE(first.relay.size(), 2);
        QCOMPARE(first.relay.last(), QStringLiteral("text:(none)"));
    }

    void aDestroyedListenerIsNeverCalled()
    {
        LoopbackServer server;
        auto gone = std::make_unique<ResultRecorder>();
        manager->setSocketDelegate(gone.get());
        gone.reset();
        QCOMPARE(manager->socketDelegate(), nullptr);
        connectRelay(server); // reports code 2 to nobody
        ResultRecorder next;
        manager->setSocketDelegate(&next);
        manager->connectSocket();
        QCOMPARE(next.relay, QStringList {"4"});
    }
};

QTEST_GUILESS_MAIN(TestSocketManager)
#include "tst_link_socketmanager.moc"
