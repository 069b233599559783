/*
 * Sends real datagrams over loopback to check the shared UDPManager, and UdpSocket on its own. The
 * manager is bound once, in initTestCase, and stays bound for the tests that follow, so they share
 * its port. A test that listens installs its own UdpRecorder as the manager's delegate, sends from
 * a plain QUdpSocket or through the manager itself, then runs the event loop until the recorded
 * lines match.
 */
#include "core/link/UDPManager.h"
#include "platform/Settings.h"
#include "platform/UdpSocket.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

class UdpRecorder : public SocketUdpResultDelegate
{
public:
    void onUdpResult(int type, const QVariantMap &value) override
    {
        // Whether the key is present decides the form, not whether its text is empty: type 1 with
        // data P107 gives "1:P107", and without the key just "1".
        lines << QString::number(type)
                + (value.contains(QStringLiteral("data"))
                        ? QLatin1Char(':') + value.value(QStringLiteral("data")).toString()
                        : QString());
    }
    QStringList lines;
};

namespace {
quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose; the probe's destructor releases the port on return, so the
    // caller can bind it.
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}
} // namespace

class TestUdp : public QObject
{
    Q_OBJECT

    quint16 port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        port = freeUdpPort();
        // Set before the manager binds, since the tests send their datagrams to this port.
        Settings::setOverride(QStringLiteral("udp/port"), port);
        Settings::setOverride(QStringLiteral("udp/broadcast"), QStringLiteral("127.0.0.1"));
        UDPManager::shared()->connectUdpSocket();
        QVERIFY(UDPManager::shared()->isBound());
    }

    void theSharedInstanceIsOne() { QCOMPARE(UDPManager::shared(this), UDPManager::shared()); }

    void datagramsReachTheListener_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a reply") << QByteArray("$0SAP106ABCDEF1234560000\n")
                                 << "1:$0SAP106ABCDEF1234560000\n";
        QTest::newRow("utf-8 text") << QByteArray("客厅") << "1:客厅";
        // The byte 0xff never occurs in UTF-8. The datagram is still reported, but as a bare "1"
        // with no colon.
        QTest::newRow("not utf-8: no data") << QByteArray("\xff\xfe") << "1";
    }
    void datagramsReachTheListener()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, expected);
        UdpRecorder listener;
        UDPManager::shared()->setSocketUdpDelegate(&listener);
        QUdpSocket peer;
        peer.writeDatagram(datagram, QHostAddress::LocalHost, port);
        QTRY_COMPARE(listener.lines, QStringList {expected});
    }

    void theBroadcastIsOneZeroByte()
    {
        UdpRecorder listener;
        UDPManager::shared()->setSocketUdpDelegate(&listener);
        UDPManager::shared()->sendBroadcast(); // to the test's loopback "broadcast" address: itself
        QTRY_COMPARE(listener.lines.size(), 1);
        // The expected text is three characters long, so a zero byte lost in conversion, leaving
        // "1:", would fail.
        QCOMPARE(listener.lines.first(), QStringLiteral("1:") + QChar(0));
    }

    void withoutAListenerDatagramsAreDropped()
    {
        {
            // Destroyed at the end of the block without the test unregistering it; the manager
            // must then report a null delegate.
            UdpRecorder gone;
            UDPManager::shared()->setSocketUdpDelegate(&gone);
        }
        QCOMPARE(UDPManager::shared()->socketUdpDelegate(), nullptr);
        QUdpSocket peer;
        peer.writeDatagram("P106", QHostAddress::LocalHost, port);
        // Lets P106 arrive while there is no delegate; otherwise it could reach the next recorder
        // and precede P107 there.
        QTest::qWait(50);
        // Still listening afterwards.
        UdpRecorder next;
        UDPManager::shared()->setSocketUdpDelegate(&next);
        peer.writeDatagram("P107", QHostAddress::LocalHost, port);
        QTRY_COMPARE(next.lines, QStringList {QStringLiteral("1:P107")});
    }

    void aPortInUseLeavesNoSocket()
    {
        // A socket bound without sharing keeps the port to itself.
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        UdpSocket socket;
        QString error;
        QVERIFY(!socket.bindToPort(holder.localPort(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!socket.enableBroadcast(true, &error));
        QVERIFY(!socket.beginReceiving(&error));
    }

    void sendsAreReportedFromTheEventLoop()
    {
        UdpSocket socket;
        QVERIFY(socket.bindToPort(0));
        QSignalSpy sent(&socket, &UdpSocket::didSendData);
        QSignalSpy notSent(&socket, &UdpSocket::didNotSendData);
        socket.sendData("x", QStringLiteral("127.0.0.1"), port, 4);
        socket.sendData("x", QStringLiteral("not an address"), port, 5);
        // No event loop has run since the two sends, so a signal emitted from inside sendData
        // would be counted here.
        QCOMPARE(sent.size() + notSent.size(), 0);
        QTRY_COMPARE(sent.size(), 1);
        QTRY_COMPARE(notSent.size(), 1);
        // The first signal argument is the tag given to sendData, which ties each outcome to its
        // own send.
        QCOMPARE(sent.first().first().toInt(), 4);
        QCOMPARE(notSent.first().first().toInt(), 5);
    }
};

QTEST_GUILESS_MAIN(TestUdp)
#include "tst_link_udp.moc"
