#include "LoopbackServer.h"
#include "StalledListener.h"
#include "platform/TcpSocket.h"

#include <QElapsedTimer>
#include <QTest>

// Records every report of a TcpSocket as one line, in order.
class SocketEvents : public QObject
{
public:
    explicit SocketEvents(TcpSocket *socket)
    {
        connect(socket, &TcpSocket::didConnect, this, [this] { lines << QStringLiteral("connect"); });
        connect(socket, &TcpSocket::didFail, this, [this] { lines << QStringLiteral("fail"); });
        connect(socket, &TcpSocket::didDisconnect, this, [this] { lines << QStringLiteral("disconnect"); });
        connect(socket, &TcpSocket::didWrite, this,
            [this](int tag) { lines << QStringLiteral("write %1").arg(tag); });
        connect(socket, &TcpSocket::didRead, this, [this](const QByteArray &data, int tag) {
            lines << QStringLiteral("read %1 ").arg(tag) + QString::fromLatin1(data);
        });
    }
    QStringList lines;
};

class TestTcpSocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A write still queued (the connection not up yet) is discarded by the disconnect; one made on
    // a connected socket has already left, and its report never comes after the disconnection.
    void disconnectIsReportedBeforeItReturns_data()
    {
        QTest::addColumn<bool>("waitUntilConnected");
        QTest::addColumn<QByteArray>("delivered");
        QTest::newRow("while connecting") << false << QByteArray();
        QTest::newRow("while connected") << true << QByteArray("written");
    }
    void disconnectIsReportedBeforeItReturns()
    {
        QFETCH(bool, waitUntilConnected);
        QFETCH(QByteArray, delivered);
        LoopbackServer server;
        TcpSocket socket;
        SocketEvents events(&socket);
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        if (waitUntilConnected)
            QTRY_VERIFY(socket.isConnected());
        socket.writeData("written", 1);
        socket.disconnectSocket();
        const QStringList expected
            = waitUntilConnected ? QStringList {"connect", "disconnect"} : QStringList {"disconnect"};
        QCOMPARE(events.lines, expected);
        QVERIFY(socket.isDisconnected());
        QTest::qWait(100);
        QCOMPARE(server.allReceived(), delivered);
        QCOMPARE(events.lines, expected); // no late report of the write or the close
    }

    // A write leaves before the caller returns to the event loop (whose next work may be a whole
    // repaint); its finished report still comes from the event loop.
    void writeLeavesAtOnce()
    {
        LoopbackServer server;
        TcpSocket socket;
        SocketEvents events(&socket);
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QTRY_VERIFY(socket.isConnected());
        QVERIFY(server.waitForConnection());
        socket.writeData("$0AA0000T000A001", 3);
        QCOMPARE(events.lines, QStringList {"connect"});
        // Blocking on the peer runs no event loop of the writer's.
        QTcpSocket *peer = server.peer();
        QVERIFY(peer->bytesAvailable() > 0 || peer->waitForReadyRead(2000));
        QTRY_COMPARE(events.lines, (QStringList {"connect", "write 3"}));
    }

    void disconnectOfAnIdleSocketReportsNothing()
    {
        TcpSocket socket;
        SocketEvents events(&socket);
        socket.disconnectSocket();
        QVERIFY(events.lines.isEmpty());
    }

    void failureComesBeforeDisconnection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refused") << "refused";
        QTest::newRow("peer closes") << "peer closes";
        QTest::newRow("time-out") << "time-out";
    }
    void failureComesBeforeDisconnection()
    {
        QFETCH(QString, how);
        LoopbackServer server;
        StalledListener stalled;
        TcpSocket socket;
        SocketEvents events(&socket);
        quint16 port = server.port();
        if (how == QLatin1String("refused"))
            port = refusedPort();
        else if (how == QLatin1String("time-out"))
            port = stalled.port();
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), port, 300));
        if (how == QLatin1String("peer closes")) {
            QVERIFY(server.waitForConnection());
            QTRY_VERIFY(socket.isConnected());
            server.peer()->disconnectFromHost();
        }
        QTRY_VERIFY_WITH_TIMEOUT(events.lines.contains(QStringLiteral("disconnect")), 5000);
        QTest::qWait(50);
        QStringList expected {"fail", "disconnect"};
        if (how == QLatin1String("peer closes"))
            expected.prepend(QStringLiteral("connect"));
        QCOMPARE(events.lines, expected);
        QVERIFY(socket.isDisconnected());
    }

    // What the peer's system acknowledged has reached its host, however the peer then ends the
    // connection: in order or with a reset, after reading or with bytes unread. Only what it never
    // acknowledged counts: a write it had no room for, or one that met the peer's close. A close of our
    // own shows nothing: the system still sends what it holds.
    void theEndShowsWhatThePeersHostNeverAcknowledged_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>(
            "before"); // unacknowledged while connected, once the peer's system took all it would
        QTest::addColumn<int>("after"); // as the connection ended
        QTest::newRow("read all, closed in order") << "read all" << 0 << 0;
        QTest::newRow("read all, reset") << "reset" << 0 << 0;
        QTest::newRow("closed with bytes unread (a reset)") << "unread" << 0 << 0;
        QTest::newRow("more than the peer's system would take") << "too much" << 1 << 1;
        QTest::newRow("closed in order as the last write went out") << "crossed" << 0 << 1;
        QTest::newRow("closed by this side") << "ours" << 0 << 0;
    }
    void theEndShowsWhatThePeersHostNeverAcknowledged()
    {
        QFETCH(QString, how);
        QFETCH(int, before);
        QFETCH(int, after);
        LoopbackServer server;
        const bool deaf = how == QLatin1String("unread") || how == QLatin1String("too much");
        if (deaf)
            server.makeDeaf(0);
        TcpSocket socket;
        int shown = -1;
        connect(&socket, &TcpSocket::didDisconnect, this, [&] { shown = socket.unacknowledgedWrites(); });
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QVERIFY(server.waitForConnection());
        QTRY_VERIFY(socket.isConnected());
        socket.writeData("first;");
        socket.writeData("second;");
        if (how == QLatin1String("too much"))
            socket.writeData(QByteArray(8 * 1024 * 1024, 'x')); // more than the system buffers
        else if (how != QLatin1String("crossed"))
            socket.writeData("third;");
        if (!deaf) {
            const QByteArray expected
                = how == QLatin1String("crossed") ? "first;second;" : "first;second;third;";
            QTRY_COMPARE(server.received(), expected);
        }
        // A deaf peer's system takes what it has room for all the same.
        QTRY_COMPARE(socket.unacknowledgedWrites(), before);
        if (how == QLatin1String("ours")) {
            socket.disconnectSocket();
        } else if (how == QLatin1String("reset")) {
            const linger now {1, 0};
            ::setsockopt(int(server.peer(0)->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            server.peer(0)->abort();
        } else {
            server.peer(0)->disconnectFromHost();
            if (how == QLatin1String("crossed"))
                socket.writeData("third;"); // before this side has seen the close
        }
        QTRY_VERIFY(socket.isDisconnected());
        QCOMPARE(shown, after);
        QCOMPARE(socket.unacknowledgedWrites(), after);
    }

    void connectTimeOutIsKept()
    {
        StalledListener stalled;
        TcpSocket socket;
        SocketEvents events(&socket);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), stalled.port(), 400));
        QTRY_VERIFY_WITH_TIMEOUT(socket.isDisconnected(), 5000);
        QVERIFY2(clock.elapsed() >= 390, qPrintable(QString::number(clock.elapsed())));
    }

    void aSecondConnectIsRefusedUntilDisconnected()
    {
        LoopbackServer server;
        TcpSocket socket;
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QString error;
        QVERIFY(!socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TcpSocket().connectToHost(QString(), server.port(), 5000, &error));
        socket.disconnectSocket();
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
    }

    void writesMadeWhileConnectingGoOutInOrderWithTheirTags()
    {
        LoopbackServer server;
        TcpSocket socket;
        SocketEvents events(&socket);
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        socket.writeData("first;", 7);
        socket.writeData(QByteArray(), 8); // ignored
        socket.writeData("second;", 15);
        QTRY_COMPARE(events.lines.size(), 3);
        QCOMPARE(events.lines, (QStringList {"connect", "write 7", "write 15"}));
        QTRY_COMPARE(server.received(), QByteArray("first;second;"));
    }

    void readsHandOverWhateverHasArrived()
    {
        LoopbackServer server;
        TcpSocket socket;
        SocketEvents events(&socket);
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QVERIFY(server.waitForConnection());
        QTRY_VERIFY(socket.isConnected());
        // Bytes that arrive before anyone reads wait for the read.
        server.send("no terminator");
        QTest::qWait(50);
        QCOMPARE(events.lines, QStringList {"connect"});
        socket.readData(3);
        QTRY_COMPARE(events.lines.size(), 2);
        QCOMPARE(events.lines.last(), QStringLiteral("read 3 no terminator"));
        // One report per read request.
        server.send("more");
        QTest::qWait(50);
        QCOMPARE(events.lines.size(), 2);
    }

    // A peer that sends far more than the reader takes: the rest waits with the system (whose window
    // closes on the sender) rather than in this process, and once reading resumes every byte comes,
    // in order, no read larger than the bound.
    void aReaderThatFallsBehindHoldsNoMoreThanTheBound()
    {
        LoopbackServer server;
        TcpSocket socket;
        QVERIFY(socket.connectToHost(QStringLiteral("127.0.0.1"), server.port(), 5000));
        QVERIFY(server.waitForConnection());
        QTRY_VERIFY(socket.isConnected());
        QByteArray sent;
        for (int i = 0; sent.size() < 32 * TcpSocket::kReadBufferBytes; ++i)
            sent += QByteArray::number(i).rightJustified(9, '0') + '\n';
        server.send(sent);
        // Nobody reads: the socket fills its buffer, then goes on holding what it has.
        QTRY_VERIFY_WITH_TIMEOUT(socket.heldBytes() >= TcpSocket::kReadBufferBytes, 10000);
        QTest::qWait(200);
        QCOMPARE(socket.heldBytes(), TcpSocket::kReadBufferBytes);

        QByteArray received;
        qint64 largestRead = 0;
        connect(&socket, &TcpSocket::didRead, this, [&](const QByteArray &data) {
            received += data;
            largestRead = qMax(largestRead, qint64(data.size()));
            socket.readData();
        });
        socket.readData();
        QTRY_VERIFY_WITH_TIMEOUT(received.size() >= sent.size(), 30000);
        QVERIFY(received == sent);
        QVERIFY2(largestRead <= TcpSocket::kReadBufferBytes, qPrintable(QString::number(largestRead)));
    }
};

QTEST_GUILESS_MAIN(TestTcpSocket)
#include "tst_link_tcpsocket.moc"
