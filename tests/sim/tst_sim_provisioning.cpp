/*
 * Checks that Wi-Fi credentials sent as a series of packet lengths are recovered by the simulated
 * purifier, and what that purifier does next. The lower tests feed ProvisioningDecoder directly,
 * with lengths from the phone's own codec that air() has damaged in a chosen way. The higher ones
 * run a real ProvisioningTask over loopback UDP against a SimSetupPurifier, with a plain socket
 * standing in for the app on the home network. Settings overrides, the time scale and the log sink
 * are shared by the whole process, so they are put back after each test.
 */
#include "FreeLoopback.h"
#include "ProvisioningDecoder.h"
#include "SimLan.h"
#include "SimPurifier.h"
#include "SimServer.h"
#include "SimSetupPurifier.h"
#include "platform/Log.h"
#include "platform/ProvisioningCodec.h"
#include "platform/ProvisioningTask.h"
#include "platform/Settings.h"
#include "platform/TimeSource.h"

#include <QJsonDocument>
#include <QMutex>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

using namespace ProvisioningCodec;

namespace {

// Sixteen characters, the width of the id field that ofType() cuts out of a datagram below.
const QString kMachineId = QStringLiteral("ZVSETUP00001AB12");

// Goes through the test table as an int and is cast back in the test, which spares registering the
// type with Qt's meta-object system.
enum class Fault { None, StartMidCycle, LoseOneInTen, RepeatOneInSeven, LoseAndRepeatAtRandom, LoseEveryThird };

// What a module sniffs in a few cycles: guide rounds, then the data codes from where the last cycle stopped.
QList<int> air(const QList<int> &data, int cycles, Fault fault)
{
    QList<int> sent;
    qsizetype position = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // Eight rounds of four guide lengths put 32 entries ahead of the data in every cycle.
        for (int round = 0; round < 8; ++round)
            sent.append({515, 514, 513, 512});
        // Each cycle takes data.size() steps, so position goes once round the list and is back at
        // 0 at its end. With empty data the loop does not run and the modulo by zero is never
        // reached.
        for (qsizetype i = 0; i < data.size(); ++i, position = (position + 1) % data.size())
            sent.append(data.at(position));
    }
    // The seed is fixed, so the same lengths are lost on every run and a failure can be repeated.
    QRandomGenerator random(7);
    QList<int> heard;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const int length = sent.at(i);
        switch (fault) {
        case Fault::None:
            heard.append(length);
            break;
        case Fault::StartMidCycle: // the module starts listening in the middle of a data code
            // Skips the 32 guide lengths and 47 data lengths. As 47 = 15 × 3 + 2, the first length
            // heard is the last of the three that make up the sixteenth code.
            if (i >= 32 + 47)
                heard.append(length);
            break;
        case Fault::LoseOneInTen:
            if (random.bounded(10) != 0)
                heard.append(length);
            break;
        case Fault::RepeatOneInSeven:
            heard.append(length);
            // Repeats the entries 3, 10, 17 and so on. Seven shares no factor with three, so the
            // repeat falls on each of a code's three places in turn.
            if (i % 7 == 3)
                heard.append(length);
            break;
        case Fault::LoseAndRepeatAtRandom: {
            // Of the ten equally likely values, 0 loses the length, 9 doubles it and 1 to 8 pass
            // it on once.
            const int roll = random.bounded(10);
            if (roll > 0)
                heard.append(length);
            if (roll == 9)
                heard.append(length);
            break;
        }
        case Fault::LoseEveryThird:
            // Any three neighbouring lengths lose exactly one, so no code gets through whole,
            // wherever it begins in the stream.
            if (i % 3 != 2)
                heard.append(length);
            break;
        }
    }
    return heard;
}

} // namespace

class TestSimProvisioning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test row, also when a failed check has made the test return early. That
    // matters for the log sink, which provisioning() points at its own local variables.
    void cleanup()
    {
        Settings::clearOverrides();
        TimeSource::setScale(1.0);
        Log::setSink({});
    }

    // The purifier's own CRC-8 against the catalogue's check values of the protocol's CRC (polynomial
    // 0x31 reflected, initial value 0, no final XOR), and against the phone's.
    void crcOfItsOwn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("check string") << QByteArray("123456789") << 0xA1;
        QTest::newRow("nothing") << QByteArray() << 0x00;
        // Worked by hand with 0x31 reflected, 0x8C: 01, 8C, 46, 23, 9D, C2, 61, BC, 5E, one shift
        // per bit.
        QTest::newRow("one byte") << QByteArray("\x01", 1) << 0x5E;
        // The expected value is computed by the phone's codec, so this row compares the two
        // implementations with each other.
        QTest::newRow("UTF-8 name") << QByteArray("家里的网络") << int(ProvisioningCodec::crc8("家里的网络"));
    }

    void crcOfItsOwn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(ProvisioningDecoder::crc8(bytes)), crc);
    }

    void decodesFromLengths_data()
    {
        QTest::addColumn<QByteArray>("ssid");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<bool>("decodes");
        // Exactly 32 bytes, the longest name Wi-Fi allows.
        const QByteArray name32 = QByteArray("Home network with a long name 32");
        const QByteArray password64(64, 'k');
        QTest::newRow("worked example A") << QByteArray("NARNIA") << QByteArray("w4rdr0b3") << int(Fault::None) << 1 << true;
        QTest::newRow("empty password") << QByteArray("ab") << QByteArray() << int(Fault::None) << 1 << true;
        QTest::newRow("UTF-8 name") << QByteArray("家里的网络") << QByteArray("密码 12") << int(Fault::None) << 1 << true;
        QTest::newRow("32-byte name, 64-byte password") << name32 << password64 << int(Fault::None) << 1 << true;
        // The first cycle is heard only from its middle, so a second one is needed for the codes
        // that were missed.
        QTest::newRow("heard from mid-cycle") << name32 << password64 << int(Fault::StartMidCycle) << 2 << true;
        // A code survives a cycle whole with a chance of 0.9³, about 0.73. The chance of missing
        // it in all six cycles is therefore about 0.0004.
        QTest::newRow("one in ten lost") << name32 << password64 << int(Fault::LoseOneInTen) << 6 << true;
        QTest::newRow("one in seven repeated") << name32 << password64 << int(Fault::RepeatOneInSeven) << 6 << true;
        QTest::newRow("lost and repeated at random") << name32 << password64 << int(Fault::LoseAndRepeatAtRandom) << 10 << true;
        // Every code loses one of its three lengths: nothing can be decoded, and nothing false is.
        QTest::newRow("every code broken") << name32 << password64 << int(Fault::LoseEveryThird) << 10 << false;
    }
    void decodesFromLengths()
    {
        QFETCH(QByteArray, ssid);
        QFETCH(QByteArray, password);
        QFETCH(int, fault);
        QFETCH(int, cycles);
        QFETCH(bool, decodes);
        const Input input {ssid, password, {0xa4, 0x56, 0x02, 0x3c, 0x7e, 0x10}, {127, 0, 0, 1}};
        ProvisioningDecoder decoder;
        // The decoder gets one length at a time, as a listening module would, and is told nothing
        // about cycles or where a code begins.
        for (const int length : air(*dataLengths(input), cycles, Fault(fault)))
            decoder.feed(length);
        // Comes before the fields are read, because an undecoded message has no value to
        // dereference. In the broken row it shows that no false message is put together.
        QCOMPARE(decoder.message().has_value(), decodes);
        if (!decodes)
            return;
        QCOMPARE(decoder.message()->ssid, ssid);
        QCOMPARE(decoder.message()->password, password);
        QCOMPARE(decoder.message()->bssid, input.bssid);
        QCOMPARE(decoder.message()->ip, input.ip);
        QCOMPARE(decoder.message()->total, totalLength(input));
    }

    // The task against a set-up purifier on loopback: what each kind of purifier does with it.
    void provisioning_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("answers");   // the 11-byte replies to the task
        QTest::addColumn<bool>("progress");  // "P107"
        QTest::addColumn<bool>("announces"); // "P106"
        QTest::newRow("joins") << QString() << true << true << true;
        // Here the credentials do arrive and are decoded, but nothing is sent back. A purifier
        // that never joins differs by reporting progress, though the task still gets no reply.
        QTest::newRow("wrong password") << QStringLiteral("wrongPassword") << false << false << false;
        QTest::newRow("silent") << QStringLiteral("silent") << false << false << false;
        QTest::newRow("never joins") << QStringLiteral("neverJoins") << false << true << false;
    }
    void provisioning()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, answers);
        QFETCH(bool, progress);
        QFETCH(bool, announces);
        // The task logs from its own thread.
        QMutex linesLock;
        QStringList lines;
        Log::setSink([&](const QString &line) {
            QMutexLocker lock(&linesLock);
            lines.append(line);
        });
        // Long enough a sending window (1.2 s) for every code to arrive on a loaded machine.
        TimeSource::setScale(0.2);

        // Its port number becomes the home network's default port below, so the purifier announces
        // itself to this socket and takes acknowledgements on the same number at its own address.
        QUdpSocket app;
        QVERIFY(app.bind(QHostAddress::LocalHost, 0));
        QStringList received;
        // Reads until nothing is pending, since one readyRead may stand for several datagrams.
        connect(&app, &QUdpSocket::readyRead, this, [&] {
            while (app.hasPendingDatagrams())
                received.append(QString::fromLatin1(app.receiveDatagram().data()));
        });

        SimServer sim;
        // The ports are set before the purifier is added, because adding it is what opens its
        // sockets.
        sim.setupPorts = {0, FreeLoopback::udpPort()};
        sim.lan()->defaultPort = app.localPort();
        const QString purifierAddress = FreeLoopback::address();
        SimSetupPurifier *purifier = sim.addSetupPurifier(kMachineId, purifierAddress);
        QVERIFY(purifier);
        QVERIFY(SimSetupPurifier::parseRefusal(refusal, &purifier->refusal));
        // The purifier is already known to the simulation while it waits for set-up, but stays
        // offline until it has joined.
        QVERIFY(!sim.purifier(kMachineId)->isOnline());

        // The overrides turn the task from the real network to the one loopback address of this
        // purifier and to the ports chosen above.
        Settings::setOverride(QStringLiteral("provisioning/target"), purifierAddress);
        Settings::setOverride(QStringLiteral("provisioning/port"), purifier->provisioningPort());
        Settings::setOverride(QStringLiteral("provisioning/replyPort"), sim.setupPorts.reply);
        Settings::setOverride(QStringLiteral("provisioning/localAddress"), QStringLiteral("127.0.0.1"));
        ProvisioningTask task(QStringLiteral("Home-WiFi"), QStringLiteral("a4:56:02:3c:7e:10"),
            QStringLiteral("pa55-w0rd"), true, 21000);
        QList<ProvisioningResult> results;
        // The task runs in its own thread because the purifier's sockets are served by this
        // thread's event loop, which the waiting check below keeps turning. Results are read only
        // once the thread has finished.
        QScopedPointer<QThread> worker(QThread::create([&] { results = task.executeForResults(1); }));
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 15000);

        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().isSuc, answers);
        if (answers) {
            // The result names the purifier that answered by its MAC, in lower-case hex without
            // separators, and not the access point's address given to the task.
            QCOMPARE(results.first().bssid, QString::fromLatin1(purifier->mac.toHex()));
            QCOMPARE(results.first().inetAddress, purifierAddress);
        }
        if (refusal != QLatin1String("silent")) {
            QVERIFY(purifier->decoded());
            QCOMPARE(purifier->decoded()->ssid, QByteArray("Home-WiFi"));
            QCOMPARE(purifier->decoded()->password, QByteArray("pa55-w0rd"));
        } else {
            QVERIFY(!purifier->decoded());
        }
        // Counts the received texts by type and id. In "$0AM0000T000P002" the type P002 stands at
        // characters 12 to 15, and the 16-character id follows from 16 on.
        const auto ofType = [&](const QString &type) {
            return std::count_if(received.cbegin(), received.cend(),
                [&](const QString &text) { return text.mid(12, 4) == type && text.mid(16, 16) == kMachineId; });
        };
        QCOMPARE(ofType(QStringLiteral("P107")) > 0, progress);
        if (!announces) {
            // Leaves time for a wrong announcement to arrive; counting at once would pass even if
            // one were on its way.
            QTest::qWait(200);
            QCOMPARE(ofType(QStringLiteral("P106")), 0);
            QCOMPARE(sim.purifier(kMachineId)->isOnline(), false);
        } else {
            QVERIFY(sim.purifier(kMachineId)->isOnline());
            // More than one is expected: the announcement is repeated for as long as nobody
            // acknowledges it.
            QTRY_VERIFY(ofType(QStringLiteral("P106")) >= 2);
            // An acknowledgement is 16 characters of header, 16 of id, 32 zeros and a newline, 65
            // bytes in all.
            const QString header = QStringLiteral("$0AM0000T000P002");
            const QString zeros(32, QLatin1Char('0'));
            // An acknowledgement for someone else changes nothing; its own ends the announcements.
            app.writeDatagram((header + QStringLiteral("ZVOTHER00001AB12") + zeros + "\n").toLatin1(),
                QHostAddress(purifierAddress), app.localPort());
            QTest::qWait(120);
            QCOMPARE(purifier->state(), SimSetupPurifier::State::Joined);
            app.writeDatagram((header + kMachineId + zeros + "\n").toLatin1(), QHostAddress(purifierAddress),
                app.localPort());
            QTRY_COMPARE(purifier->state(), SimSetupPurifier::State::Acknowledged);
            // Counted after the state has changed, so announcements sent before the
            // acknowledgement are not held against the purifier.
            const qsizetype announced = ofType(QStringLiteral("P106"));
            QTest::qWait(150);
            QCOMPARE(ofType(QStringLiteral("P106")), announced);
        }
        // The sink goes first: after that no thread adds to lines, and the loop can read them
        // without the lock.
        Log::setSink({});
        // The password must not turn up in any line logged during the whole exchange.
        for (const QString &line : std::as_const(lines))
            QVERIFY2(!line.contains(QLatin1String("pa55-w0rd")), qPrintable(line));
    }

    void seed()
    {
        SimServer sim;
        sim.setupPorts = {0, FreeLoopback::udpPort()};
        QString error;
        QVERIFY2(
            sim.loadSeed(QJsonDocument::fromJson(QStringLiteral(R"({"setupPurifiers": [
                {"id": "ZVSETUP00001AB12", "address": "%1"},
                {"id": "ZVSETUP00002AB12", "address": "%2", "refuse": "silent", "network": "Home-WiFi"}]})")
                                                     .arg(FreeLoopback::address(), FreeLoopback::address())
                                                     .toUtf8())
                             .object(),
                &error),
            qPrintable(error));
        QVERIFY(sim.setupPurifier(QStringLiteral("ZVSETUP00001AB12")));
        QCOMPARE(sim.setupPurifier(QStringLiteral("ZVSETUP00002AB12"))->refusal, SimSetupPurifier::Refusal::Silent);
        QCOMPARE(sim.setupPurifier(QStringLiteral("ZVSETUP00002AB12"))->networkName, QStringLiteral("Home-WiFi"));
        // An unknown word for "refuse" makes the whole load fail instead of quietly giving a
        // purifier that joins.
        QVERIFY(!sim.loadSeed(QJsonDocument::fromJson(QStringLiteral(R"({"setupPurifiers": [
                {"id": "ZVSETUP00003AB12", "address": "%1", "refuse": "sometimes"}]})")
                                                          .arg(FreeLoopback::address())
                                                          .toUtf8())
                                  .object(),
            &error));
        // Only loopback addresses.
        QVERIFY(!sim.addSetupPurifier(QStringLiteral("ZVSETUP00004AB12"), QStringLiteral("192.168.1.9")));
    }
};

// The event loop comes from a QCoreApplication; no display is needed.
QTEST_GUILESS_MAIN(TestSimProvisioning)
#include "tst_sim_provisioning.moc"
